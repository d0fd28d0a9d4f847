// The account risk limits the order server sends, against new orders.
#include "TradingRulesFixture.h"

namespace {

using rules::TradingRulesFixture;

constexpr std::int32_t kBuy = st_Order::kBuy;

// Runs an order through CheckRiskLimits on the fixture's account and turns the outcome into one
// text, so a single comparison covers both the verdict and the wording of the refusal.
class RiskLimits : public TradingRulesFixture
{
protected:
    // The check of order; "" when it passes.
    std::string Refusal(st_Order order)
    {
        // An order without an exchange gets 'Q'; one that a test has set, such as 'N', is kept.
        // The order is taken by value, so the caller's copy does not change.
        order.exchange = order.exchange ? order.exchange : 'Q';
        std::string message;
        const st_Trader& trader = *GetTrader(kTrader);
        return order.CheckRiskLimits(message, *account, trader, 0) ? "" : message;
    }
    st_AccRisk& Risk()
    {
        // The first call gives the account an all-zero limits record. That alone can change a
        // verdict, because an account with no record is checked differently; the route test calls
        // Risk() just for this.
        if (!account->Risk)
            SetAccRisk(*account, st_AccRisk{});
        return *account->Risk;
    }
    void SymbolLimit(const char* symbol, int maxPos, double maxLoss, int maxOutstanding)
    {
        // The map is made on the first call only, so later calls add to the same one. The entry's
        // own Symbol is its key and must be filled before Add.
        if (!account->SymRisk)
            account->SymRisk = new SymRiskMap(16);
        auto* entry = new st_SymRisk{};
        std::snprintf(entry->Symbol, sizeof entry->Symbol, "%s", symbol);
        entry->MaxPos = maxPos;
        entry->MaxLoss = maxLoss;
        entry->MaxOutstanding = maxOutstanding;
        account->SymRisk->Add(entry->Symbol, entry);
    }
};

} // namespace

TEST_F(RiskLimits, AccountWithoutLimitsPasses)
{
    // Neither Risk() nor SymbolLimit() is called here, so even doubling a position of 100,000 is
    // not refused.
    Position("XYZ", 2, 100000);
    EXPECT_EQ(Refusal(Order(kBuy, 100000, 10)), "");
}

TEST_F(RiskLimits, TradingPeriodEndsAfterItsLastSecond)
{
    // Limits are seconds of the day: 57600 is 16 * 3600, or 16:00:00. The end itself still passes
    // and 57601 is refused.
    Risk().EndTime = 57600;
    const std::time_t fourPm = 1236268800 + 57600; // 2009-03-05 16:00:00 UTC
    platform::FixedClock clock(fourPm);
    platform::ScopedClock installed(clock);
    // The server clock is set to the moment the fixed clock shows, so both agree before the clock
    // is advanced by one second.
    GetSystem().GetServerClock().SetServerTime(fourPm, 2009, 3, 5, 16, 0, 0);
    EXPECT_EQ(Refusal(Order(kBuy, 100, 10)), "");
    clock.Advance(1);
    EXPECT_EQ(Refusal(Order(kBuy, 100, 10)),
              "Trading beyond pre-defined time period is not allowed");
    Risk().EndTime = 0;
    // The clock now stands at 57601, one second before this start, so the order comes too early.
    Risk().StartTime = 57602;
    EXPECT_EQ(Refusal(Order(kBuy, 100, 10)),
              "Trading beyond pre-defined time period is not allowed");
}

