#pragma once
// Stop for one update run, shared by the dialog and the worker's session: Stop marks the run
// cancelled and ends the wait the session has registered. Stop may come from any thread, and
// the session unregisters before it goes, so Stop never reaches a freed session.

#include <functional>
#include <mutex>

namespace quintrel {

class UpdateStop
{
public:
    // False when the run had already passed its commit, and goes on to its end.
    bool Stop();
    bool Stopped() const;
    // The run starts changing the program folder: from now on Stop leaves it to finish (or
    // roll back). False when it was stopped before.
    bool Commit();
    // The session's way to end its pending wait; an empty function unregisters it.
    void SetInterrupt(std::function<void()> interrupt);

private:
    mutable std::mutex m_mutex;
    bool m_stop = false;
    bool m_committed = false;
    std::function<void()> m_interrupt;
};

} // namespace quintrel
