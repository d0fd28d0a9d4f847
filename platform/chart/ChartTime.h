#pragma once
// The charts' one time axis: minutes of the server's wall clock counted from 1970-01-01 00:00,
// with no time zone of the machine in them. Minute stamps (year - 1900 << 20, month << 16,
// day << 11, hour << 6, minute) convert without the zone; epoch seconds convert with the
// server's zone shift. Plain functions.

#include <cstdint>

namespace platform {

class ChartTime
{
public:
    static constexpr int32_t kNoTime = INT32_MIN;
    static constexpr int32_t kMinutesPerDay = 1440;

    // Days from 1970-01-01 of a civil date, and back (proleptic Gregorian).
    static int64_t DaysFromCivil(int year, int month, int day);
    static void CivilFromDays(int64_t days, int& year, int& month, int& day);

    // The wall minute of a stamp; kNoTime for 0 or fields out of range.
    static int32_t FromStamp(uint32_t stamp);
    static uint32_t ToStamp(int32_t minute);
    // The wall minute of an epoch time under a zone shift (wall = epoch + shift).
    static int32_t FromEpoch(int64_t epoch, int32_t zoneShift);
    // The wall minute of a stamp of the machine's local clock, under the server's zone shift.
    static int32_t FromLocalStamp(uint32_t stamp, int32_t zoneShift);

    // The first minute of the bar of interval (minutes, or kIntervalDaily / kIntervalWeekly:
    // weeks start on Monday) that holds minute.
    static int32_t BucketOf(int32_t minute, int interval);
    static int32_t FloorDiv(int64_t a, int64_t b);
};

} // namespace platform
