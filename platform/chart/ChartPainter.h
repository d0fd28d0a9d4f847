#pragma once
// Paints one chart: header, grid and axes, the bars in the chart's kind, the volume pane,
// the open orders as price lines, the fills as markers and the crosshair. Stateless; walks
// only the visible bars. GUI thread.

#include "ChartCore.h"
#include "ChartGeometry.h"

#include <QImage>
#include <QPoint>
#include <QSize>

class QPainter;

namespace platform {

// What stays of a chart while only its newest bar moves: the background, the grid and the
// axis labels, drawn once and copied by the frames that follow. A view keeps one.
struct ChartBackdrop
{
    struct Key
    {
        int width = 0;
        int height = 0;
        double low = 0;
        double high = 0;
        int first = 0;
        int last = -1;
        std::size_t bars = 0;
        int32_t lastTime = 0;
        int barWidth = 0;
        int interval = 0;
        bool volumePane = false;
        int volumePercent = 0;
        bool operator==(const Key&) const = default;
    };
    QImage image;
    Key key;
};

class ChartPainter
{
public:
    // Paints chart into painter over size; pointer is the crosshair's point, or (-1, -1).
    // With a backdrop the unchanged background is copied from it (and kept up to date).
    // Returns the geometry it used.
    static ChartGeometry Paint(QPainter& painter, ChartCore& core, ChartState& chart, QSize size,
                               QPoint pointer, ChartBackdrop* backdrop = nullptr);
    // A price as the axis and header show it: two decimals, four below a dollar.
    static QString FormatPrice(double price);
};

} // namespace platform
