#pragma once
// The program's source of "now". Code that needs the wall-clock time asks platform::Now(), and
// code that measures intervals asks platform::TickCount(), so tests can install a FixedClock
// and get the same answer on every run and on every machine.

#include <atomic>
#include <cstdint>
#include <ctime>

namespace platform {

class Clock
{
public:
    virtual ~Clock() = default;
    virtual std::time_t Now() const = 0;
    // Milliseconds of a steady clock that never goes back; the machine's unless overridden.
    virtual uint64_t TickCount() const;
};

// The machine's clock.
class SystemClock : public Clock
{
public:
    std::time_t Now() const override;
};

// A clock that stands still until told to move; safe to read from any thread. Its tick count
// follows the machine's until SetTicks pins it, so that waits with a time-out still end.
class FixedClock : public Clock
{
public:
    explicit FixedClock(std::time_t now) : m_now(now) {}
    std::time_t Now() const override { return m_now.load(); }
    void Set(std::time_t now) { m_now.store(now); }
    void Advance(std::time_t seconds) { m_now.fetch_add(seconds); }

    uint64_t TickCount() const override;
    void SetTicks(uint64_t ms);
    void AdvanceTicks(uint64_t ms) { m_ticks.fetch_add(ms); }

private:
    std::atomic<std::time_t> m_now;
    std::atomic<bool> m_ticksPinned{false};
    std::atomic<uint64_t> m_ticks{0};
};

// The installed clock; the system clock unless a test installed another.
Clock& GetClock();
// Installs clock (not owned; it must outlive its use); null restores the system clock.
void SetClock(Clock* clock);
inline std::time_t Now()
{
    return GetClock().Now();
}

// Milliseconds of a steady clock that never goes back, from the installed clock: the tick
// count for measuring intervals (time-outs, rates, traffic). Any thread.
inline uint64_t TickCount()
{
    return GetClock().TickCount();
}

// Local broken-down time of t (thread-safe).
std::tm LocalTime(std::time_t t);

// Installs a clock for the life of a scope (a test fixture) and restores the previous one.
class ScopedClock
{
public:
    explicit ScopedClock(Clock& clock);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    Clock* m_previous;
};

} // namespace platform
