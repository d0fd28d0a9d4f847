// The access-rights editor and the trader editor in the running program against the simulated
// broker: the program logs on as admin1 and opens Admin > Trading Control and Admin > Trader
// Logons; a second connection logs on as the trader the administrator adds.
#include "AppFixture.h"
#include "CChooseDlg.h"
#include "CGridCtrl.h"
#include "CTraderBranchDlg.h"
#include "CWndMdiFrm.h"
#include "frmAcct_Access.h"
#include "frmTraderlist.h"
#include "st_AccAccess.h"
#include "st_Account.h"
#include "st_Trader.h"
#include "tests/TestClient.h"
#include "viewAcct_Access.h"
#include "viewTrader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>
#include <string>

namespace {

using namespace e2e;

// The tests work the two administrator windows through their form items and handlers, then check
// each edit at both ends: in the broker's store and in the program's own tables and grids. A grid
// row is selected by code, followed by OnSelChanged, before the form is changed and saved. Replies
// come later than the calls that ask for them, so results are awaited with RunUntil. Dialog
// answers are queued before the handler that opens the dialog. Each test starts with
// StartAsAdministrator, and broker options must be set before that.
class AccessTraderEditorEndToEnd : public AppFixture
{
protected:
    // admin1 as the demo has him: with the rights of an administrator.
    void StartAsAdministrator()
    {
        // An ASSERT that fails in a helper only leaves the helper, so callers wrap this function
        // in ASSERT_NO_FATAL_FAILURE to stop their test too.
        ASSERT_NO_FATAL_FAILURE(StartAndLogOn({}, "SIM.admin1", "admin"));
        ASSERT_TRUE(RunUntil([] { return GetAccountByName("ACC4002") != nullptr; }));
    }
    simserver::FixtureBroker Store()
    {
        simserver::FixtureBroker store;
        // Copies the whole store inside Run, so the result is a snapshot that later changes don't
        // reach. A wait has to call Store again in each pass.
        broker->OrderServer()->Run([&] { store = broker->Orders()->Store(); });
        return store;
    }
    // The pointer leads into the store passed in and is good only as long as that store lives.
    // Keep the store in a variable before reading the entry; a temporary will do for a comparison
    // with null.
    static const simserver::SimAccess* SimEntry(const simserver::FixtureBroker& store,
                                                int32_t trader, int32_t account)
    {
        for (const auto& e : store.access)
            if (e.trader == trader && e.account == account)
                return &e;
        return nullptr;
    }
    static QAction* MenuItem(int id) { return CMainFrame::GetMainFrame()->GetMenu().Find(id); }
    // The chooser's row whose column text is text is selected and OK pressed.
    void Choose(const char* text)
    {
        // This only queues the answer, so Choose has to come before the handler that opens the
        // chooser. The text is kept as a pointer, which suits the string literals passed here.
        prompts.AnswerModal(IDOK, [text](void* dialog) {
            auto* chooser = static_cast<CChooseDlg*>(dialog);
            CGridCtrl* grid = chooser->GetGrid();
            for (int row = 1; row < grid->GetRowCount(); ++row)
            {
                for (int col = 0; col < grid->GetColumnCount(); ++col)
                {
                    if (grid->GetItemText(row, col) == text)
                    {
                        // The whole row is selected, then OK pressed, and the function returns at
                        // once, so that the grid is not searched further after the chooser has
                        // been told to close.
                        grid->SetSelectedRange(row, 0, row, grid->GetColumnCount() - 1);
                        chooser->OnOK();
                        return;
                    }
                }
            }
        });
    }
    static int RowOf(CGridCtrl& grid, int col, const std::string& text)
    {
        for (int row = 1; row < grid.GetRowCount(); ++row)
            if (grid.GetItemText(row, col) == text)
                return row;
        return -1;
    }
    // A trader can have entries for several accounts, so a row is found by both names together.
    // The header is left out, and -1 means that the pair is not listed, which the delete test
    // waits for.
    static int RowOfPair(CGridCtrl& grid, const char* trader, const char* account)
    {
        for (int row = 1; row < grid.GetRowCount(); ++row)
            if (grid.GetItemText(row, 0) == trader && grid.GetItemText(row, 1) == account)
                return row;
        return -1;
    }

