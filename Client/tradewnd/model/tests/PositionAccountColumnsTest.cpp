/*
 * Checks the cell texts and small rules of the account and position grids. Both CellText functions
 * take a column id and the data of a row. The account one also takes masks of the fields an update
 * carries, and returns no value when the cell should stay as it is. Further tests cover colours,
 * row order, configuration keys and the type filter. They work on plain structs built in the test,
 * with no store behind them.
 */
#include "AccountColumns.h"
#include "PositionColumns.h"
#include "st_Account.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace {

struct BpCase
{
    const char* name;
    std::int32_t flags; // of the account; -1 for an account the store does not hold
    int multiplier;
    const char* expected;
};

class AccountBuyingPower : public ::testing::TestWithParam<BpCase>
{
};

TEST_P(AccountBuyingPower, ShowsBuyingPowerLessHoldsScaledForCashAccounts)
{
    const BpCase& c = GetParam();
    st_Account account{};
    // The -1 is only a mark for the table and never reaches the flags; it makes the call below
    // pass a null account.
    account.AccFlags = c.flags < 0 ? 0 : c.flags;
    st_AccBalance balance{};
    balance.BuyingPower = 40000;
    balance.HeldBP = 10000;
    // The first mask is for the account record and the second for the balance. Only bit 6 of the
    // balance is set, which is enough to have column 5 written.
    const auto text = AccountColumns::CellText(5, c.flags < 0 ? nullptr : &account, 0, balance,
                                               1u << 6, nullptr, c.multiplier);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, c.expected);
}

// Buying power less holds is 40000 - 10000 = 30000. Only a cash account is divided by the
// multiplier, 30000 / 4 = 7500. A multiplier of 0 counts as 1, so there is no division by zero.
// Without an account its kind cannot be told, so the figure stays whole.
INSTANTIATE_TEST_SUITE_P(Cases, AccountBuyingPower,
                         ::testing::Values(BpCase{"CashMultiplierFour", 1, 4, "7500.00"},
                                           BpCase{"Margin", 1 | st_Account::kMargin, 4, "30000.00"},
                                           BpCase{"CashMultiplierZeroCountsAsOne", 1, 0,
                                                  "30000.00"},
                                           BpCase{"UnknownAccountAsItIs", -1, 4, "30000.00"}),
                         [](const auto& param) { return std::string(param.param.name); });

// An empty optional means "do not touch the cell", which differs from an empty text, as that would
// blank it.
TEST(AccountColumns, WritesOnlyTheCellsTheUpdateCarries)
{
    st_Account account{};
    std::strcpy(account.AccName, "ACC1001");
    account.AccFlags = 1 | st_Account::kMargin;
    const st_AccBalance balance{};
    // A balance update without bits 6 and 8 leaves "BP"; an account record without bit 3
    // leaves "Type" and "Status".
    EXPECT_FALSE(AccountColumns::CellText(5, &account, 0, balance, 1u << 1, nullptr, 1));
    EXPECT_FALSE(AccountColumns::CellText(2, &account, 1u << 1, balance, 0, nullptr, 1));
    // The same record update that leaves the type alone writes the name: bit 1 belongs to the
    // name, and bit 3 to the type and the status.
    EXPECT_EQ(AccountColumns::CellText(1, &account, 1u << 1, balance, 0, nullptr, 1), "ACC1001");
    EXPECT_EQ(AccountColumns::CellText(2, &account, 1u << 3, balance, 0, nullptr, 1), "Margin");
    EXPECT_EQ(AccountColumns::CellText(11, &account, 1u << 3, balance, 0, nullptr, 1), "Open");
    // Values computed from the account object need its sums.
    EXPECT_FALSE(AccountColumns::CellText(9, &account, 0xFFFF, balance, 0xFFFF, nullptr, 1));
}

TEST(AccountColumns, NetPLTakesTheVenueFeesWithTheCommissions)
{
    // guards "Net PL" adding the venue fees back (95.04 where the risk window showed 94.94)
    st_AccBalance balance{};
    AccountColumns::RowSums sums;
    sums.realized = 100;
    sums.commission = 5.0; // 4.90 of commission and 0.10 of venue fees
    sums.ecnFee = 0.10;
    sums.secFee = 0.05;
    sums.nasdFee = 0.01;
    // The commission sum already holds the venue fees, so its own column takes them out: 5.00 -
    // 0.10 = 4.90.
    EXPECT_EQ(AccountColumns::CellText(18, nullptr, 0, balance, 0, &sums, 1), "4.90");
    // 100 - 5.00 - 0.05 - 0.01 = 94.94. The venue fee is not subtracted a second time, as it is
    // inside the 5.00.
    EXPECT_EQ(AccountColumns::CellText(19, nullptr, 0, balance, 0, &sums, 1), "94.94");
}

// The base position of the tests below: type 3, which shows as "Short". The share counts are
// stored positive, and the minus sign appears only in the cell text.
st_Position Short300()
{
    st_Position p{};
    p.AccountId = 1001;
    std::strcpy(p.Symbol, "XAA");
    p.PosType = 3;
    p.Shares = 300;
    p.InitShare = 200;
    p.Avgcost = 10.5;
    return p;
}

