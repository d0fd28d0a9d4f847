#pragma once

#include <atomic>
#include <thread>

// A lock for a few instructions' worth of work (the block pools' free lists). Any thread;
// not re-entrant. The counter is 1 when free; a taker that drives it below 0 backs out and
// yields the processor before trying again.
class CSpinLock
{
public:
    CSpinLock() = default;
    CSpinLock(const CSpinLock&) = delete;
    CSpinLock& operator=(const CSpinLock&) = delete;

    void Lock()
    {
        while (m_counter.fetch_sub(1, std::memory_order_acquire) - 1 < 0)
        {
            m_counter.fetch_add(1, std::memory_order_relaxed);
            std::this_thread::yield();
        }
    }
    void Unlock() { m_counter.fetch_add(1, std::memory_order_release); }

private:
    std::atomic<int> m_counter{1};
};
