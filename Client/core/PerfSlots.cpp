#include "PerfSlots.h"

#include "NumberFormat.h"
#include "Prompts.h"

#include <atomic>
#include <chrono>
#include <cstdio>

namespace {

PerfSlot g_slots[kPerfSlotCount];
std::atomic<int> g_traceCount{0};

} // namespace

PerfSlot* GetPerfSlot(int i)
{
    return i >= 0 && i < kPerfSlotCount ? &g_slots[i] : nullptr;
}

std::int64_t PerfTicks()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::int64_t PerfFrequency()
{
    return 1000000000;
}

void ResetPerfCounters()
{
    for (PerfSlot& slot : g_slots)
        slot = PerfSlot{};
    g_traceCount = 0;
}

void SetProfileName(int slot, const char* name)
{
    if (PerfSlot* s = GetPerfSlot(slot))
        s->name = name;
}

void ProfileStart(int slot)
{
    if (PerfSlot* s = GetPerfSlot(slot))
        s->stamp = PerfTicks();
}

void ProfileStop(int slot)
{
    if (PerfSlot* s = GetPerfSlot(slot))
    {
        s->total += PerfTicks() - s->stamp;
        ++s->count;
    }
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
