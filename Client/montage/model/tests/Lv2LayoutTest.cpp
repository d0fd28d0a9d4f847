/*
 * Checks the geometry of the level-2 panel, its heat-map row and its sound trigger. A layout must
 * first be given settings, column weights and a size through Recalc; hit tests, scrolling and
 * divider drags then work on that result, and a drag alters the weights, which show in the widths
 * after another Recalc. The heat map and the sound are fed from the hand-built books of Lv2Books,
 * and both compare a new reading with the one they kept before.
 */
#include "Lv2Layout.h"

#include "Lv2Books.h"
#include "Lv2HeatMap.h"
#include "Lv2Sound.h"

namespace {

// Puts the ids into the first slots and leaves the rest at zero, which marks them as unused. The
// list must not be longer than ColId.
st_Lv2Settings Columns(std::uint32_t flags, std::initializer_list<int> ids)
{
    st_Lv2Settings s{};
    s.ShowFlag = flags;
    int i = 0;
    for (int id : ids)
        s.ColId[i++] = id;
    return s;
}

// Equal weights for the columns, indexed by column id and not by position on the panel: the column
// at position 1 with id 2 uses w[2].
struct Weights
{
    double w[st_Lv2Settings::kColumnIds];
    Weights()
    {
        for (double& v : w)
            v = 100.0;
    }
};

TEST(Lv2Layout, ThreeHundredPixelsSplitIntoTwoSidesOfEqualColumns)
{
    const st_Lv2Settings s = Columns(st_Lv2Settings::kNoScrollBar, {1, 2, 3});
    Weights weights;
    Lv2Layout layout;
    layout.Recalc(s, weights.w, 300, 200, 20, 17);
    EXPECT_EQ(layout.SideRect(0).left, 0);
    EXPECT_EQ(layout.SideRect(0).right, 150);
    // One pixel goes to the divider, so the ask side is 149 wide against the bid's 150. Both share
    // the column width of 50, which leaves the last ask column 49 pixels, from 251 to 300.
    EXPECT_EQ(layout.SideRect(1).left, 151);
    EXPECT_EQ(layout.SideRect(1).right, 300);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(layout.ColumnWidth(i), 50);
        EXPECT_EQ(layout.ColumnStart(0, i), 50 * i);
        EXPECT_EQ(layout.ColumnStart(1, i), 151 + 50 * i);
    }
    EXPECT_EQ(layout.Divider(), CRect(150, 0, 151, 200));
    EXPECT_TRUE(layout.ScrollBarRect().IsRectEmpty());
    // (200 + 10) / 20 rows, under a header row.
    EXPECT_EQ(layout.GetRowsPerPage(), 10);
    EXPECT_EQ(layout.RowsTop(), 20);
}

struct BandCase
{
    // Becomes part of the generated test name, so googletest needs it to be unique and made of
    // letters and digits.
    const char* name;
    std::uint32_t flags;
    int rowsPerPage;
    int rowsTop;
    CRect scrollBar;
    CRect tabs;
};

class Lv2LayoutBands : public ::testing::TestWithParam<BandCase>
{
};

TEST_P(Lv2LayoutBands, ScrollBarTabsHeaderAndHeatMapTakeTheirPlaces)
{
    const BandCase& c = GetParam();
    Weights weights;
    Lv2Layout layout;
    layout.Recalc(Columns(c.flags, {1, 2, 3}), weights.w, 310, 217, 20, 17);
    EXPECT_EQ(layout.GetRowsPerPage(), c.rowsPerPage);
    EXPECT_EQ(layout.RowsTop(), c.rowsTop);
    EXPECT_EQ(layout.ScrollBarRect(), c.scrollBar);
    EXPECT_EQ(layout.TabRect(), c.tabs);
}

