// The P/L report and the trade allocation in the running program against the simulated
// broker, as trader1: "ShowAccount ACC1001" opens the report over the broker's trade,
// positions and balance, refreshes it after a fill, lists a symbol's trades and exports them;
// Trade > Allocation splits trade 7001 over ACC1002 and TRN1003, commits it, shows its chain
// and cancels it, and refuses to commit after a logout.
#include "AccReport.h"
#include "AppFixture.h"
#include "CAccReportFrm.h"
#include "CAccReportWnd.h"
#include "CAllocationDlg.h"
#include "CGridCtrl.h"
#include "CGridPopupFrame.h"
#include "CTradeListGrid.h"
#include "st_Account.h"
#include "st_Trade.h"

#include <QCheckBox>
#include <QComboBox>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace e2e;

// Both tests run the real program against the simulated broker and compare what its windows show
// with what the broker itself holds. The broker's side is read or changed by functions passed to
// its order server's Run, the program's side through the window objects and their grids. News of a
// change reaches the program later than the broker, so such checks wait in RunUntil. Answers to
// dialogs and message boxes are queued in prompts before the action that opens them. Both tests
// begin with StartAndLogOn and end with ExitInstance returning 0.
class AccReportEndToEnd : public AppFixture
{
protected:
    // Gives the first report among the registered windows, or null when none is open; with two
    // reports open the other would never be returned.
    static CAccReportFrm* FindReport()
    {
        for (CWndFrm* wnd : CWndFrm::GetRegistered())
        {
            if (auto* report = dynamic_cast<CAccReportFrm*>(wnd))
                return report;
        }
        return nullptr;
    }
    static int RowOf(const CGridCtrl& grid, int column, const std::string& text)
    {
        // Row 0 is the header, so the search starts at 1 and a result above 0 means found.
        for (int row = 1; row < grid.GetRowCount(); ++row)
        {
            if (grid.GetItemText(row, column) == text)
                return row;
        }
        return -1;
    }
    // The cells of the report row of symbol joined by "|"; "" when there is none.
    static std::string Row(const CAccReportWnd& report, const char* symbol)
    {
        const CGridCtrl& grid = *report.GetGrid();
        const int row = RowOf(grid, 0, symbol);
        std::string text;
        // The test row > 0 is part of the loop condition so that the -1 of a missing symbol never
        // reaches GetItemText. The bar goes before each column but the first, which gives texts
        // like "XAA|0|0|".
        for (int column = 0; row > 0 && column < grid.GetColumnCount(); ++column)
            text += (column ? "|" : "") + grid.GetItemText(row, column);
        return text;
    }
    std::vector<simserver::SimTrade> BrokerTrades()
    {
        std::vector<simserver::SimTrade> trades;
        // The trades are copied inside Run, and the copy is then read freely here. The function
        // writes to a local variable, so this depends on Run returning only when it has finished.
        broker->OrderServer()->Run([&] { trades = broker->Orders()->Trades(); });
        return trades;
    }
};

