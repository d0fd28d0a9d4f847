/*
 * Checks the rows a level-2 panel builds from quotes, orders, venue books and option quotes, and
 * what a click on such a row hands over. Tests put tiers, flags and lists into the settings, feed
 * the books through Quote, Order and Venue, and compare the rows as text from Rows or as lines
 * from Lv2View. One table covers the merged montage and another the single-book modes. The level
 * comparison, IsBookShown and the row clicks are tested directly on values made by hand.
 */
#include "Lv2Books.h"
#include "Lv2Click.h"
#include "Lv2Merge.h"
#include "st_Option.h"

#include <functional>

namespace {

// One merged bid side: what to feed and the exact text expected, one line per row, each with its
// own line end.
struct MergeCase
{
    const char* name;
    // Gets the fixture itself, so a case sets its tiers and fills its books in one place.
    std::function<void(Lv2Books&)> build;
    const char* bids; // the bid side's rows
};

class Lv2MergeTable : public Lv2Books, public ::testing::WithParamInterface<MergeCase>
{
};

// Rows: name, price, size (lots or shares / 100), cumulative / 100, colour group.
TEST_P(Lv2MergeTable, InterleavesTheSourcesByPrice)
{
    // Set before the case's build step, so that a case could still choose another format. The
    // expected prices have two decimals.
    settings.PriceFmt = 2;
    GetParam().build(*this);
    EXPECT_EQ(Rows(0), GetParam().bids);
}

// In "MMC3 9.98 3 8 g1" the size is 3, the running total is 5 + 3 = 8 and the colour group is 1.
// Closed quotes, fed with 'C', carry no group and show "g-".
INSTANTIATE_TEST_SUITE_P(
    Table, Lv2MergeTable,
    ::testing::Values(
        MergeCase{"OnlyLevelTwoOpenQuotesThenClosedOnesUpToTheTier",
                  [](Lv2Books& b) {
                      // The open quotes MMA1 and MMC3 take two of the four places. MMB2 has a
                      // better price than MMC3 but is closed, so it comes after it; MMD4 takes the
                      // last place and MME5 is left out.
                      b.settings.Lv2Tier = 4;
                      b.Quote(0, "MMA1", 10.00, 5);
                      b.Quote(0, "MMB2", 9.99, 2, 'C');
                      b.Quote(0, "MMC3", 9.98, 3);
                      b.Quote(0, "MMD4", 9.97, 1, 'C');
                      b.Quote(0, "MME5", 9.96, 1, 'C');
                  },
                  "MMA1 10.00 5 5 g0\nMMC3 9.98 3 8 g1\nMMB2 9.99 2 10 g-\nMMD4 9.97 1 11 g-\n"},
        MergeCase{"AtAnEqualLevelTheLaterSourceStandsFirst",
                  [](Lv2Books& b) {
                      // MMB2 leads by price alone. The other four are level at 10.00 with 100
                      // shares each, so only the rank of their sources orders them: quote, order,
                      // then the two venue books.
                      b.settings.Lv2Tier = 5;
                      b.settings.InetTier = 5;
                      b.settings.ArcaTier = 5;
                      b.settings.BrutTier = 5;
                      b.Venue(3, 0, 1, 10.00, 100);
                      b.Venue(4, 0, 2, 10.00, 100);
                      b.Order(0, 3, 10.00, 100, "EDGX");
                      b.Quote(0, "MMA1", 10.00, 1);
                      b.Quote(0, "MMB2", 10.01, 1);
                  },
                  "MMB2 10.01 1 1 g0\nMMA1 10.00 1 2 g1\nEDGX 10.00 1 3 g1\nACB 10.00 1 4 g1\n"
                  "BUB 10.00 1 5 g1\n"},
        MergeCase{"TheLargerSizeGoesFirstAtOnePrice",
                  [](Lv2Books& b) {
                      // 700 shares count as size 7 and beat the quote's 2. One price means one
                      // colour group for both rows.
                      b.settings.Lv2Tier = 5;
                      b.settings.InetTier = 5;
                      b.Order(0, 3, 10.00, 700);
                      b.Quote(0, "MMA1", 10.00, 2);
                  },
                  "NSDQ 10.00 7 7 g0\nMMA1 10.00 2 9 g0\n"},
        MergeCase{"HidesMarketMakersTheFlagsLeaveOutAndAgedQuotes",
                  [](Lv2Books& b) {
                      // With no flags set, the four named quotes are left out and so is the aged
                      // one. ISLD keeps a total of 1 and group 0, so what is left out here adds to
                      // neither, unlike a row hidden by HideList.
                      b.settings.Lv2Tier = 10;
                      b.settings.ShowFlag = 0;
                      b.Quote(0, "NASD", 10.05, 1);
                      b.Quote(0, "CINN", 10.04, 1);
                      b.Quote(0, "PACI", 10.03, 1);
                      b.Quote(0, "ARCA", 10.02, 1);
                      b.Quote(0, "MMA1", 10.01, 1, 'O', st_BookEntry::kAged);
                      b.Quote(0, "ISLD", 10.00, 1);
                  },
                  "ISLD 10.00 1 1 g0\n"},
        MergeCase{"ShowsNasdAndArcaQuotesWhenAsked",
                  [](Lv2Books& b) {
                      // PACI appears under the name ARCA, and the mark flag puts '#' behind ISLD
                      // but not behind CINC.
                      b.settings.Lv2Tier = 10;
                      b.settings.ShowFlag = st_Lv2Settings::kShowNasd | st_Lv2Settings::kShowArca |
                                            st_Lv2Settings::kEcnMark;
                      b.Quote(0, "CINC", 10.05, 1);
                      b.Quote(0, "PACI", 10.03, 1);
                      b.Quote(0, "ISLD", 10.00, 1);
                  },
                  "CINC 10.05 1 1 g0\nARCA 10.03 1 2 g1\nISLD# 10.00 1 3 g2\n"},
        MergeCase{"OnlyEcnQuotesUnderTheEcnFlag",
                  [](Lv2Books& b) {
                      b.settings.Lv2Tier = 10;
                      // Added to the flags already set, so the rest of the fixture's display
                      // options stay in force.
                      b.settings.ShowFlag |= st_Lv2Settings::kOnlyEcn;
                      b.Quote(0, "MMA1", 10.05, 1);
                      b.Quote(0, "BATS", 10.03, 1);
                      b.Quote(0, "NASD", 10.00, 1);
                  },
                  "BATS 10.03 1 1 g0\n"},
        MergeCase{"EachSourceStopsAtItsTier",
                  [](Lv2Books& b) {
                      // The venue book gives 10.00 and 9.99 and stops at two levels, the order
                      // book gives one. Its price of 9.995 prints as 9.99 but still sorts above
                      // the venue's 9.99 and has a group of its own.
                      b.settings.BrutTier = 2;
                      b.settings.InetTier = 1;
                      for (int i = 0; i < 4; ++i)
                      {
                          b.Venue(3, 0, 10 + i, 10.00 - 0.01 * i, 200);
                          b.Order(0, 20 + i, 9.995 - 0.01 * i, 300);
                      }
                  },
                  "BUB 10.00 2 2 g0\nNSDQ 9.99 3 5 g1\nBUB 9.99 2 7 g2\n"},
        MergeCase{"AVenueLevelGathersOrdersWithinTheColourBand",
                  [](Lv2Books& b) {
                      // The 250 shares at 10.00 show as 2. The orders at 9.99 and 9.97 form one
                      // level of 370 shares, shown as 3 at its last price. Totals are taken from
                      // shares and not from the rounded sizes: 250 + 370 = 620 gives 6, where 2 +
                      // 3 would give 5.
                      b.settings.ArcaTier = 5;
                      b.settings.ColorBand = 0.02;
                      b.Venue(4, 0, 1, 10.00, 100);
                      b.Venue(4, 0, 2, 10.00, 150);
                      b.Venue(4, 0, 3, 9.99, 100);
                      b.Venue(4, 0, 4, 9.97, 270);
                      b.Venue(4, 0, 5, 9.90, 100);
                  },
                  "ACB 10.00 2 2 g0\nACB 9.97 3 6 g1\nACB 9.90 1 7 g2\n"},
        // Closed quotes used to go on under the first source added, a venue book here, whose
        // tier was spent: every closed quote showed.
        MergeCase{"ClosedQuotesCountAgainstTheLevelTwoTierBehindAVenueBook",
                  [](Lv2Books& b) {
                      // MMA1 uses one of the three level-2 places, so two of the five closed
                      // quotes fit. The venue row counts only against its own tier.
                      b.settings.BrutTier = 1;
                      b.settings.Lv2Tier = 3;
                      b.Venue(3, 0, 1, 10.10, 100);
                      b.Quote(0, "MMA1", 10.00, 1);
                      for (int i = 0; i < 5; ++i)
                          b.Quote(0, ("MC0" + std::to_string(i)).c_str(), 9.9 - 0.01 * i, 1, 'C');
                  },
                  "BUB 10.10 1 1 g0\nMMA1 10.00 1 2 g1\nMC00 9.90 1 3 g-\nMC01 9.89 1 4 g-\n"},
        // A gathered level stood among the other sources by its first order's price but
        // showed its last one's: a worse row came above a better one.
        MergeCase{"AGatheredVenueLevelStandsByThePriceItShows",
                  [](Lv2Books& b) {
                      // The orders at 10.00 and 9.99 gather into a level that shows 9.99, so the
                      // quote at 10.00 has to stand above it. The total is 1, then 2, then 4 with
                      // the 200 gathered shares.
                      b.settings.ArcaTier = 5;
                      b.settings.Lv2Tier = 5;
                      b.settings.ColorBand = 0.02;
                      b.Venue(4, 0, 1, 10.02, 100);
                      b.Venue(4, 0, 2, 10.00, 100);
                      b.Venue(4, 0, 3, 9.99, 100);
                      b.Quote(0, "MMA1", 10.00, 1);
                  },
                  "ACB 10.02 1 1 g0\nMMA1 10.00 1 2 g0\nACB 9.99 2 4 g1\n"},
        MergeCase{"QuotesAndOrdersWithoutSizeTakeNoRow",
                  [](Lv2Books& b) {
                      // The best quote and the best order both have size 0, so the first row is
                      // the order at 9.99, and its total starts at 1.
                      b.settings.Lv2Tier = 5;
                      b.settings.InetTier = 5;
                      b.Quote(0, "MMA1", 10.01, 1);
                      b.Quote(0, "MMA1", 10.01, 0); // a whole entry of size 0 stays listed
                      b.Order(0, 1, 10.00, 0);
                      b.Order(0, 2, 9.99, 100);
                      b.Quote(0, "MMB2", 9.98, 1);
                  },
                  "NSDQ 9.99 1 1 g0\nMMB2 9.98 1 2 g1\n"},
        MergeCase{"OnlyClosedQuotes",
                  [](Lv2Books& b) {
                      // There is no open row to come after, so the closed quotes must start the
                      // side themselves; the tier of 2 cuts off the third.
                      b.settings.Lv2Tier = 2;
                      for (int i = 0; i < 3; ++i)
                          b.Quote(0, ("MC0" + std::to_string(i)).c_str(), 9.9 - 0.01 * i, 1, 'C');
                  },
                  "MC00 9.90 1 1 g-\nMC01 9.89 1 2 g-\n"},
        MergeCase{"ClosedQuotesAfterASourceThatRanToItsTier",
                  [](Lv2Books& b) {
                      // The order has used up its source's only place. The closed quotes still get
                      // both level-2 places and carry the total on from 1.
                      b.settings.Lv2Tier = 2;
                      b.settings.InetTier = 1;
                      b.Order(0, 1, 10.00, 100);
                      for (int i = 0; i < 3; ++i)
                          b.Quote(0, ("MC0" + std::to_string(i)).c_str(), 9.9 - 0.01 * i, 1, 'C');
                  },
                  "NSDQ 10.00 1 1 g0\nMC00 9.90 1 2 g-\nMC01 9.89 1 3 g-\n"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(Lv2CompareLevels, OrdersByPriceThenSizeOnEachSide)
{
    // The result is 1 when the first level goes ahead, -1 when the second does and 0 for a tie.
    // The last argument is the side: 0 for bids, where the higher price leads, and 1 for asks,
    // where the lower one does.
    EXPECT_EQ(Lv2Merge::CompareLevels(10.01, 1, 10.00, 9, 0), 1);
    EXPECT_EQ(Lv2Merge::CompareLevels(10.01, 1, 10.00, 9, 1), -1);
    // A difference of 0.0000005 counts as the same price, so size decides and the 1 loses to the
    // 9.
    EXPECT_EQ(Lv2Merge::CompareLevels(10.0000005, 1, 10.00, 9, 0), -1);
    // The larger size leads on the ask side too; only the price order turns round.
    EXPECT_EQ(Lv2Merge::CompareLevels(10.00, 9, 10.00, 1, 1), 1);
    EXPECT_EQ(Lv2Merge::CompareLevels(10.00, 5, 10.0000005, 5, 1), 0);
}

TEST_F(Lv2Books, AsksRiseAndBothSidesStayApart)
{
    settings.PriceFmt = 2;
    settings.Lv2Tier = 5;
    settings.InetTier = 5;
    Quote(1, "MMA1", 10.02, 1);
    Order(1, 1, 10.01, 250, "MMB2");
    Quote(0, "MMC3", 9.99, 4);
    // The 250 shares show as 2, and with MMA1's lot the total is 350 shares, shown as 3. The bid
    // row's total of 4 contains nothing from the asks.
    EXPECT_EQ(Rows(1), "MMB2 10.01 2 2 g0\nMMA1 10.02 1 3 g1\n");
    EXPECT_EQ(Rows(0), "MMC3 9.99 4 4 g0\n");
}

TEST_F(Lv2Books, ColourGroupsFollowTheBandAndAlternateAfterTheEighth)
{
    settings.PriceFmt = 2;
    settings.Lv2Tier = 20;
    // The band is measured from the first price of a group: 9.94 is only 0.04 below 9.98 but 0.06
    // below 10.00, so it opens group 1.
    settings.ColorBand = 0.05;
    Quote(0, "MMA1", 10.00, 1);
    Quote(0, "MMB2", 9.98, 1);
    Quote(0, "MMC3", 9.94, 1);
    std::vector<int> groups;
    for (const Lv2Line& line : Lv2View(settings).Side(0, symbol, nullptr, 0, 100))
        groups.push_back(line.group);
    EXPECT_EQ(groups, (std::vector<int>{0, 0, 1}));

    // Without a band each new price opens a group. Nine more quotes from 9.60 down to 8.80 make
    // twelve rows, which pass the eight brand colours; groups 6 and 7 then take turns.
    settings.ColorBand = 0;
    for (int i = 3; i < 12; ++i)
        Quote(0, ("MM" + std::to_string(10 + i)).c_str(), 9.9 - 0.1 * i, 1);
    // The list is used a second time, so the first result has to go.
    groups.clear();
    for (const Lv2Line& line : Lv2View(settings).Side(0, symbol, nullptr, 0, 100))
        groups.push_back(line.group);
    EXPECT_EQ(groups, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 6, 7, 6, 7}));
    // Ties the group number to the colour: the second row is in group 1 and is painted with the
    // second brand.
    EXPECT_EQ(Lv2View(settings).Side(0, symbol, nullptr, 0, 100)[1].back, settings.Brand[1]);
}

TEST_F(Lv2Books, HiddenAndScrolledRowsStillAdvanceTheGroupsAndMonitorsTakeTheirColours)
{
    settings.PriceFmt = 2;
    settings.Lv2Tier = 10;
    // The lists are fixed buffers of kTextSize characters, so test names copied this way must stay
    // short.
    std::strcpy(settings.HideList, "MMB2");
    std::strcpy(settings.Mon1List, "MMC3,MMD4");
    // MMD4 stands in both monitor lists and is expected with the second one's mark. This list is
    // split by a blank and the first by a comma, so both separators are covered.
    std::strcpy(settings.Mon2List, "MMD4 MME5");
    Quote(0, "MMA1", 10.00, 1);
    Quote(0, "MMB2", 9.99, 1);
    Quote(0, "MMC3", 9.98, 1);
    Quote(0, "MMD4", 9.97, 1);
    Quote(0, "MME5", 9.96, 1);
    // MMB2 is missing from the rows, yet MMC3 has a total of 3 and group 2: the hidden row was
    // counted in both. It also keeps its place when scrolling, so skipping two rows starts at
    // MMC3.
    EXPECT_EQ(Rows(0), "MMA1 10.00 1 1 g0\nMMC3 9.98 1 3 g2 m1\nMMD4 9.97 1 4 g3 m2\n"
                       "MME5 9.96 1 5 g4 m2\n");
    // Scrolled by two: rows 3 to 4 of the view.
    EXPECT_EQ(Rows(0, 2, 4), "MMC3 9.98 1 3 g2 m1\nMMD4 9.97 1 4 g3 m2\n");

    // The hidden row is not in the returned lines, so index 1 is MMC3, a row of the first monitor
    // list.
    const std::vector<Lv2Line> lines = Lv2View(settings).Side(0, symbol, nullptr, 0, 100);
    const unsigned name = 1u << st_Lv2Settings::kColName;
    // The mask has one bit per column id. By default only the name cell takes the monitor colour;
    // with kWholeRow the size cell must take it as well.
    EXPECT_EQ(lines[1].monitorCells, name);
    settings.ShowFlag |= st_Lv2Settings::kWholeRow;
    EXPECT_NE(Lv2View(settings).Side(0, symbol, nullptr, 0, 100)[1].monitorCells &
                  (1u << st_Lv2Settings::kColSize),
              0u);
}

TEST_F(Lv2Books, ASideStopsAtAHundredRows)
{
    // The tier of 500 and the requested end of 400 are both far above the 150 orders, so the limit
    // of 100 is the view's own.
    settings.InetTier = 500;
    for (int i = 0; i < 150; ++i)
        Order(0, i + 1, 100 - 0.01 * i, 100);
    EXPECT_EQ(Lv2View(settings).Side(0, symbol, nullptr, 0, 400).size(), 100u);
}

// One non-merged mode with extra flags and the bid rows it must give.
struct ViewCase
{
    const char* name;
    int mode;
    std::uint32_t flags;
    const char* bids;
};

class Lv2SingleViews : public Lv2Books, public ::testing::WithParamInterface<ViewCase>
{
};

// The single-book and venue-book views list orders, one a row or one per price compressed,
// with their shares and the plain cumulative shares.
TEST_P(Lv2SingleViews, ListTheOrdersOfTheirBook)
{
    settings.PriceFmt = 2;
    settings.Mode = GetParam().mode;
    // The case's flags are added to the fixture's own and do not replace them.
    settings.ShowFlag |= GetParam().flags;
    // Wide enough to keep 10.00 and 9.98 in one colour group, which is why each expected row ends
    // in g0.
    settings.ColorBand = 0.05;
    // All three books are filled for every case, so the mode alone decides which orders appear.
    Order(0, 1, 10.00, 100, "MMA1");
    Order(0, 2, 10.00, 300);
    Order(0, 3, 9.98, 200, "MMB2");
    Venue(4, 0, 4, 10.00, 100);
    Venue(4, 0, 5, 9.98, 200);
    Venue(4, 0, 6, 9.98, 50);
    Venue(5, 0, 7, 9.50, 10);
    EXPECT_EQ(Rows(0), GetParam().bids);
}

// Sizes are plain shares here, so 300 is shown as 300. At 10.00 the larger order leads, and
// compressing joins 300 + 100 into 400 under its name. In the mode 2 row 200 + 50 gives 250 at
// 9.98, for a total of 350.
INSTANTIATE_TEST_SUITE_P(
    Table, Lv2SingleViews,
    ::testing::Values(
        ViewCase{"SingleBookOrders", 1, 0,
                 "NSDQ 10.00 300 300 g0\nMMA1 10.00 100 400 g0\nMMB2 9.98 200 600 g0\n"},
        ViewCase{"SingleBookCompressed", 1, st_Lv2Settings::kCompressBook,
                 "NSDQ 10.00 400 400 g0\nMMB2 9.98 200 600 g0\n"},
        ViewCase{"ArcaBookCompressedInOneGroup", 2, st_Lv2Settings::kCompressBook,
                 "ACB 10.00 100 100 g0\nACB 9.98 250 350 g0\n"},
        ViewCase{"OpenBook", 3, 0, "OPB 9.50 10 10 g0\n"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(Lv2Books, AnOptionShowsItsExchangeQuotesOfTheSide)
{
    st_Option option;
    // The first argument counts the other way round from the view's side: quotes stored with 1
    // come out on side 0, the bids, and the one stored with 0 on side 1.
    option.SetSideQuote(1, 'C', 0, 1.25, 30);
    option.SetSideQuote(1, 'A', 0, 1.20, 10);
    option.SetSideQuote(0, 'P', 0, 1.30, 5);
    settings.PriceFmt = 2;
    // Option rows are named by route, so a monitor list must hold the route's name to match the
    // second row.
    std::strcpy(settings.Mon1List, CSystem::GetRouteTypeName('A').c_str());
    // An option is passed in place of a symbol, which is null here.
    const std::vector<Lv2Line> bids = Lv2View(settings).Side(0, nullptr, &option, 0, 100);
    // Stops before the lines are indexed if a quote is missing.
    ASSERT_EQ(bids.size(), 2u);
    // Option sizes are shown as stored, 30 and then 10 for a total of 40, and are not divided by
    // 100.
    EXPECT_EQ(Line(bids[0]), CSystem::GetRouteTypeName('C') + " 1.25 30 30 g0");
    EXPECT_EQ(Line(bids[1]), CSystem::GetRouteTypeName('A') + " 1.20 10 40 g1 m1");
    EXPECT_EQ(bids[1].record.kind, lv2kind::kOption);
    EXPECT_EQ(bids[1].record.shares, 10);
    const std::vector<Lv2Line> asks = Lv2View(settings).Side(1, nullptr, &option, 0, 100);
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_EQ(asks[0].cells[st_Lv2Settings::kColPrice], "1.30");
}

// The answers expected for one mode when every tier holds the same number.
struct ShownCase
{
    const char* name;
    int mode;
    int tier;     // every tier
    int shown[4]; // data types 1, 3, 8, 10
};

class Lv2BookShown : public ::testing::TestWithParam<ShownCase>
{
};

TEST_P(Lv2BookShown, AnswersByModeAndTier)
{
    // Starts from all zeros, so only the mode and the tiers set here can influence the answers.
    st_Lv2Settings s{};
    s.Mode = GetParam().mode;
    s.Lv2Tier = s.InetTier = s.ArcaTier = s.OpenBookTier = s.BrutTier = s.IncaTier =
        GetParam().tier;
    const int types[] = {1, 3, 8, 10};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(s.IsBookShown(types[i]), GetParam().shown[i]) << types[i];
    // Types 7 and 9 answer 0 even in the merged case with their tiers at 5.
    EXPECT_EQ(s.IsBookShown(7), 0);
    EXPECT_EQ(s.IsBookShown(9), 0);
}

// The last three rows show that outside the montage tiers have no say: mode 1 shows its book at
// tier 0, and modes 2 and 3 show just one book although every tier is 5.
INSTANTIATE_TEST_SUITE_P(Table, Lv2BookShown,
                         ::testing::Values(ShownCase{"MontageWithTiers", 0, 5, {1, 1, 1, 1}},
                                           ShownCase{"MontageWithoutTiers", 0, 0, {0, 0, 0, 0}},
                                           ShownCase{"InetBook", 1, 0, {0, 1, 0, 0}},
                                           ShownCase{"ArcaBook", 2, 5, {0, 0, 1, 0}},
                                           ShownCase{"OpenBook", 3, 5, {0, 0, 0, 1}}),
                         [](const auto& row) { return std::string(row.param.name); });

// A click on one column and what it must hand over. When acts is false the code, flags and shares
// are not compared.
struct ClickCase
{
    const char* name;
    int kind;
    const char* maker;
    int column; // column id clicked
    std::uint32_t flags;
    bool acts;
    std::string code;
    // In the table a name click gives 2, a price click 4 and a size click 12, which is 4 with 8
    // added for the shares.
    int clickFlags;
    int shares;
};

class Lv2RowClicks : public ::testing::TestWithParam<ClickCase>
{
};

// A row of 1,250 shares at 10.25 clicked on the ask side.
TEST_P(Lv2RowClicks, HandTheMontageRouteAndPriceAndShares)
{
    const ClickCase& c = GetParam();
    st_Lv2Settings s{};
    s.ShowFlag = c.flags;
    // The clicked column sits second, behind a time column, so each case can also check that a
    // click on the time does nothing.
    s.ColId[0] = st_Lv2Settings::kColTime;
    s.ColId[1] = c.column;
    st_Lv2Row row;
    row.used = true;
    row.kind = c.kind;
    row.price = 10.25;
    // Integer division turns 1250 into 12 and then 1200, so rows other than options hold whole
    // hundreds; an option row keeps 1250.
    row.shares = c.kind == lv2kind::kOption ? 1250 : 1250 / 100 * 100;
    // An option row carries its exchange letter as the code, other rows the maker name in packed
    // form.
    row.code = c.kind == lv2kind::kOption ? 'C' : Lv2Books::Code(c.maker);
    lv2click::RowClick click;
    // Column 101 is the second column and 100 the first, both on the ask side.
    ASSERT_EQ(lv2click::OnRow(row, 101, s, click), c.acts);
    EXPECT_FALSE(lv2click::OnRow(row, 100, s, click)) << "the time column";
    if (!c.acts)
        return;
    // Clicked once more, so that the values compared below come from this column and not from the
    // time column's call in between.
    ASSERT_TRUE(lv2click::OnRow(row, 101, s, click));
    EXPECT_EQ(click.code, c.code);
    EXPECT_EQ(click.flags, c.clickFlags);
    EXPECT_EQ(click.shares, c.shares);
    // Exact comparison works because 10.25 has an exact binary form and no arithmetic is expected
    // on it.
    EXPECT_EQ(click.price, 10.25);
}

constexpr std::uint32_t kKeepSize = st_Lv2Settings::kKeepSizeOnClick;
constexpr std::uint32_t kKeepRoute = st_Lv2Settings::kKeepRouteOnClick;

// The keep flags act differently: keeping the route stops a name click entirely but leaves a price
// click alone, while keeping the size reduces a size click to a price click, with flags 4 and no
// shares. The row's kind picks the code: the maker for a quote, "ISB" for kind 100 and "ACB" for
// kind 4.
INSTANTIATE_TEST_SUITE_P(
    Table, Lv2RowClicks,
    ::testing::Values(ClickCase{"QuoteName", 0, "MMA1", 1, 0, true, "MMA1", 2, 0},
                      ClickCase{"PaciNameIsArca", 0, "PACI", 1, 0, true, "ARCA", 2, 0},
                      ClickCase{"NameKeptByFlag", 0, "MMA1", 1, kKeepRoute, false, "", 0, 0},
                      ClickCase{"QuotePrice", 0, "MMA1", 2, kKeepRoute, true, "MMA1", 4, 0},
                      ClickCase{"QuoteSize", 0, "MMA1", 3, 0, true, "MMA1", 12, 1200},
                      ClickCase{"SingleBookSize", 100, "MMA1", 3, 0, true, "ISB", 12, 1200},
                      ClickCase{"VenueLevelSizeRoundsDown", 4, "", 3, 0, true, "ACB", 12, 1200},
                      ClickCase{"VenueLevelSizeKeptByFlag", 4, "", 3, kKeepSize, true, "ACB", 4, 0},
                      ClickCase{"OptionSizeAsStored", 1000, "", 3, 0, true,
                                CSystem::GetRouteTypeName('C'), 12, 1250},
                      ClickCase{"TimeColumnDoesNothing", 0, "MMA1", 5, 0, false, "", 0, 0}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
