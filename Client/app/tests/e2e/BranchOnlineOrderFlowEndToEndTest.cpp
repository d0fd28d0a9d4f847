// The branch window, the online traders window and the order flow window in the running
// program against the simulated broker: the program logs on as admin1 and opens them from the
// Admin menu; trader1 works on a connection of its own.
#include "AppCommands.h"
#include "AppFixture.h"
#include "CGridCtrl.h"
#include "CMainFrame.h"
#include "CSystem.h"
#include "CWndMdiFrm.h"
#include "GridView.h"
#include "TraderConnection.h"
#include "frmAdmOrderFlow.h"
#include "frmBranch.h"
#include "frmOnlineTrader.h"
#include "st_Branch.h"
#include "viewBranch.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace e2e;

// Drives three administrator windows through their menu commands and holds what their grids and
// fields show against the simulated broker's own store and event log. Each test first calls
// StartAsAdministrator, and Open then chooses the menu command that brings up the window. Changes
// and answers travel between program and broker, so the tests poll with RunUntil wherever a result
// has to arrive. The trader member is logged on only by the tests that need a second user.
class BranchOnlineOrderFlowEndToEnd : public AppFixture
{
protected:
    void StartAsAdministrator()
    {
        ASSERT_NO_FATAL_FAILURE(StartAndLogOn({}, "SIM.admin1", "admin"));
        // Branch 3 is the last of the three seeded branches, so its presence shows that the list
        // has come in before a test opens a window over it.
        ASSERT_TRUE(RunUntil([] { return GetBranch(3) != nullptr; }));
    }
    simserver::FixtureBroker Store()
    {
        simserver::FixtureBroker store;
        // The store is copied inside the order server's Run, so callers get a snapshot they can
        // read at leisure. A later change shows only in a new call, which is why polling
        // conditions call Store() again on each pass.
        broker->OrderServer()->Run([&] { store = broker->Orders()->Store(); });
        return store;
    }
    static QAction* MenuItem(int id) { return CMainFrame::GetMainFrame()->GetMenu().Find(id); }
    static int FramesOf(QWidget* frame)
    {
        const auto children = CMainFrame::GetMainFrame()->GetMdiClient()->subWindowList();
        return static_cast<int>(std::count(children.begin(), children.end(), frame));
    }
    static int Children()
    {
        return static_cast<int>(CMainFrame::GetMainFrame()->GetMdiClient()->subWindowList().size());
    }
    // The first data row whose column col reads text; -1 when none.
    static int RowOf(const CGridCtrl& grid, int col, const std::string& text)
    {
        // Row 0 is the header, so a match is 1 or more and callers can test the result with "at
        // least 1".
        for (int row = 1; row < grid.GetRowCount(); ++row)
            if (grid.GetItemText(row, col) == text)
                return row;
        return -1;
    }
    static std::string StoredName(const simserver::FixtureBroker& store, int32_t id)
    {
        for (const auto& b : store.branches)
            if (b.branchId == id)
                return b.name;
        // An unknown id gives an empty name, so a wait for a non-empty name simply goes on.
        return {};
    }
    // Opens the window of the menu command, and checks a second command brings the same one
    // forward.
    template <class Frame> Frame* Open(int command)
    {
        ChooseAction(MenuItem(command));
        Frame* frame = Frame::Get();
        if (frame == nullptr)
            return nullptr;
        // Counted after the first command, so a second command that built another window would
        // raise the number and fail the check below.
        const int children = Children();
        ChooseAction(MenuItem(command));
        EXPECT_EQ(Frame::Get(), frame);
        EXPECT_EQ(Children(), children);
        EXPECT_EQ(FramesOf(frame->Frame()), 1);
        return frame;
    }

    simserver::test::TestClient trader;
};

