/*
 * Checks the bookkeeping of BrokerBooks: how ApplyFill changes positions, what ChargesOf takes for
 * a fill and how BookFill carries both into a balance. The table-driven test runs lists of fills
 * against starting positions and compares the rows as text. The others follow one stock and one
 * option from buy to sell, and compare the positions, trades and balances of FixtureBroker with
 * each other. Expected amounts are worked out by hand, so a change to a fee or to the order of
 * closing shows up here.
 */
#include "BrokerBooks.h"

#include "FixtureBroker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace simserver {
namespace {

// The positions as "type:shares@cost/realized" in store order, the flat ones too.
std::string Dump(const std::vector<SimPosition>& positions)
{
    std::string text;
    for (const SimPosition& p : positions)
    {
        char line[96];
        // %g prints up to six significant digits and drops trailing zeros, so 35.5 and -4236
        // appear just so in the expected texts. Each row ends with a space, the last one too.
        std::snprintf(line, sizeof line, "%d:%d@%g/%g ", p.type, p.shares, p.avgCost, p.realized);
        text += line;
    }
    return text;
}

// Account 1 and XAB are what the table test passes to ApplyFill, so its fills meet these rows.
SimPosition Held(uint8_t type, int32_t shares, double cost)
{
    SimPosition p;
    p.accountId = 1;
    p.symbol = "XAB";
    p.type = type;
    p.shares = shares;
    p.avgCost = cost;
    return p;
}

struct Fill
{
    bool buy;
    // The long type a buy opens or a sell closes first; shares beyond that can fall to another
    // row.
    uint8_t longType;
    int32_t qty;
    double price;
};

struct BooksCase
{
    const char* name;
    std::vector<SimPosition> start;
    std::vector<Fill> fills;
    const char* positions;
    // The sum over all the fills, while the text in positions shows it row by row.
    double realized;
};

class BrokerBooksPositions : public testing::TestWithParam<BooksCase>
{
};

TEST_P(BrokerBooksPositions, FollowEveryFillOnePositionPerType)
{
    const BooksCase& c = GetParam();
    // A copy, since the parameter is const; each fill then works on the rows the one before it
    // left.
    std::vector<SimPosition> positions = c.start;
    double realized = 0;
    for (const Fill& f : c.fills)
        realized +=
            BrokerBooks::ApplyFill(positions, 1, "XAB", f.buy, f.longType, f.qty, f.price).realized;
    EXPECT_EQ(Dump(positions), c.positions);
    EXPECT_NEAR(realized, c.realized, 1e-9);
    // A division by zero in the average cost would show here as an infinity or NaN.
    for (const SimPosition& p : positions)
        EXPECT_TRUE(std::isfinite(p.avgCost) && std::isfinite(p.realized) && p.shares >= 0);
}

// How the numbers arise: covering 100 of a short at 35.5 for 77.86 loses 42.36 a share, 4236 in
// all. Buying 300 at 40 against 200 short loses 900 and opens 100 long, which gain 100 when sold
// at 41. Adding 300 at 12 to 100 at 10 averages 4600 / 400 = 11.5. Selling 150 at 30 takes all 100
// of type 1 for 1000, then 50 of type 2, also for 1000. Rows that reach 0 shares stay, with cost
// 0.
INSTANTIATE_TEST_SUITE_P(Fills, BrokerBooksPositions,
                         testing::Values(
                             // guards a buy to cover opening a second (long) row beside the short
                             BooksCase{"BuyCoversTheShortFirst",
                                       {Held(3, 200, 35.5)},
                                       {{true, 2, 100, 77.86}},
                                       "3:100@35.5/-4236 ",
                                       -4236},
                             BooksCase{"BuyPastZeroOpensALong",
                                       {Held(3, 200, 35.5)},
                                       {{true, 2, 300, 40}, {false, 2, 100, 41}},
                                       "3:0@0/-900 2:0@0/100 ",
                                       -800},
                             // guards shares driven below 0 by a sell with no long position, and
                             // the division by zero of the buy that brought them back
                             BooksCase{"SellWithoutLongOpensAShortAndBuyCoversIt",
                                       {Held(2, 0, 0)},
                                       {{false, 2, 100, 10}, {true, 2, 100, 9}},
                                       "2:0@0/0 3:0@0/100 ",
                                       100},
                             BooksCase{"OpeningAddsToTheAverageCost",
                                       {Held(2, 100, 10)},
                                       {{true, 2, 300, 12}},
                                       "2:400@11.5/0 ",
                                       0},
                             BooksCase{"ASellClosesItsOwnLongTypeFirst",
                                       {Held(2, 100, 10), Held(1, 100, 20)},
                                       {{false, 1, 150, 30}},
                                       "2:50@10/1000 1:0@0/1000 ",
                                       2000}),
                         [](const auto& param) { return std::string(param.param.name); });

// Buys 100 at 20.00 and sells them at 21.37, a gain of 137 before charges. Each fill is booked
// before the next, because the sell needs the position the buy opened.
TEST(BrokerBooks, ARoundTripGivesTheBuyingPowerBackLessItsCharges)
{
    std::vector<SimPosition> positions;
    SimBalance balance;
    balance.amounts[6] = 100000;
    const auto buy = BrokerBooks::ApplyFill(positions, 1, "XAC", true, 2, 100, 20.00);
    const auto buyCharges = BrokerBooks::ChargesOf(true, true, 100, 20.00);
    BrokerBooks::BookFill(balance, buy, buyCharges);
    const auto sell = BrokerBooks::ApplyFill(positions, 1, "XAC", false, 2, 100, 21.37);
    const auto sellCharges = BrokerBooks::ChargesOf(false, false, 100, 21.37);
    BrokerBooks::BookFill(balance, sell, sellCharges);

    EXPECT_NEAR(balance.double14, 137.0, 1e-9);
    // Commissions carry the venue fees: a rebate of 0.20 on the buy, a fee of 0.30 on the sell.
    EXPECT_NEAR(balance.amounts[12], 1.0 - 0.2 + 1.0 + 0.3, 1e-9);
    // 2137 is the value sold, 100 shares at 21.37; the fee comes to about 0.055.
    EXPECT_NEAR(sellCharges.secFee, 2137 * 25.7 / 1000000, 1e-12);
    EXPECT_NEAR(sellCharges.nasdFee, 0.01, 1e-12);
    // The cost of the shares cancels out, leaving 100,000 + 137 - 2.10 - 0.055 - 0.01, about
    // 100,134.835.
    EXPECT_NEAR(balance.amounts[6],
                100000 + 137.0 - balance.amounts[12] - sellCharges.secFee - sellCharges.nasdFee,
                1e-6);
}

TEST(BrokerBooks, TheFixturesPositionsTradesAndBalancesAgree)
{
    // guards the seeded sell of 100 XAB counted on top of a short that already held it, and
    // liquidity-adding trades without their rebate
    const FixtureBroker fixture;
    // Points into the fixture's own list, so it holds only as long as fixture does.
    const SimPosition* xab = nullptr;
    for (const SimPosition& p : fixture.positions)
    {
        if (p.accountId == 1001 && p.symbol == "XAB")
            xab = &p;
    }
    // An assertion that ends the test, as the lines below read through the pointer.
    ASSERT_NE(xab, nullptr);
    EXPECT_EQ(xab->type, BrokerBooks::kShort);
    // The short began at 100 shares, and the seeded sell of 100 brings it to 200.
    EXPECT_EQ(xab->initShares, 100);
    EXPECT_EQ(xab->shares, 200);
    double commissions = 0;
    for (const SimTrade& t : fixture.trades)
    {
        if (t.status & trade_flag::kAddedLiquidity)
        {
            EXPECT_LT(t.ecnFee, 0) << t.tradeId;
        }
        if (t.account == 2001)
            commissions += t.commission + t.ecnFee;
    }
    for (const SimBalance& b : fixture.balances)
    {
        if (b.accountId == 2001)
        {
            EXPECT_NEAR(b.amounts[12], commissions, 1e-9);
        }
    }
}

TEST(BrokerBooks, AnOptionRealizesItsContractSize)
{
    std::vector<SimPosition> positions;
    const auto bought = BrokerBooks::ApplyFill(positions, 1, "+XAA^A1110", true, 2, 2, 1.50);
    EXPECT_DOUBLE_EQ(bought.openedValue, 300);
    const auto sold = BrokerBooks::ApplyFill(positions, 1, "+XAA^A1110", false, 2, 2, 1.75);
    EXPECT_DOUBLE_EQ(sold.realized, 50);
    EXPECT_DOUBLE_EQ(sold.closedCost, 300);
}

} // namespace
} // namespace simserver
