#include "Clock.h"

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
