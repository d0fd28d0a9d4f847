// The event log, the order event log, the short list, the route status strip and the
// statistics in the running program against the simulated broker, as trader1, each opened
// from its menu command.
#include "AppFixture.h"
#include "CFolderTabCtrl.h"
#include "CGridCtrl.h"
#include "COrderSession.h"
#include "RecordingDC.h"
#include "StatisticReport.h"
#include "st_Account.h"
#include "st_Order.h"
#include "st_Trade.h"
#include "wndEventLog.h"
#include "wndRouteStat.h"
#include "wndStatistic.h"
#include "wndSymbol.h"
#include "wndTradeLog.h"

#include <QComboBox>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

using namespace e2e;

// Checks five trading windows against the broker's own records, each window being opened through
// its real menu item. Most tests wait for data from the broker, read the window back as text
// through its grid, its dump or a recording device context, and compare that with the expected
// rows. Where the broker's state is needed, it is read or changed inside the order server's Run.
// The statistics test instead computes its expected sums from the broker's trades and positions
// and compares the reports with them.
class TradeLogsEndToEnd : public AppFixture
{
protected:
    // Chooses the menu action itself, so a command missing from the menu fails here. Failures use
    // EXPECT because ASSERT cannot be used in a function that returns a value; callers must
    // therefore check for null.
    template <class Wnd> Wnd* OpenFromMenu(int command)
    {
        QAction* item = CMainFrame::GetMainFrame()->GetMenu().Find(command);
        EXPECT_NE(item, nullptr);
        if (item == nullptr)
            return nullptr;
        ChooseAction(item);
        const auto windows = CWndFrm::GetRegistered(&Wnd::kClass);
        EXPECT_FALSE(windows.empty());
        return windows.empty() ? nullptr : static_cast<Wnd*>(windows.back());
    }
    // Row 0 holds the headings and is skipped. Each cell is followed by a space, so two rows read
    // "Execute Accept ".
    static std::string Column(CGridCtrl* grid, int column)
    {
        std::string text;
        for (int row = 1; row < grid->GetRowCount(); ++row)
            text += grid->GetItemText(row, column) + " ";
        return text;
    }
};

TEST_F(TradeLogsEndToEnd, TheEventLogIsOpenFromStartUpAndItsTabsFilter)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    // The window is there before any command has run; the command below must find it and not add a
    // second.
    ASSERT_EQ(CWndFrm::GetRegistered(&wndEventLog::kClass).size(), 1u);
    auto* log = OpenFromMenu<wndEventLog>(AppCommands::ID_EVENT_LOG);
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(CWndFrm::GetRegistered(&wndEventLog::kClass).size(), 1u);
    ASSERT_TRUE(RunUntil([&] {
        return log->Dump().find("|Log|Login to OrderServer Successful!") != std::string::npos;
    }));
    // "Error" shows errors only; "Sys Msg" the system lines with the logon.
    log->GetTabs()->SelectItem(2);
    // The test passes the tab notification to the window itself after selecting the tab. Its
    // fourth field repeats the selected index.
    log->OnFolderTabNotify({log->GetTabs(), wndEventLog::kTabId, 1, 2, nullptr});
    EXPECT_EQ(log->Dump().find("|Log|"), std::string::npos);
    log->GetTabs()->SelectItem(1);
    log->OnFolderTabNotify({log->GetTabs(), wndEventLog::kTabId, 1, 1, nullptr});
    EXPECT_NE(log->Dump().find("Login to OrderServer Successful!"), std::string::npos);
    // The argument is a set of characters, not a word: "Log Log " passes, while "Error " fails at
    // its first letter.
    EXPECT_EQ(Column(log->GetGrid(), 1).find_first_not_of("Log "), std::string::npos);
    AppFixture::Grab(log->GetHostFrame(), "-eventlog-e2e");
    EXPECT_EQ(app->ExitInstance(), 0);
}

