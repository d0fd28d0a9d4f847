// The administrator's forms refuse what is no value of a field, typed into the real controls:
// the refusal names the field, the form keeps what was typed, and nothing is sent.
#include "AdminWndFixture.h"
#include "CAccInfoFrm.h"
#include "CDealPathGrid.h"
#include "CEquityDlg.h"
#include "CGridCtrl.h"
#include "CManualExecDlg.h"
#include "CMarketInfo.h"
#include "CPosCheckDlg.h"
#include "CSecCtrlCfgDlg.h"
#include "CSymRiskLimitDlg.h"
#include "CTradableListDlg.h"
#include "CWndMdiFrm.h"
#include "DealChain.h"
#include "MarketLink.h"
#include "OrderRequestRows.h"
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
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <fstream>

namespace {

using admintest::AdminWndFixture;

// Sets the text in one go. A validator does not hold back setText in Qt, so values a user could
// not key in also reach the form's own check. The item must be a line edit, as the cast does not
// test it.
void Type(QWidget* item, const char* text)
{
    static_cast<QLineEdit*>(item)->setText(QString::fromLatin1(text));
}

// Keeps the shortable records the dialog sends.
class ShortableLink : public MarketLink
{
public:
    bool RequestShortable(std::span<const char* const>) override { return true; }
    bool SendShortable(const st_Shortable& r) override
    {
        sent.push_back(std::string(r.symbol) + " " + std::to_string(r.qty));
        return true;
    }
    std::vector<std::string> sent;
};

class FieldRulesWindow : public AdminWndFixture
{
protected:
    // Every message shown since the last call, and none sent to the order server.
    std::vector<std::string> Refusals()
    {
        // Every look at the messages also proves that nothing was sent or queued, so a test must
        // empty the link first if opening a window already sent requests.
        EXPECT_TRUE(link.sent.empty());
        EXPECT_TRUE(link.queued.empty());
        std::vector<std::string> shown = prompts.Messages();
        prompts.Clear();
        return shown;
    }
};

TEST_F(FieldRulesWindow, ManualExecutionRefusesAPriceThatIsNoFinitePrice)
{
    st_ManualOrder order{};
    order.ID = 5;
    order.Shares = 1000;
    order.LeftShares = 400;
    CManualExecDlg dialog(order);
    // 100 is below the 400 shares left, so the price is the only thing to refuse.
    Type(dialog.Item(CManualExecDlg::IDC_SHARE), "100");
    // 1e999 is too large for a double, and inf and nan are texts that strtod accepts as numbers,
    // so a successful conversion alone is not enough. In 75,50 the comma ends the number early.
    for (const char* price : {"1e999", "inf", "75,50", "nan"})
    {
        Type(dialog.Item(CManualExecDlg::IDC_PRICE), price);
        dialog.OnOK();
        EXPECT_FALSE(dialog.IsValid()) << price;
        EXPECT_EQ(Refusals(), std::vector<std::string>{"Invalid price"}) << price;
    }
    // The price still holds nan from the loop, yet only the share is named: the share is checked
    // first, and its refusal ends the check.
    Type(dialog.Item(CManualExecDlg::IDC_SHARE), "12x");
    dialog.OnOK();
    EXPECT_EQ(Refusals(), std::vector<std::string>{"Invalid share"});
}

TEST_F(FieldRulesWindow, EquityDialogRefusesAnAmountThatIsNone)
{
    GetAccount(kAccount)->Balance.AccountId = kAccount;
    CEquityDlg dialog(GetAccount(kAccount)->Balance);
    for (const char* text : {"1e999", "abc"})
    {
        Type(dialog.Item(EquityEditor::IDC_DAY_OPEN), text);
        static_cast<QPushButton*>(dialog.Item(EquityEditor::IDC_COMMIT))->click();
        EXPECT_EQ(Refusals(), std::vector<std::string>{"Daily Open: a number from 0 to 9999999999"})
            << text;
        EXPECT_EQ(static_cast<QLineEdit*>(dialog.Item(EquityEditor::IDC_DAY_OPEN))->text(), text)
            << "kept as typed";
    }
}

TEST_F(FieldRulesWindow, AccountControlRefusesLimitsTimesAndSymbolRowsThatAreNotTheirKind)
{
    CAccInfoFrm* window = CAccInfoFrm::Open(kAccount);
    ASSERT_NE(window, nullptr);
    CSymRiskLimitDlg* dialog = window->Dialog();
    struct Row
    {
        int id;
        const char* text;
        const char* message;
    };
    // The time rows carry only the field's name as their message; this tail is added to them
    // below, giving "StartTime: a time of day as hh:mm" and so on.
    const char* const kTime = ": a time of day as hh:mm or hh:mm:ss, from 0:00 to 23:59:59";
    // nan needs its own rows: it compares false with both limits, so a plain test for too small or
    // too large lets it through. 25:99:99 has the right shape but every part is out of range,
    // while 555 has no colon at all.
    const Row rows[] = {
        {RiskForm::IDC_MAX_SHARE, "99999999999999",
         "MaxShare: a whole number from 0 to 2147483647"},
        {RiskForm::IDC_MAX_LOSS, "abc", "MaxLoss: a number from 0 to 9999999999"},
        {RiskForm::IDC_MAX_LOSS, "nan", "MaxLoss: a number from 0 to 9999999999"},
        {RiskForm::IDC_MAX_UNREAL, "nan", "Max UnReal: a number from 0 to 9999999999"},
        {RiskForm::IDC_START_TIME, "25:99:99", "StartTime"},
        {RiskForm::IDC_START_TIME, "555", "StartTime"},
        {RiskForm::IDC_STOP_TIME, "-9:00:00", "StopTime"},
        {RiskForm::IDC_STOP_TIME, "abc", "StopTime"},
    };
    for (const Row& row : rows)
    {
        auto* edit = static_cast<QLineEdit*>(dialog->Item(row.id));
        // Kept to undo the edit after the check. A bad value left behind would be refused again on
        // the next update and hide the row under test.
        const QString before = edit->text();
        Type(edit, row.text);
        dialog->OnUpdate();
        const std::string expected =
            std::string(row.message) +
            (row.id == RiskForm::IDC_START_TIME || row.id == RiskForm::IDC_STOP_TIME ? kTime : "");
        EXPECT_EQ(Refusals(), std::vector<std::string>{expected}) << row.text;
        edit->setText(before);
    }

    // A symbol row typed into the grid.
    CGridCtrl& symbols = *dialog->SymbolGrid();
    const std::pair<const char*, const char*> cells[] = {
        {"99999999999", "Max Sh Position of XAA: a whole number from 0 to 2147483647"},
        {"-5", "Max Sh Position of XAA: a whole number from 0 to 2147483647"}};
    for (const auto& [text, message] : cells)
    {
        // Cutting back to the heading row removes the row of the previous case, so the new one is
        // again row 1.
        symbols.SetRowCount(1);
        const int row = symbols.InsertRow("");
        // Column 0 gets the symbol, column 1 the text under test, and columns 2 and 3 a plain 1,
        // so that column 1 alone can be refused.
        for (int col = 0; col < 4; ++col)
            symbols.SetItemText(row, col, col == 0 ? "xaa" : col == 1 ? text : "1");
        dialog->OnUpdate();
        EXPECT_EQ(Refusals(), std::vector<std::string>{message}) << text;
    }
    // Column 1 is repaired first, since its message would otherwise come instead of the one for
    // column 3.
    symbols.SetItemText(1, 1, "100");
    symbols.SetItemText(1, 3, "-5");
    dialog->OnUpdate();
    EXPECT_EQ(Refusals(),
              std::vector<std::string>{"Max Outst Sh of XAA: a whole number from 0 to 2147483647"});
    delete window;
}

// Rebuilds the deal chain for each test and frees it afterwards, so that edits do not reach the
// next one.
class FieldRulesDeal : public FieldRulesWindow
{
protected:
    FieldRulesDeal()
    {
        FreeDealStore();
        InitDealStore();
        admintest::StoreDealChain();
    }
    ~FieldRulesDeal() override { FreeDealStore(); }
};

TEST_F(FieldRulesDeal, DealManagerRefusesParametersAndPathCostsThatAreNoNumbers)
{
    QWidget* dealFrame = frmDealEdit::CreateFrame(frmDealEdit::kIconId);
    ASSERT_NE(dealFrame, nullptr);
    auto* view = static_cast<viewDeal*>(static_cast<CWndMdiFrm*>(dealFrame)->widget());
    auto* id = static_cast<QComboBox*>(view->Item(viewDeal::IDC_DEAL_ID));
    id->setCurrentIndex(id->findData(30));
    view->OnIdSelected(id->currentIndex());
    link.sent.clear(); // the deals asked for at opening
    // Share Adj and Limt Adj: their check boxes make the edits the deal's own.
    const struct
    {
        int check;
        int edit;
        const char* label;
    } params[] = {{1226, 1027, "Share Adj"}, {1080, 1028, "Limt Adj"}};
    for (const auto& param : params)
    {
        auto* box = static_cast<QCheckBox*>(view->Item(param.check));
        // Clicked only when clear; a click on a ticked box would untick it, and the edit would no
        // longer be the deal's own.
        if (!box->isChecked())
            box->click();
        // 1e308 is a finite double, so it is the range and not the conversion that has to refuse
        // it.
        for (const char* text : {"abc", "99999999999999", "1e308"})
        {
            Type(view->Item(param.edit), text);
            view->OnSave();
            EXPECT_EQ(Refusals(), std::vector<std::string>{std::string(param.label) +
                                                           ": a number from -9999999999 to "
                                                           "9999999999"})
                << text;
        }
        // A good value stays behind, or the next parameter's save would be refused for this one.
        Type(view->Item(param.edit), "0.5");
    }

    // A path cost typed into the grid is put back and named.
    CGridCtrl& grid = *view->Grid();
    const std::string before = grid.GetItemText(1, 1);
    grid.EditCellText(1, 1, "abc");
    // Events are processed before the cell is read, so that a restore left in the queue has run.
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.GetItemText(1, 1), before);
    EXPECT_EQ(Refusals(),
              std::vector<std::string>{"P/tkt: a number from -9999999999 to 9999999999"});
}

