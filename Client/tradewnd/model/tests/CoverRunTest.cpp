/*
 * Checks the run that closes positions: it cancels the open orders of the picked symbols, then
 * sends a closing order for a position once none of its orders is open. A test stores positions
 * and orders, turns them into picks, calls Start and drives the run by hand with Tick, followed by
 * SettleTick after the end. RecordingOrders stands in for the order session and keeps each request
 * as a line of text. Route and strategy come from Remember, which is called before the orders go
 * out.
 */
#include "CoverRun.h"

#include "TradeWndFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// What the run asked the order session to do, as text.
class RecordingOrders : public CoverRun::Orders
{
public:
    void Cancel(const st_Order& order) override
    {
        sent.push_back("cancel " + std::to_string(order.OrderID));
    }
    // The route "BAD" makes a send fail with 0, which lets a test choose failure through Remember.
    // The line is recorded in both cases.
    int Send(std::int32_t account, const char* symbol, int shares, const char* route,
             int strategy) override
    {
        char line[80];
        std::snprintf(line, sizeof line, "cover %d %s %d %s %d", account, symbol, shares, route,
                      strategy);
        sent.emplace_back(line);
        return std::strcmp(route, "BAD") == 0 ? 0 : 1;
    }
    // Hands over the lines and leaves the list empty, so the next check sees only what was sent
    // since.
    Strings Take() { return std::exchange(sent, {}); }

    Strings sent;
};

class CoverRunTest : public tradewndtest::TradeWndFixture
{
protected:
    // Shares are stored as a positive count for a short too; Pick turns 200 of type 3 into -200.
    static void Hold(const char* symbol, int type, int shares)
    {
        st_Position p{};
        p.AccountId = 1001;
        std::strcpy(p.Symbol, symbol);
        p.PosType = static_cast<std::uint8_t>(type);
        p.Shares = shares;
        StorePosition(p, 0xFFF);
    }
    static void OpenOrder(int id, const char* symbol) { Store(Order(id, symbol)); }
    // Stores the order under its id without kOpen, which is how the run learns that a cancel went
    // through.
    static void CloseOrder(int id, const char* symbol)
    {
        st_Order order = Order(id, symbol);
        order.StatusBit &= ~st_Order::kOpen;
        Store(order);
    }
    // The picks of the rows as the detail grid shows them.
    static std::vector<CoverPick> Picks(std::initializer_list<std::pair<const char*, int>> rows)
    {
        std::vector<CoverPick> picks;
        for (auto [symbol, type] : rows)
        {
            CoverPick pick;
            if (CoverRun::Pick(1001, symbol, type, pick))
                picks.push_back(pick);
        }
        return picks;
    }

    // The run keeps a pointer to orders, so orders is declared first and outlives it.
    RecordingOrders orders;
    CoverRun run{&orders};
};

TEST_F(CoverRunTest, CancelsFirstAndClosesEachPositionOnceItsOrdersAreGone)
{
    Hold("XAA", 2, 500);
    Hold("XBB", 3, 200);
    Hold("XCC", 1, 0);
    OpenOrder(9001, "XAA");
    OpenOrder(9002, "XCC");
    run.Remember("ARCAL", 2);
    // The grid's "*XAA" has to find the position XAA. XCC has 0 shares and gives no pick, so its
    // open order 9002 is not canceled either.
    const std::vector<CoverPick> picks = Picks({{"*XAA", 2}, {"XBB", 3}, {"XCC", 1}});
    ASSERT_EQ(picks.size(), 2u) << "a flat position is no pick";
    EXPECT_EQ(picks[1].shares, -200);
    ASSERT_TRUE(run.Start(1001, picks));
    EXPECT_EQ(orders.Take(), Strings{"cancel 9001"});

    // The short goes out negative at once; XAA waits for its cancel.
    EXPECT_FALSE(run.Tick().ended);
    EXPECT_EQ(orders.Take(), Strings{"cover 1001 XBB -200 ARCAL 2"});
    CloseOrder(9001, "XAA");
    EXPECT_FALSE(run.Tick().ended);
    EXPECT_EQ(orders.Take(), Strings{"cover 1001 XAA 500 ARCAL 2"});

    // The first tick that sends nothing ends the run; five settling ticks follow.
    const CoverRun::TickResult last = run.Tick();
    EXPECT_TRUE(last.ended);
    EXPECT_FALSE(last.failed);
    EXPECT_FALSE(run.IsRunning());
    EXPECT_TRUE(run.Queue().empty());
    for (int tick = 1; tick < CoverRun::kSettleTicks; ++tick)
        EXPECT_FALSE(run.SettleTick()) << tick;
    EXPECT_TRUE(run.SettleTick());
    EXPECT_FALSE(run.IsSettling());
}

