// The account editor in the running program against the simulated broker: the program logs on
// as admin1 and opens Admin > Accounts; trader1, a second connection to the simulator, hears
// of the balance the administrator changes. What the account's forms (and the position check)
// refuse never reaches the simulator.
#include "AppFixture.h"
#include "CAccInfoFrm.h"
#include "CAddressPanel.h"
#include "CEquityDlg.h"
#include "CGridCtrl.h"
#include "CPosCheckDlg.h"
#include "CSymRiskLimitDlg.h"
#include "CWndMdiFrm.h"
#include "FileSave.h"
#include "frmAcclist.h"
#include "st_Account.h"
#include "st_Order.h"
#include "st_Trader.h"
#include "tests/TestClient.h"
#include "viewAccInfo.h"
#include "viewDeal.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace e2e;

// The message boxes shown since the last call.
std::vector<std::string> Shown(platform::ScriptedPrompts& prompts)
{
    std::vector<std::string> shown = prompts.Messages();
    prompts.Clear();
    return shown;
}

class AccountEditorEndToEnd : public AppFixture
{
protected:
    // The program as admin1, with the firm's accounts in its store.
    void StartAsAdministrator()
    {
        ASSERT_NO_FATAL_FAILURE(StartAndLogOn({}, "SIM.admin1", "admin"));
        ASSERT_TRUE(RunUntil([] { return GetAccountByName("ACC4002") != nullptr; }));
    }
    simserver::FixtureBroker Store()
    {
        simserver::FixtureBroker store;
        broker->OrderServer()->Run([&] { store = broker->Orders()->Store(); });
        return store;
    }
    const simserver::SimAccount* SimAccount(const simserver::FixtureBroker& store,
                                            const std::string& name)
    {
        for (const auto& a : store.accounts)
            if (a.name == name)
                return &a;
        return nullptr;
    }
    static std::string Ids(CGridCtrl& grid)
    {
        std::map<int, std::string> rows;
        for (int row = 1; row < grid.GetRowCount(); ++row)
            rows[std::stoi(grid.GetItemText(row, 0))] = grid.GetItemText(row, 1);
        std::string out;
        for (const auto& [id, name] : rows)
            out += std::to_string(id) + ":" + name + " ";
        return out;
    }
    static void Select(viewAccInfo* view, const char* name)
    {
        CGridCtrl& grid = *view->Grid();
        for (int row = 1; row < grid.GetRowCount(); ++row)
        {
            if (grid.GetItemText(row, 1) == name)
            {
                grid.SetSelectedRange(row, 0, row, 10);
                view->OnSelChanged();
                return;
            }
        }
        ADD_FAILURE() << name << " not listed";
    }
    // The simulator's opening balance of the account.
    double DailyOpen(int account)
    {
        double open = 0;
        broker->OrderServer()->Run([&] {
            const simserver::SimBalance* b = broker->Orders()->Balance(account);
            open = b ? b->amounts[1] : 0;
        });
        return open;
    }
    // The visible account control window.
    static CAccInfoFrm* RiskWindow()
    {
        CAccInfoFrm* risk = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* w = dynamic_cast<CAccInfoFrm*>(top); w && w->isVisible())
                risk = w;
        return risk;
    }
    static QLineEdit* Edit(viewAccInfo* view, int id)
    {
        return static_cast<QLineEdit*>(view->Item(id));
    }
    static QAction* MenuItem(int id) { return CMainFrame::GetMainFrame()->GetMenu().Find(id); }

    simserver::test::TestClient trader;
};