TEST_F(AccReportEndToEnd, ShowAccountReportsTheBrokersDayAndItsTrades)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    const simserver::FixtureBroker& fixture = broker->Fixture();
    // The script below names the account, and the report counts the trade, so both must have
    // arrived first.
    ASSERT_TRUE(RunUntil([] { return GetAccount(1001) != nullptr && GetTrade(7001) != nullptr; }));
    CommandRegistry::Get().RunScript("ShowAccount ACC1001", app->GetMainFrame());
    CAccReportFrm* frm = FindReport();
    ASSERT_NE(frm, nullptr);
    EXPECT_TRUE(frm->IsPoppedOut());
    EXPECT_EQ(frm->windowTitle().toStdString(), "Account Report  --- ACC1001");
    CAccReportWnd& report = *frm->GetReport();

    // XAB: the broker's sell of 100 at 35.50 on the overnight short of 100 at 35.50, short 200
    // as the position window shows it; XAA: the overnight long alone; and an overnight option
    // position.
    double xaaCost = 0;
    for (const auto& p : fixture.positions)
    {
        if (p.accountId == 1001 && p.symbol == "XAA")
            xaaCost = p.avgCost;
    }
    const std::string cost = AccReport::Money(xaaCost, 3);
    // The automatic refresh is turned on only further down, so each pass rebuilds the report
    // itself to take in positions that arrive late. Here rfind with position 0 tests whether the
    // row begins with the text.
    ASSERT_TRUE(RunUntil([&] {
        report.BuildReport();
        return Row(report, "XAA").rfind("XAA|0|0|" + cost + "|0|0.000|500|", 0) == 0;
    })) << report.Dump();
    EXPECT_NE(Row(report, "XAA").find("|500|" + cost + "|"), std::string::npos);
    // The row should read one trade, 0 bought, 100 sold at 35.500 and a position of -200, which is
    // the overnight -100 and today's -100 together.
    const std::string xab = Row(report, "XAB");
    EXPECT_EQ(xab.rfind("XAB|1|0|0.000|100|35.500|-200|", 0), 0u) << xab;
    EXPECT_NE(xab.find("|-100|35.500|"), std::string::npos) << xab;
    ASSERT_NE(GetPosition(1001, "XAB", 3), nullptr);
    EXPECT_EQ(GetPosition(1001, "XAB", 3)->GetSignedShares(), -200);
    for (const auto& b : fixture.balances)
    {
        if (b.accountId != 1001)
            continue;
        EXPECT_EQ(report.LabelText(AccReport::IDC_BP),
                  AccReport::Money(b.amounts[6] - b.amounts[8], 2));
    }
    EXPECT_EQ(report.LabelText(AccReport::IDC_ACCOUNT), "ACC1001");
    EXPECT_EQ(report.LabelText(AccReport::IDC_SYMBOLS), "3");

    // A fill of the working buy of XAA shows within two refresh periods.
    report.GetAutoRefresh()->setChecked(true);
    // The box is checked before the fill, and the wait below only reads the row without calling
    // BuildReport. The new text can therefore come only from the report's own refresh. The limit
    // is two refresh periods plus 4 seconds for slow machines.
    bool filled = false;
    broker->OrderServer()->Run([&] { filled = broker->Orders()->FillOrder(9001, 100, 1.0); });
    ASSERT_TRUE(filled);
    EXPECT_TRUE(RunUntil([&] { return Row(report, "XAA").rfind("XAA|1|100|", 0) == 0; },
                         std::chrono::milliseconds(2 * CAccReportWnd::kRefreshMs + 4000)))
        << Row(report, "XAA");

    // A double click on XAB lists its trade.
    report.OpenTrades(RowOf(*report.GetGrid(), 0, "XAB"));
    CTradeListGrid* list = report.GetTradeList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(report.GetPopup()->isVisible());
    // Two rows are the header and the one trade.
    EXPECT_EQ(list->GetRowCount(), 2);
    EXPECT_EQ(list->GetItemText(1, 1), "XAB");
    EXPECT_EQ(list->GetItemText(1, 4), "100");
    AppFixture::Grab(frm, "-report-e2e");
    AppFixture::Grab(report.GetPopup(), "-report-popup-e2e");

    std::vector<std::string> opened;
    AppCommands::SetShellExecutor(
        [&](const char* verb, const std::string& file, const std::vector<std::string>&) {
            opened.push_back(std::string(verb) + " " + file);
            return true;
        });
    const std::string path = folder / "xab.csv";
    // Queued first, because the export asks for its path while OnCommand runs.
    prompts.AnswerPath(path);
    list->OnCommand(CTradeListGrid::ID_EXPORT);
    // The executor holds the local list by reference, so it must be taken out before the test
    // returns.
    AppCommands::SetShellExecutor(nullptr);
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(opened, std::vector<std::string>{"open " + path});
    EXPECT_EQ(app->ExitInstance(), 0);
}

