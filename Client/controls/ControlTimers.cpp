/*
 * Gives a control timers numbered by id: Set creates a QTimer the first time an id is used and
 * reuses it afterwards, Kill stops it but keeps it, and the destructor deletes them.
 */
#include "ControlTimers.h"

#include <QTimer>

namespace controls {

ControlTimers::ControlTimers(std::function<void(int)> onTimer) : m_onTimer(std::move(onTimer)) {}

ControlTimers::~ControlTimers()
{
    for (auto& [id, timer] : m_timers)
    {
        delete timer;
    }
}

void ControlTimers::Set(int id, int milliseconds)
{
    // A new id gets a null entry here, and the reference puts the timer created below straight
    // into the map.
    QTimer*& timer = m_timers[id];
    if (timer == nullptr)
    {
        timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [this, id] { m_onTimer(id); });
    }
    timer->start(milliseconds);
}

void ControlTimers::Kill(int id)
{
    auto it = m_timers.find(id);
    if (it != m_timers.end())
    {
        it->second->stop();
    }
}

bool ControlTimers::IsRunning(int id) const
{
    auto it = m_timers.find(id);
    return it != m_timers.end() && it->second->isActive();
}

int ControlTimers::Interval(int id) const
{
    auto it = m_timers.find(id);
    return it != m_timers.end() && it->second->isActive() ? it->second->interval() : 0;
}

} // namespace controls
