#pragma once

#include <mutex>

// A bare re-entrant lock: the thread that holds it may take it again, and must leave it as
// often as it entered. Any thread.
class CCritLock
{
public:
    CCritLock() = default;
    virtual ~CCritLock() = default;
    CCritLock(const CCritLock&) = delete;
    CCritLock& operator=(const CCritLock&) = delete;

    void Lock() { m_mutex.lock(); }
    void Unlock() { m_mutex.unlock(); }
    bool TryLock() { return m_mutex.try_lock(); }

private:
    std::recursive_mutex m_mutex;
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
