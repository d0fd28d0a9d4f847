/*
 * Covers the order record and the stores around it. The first part checks what an order derives
 * from its own fields: status and side texts, the price used for checks, and route, time-in-force
 * and stop kinds. The second part follows an order from its pending copy, keyed by client
 * sequence, to the stored record, keyed by order id, and then the share totals summed over both
 * stores. Stores, logon parameters and positions are global, so the fixtures reset what their
 * tests change.
 */
#include "st_Order.h"

#include "CMarketInfo.h"
#include "CSystem.h"
#include "st_Account.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Starts from a zeroed order, so a row states only what matters to it. The symbol is copied
// without a length check and has to fit symb.
st_Order MakeOrder(std::int32_t flags, std::int32_t leaves, std::int32_t options = 0,
                   const char* symbol = "XYZ")
{
    st_Order order{};
    order.StatusBit = flags;
    order.lvsqty = leaves;
    order.OrderOpts = options;
    std::strcpy(order.symb, symbol);
    return order;
}

// Shared by the status and side suites, which differ only in the method they call on the order.
struct TextRow
{
    const char* name;
    st_Order order;
    const char* expected;
};

class OrderStatusText : public ::testing::TestWithParam<TextRow>
{
};

class OrderSideText : public ::testing::TestWithParam<TextRow>
{
};

constexpr std::int32_t kReleased = st_Order::kOptReleased;

} // namespace

