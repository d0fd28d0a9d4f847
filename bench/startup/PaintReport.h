#pragma once
// What both programs bench_startup starts share, on Qt alone: an application that tells of the
// paint events it delivers, and the lines they write to the benchmark from the event loop.

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <functional>
#include <unistd.h>

namespace startup {

// Calls onPaint after every paint event it delivers.
class PaintCountingApp : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        const bool paint = event->type() == QEvent::Paint;
        const bool done = QApplication::notify(receiver, event);
        if (paint && onPaint)
            onPaint();
        return done;
    }

    std::function<void()> onPaint;
};

// Prints "painted" the first time the event loop is about to wait with painted() true, then
// answers each "sync" line on standard input "synced N" (N from quotePackets) until it closes.
inline void ReportFromEventLoop(std::function<bool()> painted,
                                std::function<unsigned()> quotePackets)
{
    auto* dispatcher = QAbstractEventDispatcher::instance();
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher,
                     [painted, reported = false]() mutable {
                         if (reported || !painted())
                             return;
                         reported = true;
                         std::printf("painted\n");
                         std::fflush(stdout);
                     });
    auto* input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, dispatcher);
    QObject::connect(input, &QSocketNotifier::activated, input, [quotePackets] {
        char buffer[256];
        const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0)
            _exit(0); // the benchmark is done with this start: no orderly shutdown to wait for
        for (ssize_t i = 0; i < got; ++i)
        {
            if (buffer[i] == '\n')
                std::printf("synced %u\n", quotePackets());
        }
        std::fflush(stdout);
    });
}

} // namespace startup
