/*
 * Checks the rules that lay out an option chain: the order of rows, the sorted tab keys, the
 * labels, the filter, and the cells and colours. Options are built from short specs whose expiry
 * is computed by a CServerClock set to a fixed day in January 2025, and the tests hand that same
 * clock to the model when it needs dates. Most rules run as tables of named cases, so a new rule
 * is best added as a row.
 */
#include "OptChainModel.h"

#include "CServerClock.h"
#include "CSymbolData.h"
#include "Clock.h"
#include "st_Option.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// 2025-01-15 10:00:00 on the server's wall clock.
constexpr std::time_t kNow = 1736935200;

// The strike is in thousandths, so 42500 means 42.5.
struct OptionSpec
{
    const char* symbol;
    int expiryMonth; // of 2025; 13 is January 2026
    int strike;      // x 1,000
};

// An option of the underlying "ABC" expiring on the 20th of a month of 2025, by the server's
// wall clock.
std::unique_ptr<st_Option> MakeOption(const OptionSpec& spec, const CServerClock& clock)
{
    auto option = std::make_unique<st_Option>();
    std::strncpy(option->symbol, spec.symbol, sizeof option->symbol - 1);
    std::strncpy(option->underlying, "ABC", sizeof option->underlying - 1);
    option->strike = spec.strike;
    // Months past 12 roll into the next year: 13 gives 2025 + 12 / 12 = 2026 and 12 % 12 + 1 = 1,
    // while 12 stays December 2025.
    const int year = 2025 + (spec.expiryMonth - 1) / 12;
    const int month = (spec.expiryMonth - 1) % 12 + 1;
    option->expiry = static_cast<int32_t>(clock.MakeTime(year, month, 20, 0, 0, 0));
    return option;
}

class OptChainTest : public testing::Test
{
protected:
    // The members below are built before this body runs, so the server time is set while the fixed
    // clock is already in force.
    OptChainTest() { clock.SetServerTime(kNow, 2025, 1, 15, 10, 0, 0); }

    std::unique_ptr<st_Option> Make(const OptionSpec& spec) { return MakeOption(spec, clock); }

    // Must be declared before scoped, which is built from it and has to be destroyed first.
    platform::FixedClock fixed{kNow};
    platform::ScopedClock scoped{fixed};
    CServerClock clock;
};

// Expected is the exact result of comparing a with b: -1, 0 or 1.
struct CompareCase
{
    const char* name;
    int mode;
    OptionSpec a;
    OptionSpec b;
    int expected;
};

class CompareRowsTest : public OptChainTest, public testing::WithParamInterface<CompareCase>
{
};

TEST_P(CompareRowsTest, OrdersRowsByTheModesKeys)
{
    const CompareCase& c = GetParam();
    auto a = Make(c.a);
    auto b = Make(c.b);
    EXPECT_EQ(OptChainModel::CompareRows(*a, *b, c.mode), c.expected);
    // The swapped call must give the opposite sign, or a sort using this comparison would have no
    // consistent order.
    EXPECT_EQ(OptChainModel::CompareRows(*b, *a, c.mode), -c.expected);
}

