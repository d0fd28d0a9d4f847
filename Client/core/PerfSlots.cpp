#include "PerfSlots.h"

#include "NumberFormat.h"
#include "Prompts.h"

#include <atomic>
#include <chrono>
#include <cstdio>

PerfSlot core::perf::g_slots[kPerfSlotCount];

namespace {

using core::perf::g_slots;
std::atomic<int> g_traceCount{0};

std::int64_t SteadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

#ifdef PELMORA_PERF_TSC
// The quote handlers time every packet, twice: the time stamp counter costs a few cycles where
// the clock can cost a call into the kernel's page of a virtual machine. Its rate is measured
// against the steady clock from this point, taken as the program loads.
struct TscOrigin
{
    std::int64_t ticks = static_cast<std::int64_t>(__rdtsc());
    std::int64_t ns = SteadyNs();
};
const TscOrigin g_tscOrigin;
#endif

} // namespace

PerfSlot* GetPerfSlot(int i)
{
    return i >= 0 && i < kPerfSlotCount ? &g_slots[i] : nullptr;
}

std::int64_t core::perf::SteadyTicks()
{
    return SteadyNs();
}

std::int64_t PerfFrequency()
{
#ifdef PELMORA_PERF_TSC
    // Ticks per second since the origin; asked in the first 20 ms, it waits them out, so that
    // the rate is good to a part in a thousand or better.
    std::int64_t ticks = 0;
    std::int64_t ns = 0;
    do
    {
        ticks = static_cast<std::int64_t>(__rdtsc()) - g_tscOrigin.ticks;
        ns = SteadyNs() - g_tscOrigin.ns;
    } while (ns < 20'000'000);
    return static_cast<std::int64_t>(static_cast<long double>(ticks) * 1e9L /
                                     static_cast<long double>(ns));
#else
    return 1000000000;
#endif
}

void ResetPerfCounters()
{
    for (PerfSlot& slot : g_slots)
        slot = PerfSlot{};
    g_traceCount = 0;
}

void TraceStamp(const char* name)
{
    if (g_traceCount.load() >= kPerfSlotCount)
        return;
    int i = g_traceCount.fetch_add(1);
    if (i >= kPerfSlotCount)
        return;
    g_slots[i].name = name;
    g_slots[i].stamp = PerfTicks();
}

std::string PerfCountersReport(std::int64_t frequency)
{
    if (frequency <= 0)
        return "Query frequency error!";
    std::string text = "Frequence:" + std::to_string(frequency) +
                       ", Resolution:" + core::FormatDouble(1000000.0 / frequency, 'g', 6) +
                       "us\r\nid\tcounter\tticker\ttime\tAvgTime\tname\r\n";
    for (int i = 0; i < kPerfSlotCount; ++i)
    {
        const PerfSlot& slot = g_slots[i];
        if (slot.total <= 0)
            continue;
        double us = static_cast<double>(slot.total) * 1000000.0 / frequency;
        std::string average =
            slot.count ? core::FormatDouble(us / slot.count, 'g', 6) : std::string("inf");
        text += std::to_string(i) + "\t" + std::to_string(slot.count) + "\t" +
                std::to_string(slot.total) + "\t" + core::FormatDouble(us, 'f', 1) + "us Avg" +
                average + "\t" + (slot.name ? slot.name : "N/A") + "\r\n";
    }
    return text;
}

std::string PerfTraceReport(std::int64_t frequency)
{
    if (frequency <= 0)
        return "Query frequency error!";
    std::string text = "Event\t us\r\n";
    for (int i = 1; i < kPerfSlotCount && g_slots[i].name; ++i)
    {
        double us =
            static_cast<double>(g_slots[i].stamp - g_slots[0].stamp) * 1000000.0 / frequency;
        text += std::to_string(i) + "\t" + g_slots[i].name + "\t" + core::FormatDouble(us, 'f', 1) +
                "us\r\n";
    }
    return text;
}

void ShowPerfCounters()
{
    platform::MessageBox(PerfCountersReport(PerfFrequency()), kPerfCountersTitle);
}

void ShowPerfTrace()
{
    platform::MessageBox(PerfTraceReport(PerfFrequency()), kPerfTraceTitle);
}
