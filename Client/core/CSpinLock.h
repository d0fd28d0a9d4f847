#pragma once

#include <atomic>
#include <thread>

// A lock for a few instructions' worth of work (the block pools' free lists, the book lists).
// Any thread; not re-entrant. A taker that finds it held yields the processor before trying
// again. Only taking it is an atomic exchange; giving it back is a plain store.
class CSpinLock
{
public:
    CSpinLock() = default;
    CSpinLock(const CSpinLock&) = delete;
    CSpinLock& operator=(const CSpinLock&) = delete;

    void Lock()
    {
        while (m_held.exchange(true, std::memory_order_acquire))
        {
            // Waits reading, so that a waiter does not pull the line from the holder.
            while (m_held.load(std::memory_order_relaxed))
                std::this_thread::yield();
        }
    }
    void Unlock() { m_held.store(false, std::memory_order_release); }

private:
    std::atomic<bool> m_held{false};
};
