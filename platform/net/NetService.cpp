#include "NetService.h"

#include "NetIo.h"

#include <asio/executor_work_guard.hpp>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace platform::net {

namespace {

// The context lives as long as the process: sockets of connections that outlive a stop of the
// service still belong to it.
asio::io_context& Context()
{
    static asio::io_context* context = new asio::io_context(8);
    return *context;
}

struct Service
{
    std::mutex mutex; // start, stop and the thread list
    std::atomic<bool> running{false};
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
    std::vector<std::thread> threads;
    std::atomic<int> liveThreads{0};
};

Service& TheService()
{
    static Service* service = new Service;
    return *service;
}

void IoWorkerThread()
{
    Service& service = TheService();
    for (;;)
    {
        try
        {
            Context().run();
            break;
        }
        catch (...)
        {
            // A handler must not end the thread; the others would be left with its work.
        }
    }
    service.liveThreads.fetch_sub(1);
}

} // namespace

asio::io_context& IoContext()
{
    return Context();
}

bool ServiceRunning()
{
    return TheService().running.load();
}

} // namespace platform::net

using namespace platform::net;

int StartNetService()
{
    Service& service = TheService();
    std::lock_guard hold(service.mutex);
    if (service.running.load())
    {
        return -1;
    }
    Context().restart();
    service.work.emplace(Context().get_executor());
    service.running.store(true);
    return 0;
}

int StartIoWorker()
{
    Service& service = TheService();
    std::lock_guard hold(service.mutex);
    if (!service.running.load())
    {
        return -1;
    }
    service.liveThreads.fetch_add(1);
    service.threads.emplace_back(IoWorkerThread);
    return 0;
}

void StopNetService()
{
    Service& service = TheService();
    std::lock_guard hold(service.mutex);
    if (!service.running.load())
    {
        return;
    }
    CloseAllConnections();
    service.work.reset();
    // Let the closes and the completions they cause run, then stop whatever is left.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (service.liveThreads.load() > 0 && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Context().stop();
    for (std::thread& thread : service.threads)
    {
        thread.join();
    }
    service.threads.clear();
    // On a busy machine the threads may have stopped before every close ran: run what is
    // ready now on this thread, which is the only one left, so no socket stays open.
    Context().restart();
    Context().poll();
    service.running.store(false);
}

bool IsNetServiceRunning()
{
    return ServiceRunning();
}
