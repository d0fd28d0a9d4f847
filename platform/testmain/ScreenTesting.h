#pragma once
// What a window test's screen shows. A widget that repaints only the part that changed leaves
// the rest as an earlier paint drew it: the screen under it is compared with a paint of all of
// it, and a log of the regions it painted shows how much was painted again.

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QObject>
#include <QPaintEvent>
#include <QRegion>
#include <QScreen>
#include <QWidget>

#include <utility>

// Whether the screen under widget shows what painting all of it draws now.
inline bool ShowsAsFullRepaint(QWidget& widget)
{
    QWidget* window = widget.window();
    const QPoint at = widget.mapTo(window, QPoint(0, 0));
    const QImage shown =
        QGuiApplication::primaryScreen()
            ->grabWindow(window->winId(), at.x(), at.y(), widget.width(), widget.height())
            .toImage();
    const QImage full = widget.grab().toImage();
    return shown.size() == full.size() && shown.convertToFormat(full.format()) == full;
}

// The region a widget painted since the log was last taken.
class PaintLog : public QObject
{
public:
    explicit PaintLog(QWidget& widget) { widget.installEventFilter(this); }

    // Runs the paints the widget has waiting and returns what they painted.
    QRegion Take()
    {
        QCoreApplication::processEvents();
        return std::exchange(m_painted, QRegion());
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            m_painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }

private:
    QRegion m_painted;
};