    // A connection of its own beside the program's, so that the new trader's logon is tried at the
    // broker without logging the administrator off.
    simserver::test::TestClient client;
};

TEST_F(AccessTraderEditorEndToEnd, TheAdministratorGivesChangesAndRemovesAnAccess)
{
    ASSERT_NO_FATAL_FAILURE(StartAsAdministrator());
    ASSERT_NE(MenuItem(32867), nullptr);
    ChooseAction(MenuItem(32867));
    frmAcct_Access* frame = frmAcct_Access::Get();
    ASSERT_NE(frame, nullptr);
    viewAcct_Access* view = frame->GetView();
    // The deals of the branch fill the combos.
    ASSERT_TRUE(RunUntil([&] {
        // While there are fewer than two deals, the comma expression fills the form again and
        // yields false, so the wait goes on and the count is looked at in the next pass.
        return static_cast<QComboBox*>(view->Item(AccessForm::IDC_DEAL))->count() >= 2 ||
               (view->FillForm(false), false);
    }));
    view->OnFilter();
    // Every real entry of the simulator is listed (the administrator's own views besides).
    const auto store = Store();
    for (const auto& e : store.access)
    {
        // Entries with trader 0 are not looked for in the grid.
        if (e.trader == 0)
            continue;
        // The names are made by the program's own functions, so they are compared in the form in
        // which the grid shows them.
        char trader[24], account[24];
        GetTraderName(e.trader, trader);
        GetAccountDisplayName(e.account, account);
        EXPECT_GE(RowOfPair(*view->Grid(), trader, account), 1) << trader << " " << account;
    }

    Choose("trader2");
    view->OnChooseTrader();
    Choose("ACC1001");
    view->OnChooseAccount();
    EXPECT_EQ(static_cast<QLineEdit*>(view->Item(AccessForm::IDC_TRADER))->text(), "trader2");
    EXPECT_EQ(static_cast<QLineEdit*>(view->Item(AccessForm::IDC_ACCOUNT))->text(), "ACC1001");
    // The chosen pair comes up disabled, with neither kind nor deal selected (index -1), so the
    // values checked after the commit come from the settings made below.
    EXPECT_FALSE(static_cast<QCheckBox*>(view->Item(AccessForm::IDC_ENABLE))->isChecked());
    EXPECT_EQ(static_cast<QComboBox*>(view->Item(AccessForm::IDC_KIND))->currentIndex(), -1);
    EXPECT_EQ(static_cast<QComboBox*>(view->Item(AccessForm::IDC_DEAL))->currentIndex(), -1);

    static_cast<QCheckBox*>(view->Item(AccessForm::IDC_ENABLE))->setChecked(true);
    static_cast<QCheckBox*>(view->Item(AccessForm::IDC_TRADE))->setChecked(true);
    static_cast<QComboBox*>(view->Item(AccessForm::IDC_KIND))->setCurrentIndex(1);
    auto* deal = static_cast<QComboBox*>(view->Item(AccessForm::IDC_DEAL));
    // Looked up by its data, 2, so the place of the deal in the list does not matter. Without such
    // a deal findData gives -1 and nothing would be selected.
    deal->setCurrentIndex(deal->findData(2));
    view->OnCommit();
    ASSERT_TRUE(RunUntil([&] {
        // The snapshot is held in a variable because e points into it. The permissions are
        // compared as a whole: 0xB is 8 + 2 + 1, so one right too many fails as well as one
        // missing. A modified time other than 0 shows that the entry was stamped.
        const auto now = Store();
        const simserver::SimAccess* e = SimEntry(now, 102, 1001);
        return e && e->permissions == 0xB && e->deal == 2 && e->modified != 0;
    })) << (prompts.Messages().empty() ? "" : prompts.Messages().back());
    // The broker has the entry before the grid does, so the row is awaited separately and its
    // number taken only afterwards.
    ASSERT_TRUE(RunUntil([&] { return RowOfPair(*view->Grid(), "trader2", "ACC1001") >= 1; }));
    const int row = RowOfPair(*view->Grid(), "trader2", "ACC1001");
    EXPECT_EQ(view->Grid()->GetItemText(row, AccessEditor::kColStatus), "ELT");
    EXPECT_EQ(view->Grid()->GetItemText(row, AccessEditor::kColDeal), "2");
    frame->Frame()->resize(760, 460);
    Grab(frame->Frame(), "-access-editor");

    // The stored entry now has its time: "Delete" removes it in both.
    view->Grid()->SetSelectedRange(row, 0, row, 4);
    view->OnSelChanged();
    // Makes sure that the selection has loaded the entry with its time into the editor before it
    // is deleted.
    ASSERT_NE(view->Editor().Working().m_date, 0);
    view->OnDelete();
    ASSERT_TRUE(RunUntil([&] { return SimEntry(Store(), 102, 1001) == nullptr; }));
    // The row has to go from the grid as well, and the program's own table is checked last.
    ASSERT_TRUE(RunUntil([&] { return RowOfPair(*view->Grid(), "trader2", "ACC1001") < 0; }));
    EXPECT_EQ(GetAccAccess(102, 1001), nullptr);
}

TEST_F(AccessTraderEditorEndToEnd, TheAdministratorEditsAndAddsTraders)
{
    ASSERT_NO_FATAL_FAILURE(StartAsAdministrator());
    ASSERT_NE(MenuItem(32872), nullptr);
    ChooseAction(MenuItem(32872));
    frmTraderlist* frame = frmTraderlist::Get();
    ASSERT_NE(frame, nullptr);
    viewTrader* view = frame->GetView();
    ASSERT_TRUE(RunUntil([] { return GetTrader(401) != nullptr; }));
    view->OnFilter();
    CGridCtrl& grid = *view->Grid();
    // The temporary store lives as long as the loop because users is a data member of it; a member
    // function returning a reference would not keep it alive.
    for (const auto& u : Store().users)
        EXPECT_GE(RowOf(grid, TraderEditor::kColLogon, u.trader.login), 1) << u.trader.login;
    // closed1's expiry date comes with the newer trader records.
    EXPECT_EQ(
        grid.GetItemText(RowOf(grid, TraderEditor::kColLogon, "closed1"), TraderEditor::kColExpire),
        GetSystem().GetServerClock().Format(1798761600, "%m/%d/%y"));

    // A note and a feed flag committed come back in the row.
    int row = RowOf(grid, TraderEditor::kColLogon, "trader2");
    grid.SetSelectedRange(row, 0, row, 11);
    view->OnSelChanged();
    static_cast<QLineEdit*>(view->Item(TraderForm::IDC_NOTE))->setText("night desk");
    std::int32_t words[4];
    // All four words are read, one bit is set in the first and all are written back, so the
    // trader's other flags stay as they were. The same bit, 1 << 13, is looked for in the trader
    // record after the save.
    view->Permissions()->GetBits(words, 4);
    words[0] |= 1 << 13; // "News Feed"
    view->Permissions()->SetBits(words, 4);
    // An expiry date set shows in "ExpireDate".
    static_cast<QCheckBox*>(view->Item(TraderForm::IDC_SET_EXPIRE))->setChecked(true);
    static_cast<QDateEdit*>(view->Item(TraderForm::IDC_EXPIRE))->setDate(QDate(2027, 6, 30));
    view->OnSave();
    ASSERT_TRUE(RunUntil([&] {
        const st_Trader* t = GetTrader(102);
        return t && std::string(t->TraderNote) == "night desk" && (t->TraderFlags & (1 << 13));
    })) << (prompts.Messages().empty() ? "" : prompts.Messages().back());
    // The row is looked up again, since the save may have changed the order or number of rows.
    row = RowOf(grid, TraderEditor::kColLogon, "trader2");
    EXPECT_EQ(grid.GetItemText(row, TraderEditor::kColNote), "night desk");
    EXPECT_EQ(grid.GetItemText(row, TraderEditor::kColExpire), "06/30/27");
    frame->Frame()->resize(1120, 660);
    Grab(frame->Frame(), "-trader-editor");

    // "ExBr": the branch lines come from the server and go back to it.
    std::string shown;
    prompts.AnswerModal(IDOK, [&](void* dialog) {
        auto* branches = static_cast<CTraderBranchDlg*>(dialog);
        auto* lines = static_cast<QPlainTextEdit*>(branches->Item(CTraderBranchDlg::IDC_BRANCHES));
        // The dialog opens before its lines have arrived, so they are awaited inside the answer;
        // read at once, the text could still be empty.
        RunUntil([&] { return !lines->toPlainText().isEmpty(); });
        shown = lines->toPlainText().toStdString();
        Grab(branches, "-trader-branches");
        lines->setPlainText("EST\nWST\n");
        branches->OnOK();
    });
    view->OnExtraBranches();
    // The dialog is modal, so its answer has run and filled the text by the time OnExtraBranches
    // returns.
    EXPECT_EQ(shown, "EST\n");
    ASSERT_TRUE(RunUntil([&] {
        std::vector<int32_t> kept;
        broker->OrderServer()->Run([&] {
            // at throws for a missing key, so count is asked first; a trader without branches
            // gives an empty list and the wait continues. The two lines typed, EST and WST, must
            // be stored as 2 and 3 in that order.
            kept = broker->Orders()->Extras().traderBranches.count(102)
                       ? broker->Orders()->Extras().traderBranches.at(102)
                       : std::vector<int32_t>{};
        });
        return kept == std::vector<int32_t>{2, 3};
    }));

    // The demo's administrator opens a new trader, who can log on with his password (guards
    // the administrator without "Feed Control", refused with a bare "No Authority!").
    view->OnClear();
    // The form was cleared first, so this name makes a new trader and does not rename trader2, who
    // was selected until now.
    static_cast<QLineEdit*>(view->Item(TraderForm::IDC_LOGIN))->setText("trader3");
    static_cast<QLineEdit*>(view->Item(TraderForm::IDC_PASSWORD))->setText("pass33");
    static_cast<QComboBox*>(view->Item(TraderForm::IDC_STATUS))->setCurrentText("Open");
    prompts.Answer(IDOK); // "This will add a new trader?"
    view->OnSave();
    // The program knows the new trader only once the broker has told it, so the second connection
    // logs on after this wait, when the account exists there.
    ASSERT_TRUE(RunUntil([] { return GetTraderByName("trader3") != nullptr; }))
        << (prompts.Messages().empty() ? "" : prompts.Messages().back());
    ASSERT_TRUE(client.Connect(broker->OrderServer()->Port()));
    client.Send(simserver::test::OrderLogon("trader3", "pass33"));
    // Replies of other types may come as well; the one of type 2 answers the logon, and its
    // element 4 is 1 when it was accepted.
    auto reply = client.NextOfType(2);
    ASSERT_TRUE(reply);
    EXPECT_EQ((*reply)[4], 1) << "the logon is accepted";
}

TEST_F(AccessTraderEditorEndToEnd, AnOlderServerGetsTheShortTraderFormAndNoExpiryDate)
{
    // Set before the start, because the broker takes its version from these options when it is
    // started.
    brokerOptions.orderServerVersion = 546;
    ASSERT_NO_FATAL_FAILURE(StartAsAdministrator());
    ChooseAction(MenuItem(32872));
    viewTrader* view = frmTraderlist::Get()->GetView();
    // isHidden is true only for an item that was hidden itself, so the check does not pass merely
    // because the window around it is not shown.
    EXPECT_TRUE(view->Item(TraderForm::IDC_EXPIRE)->isHidden());
    EXPECT_TRUE(view->Item(TraderForm::IDC_SET_EXPIRE)->isHidden());
    ASSERT_TRUE(RunUntil([] { return GetTrader(102) != nullptr; }));
    view->OnFilter();
    CGridCtrl& grid = *view->Grid();
    const int row = RowOf(grid, TraderEditor::kColLogon, "trader2");
    grid.SetSelectedRange(row, 0, row, 11);
    view->OnSelChanged();
    static_cast<QLineEdit*>(view->Item(TraderForm::IDC_NOTE))->setText("old server");
    view->OnSave();
    ASSERT_TRUE(RunUntil([&] {
        const st_Trader* t = GetTrader(102);
        return t && std::string(t->TraderNote) == "old server";
    }));
    // The flag stays false both when trader 102 is missing and when his note differs, so one check
    // covers the two cases. It shows that the note reached the broker's store and not just the
    // program's table.
    bool stored = false;
    broker->OrderServer()->Run([&] {
        for (const auto& u : broker->Orders()->Store().users)
            if (u.trader.traderId == 102)
                stored = u.trader.note == "old server";
    });
    EXPECT_TRUE(stored);
}

} // namespace