// Mode 0 orders by expiry, then strike, then root, mode 1 puts strike before expiry, and mode 2
// takes expiry and then root. The root is the symbol up to '^' or '*', so a call and its put
// compare as 0 and share a row. Roots are compared on their own: in a plain text comparison
// "AB^E50" would come after "ABC*E50", because '^' sorts above 'C'.
INSTANTIATE_TEST_SUITE_P(
    OptChain, CompareRowsTest,
    testing::Values(
        CompareCase{
            "CallAndPutShareARowUngrouped", 0, {"ABC^E50", 5, 50000}, {"ABC*Q50", 5, 50000}, 0},
        CompareCase{
            "CallAndPutShareARowByMonth", 1, {"ABC^E50", 5, 50000}, {"ABC*Q50", 5, 50000}, 0},
        CompareCase{
            "CallAndPutShareARowByStrike", 2, {"ABC^E50", 5, 50000}, {"ABC*Q50", 5, 50000}, 0},
        CompareCase{"UngroupedEarlierExpiryBeforeLowerStrike",
                    0,
                    {"ABC^E90", 5, 90000},
                    {"ABC^F10", 6, 10000},
                    -1},
        CompareCase{
            "UngroupedLowerStrikeInOneExpiry", 0, {"ABC^E40", 5, 40000}, {"ABC^E50", 5, 50000}, -1},
        CompareCase{
            "UngroupedSmallerRootFirst", 0, {"ABB^E50", 5, 50000}, {"ABC^E50", 5, 50000}, -1},
        CompareCase{
            "ARootBeforeTheLongerRootItBegins", 0, {"AB^E50", 5, 50000}, {"ABC*E50", 5, 50000}, -1},
        CompareCase{
            "EqualStrikesFallToTheRoot", 0, {"ABD^E50", 5, 50000}, {"ABC^E50", 5, 50000}, 1},
        CompareCase{"ByMonthLowerStrikeBeforeEarlierExpiry",
                    1,
                    {"ABC^F40", 6, 40000},
                    {"ABC^E50", 5, 50000},
                    -1},
        CompareCase{
            "ByMonthEarlierExpiryInOneStrike", 1, {"ABC^E50", 5, 50000}, {"ABC^F50", 6, 50000}, -1},
        CompareCase{"ByStrikeExpiryAlone", 2, {"ABC^E90", 5, 90000}, {"ABC^F10", 6, 10000}, -1},
        CompareCase{"ByStrikeRootAfterExpiry", 2, {"XYZ^E50", 5, 50000}, {"ABC^E50", 5, 50000}, 1}),
    [](const testing::TestParamInfo<CompareCase>& row) { return std::string(row.param.name); });

TEST(OptTabKeys, KeepsKeysAscendingWithoutDuplicatesAndDropsTheLargestWhenFull)
{
    // Insert returns the index at which the key now stands, or -1 if nothing was added. 202503
    // goes in before 202506 and gets 0, and the repeated 202504 gets -1.
    OptTabKeys keys;
    EXPECT_EQ(keys.Insert(202506), 0);
    EXPECT_EQ(keys.Insert(202503), 0);
    EXPECT_EQ(keys.Insert(202504), 1);
    EXPECT_EQ(keys.Insert(202504), -1);
    ASSERT_EQ(keys.Count(), 3);
    EXPECT_EQ(keys.At(2), 202506);
    EXPECT_EQ(keys.Find(202504), 1);
    EXPECT_EQ(keys.Find(202505), -1);
    // LowerBound gives the first index whose key is not smaller, here that of 202506, whereas Find
    // reports -1 for the same absent key.
    EXPECT_EQ(keys.LowerBound(202505), 2);

    keys.Clear();
    // Fills the list with 10, 20 and so on up to 1000.
    for (int i = 1; i <= OptTabKeys::kMax; ++i)
        keys.Insert(i * 10);
    // A 101st key larger than every key finds no room.
    EXPECT_EQ(keys.Insert(5000), -1);
    EXPECT_EQ(keys.Count(), OptTabKeys::kMax);
    EXPECT_EQ(keys.At(OptTabKeys::kMax - 1), 1000);
    // A smaller one pushes the largest out.
    EXPECT_EQ(keys.Insert(15), 1);
    EXPECT_EQ(keys.Count(), OptTabKeys::kMax);
    // 15 took index 1 behind 10, so 1000 fell off the end and 990 is now the largest.
    EXPECT_EQ(keys.At(OptTabKeys::kMax - 1), 990);
}

