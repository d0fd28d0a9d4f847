/*
 * Checks how ticks of an account's P/L become minute bars and which series reach the chart engine.
 * A test sets a realized amount with Hold, calls UpdateMinutePnl as one tick, then reads the
 * history or the pushes kept by RecordingChartEngine. Time comes from a fixed clock, so minutes
 * pass only when a test moves it. The list of histories and the chart engine are global state,
 * which the fixture sets up before a test and resets after it.
 */
#include "CAccPnlHistory.h"

#include "CServerClock.h"
#include "Clock.h"
#include "CountingOrderLink.h"
#include "TradeWndFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// What the histories handed to the chart engine.
class RecordingChartEngine : public platform::ChartEngine
{
public:
    struct Push
    {
        std::string symbol;
        std::int32_t from;
        std::int32_t to;
        int count;
        platform::ChartBar last;
    };

    // Copies the newest bar, so a test can look at it after the history has moved on. Reading
    // bars[count - 1] needs a count of at least 1.
    void GetData(const char* symbol, int unit, int mask, int32_t from, int32_t to,
                 const platform::ChartBar* bars, int count) override
    {
        EXPECT_EQ(unit, 0);
        EXPECT_EQ(mask, 0);
        pushes.push_back({symbol, from, to, count, bars[count - 1]});
    }
    // Empties the recording as it reads it, so a call names just the pushes since the last
    // clearing. A test that also wants their number has to take it first.
    std::vector<std::string> Symbols()
    {
        std::vector<std::string> symbols;
        for (const Push& push : pushes)
            symbols.push_back(push.symbol);
        pushes.clear();
        return symbols;
    }

    std::vector<Push> pushes;
};

class MinutePnlTest : public tradewndtest::TradeWndFixture
{
protected:
    // 2023-11-14 22:13:20 UTC: 20 seconds into a minute.
    static constexpr std::time_t kStart = 1700000000;

    // The position at 0 gives the account a starting value. Later Hold calls for XAA replace that
    // amount and do not add to it.
    MinutePnlTest()
    {
        clock.Set(kStart);
        platform::SetChartEngine(&chart);
        ClearMinutePnl();
        Hold(1001, "XAA", 0);
    }
    // This body runs before the members are destroyed, so the engine is unhooked while chart still
    // exists.
    ~MinutePnlTest() override
    {
        ClearMinutePnl();
        platform::SetChartEngine(nullptr);
    }

    // A flat position whose realized P/L is the account's.
    static void Hold(int account, const char* symbol, double realized)
    {
        st_Position p{};
        p.AccountId = account;
        std::strcpy(p.Symbol, symbol);
        p.PosType = 4;
        p.Realized = realized;
        StorePosition(p, 0xFFF);
    }
    static const CAccPnlHistory& History(int account)
    {
        const CAccPnlHistory* history = MinutePnlList::Get().Find(account);
        EXPECT_NE(history, nullptr);
        return *history;
    }

    // Declaration order matters: useClock refers to clock, so clock has to be built before it and
    // destroyed after it.
    platform::FixedClock clock{kStart};
    platform::ScopedClock useClock{clock};
    // Logged on from the start; without that UpdateMinutePnl records nothing.
    tradewndtest::CountingOrderLink link;
    RecordingChartEngine chart;
};

using Strings = std::vector<std::string>;

TEST_F(MinutePnlTest, FirstTickOpensBarZeroAndLaterMinutesAddOneBarEach)
{
    AddMinutePnlAccount(1001);
    Hold(1001, "XAA", 100);
    UpdateMinutePnl();
    const CAccPnlHistory& history = History(1001);
    ASSERT_EQ(history.CurrentIndex(), 0);
    // A bar is stamped with the start of its minute: 1700000000 / 60 * 60 is 1699999980, which
    // drops the 20 seconds.
    const auto first = static_cast<std::int32_t>(CMinuteStamp::FromTime(kStart / 60 * 60));
    EXPECT_EQ(history.Real()[0].time, first);
    EXPECT_EQ(chart.pushes.size(), 2u);
    // The position is flat, so the unrealized series does not move and is not pushed; the tick
    // gives two pushes.
    EXPECT_EQ(chart.Symbols(), (Strings{"!ACC1001.REAL", "!ACC1001.TOTAL"}));

    // Within the minute the bar follows the values.
    Hold(1001, "XAA", 80);
    UpdateMinutePnl();
    Hold(1001, "XAA", 130);
    UpdateMinutePnl();
    // Ticks of 100, 80 and 130 leave 130 as the highest and the latest value, 80 as the lowest and
    // 100 as the one that opened the bar.
    const platform::ChartBar& bar = history.Total()[0];
    EXPECT_EQ((std::vector<double>{bar.price[0], bar.price[1], bar.price[2], bar.price[3]}),
              (std::vector<double>{130, 80, 100, 130}));

    // Seven minutes later: one new bar, stamped with the minute of the tick.
    chart.pushes.clear();
    // The six minutes without a tick get no bars of their own, so the index goes from 0 to 1.
    clock.Set(kStart + 7 * 60);
    Hold(1001, "XAA", 140);
    UpdateMinutePnl();
    ASSERT_EQ(history.CurrentIndex(), 1);
    const auto later = static_cast<std::int32_t>(CMinuteStamp::FromTime((kStart + 420) / 60 * 60));
    // The unrealized series gets the new bar and its stamp too, although it is not pushed.
    EXPECT_EQ(history.Unreal()[1].time, later);
    EXPECT_TRUE(history.IsOpened(1));
    ASSERT_EQ(chart.pushes.size(), 2u);
    const RecordingChartEngine::Push& push = chart.pushes.back();
    EXPECT_EQ(push.from, first);
    EXPECT_EQ(push.to, later);
    EXPECT_EQ(push.count, 2);
    EXPECT_EQ(push.last.price[2], 140);

    // Not logged on: nothing moves.
    link.loggedOn = false;
    clock.Set(kStart + 9 * 60);
    UpdateMinutePnl();
    EXPECT_EQ(history.CurrentIndex(), 1);
}

