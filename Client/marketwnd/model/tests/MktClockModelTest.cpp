/*
 * Checks the model behind a market clock: the digital text and its countdown to 16:00, the strokes
 * of the analogue face, the stored settings and the desktop block. The text tests pin both the
 * system clock and the server clock to one instant, so the result depends only on the wall time
 * given. The face tests compare whole-pixel end points worked out from the centre and radius.
 */
#include "MktClockModel.h"

#include "CServerClock.h"
#include "CSystem.h"
#include "Clock.h"
#include "LeAppender.h"
#include "MktViewModelFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct CountdownCase
{
    const char* name;
    int hour;
    int minute;
    int second;
    const char* text;
};

class Countdown : public ::testing::TestWithParam<CountdownCase>
{
};

TEST_P(Countdown, CountsTheServerClockDownToFourPm)
{
    const CountdownCase& c = GetParam();
    const std::time_t t = 1700000000;
    platform::FixedClock fixed(t);
    platform::ScopedClock scoped(fixed);
    CServerClock clock;
    // Both clocks share the instant t, so GetNow gives back the hour, minute and second of the
    // case.
    clock.SetServerTime(t, 2023, 11, 14, c.hour, c.minute, c.second);
    // The date argument is 1, yet no date is expected: the countdown replaces the usual text.
    EXPECT_EQ(MktClockModel::DigitalText(MktClockModel::kFlagCountdown, 1, clock, clock.GetNow()),
              c.text);
}