TEST_F(TradeLogsEndToEnd, TheTradeLogShowsAnOrdersEventsAndReadsThemBackWhenReopened)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    auto* log = OpenFromMenu<wndTradeLog>(AppCommands::ID_TRADE_LOG);
    ASSERT_NE(log, nullptr);
    // Zero-initialised, so the fields not set below go out as 0.
    st_Order order{};
    order.Trader = 101;
    order.Account = 1001;
    std::strcpy(order.route, "SIMX");
    std::strcpy(order.symb, "XAB");
    order.qty = 100;
    order.price = 1.0;
    order.StatusBit = st_Order::kBuy;
    ASSERT_EQ(COrderSession().NewOrder(order), 1);
    int32_t orderId = 0;
    // The broker numbers the order: its id is the one of the broker's orders of XAB that the
    // fixture did not seed.
    ASSERT_TRUE(RunUntil([&] {
        // The broker's orders are read inside Run. The test uses orderId straight afterwards, so
        // it relies on Run finishing the callback before it returns.
        broker->OrderServer()->Run([&] {
            for (const auto& [id, o] : broker->Orders()->Orders())
            {
                if (o.symbol == "XAB" && o.account == 1001 && id != 9001 && id != 9002)
                    orderId = id;
            }
        });
        // Row 1 holds the newest event, so it must read "Accept" now and "Execute" after the fill.
        return orderId != 0 && log->GetGrid()->GetItemText(1, 0) == "Accept";
    })) << orderId
        << ": " << Column(log->GetGrid(), 0);
    // Fills the whole quantity at the order's own price, so the test decides when the execution
    // comes.
    broker->OrderServer()->Run([&] { broker->Orders()->FillOrder(orderId, 100, 1.0); });
    ASSERT_TRUE(RunUntil([&] { return log->GetGrid()->GetItemText(1, 0) == "Execute"; }));
    const std::string shown = Column(log->GetGrid(), 0);
    // Searching backwards from position 0 tests for a prefix; older events may follow these two.
    EXPECT_EQ(shown.rfind("Execute Accept", 0), 0u) << shown;
    EXPECT_EQ(log->GetGrid()->GetItemText(1, 2), "XAB");
    EXPECT_EQ(log->GetGrid()->GetItemText(1, 7), "ACC1001");
    AppFixture::Grab(log->GetHostFrame(), "-tradelog-e2e");

    const std::string before = log->Dump();
    log->GetHostFrame()->close();
    // The old window must be gone first, or the command could bring it back and the comparison
    // would not show that the events were read again.
    ASSERT_TRUE(RunUntil([] { return CWndFrm::GetRegistered(&wndTradeLog::kClass).empty(); }));
    log = OpenFromMenu<wndTradeLog>(AppCommands::ID_TRADE_LOG);
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->Dump(), before);
    EXPECT_EQ(app->ExitInstance(), 0);
}

TEST_F(TradeLogsEndToEnd, TheShortListShowsTheServersAnswerForATypedSymbol)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    auto* list = OpenFromMenu<wndSymbol>(AppCommands::ID_SHORT_LIST);
    ASSERT_NE(list, nullptr);
    // Typed in lower case on purpose: the row is expected to come back as XAA.
    list->GetGrid()->EditCellText(1, 0, "xaa");
    // The whole dump is compared, so there must be exactly one answered row followed by one empty
    // row for the next symbol.
    ASSERT_TRUE(RunUntil([&] { return list->Dump() == "XAA|N|Y|5000\n|||\n"; })) << list->Dump();
    AppFixture::Grab(list->GetHostFrame(), "-shortlist-e2e");
    EXPECT_EQ(app->ExitInstance(), 0);
}

TEST_F(TradeLogsEndToEnd, RouteStatusShowsTheServersRoutesAndDropsOneSetToZero)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    auto* strip = OpenFromMenu<wndRouteStat>(32941);
    ASSERT_NE(strip, nullptr);
    // Paints the strip into a recording device context and lists each text with its colour in
    // drawing order, so the check needs no pixels.
    auto texts = [] {
        RecordingDC dc(CRect(0, 0, 400, 40));
        wndRouteStat::Paint(dc, 400, 40);
        std::string text;
        for (const auto& record : dc.Of("text"))
        {
            // The colour prints as six hex digits, or eight at most for a 32-bit value, which fits
            // with the terminator.
            char colour[16];
            std::snprintf(colour, sizeof colour, "%06X", record.colour);
            text += record.text + "=" + colour + " ";
        }
        return text;
    };
    ASSERT_TRUE(RunUntil([&] { return texts() == "SIMX=FF0000 SIMY=646464 SIMZ=FF0000 "; }))
        << texts();
    AppFixture::Grab(strip->GetHostFrame(), "-routestat-e2e");
    broker->OrderServer()->Run([&] { broker->Orders()->SetRouteStatus("SIMY", 0); });
    // The route set to 0 must vanish, not just change colour, and the other two keep their order.
    ASSERT_TRUE(RunUntil([&] { return texts() == "SIMX=FF0000 SIMZ=FF0000 "; })) << texts();
    EXPECT_EQ(app->ExitInstance(), 0);
}

