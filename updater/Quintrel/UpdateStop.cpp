#include "UpdateStop.h"

namespace quintrel {

bool UpdateStop::Stop()
{
    std::lock_guard lock(m_mutex);
    if (m_committed)
        return false;
    m_stop = true;
    // Called under the lock: the session cannot unregister (and go) while it runs.
    if (m_interrupt)
        m_interrupt();
    return true;
}

bool UpdateStop::Commit()
{
    std::lock_guard lock(m_mutex);
    m_committed = !m_stop;
    return m_committed;
}

bool UpdateStop::Stopped() const
{
    std::lock_guard lock(m_mutex);
    return m_stop;
}

void UpdateStop::SetInterrupt(std::function<void()> interrupt)
{
    std::lock_guard lock(m_mutex);
    m_interrupt = std::move(interrupt);
    if (m_stop && m_interrupt)
        m_interrupt();
}

} // namespace quintrel
