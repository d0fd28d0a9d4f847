/*
 * Tests the basket window's model: which orders it lists, how a run sends them, and how edits,
 * menus and columns act on them. The usual path is AddOrder into the rig's manager, Build to fill
 * grid.rows with the ids that pass the filter, then an operation that works through those ids.
 * Because rows holds ids and not orders, several tests put in an id without an order to fix what
 * happens then. What was sent, the configuration sections and the prompts serve as evidence.
 */
#include "BasketGrid.h"

#include "CPerDefOrderManager.h"
#include "EventBuses.h"
#include "TriggerRig.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using Ints = std::vector<int>;
using Strings = std::vector<std::string>;

constexpr int kBuy = st_PerDefOrder::kEnabled | st_PerDefOrder::kBuy;
// A sale has no flag of its own: an order with neither kBuy nor kShort is a plain sell.
constexpr int kSell = st_PerDefOrder::kEnabled;
constexpr int kShort = st_PerDefOrder::kEnabled | st_PerDefOrder::kShort;

class Basket : public TriggerRig
{
protected:
    Basket()
    {
        Start();
        // XAC is quoted here but not held by the account, so a reversed buy of it has to become a
        // short sale.
        CSymbolData* xac = GetSymbol("XAC", 1);
        xac->m_bid = 4.9;
        xac->m_ask = 5.1;
        xac->m_last = 5;
        xac->m_type = 'Q';
    }

    // "side qty symbol" of each order sent.
    Strings SentOrders() const
    {
        Strings texts;
        for (const st_Order& order : Sent())
        {
            const char* side = order.IsBuy() ? "buy" : order.IsShort() ? "short" : "sell";
            texts.push_back(std::string(side) + " " + std::to_string(order.qty) + " " + order.symb);
        }
        return texts;
    }

    BasketGrid grid;
};

// The shares a run sends, by the options.
struct QuantityRow
{
    const char* name;
    int unit;
    double quantity;
    int roundLot;
    int shares;
    double price;
    int expected;
};

class RunQuantity : public ::testing::TestWithParam<QuantityRow>
{
};

TEST_P(RunQuantity, FollowsTheUnitAndTheRoundLot)
{
    const QuantityRow& row = GetParam();
    BasketOptions options;
    // The unit and quantity count only with overwrite set; without it the order's own shares are
    // sent, as the rows of BasketSends with overwrite 0 show.
    options.overwrite = 1;
    options.unit = row.unit;
    options.quantity = row.quantity;
    options.roundLot = row.roundLot;
    EXPECT_EQ(options.Quantity(row.shares, row.price), row.expected);
}

// Fractions are cut off: 1000 dollars at 30 is 33.3, so 33 shares, and with round lots 33 falls to
// 0. Half of 250 is 125, or 100 in round lots. An amount that gives no usable count returns -1: a
// price of 0, or 1e12 at 0.01, which would be 1e14 shares. The caller must not take that for a
// quantity.
INSTANTIATE_TEST_SUITE_P(
    Units, RunQuantity,
    ::testing::Values(QuantityRow{"DollarsAtThirty", BasketOptions::kDollars, 1000, 0, 7, 30, 33},
                      QuantityRow{"DollarsRoundLot", BasketOptions::kDollars, 1000, 1, 7, 30, 0},
                      QuantityRow{"HalfOf250RoundLot", BasketOptions::kPercent, 50, 1, 250, 9, 100},
                      QuantityRow{"HalfOf250", BasketOptions::kPercent, 50, 0, 250, 9, 125},
                      QuantityRow{"Shares", BasketOptions::kShares, 300, 0, 7, 9, 300},
                      QuantityRow{"NoUnitKeepsTheShares", BasketOptions::kNone, 300, 0, 7, 9, 7},
                      // Regression: a price of 0 divided the amount into an undefined count.
                      QuantityRow{"DollarsAtZero", BasketOptions::kDollars, 1000, 0, 7, 0, -1},
                      QuantityRow{"DollarsPastTheIntRange", BasketOptions::kDollars, 1e12, 0, 7,
                                  0.01, -1}),
    [](const auto& row) { return std::string(row.param.name); });

struct BasketSendRow
{
    const char* name;
    const char* symbol;
    int flags;
    int side;
    int overwrite;
    double price;
    const char* sent; // "" when refused
    const char* error;
};

class BasketSends : public Basket, public ::testing::WithParamInterface<BasketSendRow>
{
};

