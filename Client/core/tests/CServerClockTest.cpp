/*
 * Checks that CServerClock shows epoch times on the server's wall clock and that CMinuteStamp
 * packs local minutes into numbers. The fixture pins the two outside inputs, the TZ variable and
 * the current time, so the expected texts do not depend on the machine. A clock shows local time
 * until SetServerTime gives it one moment both as an epoch time and as the server's date and time.
 */
#include "CServerClock.h"

#include "Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Runs a test in a fixed zone and at a fixed "now".
class ServerClockTest : public ::testing::Test
{
protected:
    void SetUp() override { SetZone("America/New_York"); }
    void TearDown() override
    {
        if (m_oldTz.empty())
            unsetenv("TZ");
        else
            setenv("TZ", m_oldTz.c_str(), 1);
        tzset();
    }
    void SetZone(const char* zone)
    {
        if (m_oldTz.empty() && std::getenv("TZ"))
            m_oldTz = std::getenv("TZ");
        setenv("TZ", zone, 1);
        // localtime_r need not read TZ by itself, so tzset has to follow each change of the
        // variable.
        tzset();
    }
    static std::time_t Local(int y, int mo, int d, int h, int mi)
    {
        std::tm tm{};
        tm.tm_year = y - 1900;
        tm.tm_mon = mo - 1;
        tm.tm_mday = d;
        tm.tm_hour = h;
        tm.tm_min = mi;
        // -1 lets mktime decide on daylight saving from the date: 5 March 2009 is taken as EST, 1
        // November 00:59 as EDT.
        tm.tm_isdst = -1;
        return std::mktime(&tm);
    }

    std::string m_oldTz;
    platform::FixedClock m_clock{1236265200}; // 2009-03-05 15:00:00 UTC
    // Refers to m_clock, so it must be declared after it: built later, destroyed first.
    platform::ScopedClock m_useClock{m_clock};
};

} // namespace

TEST_F(ServerClockTest, BeforeLogonShowsLocalTime)
{
    CServerClock clock;
    EXPECT_EQ(clock.GetNow(), m_clock.Now());
    EXPECT_EQ(clock.FmtTime(Local(2009, 3, 5, 10, 0)), "10:00:00");
    EXPECT_EQ(clock.GetDayStart(), Local(2009, 3, 5, 0, 0));
    EXPECT_EQ(clock.FmtDateTime(0), "");
    EXPECT_EQ(clock.Format(0, "%H"), "");
}

TEST_F(ServerClockTest, LogonLearnsZoneShiftAndClockOffset)
{
    // The server's wall clock shows 10:00 where ours shows 11:00, and it runs 30 s ahead.
    std::time_t t = Local(2009, 3, 5, 11, 0);
    // Our t - 30 against the server's t gives an offset of 30 s, so GetNow returns t. The server's
    // day began 10 hours earlier, at t - 36000.
    m_clock.Set(t - 30);
    CServerClock clock;
    clock.SetServerTime(t, 2009, 3, 5, 10, 0, 0);
    EXPECT_EQ(clock.FmtTime(t), "10:00:00");
    EXPECT_EQ(clock.FmtDateTime(t), "03/05/09 10:00:00");
    EXPECT_EQ(clock.GetDayStart(), t - 36000);
    EXPECT_EQ(clock.GetNow(), t);
    EXPECT_EQ(clock.MakeTime(2009, 3, 5, 10, 0, 0), t);
    EXPECT_EQ(clock.Format(t, "%Y-%m-%d"), "2009-03-05");
    auto tm = clock.GetServerTm(t);
    ASSERT_TRUE(tm);
    EXPECT_EQ(tm->tm_hour, 10);
}

TEST_F(ServerClockTest, MinuteStampsPackLocalMinutesAcrossMidnightAndDaylightSaving)
{
    EXPECT_EQ(CMinuteStamp::Set(2009, 3, 5, 9, 30), 0x06D32A5Eu);
    EXPECT_EQ(CMinuteStamp::Set(1899, 3, 5, 9, 30), 0u);
    EXPECT_EQ(CMinuteStamp::Set(2101, 1, 1, 0, 0), 0u);

    std::time_t beforeMidnight = Local(2009, 3, 7, 23, 59);
    // Seconds are dropped: 23:59:59 still has the 23:59 stamp, and one second later the next day
    // starts.
    EXPECT_EQ(CMinuteStamp::FromTime(beforeMidnight + 59), CMinuteStamp::Set(2009, 3, 7, 23, 59));
    EXPECT_EQ(CMinuteStamp::FromTime(beforeMidnight + 60), CMinuteStamp::Set(2009, 3, 8, 0, 0));
    EXPECT_LT(CMinuteStamp::FromTime(beforeMidnight), CMinuteStamp::FromTime(beforeMidnight + 60));

    // 2009-03-08 02:00 EST jumps to 03:00 EDT: one real minute after 01:59 reads 03:00.
    std::time_t beforeJump = Local(2009, 3, 8, 1, 59);
    EXPECT_EQ(CMinuteStamp::FromTime(beforeJump + 60), CMinuteStamp::Set(2009, 3, 8, 3, 0));
    // 2009-11-01 02:00 EDT falls back to 01:00 EST: the hour repeats with the same stamps.
    std::time_t firstOne = Local(2009, 11, 1, 0, 59) + 60;
    // 01:00 occurs twice on this date, so firstOne is reached from 00:59, which occurs once, plus
    // 60 s.
    EXPECT_EQ(CMinuteStamp::FromTime(firstOne), CMinuteStamp::Set(2009, 11, 1, 1, 0));
    EXPECT_EQ(CMinuteStamp::FromTime(firstOne + 3600), CMinuteStamp::Set(2009, 11, 1, 1, 0));
}
