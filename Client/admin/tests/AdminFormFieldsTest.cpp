// Every typed field of the administrator's forms, tried with the eleven texts through the real
// dialogs: each text is refused with the field's message and nothing sent, or taken.
#include "AdminWndFixture.h"
#include "CAccInfoFrm.h"
#include "CEquityDlg.h"
#include "CManualExecDlg.h"
#include "CMgmtCfgDlg.h"
#include "COrderMgmtDlg.h"
#include "CPosEditDlg.h"
#include "CSecCtrlCfgDlg.h"
#include "CSymRiskLimitDlg.h"
#include "CTradableListDlg.h"
#include "CTradeModifyDlg.h"
#include "CWndMdiFrm.h"
#include "DealChain.h"
#include "DlgItem.h"
#include "FormFieldTexts.h"
#include "MarketLink.h"
#include "WndAdmin.h"
#include "WndClass.h"
#include "frmAcclist.h"
#include "frmBranch.h"
#include "frmDealEdit.h"
#include "frmTraderlist.h"
#include "viewAccInfo.h"
#include "viewBranch.h"
#include "viewDeal.h"
#include "viewTrader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstring>

// Named, not anonymous: a unity build joins this file with others of the folder.
namespace adminforms {

using admintest::AdminWndFixture;
using formtest::Answer;

// Takes the short list's records.
class ShortListMarket : public MarketLink
{
public:
    // Accepted but not counted, so a request for the list does not pass for a field's text having
    // been sent.
    bool RequestShortable(std::span<const char* const>) override { return true; }
    // The comma counts the record first and then reports success.
    bool SendShortable(const st_Shortable&) override { return ++sent, true; }
    int sent = 0;
};

// Holds one method for each form, all with the signature (field id, text) to Answer, so that a
// table row can name its form by a member pointer. They are public because the table takes those
// pointers from outside the class. Each method builds its form, fills what the checks need, types
// the text over one field, presses the button and returns Take().
class AdminForms : public AdminWndFixture
{
protected:
    AdminForms()
    {
        // The deal store is emptied and set up anew before the chain is stored, so TypeInDeal
        // finds the same deals for every row.
        FreeDealStore();
        InitDealStore();
        admintest::StoreDealChain();
        SetMarketLink(&market);
        // The equity dialog is given this Balance record itself, so the record has to name its
        // account.
        GetAccount(kAccount)->Balance.AccountId = kAccount;
    }
    ~AdminForms() override
    {
        // market is a member and is destroyed after this body, so the global link to it is taken
        // away first.
        SetMarketLink(nullptr);
        FreeDealStore();
    }

    // The item must be an editable combo box or a line edit. QLineEdit::setText cuts the text at
    // the box's maximum length, as typing would, so a form may see less than was passed:
    // "99999999999" in a box of 4 characters arrives as "9999".
    static void Type(QWidget* item, const std::string& text)
    {
        if (auto* box = dynamic_cast<QComboBox*>(item))
            box->setEditText(QString::fromLatin1(text.c_str()));
        else
            dynamic_cast<QLineEdit*>(item)->setText(QString::fromLatin1(text.c_str()));
    }
    // What the form showed and sent since the last call.
    Answer Take(bool sent = false)
    {
        // A text counts as sent if the caller says so, if the session link holds a message or if
        // the market link counted a record. The messages are copied into the answer before the
        // prompts are cleared.
        Answer answer{prompts.Messages(), sent || !link.sent.empty() || market.sent > 0};
        prompts.Clear();
        // Both records start from nothing again, because several texts are tried in one fixture
        // and one text's traffic must not count for the next.
        link.sent.clear();
        market.sent = 0;
        return answer;
    }

public:
    // Account Control of ACC1001 with every limit valid, text in field, "Update".
    Answer TypeInAccountControl(int field, const std::string& text)
    {
        CAccInfoFrm* window = CAccInfoFrm::Open(kAccount);
        CSymRiskLimitDlg* dialog = window->Dialog();
        const std::pair<int, const char*> valid[] = {
            {RiskForm::IDC_MAX_LOSS, "1000"},    {RiskForm::IDC_MAX_SHARE, "5000"},
            {RiskForm::IDC_TOTAL_SHARE, "9000"}, {RiskForm::IDC_SHARE_SYMB, "1000"},
            {RiskForm::IDC_TOTAL_SYMBOLS, "10"}, {RiskForm::IDC_MAX_UNREAL, "1000"},
            {RiskForm::IDC_START_TIME, "9:30"},  {RiskForm::IDC_STOP_TIME, "16:00"},
            {RiskForm::IDC_MAX_MKT, "100"},      {RiskForm::IDC_MAX_LMT, "100"}};
        // Every limit gets a valid value before the tested one is overwritten, so a refusal can
        // only come from the field under test.
        for (const auto& [id, value] : valid)
            Type(dialog->Item(id), value);
        Type(dialog->Item(field), text);
        dialog->OnUpdate();
        // Deleted here so that the next text does not meet a window still holding this one's
        // values.
        delete window;
        return Take();
    }

