/*
 * Keeps one process-wide atomic pointer to the installed clock, which SetClock and ScopedClock
 * replace and GetClock reads, with null standing for the system clock.
 */
#include "Clock.h"

#include <chrono>

namespace platform {

namespace {
SystemClock g_systemClock;
std::atomic<Clock*> g_clock{nullptr};
} // namespace

std::time_t SystemClock::Now() const
{
    return std::time(nullptr);
}

Clock& GetClock()
{
    Clock* clock = g_clock.load();
    return clock ? *clock : g_systemClock;
}

void SetClock(Clock* clock)
{
    g_clock.store(clock);
}

uint64_t Clock::TickCount() const
{
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

uint64_t FixedClock::TickCount() const
{
    return m_ticksPinned.load() ? m_ticks.load() : Clock::TickCount();
}

void FixedClock::SetTicks(uint64_t ms)
{
    // The value goes in before the flag, so a reader that sees the pin never gets the initial 0.
    m_ticks.store(ms);
    m_ticksPinned.store(true);
}

std::tm LocalTime(std::time_t t)
{
    std::tm result{};
    localtime_r(&t, &result);
    return result;
}

ScopedClock::ScopedClock(Clock& clock) : m_previous(g_clock.exchange(&clock)) {}

ScopedClock::~ScopedClock()
{
    g_clock.store(m_previous);
}

} // namespace platform
