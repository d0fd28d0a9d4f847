#pragma once
// Stop for one update run, shared by the dialog and the worker's session: Stop marks the run
// cancelled and ends the wait the session has registered. Stop may come from any thread, and
// the session unregisters before it goes, so Stop never reaches a freed session.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace quintrel {

class UpdateStop
{
public:
    void Stop();
    bool Stopped() const;
    // The session's way to end its pending wait; an empty function unregisters it.
    void SetInterrupt(std::function<void()> interrupt);
    // Waits for duration or until Stop; true when stopped.
    bool WaitFor(std::chrono::milliseconds duration);

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_stopped;
    bool m_stop = false;
    std::function<void()> m_interrupt;
};

} // namespace quintrel
