/*
 * Turns the position sums of accounts into minute bars and hands them to the chart engine.
 * UpdateMinutePnl walks the histories that AddMinutePnlAccount created and calls CloseMinute,
 * which opens a bar through NextBar when needed, folds the sums in with TakeValue and sends a
 * moved series through Push. The three series and m_opened share the index m_current, so they must
 * be advanced together.
 */
#include "CAccPnlHistory.h"

#include "CServerClock.h"
#include "Clock.h"
#include "OrderServerLink.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// price holds the highest, lowest, first and latest value in that order: 5, 8 and 3 leave {8, 3,
// 5, 3}.
void TakeValue(platform::ChartBar& bar, double value, bool opened)
{
    if (!opened)
    {
        bar.price[0] = bar.price[1] = bar.price[2] = bar.price[3] = value;
        return;
    }
    bar.price[0] = std::max(bar.price[0], value);
    bar.price[1] = std::min(bar.price[1], value);
    bar.price[3] = value;
}

} // namespace

CAccPnlHistory::CAccPnlHistory(std::int32_t accountId) : m_accountId(accountId)
{
    const std::time_t now = platform::Now();
    // Integer division drops the seconds: 125 becomes 120.
    m_lastMinute = now / 60 * 60;
    const auto stamp = static_cast<std::int32_t>(CMinuteStamp::FromTime(m_lastMinute));
    m_total[0].time = m_real[0].time = m_unreal[0].time = stamp;
}

void CAccPnlHistory::NextBar(std::uint32_t stamp)
{
    if (m_current + 1 < kBars)
    {
        ++m_current;
    }
    else
    {
        // With the tables full m_current stays at 1439; m_opened moves along with the bars, or its
        // marks would belong to other minutes.
        std::move(m_opened.begin() + 1, m_opened.end(), m_opened.begin());
        for (Bars* bars : {&m_total, &m_real, &m_unreal})
            std::move(bars->begin() + 1, bars->end(), bars->begin());
    }
    // Marks the bar as empty so that the first value replaces its zeros; otherwise a loss of 50
    // would show a high of 0.
    m_opened[m_current] = 0;
    for (Bars* bars : {&m_total, &m_real, &m_unreal})
        (*bars)[m_current] = platform::ChartBar{{}, 0, static_cast<std::int32_t>(stamp)};
}

void CAccPnlHistory::CloseMinute()
{
    st_Account* account = GetAccount(m_accountId);
    if (account == nullptr)
        return;
    account->SumPositions(m_sums);
    const double real = m_sums.Realized;
    const double unreal = m_sums.Unrealized;
    const double total = real + unreal;

    const std::time_t minute = platform::Now() / 60 * 60;
    // A clock set back leaves the current bar in use.
    if (minute > m_lastMinute)
    {
        m_lastMinute = minute;
        NextBar(CMinuteStamp::FromTime(minute));
    }
    const bool opened = m_opened[m_current] != 0;
    TakeValue(m_real[m_current], real, opened);
    TakeValue(m_unreal[m_current], unreal, opened);
    TakeValue(m_total[m_current], total, opened);
    m_opened[m_current] = 1;

    // The precision stops the read at the field's end, so a name that fills AccName without a
    // terminator still works.
    char name[sizeof account->AccName + 1];
    std::snprintf(name, sizeof name, "%.*s", static_cast<int>(sizeof account->AccName),
                  account->AccName);
    // Compared with the previous call, not with the last push. A steady value pushes nothing even
    // in a new bar; the next move sends the bars so far along with it.
    if (std::fabs(real - m_lastReal) > kPushStep)
        Push(name, "REAL", m_real);
    if (std::fabs(unreal - m_lastUnreal) > kPushStep)
        Push(name, "UNREAL", m_unreal);
    if (std::fabs(total - m_lastTotal) > kPushStep)
        Push(name, "TOTAL", m_total);
    m_lastReal = real;
    m_lastUnreal = unreal;
    m_lastTotal = total;
}

void CAccPnlHistory::Push(const char* account, const char* series, const Bars& bars) const
{
    char symbol[40];
    std::snprintf(symbol, sizeof symbol, "!%s.%s", account, series);
    platform::GetChartEngine().GetData(symbol, 0, 0, bars[0].time, bars[m_current].time,
                                       bars.data(), m_current + 1);
}

MinutePnlList& MinutePnlList::Get()
{
    static MinutePnlList list;
    return list;
}

CAccPnlHistory* MinutePnlList::Find(std::int32_t accountId) const
{
    for (const auto& history : m_histories)
    {
        if (history->AccountId() == accountId)
            return history.get();
    }
    return nullptr;
}

void AddMinutePnlAccount(int accountId)
{
    MinutePnlList& list = MinutePnlList::Get();
    ScopedLock<CCritLock> hold(list.m_lock);
    // Every access packet names the trader's accounts again.
    if (list.Find(accountId) != nullptr)
        return;
    list.m_histories.insert(list.m_histories.begin(), std::make_unique<CAccPnlHistory>(accountId));
}

void UpdateMinutePnl()
{
    if (!net::GetOrderServerLink().IsLoggedOn())
        return;
    MinutePnlList& list = MinutePnlList::Get();
    ScopedLock<CCritLock> hold(list.m_lock);
    for (const auto& history : list.m_histories)
        history->CloseMinute();
}

void ClearMinutePnl()
{
    MinutePnlList& list = MinutePnlList::Get();
    ScopedLock<CCritLock> hold(list.m_lock);
    list.m_histories.clear();
}
