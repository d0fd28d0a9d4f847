/*
 * Splits a widget into boxes, picks the visible bars and the price scale, and maps between bars,
 * prices and pixels. Layout has to run first, since the mapping methods read the boxes, bar range
 * and scale it stores. Callers that pass a scale in and out get one that holds still from frame to
 * frame while it suits the visible bars.
 */
#include "ChartGeometry.h"

#include <algorithm>
#include <cmath>

namespace platform {

void ChartGeometry::Layout(int width, int height, const ChartSettings& settings,
                           const std::vector<SeriesBar>& bars, int scroll, double* scaleLow,
                           double* scaleHigh)
{
    width = std::max(width, kPriceAxis + 10);
    height = std::max(height, kHeader + kTimeAxis + 10);
    header = {0, 0, width, kHeader};
    const int plotRight = width - kPriceAxis;
    const int plotBottom = height - kTimeAxis;
    const int plotHeight = plotBottom - kHeader;
    if (settings.volumePane)
    {
        const int pane = std::max(8, plotHeight * settings.volumePercent / 100);
        price = {0, kHeader, plotRight, plotBottom - pane - kPaneGap};
        volume = {0, plotBottom - pane, plotRight, plotBottom};
    }
    else
    {
        price = {0, kHeader, plotRight, plotBottom};
        volume = {0, plotBottom, plotRight, plotBottom};
    }
    priceAxis = {plotRight, kHeader, width, plotBottom};
    timeAxis = {0, plotBottom, plotRight, height};

    barWidth =
        std::clamp(settings.barWidth, ChartSettings::kMinBarWidth, ChartSettings::kMaxBarWidth);
    const int count = static_cast<int>(bars.size());
    const int fits = std::max(1, (price.Width() - 2) / barWidth);
    // Scroll 0 ends at the newest bar. With 200 bars, 56 fitting and scroll 10, last is 189 and
    // first 134. An empty series gives last -1 and first 0, which HasBars reads as none.
    last = count - 1 - std::clamp(scroll, 0, std::max(0, count - 1));
    first = std::max(0, last - fits + 1);
    low = 0;
    high = 1;
    maxVolume = 0;
    if (!HasBars())
        return;
    low = bars[static_cast<std::size_t>(first)].low;
    high = bars[static_cast<std::size_t>(first)].high;
    for (int i = first; i <= last; ++i)
    {
        const SeriesBar& bar = bars[static_cast<std::size_t>(i)];
        low = std::min(low, bar.low);
        high = std::max(high, bar.high);
        maxVolume = std::max(maxVolume, bar.volume);
    }
    // Bars from 100 to 110 get the padded scale 99 to 111. It is kept until a bar leaves it or the
    // visible range falls below 7.2, 60% of its span.
    if (scaleLow != nullptr && scaleHigh != nullptr && *scaleHigh > *scaleLow && low >= *scaleLow &&
        high <= *scaleHigh && (high - low) >= 0.6 * (*scaleHigh - *scaleLow))
    {
        low = *scaleLow;
        high = *scaleHigh;
        return;
    }
    // Equal highs and lows would give a zero span, so the pad then comes from the price: a flat 50
    // is shown from 49.5 to 50.5.
    const double pad = high > low ? (high - low) * 0.1 : std::max(std::fabs(high) * 0.01, 0.01);
    low -= pad;
    high += pad;
    if (scaleLow != nullptr && scaleHigh != nullptr)
    {
        *scaleLow = low;
        *scaleHigh = high;
    }
}

int ChartGeometry::XOf(int index) const
{
    return price.right - 2 - (last - index) * barWidth - (barWidth + 1) / 2;
}

int ChartGeometry::YOf(double value) const
{
    const double span = high - low;
    const double at = span > 0 ? (high - value) / span : 0.5;
    return price.top + static_cast<int>(std::lround(at * (price.Height() - 1)));
}

int ChartGeometry::VolumeYOf(int64_t value) const
{
    if (maxVolume <= 0)
        return volume.bottom - 1;
    const double at = static_cast<double>(value) / static_cast<double>(maxVolume);
    return volume.bottom - 1 - static_cast<int>(std::lround(at * (volume.Height() - 2)));
}

int ChartGeometry::IndexAt(int x) const
{
    if (!HasBars() || x < price.left || x >= price.right)
        return -1;
    // Inverse of XOf's slots: with price.right 338 and barWidth 6, x 331 to 336 is the last bar
    // and 330 the one before.
    const int fromRight = (price.right - 2 - x) / barWidth;
    const int index = last - std::max(0, fromRight);
    return index >= first && index <= last ? index : -1;
}

double ChartGeometry::PriceAt(int y) const
{
    const double at =
        price.Height() > 1 ? static_cast<double>(y - price.top) / (price.Height() - 1) : 0.0;
    return high - at * (high - low);
}

double ChartGeometry::GridStep(int minPixels) const
{
    const double span = high - low;
    if (span <= 0 || price.Height() <= 0)
        return 1;
    // A span of 12 over 300 pixels with minPixels 36 gives raw 1.44, magnitude 1 and step 2.
    const double raw = span * minPixels / price.Height();
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (double factor : {1.0, 2.0, 2.5, 5.0, 10.0})
    {
        if (magnitude * factor >= raw)
            return magnitude * factor;
    }
    return magnitude * 10;
}

ChartGeometry::HeaderSplit ChartGeometry::SplitHeader(int width, int leftWanted, int leftMin,
                                                      int rightWanted, int gap)
{
    width = std::max(width, 0);
    HeaderSplit split;
    if (rightWanted > 0)
    {
        // For widths 250 and 120, leftMin 60 and gap 10, a strip of 300 gives the right text 120
        // and the left 170; a strip of 150 gives 80 and 60.
        split.right = leftWanted + gap + rightWanted <= width
                          ? rightWanted
                          : std::clamp(width - gap - std::min(leftMin, leftWanted), 0, rightWanted);
    }
    split.left = split.right > 0 ? std::max(width - gap - split.right, 0) : width;
    return split;
}

} // namespace platform
