#pragma once
// Paints one chart: header, grid and axes, the bars in the chart's kind, the volume pane,
// the open orders as price lines, the fills as markers and the crosshair. Stateless; walks
// only the visible bars. GUI thread.

#include "ChartCore.h"
#include "ChartGeometry.h"

#include <QPoint>
#include <QSize>

class QPainter;

namespace platform {

class ChartPainter
{
public:
    // Paints chart into painter over size; pointer is the crosshair's point, or (-1, -1).
    // Returns the geometry it used.
    static ChartGeometry Paint(QPainter& painter, ChartCore& core, ChartState& chart, QSize size,
                               QPoint pointer);
    // A price as the axis and header show it: two decimals, four below a dollar.
    static QString FormatPrice(double price);
};

} // namespace platform