TEST_F(OptChainTest, LabelsTabsAndStrikeCellsInEachMode)
{
    // Month keys are the year times 100 plus the month, so 202501 is January 2025. Strike keys are
    // the strike in thousandths.
    EXPECT_EQ(OptChainModel::MonthLabel(202501), "Jan25");
    EXPECT_EQ(OptChainModel::MonthLabel(203012), "Dec30");
    EXPECT_EQ(OptChainModel::TabLabel(202505, kOptByMonth), "May25");
    EXPECT_EQ(OptChainModel::TabLabel(42500, kOptByStrike), "42.5");
    EXPECT_EQ(OptChainModel::TabLabel(100000, kOptByStrike), "100");

    auto option = Make({"ABC^E42", 5, 42500});
    EXPECT_EQ(OptChainModel::TabKey(*option, kOptByMonth), 202505);
    EXPECT_EQ(OptChainModel::TabKey(*option, kOptByStrike), 42500);
    // A cell leaves out what its tab already says: the strike alone under a month tab, the month
    // alone under a strike tab, and both without grouping.
    EXPECT_EQ(OptChainModel::StrikeText(*option, kOptNoGroup, clock), "May25 42.5");
    EXPECT_EQ(OptChainModel::StrikeText(*option, kOptByMonth, clock), "42.5");
    EXPECT_EQ(OptChainModel::StrikeText(*option, kOptByStrike, clock), "May25");
    // A contract size of 50 is added in brackets, so that such an option is not mistaken for the
    // usual one at the same strike.
    option->contractSize = 50;
    EXPECT_EQ(OptChainModel::StrikeText(*option, kOptByMonth, clock), "42.5(50)");
}

// The flags decide which limits count. The volume minimum, range and months are filled in
// regardless.
struct FilterCase
{
    const char* name;
    uint32_t flags;
    uint32_t volumeMin;
    double range;
    double underlyingAsk; // < 0: no underlying record
    OptionSpec option;
    int volume;
    bool shown;
};

class PassesFilterTest : public OptChainTest, public testing::WithParamInterface<FilterCase>
{
};

TEST_P(PassesFilterTest, HidesWhatTheFiltersExclude)
{
    const FilterCase& c = GetParam();
    OptChainFilter filter;
    filter.flags = c.flags;
    filter.volumeMin = c.volumeMin;
    filter.priceRange = c.range;
    // The current month counts as the first, so with the clock in January five months reach to the
    // end of May.
    filter.months = 5;
    CSymbolData underlying("ABC");
    underlying.m_ask = c.underlyingAsk;
    auto option = Make(c.option);
    option->volume = c.volume;
    // A negative ask in the row means that no record is passed at all, which differs from a record
    // whose ask is 0.
    EXPECT_EQ(OptChainModel::PassesFilter(*option, filter,
                                          c.underlyingAsk < 0 ? nullptr : &underlying, clock),
              c.shown);
}

// Flag 0x2 turns on the volume minimum, 0x4 the price range and 0x8 the months, and a zero strike
// is hidden even without flags. Limits are inclusive: an ask of 50 with range 5 shows strikes 45
// to 55 but not 44. An ask of 0 is used as it is, so 5 shows and 6 does not, while a missing
// underlying hides the option once the range is on.
INSTANTIATE_TEST_SUITE_P(
    OptChain, PassesFilterTest,
    testing::Values(
        FilterCase{"StrikeZeroNeverShows", 0, 0, 0, 50, {"ABC^E0", 5, 0}, 0, false},
        FilterCase{"NoFilterShowsAll", 0, 10, 0, 50, {"ABC^E1", 5, 1000}, 0, true},
        FilterCase{"VolumeUnderMinimum", 0x2, 10, 0, 50, {"ABC^E50", 5, 50000}, 9, false},
        FilterCase{"VolumeAtMinimum", 0x2, 10, 0, 50, {"ABC^E50", 5, 50000}, 10, true},
        FilterCase{"RangeLowEdge", 0x4, 0, 5, 50, {"ABC^E45", 5, 45000}, 0, true},
        FilterCase{"RangeHighEdge", 0x4, 0, 5, 50, {"ABC^E55", 5, 55000}, 0, true},
        FilterCase{"RangeOutside", 0x4, 0, 5, 50, {"ABC^E44", 5, 44000}, 0, false},
        FilterCase{"RangeAroundNoAsk", 0x4, 0, 5, 0, {"ABC^E5", 5, 5000}, 0, true},
        FilterCase{"RangeAboveNoAsk", 0x4, 0, 5, 0, {"ABC^E6", 5, 6000}, 0, false},
        FilterCase{"RangeWithoutUnderlying", 0x4, 0, 5, -1, {"ABC^E50", 5, 50000}, 0, false},
        FilterCase{"MayWithinFiveMonths", 0x8, 0, 0, 50, {"ABC^E50", 5, 50000}, 0, true},
        FilterCase{"JuneBeyondFiveMonths", 0x8, 0, 0, 50, {"ABC^F50", 6, 50000}, 0, false},
        FilterCase{"NextJanuaryBeyond", 0x8, 0, 0, 50, {"ABC^A50", 13, 50000}, 0, false}),
    [](const testing::TestParamInfo<FilterCase>& row) { return std::string(row.param.name); });