TEST_F(BranchOnlineOrderFlowEndToEnd, TheAdministratorEditsBranchesOverTheServersList)
{
    ASSERT_NO_FATAL_FAILURE(StartAsAdministrator());
    frmBranch* frame = Open<frmBranch>(32862);
    ASSERT_NE(frame, nullptr);
    viewBranch* form = frame->Form();
    CGridCtrl& grid = *frame->Form()->Grid();
    // The header row plus the three seeded branches.
    EXPECT_EQ(grid.GetRowCount(), 4);
    for (const char* code : {"HQ", "EST", "WST"})
        EXPECT_GE(RowOf(grid, BranchList::kColCode, code), 1) << code;

    const int east = RowOf(grid, BranchList::kColId, "2");
    grid.SetSelectedRange(east, 0, east, BranchList::kColumnCount - 1);
    grid.SetFocusCell(east, 1);
    // The handler is called directly once selection and focus are set. The ID check that follows
    // proves the form holds branch 2 before its name is overwritten.
    frame->Form()->OnSelChanged();
    ASSERT_EQ(static_cast<QLineEdit*>(form->Item(viewBranch::IDC_ID))->text(), "2");
    static_cast<QLineEdit*>(form->Item(viewBranch::IDC_NAME))->setText("East Trading");
    form->OnCommit();
    ASSERT_TRUE(RunUntil([&] { return StoredName(Store(), 2) == "East Trading"; }))
        << (prompts.Messages().empty() ? "" : prompts.Messages().back());
    // The broker's store can change before the program has the update back, so the grid needs a
    // wait of its own.
    ASSERT_TRUE(RunUntil([&] {
        return grid.GetItemText(RowOf(grid, BranchList::kColId, "2"), BranchList::kColName) ==
               "East Trading";
    }));
    EXPECT_EQ(static_cast<QLineEdit*>(form->Item(viewBranch::IDC_NAME))->text(), "East Trading");
    EXPECT_FALSE(
        grid.GetItemText(RowOf(grid, BranchList::kColId, "2"), BranchList::kColModify).empty());

    // Clearing turns the form from branch 2 to a new entry, so the next commit adds a branch
    // instead of renaming East Trading.
    form->OnClear();
    EXPECT_EQ(static_cast<QLineEdit*>(form->Item(viewBranch::IDC_ID))->text(), "New");
    static_cast<QLineEdit*>(form->Item(viewBranch::IDC_CODE))->setText("NRT");
    static_cast<QLineEdit*>(form->Item(viewBranch::IDC_NAME))->setText("North Desk");
    form->OnCommit();
    // The ID field changes from "New" to the number given to the branch, here 4 after the seeded 1
    // to 3.
    ASSERT_TRUE(RunUntil(
        [&] { return static_cast<QLineEdit*>(form->Item(viewBranch::IDC_ID))->text() == "4"; }));
    EXPECT_EQ(static_cast<QLineEdit*>(form->Item(viewBranch::IDC_CODE))->text(), "NRT");
    EXPECT_GE(RowOf(grid, BranchList::kColName, "North Desk"), 1);
    // Three seeded branches plus the new one; the earlier rename must not have added any.
    EXPECT_EQ(Store().branches.size(), 4u);
    AppFixture::Grab(frame->Frame(), "-branches-e2e");
}

// Guards an empty form: "Commit" of a new branch with nothing typed says what is missing and
// sends nothing.
TEST_F(BranchOnlineOrderFlowEndToEnd, CommitOfAnEmptyNewBranchSaysWhatIsMissing)
{
    ASSERT_NO_FATAL_FAILURE(StartAsAdministrator());
    frmBranch* frame = Open<frmBranch>(32862);
    ASSERT_NE(frame, nullptr);
    viewBranch* form = frame->Form();
    form->OnClear();
    // Drops messages from the start-up, so the counts below cover these commits alone: one after
    // the first, two after the second.
    prompts.Clear();
    form->OnCommit();
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_EQ(prompts.Messages()[0], "A new branch needs its Short code and its Name.");
    static_cast<QLineEdit*>(form->Item(viewBranch::IDC_CODE))->setText("NRT");
    form->OnCommit();
    ASSERT_EQ(prompts.Messages().size(), 2u);
    EXPECT_EQ(prompts.Messages()[1], "A new branch needs its Name.");
    // Gives a request sent by mistake time to reach the broker; without these passes the count
    // could still read 3 merely because it was taken too early.
    EXPECT_TRUE(RunIdlePasses(5));
    EXPECT_EQ(Store().branches.size(), 3u);
}

