/*
 * Checks how option contracts are parsed from their codes, stored and found again, and how a
 * single contract keeps its quotes and subscriptions. The store tests share global state: the
 * fixture initializes it, registers one root, IBM, and frees it afterwards. GetOption with its
 * create flag set needs a registered root, from which the contract takes its size and root byte,
 * while GetOptionFor works without one. The remaining tests cover expiry dates and records that
 * stand outside the store.
 */
#include "st_Option.h"

#include "EventLogList.h"
#include "MarketLink.h"
#include "OptionCode.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

namespace {

std::string Code(const char* root, int year, int month, int day, double strike, int side = 1)
{
    char buffer[32];
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_EQ(BuildOptionCode(buffer, sizeof buffer, root, side, year, month, day, strike), 1);
    return buffer;
}

std::time_t Midnight(int year, int month, int day)
{
    std::tm date{};
    date.tm_year = year - 1900;
    date.tm_mon = month - 1;
    date.tm_mday = day;
    // A negative value lets mktime decide whether daylight time applies on that date; a fixed 0
    // would shift midnight by an hour in summer.
    date.tm_isdst = -1;
    return std::mktime(&date);
}

class OptionStoreTest : public testing::Test
{
protected:
    void SetUp() override
    {
        InitOptionStore();
        st_OptRoot* root = GetOptRoot("IBM", "IBM", 1);
        // Differs from the default of 100, so a contract with size 10 must have taken it from this
        // root.
        root->contractSize = 10;
        root->rootByte = 'R';
    }
    void TearDown() override { FreeOptionStore(); }
};

} // namespace

TEST_F(OptionStoreTest, ParsesANewContractAndRegistersItTwice)
{
    std::string symbol = Code("IBM", 2010, 11, 20, 105);
    EXPECT_EQ(GetOption(symbol.c_str(), 0), nullptr);
    st_Option* option = GetOption(symbol.c_str(), 1);
    ASSERT_NE(option, nullptr);
    EXPECT_EQ(GetOption(symbol.c_str(), 1), option);
    EXPECT_STREQ(option->underlying, "IBM");
    // Strikes are integers in thousandths: 105 becomes 105000.
    EXPECT_EQ(option->strike, 105000);
    EXPECT_EQ(option->contractSize, 10);
    EXPECT_EQ(option->rootByte, 'R');
    EXPECT_EQ(option->IsCallPutSym(), 1);
    EXPECT_EQ(OptionStore.contractsByUnderlying.Find("IBM")->value, option);
}

TEST_F(OptionStoreTest, UnknownRootLeavesNoContract)
{
    // The create flag is set, yet an unregistered root or a bare prefix yields null, and the count
    // of 0 shows that no half-made contract stays behind.
    EXPECT_EQ(GetOption(Code("XYZ", 2010, 11, 20, 5).c_str(), 1), nullptr);
    EXPECT_EQ(GetOption("+", 1), nullptr);
    EXPECT_EQ(OptionStore.contracts.GetCount(), 0);
}

TEST_F(OptionStoreTest, NullSymbolIsLoggedNotShown)
{
    // guards against a modal box raised from inside packet dispatch
    GetEventLogList().TakeAll();
    // The log was emptied just before, so the single unshown entry comes from this call.
    EXPECT_EQ(GetOption(nullptr, 1), nullptr);
    EXPECT_EQ(GetEventLogList().TakeUnshown().size(), 1u);
}

struct StrikeRow
{
    const char* name;
    double strike;
    int stored;
};

class OptionStrike : public OptionStoreTest, public testing::WithParamInterface<StrikeRow>
{
};

TEST_P(OptionStrike, IsKeptInThousandths)
{
    st_Option* option = GetOption(Code("IBM", 2011, 1, 3, GetParam().strike).c_str(), 1);
    ASSERT_NE(option, nullptr);
    EXPECT_EQ(option->strike, GetParam().stored);
}