TEST_F(AccountEditorEndToEnd, TheAdministratorListsEditsAddsAndLimitsAccounts)
{
    ASSERT_NO_FATAL_FAILURE(StartAsAdministrator());
    ASSERT_NE(MenuItem(32861), nullptr);
    ChooseAction(MenuItem(32861));
    frmAcclist* frame = frmAcclist::Get();
    ASSERT_NE(frame, nullptr);
    viewAccInfo* view = frame->GetView();
    view->OnFilter();

    // The list shows what the simulator holds, but an "MTS Sub" account to a trader without
    // the MTS bits.
    const bool mts = (GetSystem().GetLogonTrader().TraderFlags & 0xC) != 0;
    std::string expected;
    std::map<int, std::string> sim;
    for (const auto& a : Store().accounts)
        if (mts || (a.flags & 0xC) != 0x8)
            sim[a.accountId] = a.name;
    for (const auto& [id, name] : sim)
        expected += std::to_string(id) + ":" + name + " ";
    EXPECT_EQ(Ids(*view->Grid()), expected);
    frame->Frame()->resize(1020, 640);
    Grab(frame->Frame(), "-account-editor");

    // A changed note and first address are stored and come back into the row.
    Select(view, "ACC1001");
    Edit(view, AccountForm::IDC_NOTE)->setText("watch list");
    st_Address address;
    view->AddressPanel(1)->GetAddress(address);
    std::strcpy(address.Street, "9 New Road");
    address.RecvMask |= 1u << 4;
    view->AddressPanel(1)->SetAddress(address);
    view->OnSave();
    ASSERT_TRUE(RunUntil([&] {
        const auto store = Store();
        const simserver::SimAccount* a = SimAccount(store, "ACC1001");
        return a && a->note == "watch list";
    }));
    ASSERT_TRUE(RunUntil([&] {
        CGridCtrl& grid = *view->Grid();
        for (int row = 1; row < grid.GetRowCount(); ++row)
            if (grid.GetItemText(row, 1) == "ACC1001")
                return grid.GetItemText(row, AccountEditor::kColNote) == "watch list" &&
                       grid.GetItemText(row, AccountEditor::kColAddr1).rfind("9 New Road", 0) == 0;
        return false;
    }));

    // A new account gets the simulator's id; renaming it to a name in use is refused.
    view->OnClear();
    Edit(view, AccountForm::IDC_NAME)->setText("ACC9001");
    prompts.Answer(IDOK); // "This will add a new account?"
    view->OnSave();
    ASSERT_TRUE(RunUntil([&] { return Edit(view, AccountForm::IDC_ID)->text() != "New"; }));
    const simserver::FixtureBroker store = Store();
    ASSERT_NE(SimAccount(store, "ACC9001"), nullptr);
    EXPECT_EQ(Edit(view, AccountForm::IDC_ID)->text().toStdString(),
              std::to_string(SimAccount(store, "ACC9001")->accountId));
    const int requests = CountRequests(*broker->OrderServer(), 1101);
    Edit(view, AccountForm::IDC_NAME)->setText("ACC1002");
    prompts.Clear();
    view->OnSave(); // refused before "This will change the Account Name!" is asked
    EXPECT_EQ(prompts.Messages(),
              std::vector<std::string>{"The new account name ACC1002 already exist!"});
    EXPECT_EQ(CountRequests(*broker->OrderServer(), 1101), requests);

    // The cash account's typed opening buying power goes out times the multiplier, and its
    // trader hears of it.
    ASSERT_TRUE(trader.Connect(broker->OrderServer()->Port()));
    trader.Send(simserver::test::OrderLogon("trader1", "pass1"));
    auto reply = trader.NextOfType(2);
    ASSERT_TRUE(reply);
    Select(view, "ACC1002");
    const int multiplier = LogonPriceMult > 0 ? LogonPriceMult : 1;
    prompts.AnswerModal(IDCANCEL, [&](void* dialog) {
        auto* equity = static_cast<CEquityDlg*>(dialog);
        static_cast<QLineEdit*>(equity->Item(EquityEditor::IDC_DAY_OPEN))->setText("12345");
        Grab(equity, "-equity");
        equity->OnCommit();
    });
    view->OnEquity();
    ASSERT_TRUE(RunUntil([&] { return DailyOpen(1002) == 12345.0 * multiplier; }))
        << (prompts.Messages().empty() ? "" : prompts.Messages().back());
    auto heard = trader.NextOfType(1001);
    ASSERT_TRUE(heard);
    simserver::WireReader r(*heard, 4);
    EXPECT_EQ(r.Byte(), 0x11);
    simserver::SimAccount a;
    simserver::DecodeRecord(r, a);
    EXPECT_EQ(a.accountId, 1002);

    // The risk window: a symbol and a route sent come back into the grids; 200 symbols are
    // refused and nothing goes.
    Select(view, "ACC1001");
    view->OnRiskControl();
    CAccInfoFrm* risk = RiskWindow();
    ASSERT_NE(risk, nullptr);
    EXPECT_TRUE(risk->IsPoppedOut());
    CSymRiskLimitDlg* dialog = risk->Dialog();
    dialog->OnAddSymbol();
    dialog->SymbolGrid()->SetItemText(1, 0, "XAB");
    dialog->SymbolGrid()->SetItemText(1, 1, "700");
    dialog->OnAddRoute();
    dialog->RouteGrid()->SetItemText(1, 0, "LONGRT08");
    dialog->RouteGrid()->SetItemText(1, 1, "Y");
    dialog->OnUpdate();
    // The limits, the symbols and the routes go as three requests.
    ASSERT_TRUE(RunUntil([&] {
        return CountRequests(*broker->OrderServer(), 1040) >= 3 &&
               dialog->SymbolGrid()->GetRowCount() == 2 &&
               dialog->SymbolGrid()->GetItemText(1, 1) == "700" &&
               dialog->RouteGrid()->GetRowCount() == 2 &&
               dialog->RouteGrid()->GetItemText(1, 0) == "LONGRT08";
    })) << CountRequests(*broker->OrderServer(), 1040)
        << " requests; " << dialog->SymbolGrid()->GetRowCount() << " symbol rows, "
        << dialog->RouteGrid()->GetRowCount() << " route rows, "
        << dialog->SymbolGrid()->GetItemText(1, 0) << "/" << dialog->SymbolGrid()->GetItemText(1, 1)
        << " " << dialog->RouteGrid()->GetItemText(1, 0) << ", " << prompts.Messages().size()
        << " messages";
    Grab(risk, "-risk");
    const int riskRequests = CountRequests(*broker->OrderServer(), 1040);
    for (int n = 0; n < 200; ++n)
    {
        dialog->OnAddSymbol();
        dialog->SymbolGrid()->SetItemText(dialog->SymbolGrid()->GetRowCount() - 1, 0,
                                          ("S" + std::to_string(n)).c_str());
    }
    dialog->OnUpdate();
    EXPECT_EQ(prompts.Messages().back(), "Too many symbols for one update");
    RunIdlePasses(3);
    EXPECT_EQ(CountRequests(*broker->OrderServer(), 1040), riskRequests);
    risk->close();

    // "Export" writes the rows; closed and opened again, the frame is where it was.
    const std::string path = folder / "accounts.txt";
    prompts.AnswerPath(path);
    frame->ExportList();
    std::string text;
    ASSERT_TRUE(platform::LoadFile(path, text));
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), view->Grid()->GetRowCount() - 1);
    EXPECT_NE(text.find("ACC1001\t"), std::string::npos);
    // A place inside the MDI area, which a restored placement is fitted into.
    frame->Frame()->setGeometry(20, 30, 500, 400);
    const QRect placed = frame->Frame()->geometry();
    frame->Frame()->close();
    ASSERT_TRUE(RunUntil([] { return frmAcclist::Get() == nullptr; }));
    ChooseAction(MenuItem(32861));
    ASSERT_NE(frmAcclist::Get(), nullptr);
    EXPECT_EQ(frmAcclist::Get()->Frame()->geometry(), placed);
}

