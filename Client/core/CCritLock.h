#pragma once

#include <atomic>
#include <mutex>
#include <pthread.h>

// A bare re-entrant lock: the thread that holds it may take it again, and must leave it as
// often as it entered. Any thread.
//
// A plain mutex with an owner mark rather than std::recursive_mutex, which costs about twice
// as much per uncontended round trip; every single container operation pays it.
class CCritLock
{
public:
    CCritLock() = default;
    virtual ~CCritLock() = default;
    CCritLock(const CCritLock&) = delete;
    CCritLock& operator=(const CCritLock&) = delete;

    void Lock()
    {
        const void* me = ThisThread();
        // Only this thread can have stored its own id, so a relaxed read is enough.
        if (m_owner.load(std::memory_order_relaxed) == me)
        {
            ++m_depth;
            return;
        }
        m_mutex.lock();
        m_owner.store(me, std::memory_order_relaxed);
        m_depth = 1;
    }
    bool TryLock()
    {
        const void* me = ThisThread();
        if (m_owner.load(std::memory_order_relaxed) == me)
        {
            ++m_depth;
            return true;
        }
        if (!m_mutex.try_lock())
            return false;
        m_owner.store(me, std::memory_order_relaxed);
        m_depth = 1;
        return true;
    }
    // Only the holder may call it.
    void Unlock()
    {
        if (--m_depth != 0)
            return;
        m_owner.store(nullptr, std::memory_order_relaxed);
        m_mutex.unlock();
    }

private:
    // The calling thread's mark, read without a call: the address of its control block, the
    // same in every module of the process (a thread-local variable's address could differ
    // between the program and a library built with its own copy of this header).
    static const void* ThisThread()
    {
#if defined(__has_builtin) && __has_builtin(__builtin_thread_pointer)
        return __builtin_thread_pointer();
#else
        return reinterpret_cast<const void*>(pthread_self());
#endif
    }

    std::mutex m_mutex;
    std::atomic<const void*> m_owner{nullptr};
    unsigned m_depth = 0;
};

// Holds any object with Lock and Unlock (a CCritLock, a locked container, a CSpinLock) for
// the guard's scope.
template <class T> class ScopedLock
{
public:
    explicit ScopedLock(T& lockable) : m_lockable(lockable) { m_lockable.Lock(); }
    ~ScopedLock() { m_lockable.Unlock(); }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

private:
    T& m_lockable;
};
