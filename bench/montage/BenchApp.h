#pragma once
// What the montage benchmarks share: one offscreen application for the process and a counter of
// paint events.

#include "CSymbolData.h"

#include <QApplication>
#include <QEvent>
#include <QObject>

#include <cstdlib>

namespace bench {

// The application lives until the process ends: Qt's own exit handlers run before a static
// application object's destructor would.
inline void EnsureApp()
{
    static QApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "bench_montage";
        static char* argv[] = {name, nullptr};
        auto* made = new QApplication(argc, argv);
        InitSymbolStore(64);
        return made;
    }();
    (void)app;
}

// Counts the paint events of every widget.
class PaintCounter : public QObject
{
public:
    PaintCounter() { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    long paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace bench