TEST_F(OptChainTest, WritesCellsByColumnIdAndColoursChangeBySign)
{
    auto option = Make({"ABC^E50", 5, 50000});
    option->last = 1.25;
    option->prevClose = 1.5;
    option->bid = 1.2;
    option->ask = 1.3;
    option->volume = 12;
    option->openInterest = 3400;
    std::vector<std::string> texts;
    // Runs from 0 to 13 to include the ids at both ends that have no text. Change is computed as
    // last minus previous close, 1.25 - 1.5 = -0.25.
    for (int id = 0; id <= 13; ++id)
        texts.push_back(OptChainColumns::CellText(id, *option));
    EXPECT_EQ(texts, (std::vector<std::string>{"", "+ABC^E50", "1.25", "-0.25", "1.2", "1.3", "12",
                                               "3400", "1.5", "0", "0", "0", "0", ""}));
    EXPECT_STREQ(OptChainColumns::Heading(7), "Open Int");
    EXPECT_STREQ(OptChainColumns::Heading(13), "");

    const uint32_t strip = 0xE1E1E1;
    // The colour is picked from the cell's text, so zero and an empty text keep the row's strip
    // colour.
    EXPECT_EQ(OptChainModel::ChangeColor("-0.25", strip), OptChainModel::kNegative);
    EXPECT_EQ(OptChainModel::ChangeColor("0.1", strip), OptChainModel::kPositive);
    EXPECT_EQ(OptChainModel::ChangeColor("0", strip), strip);
    EXPECT_EQ(OptChainModel::ChangeColor("", strip), strip);
    // The row number chooses between the two colours: row 1 takes the first, row 2 the second.
    EXPECT_EQ(OptChainModel::StripColor(1, 1, 2), 1u);
    EXPECT_EQ(OptChainModel::StripColor(2, 1, 2), 2u);
}

TEST(OptChainColumns, SkipsUnknownIdsAndPutsTheSymbolFirstWhenMissing)
{
    // Each pair is a stored id list and the columns shown for it. The symbol, id 1, keeps its
    // place when listed, as in 4, 1, 5. When it is missing the result starts with it, and even a
    // list holding just 0 yields that one column. Note that 2, 3, 0 gives 1, 3, so the leading 2
    // is not kept behind the symbol.
    const std::vector<std::pair<std::vector<int>, std::vector<int>>> cases = {
        {{4, 1, 5, 0, 9}, {4, 1, 5}},
        {{2, 3, 0}, {1, 3}},
        {{13, -1, 2, 6}, {1, 6}},
        {{0}, {1}},
    };
    for (const auto& [ids, shown] : cases)
        EXPECT_EQ(OptChainColumns::Shown(ids.data(), static_cast<int>(ids.size())), shown);
}

} // namespace
