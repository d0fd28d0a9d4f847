// One frame-timer tick of the per-account P/L minute histories: 200 accounts, each with two
// positions whose realized P/L moves every tick, at bar 1,000. Each account keeps three series
// (realized, unrealized, total); a tick moves the realized and total ones, so both sides push
// those two whole series of every account and leave the unchanged one alone. Ours:
// UpdateMinutePnl handing the bar tables to a chart engine that keeps a copy of each series.
// Peer: the same sums and bars, each moved series rebuilt as a QVector<QPointF> of (minute,
// close) as a Qt chart series would take it.
#include "CAccPnlHistory.h"
#include "CServerClock.h"
#include "Clock.h"
#include "OrderServerLink.h"
#include "st_Account.h"

#include <QPointF>
#include <QVector>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kAccounts = 200;
constexpr int kFirstAccount = 5000;
constexpr int kBar = 1000;
constexpr std::time_t kStart = 1700000000;

class LoggedOnLink : public net::OrderServerLink
{
public:
    bool IsLoggedOn() const override { return true; }
};

// Keeps the last series pushed under each name, as a chart showing it would.
class SeriesKeeper : public platform::ChartEngine
{
public:
    void GetData(const char* symbol, int, int, int32_t, int32_t, const platform::ChartBar* bars,
                 int count) override
    {
        std::vector<platform::ChartBar>& series = m_series[symbol];
        series.assign(bars, bars + count);
    }

private:
    std::map<std::string, std::vector<platform::ChartBar>, std::less<>> m_series;
};

platform::FixedClock& TestClock()
{
    static platform::FixedClock clock(kStart);
    return clock;
}

void SetUp()
{
    static bool done = [] {
        static struct Stores
        {
            ~Stores()
            {
                FreePositions();
                FreeAccountObjects();
            }
        } stores;
        static LoggedOnLink link;
        net::SetOrderServerLink(&link);
        platform::SetClock(&TestClock());
        for (int i = 0; i < kAccounts; ++i)
        {
            auto* account = new st_Account{};
            account->AccountId = kFirstAccount + i;
            std::snprintf(account->AccName, sizeof account->AccName, "B%d", 1000 + i % 1000);
            AccountStore.Add(account->AccountId, account);
            for (const char* symbol : {"XAA", "XBB"})
            {
                auto* p = new st_Position{};
                p->AccountId = account->AccountId;
                std::strcpy(p->Symbol, symbol);
                p->PosType = 4;
                PositionStore.Add(p->AccountId, p);
            }
        }
        return true;
    }();
    (void)done;
}

// Every position's realized P/L moves.
void Move(double step)
{
    for (auto* node = PositionStore.GetFirst(); node; node = PositionStore.GetNext(node))
        node->value->Realized += step;
}

void Tick_Ours(benchmark::State& state)
{
    SetUp();
    static SeriesKeeper keeper;
    platform::SetChartEngine(&keeper);
    ClearMinutePnl();
    TestClock().Set(kStart);
    for (int i = 0; i < kAccounts; ++i)
        AddMinutePnlAccount(kFirstAccount + i);
    for (int minute = 0; minute <= kBar; ++minute)
    {
        TestClock().Set(kStart + minute * 60);
        UpdateMinutePnl();
    }
    double step = 1;
    for (auto _ : state)
    {
        Move(step = -step);
        UpdateMinutePnl();
    }
    ClearMinutePnl();
    platform::SetChartEngine(nullptr);
}

// The peer's history of one account: the same bars, pushed as point vectors.
struct PeerHistory
{
    std::int32_t accountId;
    std::vector<platform::ChartBar> bars[3];
    double last[3] = {};
    QVector<QPointF> series[3];

    void Tick(int index, std::int32_t stamp)
    {
        st_PosSummary sums{};
        GetAccount(accountId)->SumPositions(sums);
        const double values[3] = {sums.Realized, sums.Unrealized, sums.Realized + sums.Unrealized};
        for (int s = 0; s < 3; ++s)
        {
            if (static_cast<int>(bars[s].size()) <= index)
                bars[s].push_back(
                    platform::ChartBar{{values[s], values[s], values[s], values[s]}, 0, stamp});
            platform::ChartBar& bar = bars[s][index];
            bar.price[0] = std::max(bar.price[0], values[s]);
            bar.price[1] = std::min(bar.price[1], values[s]);
            bar.price[3] = values[s];
            if (std::abs(values[s] - last[s]) > 0.000001)
            {
                series[s].clear();
                series[s].reserve(index + 1);
                for (int i = 0; i <= index; ++i)
                    series[s].append(QPointF(i, bars[s][i].price[3]));
            }
            last[s] = values[s];
        }
    }
};

void Tick_Peer(benchmark::State& state)
{
    SetUp();
    std::vector<PeerHistory> histories(kAccounts);
    for (int i = 0; i < kAccounts; ++i)
        histories[i].accountId = kFirstAccount + i;
    for (int minute = 0; minute <= kBar; ++minute)
    {
        const auto stamp =
            static_cast<std::int32_t>(CMinuteStamp::FromTime(kStart / 60 * 60 + minute * 60));
        for (PeerHistory& history : histories)
            history.Tick(minute, stamp);
    }
    double step = 1;
    for (auto _ : state)
    {
        Move(step = -step);
        for (PeerHistory& history : histories)
            history.Tick(kBar, 0);
    }
}

} // namespace

BENCHMARK(Tick_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(Tick_Peer)->Unit(benchmark::kMillisecond);
