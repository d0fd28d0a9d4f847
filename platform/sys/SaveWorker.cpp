/*
 * Two counters carry the work: Request raises m_requested, and the loop in Run saves until
 * m_served has caught up. Waiters, holders and the worker thread share one mutex and one condition
 * variable, so each state change that may free another is followed by a notify to all.
 */
#include "SaveWorker.h"

#include <utility>

namespace platform {

SaveWorker::SaveWorker(std::function<void()> save) : m_save(std::move(save)) {}

SaveWorker::~SaveWorker()
{
    Stop();
}

void SaveWorker::Request()
{
    std::lock_guard lock(m_mutex);
    ++m_requested;
    if (!m_running)
    {
        m_running = true;
        m_stopping = false;
        m_thread = std::thread([this] { Run(); });
    }
    m_changed.notify_all();
}

void SaveWorker::Wait()
{
    std::unique_lock lock(m_mutex);
    const unsigned long asked = m_requested;
    // With 3 requests made, this returns once m_served reaches 3, even if a fourth arrives
    // meanwhile.
    m_changed.wait(lock, [&] { return m_served >= asked || m_holds > 0 || !m_running; });
}

void SaveWorker::Hold()
{
    std::unique_lock lock(m_mutex);
    ++m_holds;
    m_changed.wait(lock, [&] { return !m_saving; });
}

void SaveWorker::Release()
{
    std::lock_guard lock(m_mutex);
    if (m_holds > 0)
        --m_holds;
    m_changed.notify_all();
}

void SaveWorker::Stop()
{
    std::thread thread;
    {
        std::lock_guard lock(m_mutex);
        if (!m_running)
            return;
        m_stopping = true;
        // Taking the thread out under the lock allows joining without it; Run needs the mutex to
        // finish.
        thread = std::move(m_thread);
        m_changed.notify_all();
    }
    if (thread.joinable())
        thread.join();
}

void SaveWorker::Run()
{
    std::unique_lock lock(m_mutex);
    for (;;)
    {
        m_changed.wait(lock,
                       [&] { return (m_served < m_requested && m_holds == 0) || m_stopping; });
        // A stop serves what is asked, unless a holder is replacing what the save writes.
        if (m_served >= m_requested || m_holds > 0)
            break;
        // Everything asked until now is in what this save writes.
        const unsigned long covers = m_requested;
        m_saving = true;
        // The save runs unlocked so that Request never waits for it; m_saving tells Hold that it
        // is still going.
        lock.unlock();
        m_save();
        lock.lock();
        m_saving = false;
        m_served = covers;
        m_changed.notify_all();
    }
    m_running = false;
    m_changed.notify_all();
}

} // namespace platform
