/*
 * Keeps bars in ascending time order with one bar per time, fed by whole bars, by single trades or
 * from another series. Merge and AddTrade try the newest bar first, where live data lands, and
 * search only for earlier times. The Touch they return tells the caller whether the end grew, the
 * last bar changed or something further back did.
 */
#include "ChartSeries.h"

#include "ChartTime.h"

#include <algorithm>

namespace platform {

std::size_t ChartSeries::LowerBound(int32_t time) const
{
    return static_cast<std::size_t>(
        std::lower_bound(m_bars.begin(), m_bars.end(), time,
                         [](const SeriesBar& bar, int32_t t) { return bar.time < t; }) -
        m_bars.begin());
}

ChartSeries::Touch ChartSeries::Merge(const SeriesBar& bar)
{
    if (m_bars.empty() || bar.time > m_bars.back().time)
    {
        m_bars.push_back(bar);
        return Touch::Appended;
    }
    if (bar.time == m_bars.back().time)
    {
        m_bars.back() = bar;
        return Touch::Updated;
    }
    std::size_t at = LowerBound(bar.time);
    // The time is earlier than the last bar's, so LowerBound cannot return the end and the index
    // is valid. For bars at 10, 20 and 30, time 15 gives index 1 and goes in before 20.
    if (m_bars[at].time == bar.time)
        m_bars[at] = bar;
    else
        m_bars.insert(m_bars.begin() + static_cast<std::ptrdiff_t>(at), bar);
    return Touch::Earlier;
}

ChartSeries::Touch ChartSeries::AddTrade(int32_t time, double price, int64_t size)
{
    auto extend = [&](SeriesBar& bar) {
        bar.high = std::max(bar.high, price);
        bar.low = std::min(bar.low, price);
        bar.volume += size;
    };
    if (m_bars.empty() || time > m_bars.back().time)
    {
        m_bars.push_back(SeriesBar{time, price, price, price, price, size});
        return Touch::Appended;
    }
    if (time == m_bars.back().time)
    {
        extend(m_bars.back());
        m_bars.back().close = price;
        return Touch::Updated;
    }
    // A late trade: it widens its bar but does not move that bar's close.
    std::size_t at = LowerBound(time);
    if (m_bars[at].time == time)
        extend(m_bars[at]);
    else
        m_bars.insert(m_bars.begin() + static_cast<std::ptrdiff_t>(at),
                      SeriesBar{time, price, price, price, price, size});
    return Touch::Earlier;
}

// base must be another series, because m_bars is emptied before base is read. Its ascending order
// lets each bar be compared with the last bucket alone; a bucket keeps its first bar's open and
// its last bar's close.
void ChartSeries::Rebuild(const ChartSeries& base, int interval)
{
    m_bars.clear();
    for (const SeriesBar& bar : base.m_bars)
    {
        const int32_t bucket = ChartTime::BucketOf(bar.time, interval);
        if (!m_bars.empty() && m_bars.back().time == bucket)
        {
            SeriesBar& into = m_bars.back();
            into.high = std::max(into.high, bar.high);
            into.low = std::min(into.low, bar.low);
            into.close = bar.close;
            into.volume += bar.volume;
            continue;
        }
        SeriesBar first = bar;
        first.time = bucket;
        m_bars.push_back(first);
    }
}

void ChartSeries::Trim(std::size_t max)
{
    // Drops the oldest bars, so the indices of the rest shift down: 1200 bars with max 1000 lose
    // the first 200.
    if (m_bars.size() > max)
        m_bars.erase(m_bars.begin(), m_bars.end() - static_cast<std::ptrdiff_t>(max));
}

} // namespace platform
