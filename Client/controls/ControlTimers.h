#pragma once

#include <QObject>

#include <functional>
#include <map>

class QTimer;

namespace controls {

// A control's timers under their logical ids, each a Qt timer that calls the control's timer
// handler with its id. Tests call the handler directly instead of waiting. GUI thread; owns
// the timers.
class ControlTimers
{
public:
    explicit ControlTimers(std::function<void(int)> onTimer);
    ~ControlTimers();
    ControlTimers(const ControlTimers&) = delete;
    ControlTimers& operator=(const ControlTimers&) = delete;

    // Starts the timer, or restarts it with the new interval when it runs.
    void Set(int id, int milliseconds);
    void Kill(int id);
    bool IsRunning(int id) const;
    int Interval(int id) const;

private:
    std::function<void(int)> m_onTimer;
    std::map<int, QTimer*> m_timers;
};

} // namespace controls