    // The equity dialog of ACC1001, text in field, "Commit".
    Answer TypeInEquity(int field, const std::string& text)
    {
        CEquityDlg dialog(GetAccount(kAccount)->Balance);
        Type(dialog.Item(field), text);
        // The button is clicked rather than a handler called, so its connection is tried too.
        static_cast<QPushButton*>(dialog.Item(EquityEditor::IDC_COMMIT))->click();
        return Take();
    }

    // The execution of 100 of a manual order's 400 left at 10.25, text in field, OK.
    Answer TypeInManualExecution(int field, const std::string& text)
    {
        st_ManualOrder order{};
        // The 100 typed below stays within the 400 left, so the share box is valid when the price
        // is the field under test, and 10.25 serves the share test likewise.
        order.ID = 5;
        order.Shares = 1000;
        order.LeftShares = 400;
        CManualExecDlg dialog(order);
        Type(dialog.Item(CManualExecDlg::IDC_SHARE), "100");
        Type(dialog.Item(CManualExecDlg::IDC_PRICE), "10.25");
        Type(dialog.Item(field), text);
        dialog.OnOK();
        // This dialog hands its result to its caller, so IsValid() after OK stands for "sent".
        return Take(dialog.IsValid());
    }

    // The position editor over ACC1001's overnight 300 XAA, text in field, "Commit".
    Answer TypeInPosition(int field, const std::string& text)
    {
        // Zeroed first: members not set below, the initial price among them, start at 0.
        st_Position position{};
        position.AccountId = kAccount;
        std::strcpy(position.Symbol, "XAA");
        position.PosType = 2;
        position.PosInt3 = 1;
        position.InitShare = 300;
        CPosEditDlg dialog(position);
        Type(dialog.Item(field), text);
        dialog.OnCommit();
        return Take();
    }

    // The trade editor over a stored trade, text in field, "Commit".
    Answer TypeInTrade(int field, const std::string& text)
    {
        // A new dialog is made for each text, so the other boxes hold the stored trade's values
        // and only the tested one differs.
        CTradeModifyDlg dialog(MakeTrade(1700000000), false);
        Type(dialog.Item(field), text);
        static_cast<QPushButton*>(dialog.Item(CTradeModifyDlg::IDC_COMMIT))->click();
        return Take();
    }

    // Security control: a short size of 500 for XAA (or an allocation of ACC1001's), text in
    // field, its "Commit".
    Answer TypeInShortList(int field, const std::string& text)
    {
        CSecCtrlCfgDlg dialog;
        // The dialog has two halves, each with its own commit, and the id decides which is
        // pressed. This relies on the allocation's ids being numbered from IDC_ALLOC_ACCOUNT up:
        // IDC_ALLOC_SIZE leads to OnAllocCommit, IDC_SHORT_SIZE to OnCommit. A new field of the
        // first half with a higher id would press the wrong button.
        const bool allocation = field >= CSecCtrlCfgDlg::IDC_ALLOC_ACCOUNT;
        Type(dialog.Item(CSecCtrlCfgDlg::IDC_SYMBOL), "XAA");
        Type(dialog.Item(CSecCtrlCfgDlg::IDC_SHORT_SIZE), "500");
        Type(dialog.Item(CSecCtrlCfgDlg::IDC_ALLOC_ACCOUNT), "ACC1001");
        Type(dialog.Item(CSecCtrlCfgDlg::IDC_ALLOC_SYMBOL), "XAA");
        Type(dialog.Item(CSecCtrlCfgDlg::IDC_ALLOC_SIZE), "500");
        // Typed last, over the valid value, whichever half the field belongs to.
        Type(dialog.Item(field), text);
        if (allocation)
            dialog.OnAllocCommit();
        else
            dialog.OnCommit();
        return Take();
    }