// The order of the rules matters because several bits can be set together. 0x1E with 5 leaves
// carries the executed, canceled and rejected bits, but lacks the open bit 0x01, so the leaves
// rule answers "Closed" before those bits are looked at. Without leaves, 0x06 reads as canceled
// and 0x0A as rejected, although both contain the executed bit 0x02.
TEST_P(OrderStatusText, ReadsTheFirstRuleThatApplies)
{
    EXPECT_STREQ(GetParam().order.GetStatusText(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, OrderStatusText,
    ::testing::Values(
        TextRow{"LeavesWithoutOpenBitIsClosed", MakeOrder(0x1E, 5, kReleased), "Closed"},
        TextRow{"OpenWithLeavesNotReleasedIsHold", MakeOrder(0x11, 100), "Hold"},
        TextRow{"ReleasedOpenAcceptedIsAccepted", MakeOrder(0x11, 100, kReleased), "Accepted"},
        TextRow{"ExecutedTriggeredIsTriggered", MakeOrder(0x800002, 0), "Triggered"},
        TextRow{"CanceledWinsOverExecuted", MakeOrder(0x06, 0), "Canceled"},
        TextRow{"RejectedWinsOverExecuted", MakeOrder(0x0A, 0), "Rejected"},
        TextRow{"PlainExecuted", MakeOrder(0x02, 0), "Executed"},
        TextRow{"TimedOut", MakeOrder(0x21, 0), "Time out"},
        TextRow{"OpenOnlyIsSending", MakeOrder(0x01, 0), "Sending"},
        TextRow{"NothingIsClosed", MakeOrder(0, 0), "Closed"}),
    [](const auto& row) { return std::string(row.param.name); });

// Letters come in the order T, S, M, C, followed by the side. 0x680 is stop 0x400, market 0x200
// and short 0x80, giving "SM Short Sell". For a symbol starting with '+', bit 0x80 changes its
// meaning: with the buy bit it spells Close, and without it Open.
TEST_P(OrderSideText, SpellsTypeLettersAndSide)
{
    EXPECT_EQ(GetParam().order.GetSideText(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, OrderSideText,
    ::testing::Values(TextRow{"PlainBuy", MakeOrder(st_Order::kBuy, 0), "Buy"},
                      TextRow{"PlainSell", MakeOrder(0, 0), "Sell"},
                      TextRow{"ShortMarketStopSell", MakeOrder(0x680, 0), "SM Short Sell"},
                      TextRow{"ShortSellNoLetters", MakeOrder(0x80, 0), "Short Sell"},
                      TextRow{"TrailingStopCashBuy", MakeOrder(0xD40, 0), "TSC Buy"},
                      TextRow{"OptionBuyClose", MakeOrder(0xC0, 0, 0, "+ABC"), "Buy Close"},
                      TextRow{"OptionBuyOpen", MakeOrder(0x40, 0, 0, "+ABC"), "Buy Open"},
                      TextRow{"OptionSellOpen", MakeOrder(0x80, 0, 0, "+ABC"), "Sell Open"},
                      TextRow{"OptionMarketSellClose", MakeOrder(0x200, 0, 0, "+ABC"),
                              "M Sell Close"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(OrderRecord, CopyRouteNameKeepsNineCharacters)
{
    st_Order order{};
    // Filled with a non-zero letter so that a missing terminator would show up in the comparison
    // below.
    std::memset(order.route, 'Q', sizeof order.route);
    order.CopyRouteName("ABCDEFGHIJKL");
    EXPECT_STREQ(order.route, "ABCDEFGHI");
    // A shorter name after a longer one has to end at its own length, not run on into the old
    // letters.
    order.CopyRouteName("ARCA");
    EXPECT_STREQ(order.route, "ARCA");
}

TEST(OrderRecord, SetFlagReachesEveryBitIncludingTheSignBit)
{
    st_Order order{};
    order.SetFlag(31, true);
    order.SetFlag(10, true);
    // Compared as unsigned because bit 31 makes the signed value negative: 0x80000000 plus 0x400
    // for the stop bit.
    EXPECT_EQ(static_cast<std::uint32_t>(order.StatusBit), 0x80000400u);
    EXPECT_TRUE(order.IsStop());
    order.SetFlag(31, false);
    order.SetCash(true);
    // The stop bit 0x400 survives clearing bit 31, and cash adds 0x100.
    EXPECT_EQ(order.StatusBit, 0x500);
}

namespace {

struct CheckPriceRow
{
    const char* name;
    std::int32_t flags;
    std::int32_t options;
    double price, stop, ask, bid;
    double expected;
};

class OrderCheckPrice : public ::testing::TestWithParam<CheckPriceRow>
{
protected:
    void SetUp() override
    {
        // Three different values, so each expected price shows which of them was applied.
        LogonPriceMult = 3;
        LogonMarketFactor = 1.5;
        LogonLowPriceLimit = 5.0;
    }
    void TearDown() override
    {
        ResetLogonTradingParams();
        // A test may leave a store here. Deleting null does nothing, so tests that create none
        // need no special case.
        delete MarketInfoStore;
        MarketInfoStore = nullptr;
    }
};

constexpr std::int32_t B = st_Order::kBuy, C = st_Order::kCash, M = st_Order::kMarket,
                       S = st_Order::kStop, T = st_Order::kTrailing, R = st_Order::kRange;

} // namespace

// The base price is multiplied by 1.5 for market orders and by 3 for cash orders or margin prices
// below 5. A cash market sell takes the bid: 9 x 3 x 1.5 = 40.5. A margin buy at 4 gives 12, or 8
// with kOptDoubleValue, which puts a factor of 2 in place of the 3.
TEST_P(OrderCheckPrice, ValuesByKindSideAndAccountType)
{
    const CheckPriceRow& row = GetParam();
    st_Order order = MakeOrder(row.flags, 0, row.options);
    order.price = row.price;
    order.stopprice = row.stop;
    order.askprice = row.ask;
    order.bidprice = row.bid;
    // Stops choose another base. A stop market order uses the stop price, 7 x 1.5 = 10.5, and a
    // trailing stop the ask plus a tenth, 20 + 2 = 22. A range buy takes the higher of 10 and 14.
    // With both trailing and range set, the stop of 14 is ignored and the sell takes the higher of
    // price 10 and bid 13.
    EXPECT_DOUBLE_EQ(order.GetCheckPrice(), row.expected);
}

// Prices at or above the low-price limit (5) leave margin orders unmultiplied.
INSTANTIATE_TEST_SUITE_P(
    Rules, OrderCheckPrice,
    ::testing::Values(
        CheckPriceRow{"MarginLimitBuy", B, 0, 10, 0, 11, 9, 10},
        CheckPriceRow{"MarginLimitSellTakesHigherOfPriceAndBid", 0, 0, 10, 0, 11, 12, 12},
        CheckPriceRow{"MarginMarketBuyTakesAskTimesFactor", B | M, 0, 10, 0, 11, 9, 16.5},
        CheckPriceRow{"MarginLowPricedBuyTimesMultiplier", B, 0, 4, 0, 5, 3, 12},
        CheckPriceRow{"MarginLowPricedDoubledOption", B, st_Order::kOptDoubleValue, 4, 0, 5, 3, 8},
        CheckPriceRow{"CashLimitBuyTimesMultiplier", B | C, 0, 10, 0, 11, 9, 30},
        CheckPriceRow{"CashMarketSellTimesMultiplierAndFactor", C | M, 0, 10, 0, 11, 9, 40.5},
        CheckPriceRow{"StopMarketTakesStopPrice", B | S | M, 0, 10, 7, 11, 9, 10.5},
        CheckPriceRow{"StopLimitSell", S, 0, 10, 7, 11, 12, 12},
        CheckPriceRow{"TrailingStopTakesAskPlusTenth", B | S | T, 0, 10, 7, 20, 9, 22},
        CheckPriceRow{"RangeTakesHigherOfPriceAndStop", B | S | R, 0, 10, 14, 11, 9, 14},
        CheckPriceRow{"TrailingRangeSell", S | T | R, 0, 10, 14, 11, 13, 13}),
    [](const auto& row) { return std::string(row.param.name); });

// A plain TEST_F on the parameterized fixture: it wants only the logon values from SetUp and must
// not call GetParam, which has no row here.
TEST_F(OrderCheckPrice, SecurityInformationInstrumentWithoutInformationIsValuedAt2000)
{
    st_Order order = MakeOrder(B, 0, 0, "#ABCDE12");
    // 2000 x 3: the multiplier applies to this kind of instrument even though the price is far
    // above the limit of 5.
    EXPECT_DOUBLE_EQ(order.GetCheckPrice(), 6000.0);
    order.OrderOpts = st_Order::kOptDoubleValue;
    EXPECT_DOUBLE_EQ(order.GetCheckPrice(), 4000.0);

    MarketInfoStore = new CMarketInfo;
    st_SecInfo* info = MarketInfoStore->StoreSecInfo(order.symb);
    info->values[0] = 25.0;
    // The stored value takes the place of 2000, and the double option is still set: 25 x 2.
    EXPECT_DOUBLE_EQ(order.GetCheckPrice(), 50.0);
    // A price that is no finite number above 0 counts as none.
    info->values[0] = -1;
    EXPECT_DOUBLE_EQ(order.GetCheckPrice(), 4000.0);
}

namespace {

class OrderStores : public ::testing::Test
{
protected:
    void TearDown() override { FreeOrders(); }
};

} // namespace

TEST_F(OrderStores, PendingOrderLivesFromSendingToItsFirstConfirmedRecord)
{
    st_Order order{};
    order.qty = 300;
    std::strcpy(order.symb, "XYZ");
    // The order passed in is changed too: it receives its client sequence, its leaves from qty and
    // the open state. The returned pointer is the store's own copy, which later answers update.
    st_Order* pending = AddPendingOrder(order);
    ASSERT_NE(order.ClientSeq, 0);
    EXPECT_EQ(order.lvsqty, 300);
    EXPECT_TRUE(order.IsOpen());
    EXPECT_EQ(pending->ClientSeq, order.ClientSeq);
    EXPECT_EQ(PendingOrderStore.Find(order.ClientSeq)->value, pending);

    // An order record before the answer does not confirm the pending copy.
    st_Order record{};
    record.OrderID = 77;
    record.ClientSeq = order.ClientSeq;
    StoreOrder(record, 0x21);
    EXPECT_EQ(PendingOrderStore.GetCount(), 1);

    ASSERT_TRUE(AnswerPendingOrder(order.ClientSeq, 77, true));
    EXPECT_EQ(pending->OrderID, 77);

    record.lvsqty = 300;
    st_Order* stored = StoreOrder(record, 0x4021);
    // By now the answer has given the copy its order id, and a record with that id has been
    // stored, so the copy is dropped. The pending pointer must not be used from here on.
    EXPECT_EQ(PendingOrderStore.GetCount(), 0);
    EXPECT_EQ(GetOrder(77), stored);
    EXPECT_EQ(stored->lvsqty, 300);
}

TEST_F(OrderStores, RefusedPendingOrderIsRemoved)
{
    st_Order first{}, second{};
    AddPendingOrder(first);
    AddPendingOrder(second);
    EXPECT_EQ(second.ClientSeq, first.ClientSeq + 1);
    EXPECT_TRUE(AnswerPendingOrder(first.ClientSeq, 0, false));
    EXPECT_EQ(PendingOrderStore.Find(first.ClientSeq), nullptr);
    EXPECT_NE(PendingOrderStore.Find(second.ClientSeq), nullptr);
    // A refusal removes the copy, so a second answer for the same sequence finds nothing and
    // reports false.
    EXPECT_FALSE(AnswerPendingOrder(first.ClientSeq, 5, true));
}

TEST_F(OrderStores, RecordUpdatesOnlyItsMaskedFieldsAndNewOrdersKeepAbsentFieldsZero)
{
    st_Order record{};
    record.OrderID = 9;
    record.qty = 100;
    record.price = 12.5;
    std::strcpy(record.symb, "XYZ");
    st_Order* stored = StoreOrder(record, 1u << 0 | 1u << 13);
    // The scratch record is cleared before decoding, so unsent fields arrive as zero.
    EXPECT_EQ(stored->qty, 100);
    EXPECT_STREQ(stored->symb, "XYZ");

    st_Order update{};
    update.OrderID = 9;
    update.qty = 50;
    update.price = 13.0;
    // Bit 18 lets the price through alone: 50 shares and the empty symbol in the update are
    // ignored. The same pointer comes back, as an update changes the stored order in place.
    EXPECT_EQ(StoreOrder(update, 1u << 18), stored);
    EXPECT_EQ(stored->qty, 100);
    EXPECT_DOUBLE_EQ(stored->price, 13.0);
    EXPECT_STREQ(stored->symb, "XYZ");
    EXPECT_EQ(OrderStore.GetCount(), 1);

    FreeOrders();
    // The stored pointer is stale after FreeOrders, so the check goes by id.
    EXPECT_EQ(GetOrder(9), nullptr);
}

TEST_F(OrderStores, NewLogonEmptiesTheOrderStoreButKeepsPendingCopies)
{
    st_Order sent{};
    sent.qty = 100;
    st_Order* pending = AddPendingOrder(sent);
    st_Order record{};
    record.OrderID = 12;
    StoreOrder(record, 1u << 0);

    // Clearing at logon must spare the pending copies, because an answer to an order sent earlier
    // can still arrive and is matched by client sequence.
    EXPECT_EQ(GetSystem().ClearTradeData(), 1);
    EXPECT_EQ(GetOrder(12), nullptr);
    ASSERT_NE(PendingOrderStore.Find(sent.ClientSeq), nullptr);
    EXPECT_EQ(PendingOrderStore.Find(sent.ClientSeq)->value, pending);

    // The answer that arrives after the logon still finds its copy.
    EXPECT_TRUE(AnswerPendingOrder(sent.ClientSeq, 13, true));
    EXPECT_EQ(pending->OrderID, 13);
}

namespace {

struct RouteRow
{
    const char* name;
    const char* text; // null: a null name
    int result;
    const char* route; // after the call
    std::int32_t flags;
    std::int32_t options;
};

class OrderSetRoute : public ::testing::TestWithParam<RouteRow>
{
};

// kP is an option bit and kN a status bit, so they belong in different columns of the rows.
constexpr std::int32_t kP = st_Order::kOptTypeP, kN = st_Order::kHidden;

} // namespace

// Every case starts from "OLD" with the market, stop and trailing bits, the 'N' variant and
// the 'P' type letter set.
TEST_P(OrderSetRoute, TakesVenueAndTypeFromTheName)
{
    const RouteRow& row = GetParam();
    st_Order order = MakeOrder(M | S | T | kN | B, 0, kP);
    order.CopyRouteName("OLD");
    // A refused name is not without effect: the market, stop and trailing bits and the type letter
    // are cleared before the length is judged, while the old route stays. Only null leaves the
    // order untouched.
    EXPECT_EQ(order.SetRoute(row.text), row.result);
    EXPECT_STREQ(order.route, row.route);
    // The buy bit set at the start is masked out, so rows list only the bits that concern the
    // route.
    EXPECT_EQ(order.StatusBit & ~B, row.flags);
    EXPECT_EQ(order.OrderOpts, row.options);
}

// Names of 3 to 6 letters are accepted, and a last capital L, M, S or P is cut off as the type:
// "BATSYL" becomes "BATSY". Whole words have to be matched before that rule, or "STOP" would
// become route "STO" with type P. One letter is cut at most, so "BAMMM" keeps "BAMM". A last A, as
// in "ARCA", belongs to the name.
INSTANTIATE_TEST_SUITE_P(
    Names, OrderSetRoute,
    ::testing::Values(RouteRow{"NullChangesNothing", nullptr, 0, "OLD", M | S | T | kN, kP},
                      RouteRow{"TwoLettersRefusedWithTypeCleared", "AR", 0, "OLD", kN, 0},
                      RouteRow{"SevenLettersRefused", "BATSYLX", 0, "OLD", kN, 0},
                      RouteRow{"ThreeLettersOtherLast", "EDG", 1, "EDG", kN, 0},
                      RouteRow{"FourLettersLastAIsWholeName", "ARCA", 1, "ARCA", kN, 0},
                      RouteRow{"SixLettersLimit", "BATSYL", 1, "BATSY", kN, 0},
                      RouteRow{"LastLMeansLimit", "INETL", 1, "INET", kN, 0},
                      RouteRow{"LastMMeansMarket", "EDGXM", 1, "EDGX", kN | M, 0},
                      RouteRow{"LastSMeansStop", "EDGXS", 1, "EDGX", kN | S, 0},
                      RouteRow{"LastPMeansTypeLetter", "XYZP", 1, "XYZ", kN, kP},
                      RouteRow{"LastQKeepsWholeName", "NSDQ", 1, "NSDQ", kN, 0},
                      RouteRow{"LowerCaseLetterIsNoType", "edgxm", 1, "edgxm", kN, 0},
                      RouteRow{"IsldClearsVariant", "ISLD", 1, "ISLD", 0, 0},
                      RouteRow{"IsldnSetsVariant", "ISLDN", 1, "ISLD", kN, 0},
                      RouteRow{"SmtgMarket", "SMTGM", 1, "SMTG", kN | M, 0},
                      RouteRow{"SoesLimit", "SOESL", 1, "SOES", kN, 0},
                      RouteRow{"SoesMarket", "SOESM", 1, "SOES", kN | M, 0},
                      RouteRow{"SnetWholeName", "SNET", 1, "SNET", kN, 0},
                      RouteRow{"DotStop", "DOTS", 1, "DOT", kN | S, 0},
                      RouteRow{"DotMarket", "DOTM", 1, "DOT", kN | M, 0},
                      RouteRow{"DotLimit", "DOTL", 1, "DOT", kN, 0},
                      RouteRow{"ArcaStop", "ARCAS", 1, "ARCA", kN | S, 0},
                      RouteRow{"BrutLimit", "BRUTL", 1, "BRUT", kN, 0},
                      RouteRow{"HrzgStop", "HRZGS", 1, "HRZG", kN | S, 0},
                      RouteRow{"NiteMarket", "NITEM", 1, "NITE", kN | M, 0},
                      RouteRow{"GnetStop", "GNETS", 1, "GNET", kN | S, 0},
                      RouteRow{"BammMarketEndsInTwoMs", "BAMMM", 1, "BAMM", kN | M, 0},
                      RouteRow{"AttnLimit", "ATTNL", 1, "ATTN", kN, 0},
                      RouteRow{"MarketIsSmatMarket", "MARKET", 1, "SMAT", kN | M, 0},
                      RouteRow{"LimitIsSmatLimit", "LIMIT", 1, "SMAT", kN, 0},
                      RouteRow{"StopIsSmatStop", "STOP", 1, "SMAT", kN | S, 0}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(OrderSetRoute, LaterNameClearsThePTypeLetter)
{
    st_Order order{};
    order.SetRoute("XYZP");
    EXPECT_EQ(order.OrderOpts, st_Order::kOptTypeP);
    // Each name sets the type afresh, so the letter from "XYZP" must not survive into a limit
    // order.
    order.SetRoute("XYZL");
    EXPECT_EQ(order.OrderOpts, 0);
    EXPECT_STREQ(order.route, "XYZ");
}

namespace {

struct TifRow
{
    const char* name;
    const char* text;
    int result;
    std::uint16_t code; // 77 when unchanged
};

class OrderSetTif : public ::testing::TestWithParam<TifRow>
{
};

} // namespace

TEST_P(OrderSetTif, ReadsNamesAndMinutes)
{
    const TifRow& row = GetParam();
    st_Order order{};
    // 77 is no code that the texts below produce, so a refused text can be seen to leave the field
    // alone.
    order.Tif = 77;
    EXPECT_EQ(order.SetTif(row.text), row.result);
    EXPECT_EQ(order.Tif, row.code);
}

// Case and surrounding blanks do not matter. Seconds are divided down to whole minutes: 90 gives
// 1, and 30 gives 0, which is the IOC code. Minutes run from 1 to 32767, well below the named
// codes from 0xFFFB up. A plain "0" is refused, although IOC yields the same code.
INSTANTIATE_TEST_SUITE_P(
    Texts, OrderSetTif,
    ::testing::Values(
        TifRow{"DayPlus", "DAY+", 1, 0xFFFF}, TifRow{"Empty", "", 1, 0xFFFF},
        TifRow{"BlanksOnly", "   ", 1, 0xFFFF}, TifRow{"Gtc", "gtc", 1, 0xFFFE},
        TifRow{"AtOpen", "At Open", 1, 0xFFFD}, TifRow{"AtOpenJoinedLower", "atopen", 1, 0xFFFD},
        TifRow{"AtClose", " AT CLOSE ", 1, 0xFFFC}, TifRow{"AtCloseJoined", "AtClose", 1, 0xFFFC},
        TifRow{"Day", "Day", 1, 0xFFFB}, TifRow{"Ioc", "ioc", 1, 0},
        TifRow{"ThirtySecondsIsIoc", "30SEC", 1, 0},
        TifRow{"NinetySecondsIsOneMinute", "90sec", 1, 1}, TifRow{"PlainMinutes", "15", 1, 15},
        TifRow{"Minutes", " 5 Min", 1, 5}, TifRow{"LargestMinutes", "32767", 1, 32767},
        TifRow{"TooManyMinutes", "40000MIN", 0, 77}, TifRow{"NegativeMinutes", "-5", 0, 77},
        TifRow{"Zero", "0", 0, 77}, TifRow{"UnitAlone", "MIN", 0, 77},
        TifRow{"Word", "soon", 0, 77}, TifRow{"Null", nullptr, 0, 77}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(OrderTifText, NamesTheFixedCodesAndNumbersTheRest)
{
    const std::pair<std::uint16_t, const char*> rows[] = {
        {0xFFFF, "DAY+"}, {0xFFFE, "GTC"}, {0xFFFD, "At Open"}, {0xFFFC, "At Close"},
        {0xFFFB, "DAY"},  {0, "0"},        {15, "15"},          {32767, "32767"}};
    for (const auto& [code, text] : rows)
    {
        st_Order order{};
        order.Tif = code;
        EXPECT_EQ(order.GetTifText(), text);
        st_Order back{};
        // Code 0 prints as "0", which SetTif refuses, so it is the one code that cannot make the
        // round trip.
        if (code != 0)
        {
            EXPECT_EQ(back.SetTif(text), 1) << text;
            EXPECT_EQ(back.Tif, code) << text;
        }
    }
}

// Each test compares the stop, trailing and range bits as a group with one exact pattern. All
// three bits together therefore match none of the kinds, and trailing or range without stop
// matches none either. Market, buy and hidden lie outside the mask and change nothing.
TEST(OrderStopKinds, TellPlainTrailingAndRangeStopsApartByTheMaskedBits)
{
    struct
    {
        std::int32_t flags;
        bool stop, trail, range;
    } rows[] = {{0, false, false, false},
                {S, true, false, false},
                {S | M | B, true, false, false},
                {S | T, false, true, false},
                {S | R, false, false, true},
                {S | T | R, false, false, false},
                {T, false, false, false},
                {R, false, false, false},
                {S | st_Order::kHidden, true, false, false}};
    for (const auto& row : rows)
    {
        st_Order order = MakeOrder(row.flags, 0);
        EXPECT_EQ(order.IsStop(), row.stop) << row.flags;
        EXPECT_EQ(order.IsTrailStop(), row.trail) << row.flags;
        EXPECT_EQ(order.IsRange(), row.range) << row.flags;
    }
}

// The price part follows the stop kind: a plain stop adds the stop price, a trailer shows only its
// distance, and a range prints the stop price before the price. Trailing and range together match
// no kind, so the text ends after the route.
TEST(OrderDescribe, WritesSideSymbolSharesRouteAndPricePart)
{
    struct
    {
        std::int32_t flags;
        const char* expected;
    } rows[] = {
        {B, "BUY XYZ 100 ARCA Limit 10.5"},
        {M, "SELL XYZ 100 ARCA Mkt"},
        {st_Order::kShort, "SHORT XYZ 100 ARCA Limit 10.5"},
        {B | S | M, "BUY XYZ 100 ARCA STOP Mkt 9.25"},
        {S, "SELL XYZ 100 ARCA STOP Limit 10.5 at 9.25"},
        {B | S | T, "BUY XYZ 100 ARCA Trailer 0.3"},
        {S | R, "SELL XYZ 100 ARCA Range 9.25 10.5"},
        {S | T | R, "SELL XYZ 100 ARCA"},
    };
    for (const auto& row : rows)
    {
        st_Order order = MakeOrder(row.flags, 0);
        order.qty = 100;
        order.CopyRouteName("ARCA");
        order.price = 10.5;
        order.stopprice = 9.25;
        order.trailprice = 0.3;
        EXPECT_EQ(order.Describe(), row.expected);
    }
}

namespace {

class OpenShares : public OrderStores
{
protected:
    void TearDown() override
    {
        // An override replaces the base version, so the orders are freed by calling it explicitly.
        OrderStores::TearDown();
        FreePositions();
    }
    static st_Order Order(std::int32_t flags, int qty, double price, const char* symbol = "XYZ",
                          std::int32_t account = 7)
    {
        // Leaves equal the full quantity and the open bit is set, since the totals count open
        // leaves.
        st_Order order = MakeOrder(flags | st_Order::kOpen, qty, 0, symbol);
        order.Account = account;
        order.qty = qty;
        order.price = price;
        return order;
    }
    // Takes the order by value, so the id set here does not reach the caller's order. The tests
    // below rely on that when they file an order and go on using its unanswered form.
    static void File(st_Order order, std::int32_t id)
    {
        order.OrderID = id;
        StoreOrder(order, st_Order::kFullMask);
    }
    static void Position(const char* symbol, std::uint8_t type, int shares)
    {
        st_Position p{};
        p.AccountId = 7;
        std::strcpy(p.Symbol, symbol);
        p.PosType = type;
        p.Shares = shares;
        StorePosition(p, 0xFFFF);
    }
};

} // namespace

TEST_F(OpenShares, SumLeavesBySideOverFiledOrdersAndUnfiledCopies)
{
    File(Order(0, 100, 10.00), 1);                // sell limit at the reference
    File(Order(st_Order::kShort, 200, 10.02), 2); // short above it
    File(Order(st_Order::kMarket, 50, 0), 3);     // market sell
    File(Order(st_Order::kBuy, 300, 9.0), 4);     // buy
    File(Order(0, 400, 10.0, "XYZ", 8), 5);       // another account
    File(Order(0, 500, 10.0, "xyz"), 6);          // another symbol
    st_Order closed = Order(0, 600, 10.0);
    closed.StatusBit &= ~st_Order::kOpen;
    File(closed, 7);
    st_Order unfiled = Order(0, 25, 10.0);
    AddPendingOrder(unfiled);

    int marketable = -1;
    // Sells are 100 + 200 + 50 filed plus 25 pending. The short at 10.02 lies above the reference
    // of 10, so 175 are marketable; the market order counts whatever its price. The closed order,
    // account 8 and the lower-case symbol stay out.
    EXPECT_EQ(GetOpenSellShares(7, "XYZ", 10.0, &marketable), 375);
    EXPECT_EQ(marketable, 175);
    EXPECT_EQ(GetOpenBuyShares(7, "XYZ"), 300);

    std::vector<st_Order*> orders;
    // Starting from 99 shows that the totals are overwritten, not added to.
    int buys = 99, sells = 99;
    EXPECT_EQ(GetOpenOrderShares(7, "XYZ", &orders, &buys, &sells), 4);
    EXPECT_EQ(orders.size(), 4u);
    EXPECT_EQ(buys, 300);
    // 350 rather than 375: this function counts filed orders only and leaves out the pending 25.
    EXPECT_EQ(sells, 350);
}

// Guards against counting an order twice: its pending copy stays when the acceptance came
// after the record (the copy then has the record's id), or never came (the copy has its
// client sequence).
TEST_F(OpenShares, PendingCopyOfAFiledOrderIsNotCountedAgain)
{
    st_Order late = Order(0, 100, 10.0);
    AddPendingOrder(late);
    st_Order record = late;
    File(record, 41);
    ASSERT_TRUE(AnswerPendingOrder(late.ClientSeq, 41, true));

    st_Order unanswered = Order(st_Order::kBuy, 200, 10.0);
    AddPendingOrder(unanswered);
    File(unanswered, 42);

    // Makes sure both copies are still there; otherwise the totals below would be right without
    // any duplicate being skipped. Counting the copies too would give 200 and 400.
    ASSERT_EQ(PendingOrderStore.GetCount(), 2);
    EXPECT_EQ(GetOpenSellShares(7, "XYZ", 0), 100);
    EXPECT_EQ(GetOpenBuyShares(7, "XYZ"), 200);
}

// Client sequences restart at 2 in every run, and other terminals use the same numbers: a
// pending copy was hidden behind any stored order of its sequence, so after a restart a quick
// second sell was not made a short sale and passed the position check.
TEST_F(OpenShares, APendingCopyIsNotTakenForAnotherRunsOrderOfItsSequence)
{
    const std::int32_t seq = NextClientSeq();
    st_Order earlier = Order(0, 300, 10.0); // filed at logon, from the run before
    earlier.ClientSeq = seq;
    File(earlier, 31);
    st_Order sell = Order(0, 100, 10.0);
    // AddPendingOrder keeps a sequence that is already set, which is how the copy comes to share
    // the number of the earlier order.
    sell.ClientSeq = seq;
    AddPendingOrder(sell);
    // 300 from the earlier order plus 100 from the copy; matching on the sequence alone would lose
    // the 100.
    EXPECT_EQ(GetOpenSellShares(7, "XYZ", 0), 400);

    // Another terminal's buy of that sequence files nothing of the sell.
    st_Order other = Order(st_Order::kBuy, 200, 9.0);
    other.ClientSeq = seq;
    File(other, 32);
    EXPECT_EQ(GetOpenSellShares(7, "XYZ", 0), 400);

    // The sell's own record, before its answer, takes the place of the copy.
    File(sell, 33);
    // Now the 100 comes from the record instead of the copy. After the answer the copy carries id
    // 33 and is matched by that, so the total holds.
    EXPECT_EQ(GetOpenSellShares(7, "XYZ", 0), 400);
    ASSERT_TRUE(AnswerPendingOrder(seq, 33, true));
    EXPECT_EQ(GetOpenSellShares(7, "XYZ", 0), 400);
}

TEST_F(OpenShares, NetPositionAddsLongsAndSubtractsShortsInAnyLetterCase)
{
    Position("XYZ", 1, 100);
    Position("xyz", 2, 300);
    Position("XYZ", 3, 50);
    Position("ABC", 2, 1000);
    // Types 1 and 2 add and type 3 subtracts: 100 + 300 - 50. Positions match in any letter case,
    // unlike the open order totals above, where "xyz" was another symbol.
    EXPECT_EQ(GetNetPosition(7, "Xyz"), 350);
    EXPECT_EQ(GetNetPosition(8, "XYZ"), 0);
}
