/*
 * Checks what a viewer's list mode decides: the feeds it takes, its caption, the hits it accepts
 * and its context menu. The feed tests pass modes through one MktViewFeeds object and compare the
 * fixture's subscription log, the object's own flags and the registered event listeners, which
 * must agree. Captions, hits and menus are computed from their arguments alone and compared
 * directly, the menu after being flattened to text.
 */
#include "MktViewListModes.h"

#include "MktViewFeeds.h"
#include "MktViewMenu.h"
#include "MktViewModelFixture.h"

namespace {

using mktviewtest::ModelFixture;

// Gives MktViewFeeds a callback to register. No event is sent in these tests, so its result plays
// no part.
int Listen(int, void*, void*, int)
{
    return 0;
}

struct FeedRow
{
    const char* name;
    std::vector<int> modes;
    // The exact order of subscription changes. The feeds are subscribed with an empty symbol, so
    // an entry shows just sign and type: "+/0" takes the top lists, "+/2" the hits.
    const char* log;
    bool topLists;
    bool hits;
};

class FeedsPerModes : public ModelFixture, public ::testing::WithParamInterface<FeedRow>
{
};

// Each feed is taken once by the first mode that needs it, kept through the other list
// modes and released on the return to the user-defined list.
TEST_P(FeedsPerModes, AreTakenOnceAndReleasedOnlyByTheUserList)
{
    const FeedRow& row = GetParam();
    int context = 0;
    MktViewFeeds feeds(&context, &Listen);
    for (int mode : row.modes)
        feeds.Apply(mode);
    // Read while feeds is still alive, so the releases made by its destructor are not in the text.
    EXPECT_EQ(quotes.Take(), row.log);
    EXPECT_EQ(feeds.TopListsTaken(), row.topLists);
    EXPECT_EQ(feeds.HitsTaken(), row.hits);
    EXPECT_EQ(HasEventListener(EvTopList) != 0, row.topLists);
    EXPECT_EQ(HasEventListener(EvHiLowHit) != 0, row.hits);
}

// 0x002 and 0x004 share the top lists, so the second adds no entry. 0x004 and then 0x080 take both
// feeds, and a following 0 releases the hits before the top lists. After such a release the feed
// can be taken again, as "+/2 -/2 +/2" shows.
INSTANTIATE_TEST_SUITE_P(
    Table, FeedsPerModes,
    ::testing::Values(
        FeedRow{"UserListTakesNothing", {0}, "", false, false},
        FeedRow{"TopListsTwice", {0x002, 0x004}, "+/0", true, false},
        FeedRow{"GainersThenHighs", {0x004, 0x080}, "+/0 +/2", true, true},
        FeedRow{"HighsThenActivesKeepsBoth", {0x200, 0x010}, "+/2 +/0", true, true},
        FeedRow{"BackToTheUserList", {0x004, 0x080, 0}, "+/0 +/2 -/2 -/0", false, false},
        FeedRow{"AgainAfterTheUserList", {0x100, 0, 0x100}, "+/2 -/2 +/2", false, true}),
    [](const auto& row) { return std::string(row.param.name); });

// The inner block ends the life of feeds without a return to mode 0. Its destructor must release
// both feeds and remove the listener, or events would go on to a viewer that is gone.
TEST_F(ModelFixture, FeedsGoWithTheirViewer)
{
    int context = 0;
    {
        MktViewFeeds feeds(&context, &Listen);
        feeds.Apply(0x020);
        feeds.Apply(0x100);
    }
    EXPECT_EQ(quotes.Take(), "+/0 +/2 -/2 -/0");
    EXPECT_FALSE(HasEventListener(EvTopList));
}

struct CaptionRow
{
    const char* name;
    int view;
    int mode;
    const char* caption;
};

class ListCaptions : public ::testing::TestWithParam<CaptionRow>
{
};

TEST_P(ListCaptions, NameTheViewAndTheHighestMode)
{
    const CaptionRow& row = GetParam();
    EXPECT_EQ(MktViewListModes::CaptionText(row.view, row.mode), row.caption);
}

// 0x202 has the bits 0x200 and 0x002 set, and the caption is that of 0x200. View 0 appears without
// a number, while the others append theirs directly to the title.
INSTANTIATE_TEST_SUITE_P(
    Table, ListCaptions,
    ::testing::Values(
        CaptionRow{"ViewZeroHasNoNumber", 0, 0x002, "Market Viewer  --- Nasdaq Most Active"},
        CaptionRow{"ViewThreeShowsThree", 3, 0x002, "Market Viewer3  --- Nasdaq Most Active"},
        CaptionRow{"HighestBitWins", 1, 0x202,
                   "Market Viewer1  --- Top 20 High/Low Ticker of the day"},
        CaptionRow{"UserList", 2, 0, "Market Viewer2  --- User Defined List"}),
    [](const auto& row) { return std::string(row.param.name); });

// The second argument is the kind of the hit: 0x080 takes kind 1 and 0x100 kind 2, each refusing
// the other. For 0x200 kind 2 is tried, and the top list mode 0x004 refuses a hit.
TEST(ListHits, GoToTheListsOfTheirKind)
{
    EXPECT_TRUE(MktViewListModes::TakesHit(0x080, 1));
    EXPECT_FALSE(MktViewListModes::TakesHit(0x080, 2));
    EXPECT_TRUE(MktViewListModes::TakesHit(0x100, 2));
    EXPECT_FALSE(MktViewListModes::TakesHit(0x100, 1));
    EXPECT_TRUE(MktViewListModes::TakesHit(0x200, 2));
    EXPECT_FALSE(MktViewListModes::TakesHit(0x004, 1));
}

// Flattens a menu to one line so that a single comparison covers order, checks and nesting. "-" is
// a separator, "*" a checked item, brackets hold a submenu dumped by the same function, and "|"
// ends an item.
std::string Dump(const std::vector<MktViewMenuItem>& items)
{
    std::string text;
    for (const MktViewMenuItem& item : items)
    {
        if (item.text.empty())
        {
            text += "-|";
            continue;
        }
        text += item.text + (item.checked ? "*" : "");
        if (!item.items.empty())
            text += "[" + Dump(item.items) + "]";
        text += "|";
    }
    return text;
}

// Mode 0x008 checks NASDAQ Losers and also the submenu that holds it, so the active list is
// visible before the submenu opens.
TEST(ContextMenu, OffersTheSymbolCommandsOnASymbolAndChecksTheMode)
{
    EXPECT_EQ(Dump(MktViewMenu::Build(true, true, 0x008)),
              "Montage|TimeSale|Chart|-|Sort In RealTime*|BasketTrade|-|Delete Row|New Row|"
              "Config|-|View TopLists*[NASDAQ Actives|NASDAQ Gainers|NASDAQ Losers*|NYSE "
              "Actives|NYSE Gainers|NYSE Losers|]|View HiLowTickers[High Tickers|Low Tickers|"
              "Both High/Low|]|User Defined List|Save As UserDefined|-|Export...|Import...|");
    // The first 32 characters end just after "View". That is enough to show that the symbol
    // commands are gone together with their separators, so the menu does not open with a line.
    EXPECT_EQ(Dump(MktViewMenu::Build(false, false, 0)).substr(0, 32),
              "Delete Row|New Row|Config|-|View");
}

} // namespace
