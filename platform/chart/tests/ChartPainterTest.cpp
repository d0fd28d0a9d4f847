#include "ChartPainter.h"

#include "ChartTime.h"
#include "Clock.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace platform {
namespace {

constexpr std::time_t kNow = 1700000000;
constexpr int kBars = 300;

struct NoHost : ChartHost
{
    int OnChartMessage(int, const ChartDataRequest*) override { return 0; }
};

// Minute bars of a walk that rises and falls, some with no volume and some flat.
std::vector<ChartBar> Walk()
{
    std::vector<ChartBar> bars(kBars);
    double price = 20;
    uint64_t seed = 11;
    for (int i = 0; i < kBars; ++i)
    {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        const double open = price;
        price = std::max(1.0, price + static_cast<double>(static_cast<int>(seed >> 60) - 8) * 0.03);
        const double close = i % 17 == 0 ? open : price;
        ChartBar& bar = bars[static_cast<std::size_t>(i)];
        bar.price[0] = std::max(open, close) + 0.01 * static_cast<double>(i % 5);
        bar.price[1] = std::min(open, close) - 0.01 * static_cast<double>(i % 3);
        bar.price[2] = open;
        bar.price[3] = close;
        bar.volume = i % 13 == 0 ? 0 : 100 * (1 + i % 29);
        bar.time = static_cast<int32_t>((kNow / 60 - kBars + i) * 60);
    }
    return bars;
}

// The chart painted on an image of ratio device pixels to the point; with stroked, in the
// copy mode, where each bar is stroked and filled a part at a time (the same as over for
// opaque colours).
QImage Painted(ChartCore& core, ChartState& chart, int ratio, bool stroked, ChartGeometry& g)
{
    const QSize size(640, 400);
    QImage image(size * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    QPainter p(&image);
    if (stroked)
        p.setCompositionMode(QPainter::CompositionMode_Source);
    ChartBackdrop backdrop;
    g = ChartPainter::Paint(p, core, chart, size, QPoint(-1, -1), &backdrop);
    return image;
}

TEST(ChartPainter, BarsAndVolumeLightThePixelsOfStrokingThemOneByOne)
{
    FixedClock clock(kNow);
    ScopedClock scoped(clock);
    NoHost host;
    struct Case
    {
        int kind;
        int barWidth;
        bool volume;
        int ratio; // device pixels to the point
    };
    for (const Case c : {Case{kChartCandle, 7, true, 1}, Case{kChartCandle, 4, true, 1},
                         Case{kChartCandle, 2, false, 1}, Case{kChartOhlc, 9, true, 1},
                         Case{kChartOhlc, 1, false, 1}, Case{kChartCandle, 7, true, 2},
                         Case{kChartOhlc, 5, true, 2}})
    {
        SCOPED_TRACE(testing::Message()
                     << "kind " << c.kind << " width " << c.barWidth << " ratio " << c.ratio);
        ChartCore core;
        const int id = core.Create(nullptr, 0xE900, &host);
        core.SetType(id, "WALK", c.kind, 1);
        const ChartSymbolData::Pending& asked = core.FindSymbol("WALK")->pending[0];
        std::vector<ChartBar> wire = Walk();
        core.GetData("WALK", 0, 0x3E, static_cast<int32_t>(asked.from),
                     static_cast<int32_t>(asked.to), wire.data(), kBars);
        ChartState& chart = *core.FindChart(id);
        chart.settings.barWidth = c.barWidth;
        chart.settings.volumePane = c.volume;

        ChartGeometry g;
        const QImage painted = Painted(core, chart, c.ratio, false, g);
        const QImage stroked = Painted(core, chart, c.ratio, true, g);
        const std::vector<SeriesBar>& bars = core.BarsOf(chart).Bars();
        ASSERT_GT(g.last - g.first, 20);
        // The panes, the gap between them and the column of the price axis's rule.
        const QRect panes(QPoint(g.price.left, g.price.top) * c.ratio,
                          QPoint(g.price.right + 1, c.volume ? g.volume.bottom : g.price.bottom) *
                                  c.ratio -
                              QPoint(1, 1));
        EXPECT_TRUE(painted.copy(panes) == stroked.copy(panes));
        // And the bars are there at all: the top of each wick shows its bar's colour.
        for (int i = g.first; i <= g.last; ++i)
        {
            const SeriesBar& bar = bars[static_cast<std::size_t>(i)];
            EXPECT_EQ(painted.pixelColor(g.XOf(i) * c.ratio, g.YOf(bar.high) * c.ratio),
                      bar.close >= bar.open ? QColor(38, 166, 154) : QColor(239, 83, 80))
                << "bar " << i;
        }
    }
}

} // namespace
} // namespace platform
