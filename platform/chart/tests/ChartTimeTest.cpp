/*
 * Pins down the conversions between packed stamps, epoch seconds, civil dates and minutes since
 * 1970, and the start of the bucket a minute falls in.
 */
#include "ChartTime.h"

#include "ChartEngine.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(ChartTime, StampsAndCivilDatesConvertBothWaysWithoutTheMachinesZone)
{
    EXPECT_EQ(ChartTime::DaysFromCivil(1970, 1, 1), 0);
    EXPECT_EQ(ChartTime::DaysFromCivil(2000, 3, 1), 11017);
    // The last value lies past 2^31 seconds, so going through signed 32-bit seconds would
    // overflow.
    for (int32_t minute : {0, 15 * 1440 + 59, 28333333, 38000000})
        EXPECT_EQ(ChartTime::FromStamp(ChartTime::ToStamp(minute)), minute) << minute;
    // 2023-11-14 22:13 as the packed stamp.
    const uint32_t stamp = (123u << 20) | (11u << 16) | (14u << 11) | (22u << 6) | 13u;
    EXPECT_EQ(ChartTime::FromStamp(stamp), 28333333);
    EXPECT_EQ(ChartTime::FromStamp(0), ChartTime::kNoTime);
    EXPECT_EQ(ChartTime::FromStamp((123u << 20) | (13u << 16) | (1u << 11)), ChartTime::kNoTime);
    // One second before 1970 belongs to minute -1; division that truncates towards zero would give
    // 0.
    EXPECT_EQ(ChartTime::FromEpoch(-1, 0), -1);
}

TEST(ChartTime, BucketsStartAtTheirIntervalAndWeeksOnMonday)
{
    const int32_t tuesday = 19675 * 1440 + 22 * 60 + 13; // 2023-11-14 22:13
    EXPECT_EQ(ChartTime::BucketOf(tuesday, 1), tuesday);
    EXPECT_EQ(ChartTime::BucketOf(tuesday, 15), 19675 * 1440 + 22 * 60);
    EXPECT_EQ(ChartTime::BucketOf(tuesday, 60), 19675 * 1440 + 22 * 60);
    EXPECT_EQ(ChartTime::BucketOf(tuesday, kIntervalDaily), 19675 * 1440);
    EXPECT_EQ(ChartTime::BucketOf(tuesday, kIntervalWeekly), 19674 * 1440);
    // Minute -1 is on Wednesday 31 December 1969, so its week starts on Monday, day -3.
    EXPECT_EQ(ChartTime::BucketOf(-1, kIntervalWeekly), -3 * 1440);
}

} // namespace
} // namespace platform
