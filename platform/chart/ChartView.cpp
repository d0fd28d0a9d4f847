/*
 * Turns mouse, wheel and key events into calls on the engine and paints what the engine holds. The
 * view keeps the chart's id, not a pointer, and looks the chart up when an event needs it, since
 * it may be gone. A press sets m_dragX, moves use the distance up bar by bar, and the release sets
 * it back to -1, which means no drag.
 */
#include "ChartView.h"

#include "ChartPainter.h"
#include "QtChartEngine.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace platform {

namespace {

constexpr int kFarAway = 1 << 24;

} // namespace

ChartView::ChartView(QtChartEngine& engine, int chart, QWidget* parent)
    : QWidget(parent), m_engine(engine), m_chart(chart)
{
    // Without tracking, Qt reports moves only while a button is down and the crosshair would not
    // follow the mouse.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background first, so a paint has to cover the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ChartView::ShowMenu(QPoint global)
{
    m_menu.Popup(m_engine.MenuEntries(m_chart), global);
}

void ChartView::paintEvent(QPaintEvent* /*event*/)
{
    ChartState* chart = m_engine.FindChart(m_chart);
    if (chart == nullptr)
        return;
    QPainter painter(this);
    ChartPainter::Paint(painter, m_engine, *chart, size(), m_pointer, &m_backdrop);
}

void ChartView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    ChartState* chart = m_engine.FindChart(m_chart);
    if (chart != nullptr && m_dragX >= 0)
    {
        // Dragging right brings older bars in.
        const int bars = (at.x() - m_dragX) / chart->settings.barWidth;
        if (bars != 0)
        {
            m_engine.Scroll(*chart, bars);
            // Moves on by whole bars only, so the rest counts towards the next move: at 7 pixels a
            // bar, a drag of 17 scrolls 2 bars, adds 14 and leaves 3.
            m_dragX += bars * chart->settings.barWidth;
        }
    }
    m_pointer = at;
    update();
}

void ChartView::mousePressEvent(QMouseEvent* event)
{
    // Ctrl and a drag move the window, as everywhere in a window.
    if (event->button() != Qt::LeftButton || (event->modifiers() & Qt::ControlModifier))
    {
        event->ignore();
        return;
    }
    setFocus();
    m_dragX = event->position().toPoint().x();
}

void ChartView::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_dragX < 0)
    {
        event->ignore();
        return;
    }
    m_dragX = -1;
}

void ChartView::leaveEvent(QEvent* /*event*/)
{
    m_pointer = QPoint(-1, -1);
    update();
}

void ChartView::wheelEvent(QWheelEvent* event)
{
    if (ChartState* chart = m_engine.FindChart(m_chart))
        m_engine.Zoom(*chart, event->angleDelta().y() > 0 ? 1 : -1);
}

void ChartView::keyPressEvent(QKeyEvent* event)
{
    ChartState* chart = m_engine.FindChart(m_chart);
    if (chart == nullptr)
        return QWidget::keyPressEvent(event);
    // One bar less than fits, so a page keeps a bar of the last one in view: 700 pixels at 7 a bar
    // give 99. The outer max keeps a narrow view moving by at least one.
    const int page = std::max(1, width() / std::max(1, chart->settings.barWidth) - 1);
    switch (event->key())
    {
    case Qt::Key_Left:
        m_engine.Scroll(*chart, 1);
        break;
    case Qt::Key_Right:
        m_engine.Scroll(*chart, -1);
        break;
    case Qt::Key_PageUp:
        m_engine.Scroll(*chart, page);
        break;
    case Qt::Key_PageDown:
        m_engine.Scroll(*chart, -page);
        break;
    case Qt::Key_Home:
        m_engine.Scroll(*chart, kFarAway);
        break;
    case Qt::Key_End:
        m_engine.Scroll(*chart, -kFarAway);
        break;
    case Qt::Key_Up:
        m_engine.Zoom(*chart, 1);
        break;
    case Qt::Key_Down:
        m_engine.Zoom(*chart, -1);
        break;
    default:
        QWidget::keyPressEvent(event);
        break;
    }
}

void ChartView::contextMenuEvent(QContextMenuEvent* event)
{
    ShowMenu(event->globalPos());
}

} // namespace platform
