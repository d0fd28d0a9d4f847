// The order pre-checks: refusals in step order, the fields they fill, the questions they ask
// and the buying power they hold.
#include "EventLogList.h"
#include "TempFolder.h"
#include "TradingRulesFixture.h"
#include "st_Option.h"

#include <cmath>

namespace {

using rules::TradingRulesFixture;

constexpr std::int32_t kBuy = st_Order::kBuy;
constexpr std::int32_t kShort = st_Order::kShort;
constexpr std::int32_t kCash = st_Order::kCash;
constexpr std::int32_t kMarket = st_Order::kMarket;
constexpr std::int32_t kStop = st_Order::kStop;
constexpr std::int32_t kTrailing = st_Order::kTrailing;

class PreCheck : public TradingRulesFixture
{
protected:
    // Checks order with the trade panel's options and the symbol's last as reference.
    int Check(st_Order& order, int options = st_Order::kCheckAutoShort, double reference = 10.01,
              int sellSwitch = 1)
    {
        return order.PreCheck(message, options, reference, sellSwitch, &held);
    }

    // PreCheck has to empty this itself: some tests run several checks in a row and expect no text
    // after one that left a refusal here.
    std::string message;
    // Starts at -1, a value no check should leave, so that an expected 0 proves PreCheck wrote it.
    double held = -1;
};

struct RefusalRow
{
    const char* name;
    // A plain function pointer, so the setups cannot capture the fixture; they reach the account
    // and trader through the global look-ups instead.
    void (*setup)(st_Order& order);
    const char* expected;
};

class PreCheckRefusal : public PreCheck, public ::testing::WithParamInterface<RefusalRow>
{
};

} // namespace