TEST_F(RiskLimits, MaximumSymbolsCountPositionsAndOpenOrders)
{
    // AAA and BBB count by their shares and CCC by its open order, which makes 3. XYZ would be a
    // fourth. "ccc" passes because it matches CCC whatever the case, while DDD has a position
    // record but no exposure and so counts as new.
    Risk().MaxSymbols = 3;
    Position("AAA", 2, 100);
    Position("BBB", 3, 100);
    Position("CCC", 2, 0);
    OpenOrder(1, kBuy, 100, 10, "CCC");
    Position("DDD", 2, 0); // neither shares nor open orders
    EXPECT_EQ(Refusal(Order(kBuy, 100, 10, "XYZ")),
              "Exposure for maximum number of 3 different symbols is reached. Orders for "
              "different symbols are not allowed");
    EXPECT_EQ(Refusal(Order(kBuy, 100, 10, "ccc")), "");
    EXPECT_EQ(Refusal(Order(kBuy, 100, 10, "DDD")),
              "Exposure for maximum number of 3 different symbols is reached. Orders for "
              "different symbols are not allowed");
}

TEST_F(RiskLimits, TotalPositionStopsOnlyOrdersThatAddToAPosition)
{
    // Long and short shares add up by size: 600 + 400 reaches 1000. Buying LONG or shorting SHRT
    // would enlarge a position and is refused; buying SHRT covers it, and NONE has no position to
    // add to.
    Risk().MaxTotalPos = 1000;
    Position("LONG", 2, 600);
    Position("SHRT", 3, 400);
    const char* refused = "Total maximum position of 1000 for all symbol is reached. New "
                          "positioning orders are not allowed";
    EXPECT_EQ(Refusal(Order(kBuy, 100, 10, "LONG")), refused);
    EXPECT_EQ(Refusal(Order(st_Order::kShort, 100, 10, "SHRT")), refused);
    EXPECT_EQ(Refusal(Order(kBuy, 100, 10, "SHRT")), "");
    EXPECT_EQ(Refusal(Order(kBuy, 100, 10, "NONE")), "");
}

TEST_F(RiskLimits, LossLimitsExemptCoveringOrders)
{
    // The limit bites when the loss equals it: -500 is refused and -499.99 passes. The position's
    // cost of 10.00 equals the bid, so it adds no loss of its own. Side 0 sells: 100 of the 500
    // held only reduces the position, but 600 would go past it and is refused.
    Risk().MaxNetLoss = 500;
    account->Balance.RealizedPL = -500;
    Position("XYZ", 2, 500, 10.00);
    const char* refused =
        "NET PL loss exceeded maximum of 500.00. No more positioning orders is allowed";
    EXPECT_EQ(Refusal(Order(0, 100, 10)), "");
    EXPECT_EQ(Refusal(Order(0, 600, 10)), refused);
    EXPECT_EQ(Refusal(Order(kBuy, 100, 10)), refused);
    account->Balance.RealizedPL = -499.99;
    EXPECT_EQ(Refusal(Order(kBuy, 100, 10)), "");
}

TEST_F(RiskLimits, UnrealizedLossWarnsAtEightyPercentAndStopsAtTheMaximum)
{
    Risk().MaxUnrealized = 1000;
    // Long 1,000 bought at 10.85, marked at the bid of 10.00: 850 lost.
    Position("XYZ", 2, 1000, 10.85);
    // 850 of 1000 is 85 percent, past the warning level of 80. A cost of 11.00 makes the loss
    // 1000, which gives the other message, and 10.75 makes it 750, or 75 percent, which passes.
    EXPECT_EQ(Refusal(Order(kBuy, 100, 10)),
              "Unrealized loss of 80 percent of maximum is reached. Only covering orders are "
              "allowed for XYZ");
    GetPosition(kAccount, "XYZ", 2)->Avgcost = 11.00;
    EXPECT_EQ(Refusal(Order(kBuy, 100, 10)),
              "Unrealized loss exceeded maximum of 1000.00. No more positioning orders is allowed");
    GetPosition(kAccount, "XYZ", 2)->Avgcost = 10.75;
    EXPECT_EQ(Refusal(Order(kBuy, 100, 10)), "");
}