// The last two rows pull in opposite directions: bare truncation would turn 0.285 into 284, while
// rounding to nearest could turn 7.1255 into 7126. The conversion has to absorb binary noise and
// still cut real fractions.
INSTANTIATE_TEST_SUITE_P(Rows, OptionStrike,
                         testing::Values(StrikeRow{"Half", 22.5, 22500},
                                         StrikeRow{"Whole", 105, 105000},
                                         // 0.285 x 1,000 is just below 285 in doubles
                                         StrikeRow{"BinaryNoise", 0.285, 285},
                                         StrikeRow{"FractionTruncated", 7.1255, 7125}),
                         [](const auto& row) { return std::string(row.param.name); });

struct ExpiryRow
{
    const char* name;
    int day; // of January 2011: the 7th is a Friday, the 8th a Saturday
    int expiresOn;
};

class OptionExpiryDate : public testing::TestWithParam<ExpiryRow>
{
};

// The start date itself counts when it is a Friday: from the 7th the Fridays are 7, 14 and 21, but
// from the 8th they are 14, 21 and 28.
TEST_P(OptionExpiryDate, IsMidnightOfTheThirdFridayFromTheDate)
{
    EXPECT_EQ(OptionExpiry(2011, 1, GetParam().day), Midnight(2011, 1, GetParam().expiresOn));
}