// The close itself still counts as zero seconds left, and the closed text starts one second later.
// From 09:30:00 there are 6 hours 30 minutes to 16:00.
INSTANTIATE_TEST_SUITE_P(
    Table, Countdown,
    ::testing::Values(CountdownCase{"OneSecondBefore", 15, 59, 59, "00:00:01 To Market Close"},
                      CountdownCase{"AtTheClose", 16, 0, 0, "00:00:00 To Market Close"},
                      CountdownCase{"OneSecondAfter", 16, 0, 1, "Market Closed"},
                      CountdownCase{"AtTheOpen", 9, 30, 0, "06:30:00 To Market Close"},
                      CountdownCase{"JustAfterMidnight", 0, 0, 1, "15:59:59 To Market Close"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ClockFace, DigitalTextShowsTheDateOnlyWhenAsked)
{
    const std::time_t t = 1700000000;
    platform::FixedClock fixed(t);
    platform::ScopedClock scoped(fixed);
    CServerClock clock;
    clock.SetServerTime(t, 2023, 11, 14, 15, 4, 5);
    EXPECT_EQ(MktClockModel::DigitalText(0, 0, clock, t), "15:04:05");
    EXPECT_EQ(MktClockModel::DigitalText(0, 1, clock, t), "11/14/23 15:04:05");
}

TEST(ClockFace, MarksRunRoundTheRimWithTheirPens)
{
    // The smaller side sets the radius. Mark 0 stands at twelve and the index runs clockwise in
    // minutes, so mark 15 is at three.
    const auto marks = MktClockModel::Marks(200, 100);
    ASSERT_EQ(marks.size(), 60u);
    // r = 50 about the centre (100, 50).
    const ClockStroke& twelve = marks[0];
    // The mark runs from 0.9 r out to the rim: 50 - 45 = 5 down to 0.
    EXPECT_EQ(std::tie(twelve.x1, twelve.y1, twelve.x2, twelve.y2, twelve.width),
              std::make_tuple(100, 5, 100, 0, 3));
    const ClockStroke& three = marks[15];
    EXPECT_EQ(std::tie(three.x1, three.y1, three.x2, three.y2), std::make_tuple(145, 50, 150, 50));
    const ClockStroke& five = marks[5];
    EXPECT_EQ(five.width, 2);
    EXPECT_EQ(five.colour, 0u);
    const ClockStroke& one = marks[1];
    EXPECT_EQ(one.width, 1);
    EXPECT_EQ(one.colour, MktClockModel::kMinuteColour);
    // End points are rounded to whole pixels, so the distance may miss the radius by up to one.
    EXPECT_NEAR(std::hypot(one.x2 - 100, one.y2 - 50), 50, 1);
    // Of the 12 five-minute marks 4 are quarters, which leaves 8 of width 2.
    int quarters = 0;
    int fives = 0;
    for (const ClockStroke& mark : marks)
    {
        quarters += mark.width == 3 ? 1 : 0;
        fives += mark.width == 2 ? 1 : 0;
    }
    EXPECT_EQ(quarters, 4);
    EXPECT_EQ(fives, 8);
}

TEST(ClockFace, TheHourHandShowsTheWholeHourOnly)
{
    std::tm wall{};
    wall.tm_hour = 3;
    wall.tm_min = 59;
    wall.tm_sec = 30;
    const auto hands = MktClockModel::Hands(100, 100, wall);
    ASSERT_EQ(hands.size(), 3u);
    for (const ClockStroke& hand : hands)
    {
        EXPECT_TRUE(hand.hand);
        EXPECT_EQ(std::tie(hand.x1, hand.y1), std::make_tuple(50, 50));
    }
    // The hour hand is 0.7 r long, so it ends at 50 + 35 = 85; the 59 minutes do not move it.
    EXPECT_EQ(std::tie(hands[0].x2, hands[0].y2), std::make_tuple(85, 50)) << "exactly at 3";
    // 59 minutes: just left of twelve, 0.8 r long.
    EXPECT_EQ(std::tie(hands[1].x2, hands[1].y2), std::make_tuple(46, 10));
    // The second hand is 0.9 r long and at 30 seconds points straight down, to 50 + 45 = 95.
    EXPECT_EQ(std::tie(hands[2].x2, hands[2].y2), std::make_tuple(50, 95));

    wall.tm_hour = 15;
    EXPECT_EQ(MktClockModel::Hands(100, 100, wall)[0].x2, 85) << "afternoon hours wrap";
}

class ClockInit : public mktviewtest::ModelFixture
{
};

TEST_F(ClockInit, RoundTripsAndKeepsItsDefaultsWithoutAnEntry)
{
    MktClockInit init;
    EXPECT_FALSE(init.Load());
    EXPECT_EQ(init.Format(), "10,0,210,60,0,2,0");
    init.right = 300;
    // 0x13 is stored in decimal, as 19.
    init.flags = 0x13;
    init.mode = 1;
    init.Save();
    EXPECT_STREQ(GetSystem().ReadCfgStr("MKTCLOCK", "INIT"), "10,0,300,60,19,1,0");
    MktClockInit again;
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(again.Format(), init.Format());

    // Three of the seven numbers are not enough, and a refused text leaves every default in place.
    MktClockInit partial;
    EXPECT_FALSE(partial.Parse("1,2,3"));
    EXPECT_EQ(partial.Format(), "10,0,210,60,0,2,0");
}

TEST(ClockBlock, ReadsEachWholeFieldAndNoMore)
{
    std::string bytes;
    platform::LeAppender w(bytes);
    for (int value : {1, 1, 0x10})
        w.I32(value);
    MktClockBlock block;
    block.mode = 1;
    block.showDate = 1;
    block.flags = 0x10;
    char buffer[12];
    ASSERT_EQ(block.Write(buffer, sizeof buffer), 12);
    EXPECT_EQ(std::string(buffer, 12), bytes);
    EXPECT_EQ(block.Write(buffer, 11), 0);

    // Six bytes hold one whole 4-byte field, so 4 are consumed and the other two are ignored. The
    // flags start at 7 so that an unwanted write would show.
    MktClockBlock read;
    read.flags = 7;
    EXPECT_EQ(read.Read(bytes.data(), 6), 4);
    EXPECT_EQ(read.fields, 1);
    EXPECT_EQ(read.mode, 1);
    EXPECT_EQ(read.flags, 7) << "not in the block: kept";
}

} // namespace
