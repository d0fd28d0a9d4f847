// The statistics window: both reports from the trade and position stores, the fee split by
// liquidity, and Refresh replacing the rows.
#include "wndStatistic.h"

#include "BlotterFixture.h"
#include "CGridCtrl.h"
#include "st_Account.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <cstring>

namespace {

using tradewndtest::BlotterFixture;

// Puts trades and positions straight into the stores, then works the window as a user does,
// through its combo box and Refresh button.
class Statistic : public BlotterFixture
{
protected:
    // Takes the fixture's standard trade and replaces what the reports group by or sum. The sign
    // of the fee matters: a negative one is a rebate and lands under AddLiq.
    static void Execution(int id, int account, const char* symbol, const char* route, int qty,
                          double fee)
    {
        st_Trade trade = Trade(id, symbol);
        trade.Account = account;
        std::strcpy(trade.route, route);
        trade.qty = qty;
        trade.SetEcnFee(fee);
        Store(trade);
    }
    static void Position(int account, const char* symbol, double realized)
    {
        st_Position position{};
        position.AccountId = account;
        std::strcpy(position.Symbol, symbol);
        position.PosType = 2;
        position.Realized = realized;
        StorePosition(position, 0xFFFF);
    }
    // Item 0 is the P/L by position, item 1 the executions by route. The click is what the tests
    // rely on to fill the grid.
    static void Run(wndStatistic& wnd, int item)
    {
        wnd.GetCombo()->setCurrentIndex(item);
        QTest::mouseClick(wnd.GetRefreshButton(), Qt::LeftButton);
    }
};

TEST_F(Statistic, PnlByPositionSumsTradesAndAddsPositionsWithoutTrades)
{
    Execution(1, 1001, "XAA", "SIMX", 100, 0.30);
    Execution(2, 1001, "XAA", "SIMY", 200, -0.20);
    Execution(3, 1002, "XAA", "SIMX", 50, 0.0);
    Position(1001, "XAA", 12.5);
    // No trade in XAB: shares 0 and its realized P/L.
    Position(1002, "XAB", -4.0);
    auto* wnd = Make<wndStatistic>();
    // The stores are already filled, yet the grid has no rows: creating the window runs no report.
    EXPECT_EQ(wnd->GetGrid()->GetRowCount(), 0);
    Run(*wnd, 0);
    // The two XAA trades of ACC1001 make one row: 100 + 200 = 300 shares, fees 0.30 - 0.20 = 0.10,
    // and P & L 12.50 - 0.10 = 12.40. ACC1002 has a trade in XAA but no position there, so its
    // realized figure is 0.00.
    EXPECT_EQ(wnd->Dump(), "ACCID|SYMB|Shares|Realized|ECNFEE|P & L\n"
                           "ACC1001|XAA|300|12.50|0.10|12.40\n"
                           "ACC1002|XAA|50|0.00|0.00|0.00\n"
                           "ACC1002|XAB|0|-4.00|0.00|-4.00\n");
}

TEST_F(Statistic, ExecutionByRouteSplitsRebatesFromFeesAndRefreshReplacesTheRows)
{
    Execution(1, 1001, "XAA", "SIMX", 100, 0.30);
    Execution(2, 1001, "XAB", "SIMX", 200, -0.20);
    // A fee of exactly 0 counts as removing liquidity.
    Execution(3, 1002, "XAA", "SIMY", 50, 0.0);
    auto* wnd = Make<wndStatistic>();
    Run(*wnd, 1);
    // Rows are keyed by account and route, so XAA and XAB merge into 300 shares on SIMX. The -0.20
    // goes to AddLiq, the 0.30 to RemLiq, and the total is their sum, 0.10.
    const std::string expected = "Account|Route|Shares|AddLiq|RemLiq|TotalLiq\n"
                                 "ACC1001|SIMX|300|-0.20|0.30|0.10\n"
                                 "ACC1002|SIMY|50|0.00|0.00|0.00\n";
    EXPECT_EQ(wnd->Dump(), expected);
    // A second run over unchanged stores must give the same text; rows appended to the old ones
    // would show twice.
    Run(*wnd, 1);
    EXPECT_EQ(wnd->Dump(), expected);
    GrabShot(wnd, "-statistic");

    // No report named: Refresh leaves the grid.
    wnd->GetCombo()->setCurrentIndex(-1);
    wnd->OnCommand(wndStatistic::ID_REFRESH);
    EXPECT_EQ(wnd->Dump(), expected);
}

TEST_F(Statistic, BothReportsCountOnlyTradesThatAreOpenAndNotAllocatedAway)
{
    // guards busted trades and allocated masters counted beside their sub-trades
    Execution(1, 1001, "XAA", "SIMX", 100, 0.30);
    Execution(2, 1001, "XAA", "SIMX", 400, 1.20);
    Execution(3, 1001, "XAA", "SIMX", 300, 0.90);
    // The flags are changed on the stored trades themselves, after Store. Trade 2 stays open but
    // is allocated, and trade 3 is only closed, so each condition is tested by itself.
    GetTrade(2)->StatusBit |= st_Trade::kAllocated;
    GetTrade(3)->StatusBit &= ~st_Trade::kOpen;
    auto* wnd = Make<wndStatistic>();
    Run(*wnd, 0);
    // Only trade 1 counts. With all three the row would show 800 shares and a fee of 2.40. No
    // position is stored, so P & L is 0.00 - 0.30 = -0.30.
    EXPECT_EQ(wnd->Dump(), "ACCID|SYMB|Shares|Realized|ECNFEE|P & L\n"
                           "ACC1001|XAA|100|0.00|0.30|-0.30\n");
    Run(*wnd, 1);
    EXPECT_EQ(wnd->Dump(), "Account|Route|Shares|AddLiq|RemLiq|TotalLiq\n"
                           "ACC1001|SIMX|100|0.00|0.30|0.30\n");
}

TEST_F(Statistic, TheButtonSitsTopRightAboveTheGrid)
{
    auto* wnd = Make<wndStatistic>();
    const QRect button = wnd->GetRefreshButton()->geometry();
    const QRect combo = wnd->GetCombo()->geometry();
    // QRect::right() is left + width - 1, so both sides add 1 to get the true edge. The button
    // ends 4 pixels short of the contents' right edge.
    EXPECT_EQ(button.right() + 1 + 4, wnd->contentsRect().right() + 1);
    EXPECT_EQ(button.top(), wnd->contentsRect().top());
    EXPECT_EQ(combo.width(), wnd->contentsRect().width() - button.width() - 10);
    EXPECT_EQ(wnd->GetGrid()->geometry().top(), wnd->contentsRect().top() + button.height() + 4);
}

} // namespace