// Guards the Commit that zeroed the account's current equity: the dialog sent the typed open
// figures alone and the simulator announced current figures it had never kept.
TEST_F(AccountEditorEndToEnd, EquityCommitKeepsTheFiguresTheDialogShowed)
{
    ASSERT_NO_FATAL_FAILURE(StartAsAdministrator());
    ChooseAction(MenuItem(32861));
    viewAccInfo* view = frmAcclist::Get()->GetView();
    view->OnFilter();
    Select(view, "ACC1002");
    using E = EquityEditor;
    const int shown[] = {E::IDC_DAY_OPEN,  E::IDC_DAY_NOW,     E::IDC_TOTAL_OPEN,
                         E::IDC_TOTAL_NOW, E::IDC_MARGIN_OPEN, E::IDC_MARGIN_NOW};
    auto read = [&](CEquityDlg* equity) {
        std::map<int, std::string> texts;
        for (int id : shown)
        {
            QWidget* item = equity->Item(id);
            if (auto* edit = qobject_cast<QLineEdit*>(item))
                texts[id] = edit->text().toStdString();
            else if (auto* label = qobject_cast<QLabel*>(item))
                texts[id] = label->text().toStdString();
        }
        return texts;
    };
    std::map<int, std::string> committed, reopened;
    // A fill the broker books while the dialog is open moves its current buying power; the
    // Commit sends the opening figure alone, which the broker adds to the current one.
    double openBefore = 0, bookedMeanwhile = 0;
    prompts.AnswerModal(IDCANCEL, [&](void* dialog) {
        auto* equity = static_cast<CEquityDlg*>(dialog);
        static_cast<QLineEdit*>(equity->Item(E::IDC_DAY_OPEN))->setText("60000");
        committed = read(equity);
        broker->OrderServer()->Run([&] {
            auto* b = const_cast<simserver::SimBalance*>(broker->Orders()->Balance(1002));
            openBefore = b->amounts[1];
            b->amounts[6] -= 500;
            bookedMeanwhile = b->amounts[6];
        });
        equity->OnCommit();
    });
    view->OnEquity();
    ASSERT_EQ(committed[E::IDC_DAY_OPEN], "60000");
    for (int id : {E::IDC_TOTAL_NOW, E::IDC_MARGIN_NOW})
        EXPECT_NE(committed[id], "0") << id;
    const int multiplier = LogonPriceMult > 0 ? LogonPriceMult : 1;
    ASSERT_TRUE(RunUntil([&] { return view->Editor().Balance().StartBP == 60000.0 * multiplier; }));
    prompts.AnswerModal(IDCANCEL,
                        [&](void* dialog) { reopened = read(static_cast<CEquityDlg*>(dialog)); });
    view->OnEquity();
    for (int id : {E::IDC_DAY_OPEN, E::IDC_TOTAL_OPEN, E::IDC_TOTAL_NOW, E::IDC_MARGIN_OPEN,
                   E::IDC_MARGIN_NOW})
        EXPECT_EQ(reopened[id], committed[id]) << id;
    broker->OrderServer()->Run([&] {
        const simserver::SimBalance* b = broker->Orders()->Balance(1002);
        ASSERT_NE(b, nullptr);
        EXPECT_NE(b->amounts[9], 0.0);
        EXPECT_NE(b->amounts[10], 0.0);
        // guards a Commit that wrote the dialog's copy of the current figures over the fill
        EXPECT_DOUBLE_EQ(b->amounts[6], bookedMeanwhile + (60000.0 * multiplier - openBefore));
    });
}