TEST_F(AccReportEndToEnd, AllocationSplitsCommitsChainsAndCancels)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    ASSERT_TRUE(RunUntil([] { return GetTrade(7001) != nullptr; }));
    int before = 0;
    // This function is only queued here. It runs while the dialog is open, which happens in
    // ChooseAction near the end, and it leaves its request count in before for the checks after
    // that. A failed ASSERT inside it leaves this function alone, not the test.
    prompts.AnswerModal(IDOK, [&](void* dialog) {
        auto& dlg = *static_cast<CAllocationDlg*>(dialog);
        dlg.GetMasterCombo()->setEditText("ACC1001");
        dlg.OnLoad();
        CGridCtrl& master = *dlg.GetMasterGrid();
        const int row = RowOf(master, 0, "7001");
        ASSERT_GT(row, 0);
        master.SetSelectedRange(row, 0, row, master.GetColumnCount() - 1);
        CGridCtrl& subs = *dlg.GetSubGrid();
        // OnAdd appends a row, so the last row is the one to fill. Half of the 100 shares to each
        // account gives the two lines of 50 expected below.
        for (auto [name, percent] : {std::pair{"ACC1002", "50"}, {"TRN1003", "50"}})
        {
            dlg.OnAdd();
            subs.SetItemText(subs.GetRowCount() - 1, 0, name);
            subs.SetItemText(subs.GetRowCount() - 1, 1, percent);
        }
        dlg.OnAllocate();
        EXPECT_EQ(dlg.GetResultGrid()->TextDump(), "0|SubAlloc|ACC1002|XAB|S|50|35.5|SIMX|9002\n"
                                                   "0|SubAlloc|TRN1003|XAB|S|50|35.5|SIMX|9002\n");
        AppFixture::Grab(&dlg, "-allocation-e2e");
        dlg.OnCommit();

        // The broker holds 7001 allocated and the two sub trades of 1001.
        auto allocated = [&] {
            int subsFound = 0;
            bool master7001 = false;
            for (const auto& t : BrokerTrades())
            {
                // The low three bits tell the state of 7001: 5 (bits 1 and 4) once allocated, and
                // 1 again after the cancel, when bit 4 is gone.
                if (t.tradeId == 7001)
                    master7001 = (t.status & 7) == 5;
                // A sub trade has both low bits set, value 3, and keeps 1001 as its origin.
                // Exactly two must be found, so a split committed twice fails.
                if ((t.account == 1002 || t.account == 1003) && t.origAccount == 1001 &&
                    (t.status & 3) == 3 && t.qty == 50)
                    ++subsFound;
            }
            return master7001 && subsFound == 2;
        };
        EXPECT_TRUE(RunUntil(allocated));
        // The broker changes first; the program's own trade and the dialog's row follow when its
        // message arrives, hence a second wait.
        EXPECT_TRUE(RunUntil([&] {
            const st_Trade* trade = GetTrade(7001);
            return trade && (trade->StatusBit & 7) == 5 && master.GetItemText(row, 1) == "Alloced";
        }));

        dlg.OnChain();
        // The chain is asked for again in each pass until it is complete: the master and its two
        // sub trades, three rows without the header.
        EXPECT_TRUE(RunUntil([&] {
            dlg.OnChain();
            return dlg.GetResultGrid()->GetRowCount() - 1 == 3;
        })) << dlg.GetResultGrid()->TextDump();
        dlg.OnCancelAllocation();
        auto cancelled = [&] {
            int closed = 0;
            bool open7001 = false;
            for (const auto& t : BrokerTrades())
            {
                if (t.tradeId == 7001)
                    open7001 = (t.status & 7) == 1;
                // Cancelled sub trades stay in the broker's list; their low bits go from 3 to 2,
                // so they are counted here, not expected to vanish.
                if ((t.account == 1002 || t.account == 1003) && (t.status & 3) == 2)
                    ++closed;
            }
            return open7001 && closed == 2;
        };
        EXPECT_TRUE(RunUntil(cancelled));
        EXPECT_TRUE(RunUntil([] { return (GetTrade(7001)->StatusBit & 7) == 1; }));

        // After the logout nothing reaches the broker.
        master.SetSelectedRange(row, 0, row, master.GetColumnCount() - 1);
        dlg.OnAllocate();
        // The allocation is prepared while still logged on, so that at the commit only the
        // connection is missing. The answer is queued before the logout asks its question.
        prompts.Answer(IDOK); // "Are you sure you want to disconnect from the servers?"
        CommandRegistry::Get().Run(AppCommands::ID_LOGOUT);
        ASSERT_TRUE(RunUntil(LoggedOut));
        // Counted after the logout is complete, so the requests of the earlier commit and cancel
        // are in the base number and only a new one would change it.
        before = CountRequests(*broker->OrderServer(), 1021);
        dlg.OnCommit();
    });
    QAction* item = CMainFrame::GetMainFrame()->GetMenu().Find(AppCommands::ID_ALLOCATION);
    ASSERT_NE(item, nullptr);
    ChooseAction(item);
    ASSERT_FALSE(prompts.Messages().empty());
    EXPECT_EQ(prompts.Messages().back(), "Not connected to Orderserver.");
    // The idle passes give a request sent by mistake time to arrive before the count is compared.
    EXPECT_TRUE(RunIdlePasses(5));
    EXPECT_EQ(CountRequests(*broker->OrderServer(), 1021), before);
    EXPECT_EQ(app->ExitInstance(), 0);
}

} // namespace
