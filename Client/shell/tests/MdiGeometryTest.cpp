#include "MdiGeometry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Dump(const CRect& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.Width()) +
           "x" + std::to_string(r.Height());
}

std::string Dump(const std::vector<CRect>& rects)
{
    std::string text;
    for (const CRect& r : rects)
        text += (text.empty() ? "" : " | ") + Dump(r);
    return text;
}

constexpr CRect kArea(0, 0, 1000, 600);

struct PlaceCase
{
    const char* name;
    CSize size;
    std::vector<CPoint> taken;
    const char* placed;
};

class PlaceNew : public ::testing::TestWithParam<PlaceCase>
{
};

TEST_P(PlaceNew, TakesItsSizeInsideTheVisibleArea)
{
    EXPECT_EQ(Dump(MdiGeometry::PlaceNew(kArea, GetParam().size, GetParam().taken)),
              GetParam().placed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlaceNew,
    ::testing::Values(
        PlaceCase{"FirstWindowAtTheTopLeft", {400, 300}, {}, "0,0 400x300"},
        PlaceCase{"NextFreeStep", {400, 300}, {{0, 0}, {24, 24}, {300, 10}}, "48,48 400x300"},
        // A window taller than the area is cut to it and starts at the top.
        PlaceCase{"LargerThanTheArea", {1200, 900}, {{0, 0}}, "0,0 1000x600"},
        // Only the steps at which the window stays whole are used: 600 - 540 leaves three.
        PlaceCase{"StepsThatKeepItInside", {300, 540}, {{0, 0}, {24, 24}}, "48,48 300x540"},
        PlaceCase{"AllStepsTakenGoesToTheLeastTaken",
                  {300, 560},
                  {{0, 0}, {24, 24}, {0, 0}},
                  "24,24 300x560"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(MdiGeometry, CascadeKeepsEachSizeAndStartsOverAtTheEdge)
{
    // The third window would cross the bottom at its step: it starts again at the top-left.
    EXPECT_EQ(Dump(MdiGeometry::Cascade(kArea, {{400, 300}, {500, 560}, {300, 560}, {200, 100}})),
              "0,0 400x300 | 24,24 500x560 | 0,0 300x560 | 24,24 200x100");
    // A window larger than the area is cut to it, never to a title bar.
    EXPECT_EQ(Dump(MdiGeometry::Cascade(kArea, {{100, 50}, {1400, 800}})),
              "0,0 100x50 | 0,0 1000x600");
    EXPECT_TRUE(MdiGeometry::Cascade(kArea, {}).empty());
}

TEST(MdiGeometry, TileFillsTheAreaWithoutGaps)
{
    EXPECT_EQ(Dump(MdiGeometry::Tile(kArea, 1)), "0,0 1000x600");
    // Five windows: three columns, two rows; the short last row shares its whole width.
    EXPECT_EQ(Dump(MdiGeometry::Tile(CRect(10, 20, 1010, 620), 5)),
              "10,20 333x300 | 343,20 333x300 | 676,20 334x300 | 10,320 500x300 | "
              "510,320 500x300");
    EXPECT_TRUE(MdiGeometry::Tile(kArea, 0).empty());
}

TEST(MdiGeometry, IconsLineUpFromTheBottomLeft)
{
    EXPECT_EQ(Dump(MdiGeometry::ArrangeIcons(CRect(0, 0, 350, 600), {160, 28}, 3)),
              "0,572 160x28 | 160,572 160x28 | 0,544 160x28");
}

TEST(MdiGeometry, CentredOnTheOwnerAndKeptOnTheScreen)
{
    const CRect screen(0, 0, 1920, 1080);
    EXPECT_EQ(Dump(MdiGeometry::CentreOn(CRect(0, 0, 1920, 1080), {600, 400}, screen)),
              "660,340 600x400");
    // An owner near the screen's corner: the window moves back onto the screen.
    EXPECT_EQ(Dump(MdiGeometry::CentreOn(CRect(1700, 900, 2100, 1200), {600, 400}, screen)),
              "1320,680 600x400");
    EXPECT_EQ(Dump(MdiGeometry::CentreOn(CRect(0, 0, 100, 100), {2000, 1200}, screen)),
              "0,0 2000x1200");
}

TEST(MdiGeometry, ARectangleCoveringTheScreenIsAMaximisedWindow)
{
    const CRect available(0, 0, 1920, 1040);
    EXPECT_TRUE(MdiGeometry::CoversScreen(CRect(0, 0, 1920, 1080), available));
    EXPECT_TRUE(MdiGeometry::CoversScreen(CRect(-8, -8, 1928, 1048), available));
    EXPECT_FALSE(MdiGeometry::CoversScreen(CRect(0, 0, 1284, 804), available));
    EXPECT_FALSE(MdiGeometry::CoversScreen(CRect(1920, 0, 3840, 1080), available));
}

} // namespace