// A field typed as no value of its kind is refused by its name before any question is asked,
// the simulator hears nothing of it, and what it holds stays as it was.
TEST_F(AccountEditorEndToEnd, RefusedFieldsNeverReachTheSimulator)
{
    ASSERT_NO_FATAL_FAILURE(StartAsAdministrator());
    ASSERT_NE(MenuItem(32861), nullptr);
    ChooseAction(MenuItem(32861));
    ASSERT_NE(frmAcclist::Get(), nullptr);
    viewAccInfo* view = frmAcclist::Get()->GetView();
    view->OnFilter();
    const int accountRequests = CountRequests(*broker->OrderServer(), 1101);
    const int riskRequests = CountRequests(*broker->OrderServer(), 1040);
    const int positionRequests = CountRequests(*broker->OrderServer(), 1102);
    prompts.Clear();

    // An account without a name is refused before "This will add a new account?" is asked.
    view->OnClear();
    view->OnSave();
    EXPECT_EQ(Shown(prompts),
              std::vector<std::string>{"Account: 1 to 9 characters, without blanks or commas"});

    // An opening balance of infinity.
    Select(view, "ACC1002");
    const double open = DailyOpen(1002);
    prompts.AnswerModal(IDCANCEL, [](void* dialog) {
        auto* equity = static_cast<CEquityDlg*>(dialog);
        static_cast<QLineEdit*>(equity->Item(EquityEditor::IDC_DAY_OPEN))->setText("1e999");
        equity->OnCommit();
    });
    view->OnEquity();
    EXPECT_EQ(Shown(prompts),
              std::vector<std::string>{"Daily Open: a number from 0 to 9999999999"});

    // Limits that would wrap, never trip, or start at hour 26.
    Select(view, "ACC1001");
    view->OnRiskControl();
    CAccInfoFrm* risk = RiskWindow();
    ASSERT_NE(risk, nullptr);
    CSymRiskLimitDlg* dialog = risk->Dialog();
    const struct
    {
        int id;
        const char* text;
        const char* message;
    } kRows[] = {
        {RiskForm::IDC_MAX_SHARE, "99999999999999",
         "MaxShare: a whole number from 0 to 2147483647"},
        {RiskForm::IDC_MAX_LOSS, "nan", "MaxLoss: a number from 0 to 9999999999"},
        {RiskForm::IDC_START_TIME, "25:99:99",
         "StartTime: a time of day as hh:mm or hh:mm:ss, from 0:00 to 23:59:59"},
    };
    for (const auto& row : kRows)
    {
        auto* edit = static_cast<QLineEdit*>(dialog->Item(row.id));
        const QString before = edit->text();
        edit->setText(row.text);
        dialog->OnUpdate();
        EXPECT_EQ(Shown(prompts), std::vector<std::string>{row.message}) << row.text;
        EXPECT_EQ(edit->text(), row.text) << "kept as typed";
        edit->setText(before);
    }
    risk->close();

    // A position file with a price of infinity is not compared, so it has nothing to insert.
    const std::string file = folder / "positions.txt";
    std::ofstream(file, std::ios::binary) << "POSITION;F;X;X;ACC1001;2;X;XAD;X;1e999;100\r\n";
    QAction* check = CMainFrame::GetMainFrame()->GetMenu().Find(CPosCheckDlg::ID_POSITION_CHECK);
    ASSERT_NE(check, nullptr);
    bool ran = false;
    prompts.AnswerModal(IDCANCEL, [&](void* d) {
        ran = true;
        auto& positions = *static_cast<CPosCheckDlg*>(static_cast<QDialog*>(d));
        prompts.AnswerPath(file);
        static_cast<QPushButton*>(positions.Item(CPosCheckDlg::IDC_PENSON))->click();
        CGridCtrl& fileOnly = *positions.GetGrid(PositionCheck::List::FileOnly);
        EXPECT_EQ(fileOnly.GetRowCount(), 1) << "the heading alone";
    });
    ChooseAction(check);
    ASSERT_TRUE(ran);
    EXPECT_EQ(Shown(prompts),
              std::vector<std::string>{"The file was not compared: these lines hold no position.\n"
                                       "Line 1: Price: a number from -9999999999 to 9999999999"});

    RunIdlePasses(3);
    EXPECT_EQ(CountRequests(*broker->OrderServer(), 1101), accountRequests);
    EXPECT_EQ(CountRequests(*broker->OrderServer(), 1040), riskRequests);
    EXPECT_EQ(CountRequests(*broker->OrderServer(), 1102), positionRequests);
    EXPECT_EQ(DailyOpen(1002), open);
    EXPECT_EQ(GetPosition(1001, "XAD", 2), nullptr);
}

