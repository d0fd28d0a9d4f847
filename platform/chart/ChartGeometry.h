#pragma once
// Where a chart's parts fall in its widget: the header strip, the price pane, the volume
// pane, the price and time axes, which bars are visible at the chart's zoom and scroll, and
// the mapping between bars, prices and pixels both ways. Only the visible bars are looked at,
// so the cost follows the width of the chart, not its history. Plain value type.

#include "ChartSeries.h"
#include "ChartSettings.h"

#include <cstdint>
#include <vector>

namespace platform {

struct ChartGeometry
{
    static constexpr int kHeader = 18;
    static constexpr int kPriceAxis = 62;
    static constexpr int kTimeAxis = 16;
    static constexpr int kPaneGap = 4;

    struct Box
    {
        int left = 0;
        int top = 0;
        int right = 0;  // excluded
        int bottom = 0; // excluded
        int Width() const { return right - left; }
        int Height() const { return bottom - top; }
        bool Contains(int x, int y) const
        {
            return x >= left && x < right && y >= top && y < bottom;
        }
    };

    Box header;
    Box price;  // the bars
    Box volume; // empty when the pane is off
    Box priceAxis;
    Box timeAxis;
    int barWidth = 1;
    int first = 0; // visible bars: first to last, both included; last < first when none
    int last = -1;
    double low = 0;
    double high = 1;
    int64_t maxVolume = 0;

    // Lays out a widget of width x height for the bars at the settings' zoom, scroll bars
    // back from the newest. With a scale (low, high) that still fits the visible bars well it
    // is kept; otherwise a new one is taken and written back.
    void Layout(int width, int height, const ChartSettings& settings,
                const std::vector<SeriesBar>& bars, int scroll, double* scaleLow = nullptr,
                double* scaleHigh = nullptr);

    bool HasBars() const { return last >= first; }
    // The centre of bar index's column.
    int XOf(int index) const;
    int YOf(double value) const;
    int VolumeYOf(int64_t value) const;
    // The bar under x, or -1.
    int IndexAt(int x) const;
    double PriceAt(int y) const;
    // A round step between price grid lines at least minPixels apart.
    double GridStep(int minPixels) const;

    // The widths the header strip gives its two texts, the chart's own at the left and the
    // quote at the right, kept gap pixels apart: the quote its whole width while both fit, or
    // while the first leftMin pixels of the left text fit beside it, else what is left beside
    // them; the left text the rest of the strip. A text given less than it wants is elided.
    struct HeaderSplit
    {
        int left = 0;
        int right = 0;
    };
    static HeaderSplit SplitHeader(int width, int leftWanted, int leftMin, int rightWanted,
                                   int gap);
};

} // namespace platform