TEST_P(PreCheckRefusal, StopsAtTheFirstFailingStep)
{
    // This order would pass as it stands. Each setup spoils one thing, so the message names the
    // step that was reached.
    st_Order order = Order(kBuy, 100, 10.02);
    GetParam().setup(order);
    EXPECT_EQ(Check(order), 0);
    EXPECT_EQ(message, GetParam().expected);
    EXPECT_EQ(account->Balance.HeldBP, 0);
    EXPECT_EQ(held, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, PreCheckRefusal,
    ::testing::Values(
        RefusalRow{"UnknownAccount", [](st_Order& o) { o.Account = 999; },
                   "Error:Invalid Account!"},
        RefusalRow{"UnknownTrader", [](st_Order& o) { o.Trader = 999; }, "Error:Invalid Trader!"},
        RefusalRow{"ClosedAccount",
                   [](st_Order&) { GetAccount(1001)->AccFlags = 2 | st_Account::kMargin; },
                   "Error:Account Closed"},
        RefusalRow{"NoAccessEntry",
                   [](st_Order& o) {
                       TradingRulesFixture::AddAccount(1002, st_Account::kMargin, 0x9, 55);
                       o.Account = 1002;
                   },
                   "Trader has no authority to this account!"},
        RefusalRow{"AccessWithoutTradeBit",
                   [](st_Order&) { GetAccAccess(101, 1001)->AccFlags = 0x1; },
                   "Trader has no authority to this account!"},
        RefusalRow{"SmtgWithoutPermission", [](st_Order& o) { o.CopyRouteName("SMTG"); },
                   "No permission to use SMTG!"},
        RefusalRow{"EnteringTraderUnknown",
                   [](st_Order& o) {
                       GetAccAccess(101, 1001)->TraderId = 102;
                       o.Trader = 102;
                       // Freeing all traders and adding 102 alone keeps the order's own trader
                       // valid, while trader 101, who enters the order, has no record left.
                       FreeTraders();
                       TradingRulesFixture::AddTrader(102, 0);
                   },
                   "Enter Trader Don't exist"},
        RefusalRow{"EnteringTraderViewOnly",
                   [](st_Order& o) {
                       TradingRulesFixture::AddTrader(102, 0);
                       // The order is for trader 102 but is entered by 101, so it is the flag of
                       // 101 that matters.
                       GetTrader(101)->TraderFlags |= st_Trader::kViewOnly;
                       GetAccAccess(101, 1001)->TraderId = 102;
                       o.Trader = 102;
                   },
                   "Can't Trade cumstomer's Account!"},
        RefusalRow{"NoShares", [](st_Order& o) { o.qty = 0; }, "Invalid share!"},
        RefusalRow{"UnknownOption", [](st_Order& o) { std::strcpy(o.symb, "+XYZ^A1110"); },
                   "No Option Quote!"},
        RefusalRow{"UnknownSymbol", [](st_Order& o) { std::strcpy(o.symb, "NONE"); }, "No Quote!"},
        // Guards the limit of 0 that a missing quote leaves: it would sell at any price.
        RefusalRow{"NoPriceWithoutQuote",
                   [](st_Order& o) {
                       std::strcpy(o.symb, "NONE");
                       // With the exchange already filled in, the missing quote no longer stops
                       // the order as it does in the row above. The price of 0 then has no quote
                       // to be filled from and must be refused itself.
                       o.exchange = 'Q';
                       o.price = 0;
                       o.StatusBit = 0;
                   },
                   "Error: Invalid Price"},
        // "nan" and "inf" read as prices: a NaN limit skipped the buying-power check, "inf"
        // poisoned the held buying power, a NaN stop price left with a sell stop.
        RefusalRow{"NotANumberLimit", [](st_Order& o) { o.price = std::nan(""); },
                   "Error: Invalid Price"},
        RefusalRow{"InfiniteLimit", [](st_Order& o) { o.price = HUGE_VAL; },
                   "Error: Invalid Price"},
        RefusalRow{"NotANumberMarketPrice",
                   [](st_Order& o) {
                       o.StatusBit |= kMarket;
                       // Even a market order's price must be a number. Comparisons such as less or
                       // greater are false for NaN, so a range test alone would not notice it.
                       o.price = std::nan("");
                   },
                   "Error: Invalid Price"},
        RefusalRow{"NotANumberStopOnASell",
                   [](st_Order& o) {
                       o.StatusBit = kStop;
                       o.stopprice = std::nan("");
                   },
                   "Error: Invalid Price"},
        RefusalRow{"InfiniteTrail",
                   [](st_Order& o) {
                       o.StatusBit = kStop | kTrailing | kMarket;
                       o.trailprice = HUGE_VAL;
                   },
                   "Error: Invalid Price"},
        RefusalRow{"ShortOnCashAccount",
                   [](st_Order& o) {
                       // A value of 1 leaves out kMargin and makes this a cash account. The next
                       // row uses the same value with a plain buy and so gets as far as the margin
                       // refusal.
                       GetAccount(1001)->AccFlags = 1;
                       o.StatusBit = kShort;
                   },
                   "Cash Account can't Short!"},
        RefusalRow{"MarginOrderOnCashAccount", [](st_Order&) { GetAccount(1001)->AccFlags = 1; },
                   "Cash Account Can't Margin!"},
        RefusalRow{"SymbolOutsideTheLimitMap",
                   [](st_Order&) {
                       // A limit map that lists only ABC leaves the order's symbol XYZ without an
                       // entry.
                       auto* map = new SymRiskMap(4);
                       auto* entry = new st_SymRisk{};
                       std::strcpy(entry->Symbol, "ABC");
                       map->Add("ABC", entry);
                       SetSymRisk(*GetAccount(1001), map);
                   },
                   "Symbol XYZ in not authorized for trading"},
        RefusalRow{"RouteNotPermitted",
                   [](st_Order&) {
                       SetAccRisk(*GetAccount(1001), st_AccRisk{});
                       // The list has the single route SIMX, while the order goes to ARCA.
                       SetRoutePerms(*GetAccount(1001), new st_RoutePerm{"SIMX", 0, nullptr});
                   },
                   "Route ARCA is not in the permission list"},
        RefusalRow{"BuyingPowerChecked",
                   [](st_Order& o) {
                       // The buying power limit refuses an order only when the trader has this
                       // flag. The order would need 100000 x 10.02 + 100 = 1002100.
                       GetTrader(101)->TraderFlags |= st_Trader::kCheckBuyingPower;
                       o.qty = 100000;
                   },
                   "Not enough buying power!"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(PreCheck, FillsTheDerivedFieldsOfAPassingOrder)
{
    GetTrader(101)->BranchId = 9;
    std::strcpy(account->rrno, "RR12345");
    account->AccFlags |= st_Account::kTraining | st_Account::kDoubleCashBP;
    st_Order order = Order(kBuy, 100, 0);
    // With Trader and price left at 0, PreCheck fills in trader 101 and, for a buy, the ask of
    // 10.02.
    order.Trader = 0;
    ASSERT_EQ(Check(order), 1) << message;
    EXPECT_EQ(message, "");
    EXPECT_EQ(order.Trader, 101);
    EXPECT_EQ(order.stentrid, 101);
    EXPECT_EQ(order.Branch, 9);
    EXPECT_STREQ(order.rrno, "RR12345");
    EXPECT_EQ(order.exchange, 'Q');
    EXPECT_EQ(order.bidprice, 10.00);
    EXPECT_EQ(order.askprice, 10.02);
    EXPECT_EQ(order.price, 10.02);
    EXPECT_EQ(order.StatusBit & (1 << 16), 1 << 16);
    EXPECT_EQ(order.StatusBit & st_Order::kTraining, st_Order::kTraining);
    EXPECT_EQ(order.OrderOpts & st_Order::kOptDoubleValue, st_Order::kOptDoubleValue);

    // Assigning instead of adding drops the kTraining and kDoubleCashBP flags set for the first
    // order.
    account->AccFlags = 1 | st_Account::kMargin | st_Account::kProprietary;
    std::strcpy(account->rrno, "ABCDEFG");
    // The order starts with bit 16 and kTraining already set, so finding both at 0 afterwards
    // shows that PreCheck clears stale bits as well as setting new ones.
    st_Order sell = Order(st_Order::kTraining | (1 << 16), 100, 0);
    ASSERT_EQ(Check(sell, st_Order::kCheckBidForBuy), 1) << message;
    EXPECT_EQ(sell.price, 10.02); // the ask under the bid-for-buy setting
    EXPECT_EQ(sell.StatusBit & ((1 << 16) | st_Order::kTraining), 0);
    EXPECT_STREQ(sell.rrno, "ABCDEFG");
}

TEST_F(PreCheck, OptionTakesItsOwnQuoteAndExchangeLetter)
{
    InitOptionStore();
    // The store owns the option, so the pointer must not be used after FreeOptionStore.
    st_Option* option = GetOptionFor("+XYZ^A1110", "XYZ");
    option->bid = 1.10;
    option->ask = 1.20;
    option->rootByte = 'C';
    st_Order order = Order(kBuy, 1, 0, "+XYZ^A1110");
    // EXPECT and not ASSERT, because an early return would skip FreeOptionStore at the end.
    EXPECT_EQ(Check(order, 0, 1.15), 1) << message;
    EXPECT_EQ(order.price, 1.20);
    EXPECT_EQ(order.exchange, 'C');
    FreeOptionStore();
}

namespace {

struct AutoShortRow
{
    const char* name;
    std::int32_t accountFlags;
    std::int32_t orderFlags;
    int options;
    int qty;
    // The side after the check; it can differ from orderFlags in either direction.
    bool isShort;
};

class PreCheckAutoShort : public PreCheck, public ::testing::WithParamInterface<AutoShortRow>
{
};

} // namespace

// A long position of 300 (cash 100, margin 200) with 50 more already offered for sale.
TEST_P(PreCheckAutoShort, TurnsASellThePositionDoesNotCoverIntoAShort)
{
    const AutoShortRow& row = GetParam();
    // Base flags of a margin account, to which each row adds its own.
    account->AccFlags = 1 | st_Account::kMargin | row.accountFlags;
    Position("XYZ", 1, 100);
    Position("XYZ", 2, 200);
    // Flags of 0 make this a sell, so 300 - 50 = 250 shares remain that a new sell can use.
    OpenOrder(1, 0, 50, 10.00);
    st_Order order = Order(row.orderFlags, row.qty, 10.00);
    ASSERT_EQ(Check(order, row.options), 1) << message;
    EXPECT_EQ(order.IsShort(), row.isShort);
}

// Selling 250 leaves 0 and stays a sell, while 251 leaves -1 and becomes a short. Option 4
// switches this on; without it even 500 stays a sell. On a kApiShort account the order keeps the
// side it came with, and on a kDvp account a short is turned back into a sell.
INSTANTIATE_TEST_SUITE_P(
    Sides, PreCheckAutoShort,
    ::testing::Values(
        AutoShortRow{"LeftZeroStaysSell", 0, 0, 4, 250, false},
        AutoShortRow{"LeftMinusOneIsShort", 0, 0, 4, 251, true},
        AutoShortRow{"WithoutTheOptionStaysSell", 0, 0, 0, 500, false},
        AutoShortRow{"ApiShortKeepsSell", st_Account::kApiShort, 0, 4, 500, false},
        AutoShortRow{"ApiShortKeepsShort", st_Account::kApiShort, kShort, 4, 10, true},
        AutoShortRow{"DvpClearsTheShortBit", st_Account::kDvp, kShort, 4, 500, false}),
    [](const auto& row) { return std::string(row.param.name); });

namespace {

struct BandRow
{
    const char* name;
    const char* symbol;
    std::int32_t flags;
    double price;
    // The price the band is measured from, passed in by the caller; it need not match the symbol's
    // stored quote.
    double reference;
    bool asks;
};

class PreCheckBand : public PreCheck, public ::testing::WithParamInterface<BandRow>
{
};

} // namespace

TEST_P(PreCheckBand, AsksWhenThePriceLeavesTheBandOfItsClass)
{
    const BandRow& row = GetParam();
    InitOptionStore();
    // The option needs a quote of its own, since a check on an unknown option ends before the band
    // is reached.
    GetOptionFor("+XYZ^A1110", "XYZ")->ask = 1;
    Quote("LOW", 0.5, 0.6, 0.55);
    // Far more than any row needs, so that the price band alone decides the outcome.
    account->Balance.BuyingPower = 1e9;
    st_Order order = Order(row.flags, 100, row.price, row.symbol);
    order.stopprice = 100; // a buy stop above the reference asks nothing
    // The answer is queued for each row, but it is used only where a question comes up.
    prompts.Answer(IDNO);
    // Answering No refuses the order without a message, because the user already knows the reason.
    EXPECT_EQ(Check(order, 0, row.reference), row.asks ? 0 : 1) << message;
    EXPECT_EQ(message, "");
    const std::vector<std::string> asked = prompts.Texts();
    EXPECT_EQ(asked, row.asks ? std::vector<std::string>{"Price out of range!!!, Send Order?"}
                              : std::vector<std::string>{});
    FreeOptionStore();
}

// The class goes by the order's price, and the band widens as the price falls. Over two, a buy at
// 2.40 / 2.00 = 1.2 passes and 1.25 asks; between one and two, 2.00 / 1.60 = 1.25 passes; up to
// one, 0.75 / 0.50 = 1.5 passes. Sells mirror this downward: 1.40 / 2.00 = 0.7 passes between one
// and two, but 7.99 / 10.00 asks over two.
INSTANTIATE_TEST_SUITE_P(
    Classes, PreCheckBand,
    ::testing::Values(BandRow{"BuyOverTwoAtItsLimit", "XYZ", kBuy, 2.40, 2.00, false},
                      BandRow{"BuyOverTwoBeyond", "XYZ", kBuy, 2.50, 2.00, true},
                      BandRow{"BuyOverOneUpToTwo", "XYZ", kBuy, 2.00, 1.60, false},
                      BandRow{"BuyOverOneBeyond", "XYZ", kBuy, 2.00, 1.50, true},
                      BandRow{"BuyUpToOneAtItsLimit", "LOW", kBuy, 0.75, 0.50, false},
                      BandRow{"BuyUpToOneBeyond", "LOW", kBuy, 0.76, 0.50, true},
                      BandRow{"SellUpToOneBeyond", "LOW", 0, 0.90, 2.00, true},
                      BandRow{"SellOverOneAtItsLimit", "XYZ", 0, 1.40, 2.00, false},
                      BandRow{"SellOverTwoBeyond", "XYZ", 0, 7.99, 10.00, true},
                      BandRow{"MarketIsNotBanded", "XYZ", kBuy | kMarket, 0, 1.00, false},
                      BandRow{"StopIsNotBanded", "XYZ", kBuy | kStop, 50, 1.00, false},
                      BandRow{"OptionBuyUpToTwice", "+XYZ^A1110", kBuy, 2.00, 1.00, false},
                      BandRow{"OptionBuyBeyondTwice", "+XYZ^A1110", kBuy, 2.01, 1.00, true},
                      BandRow{"OptionSellBelowHalf", "+XYZ^A1110", 0, 0.49, 1.00, true}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(PreCheck, PriceCheckHoldsThePriceNearTheQuote)
{
    GlobalSettings& settings = GetSystem().GetSettings();
    // This bit turns on the price check; the confirmation tests further down use bit 0x1.
    settings.defOrdFlag = 0x100;
    settings.priceRangePercent = 0;
    settings.priceRangeDollar = -1;
    // Percent 0 and dollars off: within the bid and the ask.
    st_Order inside = Order(kBuy, 100, 10.02);
    EXPECT_EQ(Check(inside), 1) << message;
    // One cent above the ask of 10.02 is enough when the allowed percentage is 0.
    st_Order above = Order(kBuy, 100, 10.03);
    prompts.Answer(IDNO);
    EXPECT_EQ(Check(above), 0);
    EXPECT_EQ(message, "");
    EXPECT_EQ(prompts.Texts().back(), "Price out of range!\nSend this BUY Order?");

    settings.priceRangePercent = -1;
    // Now the percentage is off and five cents are allowed, so a short may go down to 10.00 - 0.05
    // = 9.95 and 9.94 asks. Answering Yes lets it pass.
    settings.priceRangeDollar = 0.05;
    st_Order sell = Order(kShort, 100, 9.94);
    prompts.Answer(IDYES);
    EXPECT_EQ(Check(sell), 1) << message;
    EXPECT_EQ(prompts.Texts().back(), "Price out of range!\nSend this SHORT Order?");
    st_Order market = Order(kBuy | kMarket, 100, 0);
    // Remembers the number of questions so far; it must not grow, since a market order has no
    // limit to compare.
    const size_t asked = prompts.Texts().size();
    EXPECT_EQ(Check(market), 1) << message;
    EXPECT_EQ(prompts.Texts().size(), asked);
}

TEST_F(PreCheck, SellPositionCheckFollowsTheTraderAndTheAccount)
{
    GetTrader(101)->TraderFlags |= st_Trader::kCheckSellPosition;
    struct
    {
        const char* name;
        int position;
        int openSells;
        std::int32_t accountFlags;
        int sellSwitch;
        int options;
        const char* expected;
    } rows[] = {
        {"NoPosition", 0, 0, 0, 1, 0, "No Position to sell!"},
        {"CoveredByOpenSells", 200, 200, 0, 1, 0, "Check open orders."},
        {"ExceedsThePosition", 50, 0, 0, 1, 0, "Order exceeds position."},
        {"Enough", 300, 100, 0, 1, 0, ""},
        {"ApiShortIsNotChecked", 0, 0, st_Account::kApiShort, 1, 0, ""},
        {"DvpIsNotChecked", 0, 0, st_Account::kDvp, 1, 0, ""},
        {"SwitchOffKeepsTheCallersOption", 0, 0, 0, 0, st_Order::kCheckSellPosition,
         "No Position to sell!"},
        {"SwitchOffWithoutTheOption", 0, 0, 0, 0, 0, ""},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The stores are global, so the positions and open orders of the row before must go first.
        FreePositions();
        FreeStoredOrders();
        // Assigned anew for each row, so that kApiShort or kDvp does not carry over to the next
        // one.
        account->AccFlags = 1 | st_Account::kMargin | row.accountFlags;
        if (row.position)
            Position("XYZ", 2, row.position);
        if (row.openSells)
            OpenOrder(1, 0, row.openSells);
        st_Order order = Order(0, 200, 10.00);
        // An empty expected text means the order must pass.
        EXPECT_EQ(Check(order, row.options, 10.01, row.sellSwitch), row.expected[0] ? 0 : 1);
        EXPECT_EQ(message, row.expected);
    }
}

TEST_F(PreCheck, BuyCoveringAShortNeedsBuyingPowerOnlyBeyondWhatIsCovered)
{
    Position("XYZ", 3, 300);
    // An open buy already covers 100 of the 300 short, so 200 are left to cover.
    OpenOrder(1, kBuy, 100);
    st_Order cover = Order(kBuy, 100, 10.02);
    ASSERT_EQ(Check(cover), 1) << message;
    EXPECT_EQ(held, 0);
    EXPECT_TRUE(cover.IsOpen()); // the short still exceeds the buys
    // The cover order was checked but never stored, so 200 are still uncovered. Of these 300
    // shares, 100 go beyond that and need 100 x 10.02 + 100 = 1102.
    st_Order beyond = Order(kBuy, 300, 10.02);
    ASSERT_EQ(Check(beyond), 1) << message;
    EXPECT_DOUBLE_EQ(held, 10.02 * 100 + 100.0);
    EXPECT_DOUBLE_EQ(account->Balance.HeldBP, held);

    double need = -1;
    st_Order first = Order(kBuy, 100, 10.02);
    // The options turn the same numbers into refusals. With kCheckCoverFirst the buy of 100 fails
    // while 200 remain uncovered; with kCheckEnoughToCover the buy of 300 fails because it exceeds
    // those 200.
    EXPECT_EQ(first.CheckBuy(message, need, st_Order::kCheckCoverFirst), 0);
    EXPECT_EQ(message, "You have to cover first!");
    EXPECT_EQ(beyond.CheckBuy(message, need, st_Order::kCheckEnoughToCover), 0);
    EXPECT_EQ(message, "You don't have enough to cover!");
}

TEST_F(PreCheck, ShortNeedsBuyingPowerBeyondTheLongPosition)
{
    Position("XYZ", 2, 100);
    // The long 100 are used first, so 200 of the 300 shares are truly short and need 200 x 10.00 +
    // 100 = 2100.
    st_Order order = Order(kShort, 300, 10.00);
    double need = 0;
    ASSERT_EQ(order.CheckShort(message, need, 0), 1);
    EXPECT_DOUBLE_EQ(need, 10.00 * 200 + 100.0);
    st_Order sell = Order(0, 50, 10.00);
    // need still holds 2100 from the short, so the 0 below shows that CheckSell sets it. The 50
    // shares lie within the long 100, which also marks the order as covered.
    ASSERT_EQ(sell.CheckSell(message, need, 0), 1);
    EXPECT_EQ(need, 0);
    EXPECT_EQ(sell.StatusBit & st_Order::kCovered, st_Order::kCovered);
}

TEST_F(PreCheck, StopPriceQuestionsAreForPlainStopsOnly)
{
    st_Order low = Order(kBuy | kStop, 100, 10.50);
    // The stop equals the reference of 10.01; a buy stop has to lie above it, so being equal
    // already asks.
    low.stopprice = 10.01;
    prompts.Answer(IDNO);
    // Unlike the question about the price band, a No here leaves a message.
    EXPECT_EQ(Check(low), 0);
    EXPECT_EQ(message, "Stop Price too low");
    EXPECT_EQ(prompts.Records().back().text, "Buy Stopprice is too low, continue send this order?");
    EXPECT_EQ(prompts.Records().back().buttons, "Yes,No");

    st_Order high = Order(kShort | kStop | kMarket, 100, 0);
    // For a short the stop belongs below the reference, and 10.20 is above 10.01.
    high.stopprice = 10.20;
    prompts.Answer(IDNO);
    EXPECT_EQ(Check(high), 0);
    EXPECT_EQ(message, "Stop Price too high");

    st_Order trailing = Order(kBuy | kStop | kTrailing, 100, 10.02);
    // A trailing stop gets its distance here and has no stopprice, so there is nothing to ask
    // about.
    trailing.trailprice = 0.1;
    const size_t asked = prompts.Texts().size();
    EXPECT_EQ(Check(trailing), 1) << message;
    EXPECT_EQ(prompts.Texts().size(), asked);
}

TEST_F(PreCheck, StopWithoutPricesGoesThroughTheStopDialog)
{
    st_Order order = Order(kBuy | kStop | kMarket, 100, 0);
    // The scripted dialog supplies no stop price in this first run, so the order is refused
    // without a message.
    EXPECT_EQ(Check(order), 0);
    EXPECT_EQ(message, "");
    EXPECT_EQ(stopDialog.runs, 1);

    // The same order is checked again, and the price given in the dialog ends up in the order. At
    // 10.50 it is above the reference, so no question follows.
    stopDialog.stop = 10.50;
    EXPECT_EQ(Check(order), 1) << message;
    EXPECT_EQ(order.stopprice, 10.50);
}

TEST_F(PreCheck, BuyingPowerIsHeldCheckedOnlyForTradersWhoAskForIt)
{
    account->Balance.BuyingPower = 1500;
    account->Balance.HeldBP = 500;
    // 100 x 10.02 + 100 = 1102 is more than the 1000 left.
    st_Order over = Order(kBuy, 100, 10.02);
    // The order passes despite the shortfall because the trader lacks kCheckBuyingPower. The full
    // need is still held: 500 + 1102 = 1602.
    ASSERT_EQ(Check(over), 1) << message;
    EXPECT_DOUBLE_EQ(held, 1102);
    EXPECT_DOUBLE_EQ(account->Balance.HeldBP, 1602);

    account->Balance.HeldBP = 500;
    // This needs 50 x 10.02 + 100 = 601, which fits into the 1000 left, and a prepared order that
    // fits holds nothing.
    st_Order prepared = Order(kBuy, 50, 10.02);
    ASSERT_EQ(Check(prepared, st_Order::kCheckPrepared), 1) << message;
    EXPECT_EQ(held, 0);
    EXPECT_EQ(account->Balance.HeldBP, 500);
    // At 1102 the prepared order no longer fits, and then its need is held like any other.
    st_Order preparedOver = Order(kBuy, 100, 10.02);
    ASSERT_EQ(Check(preparedOver, st_Order::kCheckPrepared), 1) << message;
    EXPECT_DOUBLE_EQ(account->Balance.HeldBP, 1602);

    account->Balance.HeldBP = 500;
    GetTrader(101)->TraderFlags |= st_Trader::kCheckBuyingPower;
    st_Order refused = Order(kBuy, 100, 10.02);
    EXPECT_EQ(Check(refused), 0);
    EXPECT_EQ(message, "Not enough buying power!");
    // A refusal must leave the amount held before untouched.
    EXPECT_EQ(account->Balance.HeldBP, 500);

    // The trader's flag is still set, yet a kDvp account is neither refused nor charged with held
    // buying power.
    account->AccFlags |= st_Account::kDvp;
    st_Order dvp = Order(kBuy, 100, 10.02);
    EXPECT_EQ(Check(dvp), 1) << message;
    EXPECT_EQ(account->Balance.HeldBP, 500);
}

TEST_F(PreCheck, DeclinedConfirmationTakesBackExactlyWhatWasHeld)
{
    GetSystem().GetSettings().defOrdFlag = 0x1;
    // Starts above zero, so that taking back the order's own 1102 can be told from resetting the
    // amount to 0.
    account->Balance.HeldBP = 250;
    st_Order order = Order(kBuy, 100, 10.02);
    prompts.Answer(IDNO);
    EXPECT_EQ(Check(order), 0);
    EXPECT_EQ(message, "");
    EXPECT_EQ(prompts.Texts().back(), "BUY XYZ 100 ARCA Limit 10.02");
    EXPECT_EQ(account->Balance.HeldBP, 250);
    EXPECT_EQ(held, 0);

    // The same order is checked once more and has to hold its need afresh, which shows that the
    // declined attempt left nothing behind.
    prompts.Answer(IDYES);
    EXPECT_EQ(Check(order), 1);
    EXPECT_DOUBLE_EQ(account->Balance.HeldBP, 250 + 1102);
    EXPECT_DOUBLE_EQ(held, 1102);
}

// Guards against checking on records freed by a new logon while a question was up.
TEST_F(PreCheck, RecordsFreedWhileAQuestionIsUpRefuseTheOrder)
{
    GetSystem().GetSettings().defOrdFlag = 0x1;
    struct
    {
        // Runs while the question is on screen, as a logon arriving at that moment would.
        std::function<void()> whileShown;
        const char* expected;
    } rows[] = {
        {[] { FreeAccountObjects(); }, "Error:Invalid Account!"},
        {[] { FreeTraders(); }, "Error:Invalid Trader!"},
    };
    for (const auto& row : rows)
    {
        st_Order order = Order(kBuy, 100, 10.02);
        prompts.whileShown = row.whileShown;
        // The answer is Yes, so the refusal can come only from the freed record.
        prompts.Answer(IDYES);
        EXPECT_EQ(Check(order), 0);
        EXPECT_EQ(message, row.expected);
        // The first row freed the account and left the member pointing at nothing valid, so it is
        // created again for the next row.
        if (!GetAccount(kAccount))
            account = AddAccount(kAccount, st_Account::kMargin);
    }

    // The same holds for the price band's question.
    AddTrader(kTrader, 0);
    // With the confirmation switched off, the question that comes up is the one about the band:
    // 20.00 is about twice the reference of 10.01.
    GetSystem().GetSettings().defOrdFlag = 0;
    st_Order far = Order(kBuy, 100, 20.00);
    prompts.whileShown = [] { FreeAccountObjects(); };
    prompts.Answer(IDYES);
    EXPECT_EQ(Check(far), 0);
    EXPECT_EQ(message, "Error:Invalid Account!");
}

TEST_F(PreCheck, VerboseLogTellsThePreparation)
{
    // The log file goes to a folder of the test's own, not to the working folder.
    platform::TempFolder logs;
    // Copied into a string before the setting changes, so the old folder can be put back whatever
    // happens to the text returned.
    const std::string savedFolder = GetSystem().GetConfigFolder();
    GetSystem().SetConfigFolder(logs.Path().c_str());
    account->Balance.BuyingPower = 1000;
    GetSystem().SetSystemFlag(CSystem::kFlagLogFile);
    // Together with the buying power of 1000 this makes the order fail at a need of 1102, so the
    // log runs through to the refusal in its last line.
    GetTrader(101)->TraderFlags |= st_Trader::kCheckBuyingPower;
    // Empties the list so that earlier entries do not mix with those of this check.
    GetEventLogList().TakeAll();
    st_Order order = Order(kBuy, 100, 10.02);
    EXPECT_EQ(Check(order), 0);
    std::vector<std::string> lines;
    // The lines of this check only: the list keeps what earlier tests of the process logged.
    for (const EventLogEntry& entry : GetEventLogList().TakeUnshown())
        lines.push_back(entry.message);
    // The lines appear in the order of the steps: the order itself, the buying power, the quote,
    // the position sums and then the failed comparison.
    EXPECT_EQ(lines,
              (std::vector<std::string>{"Prepare new order BUY XYZ 100 10.02",
                                        "\t\tBp:1000.00 HoldBP:0.00 ticker:",
                                        "\t\tFeed Bid:10, Ask:10.02, Last:10.01, ticker 0",
                                        "Prepare Buy:shrtqty 0, holdqty:0, qty:100",
                                        "NoBuyingPwr currbp:1000.00, holdbp:0.00, need:1102.00"}));
    // Put back before the temporary folder goes out of scope, so that later logging does not point
    // at a folder that is gone.
    GetSystem().SetConfigFolder(savedFolder.c_str());
}