TEST_P(BasketSends, ReverseAndOverwriteTheOrder)
{
    const BasketSendRow& row = GetParam();
    st_PerDefOrder& order = AddOrder(1, row.flags);
    std::snprintf(order.symbol, sizeof order.symbol, "%s", row.symbol);
    order.price = row.price;
    BasketOptions options;
    options.side = row.side;
    options.overwrite = row.overwrite;
    options.unit = BasketOptions::kDollars;
    options.quantity = 1000;
    std::string error;
    // The run gets a copy, so nothing it changes on the order for sending reaches the one in the
    // manager.
    st_PerDefOrder copy = order;
    EXPECT_EQ(copy.ExecuteBasket(options, error), row.sent[0] != '\0' ? 1 : 0);
    EXPECT_EQ(error, row.error);
    EXPECT_EQ(SentOrders(), row.sent[0] != '\0' ? Strings{row.sent} : Strings{});
}

// Side 0 reverses the order and side 1 keeps it. A reversed buy becomes a sell if the symbol is
// held and a short sale if not; sells and shorts both become buys. With overwrite 0 the 100 shares
// of the order go out. With overwrite 1 the 1000 dollars count: at 5 they buy 200 shares, at 2000
// only half a share, which is refused.
INSTANTIATE_TEST_SUITE_P(
    Sides, BasketSends,
    ::testing::Values(
        // ACC2001 holds XAA in cash and on margin, and no XAC.
        BasketSendRow{"BuyOfAHeldSymbolSells", "XAA", kBuy, 0, 0, 5, "sell 100 XAA", ""},
        BasketSendRow{"BuyOfAnotherSymbolSellsShort", "XAC", kBuy, 0, 0, 5, "short 100 XAC", ""},
        BasketSendRow{"SellIsBoughtBack", "XAC", kSell, 0, 0, 5, "buy 100 XAC", ""},
        BasketSendRow{"ShortIsBoughtBack", "XAC", kShort, 0, 0, 5, "buy 100 XAC", ""},
        BasketSendRow{"LongKeepsTheSide", "XAC", kBuy, 1, 0, 5, "buy 100 XAC", ""},
        BasketSendRow{"DollarsAtTheLimitPrice", "XAC", kBuy, 1, 1, 5, "buy 200 XAC", ""},
        // Regression: the amount was divided by 0.
        BasketSendRow{"DollarsAtAPriceOfZero", "XAC", kBuy, 1, 1, 0, "", "Invalid Share!"},
        // Regression: an amount worth less than a share went out as an order of 0 shares.
        BasketSendRow{"DollarsBelowOneShare", "XAC", kBuy, 1, 1, 2000, "", "Invalid Share!"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(Basket, RunOfAutoDeleteOrdersEmptiesTheList)
{
    for (int id = 1; id <= 3; ++id)
        AddOrder(id, kBuy | st_PerDefOrder::kAutoDelete);
    grid.Build();
    Ints removed;
    // The callback gets the row's index at the moment of its removal. Each order is deleted once
    // sent and the next one moves up to index 0, so a view that deletes its lines by these numbers
    // stays in step.
    grid.ExecuteRows(BasketOptions{}, [&](size_t index) { removed.push_back(int(index)); });
    EXPECT_EQ(SentOrders().size(), 3u);
    EXPECT_TRUE(grid.rows.empty());
    EXPECT_EQ(removed, (Ints{0, 0, 0}));
    EXPECT_EQ(orders->m_orders.GetCount(), 0);
    EXPECT_FALSE(HasSection("PDO2"));
}

// Order 1 is sent and deleted, order 2 is refused with a prompt and stays, and order 3 is sent but
// stays because it lacks kAutoDelete.
TEST_F(Basket, FailingOrderStaysAndTheRunGoesOn)
{
    AddOrder(1, kBuy | st_PerDefOrder::kAutoDelete);
    AddOrder(2, kBuy & ~st_PerDefOrder::kEnabled);
    AddOrder(3, kBuy);
    grid.Build();
    const std::string description = orders->GetOrder(2)->GetDescription();
    grid.ExecuteRows(BasketOptions{});
    EXPECT_EQ(SentOrders(), (Strings{"buy 100 XAA", "buy 100 XAA"}));
    EXPECT_EQ(grid.rows, (Ints{2, 3}));
    ASSERT_EQ(prompts.Records().size(), 1u);
    EXPECT_EQ(prompts.Records()[0].text, "Order Disabled! : " + description);
    EXPECT_EQ(prompts.Records()[0].caption, "VerodeVadaza's Advice");
}

// Regression: the run walked rows by number while a box let channel 14 and the timer rebuild
// the list, so rows were skipped or sent twice.
TEST_F(Basket, RebuildInsideARunSendsNothingTwice)
{
    AddOrder(1, kBuy | st_PerDefOrder::kAutoDelete);
    AddOrder(2, kBuy & ~st_PerDefOrder::kEnabled);
    AddOrder(3, kBuy | st_PerDefOrder::kAutoDelete);
    AddOrder(4, kBuy);
    grid.Build();
    HookedPrompts hooked;
    // Takes the place of the rig's prompts until the end of the test, so the hook runs while the
    // box for the disabled order 2 is open.
    platform::ScopedPrompts scoped{hooked};
    int built = 0;
    auto rebuild = [](int, void* context, void*, int) {
        // The listener cannot capture, so the grid and the counter reach it as one pair through
        // the void pointer. The cast must name exactly the type of context below.
        auto* self = static_cast<std::pair<BasketGrid*, int*>*>(context);
        *self->second += self->first->Build() ? 1 : 0;
        self->first->Totals();
        return 0;
    };
    std::pair<BasketGrid*, int*> context{&grid, &built};
    AddEventListener(EvPerDefOrder, &context, rebuild);
    // Stands for what can happen while a box is open: an event that asks for a rebuild, and a
    // timer that asks for the totals. Both reach the grid in the middle of ExecuteRows.
    hooked.hook = [&] {
        FireEvent(EvPerDefOrder, nullptr, 0);
        grid.Totals();
    };
    grid.ExecuteRows(BasketOptions{});
    // Removed before context goes out of scope, as the bus still holds its address.
    RemoveEventListener(EvPerDefOrder, &context, rebuild);
    EXPECT_EQ(SentOrders().size(), 3u);
    // Build refuses while a run is going on and remembers the request. TakeHeldBuild hands it over
    // afterwards, so the rebuild is postponed and not lost.
    EXPECT_EQ(built, 0);
    EXPECT_TRUE(grid.TakeHeldBuild());
    EXPECT_EQ(grid.rows, (Ints{2, 4}));
}

struct FilterRow
{
    const char* name;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    void (*set)(BasketFilter& filter);
    Ints listed;
};

class Filtering : public Basket, public ::testing::WithParamInterface<FilterRow>
{
};

TEST_P(Filtering, ListsTheOrdersThatPass)
{
    // Order 1 is the only one in a basket. Order 3 alone differs in symbol, route and account, so
    // each of those filters picks it out from the other two.
    AddGroup(7, "Tech");
    AddOrder(1, kBuy).groupId = 7;
    AddOrder(2, kSell);
    st_PerDefOrder& shortSale = AddOrder(3, kShort);
    std::snprintf(shortSale.symbol, sizeof shortSale.symbol, "XAC");
    std::snprintf(shortSale.route, sizeof shortSale.route, "NSDQ");
    std::snprintf(shortSale.account, sizeof shortSale.account, "ACC1001");
    GetParam().set(grid.filter);
    grid.Build();
    EXPECT_EQ(grid.rows, GetParam().listed);
}

// A short sale is not listed under 'S': that filter gives only order 2, and shorts have their own
// code '3'.
INSTANTIATE_TEST_SUITE_P(
    Fields, Filtering,
    ::testing::Values(FilterRow{"None", [](BasketFilter&) {}, {1, 2, 3}},
                      FilterRow{"Buy", [](BasketFilter& f) { f.side = 'B'; }, {1}},
                      FilterRow{"Sell", [](BasketFilter& f) { f.side = 'S'; }, {2}},
                      FilterRow{"Short", [](BasketFilter& f) { f.side = '3'; }, {3}},
                      FilterRow{"Basket", [](BasketFilter& f) { f.basketId = 7; }, {1}},
                      FilterRow{"Account", [](BasketFilter& f) { f.account = "ACC1001"; }, {3}},
                      FilterRow{"Symbol", [](BasketFilter& f) { f.symbol = "XAA"; }, {1, 2}},
                      FilterRow{
                          "SymbolIsCaseSensitive", [](BasketFilter& f) { f.symbol = "xaa"; }, {}},
                      FilterRow{"Route", [](BasketFilter& f) { f.route = "NSDQ"; }, {3}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(Basket, ClearUnderABasketFilterDropsOnlyThatBasket)
{
    AddGroup(7, "Tech");
    AddGroup(8, "Banks");
    AddOrder(1, kBuy).groupId = 7;
    AddOrder(2, kBuy).groupId = 8;
    AddOrder(3, kBuy).groupId = 7;
    // Saved first, so that the missing sections at the end prove a deletion and not just that
    // nothing had been written.
    orders->GetOrder(1)->SaveCfg();
    orders->GetOrder(3)->SaveCfg();
    grid.filter.basketId = 7;
    grid.Build();
    grid.Clear();
    EXPECT_TRUE(grid.rows.empty());
    EXPECT_EQ(orders->m_orders.GetCount(), 1);
    EXPECT_FALSE(HasSection("PDO1") || HasSection("PDO3"));
    // With orders 1 and 3 gone basket 7 is empty, so it goes too, together with its name in the
    // configuration.
    EXPECT_EQ(orders->GetGroup(7), nullptr);
    EXPECT_STREQ(GetSystem().ReadCfgStr("PDOGP7", "PDOGPNAME"), "");
    EXPECT_NE(orders->GetGroup(8), nullptr);
}

TEST_F(Basket, OpeningDropsEmptyBasketsWithTheirSections)
{
    AddGroup(7, "Tech");
    AddGroup(8, "Empty");
    AddOrder(1, kBuy).groupId = 7;
    EXPECT_EQ(BasketGrid::DropEmptyBaskets(), 1);
    EXPECT_EQ(orders->GetGroup(8), nullptr);
    EXPECT_STREQ(GetSystem().ReadCfgStr("PDOGP8", "PDOGPNAME"), "");
    EXPECT_STREQ(GetSystem().ReadCfgStr("PDOGP7", "PDOGPNAME"), "Tech");
}

TEST_F(Basket, ReverseAndCopiesStopAtAVanishedOrder)
{
    AddOrder(1, kBuy);
    AddOrder(2, kSell);
    AddOrder(3, kShort);
    grid.Build();
    // Id 99 has no order. Reverse stops there, so order 1 turns from buy to short while order 2,
    // which comes after the gap, keeps its side.
    grid.rows = {1, 99, 2, 3};
    grid.Reverse();
    EXPECT_EQ(orders->GetOrder(1)->flags, kShort);
    EXPECT_EQ(orders->GetOrder(2)->flags, kSell);

    // Only this copy gets 200 shares. Order 1 comes after the missing 99 in the target list, so it
    // still has 100 at the end, and the result counts the two orders changed before the gap.
    st_PerDefOrder source = *orders->GetOrder(1);
    source.shares = 200;
    EXPECT_EQ(BasketGrid::CopyFocusAttribute(3, source, {2, 3, 99, 1}), 2);
    EXPECT_EQ(orders->GetOrder(3)->shares, 200);
    EXPECT_EQ(orders->GetOrder(1)->shares, 100);
    // Read back from the configuration, because a copied attribute has to be saved as well as set
    // in memory.
    st_PerDefOrder reread;
    reread.LoadCfg(2);
    EXPECT_EQ(reread.shares, 200);
}

// Regression: the route copied by the column menu ("Route", then Update) took the route's text
// alone: a stop route left the other orders plain limit orders that named "STOP".
TEST_F(Basket, CopyingTheRouteTakesItsOrderTypeAndStopPrices)
{
    using P = st_PerDefOrder;
    AddOrder(1, kBuy);
    st_PerDefOrder& target = AddOrder(2, kBuy | P::kPriceBid);
    target.price = 0.05;
    st_PerDefOrder source = *orders->GetOrder(1);
    std::snprintf(source.route, sizeof source.route, "STOP");
    // The text checked below is made from these parts: kStopBid with thirdPrice -0.1 gives
    // "lo:Bid-0.1", and kHighAsk with price 0.2 gives "hi:Ask+0.2". The target's own kPriceBid
    // must go, since the flags have to match exactly.
    source.flags = kBuy | P::kStop | P::kRange | P::kStopBid | P::kHighAsk;
    source.stopType = 3;
    source.thirdPrice = -0.1;
    source.price = 0.2;
    ASSERT_EQ(BasketGrid::CopyFocusAttribute(5, source, {2}), 1);
    const st_PerDefOrder& copied = *orders->GetOrder(2);
    EXPECT_STREQ(copied.route, "STOP");
    EXPECT_EQ(copied.flags, source.flags);
    EXPECT_EQ(copied.stopType, 3);
    EXPECT_EQ(copied.GetStopPriceText(), "lo:Bid-0.1;hi:Ask+0.2");

    // A plain route back: the stop goes, the order's own limit price stays.
    std::snprintf(source.route, sizeof source.route, "ARCA");
    source.flags = kBuy;
    // target and copied are the same order. The first copy replaced its flags and price, so a
    // limit of its own is set up again; the stop flags are still there for the second copy to
    // remove.
    target.flags |= P::kPriceBid;
    target.price = 0.05;
    ASSERT_EQ(BasketGrid::CopyFocusAttribute(5, source, {2}), 1);
    EXPECT_EQ(copied.GetOrderTypeText(), "LIMIT");
    EXPECT_EQ(copied.GetPriceText(), "Bid+0.05");
}

struct ColumnsRow
{
    const char* name;
    const char* stored;
    Ints columns;
};

class Columns : public Basket, public ::testing::WithParamInterface<ColumnsRow>
{
};

TEST_P(Columns, ComeFromTheConfiguration)
{
    GetSystem().WriteCfgStr(BasketGrid::kSection, BasketGrid::kKey, GetParam().stored);
    grid.LoadColumns();
    EXPECT_EQ(grid.GetColumns(), GetParam().columns);
}

// An empty entry gives the fourteen default columns. Otherwise the list ends at the first number
// that is not a column: 0 is the normal end, while 19 and -2 cut it short, so the 4 after them is
// not read. 18 is still accepted.
INSTANTIATE_TEST_SUITE_P(
    Lists, Columns,
    ::testing::Values(ColumnsRow{"Empty", "", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
                      ColumnsRow{"Chosen", "18,3,0,0", {18, 3}},
                      // Regression: an id past the heading table was read as a heading.
                      ColumnsRow{"HostileEndsTheList", "3,19,4", {3}},
                      ColumnsRow{"NegativeEndsTheList", "3,-2,4", {3}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(Basket, ColumnsWithoutTheRealTimePriceStillWork)
{
    grid.SetColumns({1, 3});
    // ColumnOf gives the place in the chosen list and not the column's id: Symbol is id 3 but
    // stands at 1. A column that is not shown gives -1, which callers must check before using it
    // as an index.
    EXPECT_EQ(grid.ColumnOf("Price_RT"), -1);
    EXPECT_EQ(grid.ColumnOf("Symbol"), 1);
    // The unused places are written as zeros, which LoadColumns takes as the end of the list.
    grid.SaveColumns();
    EXPECT_STREQ(GetSystem().ReadCfgStr(BasketGrid::kSection, BasketGrid::kKey),
                 "1,3,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
}

struct PriceRow
{
    const char* name;
    void (*change)(st_PerDefOrder& order);
    const char* text;
};

class RealTimePrice : public Basket, public ::testing::WithParamInterface<PriceRow>
{
};

TEST_P(RealTimePrice, FollowsTheBase)
{
    // The rig's order is for XAA with a fixed price of 10.50; each row changes only what its case
    // needs.
    st_PerDefOrder& order = AddOrder(1);
    GetParam().change(order);
    EXPECT_EQ(order.GetRealTimePriceText(), GetParam().text);
}

// XAA: bid 10.5, ask 10.75, last 10.6.
INSTANTIATE_TEST_SUITE_P(
    Bases, RealTimePrice,
    ::testing::Values(
        PriceRow{"Fixed", [](st_PerDefOrder&) {}, "10.50"},
        PriceRow{"NoQuote", [](st_PerDefOrder& o) { std::snprintf(o.symbol, 20, "XZZ"); }, "****"},
        PriceRow{"Market", [](st_PerDefOrder& o) { o.flags |= st_PerDefOrder::kMarket; }, "0.00"},
        PriceRow{"Bid",
                 [](st_PerDefOrder& o) {
                     o.flags |= st_PerDefOrder::kPriceBid;
                     o.price = -0.1;
                 },
                 "10.40"},
        PriceRow{"AskPercent",
                 [](st_PerDefOrder& o) {
                     o.flags |= st_PerDefOrder::kPriceAsk;
                     o.price = 20;
                     // The price is now a percentage of the ask: 10.75 * 1.20 = 12.90.
                     o.percent = 1;
                 },
                 "12.90"},
        PriceRow{"Last",
                 [](st_PerDefOrder& o) {
                     o.flags |= st_PerDefOrder::kPriceLast;
                     o.price = 0.4;
                 },
                 "11.00"},
        PriceRow{"StopMarketRange",
                 [](st_PerDefOrder& o) {
                     o.flags |= st_PerDefOrder::kStop | st_PerDefOrder::kRange |
                                st_PerDefOrder::kMarket | st_PerDefOrder::kStopBid;
                     // The market flag alone would show 0.00. With a stop range the trigger is
                     // shown instead: bid 10.5 - 0.5 = 10.00.
                     o.thirdPrice = -0.5;
                 },
                 "10.00"},
        PriceRow{"StopLimitAddsThePercentAsAnOffset",
                 [](st_PerDefOrder& o) {
                     o.flags |= st_PerDefOrder::kStop | st_PerDefOrder::kPriceAsk;
                     o.price = 1;
                     // On a stop limit the 1 is added to the ask, 10.75 + 1 = 11.75; one percent
                     // would have given 10.86.
                     o.percent = 1;
                 },
                 "11.75"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(Basket, TotalsCountPositionsAndSkipDisabledAndUnquotedRows)
{
    AddOrder(1, kSell | st_PerDefOrder::kPositionShares); // 300 held at 10.5
    AddOrder(2, kBuy & ~st_PerDefOrder::kEnabled);        // 100, no buying power
    st_PerDefOrder& unquoted = AddOrder(3, kBuy);         // 100, no quote
    std::snprintf(unquoted.symbol, sizeof unquoted.symbol, "XZZ");
    st_PerDefOrder& market = AddOrder(4, kBuy | st_PerDefOrder::kMarket); // 100 at 10.6
    // A market order is valued at the last price, so this 99 must not show up in the buying power.
    market.price = 99;
    grid.Build();
    // An id without an order still counts as a row, which makes five orders, but it adds no
    // shares. The shares are 300 + 100 + 100 + 100 = 600, the disabled and unquoted rows included.
    // Buying power takes only orders 1 and 4: 3150 + 1060 = 4210.
    grid.rows.push_back(99);
    const BasketTotals totals = grid.Totals();
    EXPECT_EQ(totals.orders, 5);
    EXPECT_EQ(totals.shares, 600);
    EXPECT_DOUBLE_EQ(totals.buyingPower, 300 * 10.5 + 100 * 10.6);
}

TEST_F(Basket, MenusEndWithNotShownHere)
{
    // One basket more than the menu shows: twenty entries at indexes 0 to 19, then the notice,
    // then "Create New", 22 in all.
    for (int id = 1; id <= 21; ++id)
        AddGroup(id, ("B" + std::to_string(id)).c_str());
    const auto baskets = grid.BasketMenu();
    ASSERT_EQ(baskets.size(), 22u);
    EXPECT_EQ(baskets[19].command, BasketGrid::ID_BASKET_BASE + 19);
    EXPECT_EQ(baskets[20].text, "Not Shown Here");
    EXPECT_EQ(baskets[20].command, BasketGrid::ID_BASKET_NOT_SHOWN);
    EXPECT_EQ(baskets[21].text, "Create New");

    // These ten come on top of the rig's own accounts, which takes the list past the ten that the
    // menu shows. The access record is what ties each account to the trader.
    for (int id = 3001; id <= 3010; ++id)
    {
        Account(id, ("ACC" + std::to_string(id)).c_str(), 0x11, 0);
        st_AccAccess access{};
        access.TraderId = 101;
        access.AccountId = id;
        access.AccFlags = 0x9;
        AddAccAccess(access);
    }
    const auto accounts = grid.AccountMenu();
    ASSERT_EQ(accounts.size(), 11u);
    EXPECT_EQ(accounts[10].text, "Not Shown Here");
    EXPECT_EQ(accounts[10].command, BasketGrid::ID_ACCOUNT_NOT_SHOWN);

    AddOrder(1, kBuy);
    // A command is the base plus the entry's place in the menu, while the basket's id is in the
    // entry's value. The result is the number of orders changed.
    EXPECT_EQ(grid.ApplyCommand(BasketGrid::ID_BASKET_BASE + 2, {1}), 1);
    EXPECT_EQ(orders->GetOrder(1)->groupId, baskets[2].value);
    EXPECT_EQ(grid.ApplyCommand(accounts[1].command, {1}), 1);
    EXPECT_EQ(std::string(orders->GetOrder(1)->account), accounts[1].text);
    // The notice is an entry like the others but stands for no account, so choosing it changes
    // nothing and returns 0.
    EXPECT_EQ(grid.ApplyCommand(BasketGrid::ID_ACCOUNT_NOT_SHOWN, {1}), 0);
}

} // namespace