TEST_F(FieldRulesWindow, SecurityControlRefusesShortSizesAndPastedLinesThatAreNotSizes)
{
    ShortableLink market;
    // The link is a local object, so the pointer set here has to be taken back before the test
    // returns.
    SetMarketLink(&market);
    CSecCtrlCfgDlg dialog;
    Type(dialog.Item(CSecCtrlCfgDlg::IDC_SYMBOL), "xaa");
    for (const char* size : {"99999999999", "-500", "abc"})
    {
        Type(dialog.Item(CSecCtrlCfgDlg::IDC_SHORT_SIZE), size);
        dialog.OnCommit();
        EXPECT_EQ(Refusals(),
                  std::vector<std::string>{"Shortsize: a whole number from 0 to 2147483647"})
            << size;
    }
    static_cast<QPlainTextEdit*>(dialog.Item(CSecCtrlCfgDlg::IDC_PASTE))
        ->setPlainText("XAA,500\nXAF,-5\nXAE abc\nXAD 1000XAE abc\n");
    dialog.OnPasteCommit();
    EXPECT_EQ(Refusals(),
              std::vector<std::string>{"The short list was not sent:\n"
                                       "Line 2: Shortsize: a whole number from 0 to 2147483647\n"
                                       "Line 3: Shortsize: a whole number from 0 to 2147483647\n"
                                       "Line 4: Shortsize: a whole number from 0 to 2147483647"});
    EXPECT_TRUE(market.sent.empty()) << "not even the good line";

    Type(dialog.Item(CSecCtrlCfgDlg::IDC_SHORT_SIZE), "2500");
    dialog.OnCommit();
    EXPECT_EQ(market.sent, std::vector<std::string>{"XAA 2500"}) << "the symbol in upper case";
    EXPECT_EQ(static_cast<QLineEdit*>(dialog.Item(CSecCtrlCfgDlg::IDC_SYMBOL))->text(), "XAA");
    SetMarketLink(nullptr);
}