struct StepCase
{
    const char* name;
    double realized;
    bool pushed;
};

class MinutePnlThreshold : public MinutePnlTest, public ::testing::WithParamInterface<StepCase>
{
};

// The first tick at 50 sets the value to compare with. A move to 50.0000009 is below 0.000001 and
// stays quiet, while 50.000002 and 49.999998 are both 0.000002 away and push the two series.
TEST_P(MinutePnlThreshold, PushesASeriesOnlyWhenItMovedMoreThanAMillionth)
{
    AddMinutePnlAccount(1001);
    Hold(1001, "XAA", 50);
    UpdateMinutePnl();
    chart.pushes.clear();
    Hold(1001, "XAA", GetParam().realized);
    UpdateMinutePnl();
    const Strings expected =
        GetParam().pushed ? Strings{"!ACC1001.REAL", "!ACC1001.TOTAL"} : Strings{};
    EXPECT_EQ(chart.Symbols(), expected);
}

INSTANTIATE_TEST_SUITE_P(Steps, MinutePnlThreshold,
                         ::testing::Values(StepCase{"Unchanged", 50, false},
                                           StepCase{"AMillionthUp", 50.0000009, false},
                                           StepCase{"MoreUp", 50.000002, true},
                                           StepCase{"MoreDown", 49.999998, true}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(MinutePnlTest, KeepsOneHistoryPerAccountAndNeverPushesAnUnknownOne)
{
    // Every access packet named the account again and added another history.
    AddMinutePnlAccount(1001);
    AddMinutePnlAccount(1001);
    // No account has this id, yet it gets a history, hence the count of 2. The tick below just
    // pushes nothing for it.
    AddMinutePnlAccount(4242);
    EXPECT_EQ(MinutePnlList::Get().Count(), 2u);
    Hold(1001, "XAA", 10);
    UpdateMinutePnl();
    EXPECT_EQ(chart.Symbols(), (Strings{"!ACC1001.REAL", "!ACC1001.TOTAL"}));
    ClearMinutePnl();
    EXPECT_EQ(MinutePnlList::Get().Count(), 0u);
    UpdateMinutePnl();
    EXPECT_TRUE(chart.pushes.empty());
}

TEST_F(MinutePnlTest, ATickAfterTheTradeDataWasClearedFindsTheNewAccountObject)
{
    // The history used to keep a pointer into the account store, which a reconnect frees.
    AddMinutePnlAccount(1001);
    Hold(1001, "XAA", 10);
    UpdateMinutePnl();
    chart.pushes.clear();
    // With the account gone, the next tick has to find no account for the id and leave the chart
    // alone.
    GetSystem().ClearTradeData();
    UpdateMinutePnl();
    EXPECT_TRUE(chart.pushes.empty());

    // A different object under the same id and name, so the history that was kept has to pick it
    // up and push under the same series symbols.
    auto* account = new st_Account{};
    account->AccountId = 1001;
    std::strcpy(account->AccName, "ACC1001");
    AccountStore.Add(1001, account);
    // The amount differs from the 10 of the last push; an equal one would stay below the threshold
    // and push nothing.
    Hold(1001, "XAA", 20);
    UpdateMinutePnl();
    EXPECT_EQ(chart.Symbols(), (Strings{"!ACC1001.REAL", "!ACC1001.TOTAL"}));
}

TEST_F(MinutePnlTest, AFullDayKeepsTheNewest1440Bars)
{
    AddMinutePnlAccount(1001);
    const CAccPnlHistory& history = History(1001);
    // The inclusive bound makes kBars + 1 ticks, one more than the history holds. Minute 0 drops
    // out, which leaves minute 1 with value 1 at index 0 and value kBars at the last index.
    for (int minute = 0; minute <= CAccPnlHistory::kBars; ++minute)
    {
        clock.Set(kStart + minute * 60);
        Hold(1001, "XAA", minute);
        UpdateMinutePnl();
    }
    ASSERT_EQ(history.CurrentIndex(), CAccPnlHistory::kBars - 1);
    const auto second = static_cast<std::int32_t>(CMinuteStamp::FromTime((kStart + 60) / 60 * 60));
    EXPECT_EQ(history.Real()[0].time, second);
    EXPECT_EQ(history.Real()[0].price[3], 1);
    EXPECT_EQ(history.Real()[CAccPnlHistory::kBars - 1].price[3], CAccPnlHistory::kBars);
    ASSERT_FALSE(chart.pushes.empty());
    EXPECT_EQ(chart.pushes.back().count, CAccPnlHistory::kBars);
    EXPECT_EQ(chart.pushes.back().from, second);
}

} // namespace
