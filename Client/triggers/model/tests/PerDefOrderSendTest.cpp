/*
 * Runs stored orders through Execute and compares what reached the link, rendered as one line of
 * text, with the expected order. A second table spoils the order or the connection and checks that
 * nothing is sent and nothing stays behind: no held buying power, trigger set or alert. The
 * remaining tests follow state that outlives one call: triggers that wait for a fill, tokens used
 * as keys, a group walk during which members vanish, and quote subscriptions. They share the rig's
 * orders, alerts, accounts and clock, and work put off by an event is seen after loop.RunPosted().
 */
#include "EventBuses.h"
#include "PerDefOrderSending.h"
#include "TriggerRig.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

constexpr int kBuy = st_PerDefOrder::kEnabled | st_PerDefOrder::kBuy;
// A sell is an enabled order without the buy bit. Rows assign this value instead of OR-ing it in,
// because the rig's order is a buy and its buy bit has to go.
constexpr int kSell = st_PerDefOrder::kEnabled;

class PerDefOrderSend : public TriggerRig
{
protected:
    // The rig is started here, so each test body finds it running and can add orders at once.
    PerDefOrderSend() { Start(); }

    // The sent order as text: side, quantity, symbol, limit, stop, trail, time in force and
    // the cash, stop, trailing and range marks.
    static std::string Describe(const st_Order& order)
    {
        // %g prints six significant digits and drops trailing zeros, so expected prices are
        // written as 10.5, not 10.50. A mark appears when its bit is set and is otherwise an empty
        // string, which keeps the line free of stray spaces.
        char text[160];
        std::snprintf(text, sizeof text, "%s %d %s px %g stop %g trail %g tif %d%s%s%s%s%s",
                      order.IsBuy()     ? "buy"
                      : order.IsShort() ? "short"
                                        : "sell",
                      order.qty, order.symb, order.price, order.stopprice, order.trailprice,
                      order.Tif, order.IsCash() ? " cash" : "", order.IsMarket() ? " mkt" : "",
                      (order.StatusBit & st_Order::kStop) ? " stop" : "",
                      (order.StatusBit & st_Order::kTrailing) ? " trail" : "",
                      (order.StatusBit & st_Order::kRange) ? " range" : "");
        return text;
    }
};

struct SendRow
{
    // Becomes the last part of the test's name, so it must be unique in the table and hold just
    // letters, digits and underscores.
    const char* name;
    // A plain function pointer: the rows' lambdas must capture nothing.
    void (*change)(st_PerDefOrder& order);
    // The line Describe must give. A tif of 0 is immediate-or-cancel, so a duration of 30 seconds
    // has to go out as 1 minute; cut down by 30 / 60 it would turn into a different kind of order.
    const char* sent;
};

class Sending : public PerDefOrderSend, public ::testing::WithParamInterface<SendRow>
{
};

TEST_P(Sending, BuildsTheOrderFromTheQuoteAndTheAccount)
{
    st_PerDefOrder& order = AddOrder(1);
    GetParam().change(order);
    // A value Execute must leave alone: success may not write to the error text, not even to empty
    // it.
    std::string error = "kept";
    ASSERT_EQ(order.Execute(error), 1) << error;
    EXPECT_EQ(error, "kept");
    // Stops the test here when nothing was sent, since the next lines read the first entry.
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Describe(Sent()[0]), GetParam().sent);
    EXPECT_GT(Sent()[0].origoid, 0);
}

