/*
 * Checks the small lookups behind a time and sales row: an exchange letter's full and short name,
 * the colour class for a set of flag bits, whether an exchange name is in the monitored text, and
 * the filter bit of a letter. The functions are called directly with no fixture, and the name
 * lookup feeds the monitor check, so a changed name or abbreviation can also change which rows
 * count as monitored.
 */
#include "TmSaleFormat.h"

#include <gtest/gtest.h>

namespace {

// A letter with the texts expected for the full and the abbreviated form.
struct NameRow
{
    const char* name;
    char letter;
    const char* full;
    const char* abbreviated;
};

class ExchangeNames : public ::testing::TestWithParam<NameRow>
{
};

TEST_P(ExchangeNames, ReadInBothForms)
{
    EXPECT_EQ(GetExchangeName(GetParam().letter, false), GetParam().full);
    EXPECT_EQ(GetExchangeName(GetParam().letter, true), GetParam().abbreviated);
}

// A letter without an entry reads "XXX" plus itself, and its short form is the letter alone.
// Letter 0 gives empty texts instead. "CME " keeps its trailing blank, which matters to exact
// comparisons.
INSTANTIATE_TEST_SUITE_P(
    Table, ExchangeNames,
    ::testing::Values(NameRow{"Nyse", 'n', "NYSE", "N"}, NameRow{"NasdaqIsQ", 't', "NASD", "Q"},
                      NameRow{"FullNameEndsInABlank", 'C', "CME ", "C"},
                      NameRow{"TwoLettersShareAbbreviations", 'd', "FADF", "A"},
                      NameRow{"IndexLetter", '$', "XXX$", "$"},
                      NameRow{"UnknownLetter", 'Z', "XXXZ", "Z"}, NameRow{"NoLetter", 0, "", ""}),
    [](const auto& row) { return std::string(row.param.name); });

struct ClassRow
{
    const char* name;
    int flags;
    TmSaleColour colour;
};

class ColourClasses : public ::testing::TestWithParam<ClassRow>
{
};

TEST_P(ColourClasses, FollowTheFlagBitsInOrder)
{
    EXPECT_EQ(TmSaleColourClass(GetParam().flags), GetParam().colour);
}

// 0x4 is above the ask, 0x8 below the bid, 0x1 at the ask and 0x2 at the bid, tested in that
// order. So 0xC, with both outer bits set, counts as above the ask, and 0x5 does too. Other bits
// do not affect the class, as 0x4060 shows.
INSTANTIATE_TEST_SUITE_P(
    Table, ColourClasses,
    ::testing::Values(ClassRow{"AboveAskBeatsAtAsk", 0x5, kTsAboveAsk},
                      ClassRow{"AboveAskBeatsBelowBid", 0xC, kTsAboveAsk},
                      ClassRow{"BelowBidBeatsAtBid", 0xA, kTsBelowBid},
                      ClassRow{"AtAskBeatsAtBid", 0x3, kTsAtAsk}, ClassRow{"AtBid", 0x2, kTsAtBid},
                      ClassRow{"NoPlaceIsInside", 0, kTsBetween},
                      ClassRow{"LastAndVolumeBitsAndConditionDoNotPlace", 0x4060, kTsBetween}),
    [](const auto& row) { return std::string(row.param.name); });

// The monitored text is the same "NYSE ARCA" for all rows, and only the letter and the form of its
// name vary.
struct MonitorRow
{
    const char* name;
    char letter;
    bool abbreviated;
    bool monitored;
};

class MonitorMatch : public ::testing::TestWithParam<MonitorRow>
{
};

TEST_P(MonitorMatch, FindsTheNameInTheMonitorText)
{
    const MonitorRow& row = GetParam();
    EXPECT_EQ(IsMonitoredExchange(GetExchangeName(row.letter, row.abbreviated), "NYSE ARCA"),
              row.monitored);
}

// The name is looked for anywhere in the monitored text, so a one-letter abbreviation matches any
// word containing it: "A" for 'd' is found in "ARCA", while 'p', whose short form is not in the
// text, fails although its full name matches.
INSTANTIATE_TEST_SUITE_P(Table, MonitorMatch,
                         ::testing::Values(MonitorRow{"FullNyse", 'n', false, true},
                                           MonitorRow{"FullArca", 'p', false, true},
                                           MonitorRow{"FullNasdaq", 't', false, false},
                                           MonitorRow{"ShortNyse", 'n', true, true},
                                           MonitorRow{"ShortAmex", 'a', true, true},
                                           MonitorRow{"ShortFadf", 'd', true, true},
                                           MonitorRow{"ShortCinn", 'c', true, true},
                                           MonitorRow{"ShortArcaIsP", 'p', true, false},
                                           MonitorRow{"NoLetter", 0, false, false}),
                         [](const auto& row) { return std::string(row.param.name); });

// Fault: an empty name counted as found, so rows without a letter took the monitor colours.
TEST(MonitorMatch, ARowWithoutAnExchangeIsNeverMonitored)
{
    // A text search finds an empty string in every text, even an empty one, so the empty name has
    // to be ruled out separately.
    EXPECT_FALSE(IsMonitoredExchange("", "NYSE"));
    EXPECT_FALSE(IsMonitoredExchange("", ""));
}

// Each listed letter has its own bit between 0x001 and 0x100, so a filter can combine them in one
// mask. A result of 0 means the letter has no bit, and masking with it selects nothing.
TEST(ExchangeFilter, NineLettersHaveBitsAndTheRestNone)
{
    EXPECT_EQ(TmSaleExchangeBit('a'), 0x001u);
    EXPECT_EQ(TmSaleExchangeBit('n'), 0x002u);
    EXPECT_EQ(TmSaleExchangeBit('p'), 0x020u);
    EXPECT_EQ(TmSaleExchangeBit('w'), 0x100u);
    EXPECT_EQ(TmSaleExchangeBit('B'), 0u);
    EXPECT_EQ(TmSaleExchangeBit(0), 0u);
}

} // namespace
