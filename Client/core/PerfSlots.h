#pragma once

#include <cstdint>
#include <string>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#define PELMORA_PERF_TSC 1
#endif

// The performance slot table: 500 slots that the quote handlers time themselves into
// (SetProfileName, ProfileStart, ProfileStop) and that the new-order trace fills with named
// stamps (TraceStamp). Ticks come from the processor's time stamp counter where there is one
// (PerfFrequency gives its rate), else from the steady clock in nanoseconds. The timers run on
// the GUI thread; the trace counter is atomic.

constexpr int kPerfSlotCount = 500;
constexpr const char* kPerfCountersTitle = "Performance";
constexpr const char* kPerfTraceTitle = "Performance Log";

struct PerfSlot
{
    const char* name; // a static text; null = free slot
    std::int64_t total;
    std::int64_t stamp;
    std::int64_t count;
};

// Slot i, or null outside the table.
PerfSlot* GetPerfSlot(int i);
std::int64_t PerfFrequency();

namespace core::perf {
std::int64_t SteadyTicks();
} // namespace core::perf

// Inline: every quote packet takes two.
inline std::int64_t PerfTicks()
{
#ifdef PELMORA_PERF_TSC
    return static_cast<std::int64_t>(__rdtsc());
#else
    return core::perf::SteadyTicks();
#endif
}

void ResetPerfCounters();

namespace core::perf {
extern PerfSlot g_slots[kPerfSlotCount];
} // namespace core::perf

// Inline: the quote handlers call these on every packet.
inline void SetProfileName(int slot, const char* name)
{
    if (slot >= 0 && slot < kPerfSlotCount)
        core::perf::g_slots[slot].name = name;
}
inline void ProfileStart(int slot)
{
    if (slot < 0 || slot >= kPerfSlotCount)
        return;
    core::perf::g_slots[slot].stamp = PerfTicks();
}
inline void ProfileStop(int slot)
{
    if (slot < 0 || slot >= kPerfSlotCount)
        return;
    PerfSlot& s = core::perf::g_slots[slot];
    s.total += PerfTicks() - s.stamp;
    ++s.count;
}
// Takes the next trace slot for name (a static text) with the current tick; nothing once the
// table is full.
void TraceStamp(const char* name);

// The texts of the two diagnostics boxes (titles kPerfCountersTitle and kPerfTraceTitle), with
// CR LF line ends, for a counter of the given frequency in ticks per second.
std::string PerfCountersReport(std::int64_t frequency);
std::string PerfTraceReport(std::int64_t frequency);

// The two reports in message boxes of the prompt service.
void ShowPerfCounters();
void ShowPerfTrace();
