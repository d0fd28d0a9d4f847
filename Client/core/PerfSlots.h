#pragma once

#include <cstdint>
#include <string>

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
std::int64_t PerfTicks();
std::int64_t PerfFrequency();

void ResetPerfCounters();
void SetProfileName(int slot, const char* name);
void ProfileStart(int slot);
void ProfileStop(int slot);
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