// Guards the fixture firm whose accounts were all of no branch: manager1, of branch HQ,
// listed nothing. He lists his branch's accounts, and what only an administrator may change is
// refused with a message before anything goes out.
TEST_F(AccountEditorEndToEnd, TheBranchManagerListsHisBranchsAccountsAndChangesNone)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn({}, "SIM.manager1", "pass3"));
    ASSERT_TRUE(RunUntil([] { return GetAccountByName("ACC3001") != nullptr; }));
    ASSERT_NE(MenuItem(32861), nullptr);
    ChooseAction(MenuItem(32861));
    viewAccInfo* view = frmAcclist::Get()->GetView();
    view->OnFilter();
    EXPECT_EQ(Ids(*view->Grid()), "1001:ACC1001 1002:ACC1002 1003:TRN1003 3001:ACC3001 ");
    EXPECT_EQ(GetAccount(2001), nullptr) << "ACC2001 is of the East Desk";
    const int accountRequests = CountRequests(*broker->OrderServer(), 1101);
    const int riskRequests = CountRequests(*broker->OrderServer(), 1040);
    prompts.Clear();

    Select(view, "ACC1001");
    Edit(view, AccountForm::IDC_NOTE)->setText("mine now");
    view->OnSave();
    prompts.AnswerModal(IDCANCEL, [](void* dialog) {
        auto* equity = static_cast<CEquityDlg*>(dialog);
        static_cast<QLineEdit*>(equity->Item(EquityEditor::IDC_DAY_OPEN))->setText("1");
        equity->OnCommit();
    });
    view->OnEquity();
    view->OnRiskControl();
    CAccInfoFrm* risk = RiskWindow();
    ASSERT_NE(risk, nullptr);
    risk->Dialog()->OnUpdate();
    risk->close();
    EXPECT_EQ(Shown(prompts),
              (std::vector<std::string>{core::kNoAuthorityAdmin, core::kNoAuthorityAdmin}));
    RunIdlePasses(3);
    EXPECT_EQ(CountRequests(*broker->OrderServer(), 1101), accountRequests);
    EXPECT_EQ(CountRequests(*broker->OrderServer(), 1040), riskRequests);
}