// At 217 pixels, (217 + 10) / 20 gives 11 rows under a header. Hiding the header gains one row and
// the heat map costs one. The tabs take the bottom 17 pixels, which leaves 200 and so 10 rows. The
// scroll bar takes 10 pixels at the right, from 300 to 310.
INSTANTIATE_TEST_SUITE_P(
    Table, Lv2LayoutBands,
    ::testing::Values(
        BandCase{"ScrollBarAndHeader", 0, 11, 20, CRect(300, 0, 310, 217), CRect()},
        BandCase{"NoHeader", st_Lv2Settings::kHideHeader, 12, 0, CRect(300, 0, 310, 217), CRect()},
        BandCase{"HeatMapAboveTheHeader", st_Lv2Settings::kHeatMap, 10, 40, CRect(300, 0, 310, 217),
                 CRect()},
        BandCase{"TabsAtTheBottom", st_Lv2Settings::kShowSelector | st_Lv2Settings::kNoScrollBar,
                 10, 20, CRect(), CRect(0, 200, 310, 217)}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(Lv2Layout, HitsCellsAndDividersBelowTheHeatMapAndHeader)
{
    const st_Lv2Settings s =
        Columns(st_Lv2Settings::kNoScrollBar | st_Lv2Settings::kHeatMap, {1, 2, 3});
    Weights weights;
    Lv2Layout layout;
    layout.Recalc(s, weights.w, 300, 200, 20, 17);
    int row = -1;
    int cell = -1;
    // Heat map and header take 20 pixels each, so rows begin at 40: y 45 is row 0, and y 105 is
    // (105 - 40) / 20 = 3. Cells on the ask side are numbered from 100, so its third column is
    // 102.
    ASSERT_TRUE(layout.HitTestCell(CPoint(75, 45), row, cell));
    EXPECT_EQ(row, 0);
    EXPECT_EQ(cell, 1);
    ASSERT_TRUE(layout.HitTestCell(CPoint(260, 105), row, cell));
    EXPECT_EQ(row, 3);
    EXPECT_EQ(cell, 102);
    EXPECT_FALSE(layout.HitTestCell(CPoint(75, 25), row, cell)) << "the header row";
    EXPECT_FALSE(layout.HitTestCell(CPoint(50, 45), row, cell)) << "a column's first pixel";

    // A divider is named after the column to its right and is found in the header row within a
    // small reach: x 51 and 252 are one pixel off the dividers at 50 and 251, while 53 is three
    // off and misses.
    EXPECT_EQ(layout.HitTestDivider(CPoint(51, 25)), 1);
    EXPECT_EQ(layout.HitTestDivider(CPoint(252, 25)), 102);
    EXPECT_EQ(layout.HitTestDivider(CPoint(53, 25)), -1);
    EXPECT_EQ(layout.HitTestDivider(CPoint(51, 5)), -1) << "the heat-map row";
    EXPECT_EQ(layout.HitTestDivider(CPoint(0, 25)), -1) << "no divider before the first column";
}

TEST(Lv2Layout, DraggingADividerSharesTheTwoWeights)
{
    const st_Lv2Settings s = Columns(st_Lv2Settings::kNoScrollBar, {1, 2, 3});
    Weights weights;
    Lv2Layout layout;
    layout.Recalc(s, weights.w, 300, 200, 20, 17);
    // The divider between columns 1 and 2 of the ask side, from 251 to 271.
    ASSERT_TRUE(layout.DragDivider(102, 271, s, weights.w));
    EXPECT_DOUBLE_EQ(weights.w[2], 140.0);
    EXPECT_DOUBLE_EQ(weights.w[3], 60.0);
    layout.Recalc(s, weights.w, 300, 200, 20, 17);
    EXPECT_EQ(layout.ColumnWidth(1), 70);
    EXPECT_EQ(layout.ColumnWidth(2), 30);
    // Dragged left of the column before it: that column gets 0, the next one both weights.
    ASSERT_TRUE(layout.DragDivider(1, -40, s, weights.w));
    EXPECT_DOUBLE_EQ(weights.w[1], 0.0);
    EXPECT_DOUBLE_EQ(weights.w[2], 240.0);
    layout.Recalc(s, weights.w, 300, 200, 20, 17);
    EXPECT_EQ(layout.ColumnWidth(0), 0);
    EXPECT_EQ(layout.ColumnWidth(0) + layout.ColumnWidth(1) + layout.ColumnWidth(2), 150);
    // Divider 0 has no column on its left and 3 lies past the last column, so neither has two
    // weights to share.
    EXPECT_FALSE(layout.DragDivider(0, 10, s, weights.w));
    EXPECT_FALSE(layout.DragDivider(3, 10, s, weights.w));
}

TEST(Lv2Layout, UnusableWeightsGiveTheLastColumnTheSide)
{
    const st_Lv2Settings s = Columns(st_Lv2Settings::kNoScrollBar, {1, 2});
    Weights weights;
    // With a sum of zero there are no shares to work out; the last column takes what the others
    // leave, here all 150 pixels.
    weights.w[1] = weights.w[2] = 0;
    Lv2Layout layout;
    layout.Recalc(s, weights.w, 300, 200, 20, 17);
    EXPECT_EQ(layout.ColumnWidth(0), 0);
    EXPECT_EQ(layout.ColumnWidth(1), 150);
    // Each weight is finite, but their sum overflows a double to infinity, so the outcome must be
    // the same as with zero weights.
    weights.w[1] = weights.w[2] = 1e308;
    layout.Recalc(s, weights.w, 300, 200, 20, 17);
    EXPECT_EQ(layout.ColumnWidth(1), 150);
}

// One scroll request: the first row starts at from and must end at to. The thumb position matters
// for the kThumb requests and is 0 in the others.
struct ScrollCase
{
    const char* name;
    Lv2Layout::Scroll request;
    int thumb;
    int from;
    int to;
};

class Lv2Scrolls : public ::testing::TestWithParam<ScrollCase>
{
};

TEST_P(Lv2Scrolls, MoveTheFirstRowWithinZeroToOneHundredFifty)
{
    const ScrollCase& c = GetParam();
    Weights weights;
    Lv2Layout layout;
    layout.Recalc(Columns(0, {1}), weights.w, 300, 200, 20, 17); // 10 rows a page
    // Sets the starting row through a thumb request, so the request under test works from a known
    // position.
    layout.ScrollTo(Lv2Layout::kThumb, c.from);
    EXPECT_EQ(layout.ScrollTo(c.request, c.thumb), c.to);
    EXPECT_EQ(layout.GetLastVisible(), c.to + 10);
}

// A page moves by one row less than the 10 shown, so one row stays in view: 20 goes to 11, and 145
// + 9 = 154 is held at 150.
INSTANTIATE_TEST_SUITE_P(
    Table, Lv2Scrolls,
    ::testing::Values(ScrollCase{"LineUpAtTheTop", Lv2Layout::kLineUp, 0, 0, 0},
                      ScrollCase{"LineDown", Lv2Layout::kLineDown, 0, 5, 6},
                      ScrollCase{"PageUp", Lv2Layout::kPageUp, 0, 20, 11},
                      ScrollCase{"PageDownAtTheEnd", Lv2Layout::kPageDown, 0, 145, 150},
                      ScrollCase{"Thumb", Lv2Layout::kThumb, 42, 0, 42},
                      ScrollCase{"ThumbBeyond", Lv2Layout::kThumb, 400, 0, 150},
                      ScrollCase{"Top", Lv2Layout::kTop, 0, 70, 0},
                      ScrollCase{"Bottom", Lv2Layout::kBottom, 0, 3, 150}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(Lv2Books, TheHeatMapStripShortensEverySecondAndGoesAfterTen)
{
    st_Lv2Heat bid;
    const CRect row(0, 0, 150, 20);
    const std::uint32_t brand[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    Quote(0, "MMA1", 10.00, 3);
    Lv2HeatMap::Update(bid, symbol->m_lv2Bid.GetFirst(), 0, 1000);
    Quote(0, "MMB2", 10.01, 1); // the best bid rises
    Lv2HeatMap::Update(bid, symbol->m_lv2Bid.GetFirst(), 0, 50000);
    // Picks the strip if the second fill has its height, otherwise the row's background in the
    // first fill. That is how a vanished strip shows up below as the kBack colour.
    auto strip = [&](std::uint64_t now) {
        const auto fills = Lv2HeatMap::Fills(bid, true, row, bid.total, brand, now);
        return fills.size() > 1 && fills[1].first.Height() == Lv2HeatMap::kStripHeight ? fills[1]
                                                                                       : fills[0];
    };
    EXPECT_EQ(strip(50000).first, CRect(0, 16, 150, 20));
    EXPECT_EQ(strip(50000).second, Lv2HeatMap::kRise);
    EXPECT_EQ(strip(51999).first, CRect(15, 16, 150, 20)); // 15 x (10 - 1) from the inner edge
    // Whole seconds count: 9999 ms after the rise are 9 seconds, so one tenth of the 150 pixels is
    // left, from 135 to 150.
    EXPECT_EQ(strip(59999).first, CRect(135, 16, 150, 20));
    EXPECT_EQ(strip(60000).second, Lv2HeatMap::kBack) << "gone after ten seconds";

    // With its price at 0, MMB2 no longer leads and the best bid drops from 10.01 to 10.00, which
    // starts a new strip in the falling colour.
    symbol->m_lv2Bid.Update(0, Code("MMB2"), st_BookEntry::kPrice, 0, 0, 0); // it falls back
    Lv2HeatMap::Update(bid, symbol->m_lv2Bid.GetFirst(), 0, 70000);
    EXPECT_EQ(strip(70000).second, Lv2HeatMap::kFall);
}

TEST_F(Lv2Books, TheHeatMapSegmentsSizeTheFirstFiveGroupsAgainstTheLargerSide)
{
    st_Lv2Heat bid;
    st_Lv2Heat ask;
    const std::uint32_t brand[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    for (int i = 0; i < 7; ++i)
        Quote(0, ("MM0" + std::to_string(i)).c_str(), 10.0 - 0.1 * i, i + 1);
    // This closed quote ranks second by price, and its 50 lots must not count: the total below is
    // 15, from the five best open quotes alone.
    Quote(0, "CLSD", 9.95, 50, 'C');
    Quote(1, "MMA1", 10.1, 30);
    Lv2HeatMap::Update(bid, symbol->m_lv2Bid.GetFirst(), 0, 0);
    Lv2HeatMap::Update(ask, symbol->m_lv2Ask.GetFirst(), 0, 0);
    EXPECT_EQ(bid.total, 1 + 2 + 3 + 4 + 5);
    // Later than the strip of the first reading.
    const std::uint64_t now = 20000;
    const auto fills = Lv2HeatMap::Fills(bid, true, CRect(0, 0, 150, 20),
                                         std::max(bid.total, ask.total), brand, now);
    // Row, then five segments from the right edge: 5, 10, 15, 20 and 25 pixels.
    ASSERT_EQ(fills.size(), 6u);
    EXPECT_EQ(fills[1], std::make_pair(CRect(145, 0, 150, 16), std::uint32_t{1}));
    // The ask's 30 lots are the larger total, so a bid lot is 150 / 30 = 5 pixels. The first four
    // segments use 50 pixels from the right, and the fifth, 25 wide, runs from 100 down to 75.
    EXPECT_EQ(fills[5], std::make_pair(CRect(75, 0, 100, 16), std::uint32_t{5}));
    const auto asks = Lv2HeatMap::Fills(ask, false, CRect(151, 0, 300, 20),
                                        std::max(bid.total, ask.total), brand, now);
    EXPECT_EQ(asks[1].first, CRect(151, 0, 300, 16));

    // Both sides empty: the row alone.
    st_Lv2Heat none;
    // Both totals are 0 here, so there is no scale to size segments by, and the call must still
    // return the background.
    EXPECT_EQ(Lv2HeatMap::Fills(none, true, CRect(0, 0, 150, 20), 0, brand, 0).size(), 1u);
}

TEST_F(Lv2Books, TheSoundWatchesOneMarketMakerOrTheWholeBook)
{
    Lv2Sound sound;
    const std::uint32_t maker = Code("MMA1");
    Quote(0, "MMA1", 10.00, 3);
    Quote(1, "MMA1", 10.05, 3);
    st_IsldOrder* order = Order(1, 7, 10.06, 200, "MMA1");
    // CheckSound compares the watched values with its previous reading and then keeps the new
    // ones. The first call has nothing to compare with and stays silent, and a repeat without a
    // change does too.
    EXPECT_FALSE(sound.CheckSound(*symbol, maker)) << "the first reading";
    EXPECT_FALSE(sound.CheckSound(*symbol, maker));
    Quote(0, "MMA1", 10.00, 4);
    EXPECT_TRUE(sound.CheckSound(*symbol, maker)) << "its bid size";
    Quote(0, "MMB2", 10.02, 9);
    EXPECT_FALSE(sound.CheckSound(*symbol, maker)) << "another market maker";
    // The order is changed in place through the pointer, without adding it again, so the check has
    // to read the book's current sizes. The order counts for this maker because Order stored the
    // same code in it.
    order->shares = 250;
    EXPECT_TRUE(sound.CheckSound(*symbol, maker)) << "its single-book order";
    EXPECT_FALSE(sound.CheckSound(*symbol, maker));

    // Clearing forgets the kept reading, so the next call is a first one again and cannot report
    // the switch from one maker to the whole book, which code 0 selects.
    sound.Clear();
    EXPECT_FALSE(sound.CheckSound(*symbol, 0));
    EXPECT_FALSE(sound.CheckSound(*symbol, 0));
    order->shares = 300;
    EXPECT_TRUE(sound.CheckSound(*symbol, 0)) << "the ask side's sizes";
    EXPECT_FALSE(sound.CheckSound(*symbol, 0));
}

} // namespace