TEST_F(RiskLimits, PositionPerSymbolLimitsEachSide)
{
    // LONG stands exactly at 500 and SHRT beyond it, so one more share in the same direction is
    // refused. The opposite side passes in both cases, since it brings the position down.
    Risk().MaxSymbolPos = 500;
    Position("LONG", 2, 500);
    Position("SHRT", 3, 600);
    EXPECT_EQ(Refusal(Order(kBuy, 1, 10, "LONG")),
              "Maximum allowed LONG position of 500 for LONG is reached. New positioning oders "
              "are not allowed for LONG");
    EXPECT_EQ(Refusal(Order(0, 1, 10, "LONG")), "");
    EXPECT_EQ(Refusal(Order(0, 1, 10, "SHRT")),
              "Maximum allowed SHORT position of 500 for SHRT is reached. New positioning oders "
              "are not allowed for SHRT");
    EXPECT_EQ(Refusal(Order(kBuy, 1, 10, "SHRT")), "");
}

TEST_F(RiskLimits, PerSymbolMapAuthorizesItsSymbolsAndLimitsEach)
{
    // Once the map has entries, a symbol outside it is refused, even when the order would only
    // cover, as with the short 500 ABC below.
    SymbolLimit("XYZ", 300, 0, 250);
    SymbolLimit("LOSS", 0, 100, 0);
    Position("XYZ", 3, 100);
    EXPECT_EQ(Refusal(Order(kBuy, 100, 10, "ABC")), "Symbol ABC in not authorized for trading");
    Position("ABC", 3, 500);
    EXPECT_EQ(Refusal(Order(kBuy, 100, 10, "ABC")), "Symbol ABC in not authorized for trading");

    // Open buy shares count together with the new order: 200 + 50 is 250 and passes, 200 + 51 is
    // refused.
    OpenOrder(1, kBuy, 200);
    EXPECT_EQ(Refusal(Order(kBuy, 50, 10)), "");
    EXPECT_EQ(Refusal(Order(kBuy, 51, 10)),
              "Maximum allowed BUY outstanding shares of 250 for XYZ is reached. New BUY oders "
              "are not allowed for XYZ");
    // The short position now equals the symbol's maximum of 300, so selling a single share more is
    // refused.
    Position("XYZ", 3, 300);
    EXPECT_EQ(Refusal(Order(0, 1, 10)),
              "Maximum allowed SHORT position of 300 for XYZ is reached. New positioning oders "
              "are not allowed for XYZ");

    // The account's realized loss counts toward the symbol's limit: 60 plus (9.40 - 9.00) * 100 =
    // 40 reaches 100. Selling the 100 shares held is still allowed.
    account->Balance.RealizedPL = -60;
    Quote("LOSS", 9.00, 9.02, 9.01);
    Position("LOSS", 2, 100, 9.40); // 40 unrealized lost: 100 in all
    EXPECT_EQ(Refusal(Order(kBuy, 1, 9, "LOSS")),
              "Mamixmum loss of 100.00 for LOSS is reached. No more orders is allowed");
    EXPECT_EQ(Refusal(Order(0, 100, 9, "LOSS")), "");
}

TEST_F(RiskLimits, RoutesFollowThePermissionListAndItsExchanges)
{
    // The one entry lets ARCA trade on some exchanges only: with 0x4, 'N' is refused while 'Q' and
    // 'X' pass.
    SetRoutePerms(*account, new st_RoutePerm{"ARCA", 0x4, nullptr});
    st_Order order = Order(kBuy, 100, 10);
    order.exchange = 'N';
    EXPECT_EQ(Refusal(order), "Route ARCA is not permitted for exch N");
    order.exchange = 'Q';
    EXPECT_EQ(Refusal(order), "");
    order.exchange = 'X';
    EXPECT_EQ(Refusal(order), "");

    // A route outside the list passes as long as the account has no limits record. Risk() creates
    // one and the same order is refused, until flag 0x2 in that record lifts the rule.
    order.CopyRouteName("INET");
    EXPECT_EQ(Refusal(order), "");
    Risk();
    EXPECT_EQ(Refusal(order), "Route INET is not in the permission list");
    Risk().Flags = 0x2;
    EXPECT_EQ(Refusal(order), "");
}