INSTANTIATE_TEST_SUITE_P(Rows, OptionExpiryDate,
                         testing::Values(ExpiryRow{"Sunday", 2, 21}, ExpiryRow{"Friday", 7, 21},
                                         ExpiryRow{"Saturday", 8, 28},
                                         ExpiryRow{"Thursday", 13, 28}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(OptionExpiryClock, StaysAtMidnightAcrossAClockChange)
{
    const char* saved = std::getenv("TZ");
    // Copied before setenv, which may invalidate the pointer that getenv returned.
    std::string old = saved ? saved : "";
    setenv("TZ", "America/New_York", 1);
    tzset();
    // 2011-03-01 is a Tuesday; the clocks went forward on 2011-03-13
    std::time_t expiry = OptionExpiry(2011, 3, 1);
    std::tm local{};
    localtime_r(&expiry, &local);
    // The Fridays are 4, 11 and 18 March. Adding 17 days of 24 hours to midnight of the 1st would
    // land at 01:00, as the 13th has only 23 hours.
    EXPECT_EQ(local.tm_mday, 18);
    EXPECT_EQ(local.tm_hour, 0);
    if (saved)
        setenv("TZ", old.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST_F(OptionStoreTest, GetOptionForRegistersTheUnderlyingOnlyWhenGiven)
{
    // No ABC root is registered, yet the contract is made, with the default size of 100.
    st_Option* bare = GetOptionFor("+ABC^0BK5", "");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->contractSize, 100);
    EXPECT_EQ(OptionStore.contractsByUnderlying.GetCount(), 0);
    st_Option* with = GetOptionFor("+DEF^0BK5", "DEF");
    EXPECT_EQ(OptionStore.contractsByUnderlying.Find("DEF")->value, with);
    EXPECT_EQ(GetOptionFor("+ABC^0BK5", "ABC"), bare);
    EXPECT_EQ(OptionStore.contracts.GetCount(), 2);
}

TEST_F(OptionStoreTest, BothSymbolFormsNameOneContract)
{
    // guards against contracts created under "+X" that the quote handlers, filing "X", never
    // find (and the reverse)
    std::string symbol = Code("IBM", 2010, 11, 20, 105);
    st_Option* option = GetOption(symbol.c_str(), 1);
    ASSERT_NE(option, nullptr);
    // The key is stored without the '+', and QuoteSymbol puts it back. Lookups accept both forms,
    // so neither may create a second contract.
    EXPECT_STREQ(option->symbol, symbol.c_str() + 1);
    EXPECT_EQ(option->QuoteSymbol(), symbol);
    EXPECT_EQ(GetOption(symbol.c_str() + 1, 0), option);
    EXPECT_EQ(GetOptionFor(symbol.c_str(), ""), option);
    EXPECT_EQ(GetOptionFor(symbol.c_str() + 1, ""), option);

    st_Option* filed = GetOptionFor("DEF^0BK5", "DEF");
    EXPECT_EQ(GetOption("+DEF^0BK5", 0), filed);
    EXPECT_EQ(OptionStore.contracts.GetCount(), 2);
}

TEST_F(OptionStoreTest, RootsAreCutAndFoundByBothKeys)
{
    // Both names have 12 letters and are cut to 10. The index keys are cut as well, so the lookups
    // below use the short forms.
    st_OptRoot* root = GetOptRoot("ABCDEFGHIJKL", "UNDERLYINGXX", 1);
    EXPECT_STREQ(root->root, "ABCDEFGHIJ");
    EXPECT_STREQ(root->underlying, "UNDERLYING");
    EXPECT_EQ(GetOptRoot("ABCDEFGHIJ", nullptr, 0), root);
    EXPECT_EQ(OptionStore.rootsByUnderlying.Find("UNDERLYING")->value, root);
    EXPECT_EQ(GetOptRoot("NONE", nullptr, 0), nullptr);
}

TEST(OptionQuotes, SideQuotesKeepPriceOrderAndLargerSizeFirst)
{
    st_Option option;
    auto dump = [&](int side) {
        std::string out;
        for (st_OptQuote* q = option.quotes[side]; q; q = q->next)
            out += std::string(1, q->exch) + std::to_string(q->size) + " ";
        return out;
    };
    option.SetSideQuote(0, 'A', 0, 1.10, 10);
    option.SetSideQuote(0, 'B', 0, 1.00, 10);
    option.SetSideQuote(0, 'C', 0, 1.00, 20);
    option.SetSideQuote(0, 'D', 0, 1.00, 20);
    // Side 0 runs from the lowest price up and side 1 from the highest down. At the same price the
    // larger size leads, and at equal size the later quote goes first, hence D before C.
    EXPECT_EQ(dump(0), "D20 C20 B10 A10 ");
    option.SetSideQuote(1, 'A', 0, 1.10, 10);
    option.SetSideQuote(1, 'B', 0, 1.20, 10);
    EXPECT_EQ(dump(1), "B10 A10 ");
    // a set moves the exchange; price 0 removes it
    option.SetSideQuote(0, 'A', 0, 0.90, 5);
    option.SetSideQuote(0, 'C', 0, 0, 0);
    EXPECT_EQ(dump(0), "A5 D20 B10 ");
    option.SetSideQuote(0, 'Z', 0, -1, 5);
    EXPECT_EQ(dump(0), "A5 D20 B10 ");
}

TEST(OptionRecord, ClearKeepsContractSizeOneHundred)
{
    st_Option option;
    option.contractSize = 10;
    option.strike = 5;
    std::snprintf(option.symbol, sizeof option.symbol, "+X^0BK5");
    option.Clear();
    // The size returns to 100 rather than to zero like the strike.
    EXPECT_EQ(option.contractSize, 100);
    EXPECT_EQ(option.strike, 0);
    EXPECT_STREQ(option.symbol, "");
    EXPECT_EQ(option.IsCallPutSym(), 0);
}

TEST(OptionRecord, UnsubscribeDropsTheChosenSubscriptions)
{
    struct Link : MarketLink
    {
        void Unsubscribe(const char* symbol, int type) override
        {
            seen.push_back(std::string(symbol) + std::to_string(type));
        }
        std::vector<std::string> seen;
    } link;
    SetMarketLink(&link);
    st_Option option;
    // The record holds its key; subscriptions are by the '+' symbol.
    std::snprintf(option.symbol, sizeof option.symbol, "X^0BK5");
    EXPECT_EQ(option.Unsubscribe(3), 1);
    EXPECT_EQ(option.Unsubscribe(2), 1);
    // The link is a local object, so the global pointer has to be reset before it goes out of
    // scope.
    SetMarketLink(nullptr);
    // The argument is a bit mask: 3 drops types 0 and 1, while 2 drops type 1 alone. The last
    // digit of each entry is the type.
    EXPECT_EQ(link.seen, (std::vector<std::string>{"+X^0BK50", "+X^0BK51", "+X^0BK51"}));
}
