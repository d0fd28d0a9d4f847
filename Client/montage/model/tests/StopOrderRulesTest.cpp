/*
 * Checks how stop orders are completed from typed texts, which routes refuse which stop types, and
 * the wording shown to the user. Each case starts from a fresh 100 share stop order made by
 * Order(), so only side and route vary. The completion table compares the message and the order's
 * prices and status bits together, which also shows that a refused order is left unchanged.
 */
#include "StopOrderRules.h"

#include "st_Order.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using namespace stoporder;

st_Order Order(bool buy, const char* route)
{
    st_Order order{};
    // A sell has no bit of its own: it is the order without kBuy.
    order.StatusBit = st_Order::kStop | (buy ? st_Order::kBuy : 0);
    order.qty = 100;
    std::snprintf(order.symb, sizeof order.symb, "XAA");
    std::snprintf(order.route, sizeof order.route, "%s", route);
    return order;
}

// Inputs are texts as typed; stop, price, trail and setBits are the order's state afterwards, also
// for a refused row.
struct CompleteRow
{
    const char* name;
    bool buy;
    int type;
    const char* trigger;
    const char* limit;
    const char* trailer;
    const char* message; // empty: accepted
    double stop, price, trail;
    std::int32_t setBits;
};

class Completing : public ::testing::TestWithParam<CompleteRow>
{
};

TEST_P(Completing, WritesThePricesOrRefusesWithTheReason)
{
    const CompleteRow& row = GetParam();
    st_Order order = Order(row.buy, "SMAT");
    // A starting price that no row enters, so a 9 at the end means Complete did not write the
    // price.
    order.price = 9;
    std::string message;
    const bool done = Complete(order, row.type, row.trigger, row.limit, row.trailer, message);
    EXPECT_EQ(message, row.message);
    // The return value and the message must agree: true exactly when there is no reason to refuse.
    EXPECT_EQ(done, message.empty());
    EXPECT_DOUBLE_EQ(order.stopprice, row.stop);
    EXPECT_DOUBLE_EQ(order.price, row.price);
    EXPECT_DOUBLE_EQ(order.trailprice, row.trail);
    // The two bits that Order() may set are masked out, leaving what Complete added; a refused row
    // expects 0.
    EXPECT_EQ(order.StatusBit & ~(st_Order::kStop | st_Order::kBuy), row.setBits);
}

constexpr std::int32_t kMarketBit = st_Order::kMarket;
// A trailing stop is also a market order, so both bits are expected.
constexpr std::int32_t kTrailBits = st_Order::kMarket | st_Order::kTrailing;

INSTANTIATE_TEST_SUITE_P(
    Types, Completing,
    ::testing::Values(
        CompleteRow{"MarketTakesTheTrigger", true, kMarket, "10.5", "", "", "", 10.5, 9, 0,
                    kMarketBit},
        CompleteRow{"MarketWithoutTrigger", true, kMarket, "", "", "", "Stop price is invalid", 0,
                    9, 0, 0},
        CompleteRow{"LimitTakesBoth", false, kLimit, "10.5", "10.4", "", "", 10.5, 10.4, 0, 0},
        CompleteRow{"LimitWithoutLimit", false, kLimit, "10.5", "0", "", "Limit price is invalid",
                    0, 9, 0, 0},
        CompleteRow{"SellRangeBelowTheTrigger", false, kRange, "10.50", "10.00", "",
                    "SELL range order limit price should heighter than stop price!", 0, 9, 0, 0},
        CompleteRow{"SellRangeAboveTheTrigger", false, kRange, "10.50", "10.60", "", "", 10.5, 10.6,
                    0, st_Order::kRange},
        CompleteRow{"BuyRangeAboveTheTrigger", true, kRange, "10.50", "10.60", "",
                    "BUY range order limit price should lower than stop price!", 0, 9, 0, 0},
        CompleteRow{"BuyRangeBelowTheTrigger", true, kRange, "10.50", "10.00", "", "", 10.5, 10, 0,
                    st_Order::kRange},
        CompleteRow{"PercentTrailGoesToTheStopPrice", true, kTrailing, "", "", "2%", "", 2, 9, 0,
                    kTrailBits},
        CompleteRow{"AmountTrailGoesToTheTrailPrice", true, kTrailing, "", "", "0.25", "", 0, 9,
                    0.25, kTrailBits},
        CompleteRow{"ZeroTrail", true, kTrailing, "", "", "0%", "Trail price is invalid", 0, 9, 0,
                    0},
        CompleteRow{"NoTypeChangesNothing", true, -1, "1", "2", "3", "", 0, 9, 0, 0},
        // "nan" and "inf" read as numbers: a SELL stop left with a NaN stop price.
        CompleteRow{"NotANumberTrigger", false, kMarket, "nan", "", "", "Stop price is invalid", 0,
                    9, 0, 0},
        CompleteRow{"InfiniteLimit", true, kLimit, "10.5", "inf", "", "Limit price is invalid", 0,
                    9, 0, 0},
        CompleteRow{"InfiniteTrail", true, kTrailing, "", "", "inf", "Trail price is invalid", 0, 9,
                    0, 0}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(StopOrderRules, RoutesRefuseTheTypesTheyCannotCarry)
{
    struct Row
    {
        const char* route;
        int type;
        const char* refusal;
    };
    // An empty refusal means the route carries the type. DOT refuses trailing but takes market
    // stops, and AUTX takes a range order as SMAT does, although the message names SMAT alone.
    for (const Row& row :
         {Row{"HRZG", kMarket, "HRZG does't allow Market Stop Order"},
          Row{"HRZG", kTrailing, "HRZG does't allow Trail Stop Order"},
          Row{"DOT", kTrailing, "DOT does't allow Trail Stop Order"},
          Row{"ISLD", kRange, "Only SMAT Route Allow Range Order"}, Row{"AUTX", kRange, ""},
          Row{"SMAT", kRange, ""}, Row{"DOT", kMarket, ""}, Row{"ARCA", kTrailing, ""}})
        EXPECT_EQ(Refusal(Order(true, row.route), row.type), row.refusal)
            << row.route << " " << row.type;
}

TEST(StopOrderRules, TheDescriptionNamesSideSymbolSharesAndRoute)
{
    st_Order order = Order(false, "ARCA");
    // Short is a bit added to a sell, and it turns the description into "Short Sell".
    order.StatusBit |= st_Order::kShort;
    EXPECT_EQ(Describe(order), "Short Sell XAA 100 ARCA");
    EXPECT_EQ(Describe(Order(true, "SIMX")), "Buy XAA 100 SIMX");
    EXPECT_TRUE(OpensAsLimit(Order(true, "DOT")));
    // The route must match beyond its first letters: DOT opens as limit, DOTL does not.
    EXPECT_FALSE(OpensAsLimit(Order(true, "DOTL")));
    // The labels follow the range rule: a sell asks for the price above the trigger, a buy for the
    // one below.
    EXPECT_EQ(std::string(FormOf(kRange, false).limitLabel), "Hi Price");
    EXPECT_EQ(std::string(FormOf(kRange, true).limitLabel), "Low Price");
}

} // namespace