// admin2 administers the East Desk: he may not change buying power, nor a deal of another
// branch, and is told so.
TEST_F(AccountEditorEndToEnd, TheBranchAdministratorIsRefusedBuyingPowerAndAnotherBranchsDeal)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn({}, "SIM.admin2", "pass5"));
    ASSERT_TRUE(RunUntil([] { return GetAccountByName("ACC2001") != nullptr; }));
    ChooseAction(MenuItem(32861));
    viewAccInfo* view = frmAcclist::Get()->GetView();
    view->OnFilter();
    Select(view, "ACC2001");
    const double open = DailyOpen(2001);
    prompts.Clear();
    prompts.AnswerModal(IDCANCEL, [](void* dialog) {
        auto* equity = static_cast<CEquityDlg*>(dialog);
        static_cast<QLineEdit*>(equity->Item(EquityEditor::IDC_DAY_OPEN))->setText("99999");
        equity->OnCommit();
    });
    view->OnEquity();
    EXPECT_EQ(Shown(prompts), std::vector<std::string>{"No Permission to change BP!"});

    // Deal 4 is the head office's.
    QAction* deals = MenuItem(32863);
    ASSERT_NE(deals, nullptr);
    ChooseAction(deals);
    viewDeal* editor = nullptr;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* v = dynamic_cast<viewDeal*>(w))
            editor = v;
    ASSERT_NE(editor, nullptr);
    auto* ids = static_cast<QComboBox*>(editor->Item(viewDeal::IDC_DEAL_ID));
    ASSERT_TRUE(RunUntil([&] { return ids->findData(4) >= 0; }));
    ids->setCurrentIndex(ids->findData(4));
    editor->OnIdSelected(ids->findData(4));
    const int dealRequests =
        CountRequests(*broker->OrderServer(), 1034) + CountRequests(*broker->OrderServer(), 1033);
    editor->OnSave();
    EXPECT_EQ(Shown(prompts), std::vector<std::string>{"Not Authority!"});
    RunIdlePasses(3);
    EXPECT_EQ(CountRequests(*broker->OrderServer(), 1034) +
                  CountRequests(*broker->OrderServer(), 1033),
              dealRequests);
    EXPECT_EQ(DailyOpen(2001), open);
}

} // namespace
