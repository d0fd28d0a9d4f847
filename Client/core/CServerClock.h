#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

// The order server's clock as learnt at logon: how far it runs ahead of ours (clock offset)
// and how its wall clock relates to the local zone (zone shift). Turns epoch times into the
// server's wall-clock fields and texts. Written at logon and read on the GUI thread. "Now"
// comes from the platform clock, so tests fix it.
class CServerClock
{
public:
    CServerClock();
    virtual ~CServerClock() = default;

    // t: the server's epoch time; the rest: its wall clock at t (month 1-12).
    int SetServerTime(std::time_t t, int year, int month, int day, int hour, int minute,
                      int second);
    std::time_t GetNow() const;
    // The epoch time of a server wall-clock moment (month 1-12).
    std::time_t MakeTime(int year, int month, int day, int hour, int minute, int second) const;
    // The value whose local broken-down time shows the server's wall clock at t.
    std::time_t ToServerWall(std::time_t t) const { return t - m_zoneShift; }
    std::optional<std::tm> GetServerTm(std::time_t t) const;
    std::time_t GetDayStart() const { return m_dayStart; }

    // "%m/%d/%y %H:%M:%S"; "" for 0 or a time that cannot be converted.
    std::string FmtDateTime(std::time_t t) const;
    // "%H:%M:%S"; "" for a time that cannot be converted.
    std::string FmtTime(std::time_t t) const;
    // strftime of the server wall clock (at most 99 characters); "" for 0 or on failure.
    std::string Format(std::time_t t, const char* format) const;

    std::int32_t GetZoneShift() const { return m_zoneShift; }
    std::int32_t GetClockOffset() const { return m_clockOffset; }

private:
    std::int32_t m_zoneShift = 0;
    std::int32_t m_clockOffset = 0;
    std::time_t m_dayStart = 0;
};

// A local date and minute packed in 32 bits: year - 1900 (bits 20-31), month (16-19),
// day (11-15), hour (6-10), minute (0-5). 0 means no time; stamps compare in time order.
class CMinuteStamp
{
public:
    static std::uint32_t FromTime(std::time_t t);
    // 0 for a year outside 1900 to 2100.
    static std::uint32_t Set(int year, int month, int day, int hour, int minute);
};