    // A symbol added to the first tradable list.
    Answer TypeInTradableList(int field, const std::string& text)
    {
        CTradableListDlg dialog;
        // Index 1 is the first list; the entry at index 0 is not one a symbol is added to here.
        static_cast<QComboBox*>(dialog.Item(CTradableListDlg::IDC_LIST))->setCurrentIndex(1);
        Type(dialog.Item(field), text);
        dialog.OnAdd();
        return Take();
    }

    // Deal 30 with the parameter of edit field set to text (its check box checked), "Save".
    Answer TypeInDeal(int field, const std::string& text)
    {
        // Share Adj and Limt Adj, each with its box.
        const int check = field == 1027 ? 1226 : 1080;
        QWidget* deals = frmDealEdit::CreateFrame(frmDealEdit::kIconId);
        auto* view = static_cast<viewDeal*>(static_cast<CWndMdiFrm*>(deals)->widget());
        auto* id = static_cast<QComboBox*>(view->Item(viewDeal::IDC_DEAL_ID));
        // The deal is looked up by its item data, not by its place or its shown text, so the order
        // of the list does not matter.
        id->setCurrentIndex(id->findData(30));
        // QComboBox does not emit activated when the index is set from code, so the selection
        // handler is called directly to load the deal.
        view->OnIdSelected(id->currentIndex());
        // Throws away what loading the deal showed or sent, so that the answer returned below
        // covers the save alone.
        Take();
        if (check != 0)
        {
            // click() toggles, so a box the loaded deal has already checked is left as it is. A
            // click is used instead of setChecked so that whatever listens to clicked runs as it
            // does for a user.
            auto* box = static_cast<QCheckBox*>(view->Item(check));
            if (!box->isChecked())
                box->click();
        }
        Type(view->Item(field), text);
        view->OnSave();
        // The view belongs to this frame and goes with it, so it must not be used after this line.
        delete deals;
        return Take();
    }

    // The order window's configuration with text as its row cap, OK.
    Answer TypeInWindowConfig(int /*field*/, const std::string& text)
    {
        // Fresh default settings for each text, so a row cap taken from one text is not there for
        // the next.
        MgmtSettings settings;
        CMgmtCfgDlg dialog(nullptr, settings, {"OrderID", "Account"}, true);
        Type(dialog.GetMaxRows(), text);
        // The dialog sends nothing itself: TakeValues tells whether the texts were accepted, and
        // that result is passed on as "sent".
        return Take(dialog.TakeValues());
    }

    // The order window's filter band with text in field, "Filter".
    Answer TypeInOrderFilter(int field, const std::string& text)
    {
        auto* window = new WndAdminOrder;
        EXPECT_EQ(window->CreateWnd(WndAdminOrder::kIconId, false), 1);
        COrderMgmtDlg& panel = *window->GetPanel();
        // Looked up by control id, since the fields tested here need not be the same kind of
        // widget; Type sorts that out.
        Type(controls::GetDlgItem(&panel, field), text);
        panel.OnFilter();
        // The host frame is deleted rather than the window, the same way the fixture's destructor
        // closes the windows that are left.
        delete window->GetHostFrame();
        return Take();
    }

