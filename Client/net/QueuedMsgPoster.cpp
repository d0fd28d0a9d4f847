/*
 * Queues socket messages, status values and calls from any thread and runs them in order on the
 * thread that pumps. One mutex guards the queue and the recorded statuses, and each post wakes a
 * waiting PumpUntil.
 */
#include "QueuedMsgPoster.h"

#include <algorithm>

namespace net {

QueuedMsgPoster::QueuedMsgPoster() : m_previous(GetMsgPoster())
{
    SetMsgPoster(this);
}

QueuedMsgPoster::~QueuedMsgPoster()
{
    // Puts back the poster found at construction, so nested posters must be destroyed in reverse
    // order.
    SetMsgPoster(m_previous);
}

void QueuedMsgPoster::PostSocketMsg(CServerConn* conn, int msg, int error)
{
    {
        std::lock_guard hold(m_mutex);
        m_queue.push_back({{conn, msg, error}, {}});
    }
    m_posted.notify_all();
}

void QueuedMsgPoster::PostStatus(int lParam)
{
    {
        std::lock_guard hold(m_mutex);
        // A null connection with no call marks a status entry; its msg field carries lParam.
        m_queue.push_back({{nullptr, lParam, 0}, {}});
    }
    m_posted.notify_all();
}

void QueuedMsgPoster::PostCall(std::function<void()> call)
{
    {
        std::lock_guard hold(m_mutex);
        m_queue.push_back({{nullptr, 0, 0}, std::move(call)});
    }
    m_posted.notify_all();
}

bool QueuedMsgPoster::RunOne()
{
    Entry entry;
    {
        std::lock_guard hold(m_mutex);
        if (m_queue.empty())
            return false;
        entry = std::move(m_queue.front());
        m_queue.pop_front();
        if (entry.msg.conn == nullptr && !entry.call)
            m_statuses.push_back(entry.msg.msg);
    }
    // Runs after the lock is released, so a handler can post again without deadlock.
    if (entry.call)
        entry.call();
    else if (entry.msg.conn != nullptr)
        HandleSocketMsg(entry.msg.conn, entry.msg.msg, entry.msg.error);
    return true;
}

int QueuedMsgPoster::Pump()
{
    int count = 0;
    // Also runs what the handlers post meanwhile, and ends once the queue is empty.
    while (RunOne())
        ++count;
    return count;
}

bool QueuedMsgPoster::PumpUntil(const std::function<bool()>& done,
                                std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;)
    {
        while (RunOne())
        {
            // Tested after each entry, so those behind the one that fulfils the condition stay
            // queued.
            if (done())
                return true;
        }
        if (done())
            return true;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return false;
        // Also wakes now and then for conditions that change without a message.
        std::unique_lock hold(m_mutex);
        // Waits at most 10 ms, or less when the deadline is nearer, before done is tested again.
        m_posted.wait_until(hold, std::min(deadline, now + std::chrono::milliseconds(10)),
                            [this] { return !m_queue.empty(); });
    }
}

size_t QueuedMsgPoster::Waiting() const
{
    std::lock_guard hold(m_mutex);
    return m_queue.size();
}

std::vector<int> QueuedMsgPoster::Statuses() const
{
    std::lock_guard hold(m_mutex);
    return m_statuses;
}

} // namespace net