// The quote: bid 10.5, ask 10.75, last 10.6. The account is a margin account. The pre-check
// gives a market order the price that values it (the ask for a buy).
INSTANTIATE_TEST_SUITE_P(
    Orders, Sending,
    ::testing::Values(
        SendRow{"FixedLimit", [](st_PerDefOrder&) {},
                "buy 100 XAA px 10.5 stop 0 trail 0 tif 65531"},
        SendRow{"LimitAPercentAboveTheAsk",
                [](st_PerDefOrder& o) {
                    // With percent set, price is a percentage of the quote: 10.75 * (1 + 0.05 /
                    // 100) = 10.755375, printed as 10.7554.
                    o.flags |= st_PerDefOrder::kPriceAsk;
                    o.price = 0.05;
                    o.percent = 1;
                },
                "buy 100 XAA px 10.7554 stop 0 trail 0 tif 65531"},
        SendRow{"LimitBelowTheBid",
                [](st_PerDefOrder& o) {
                    // Without percent the price is an amount added to the quote, and may be
                    // negative: 10.5 - 0.1 = 10.4.
                    o.flags |= st_PerDefOrder::kPriceBid;
                    o.price = -0.1;
                },
                "buy 100 XAA px 10.4 stop 0 trail 0 tif 65531"},
        SendRow{"LimitOverTheLast",
                [](st_PerDefOrder& o) {
                    o.flags |= st_PerDefOrder::kPriceLast;
                    o.price = 0.02;
                },
                "buy 100 XAA px 10.62 stop 0 trail 0 tif 65531"},
        SendRow{"Market", [](st_PerDefOrder& o) { o.flags |= st_PerDefOrder::kMarket; },
                "buy 100 XAA px 10.75 stop 0 trail 0 tif 65531 mkt"},
        SendRow{"SellOfThePositionTakesCashAndMargin",
                [](st_PerDefOrder& o) {
                    // The quantity comes from the position, 300 shares, and not from the 100 that
                    // the other XAA rows send.
                    o.flags = kSell | st_PerDefOrder::kPositionShares;
                    o.price = 10.75;
                },
                "sell 300 XAA px 10.75 stop 0 trail 0 tif 65531"},
        SendRow{"BuyOfThePositionCoversTheShort",
                [](st_PerDefOrder& o) {
                    // The order moves to XAC, which gets its own quote here because an order for a
                    // symbol without one is refused. The 70 shares of the position replace the
                    // order's 100.
                    CSymbolData* xac = GetSymbol("XAC", 1);
                    xac->m_bid = 4.9;
                    xac->m_ask = 5.1;
                    xac->m_last = 5;
                    xac->m_type = 'Q';
                    TriggerRig::Position(2001, "XAC", 3, 70);
                    std::snprintf(o.symbol, sizeof o.symbol, "XAC");
                    o.flags |= st_PerDefOrder::kPositionShares;
                    o.price = 5;
                },
                "buy 70 XAC px 5 stop 0 trail 0 tif 65531"},
        SendRow{"StopLimitWithoutPercent",
                [](st_PerDefOrder& o) {
                    // Both prices are offsets from the ask: stop 10.75 + 0.25 = 11, limit 10.75 +
                    // 0.1 = 10.85. Percent is set to show that a stop order ignores it; applied,
                    // it would give a limit of 10.75 * 1.001 = 10.76075.
                    o.flags |= st_PerDefOrder::kStop | st_PerDefOrder::kStopAsk |
                               st_PerDefOrder::kPriceAsk;
                    o.thirdPrice = 0.25;
                    o.price = 0.1;
                    o.percent = 1;
                },
                "buy 100 XAA px 10.85 stop 11 trail 0 tif 65531 stop"},
        SendRow{"MarketStop",
                [](st_PerDefOrder& o) {
                    // No quote flag for the stop, so 11 is the stop price itself.
                    o.flags |= st_PerDefOrder::kStop | st_PerDefOrder::kMarket;
                    o.thirdPrice = 11;
                },
                "buy 100 XAA px 10.75 stop 11 trail 0 tif 65531 mkt stop"},
        SendRow{"Trailing",
                [](st_PerDefOrder& o) {
                    // The trail distance travels in the second price, next to the stop in the
                    // third.
                    o.flags |=
                        st_PerDefOrder::kStop | st_PerDefOrder::kTrailing | st_PerDefOrder::kMarket;
                    o.thirdPrice = 11;
                    o.secondPrice = 0.3;
                },
                "buy 100 XAA px 10.75 stop 11 trail 0.3 tif 65531 mkt stop trail"},
        // A range keeps its low in the third price and its high in the price.
        SendRow{"RangeBuyStopsAtTheHigh",
                [](st_PerDefOrder& o) {
                    // A buy stops at the high end, so 11 goes out as the stop and the low, 10, as
                    // the price. The market flag is set too, yet the sent order has neither the
                    // market mark nor the ask as its price.
                    o.flags |=
                        st_PerDefOrder::kStop | st_PerDefOrder::kRange | st_PerDefOrder::kMarket;
                    o.thirdPrice = 10;
                    o.price = 11;
                },
                "buy 100 XAA px 10 stop 11 trail 0 tif 65531 stop range"},
        SendRow{"RangeSellStopsAtTheLow",
                [](st_PerDefOrder& o) {
                    // Each end hangs on its own side of the quote: high 10.75 + 0.5 = 11.25, low
                    // 10.5 - 0.5 = 10. For a sell the low is the stop and the high the price, the
                    // reverse of the buy above.
                    o.flags = kSell | st_PerDefOrder::kStop | st_PerDefOrder::kRange |
                              st_PerDefOrder::kHighAsk | st_PerDefOrder::kStopBid;
                    o.thirdPrice = -0.5;
                    o.price = 0.5;
                },
                "sell 100 XAA px 11.25 stop 10 trail 0 tif 65531 stop range"},
        // Durations are kept in seconds and sent in minutes.
        SendRow{"FifteenMinutes", [](st_PerDefOrder& o) { o.tif = 900; },
                "buy 100 XAA px 10.5 stop 0 trail 0 tif 15"},
        SendRow{"UnderAMinuteIsAMinute", [](st_PerDefOrder& o) { o.tif = 30; },
                "buy 100 XAA px 10.5 stop 0 trail 0 tif 1"},
        SendRow{"GoodTillCancelled", [](st_PerDefOrder& o) { o.tif = st_Order::kTifGtc; },
                "buy 100 XAA px 10.5 stop 0 trail 0 tif 65534"},
        SendRow{"ImmediateOrCancel", [](st_PerDefOrder& o) { o.tif = st_Order::kTifIoc; },
                "buy 100 XAA px 10.5 stop 0 trail 0 tif 0"}),
    [](const auto& row) { return std::string(row.param.name); });