    // A new trader, account or branch named text, saved.
    Answer TypeInTraderLogin(int field, const std::string& text)
    {
        FindMdiFrameClass(frmTraderlist::kClass)->create(frmTraderlist::kIconId);
        viewTrader* view = frmTraderlist::Get()->GetView();
        // Cleared first so that the form is on a new trader, not on one shown earlier. The frame
        // stays open between texts, which makes this needed for each of them.
        view->OnClear();
        Type(view->Item(field), text);
        // Queued before the save because the question is asked inside OnSave, which does not
        // return until it has an answer.
        prompts.Answer(IDCANCEL); // a question after the checks: not this time
        view->OnSave();
        return Take();
    }
    // Follows the same steps as the trader login: clear to a new record, type the name, queue a
    // refusal for any question and save.
    Answer TypeInAccountName(int field, const std::string& text)
    {
        FindMdiFrameClass(frmAcclist::kClass)->create(frmAcclist::kIconId);
        viewAccInfo* view = frmAcclist::Get()->GetView();
        view->OnClear();
        Type(view->Item(field), text);
        // Cancelling keeps a text that passes the checks from creating an account, so later texts
        // still meet the same accounts.
        prompts.Answer(IDCANCEL);
        view->OnSave();
        return Take();
    }
    Answer TypeInBranchCode(int field, const std::string& text)
    {
        frmBranch::CreateFrame(frmBranch::kIconId);
        viewBranch* view = frmBranch::Get()->Form();
        view->OnClear();
        // The name is filled with a valid value so that the Short code is the one box left that
        // can be refused.
        Type(view->Item(viewBranch::IDC_NAME), "Third Desk");
        Type(view->Item(field), text);
        prompts.Answer(IDCANCEL);
        view->OnCommit();
        return Take();
    }

private:
    ShortListMarket market;
};

using Field = formtest::Field<AdminForms>;

// The fixture is already a gtest Test, so only the parameter interface is added. Each row of the
// table gets a fixture of its own, while all texts of that row share it.
class AdminFormFields : public AdminForms, public ::testing::WithParamInterface<Field>
{
};

TEST_P(AdminFormFields, EachTextIsRefusedWithTheFieldsMessageOrTaken)
{
    // Runs the row's method with each text and compares the answers with the row, so the
    // expectations live in the table and not here.
    formtest::Check<AdminForms>(*this, GetParam());
}

using F = AdminForms;
using R = RiskForm;
using E = EquityEditor;
using T = TradeForm;
using P = PositionForm;
using S = CSecCtrlCfgDlg;

// These endings follow a field's label, as in "MaxShare" + kWhole. 2147483647 is the largest
// signed 32-bit integer, so "99999999999" has to be refused and not wrapped.
const std::string kWhole = ": a whole number from 0 to 2147483647";
// The limit is ten nines and the long test text is eleven, so that text is out of range here too.
// "1e999" is beyond what a double can hold and must not pass as infinity.
const std::string kAmount = ": a number from 0 to 9999999999";
// The rows with this ending list "-5" as taken; those with kAmount do not.
const std::string kSigned = ": a number from -9999999999 to 9999999999";
const std::string kTime = ": a time of day as hh:mm or hh:mm:ss, from 0:00 to 23:59:59";
const std::string kSymbol = ": a symbol of 1 to 19 characters, without blanks or commas";
// The texts that are taken as a symbol. Only length, blanks and commas count, so "nan" and "-5"
// are symbols like "abc", and "99999999999" with its 11 characters is within the 19.
const std::vector<std::string> kSymbols = {"abc",   "12x",         "nan", "inf",
                                           "1e999", "99999999999", "-5",  "26:40:39"};
// The same list plus the empty text, for dialogs that let an empty symbol pass without a message.
const std::vector<std::string> kSymbolsOrNone = {"",      "abc",         "12x", "nan",     "inf",
                                                 "1e999", "99999999999", "-5",  "26:40:39"};
// A name box holds 9 characters: the eleven digits are cut as they are typed.
const std::vector<std::string> kCodes = kSymbols;

// A row gives the test's name, the method, the field's id, the refusal, the texts that are taken
// and, where needed, texts with a message of their own. An empty list means that every text is
// refused. In BranchShort the box cuts before the check: "1e999" arrives as "1e99" and is taken,
// while "26:40:39" arrives as "26:4", which still has a colon and so gets its own message. A blank
// order id is taken in the trade editor and the filter band, so "" is listed there.
INSTANTIATE_TEST_SUITE_P(
    Forms, AdminFormFields,
    ::testing::Values(
        Field{"RiskMaxLoss", &F::TypeInAccountControl, R::IDC_MAX_LOSS, "MaxLoss" + kAmount, {}},
        Field{"RiskMaxShare", &F::TypeInAccountControl, R::IDC_MAX_SHARE, "MaxShare" + kWhole, {}},
        Field{"RiskTotalShare",
              &F::TypeInAccountControl,
              R::IDC_TOTAL_SHARE,
              "TotalShare" + kWhole,
              {}},
        Field{"RiskShareSymb",
              &F::TypeInAccountControl,
              R::IDC_SHARE_SYMB,
              "Share/Symb" + kWhole,
              {}},
        Field{"RiskTotalSymbols",
              &F::TypeInAccountControl,
              R::IDC_TOTAL_SYMBOLS,
              "TotalSymbols" + kWhole,
              {}},
        Field{"RiskMaxUnreal",
              &F::TypeInAccountControl,
              R::IDC_MAX_UNREAL,
              "Max UnReal" + kAmount,
              {}},
        Field{
            "RiskStartTime", &F::TypeInAccountControl, R::IDC_START_TIME, "StartTime" + kTime, {}},
        Field{"RiskStopTime", &F::TypeInAccountControl, R::IDC_STOP_TIME, "StopTime" + kTime, {}},
        Field{"RiskMaxMarketOrder",
              &F::TypeInAccountControl,
              R::IDC_MAX_MKT,
              "Max Mkt Ord" + kWhole,
              {}},
        Field{"RiskMaxLimitOrder",
              &F::TypeInAccountControl,
              R::IDC_MAX_LMT,
              "Max Lmt Ord" + kWhole,
              {}},
        Field{"EquityDailyOpen", &F::TypeInEquity, E::IDC_DAY_OPEN, "Daily Open" + kAmount, {}},
        Field{"EquityOverNightOpen",
              &F::TypeInEquity,
              E::IDC_NIGHT_OPEN,
              "Over Night Open" + kAmount,
              {}},
        Field{
            "EquityTotalOpen", &F::TypeInEquity, E::IDC_TOTAL_OPEN, "Total Open" + kSigned, {"-5"}},
        Field{"ExecutionShare",
              &F::TypeInManualExecution,
              CManualExecDlg::IDC_SHARE,
              "Invalid share",
              {}},
        Field{"ExecutionPrice",
              &F::TypeInManualExecution,
              CManualExecDlg::IDC_PRICE,
              "Invalid price",
              {}},
        Field{"PositionInitShares",
              &F::TypeInPosition,
              P::IDC_INIT_SHARES,
              "Init Shares" + kWhole,
              {}},
        Field{
            "PositionInitPrice", &F::TypeInPosition, P::IDC_INIT_PRICE, "Init Price" + kAmount, {}},
        Field{"TradeQty", &F::TypeInTrade, T::IDC_QTY, "How many shares?", {}},
        Field{"TradeSecsym",
              &F::TypeInTrade,
              T::IDC_SYMBOL,
              "Secsym" + kSymbol,
              kSymbols,
              {{"", "Give the Security Symbol!"}}},
        Field{"TradePrice", &F::TypeInTrade, T::IDC_PRICE, "Is this Security broken?", {}},
        Field{"TradeCommission",
              &F::TypeInTrade,
              T::IDC_COMMISSION,
              "Commision should be number!",
              {"", "-5"}},
        Field{"TradeOrderId", &F::TypeInTrade, T::IDC_ORDER_ID, "Order ID" + kWhole, {""}},
        // An empty symbol does nothing, as the buttons of both dialogs are made to.
        Field{"ShortListSymbol", &F::TypeInShortList, S::IDC_SYMBOL, "Symbol" + kSymbol,
              kSymbolsOrNone},
        Field{"ShortListSize", &F::TypeInShortList, S::IDC_SHORT_SIZE, "Shortsize" + kWhole, {}},
        Field{"ShortListAllocation",
              &F::TypeInShortList,
              S::IDC_ALLOC_SIZE,
              "ShortSize: a whole number from -2147483647 to 2147483647",
              {"-5"}},
        Field{"TradableListSymbol", &F::TypeInTradableList, CTradableListDlg::IDC_SYMBOL,
              "Symbol" + kSymbol, kSymbolsOrNone},
        Field{"DealShareAdj", &F::TypeInDeal, 1027, "Share Adj" + kSigned, {"-5"}},
        Field{"DealLimitAdj", &F::TypeInDeal, 1028, "Limt Adj" + kSigned, {"-5"}},
        Field{"WindowConfigMaxRows",
              &F::TypeInWindowConfig,
              CMgmtCfgDlg::IDC_MAX_ROWS,
              "Max No. Rows" + kWhole,
              {}},
        Field{"OrderFilterOrderId",
              &F::TypeInOrderFilter,
              COrderMgmtDlg::IDC_ORDER_ID,
              "OrderId" + kWhole,
              {""}},
        Field{"OrderFilterTif",
              &F::TypeInOrderFilter,
              COrderMgmtDlg::IDC_TIF,
              OrderMgmtFilter::kTifRefusal,
              {""}},
        Field{"TraderLogin", &F::TypeInTraderLogin, TraderForm::IDC_LOGIN,
              "Login: 1 to 9 characters, without blanks or commas", kCodes},
        Field{"AccountName", &F::TypeInAccountName, AccountForm::IDC_NAME,
              "Account: 1 to 9 characters, without blanks or commas", kCodes},
        Field{"BranchShort",
              &F::TypeInBranchCode,
              viewBranch::IDC_CODE,
              "Short: 1 to 4 characters, without blanks or commas",
              // The box holds 4 characters: longer texts are cut as they are typed.
              {"abc", "12x", "nan", "inf", "1e999", "99999999999", "-5"},
              {{"", "A new branch needs its Short code."},
               {"26:40:39", "Short: a code without a colon"}}}),
    formtest::RowName());

} // namespace adminforms