TEST(PositionColumns, ShortShowsNegativeSharesAndGainsWhenThePriceFalls)
{
    const st_Position p = Short300();
    PositionColumns::Quotes quotes;
    quotes.markPrice = 10.0;
    EXPECT_EQ(PositionColumns::CellText(3, p, quotes), "-300");
    EXPECT_EQ(PositionColumns::CellText(11, p, quotes), "-200");
    EXPECT_EQ(PositionColumns::CellText(4, p, quotes), "10.5");
    EXPECT_EQ(PositionColumns::CellText(9, p, quotes), "Short");
    // For a short the difference is average cost less mark price: 10.5 - 10.0 = 0.5, a gain
    // because the price fell.
    EXPECT_EQ(PositionColumns::CellText(13, p, quotes), "0.5");
    EXPECT_EQ(PositionColumns::DiffColour(PositionColumns::Diff(p, 10.0), false), 0xFF8080u);
    EXPECT_EQ(PositionColumns::DiffColour(PositionColumns::Diff(p, 11.0), false), 0x8080FFu);
    // The flag changes the shade of the same loss; at 11.0 the difference is -0.5 in both calls.
    EXPECT_EQ(PositionColumns::DiffColour(PositionColumns::Diff(p, 11.0), true), 0x6464FFu);
}

// guards "-0" shares of a flat short position and the 0 prices of an option with no quote yet
TEST(PositionColumns, AFlatShortHasNoSignAndAnOptionWithoutAQuoteShowsNoPrice)
{
    st_Position p = Short300();
    p.Shares = 0;
    p.InitShare = 0;
    PositionColumns::Quotes quotes;
    EXPECT_EQ(PositionColumns::CellText(3, p, quotes), "0");
    EXPECT_EQ(PositionColumns::CellText(11, p, quotes), "0");
    EXPECT_EQ(PositionColumns::CellText(7, p, quotes), "0") << "a stock's bid of 0 is a price";
    // From here a price of 0 means that there is no quote, so the four price columns go blank
    // where a stock would show "0".
    quotes.option = true;
    for (int id : {7, 8, 15, 16})
        EXPECT_EQ(PositionColumns::CellText(id, p, quotes), "") << id;
    quotes.bid = 1.5;
    EXPECT_EQ(PositionColumns::CellText(7, p, quotes), "1.5");
}

TEST(PositionColumns, FiguresThatAreNotNumbersShowBlank)
{
    // guards "-nan" average costs and P/L in the position rows
    st_Position p = Short300();
    p.Avgcost = std::numeric_limits<double>::quiet_NaN();
    p.Realized = -std::numeric_limits<double>::quiet_NaN();
    PositionColumns::Quotes quotes;
    quotes.unrealized = std::numeric_limits<double>::infinity();
    // The mark price is a proper number, yet column 13 must be blank too, since it is worked out
    // from the average cost, which is not one.
    quotes.markPrice = 10.0;
    for (int id : {4, 5, 6, 13})
        EXPECT_EQ(PositionColumns::CellText(id, p, quotes), "") << id;
}

TEST(PositionColumns, WithheldBuyingPowerOfCashAccountsIsDividedByTheMultiplier)
{
    st_Position p = Short300();
    p.PosType = 1;
    p.WithholdBP = 4000;
    PositionColumns::Quotes quotes;
    quotes.multiplier = 4;
    // The multiplier is already 4 here but has no effect until the account is known to be a cash
    // account; then 4000 / 4 = 1000.
    EXPECT_EQ(PositionColumns::CellText(10, p, quotes), "4000.00");
    quotes.cashAccount = true;
    EXPECT_EQ(PositionColumns::CellText(10, p, quotes), "1000.00");
}

TEST(PositionColumns, RowsGoByAccountNameThenSymbol)
{
    using PositionColumns::InsertBefore;
    // The first pair is the row already in the grid and the second the one to place: true means
    // that the second sorts before it. The symbol decides only when the account names are equal,
    // so in the third check "ZZZ" of ACC1001 still goes before "AAA" of ACC1002.
    EXPECT_TRUE(InsertBefore("ACC1001", "BBB", "ACC1001", "AAA"));
    EXPECT_FALSE(InsertBefore("ACC1001", "AAA", "ACC1001", "BBB"));
    EXPECT_TRUE(InsertBefore("ACC1002", "AAA", "ACC1001", "ZZZ"));
    EXPECT_FALSE(InsertBefore("ACC1001", "ZZZ", "ACC1002", "AAA"));
}

TEST(PositionColumns, KindsNumberTheirKeysAndOnlyMenuKindsHaveTitleSlots)
{
    using namespace PositionColumns;
    EXPECT_EQ(ColourKey(0), "COLOUR");
    EXPECT_EQ(ColourKey(1), "COLOUR1");
    EXPECT_EQ(FontKey(1), "FONT1");
    // A negative kind shares the plain key with kind 0 for fonts. Column sets differ: they append
    // the number whatever it is.
    EXPECT_EQ(FontKey(-1), "FONT");
    EXPECT_EQ(ColumnSetKey(0), "NColSet0");
    EXPECT_EQ(ColumnSetKey(-1), "NColSet-1");
    EXPECT_TRUE(HasTitleSlot(0));
    EXPECT_TRUE(HasTitleSlot(1));
    EXPECT_FALSE(HasTitleSlot(-1));
    EXPECT_FALSE(HasTitleSlot(2));
}

TEST(PositionColumns, ShowFlagsFilterByType)
{
    // Bit (type - 1) of the flags shows a type, so type 4 needs the 8 that 15 has and 7 lacks.
    // Type 0 has no bit and is not shown, and for type 5 the 0x10F has no 16.
    EXPECT_TRUE(PositionColumns::IsShownType(15, 4));
    EXPECT_FALSE(PositionColumns::IsShownType(7, 4));
    EXPECT_FALSE(PositionColumns::IsShownType(15, 0));
    EXPECT_FALSE(PositionColumns::IsShownType(0x10F, 5));
}

} // namespace
