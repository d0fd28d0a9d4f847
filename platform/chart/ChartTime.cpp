/*
 * Turns packed stamps and epoch seconds into wall minutes and rounds those down to the start of a
 * bar. Calendar work goes through day numbers, and a minute is split into its day and the rest by
 * FloorDiv, so the rest stays between 0 and 1439 before 1970 too.
 */
#include "ChartTime.h"

#include "ChartEngine.h"

#include <ctime>

namespace platform {

int64_t ChartTime::DaysFromCivil(int year, int month, int day)
{
    // Years are counted from March, which puts the leap day last: January and February belong to
    // the year before, and mp runs from 0 for March to 11 for February.
    const int64_t y = static_cast<int64_t>(year) - (month <= 2 ? 1 : 0);
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t mp = (month + 9) % 12;
    // Days before the month, counted from March, then the day: for 1 May mp is 2 and (306 + 2) / 5
    // gives 61, the 31 of March and 30 of April.
    const int64_t doy = (153 * mp + 2) / 5 + day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void ChartTime::CivilFromDays(int64_t days, int& year, int& month, int& day)
{
    const int64_t z = days + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

// Rounds towards minus infinity where C++ division cuts towards zero: -1 by 1440 gives -1, the day
// before 1970, not 0.
int32_t ChartTime::FloorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return static_cast<int32_t>(q);
}

int32_t ChartTime::FromStamp(uint32_t stamp)
{
    if (stamp == 0)
        return kNoTime;
    const int year = static_cast<int>(stamp >> 20) + 1900;
    const int month = static_cast<int>((stamp >> 16) & 0xF);
    const int day = static_cast<int>((stamp >> 11) & 0x1F);
    const int hour = static_cast<int>((stamp >> 6) & 0x1F);
    const int minute = static_cast<int>(stamp & 0x3F);
    if (month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59)
        return kNoTime;
    return static_cast<int32_t>(DaysFromCivil(year, month, day) * kMinutesPerDay + hour * 60 +
                                minute);
}

uint32_t ChartTime::ToStamp(int32_t minute)
{
    int year = 0;
    int month = 0;
    int day = 0;
    CivilFromDays(FloorDiv(minute, kMinutesPerDay), year, month, day);
    const int inDay = minute - FloorDiv(minute, kMinutesPerDay) * kMinutesPerDay;
    // Years outside this range give 0, which FromStamp reads as kNoTime; kNoTime itself lands here
    // too, far before 1900.
    if (year < 1900 || year > 2100)
        return 0;
    return (static_cast<uint32_t>(year - 1900) << 20) | (static_cast<uint32_t>(month) << 16) |
           (static_cast<uint32_t>(day) << 11) | (static_cast<uint32_t>(inDay / 60) << 6) |
           static_cast<uint32_t>(inDay % 60);
}

int32_t ChartTime::FromEpoch(int64_t epoch, int32_t zoneShift)
{
    return FloorDiv(epoch + zoneShift, 60);
}

int32_t ChartTime::FromLocalStamp(uint32_t stamp, int32_t zoneShift)
{
    const int32_t fields = FromStamp(stamp);
    if (fields == kNoTime)
        return kNoTime;
    int year = 0;
    int month = 0;
    int day = 0;
    CivilFromDays(FloorDiv(fields, kMinutesPerDay), year, month, day);
    const int inDay = fields - FloorDiv(fields, kMinutesPerDay) * kMinutesPerDay;
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = inDay / 60;
    tm.tm_min = inDay % 60;
    // Lets mktime decide whether summer time applies on that date; a fixed 0 could put the result
    // an hour off.
    tm.tm_isdst = -1;
    const std::time_t epoch = std::mktime(&tm);
    if (epoch == static_cast<std::time_t>(-1))
        return kNoTime;
    return FromEpoch(epoch, zoneShift);
}

int32_t ChartTime::BucketOf(int32_t minute, int interval)
{
    if (interval == kIntervalWeekly)
    {
        // Day 0 was a Thursday: Monday-based weeks start three days before it.
        const int32_t day = FloorDiv(minute, kMinutesPerDay);
        // The second % 7 keeps the offset within 0 to 6 before 1970: day -5, a Saturday, gives 5
        // and so Monday -10.
        const int32_t monday = day - (((day + 3) % 7) + 7) % 7;
        return monday * kMinutesPerDay;
    }
    if (interval <= 1)
        return minute;
    return FloorDiv(minute, interval) * interval;
}

} // namespace platform