// A change also gets the link, so that a row can cut the connection as well as spoil the order.
struct RefusalRow
{
    const char* name;
    void (*change)(st_PerDefOrder& order, RecordingOrderLink& link);
    const char* error;
};

class Refusals : public PerDefOrderSend, public ::testing::WithParamInterface<RefusalRow>
{
};

TEST_P(Refusals, SendNothingAndSayWhy)
{
    st_PerDefOrder& order = AddOrder(1);
    // Gives the order a trigger to file. Without one, the checks for no trigger sets and no alerts
    // would pass whatever a refused order did.
    order.triggers[0] = 1;
    GetParam().change(order, link);
    // Read before Execute, so the later comparison catches buying power that a refused order kept.
    const double held = GetAccount(2001)->Balance.HeldBP;
    std::string error;
    EXPECT_EQ(order.Execute(error), 0);
    EXPECT_EQ(error, GetParam().error);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(GetAccount(2001)->Balance.HeldBP, held);
    EXPECT_EQ(GetSystem().GetTriggerSets().GetCount(), 0u);
    EXPECT_EQ(alerts->m_items.GetCount(), 0u);
}

// The rows start from the order that FixedLimit sends, and each makes a single change, so the
// error can be put down to that change.
INSTANTIATE_TEST_SUITE_P(
    Orders, Refusals,
    ::testing::Values(
        RefusalRow{"Disabled",
                   [](st_PerDefOrder& o, auto&) { o.flags &= ~st_PerDefOrder::kEnabled; },
                   "Order Disabled!"},
        RefusalRow{
            "NoAccount",
            [](st_PerDefOrder& o, auto&) { std::snprintf(o.account, sizeof o.account, "NOSUCH"); },
            "No Account!"},
        RefusalRow{
            "NoQuote",
            [](st_PerDefOrder& o, auto&) { std::snprintf(o.symbol, sizeof o.symbol, "XAB"); },
            "No Quote!"},
        RefusalRow{"BadRoute",
                   [](st_PerDefOrder& o, auto&) { std::snprintf(o.route, sizeof o.route, "AB"); },
                   "Invalid Route!"},
        RefusalRow{"BuyOfThePositionWithoutAShort",
                   [](st_PerDefOrder& o, auto&) { o.flags |= st_PerDefOrder::kPositionShares; },
                   "Invalid Share!"},
        RefusalRow{"NoShares", [](st_PerDefOrder& o, auto&) { o.shares = 0; }, "Invalid Share!"},
        RefusalRow{"PreCheck",
                   [](st_PerDefOrder& o, auto&) {
                       // Unlike NOSUCH this account is found, so the order gets as far as the
                       // pre-check, whose own text becomes the error.
                       std::snprintf(o.account, sizeof o.account, "CASH1002");
                   },
                   "Trader has no authority to this account!"},
        // The buying power held by the pre-check is given back.
        RefusalRow{"NotConnected",
                   [](st_PerDefOrder&, RecordingOrderLink& l) { l.loggedOn = false; },
                   "OrderServer disconnected!"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(PerDefOrderSend, TriggersUpToTheFirstFreeSlotWaitForTheFillAndSendOnce)
{
    AddOrder(11);
    AddOrder(12);
    st_PerDefOrder& primary = AddOrder(1);
    // Slot 1 stays zero and ends the list, so 12 in slot 2 is never looked at and the set counts
    // one trigger.
    primary.triggers[0] = 11;
    primary.triggers[2] = 12; // after a free slot: not filed
    std::string error;
    ASSERT_EQ(primary.Execute(error), 1);
    ASSERT_EQ(Sent().size(), 1u);
    // The sent order's token is the link between order and triggers: it is the key of the set,
    // part of the alert's condition and part of the saved section's name.
    const int token = Sent()[0].origoid;

    auto* node = GetSystem().GetTriggerSets().Find(token);
    ASSERT_NE(node, nullptr);
    const st_TriggerSet& set = *node->value;
    EXPECT_EQ(set.CountTriggers(), 1);
    EXPECT_EQ(set.triggers[0], 11);
    ASSERT_EQ(alerts->m_items.GetCount(), 1u);
    // A reference into the alert list. The fill deletes this alert, so its id is copied out before
    // the events are fired and item is not used after them.
    const st_Alert& item = *alerts->GetAlert(set.alertIds[0]);
    EXPECT_STREQ(item.name, "_bsk_tg_1_11");
    EXPECT_STREQ(item.symbol, "XAA");
    EXPECT_EQ(item.flags, 0x40083);
    EXPECT_EQ(item.condition, "K3" + std::to_string(token));
    EXPECT_EQ(item.actionId, 11);
    EXPECT_TRUE(HasSection("ALERT" + std::to_string(item.id)));
    EXPECT_TRUE(HasSection("TriggerSet" + std::to_string(token)));
    EXPECT_TRUE(HasEventListener(EvOrderEvent));

    // A cancel of part of it fires nothing; the fill of the rest sends the trigger once.
    const int alertId = item.id;
    st_Order* stored = Order(601, token, st_Order::kCanceled, 0, 40);
    st_OrderEvent event = Event(5, 601);
    FireEvent(EvOrderEvent, &event, 0);
    loop.RunPosted();
    EXPECT_EQ(Sent().size(), 1u);
    stored->TriggerTag = 0;
    stored->StatusBit = st_Order::kExecuted;
    event = Event(9, 601);
    FireEvent(EvOrderEvent, &event, 0);
    // The same fill reported twice before the posted work runs must still give one send: two
    // orders in all, the primary and its trigger.
    FireEvent(EvOrderEvent, &event, 0);
    loop.RunPosted();
    ASSERT_EQ(Sent().size(), 2u);
    EXPECT_EQ(alerts->GetAlert(alertId), nullptr);
    EXPECT_FALSE(HasSection("ALERT" + std::to_string(alertId)));
}

// Guards against tokens of the tick count plus a counter: negative after 24.8 days (such sets
// never loaded again), and equal at times to the key of a set already kept.
TEST_F(PerDefOrderSend, TokensArePositiveAndNoSetsKey)
{
    // 2^31 milliseconds is about 24.86 days; cut to a signed 32-bit number, this tick count would
    // be negative.
    clock.SetTicks((1ull << 31) + 5);
    const int first = NewOrderToken();
    EXPECT_GT(first, 0);
    // Occupies the next two keys, so the following token has to step over both and land on first +
    // 3.
    GetSystem().GetTriggerSets().Add(first + 1, new st_TriggerSet);
    GetSystem().GetTriggerSets().Add(first + 2, new st_TriggerSet);
    EXPECT_EQ(NewOrderToken(), first + 3);
    // All bits set: cut to 32 signed bits this is -1, and the token must still come out positive.
    clock.SetTicks(~0ull);
    EXPECT_GT(NewOrderToken(), 0);
}

// Guards against a group walk over the live map: members deleted while a question is open,
// the asking member among them, neither break the walk nor are read again, and sent members
// with auto delete go once the walk is over.
TEST_F(PerDefOrderSend, AGroupSendsItsMembersAsTheyWereWhenItStarted)
{
    // Declared before the scope that installs it, so it is destroyed after that scope has ended
    // and is never left installed once gone.
    HookedPrompts hooked;
    platform::ScopedPrompts installed{hooked};
    for (int id : {3, 4, 5})
        AddOrder(id).groupId = 7;
    AddOrder(6);                     // not a member
    // A buy limit of 20 against an ask of 10.75 makes the pre-check ask, and that question is the
    // moment at which the hook runs.
    orders->GetOrder(3)->price = 20; // the pre-check asks about it
    orders->GetOrder(5)->flags |= st_PerDefOrder::kAutoDelete;
    std::snprintf(AddOrder(8).account, sizeof st_PerDefOrder::account, "NOSUCH");
    orders->GetOrder(8)->groupId = 7;
    auto* group = new st_PerDefOrderGroup;
    group->id = 7;
    orders->m_groups.Add(7, group);
    hooked.Answer(IDYES);
    // Runs while the question about order 3 is open and deletes the asking order and another
    // member.
    hooked.hook = [this] {
        DeletePerDefOrder(*orders, 3);
        DeletePerDefOrder(*orders, 4);
    };

    // The group returns 1 although order 8 is refused: a bad member shows its error and does not
    // fail the group. Of the four members two are sent, and order 5 is deleted along with its
    // saved section.
    EXPECT_EQ(group->Execute(), 1);
    EXPECT_EQ(Sent().size(), 2u);
    EXPECT_EQ(orders->GetOrder(5), nullptr);
    EXPECT_FALSE(HasSection("PDO5"));
    EXPECT_NE(orders->GetOrder(6), nullptr);
    const Strings messages = hooked.Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1], "No Account!");
}

TEST_F(PerDefOrderSend, OrdersThatNeedAQuoteAreSubscribedOnce)
{
    AddOrder(1);
    AddOrder(2);
    std::snprintf(AddOrder(3).symbol, sizeof st_PerDefOrder::symbol, "XAC");
    AddOrder(4).flags = 0; // disabled: no quote needed
    // Empties the log, so the next Take shows just what Resubscribe asked for.
    quotes.Take();
    orders->Resubscribe();
    // Orders 1 and 2 share XAA and lead to one request.
    EXPECT_EQ(quotes.Take(), (Strings{"sub XAA 0", "sub XAC 0"}));
    // Order 3 was the last one on XAC, so its subscription is given up; XAA keeps its own, and the
    // next Resubscribe has nothing to ask for.
    DeletePerDefOrder(*orders, 3);
    EXPECT_EQ(quotes.Take(), Strings{"unsub XAC 0"});
    orders->Resubscribe();
    EXPECT_TRUE(quotes.Take().empty());
}

} // namespace