TEST_F(TradeLogsEndToEnd, StatisticsEqualTheSumsOverTheServersTradesAndPositions)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    auto* stats = OpenFromMenu<wndStatistic>(AppCommands::ID_STATISTIC);
    ASSERT_NE(stats, nullptr);
    // The client's trades decide below which of the broker's trades count, so they must have begun
    // to arrive.
    ASSERT_TRUE(RunUntil([] { return TradeStore.GetCount() > 0; }));

    // The sums over the broker's trades and positions that reached trader1.
    std::map<std::string, std::pair<int, double>> bySymbol;   // shares, fees
    // The sign of the fee picks the half and is kept: fees of -0.20 and 0.30 on one route give the
    // pair -0.20 and 0.30.
    std::map<std::string, std::pair<double, double>> byRoute; // rebates, fees
    std::map<std::string, double> realized;
    broker->OrderServer()->Run([&] {
        for (const auto& t : broker->Orders()->Trades())
        {
            // The broker also holds trades that this client was not sent; those must stay out of
            // the sums.
            if (GetTrade(t.tradeId) == nullptr)
                continue;
            // The account number leads the key, so the same symbol in two accounts stays apart, as
            // in 1001XAA and 1002XAA.
            const std::string account = std::to_string(t.account);
            bySymbol[account + t.symbol].first += t.qty;
            bySymbol[account + t.symbol].second += t.ecnFee;
            (t.ecnFee < 0 ? byRoute[account + t.route].first : byRoute[account + t.route].second) +=
                t.ecnFee;
        }
        for (const auto& p : broker->Fixture().positions)
        {
            // Positions are looked up by account, symbol and type, but the key has no type, so
            // several types of one symbol add up.
            if (GetPosition(p.accountId, p.symbol.c_str(), p.type) != nullptr)
                realized[std::to_string(p.accountId) + p.symbol] += p.realized;
        }
    });
    // Without any trades the expected sums would all be 0 and the comparisons would prove little.
    ASSERT_FALSE(bySymbol.empty());

    stats->GetCombo()->setCurrentIndex(0);
    QTest::mouseClick(stats->GetRefreshButton(), Qt::LeftButton);
    int rows = 0;
    for (const auto& entry : StatisticReport::Run(StatisticReport::kPnlByPosition))
    {
        const std::string key = std::to_string(entry.account) + entry.key;
        // Indexing creates a zero entry for a missing key, so a position without trades is
        // expected to show 0 shares and 0 fees.
        EXPECT_EQ(entry.shares, bySymbol[key].first) << key;
        // Sums of doubles can differ slightly with the order of addition, hence the tolerance.
        EXPECT_NEAR(entry.b, bySymbol[key].second, 1e-9) << key;
        EXPECT_NEAR(entry.a, realized[key], 1e-9) << key;
        ++rows;
    }
    // The values are checked on the report and only the number of rows on the grid, which has one
    // more for its headings.
    EXPECT_EQ(stats->GetGrid()->GetRowCount(), rows + 1);

    stats->GetCombo()->setCurrentIndex(1);
    QTest::mouseClick(stats->GetRefreshButton(), Qt::LeftButton);
    rows = 0;
    for (const auto& entry : StatisticReport::Run(StatisticReport::kExecutionByRoute))
    {
        const std::string key = std::to_string(entry.account) + entry.key;
        // In this report the first value is the rebates and the second the fees; in the one
        // before, the first was the realized profit.
        EXPECT_NEAR(entry.a, byRoute[key].first, 1e-9) << key;
        EXPECT_NEAR(entry.b, byRoute[key].second, 1e-9) << key;
        ++rows;
    }
    EXPECT_EQ(stats->GetGrid()->GetRowCount(), rows + 1);
    // The heading shows that the grid itself switched to the route report, which an equal row
    // count would not prove.
    EXPECT_EQ(stats->GetGrid()->GetItemText(0, 3), "AddLiq");
    AppFixture::Grab(stats->GetHostFrame(), "-statistic-e2e");
    EXPECT_EQ(app->ExitInstance(), 0);
}

} // namespace
