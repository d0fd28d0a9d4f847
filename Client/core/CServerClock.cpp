/*
 * Learns the server's clock from an epoch time and the wall clock shown at that moment, and keeps
 * two differences: one against this machine's clock, one against the local zone. Conversions use
 * the C library's local-time calls and apply the zone shift around them. Until SetServerTime runs
 * both differences are 0, so results are plain local time. The minute stamps use the local zone
 * alone.
 */
#include "CServerClock.h"

#include "Clock.h"

namespace {

std::time_t LocalMakeTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1; // let the zone's rules decide daylight saving
    return std::mktime(&tm);
}

std::optional<std::tm> LocalTm(std::time_t t)
{
    std::tm tm{};
    if (!localtime_r(&t, &tm))
        return std::nullopt;
    return tm;
}

} // namespace

CServerClock::CServerClock()
{
    if (auto today = LocalTm(platform::Now()))
    {
        today->tm_hour = 0;
        today->tm_min = 0;
        today->tm_sec = 0;
        // Daylight saving may have changed since midnight, so today's flag must not be reused.
        today->tm_isdst = -1;
        m_dayStart = std::mktime(&*today);
    }
}

int CServerClock::SetServerTime(std::time_t t, int year, int month, int day, int hour, int minute,
                                int second)
{
    // If the server shows 09:30 at 14:30 UTC and the local zone is UTC-6, 09:30 local is 15:30 UTC
    // and the shift is -3600.
    m_zoneShift =
        static_cast<std::int32_t>(t - LocalMakeTime(year, month, day, hour, minute, second));
    m_clockOffset = static_cast<std::int32_t>(t - platform::Now());
    m_dayStart = t - (hour * 3600 + minute * 60 + second);
    return 1;
}

std::time_t CServerClock::GetNow() const
{
    return platform::Now() + m_clockOffset;
}

std::time_t CServerClock::MakeTime(int year, int month, int day, int hour, int minute,
                                   int second) const
{
    return LocalMakeTime(year, month, day, hour, minute, second) + m_zoneShift;
}

std::optional<std::tm> CServerClock::GetServerTm(std::time_t t) const
{
    return LocalTm(ToServerWall(t));
}

std::string CServerClock::FmtDateTime(std::time_t t) const
{
    return Format(t, "%m/%d/%y %H:%M:%S");
}

std::string CServerClock::FmtTime(std::time_t t) const
{
    // Unlike in Format, 0 is not blank here: it prints as a time of day.
    auto tm = GetServerTm(t);
    if (!tm)
        return "";
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", &*tm);
    return text;
}

std::string CServerClock::Format(std::time_t t, const char* format) const
{
    if (t == 0)
        return "";
    auto tm = GetServerTm(t);
    if (!tm)
        return "";
    char text[100];
    if (std::strftime(text, sizeof text, format, &*tm) == 0)
        return "";
    return text;
}

std::uint32_t CMinuteStamp::FromTime(std::time_t t)
{
    auto tm = LocalTm(t);
    if (!tm)
        return 0;
    return Set(tm->tm_year + 1900, tm->tm_mon + 1, tm->tm_mday, tm->tm_hour, tm->tm_min);
}

std::uint32_t CMinuteStamp::Set(int year, int month, int day, int hour, int minute)
{
    if (year < 1900 || year > 2100)
        return 0;
    auto byte = [](int v) { return static_cast<std::uint32_t>(v) & 0xFF; };
    // 15 March 2024 09:30 packs 124, 3, 15, 9 and 30 into 130251358. Only the year is
    // range-checked; a day of 32 would spill into the month bits.
    return (static_cast<std::uint32_t>(year - 1900) << 20) | (byte(month) << 16) |
           (byte(day) << 11) | (byte(hour) << 6) | byte(minute);
}
