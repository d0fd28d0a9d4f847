/*
 * Checks how the background of a cell is chosen and how a flash fades into it. FlashColour is
 * tested alone over elapsed times, then CellBack with a palette whose colours differ, so the
 * result tells which rule won. CellBack also changes state: when a flash is over it sets ended and
 * clears flashStart in the marks it was given.
 */
#include "MktViewPaint.h"

#include <gtest/gtest.h>

namespace {

// Red is in the lowest byte and blue in the third, so Rgb(255, 0, 0) is 0x0000FF.
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b)
{
    return r | (g << 8) | (b << 16);
}

struct FadeRow
{
    const char* name;
    uint64_t elapsedMs;
    uint32_t colour;
};

class FlashFade : public ::testing::TestWithParam<FadeRow>
{
};

// Base colour (100, 200, 50): each second a fifth of the way from yellow, by integer steps.
TEST_P(FlashFade, MovesFromYellowToTheBaseColour)
{
    const FadeRow& row = GetParam();
    EXPECT_EQ(MktViewPaint::FlashColour(Rgb(100, 200, 50), row.elapsedMs, true), row.colour);
}

// Whole seconds count, so 1999 ms is still one step. Red falls from 255 to 100, a distance of 155:
// one fifth is 31, giving 224 after one second and 131 after four. Green moves by 11 and blue by
// 10 a second.
INSTANTIATE_TEST_SUITE_P(Table, FlashFade,
                         ::testing::Values(FadeRow{"AtTheChangeYellow", 0, Rgb(255, 255, 0)},
                                           FadeRow{"OneSecondAFifth", 1000, Rgb(224, 244, 10)},
                                           FadeRow{"JustBeforeTwoSeconds", 1999, Rgb(224, 244, 10)},
                                           FadeRow{"FourSecondsFourFifths", 4000,
                                                   Rgb(131, 211, 40)},
                                           FadeRow{"FiveSecondsTheBase", 5000, Rgb(100, 200, 50)}),
                         [](const auto& row) { return std::string(row.param.name); });

MktViewColours Colours(int options)
{
    MktViewColours c;
    c.up = Rgb(0, 0, 255);
    c.down = Rgb(255, 0, 0);
    c.strip1 = Rgb(10, 10, 10);
    c.strip2 = Rgb(20, 20, 20);
    c.symbol = Rgb(30, 30, 30);
    c.options = options;
    return c;
}

// The symbol column wins over the strips, which alternate by row: odd rows take strip1, even rows
// strip2.
TEST(CellBack, ChoosesBySymbolColumnDirectionStripAndDayExtremes)
{
    const MktViewColours c = Colours(0);
    bool ended = false;
    MktViewCellMarks marks;
    EXPECT_EQ(MktViewPaint::CellBack(c, true, 1, marks, 1, ended), c.symbol);
    EXPECT_EQ(MktViewPaint::CellBack(c, false, 1, marks, 1, ended), c.strip1);
    EXPECT_EQ(MktViewPaint::CellBack(c, false, 2, marks, 1, ended), c.strip2);
    marks.atHigh = true;
    EXPECT_EQ(MktViewPaint::CellBack(c, false, 2, marks, 1, ended), c.up);
    marks.atLow = true;
    EXPECT_EQ(MktViewPaint::CellBack(c, false, 2, marks, 1, ended), c.down) << "low wins";
    // Cleared so that direction is tested without the day extremes still set above.
    marks = {};
    marks.direction = 1;
    EXPECT_EQ(MktViewPaint::CellBack(c, false, 2, marks, 1, ended), c.up);
    marks.direction = -1;
    EXPECT_EQ(MktViewPaint::CellBack(c, false, 2, marks, 1, ended), c.down);
}

// The flash starts at 10000, so a call at 10000 is full yellow and one at 15000 is past the fade
// and gives the strip colour.
TEST(CellBack, AFlashFadesOnlyWithTheOptionAndEndsAfterFiveSeconds)
{
    bool ended = false;
    MktViewCellMarks marks;
    marks.flashStart = 10000;
    EXPECT_EQ(MktViewPaint::CellBack(Colours(MktViewColours::kFlashUpdate), false, 1, marks, 10000,
                                     ended),
              Rgb(255, 255, 0));
    // With the option off the strip shows at once, yet the flash is not ended: flashStart stays
    // for the later call to finish.
    EXPECT_EQ(MktViewPaint::CellBack(Colours(0), false, 1, marks, 10000, ended), Rgb(10, 10, 10));
    EXPECT_FALSE(ended);
    EXPECT_EQ(MktViewPaint::CellBack(Colours(MktViewColours::kFlashUpdate), false, 1, marks, 15000,
                                     ended),
              Rgb(10, 10, 10));
    EXPECT_TRUE(ended);
    EXPECT_EQ(marks.flashStart, 0u);
}

} // namespace
