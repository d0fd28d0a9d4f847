/*
 * Checks the table of performance slots and the two reports made from it, one of timer totals and
 * one of trace stamps. The slots are shared by the whole process, so each test resets them before
 * it starts. Values are written straight into the slots and the tick rate is passed in, which
 * keeps the expected times independent of the real clock.
 */
#include "PerfSlots.h"

#include "ScriptedPrompts.h"

#include <gtest/gtest.h>

TEST(PerfSlots, EmptyTableReportsHeadersOnly)
{
    ResetPerfCounters();
    EXPECT_EQ(PerfCountersReport(1000000),
              "Frequence:1000000, Resolution:1us\r\nid\tcounter\tticker\ttime\tAvgTime\tname\r\n");
    EXPECT_EQ(PerfTraceReport(1000000), "Event\t us\r\n");
}

TEST(PerfSlots, TimerSlotShowsTotalAndAverageInMicroseconds)
{
    ResetPerfCounters();
    SetProfileName(3, "TimeSale");
    // The 2000 ticks last 2000 us, and divided by a count of 4 they average 500 us.
    GetPerfSlot(3)->total = 2000; // 0.002 s at 1,000,000 ticks per second
    GetPerfSlot(3)->count = 4;
    GetPerfSlot(7)->total = 10;
    GetPerfSlot(7)->count = 1;
    EXPECT_EQ(PerfCountersReport(1000000),
              "Frequence:1000000, Resolution:1us\r\nid\tcounter\tticker\ttime\tAvgTime\tname\r\n"
              "3\t4\t2000\t2000.0us Avg500\tTimeSale\r\n"
              "7\t1\t10\t10.0us Avg10\tN/A\r\n");
    ProfileStart(3);
    ProfileStop(3);
    EXPECT_EQ(GetPerfSlot(3)->count, 5);
    EXPECT_EQ(GetPerfSlot(kPerfSlotCount), nullptr);
    ResetPerfCounters();
}

TEST(PerfSlots, TraceStampsFillSlotsInOrderAndStopWhenFull)
{
    ResetPerfCounters();
    for (int i = 0; i < kPerfSlotCount + 10; ++i)
        TraceStamp(i == 0 ? "NewOrder" : "OrderActive");
    // The real stamps are replaced, so row 1 shows 3500 - 1000 = 2500 us. Slot 0 gets no row.
    GetPerfSlot(0)->stamp = 1000;
    GetPerfSlot(1)->stamp = 3500;
    GetPerfSlot(2)->stamp = 1000;
    std::string report = PerfTraceReport(1000000);
    // The 48 characters end just before the time of row 2.
    EXPECT_EQ(report.substr(0, 48), "Event\t us\r\n1\tOrderActive\t2500.0us\r\n2\tOrderActive");
    EXPECT_NE(report.find("\r\n499\tOrderActive\t"), std::string::npos);
    EXPECT_EQ(report.find("\r\n500\t"), std::string::npos);
    ResetPerfCounters();
}

TEST(PerfSlots, ReportsShowInBoxesWithTheirTitles)
{
    platform::ScriptedPrompts prompts;
    platform::ScopedPrompts installed(prompts);
    ResetPerfCounters();
    ShowPerfCounters();
    ShowPerfTrace();
    auto records = prompts.Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].caption, kPerfCountersTitle);
    // The rest of this text depends on the machine's clock rate, so the beginning alone is
    // compared.
    EXPECT_EQ(records[0].text.rfind("Frequence:", 0), 0u);
    EXPECT_EQ(records[1].caption, kPerfTraceTitle);
    EXPECT_EQ(records[1].text, "Event\t us\r\n");
}
