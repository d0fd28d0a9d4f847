#pragma once
// Waiting in the GUI thread's event loop, as the program does, for the Qt benchmarks.

#include "LoopbackFeed.h"

#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <cstdint>

namespace bench {

// Runs the event loop until done() holds; false when timeout passes first.
template <typename Done> bool RunUntil(Done done, std::chrono::seconds timeout)
{
    const int64_t limit = NowNs() + std::chrono::nanoseconds(timeout).count();
    // Wakes the loop now and then, so the time-out is seen when nothing else happens.
    QTimer tick;
    tick.start(10);
    while (!done())
    {
        if (NowNs() > limit)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

} // namespace bench