TEST_F(CoverRunTest, ASymbolTooLongForAnOrderIsRefusedNotCoveredCutShort)
{
    // guards a 20-character symbol queued as 19 characters and "covered" with 0 shares
    Hold("XAA", 2, 500);
    // The symbol has 20 characters, one more than an order carries.
    const CoverPick cut{"ABCDEFGHIJKLMNOPQRST", 2, 100};
    std::vector<CoverPick> picks = Picks({{"XAA", 2}});
    picks.insert(picks.begin(), cut);
    // Takes the long symbols out of the list it is given and returns the message for the user. A
    // second call finds none left and returns an empty text.
    EXPECT_EQ(CoverRun::RefuseLongSymbols(picks),
              "These positions cannot be covered here: their symbols are longer than an order "
              "carries.\r\nABCDEFGHIJKLMNOPQRST");
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks[0].symbol, "XAA");
    EXPECT_EQ(CoverRun::RefuseLongSymbols(picks), "");

    // Nor does the run queue one it is handed.
    picks.insert(picks.begin(), cut);
    run.Remember("ARCAL", 0);
    ASSERT_TRUE(run.Start(1001, picks));
    ASSERT_EQ(run.Queue().size(), 1u);
    EXPECT_STREQ(run.Queue()[0].symbol, "XAA");
}

TEST_F(CoverRunTest, EndsAtTheFirstTickWithNothingToSendAndAfterTwentyTicks)
{
    Hold("XAA", 2, 500);
    OpenOrder(9001, "XAA");
    run.Remember("ARCAL", 0);
    // A tick with nothing to send ends the run even though XAA is still waiting for its cancel, so
    // the position stays uncovered.
    ASSERT_TRUE(run.Start(1001, Picks({{"XAA", 2}})));
    EXPECT_TRUE(run.Tick().ended) << "the order is still open";
    EXPECT_EQ(orders.Take(), Strings{"cancel 9001"});

    // 25 positions whose orders go one a tick: the run stops after 20 ticks.
    std::vector<std::string> symbols;
    for (int i = 0; i < 25; ++i)
    {
        symbols.push_back("XM" + std::to_string(100 + i));
        Hold(symbols.back().c_str(), 1, 10 + i);
        OpenOrder(9100 + i, symbols.back().c_str());
    }
    std::vector<CoverPick> picks;
    for (const std::string& symbol : symbols)
        picks.push_back({symbol, 1, 1});
    // The run that ended above is still in its settling time, as no SettleTick was called, and a
    // new Start is accepted all the same.
    ASSERT_TRUE(run.Start(1001, picks));
    orders.Take();
    int ticks = 0;
    bool ended = false;
    while (!ended && ticks < 30)
    {
        // Closing one order before each tick gives the run exactly one position to send, so it
        // cannot end for lack of work. Only the limit of kCoverTicks stops it, with 20 of the 25
        // sent.
        CloseOrder(9100 + ticks, symbols[ticks].c_str());
        ended = run.Tick().ended;
        ++ticks;
    }
    EXPECT_EQ(ticks, CoverRun::kCoverTicks);
    EXPECT_EQ(orders.Take().size(), 20u);
}

TEST_F(CoverRunTest, ASecondCommandDuringARunIsIgnored)
{
    Hold("XAA", 2, 500);
    Hold("XBB", 2, 100);
    // The open order is there to expose a wrong start: had the second command been taken, a cancel
    // for 9001 would show up.
    OpenOrder(9001, "XBB");
    ASSERT_TRUE(run.Start(1001, Picks({{"XAA", 2}})));
    EXPECT_FALSE(run.Start(1001, Picks({{"XBB", 2}})));
    EXPECT_EQ(run.Queue().size(), 1u);
    EXPECT_TRUE(orders.Take().empty()) << "no cancel for the ignored command";
}

TEST_F(CoverRunTest, AFailedSendIsMarkedSentAndReportedOnce)
{
    Hold("XAA", 2, 500);
    Hold("XBB", 2, 100);
    run.Remember("BAD", 1);
    // Neither position has an open order, so a single tick tries both, and the first failure does
    // not hold back the second.
    ASSERT_TRUE(run.Start(1001, Picks({{"XAA", 2}, {"XBB", 2}})));
    EXPECT_TRUE(run.Tick().failed);
    EXPECT_EQ(orders.Take().size(), 2u);
    // Both positions count as sent, so this tick finds nothing to do and ends the run without
    // reporting the failure again.
    const CoverRun::TickResult next = run.Tick();
    EXPECT_FALSE(next.failed);
    EXPECT_TRUE(next.ended);
    EXPECT_TRUE(orders.Take().empty()) << "a failed order is not retried";
}

} // namespace