TEST_F(FieldRulesWindow, TradableListsAddSymbolsInUpperCaseAndRefuseBlanksAndCommas)
{
    CTradableListDlg dialog;
    static_cast<QComboBox*>(dialog.Item(CTradableListDlg::IDC_LIST))->setCurrentIndex(1);
    Type(dialog.Item(CTradableListDlg::IDC_SYMBOL), "A B,C");
    dialog.OnAdd();
    EXPECT_EQ(Refusals(), std::vector<std::string>{
                              "Symbol: a symbol of 1 to 19 characters, without blanks or commas"});
    EXPECT_EQ(dialog.Grid()->GetRowCount(), 0);
    Type(dialog.Item(CTradableListDlg::IDC_SYMBOL), "xac");
    dialog.OnAdd();
    // The sent packets are compared directly here, because Refusals would fail once a packet has
    // gone out.
    EXPECT_EQ(link.sent, std::vector<test::Packet>{test::Wire(2005).B(0x12).B(1).S("XAC")});
    // This grid has no heading row: it had 0 rows while empty, and the first symbol is row 0.
    EXPECT_EQ(dialog.Grid()->GetItemText(0, 0), "XAC");
}

TEST_F(FieldRulesWindow, EditorsRefuseAMissingOrTakenNameBeforeAnyQuestion)
{
    const MdiFrameClass* traders = FindMdiFrameClass(frmTraderlist::kClass);
    ASSERT_NE(traders, nullptr);
    ASSERT_NE(traders->create(frmTraderlist::kIconId), nullptr);
    viewTrader* trader = frmTraderlist::Get()->GetView();
    trader->OnClear();
    Type(trader->Item(TraderForm::IDC_LOGIN), "");
    trader->OnSave();
    EXPECT_EQ(Refusals(),
              std::vector<std::string>{"Login: 1 to 9 characters, without blanks or commas"});

    const MdiFrameClass* accounts = FindMdiFrameClass("frmAcclist");
    ASSERT_NE(accounts, nullptr);
    ASSERT_NE(accounts->create(frmAcclist::kIconId), nullptr);
    viewAccInfo* account = frmAcclist::Get()->GetView();
    // After the clear the name is empty, so saving at once tests the missing name; ACC1001 then
    // tests the taken one.
    account->OnClear();
    account->OnSave();
    EXPECT_EQ(Refusals(),
              std::vector<std::string>{"Account: 1 to 9 characters, without blanks or commas"});
    Type(account->Item(AccountForm::IDC_NAME), "ACC1001");
    account->OnSave();
    EXPECT_EQ(Refusals(), std::vector<std::string>{"The account ACC1001 already exist"});

    ASSERT_NE(frmBranch::CreateFrame(frmBranch::kIconId), nullptr);
    frmBranch* branches = frmBranch::Get();
    ASSERT_NE(branches, nullptr);
    viewBranch* branch = branches->Form();
    branch->OnClear();
    // The name is new and the code EST is taken, so the refusal can only come from the code.
    Type(branch->Item(viewBranch::IDC_CODE), "EST");
    Type(branch->Item(viewBranch::IDC_NAME), "Second East");
    branch->OnCommit();
    EXPECT_EQ(Refusals(), std::vector<std::string>{"Short: EST is the code of another branch"});
    // The id still reads New, so the refused branch was given no number.
    EXPECT_EQ(static_cast<QLineEdit*>(branch->Item(viewBranch::IDC_ID))->text(), "New");
}

} // namespace