TEST_F(BranchOnlineOrderFlowEndToEnd, OnlineTradersShowTheAdministratorAndTheTrader)
{
    ASSERT_NO_FATAL_FAILURE(StartAsAdministrator());
    ASSERT_NO_FATAL_FAILURE(TraderLogOn(trader, broker->OrderServer()->Port()));
    frmOnlineTrader* frame = Open<frmOnlineTrader>(32773);
    ASSERT_NE(frame, nullptr);
    CGridCtrl& grid = *frame->View()->Grid();
    EXPECT_EQ(grid.GetRowCount(), 1) << "rows come only from Refresh";
    frame->OnRefresh();
    // The header, admin1 and trader1.
    ASSERT_TRUE(RunUntil([&] { return grid.GetRowCount() == 3; }));
    const int admin = RowOf(grid, 0, "admin1");
    const int trader1 = RowOf(grid, 0, "trader1");
    ASSERT_GE(admin, 1);
    ASSERT_GE(trader1, 1);
    EXPECT_EQ(grid.GetItemText(admin, 2), "Admin");
    EXPECT_EQ(grid.GetItemText(trader1, 1), "HQ");
    EXPECT_EQ(grid.GetItemText(trader1, 3), "1.2") << "the test client's version 0x0102";
    for (int row : {admin, trader1})
        EXPECT_EQ(grid.GetItemText(row, 5), "127.0.0.1");
    EXPECT_EQ(grid.GetItemText(trader1, 6), "127.0.0.1");
    AppFixture::Grab(frame->Frame(), "-online-e2e");
}

TEST_F(BranchOnlineOrderFlowEndToEnd, OrderFlowShowsTheLogThenNewEventsAndTheServersDay)
{
    ASSERT_NO_FATAL_FAILURE(StartAsAdministrator());
    ASSERT_NO_FATAL_FAILURE(TraderLogOn(trader, broker->OrderServer()->Port()));
    const std::int32_t first = TraderBuys(trader, 1);
    ASSERT_NE(first, 0);
    // The program logs the events it receives; the window opens over that log.
    const std::string log = GetSystem().GetPath(3, "OrdLog.LOA");
    // The window is opened only once the log holds an event, otherwise it could start with no rows
    // to check.
    ASSERT_TRUE(RunUntil([&] { return CSystem::ReadOrdLog(log).size() >= 1; }));
    frmAdmOrderFlow* frame = Open<frmAdmOrderFlow>(32774);
    ASSERT_NE(frame, nullptr);
    CGridCtrl& grid = *frame->View()->Grid();
    ASSERT_GE(grid.GetRowCount(), 2);
    EXPECT_EQ(grid.GetItemText(1, 10), std::to_string(first));
    EXPECT_EQ(grid.GetItemText(1, 8), "trader1");

    const std::int32_t second = TraderBuys(trader, 2);
    // New events enter at the top: row 1 held the first order and now holds the second.
    ASSERT_TRUE(RunUntil([&] { return grid.GetItemText(1, 10) == std::to_string(second); }));
    EXPECT_EQ(grid.GetItemText(1, 0), "Accept");

    frame->OnRefresh();
    EXPECT_EQ(grid.GetRowCount(), 1) << "Refresh Data empties the list";
    // The header and at least one event for each of the two orders.
    ASSERT_TRUE(RunUntil([&] { return grid.GetRowCount() >= 3; }));
    EXPECT_GE(RowOf(grid, 10, std::to_string(first)), 1);
    EXPECT_GE(RowOf(grid, 10, std::to_string(second)), 1);

    std::vector<std::string> opened;
    // Records the verb and file instead of launching a program. The lambda refers to the local
    // list, so the executor must be reset before this test returns.
    AppCommands::SetShellExecutor(
        [&](const char* verb, const std::string& file, const std::vector<std::string>&) {
            opened.push_back(std::string(verb) + " " + file);
            return true;
        });
    const std::string path = folder / "flow.csv";
    // The answer has to be in place before the export command asks for a path.
    prompts.AnswerPath(path);
    frame->OnCommand(frmAdmOrderFlow::ID_EXPORT_DATA);
    AppCommands::SetShellExecutor(nullptr);
    EXPECT_EQ(opened, std::vector<std::string>{"open " + path});
    std::ifstream in(path);
    std::stringstream stream;
    stream << in.rdbuf();
    const std::string text = stream.str();
    // A search limited to position 0 succeeds only if the text begins with this heading line, its
    // CRLF included.
    EXPECT_EQ(
        text.rfind("Event,B/S,Symb,Shares,Price,Route,Time,Account,Trader,Note,OrderID\r\n", 0),
        0u);
    // The heading line matches the grid's header row, so a grid of 3 rows must give 3 line ends.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), grid.GetRowCount());
    AppFixture::Grab(frame->Frame(), "-orderflow-e2e");
}

} // namespace
