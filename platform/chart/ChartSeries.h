#pragma once
// A series of bars in time order on the charts' time axis (wall minutes), one bar per time:
// the minute or daily bars of a symbol as they arrive, or a chart's bars built from them at
// its interval. Bars are put in place by time, and a trade extends the bar of its time, so
// the usual case (the newest bar) is constant work. Plain value type.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

struct SeriesBar
{
    int32_t time = 0; // the bar's first wall minute
    double open = 0;
    double high = 0;
    double low = 0;
    double close = 0;
    int64_t volume = 0;
};

class ChartSeries
{
public:
    enum class Touch
    {
        Appended,
        Updated, // the newest bar
        Earlier, // a bar before the newest, added or changed
    };

    const std::vector<SeriesBar>& Bars() const { return m_bars; }
    bool Empty() const { return m_bars.empty(); }
    std::size_t Size() const { return m_bars.size(); }
    void Clear() { m_bars.clear(); }

    // Puts bar at its time, replacing the bar of that time.
    Touch Merge(const SeriesBar& bar);
    // A trade in the bar starting at time: it opens the bar or extends its high, low, close
    // and volume.
    Touch AddTrade(int32_t time, double price, int64_t size);
    // The bars of base gathered by interval (see ChartTime::BucketOf).
    void Rebuild(const ChartSeries& base, int interval);
    // Drops the oldest bars beyond max.
    void Trim(std::size_t max);
    // The index of the bar of time, or of the first bar after it; Size() when none.
    std::size_t LowerBound(int32_t time) const;

private:
    std::vector<SeriesBar> m_bars;
};

} // namespace platform
