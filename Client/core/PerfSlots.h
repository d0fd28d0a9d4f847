#pragma once

#include <cstdint>
#include <string>

// The performance slot table: 500 slots that the quote handlers time themselves into
// (SetProfileName, ProfileStart, ProfileStop) and that the new-order trace fills with named
// stamps (TraceStamp). Ticks come from the processor's time stamp counter where there is one
// (PerfFrequency gives its rate), else from the steady clock in nanoseconds. The timers run on
// the GUI thread; the trace counter is atomic.
//
// A slot counts every call but times one call in kPerfSampleEvery (the first, then every
// kPerfSampleEvery-th): reading the clock twice costs a short handler a tenth of its time on a
// virtual machine. The report scales the timed calls' ticks up to all calls.

constexpr int kPerfSlotCount = 500;
constexpr const char* kPerfCountersTitle = "Performance";
constexpr const char* kPerfTraceTitle = "Performance Log";
constexpr std::int64_t kPerfSampleEvery = 8;

struct PerfSlot
{
    const char* name;   // a static text; null = free slot
    std::int64_t total; // ticks of the timed calls
    std::int64_t stamp; // a timed call's start; 0 while no timed call runs
    std::int64_t count; // calls
    std::int64_t timed; // calls timed into total; 0 when total holds every call's ticks
};

// Slot i, or null outside the table.
PerfSlot* GetPerfSlot(int i);
std::int64_t PerfTicks();
std::int64_t PerfFrequency();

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
    PerfSlot& s = core::perf::g_slots[slot];
    s.stamp = s.count % kPerfSampleEvery == 0 ? PerfTicks() : 0;
}
inline void ProfileStop(int slot)
{
    if (slot < 0 || slot >= kPerfSlotCount)
        return;
    PerfSlot& s = core::perf::g_slots[slot];
    if (s.stamp != 0)
    {
        s.total += PerfTicks() - s.stamp;
        ++s.timed;
        s.stamp = 0;
    }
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
