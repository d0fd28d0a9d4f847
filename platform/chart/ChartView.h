#pragma once
// The widget of one chart: paints it, moves the crosshair with the mouse, zooms with the
// wheel and the Up and Down keys, scrolls with a drag and the Left, Right, Page, Home and End
// keys, and opens the chart's menu. Letters, Enter and Backspace are left to the window's
// type-ahead. Made and owned by its window as the chart's child; GUI thread.

#include "ChartPainter.h"
#include "ContextMenu.h"

#include <QWidget>

namespace platform {

class QtChartEngine;

class ChartView : public QWidget
{
public:
    ChartView(QtChartEngine& engine, int chart, QWidget* parent);

    int GetChart() const { return m_chart; }
    QPoint GetPointer() const { return m_pointer; }
    // Shows the chart's menu, filled for the chart as it is now, at the global point.
    void ShowMenu(QPoint global);
    // The menu shown last, until the next; null before the first.
    QMenu* GetContextMenu() const { return m_menu.Menu(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QtChartEngine& m_engine;
    int m_chart;
    QPoint m_pointer{-1, -1};
    int m_dragX = -1;
    ChartBackdrop m_backdrop;
    ContextMenu m_menu{this};
};

} // namespace platform
