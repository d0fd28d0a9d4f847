#pragma once
// Runs one save on a thread of its own whenever asked, so the asking thread never waits for
// the disk. Requests that come while a save runs are served by one more save after it: a
// burst of requests costs at most two saves, and the last save always follows the last
// request. The thread starts with the first request and ends with Stop. Any thread.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

class SaveWorker
{
public:
    explicit SaveWorker(std::function<void()> save);
    ~SaveWorker();
    SaveWorker(const SaveWorker&) = delete;
    SaveWorker& operator=(const SaveWorker&) = delete;

    // Asks for a save that starts after this call.
    void Request();
    // Returns once every request made before the call has been served (at once while held).
    void Wait();
    // Waits for the save that runs now and keeps further ones from starting until Release:
    // for a caller that replaces what the save writes. Requests meanwhile are kept.
    void Hold();
    void Release();
    // Serves what was asked, then ends the thread; a later request starts it again.
    void Stop();

private:
    void Run();

    std::function<void()> m_save;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::thread m_thread;
    unsigned long m_requested = 0; // requests made
    unsigned long m_served = 0;    // requests the saves done so far have covered
    bool m_running = false;        // a thread runs Run (m_thread, or one that Stop is joining)
    bool m_saving = false;
    bool m_stopping = false;
    int m_holds = 0;
};

} // namespace platform
