/*
 * Checks the model behind a level 1 ticker: the direction a quote moved, the texts of a row, the
 * stored symbol lists, the settings and the desktop block. The list tests run on ModelFixture,
 * whose quotes object logs subscriptions as "+symbol/type" and releases as "-symbol/type"; Take
 * returns that log and empties it, so each check sees only the calls since the last one. A list is
 * saved as comma-ended text, and L1TickerList::Load takes text of that form.
 */
#include "L1TickerModel.h"

#include "CServerClock.h"
#include "CSymbolData.h"
#include "CSystem.h"
#include "Clock.h"
#include "LeAppender.h"
#include "MktViewModelFixture.h"

#include <gtest/gtest.h>

namespace {

using mktviewtest::ModelFixture;

// The old price stands before the new one here, but Direction takes the new one first.
struct DirectionCase
{
    const char* name;
    double bidBefore;
    double bid;
    double askBefore;
    double ask;
    int direction;
};

class TickerDirection : public ::testing::TestWithParam<DirectionCase>
{
};

TEST_P(TickerDirection, FollowsTheBidThenTheAsk)
{
    const DirectionCase& c = GetParam();
    EXPECT_EQ(L1TickerModel::Direction(c.bid, c.bidBefore, c.ask, c.askBefore), c.direction);
}

// A moved bid decides alone: 9.99 after 10.00 is down even though the ask rises. The ask counts
// only while the bid stands still, and a quote with no change at all gives down.
INSTANTIATE_TEST_SUITE_P(
    Table, TickerDirection,
    ::testing::Values(
        DirectionCase{"BidRises", 10.00, 10.01, 10.05, 10.05, L1TickerModel::kUp},
        DirectionCase{"BidFallsAskRises", 10.00, 9.99, 10.05, 10.06, L1TickerModel::kDown},
        DirectionCase{"AskAloneRises", 10.00, 10.00, 10.05, 10.06, L1TickerModel::kUp},
        DirectionCase{"AskAloneFalls", 10.00, 10.00, 10.05, 10.04, L1TickerModel::kDown},
        DirectionCase{"RepeatedQuoteIsDown", 10.00, 10.00, 10.05, 10.05, L1TickerModel::kDown}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(TickerRow, ShowsTheQuoteTheChangeAndTheServerTimeOfTheLastSale)
{
    platform::FixedClock fixed(1700000000);
    platform::ScopedClock scoped(fixed);
    CServerClock clock;
    // The server clock is tied to the same instant as the fixed clock, so the sale 65 seconds
    // later must read 09:31:05 in any time zone.
    clock.SetServerTime(1700000000, 2023, 11, 14, 9, 30, 0);
    CSymbolData q("ABC");
    q.m_bid = 10.0625;
    q.m_ask = 10.25;
    q.m_last = 9.5;
    q.m_prevClose = 10;
    q.m_time = 1700000000 + 65;
    const auto texts = L1TickerModel::RowTexts(q, clock);
    EXPECT_EQ(texts[0], "ABC");
    EXPECT_EQ(texts[1], "10 1/16");
    EXPECT_EQ(texts[2], "10.25");
    EXPECT_EQ(texts[3], "-0.5");
    EXPECT_EQ(texts[4], "09:31:05");
}

class TickerLists : public ModelFixture
{
};

TEST_F(TickerLists, SaveTrimsTheLinesAndNeedsANameTheWindowKeeps)
{
    // The name and the lines are trimmed, the blank line is dropped and each symbol gets a comma
    // after it.
    EXPECT_TRUE(L1TickerModel::SaveList(" Tech ", " ABC \n\nDEF\n"));
    EXPECT_STREQ(GetSystem().ReadCfgStr("L1TICKSYM", "Tech"), "ABC,DEF,");
    // Symbols are cut to 20 characters, and a carriage return does not end up in the symbol.
    EXPECT_EQ(L1TickerModel::JoinLines("ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\nX"),
              "ABCDEFGHIJKLMNOPQRST,X,");

    EXPECT_FALSE(L1TickerModel::SaveList("  ", "ABC"));
    // Ten characters would be stored under a name no ticker can show.
    EXPECT_FALSE(L1TickerModel::SaveList("ABCDEFGHIJ", "ABC"));
    // Nine characters are the longest name that fits the block's 10-byte field with its
    // terminator.
    EXPECT_TRUE(L1TickerModel::SaveList("ABCDEFGHI", "ABC"));
    // A name in another section is not listed, and writing "Tech" again does not list it twice.
    GetSystem().WriteCfgStr("OTHER", "Tech", "X,");
    GetSystem().WriteCfgStr("L1TICKSYM", "Tech", "Y,");
    EXPECT_EQ(L1TickerModel::ListNames(), (std::vector<std::string>{"Tech", "ABCDEFGHI"}));
}

TEST_F(TickerLists, AReloadSubscribesOnlyWhatIsNewAndReleasesWhatWasDropped)
{
    L1TickerList list;
    list.Load("A,B,C,");
    EXPECT_EQ(quotes.Take(), "+A/0 +B/0 +C/0");
    // Only the difference reaches the quote manager: A is released and D added, while B and C keep
    // their subscriptions. A stays in the map, marked as dropped.
    list.Load("B,C,D,");
    EXPECT_EQ(quotes.Take(), "-A/0 +D/0");
    EXPECT_FALSE(list.IsSubscribed("A"));
    EXPECT_TRUE(list.IsSubscribed("B"));
    EXPECT_EQ(list.States().at("A"), L1TickerList::kDropped);

    // Empty and repeated entries are skipped, so A is subscribed once, and being marked as dropped
    // does not stop it from coming back.
    list.Load("A,,A,");
    EXPECT_EQ(quotes.Take(), "+A/0 -B/0 -C/0 -D/0");
    // Only A is held by now; B, C and D were dropped before and must not be released a second
    // time.
    list.Load("");
    EXPECT_EQ(quotes.Take(), "-A/0");
    list.Load("E");
    list.ReleaseAll();
    EXPECT_EQ(quotes.Take(), "+E/0 -E/0");
}

TEST_F(TickerLists, AListHoldsAtMostAHundredSymbols)
{
    std::string text;
    // S0 to S99 fill the list, so S100 is the first symbol left out.
    for (int i = 0; i < 120; ++i)
        text += "S" + std::to_string(i) + ",";
    L1TickerList list;
    list.Load(text);
    EXPECT_EQ(list.States().size(), 100u);
    EXPECT_FALSE(list.IsSubscribed("S100"));
}

TEST_F(TickerLists, SettingsStoreOnlyWhatChangedAndUnstoredColoursAreReadable)
{
    L1TickerSettings unset;
    unset.Load();
    EXPECT_EQ(unset.up, L1TickerSettings::kDefaultUp);
    EXPECT_EQ(unset.down, L1TickerSettings::kDefaultDown);
    EXPECT_EQ(unset.back, L1TickerSettings::kDefaultBack) << "not black text on black";

    GetSystem().WriteCfgInt("L1TIKER", "colup", 0x00FF00);
    L1TickerSettings before;
    before.Load();
    EXPECT_EQ(before.up, 0x00FF00u);
    // The copy is the baseline for SaveChanged, which writes only the fields that differ from it;
    // the untouched background and font therefore stay unstored.
    L1TickerSettings after = before;
    after.down = 0; // black chosen is stored and kept
    after.flags = 3;
    after.SaveChanged(before);
    EXPECT_STREQ(GetSystem().ReadCfgStr("L1TIKER", "coldn"), "0");
    EXPECT_STREQ(GetSystem().ReadCfgStr("L1TIKER", "colbkr"), "");
    EXPECT_STREQ(GetSystem().ReadCfgStr("L1TIKER", "flag"), "3");
    EXPECT_STREQ(GetSystem().ReadCfgStr("L1TIKER", "font"), "");
    L1TickerSettings again;
    again.Load();
    EXPECT_EQ(again, after);
}

TEST(TickerBlock, KeepsTheListNameAndTheWidthsWithinTheBlock)
{
    L1TickerBlock block;
    std::strcpy(block.name, "Tech");
    block.widths = {50, 60, 60, 55, 70};
    char buffer[40];
    // A 10-byte name and five 4-byte widths make 30.
    ASSERT_EQ(block.Write(buffer, sizeof buffer), 30);
    std::string expected("Tech\0\0\0\0\0\0", 10);
    platform::LeAppender w(expected);
    for (int width : block.widths)
        w.I32(width);
    EXPECT_EQ(std::string(buffer, 30), expected);

    L1TickerBlock read;
    EXPECT_EQ(read.Read(buffer, 30), 30);
    EXPECT_STREQ(read.name, "Tech");
    EXPECT_EQ(read.widths, block.widths);
    // Nine bytes do not hold the whole name field, so nothing is consumed and the name from the
    // earlier read is cleared.
    EXPECT_EQ(read.Read(buffer, 9), 0);
    EXPECT_STREQ(read.name, "");
    // Ten letters without a terminator keep nine, and widths that are not in the block read as -1.
    const std::vector<char> hostile(10, 'Z');
    EXPECT_EQ(read.Read(hostile.data(), hostile.size()), 10);
    EXPECT_STREQ(read.name, "ZZZZZZZZZ");
    EXPECT_EQ(read.widths[0], -1);
}

} // namespace
