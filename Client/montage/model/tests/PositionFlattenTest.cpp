/*
 * Checks how positions and open orders are netted, which cancels go out, and how closing orders
 * are priced, confirmed, sent or refused. Most tests run on PanelRig's accounts and quote, call a
 * flatten function directly and compare the decoded packets. Refusals are read from the event log
 * instead, since nothing reaches the connection then. The cover price arithmetic is a pure
 * function and has its own table of cases without the rig.
 */
#include "PositionFlatten.h"

#include "EventLogList.h"
#include "PanelRig.h"

namespace {

using Strings = std::vector<std::string>;

class PositionFlattenTest : public PanelRig
{
protected:
    // The event log is shared by the whole process, so entries left by earlier tests are dropped
    // before this one counts its own.
    PositionFlattenTest() { GetEventLogList().TakeAll(); }

    // Reading empties the log, entries of other categories included, so a second call returns only
    // errors logged since the first.
    static Strings TradeErrors()
    {
        Strings lines;
        for (const EventLogEntry& entry : GetEventLogList().TakeAll())
        {
            if (entry.category == "TradeErr")
                lines.push_back(entry.message);
        }
        return lines;
    }
};

TEST_F(PositionFlattenTest, NetPositionsSignShortsAndSkipOtherTypes)
{
    TradingStores::Position(1001, "XAB", 3, 200);
    TradingStores::Position(1001, "XAA", 1, 50);  // cash and margin add up
    TradingStores::Position(1001, "XAC", 4, 500); // bullet: nothing
    TradingStores::Position(1001, "XAD", 2, 0);   // flat: nothing
    TradingStores::Position(1002, "XAB", 2, 900); // another account
    // The map starts with an entry to show that the call adds to it: XAB is 10 - 200 = -190, and
    // XAA is the rig's 300 plus 50. Symbols that contribute nothing get no key.
    std::map<std::string, int> net{{"XAB", 10}};
    flatten::GetNetPositions(1001, net);
    EXPECT_EQ(net, (std::map<std::string, int>{{"XAA", 350}, {"XAB", -190}}));
}

TEST_F(PositionFlattenTest, OpenOrderNetAndCancelsTakeOnlyTheAccountsOpenOrders)
{
    Stored(1, 1001, "XAA", st_Order::kBuy, 300);
    // Only the shares left count, so this sell weighs 40 and not 100.
    Stored(2, 1001, "XAA", 0, 100).lvsqty = 40;
    // The market bit moves this order from the kCancelLimit rows to the kCancelMarket ones.
    Stored(3, 1001, "XAB", st_Order::kShort, 200).StatusBit |= st_Order::kMarket;
    Stored(4, 1001, "XAA", st_Order::kBuy, 500).StatusBit &= ~st_Order::kOpen;
    Stored(5, 1002, "XAA", st_Order::kBuy, 700);
    // 300 bought less 40 left to sell is 260; the closed order 4 and the order of account 1002 are
    // left out.
    EXPECT_EQ(flatten::GetOpenOrderNet(1001, "XAA"), 260);
    // A null symbol covers the whole account: 260 less the 200 short in XAB is 60.
    EXPECT_EQ(flatten::GetOpenOrderNet(1001, nullptr), 60);

    struct Row
    {
        int mask;
        const char* symbol;
        Strings sent;
    };
    for (const Row& row : {Row{flatten::kCancelLimit, nullptr, {"cancel 1", "cancel 2"}},
                           Row{flatten::kCancelMarket, nullptr, {"cancel 3"}},
                           Row{flatten::kCancelAll, "XAB", {"cancel 3"}},
                           Row{flatten::kCancelAll, nullptr, {"cancel 1", "cancel 2", "cancel 3"}}})
    {
        // Sent() does not consume the packets, so each row clears them first. The orders
        // themselves stay open between rows, which is why order 3 can be cancelled again.
        link.sent.clear();
        EXPECT_EQ(flatten::CancelOpenOrders(1001, row.symbol, row.mask),
                  static_cast<int>(row.sent.size()));
        Strings sent = Sent();
        // The test fixes which cancels go out, not their sequence.
        std::sort(sent.begin(), sent.end());
        EXPECT_EQ(sent, row.sent) << "mask " << row.mask;
    }
}

TEST_F(PositionFlattenTest, FlattenClosesOnThePanicRouteAtTheNearSide)
{
    GetSystem().GetSettings().panicRoute = "ARCAL";
    TradingStores::Position(1001, "XAA", 3, 0);
    // A positive quantity is a long position and is sold at the bid, 10.5; a negative one is
    // bought back at the ask, 10.75.
    EXPECT_EQ(flatten::SendFlattenOrder(1001, "XAA", 100), 1);
    EXPECT_EQ(flatten::SendFlattenOrder(1001, "XAA", -100, "ISLD"), 1);
    EXPECT_EQ(Sent(), (Strings{"new sell 100 XAA 10.5", "new buy 100 XAA 10.75"}));
    const st_Order& last = *PendingOrderStore.GetFirst()->value;
    EXPECT_EQ(last.Tif, st_Order::kTifDayPlus);
    EXPECT_EQ(last.exchange, 'Q');
    EXPECT_TRUE(TradeErrors().empty());
    // The rig's destructor resets defOrdFlag but not panicRoute, so the test sets it here itself.
    GetSystem().GetSettings().panicRoute = "ARCAM";
}

TEST_F(PositionFlattenTest, AConfirmedFlattenOrderAsksNoConfirmationOfItsOwn)
{
    GetSystem().GetSettings().defOrdFlag = 0x1; // "Enable Send Order Confirm"
    // One answer is scripted, for the first order alone. The second passes true as its last
    // argument, and the prompt count must stay at 1.
    prompts.Answer(IDYES);
    EXPECT_EQ(flatten::SendFlattenOrder(1001, "XAA", 100), 1);
    EXPECT_EQ(prompts.Texts().size(), 1u);
    EXPECT_EQ(flatten::SendFlattenOrder(1001, "XAA", 100, nullptr, true), 1);
    EXPECT_EQ(prompts.Texts().size(), 1u);
    EXPECT_EQ(Sent().size(), 2u);
}

// One case for CoverPrice: the side, the mode and the quote going in, and the price expected out.
struct CoverRow
{
    const char* name;
    bool buy;
    int mode;
    double last, bid, ask;
    double price;
};

class CoverPrices : public ::testing::TestWithParam<CoverRow>
{
};

TEST_P(CoverPrices, FollowTheMode)
{
    const CoverRow& row = GetParam();
    EXPECT_DOUBLE_EQ(flatten::CoverPrice(row.buy, row.mode, row.last, row.bid, row.ask), row.price);
}

// Mode 1 betters the quote by a step that depends on the last price: a sell at last 0.85 gives
// 0.83 - 0.001 = 0.829, a buy at last 25.10 gives 25.05 + 0.01 = 25.06. At last 1.00 the step is
// already a cent, though bid and ask are below a dollar. Mode 2 buys at the ask and sells at the
// bid; mode 7 yields (9.9 + 10.2) / 2 = 10.05.
INSTANTIATE_TEST_SUITE_P(
    Modes, CoverPrices,
    ::testing::Values(CoverRow{"SellInsideBelowADollar", false, 1, 0.85, 0.80, 0.83, 0.829},
                      CoverRow{"BuyInsideAboveADollar", true, 1, 25.10, 25.05, 25.12, 25.06},
                      CoverRow{"ALastOfOneDollarStepsACent", false, 1, 1.00, 0.95, 0.99, 0.98},
                      CoverRow{"BuyAtTheFarSide", true, 2, 10, 9.9, 10.1, 10.1},
                      CoverRow{"SellAtTheFarSide", false, 2, 10, 9.9, 10.1, 9.9},
                      CoverRow{"OtherModesTakeTheMidpoint", true, 7, 10, 9.9, 10.2, 10.05}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(PositionFlattenTest, CoverOrdersGoOutPricedByMode)
{
    // The same quote as the first CoverPrices row, so the order must carry 0.829 from the symbol
    // store through to the packet.
    Quote(0.80, 0.83, 0.85);
    EXPECT_EQ(flatten::SendCoverOrder(1001, "XAA", 300, "ARCAL", flatten::kCoverInsideSpread), 1);
    EXPECT_EQ(Sent(), (Strings{"new sell 300 XAA 0.829"}));
}

// A closing order that did not leave used to vanish without a trace.
TEST_F(PositionFlattenTest, EveryOrderThatDoesNotLeaveIsLogged)
{
    EXPECT_EQ(flatten::SendFlattenOrder(1001, "+XAA C10", 5), 0);
    EXPECT_EQ(flatten::SendCoverOrder(1001, "XAA", 100, "X", 1), 0);
    EXPECT_EQ(flatten::SendFlattenOrder(1001, "XZZ", -200), 0); // never quoted
    EXPECT_EQ(flatten::SendFlattenOrder(1003, "XAA", 100), 0);  // looked at, not traded
    // Set only now, so the four refusals above have their own reasons and not the missing
    // connection.
    link.loggedOn = false;
    EXPECT_EQ(flatten::SendFlattenOrder(1002, "XAA", -100), 0);
    // A buy that fails to leave must not keep buying power held.
    EXPECT_EQ(HeldBP(1002), 0);
    EXPECT_TRUE(Sent().empty());
    const Strings errors = TradeErrors();
    // An assertion and not an expectation, because the lines below index into the list; the errors
    // stand in the order of the calls.
    ASSERT_EQ(errors.size(), 5u);
    EXPECT_EQ(errors[0], "Flatten order not sent: ACC1001 SELL 5 +XAA C10, option symbol");
    EXPECT_EQ(errors[1], "Cover order not sent: ACC1001 SELL 100 XAA, bad route X");
    EXPECT_EQ(errors[2], "Flatten order not sent: ACC1001 BUY 200 XZZ, no quote for the symbol");
    EXPECT_EQ(errors[3], "Flatten order not sent: VIEW1003 SELL 100 XAA, Trader has no authority "
                         "to this account!");
    EXPECT_EQ(errors[4], "Flatten order not sent: CASH1002 BUY 100 XAA, not connected");
}

} // namespace
