#pragma once
// The poster of tests: socket messages and status refreshes wait in a queue until the test's
// thread, standing in for the GUI thread, pumps them. Posting is safe from any thread.

#include "MsgPoster.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace net {

class QueuedMsgPoster : public MsgPoster
{
public:
    struct Msg
    {
        CServerConn* conn; // null for a status refresh
        int msg;           // socket message, or the status lParam
        int error;
    };

    // Installs itself for its lifetime.
    QueuedMsgPoster();
    ~QueuedMsgPoster() override;

    void PostSocketMsg(CServerConn* conn, int msg, int error) override;
    void PostStatus(int lParam) override;

    // Runs the oldest message on this thread; false when none waits.
    bool RunOne();
    // Runs messages, including those posted meanwhile, until the queue is empty; their count.
    int Pump();
    // Runs messages as they come until done() holds; false when timeout passes first.
    bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
    // Posts a test's own event behind what is queued now; it runs in turn.
    void PostCall(std::function<void()> call);

    size_t Waiting() const;
    std::vector<int> Statuses() const;

private:
    struct Entry
    {
        Msg msg;
        std::function<void()> call;
    };

    mutable std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<Entry> m_queue;
    std::vector<int> m_statuses;
    MsgPoster* m_previous;
};

} // namespace net
