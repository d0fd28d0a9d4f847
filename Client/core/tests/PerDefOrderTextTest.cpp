/*
 * Checks the texts that predefined orders and their groups show, the configuration section an
 * order is saved to, the manager's look-ups by id and the trigger slots. Most of the text getters
 * depend on the flags of the order, and some also read the global positions and quotes or look up
 * names through the manager, which is why the fixture fills all of these first. A table drives the
 * getters: each row changes a prepared order, calls one getter and compares the result. The
 * remaining tests compare with printf, with the stored section or with the manager's own map.
 */
#include "AlertStores.h"
#include "CCfgFile.h"
#include "CPerDefOrderManager.h"
#include "NumberFormat.h"
#include "st_PerDefOrder.h"
#include "st_TriggerSet.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <limits>
#include <string>

namespace {

// The alert stores with a predefined-order manager holding group 1 "GRP" with orders 1 "ONE"
// and 2 "TWO", and positions of ACC1001 in XAA (100 cash at 10, 300 margin at 11, realized
// 5 and 7) and XAB (50 short at 20, realized 3); XAA's bid is 10.5.
class PerDefOrderTexts : public AlertStores
{
protected:
    // Orders refer to their group by id, so group 1 and the two orders can be added separately.
    // The two XAA positions let the sums over cash and margin shares be told from a single
    // record's values.
    PerDefOrderTexts()
    {
        auto* group = new st_PerDefOrderGroup;
        group->id = 1;
        std::snprintf(group->name, sizeof group->name, "GRP");
        manager.m_groups.Add(1, group);
        Add(1, "ONE", 1);
        Add(2, "TWO", 1);
        Position(1001, "XAA", 1, 100, 10, 5);
        Position(1001, "XAA", 2, 300, 11, 7);
        Position(1001, "XAB", 3, 50, 20, 3);
    }
    ~PerDefOrderTexts() override { FreePositions(); }

    void Add(int id, const char* name, int group)
    {
        auto* order = new st_PerDefOrder;
        order->id = id;
        order->groupId = group;
        std::snprintf(order->name, sizeof order->name, "%s", name);
        manager.m_orders.Add(id, order);
    }
    // The account is the key, so several positions share one key in the store. PosType is 1 for
    // cash, 2 for margin and 3 for short.
    static void Position(int account, const char* symbol, int type, int shares, double cost,
                         double realized)
    {
        auto* position = new st_Position{};
        position->AccountId = account;
        std::snprintf(position->Symbol, sizeof position->Symbol, "%s", symbol);
        position->PosType = static_cast<std::uint8_t>(type);
        position->Shares = shares;
        position->Avgcost = cost;
        position->Realized = realized;
        PositionStore.Add(account, position);
    }

    CPerDefOrderManager manager;
};

struct TextCase
{
    const char* name;
    std::function<void(st_PerDefOrder&)> set;
    // A pointer to a member function, so that one test body can call whichever getter the row
    // names.
    std::string (st_PerDefOrder::*text)() const;
    const char* expected;
};

// The fixture class is already given, so the parameter comes in through WithParamInterface instead
// of TestWithParam.
class PerDefOrderText : public PerDefOrderTexts, public ::testing::WithParamInterface<TextCase>
{
};

TEST_P(PerDefOrderText, ShowsTheRecordAsTheGridAndMenusDo)
{
    // Without further settings the order is a sell at a limit, as the Sell and Limit rows show.
    // Rows about positions therefore set kBuy to read the long side of XAA.
    st_PerDefOrder order;
    std::snprintf(order.account, sizeof order.account, "ACC1001");
    std::snprintf(order.symbol, sizeof order.symbol, "XAA");
    GetParam().set(order);
    // The outer parentheses are needed because a call binds more tightly than .* does.
    EXPECT_EQ((order.*GetParam().text)(), GetParam().expected);
}

using P = st_PerDefOrder;
// A stop with none of the market, trailing or range bits set is a stop limit.
constexpr int kStopLimit = P::kStop;

// The position rows follow from the fixture. Held long is 100 + 300 = 400 and the average cost is
// (100 x 10 + 300 x 11) / 400 = 10.75. At a bid of 10.5 the unrealized value is (10.5 - 10.75) x
// 400 = -100. XAB has no quote, so its unrealized value is 0.00. A time in force such as 1800 is
// in seconds and shows as 30Min, while the values from 0xFFFB up and 0 have names of their own.
const TextCase kTextCases[] = {
    {"Sell", [](P&) {}, &P::GetSideText, "SELL"},
    {"BuyCashMkt", [](P& o) { o.flags = P::kBuy | 0x100 | P::kMarket; }, &P::GetSideText,
     "BUY Cash Mkt"},
    {"ShortMkt", [](P& o) { o.flags = P::kShort | P::kMarket; }, &P::GetSideText, "SHORT Mkt"},
    {"Shares", [](P& o) { o.shares = 300; }, &P::GetSharesText, "300"},
    {"PositionShares", [](P& o) { o.flags = P::kPositionShares; }, &P::GetSharesText, "*"},
    {"PlainPrice", [](P& o) { o.price = 10.25; }, &P::GetPriceText, "10.25"},
    {"BidOffset", [](P& o) { o.flags = P::kPriceBid, o.price = 0.05; }, &P::GetPriceText,
     "Bid+0.05"},
    {"AskPercent", [](P& o) { o.flags = P::kPriceAsk, o.price = 5, o.percent = 1; },
     &P::GetPriceText, "Ask+5%"},
    {"LastBelow", [](P& o) { o.flags = P::kPriceLast, o.price = -0.1; }, &P::GetPriceText,
     "Last-0.1"},
    {"Ioc", [](P& o) { o.tif = 0; }, &P::GetTifText, "IOC"},
    {"DayPlus", [](P& o) { o.tif = 0xFFFF; }, &P::GetTifText, "DAY+"},
    {"Gtc", [](P& o) { o.tif = 0xFFFE; }, &P::GetTifText, "GTC"},
    {"AtOpen", [](P& o) { o.tif = 0xFFFD; }, &P::GetTifText, "At Open"},
    {"AtClose", [](P& o) { o.tif = 0xFFFC; }, &P::GetTifText, "At Close"},
    {"Day", [](P& o) { o.tif = 0xFFFB; }, &P::GetTifText, "DAY"},
    {"ThirtyMinutes", [](P& o) { o.tif = 1800; }, &P::GetTifText, "30Min"},
    {"Limit", [](P&) {}, &P::GetOrderTypeText, "LIMIT"},
    {"Market", [](P& o) { o.flags = P::kMarket; }, &P::GetOrderTypeText, "MKT"},
    {"StopMarket", [](P& o) { o.flags = P::kStop | P::kMarket; }, &P::GetOrderTypeText, "STOP-Mkt"},
    {"StopLimit", [](P& o) { o.flags = kStopLimit; }, &P::GetOrderTypeText, "STOP-Lmt"},
    {"Trailing", [](P& o) { o.flags = P::kStop | P::kTrailing | P::kMarket; }, &P::GetOrderTypeText,
     "STOP-Trail"},
    {"Range", [](P& o) { o.flags = P::kStop | P::kRange; }, &P::GetOrderTypeText, "STOP-Range"},
    {"NoStopPrice", [](P& o) { o.thirdPrice = 3; }, &P::GetStopPriceText, ""},
    {"RangePrices",
     [](P& o) {
         // The two ends of a range have separate base flags: kStopBid belongs to the low end and
         // kHighAsk to the high end.
         o.flags = P::kStop | P::kRange | P::kStopBid | P::kHighAsk;
         // thirdPrice is the low end and price the high end; with a base flag set each is an
         // offset, and its sign is always printed.
         o.thirdPrice = -0.1, o.price = 0.2;
     },
     &P::GetStopPriceText, "lo:Bid-0.1;hi:Ask+0.2"},
    {"RangePlain", [](P& o) { o.flags = P::kStop | P::kRange, o.thirdPrice = 9, o.price = 11; },
     &P::GetStopPriceText, "lo:9;hi:11"},
    {"TrailAmount",
     [](P& o) { o.flags = P::kStop | P::kTrailing | P::kMarket, o.secondPrice = 0.5; },
     &P::GetStopPriceText, "tl:0.5"},
    {"StopMarketLast",
     [](P& o) { o.flags = P::kStop | P::kMarket | P::kStopLast, o.thirdPrice = -0.5; },
     &P::GetStopPriceText, "tr:Lst-0.5"},
    {"StopLimitPrices",
     [](P& o) {
         o.flags = kStopLimit | P::kStopLast | P::kPriceBid;
         // thirdPrice is the trigger and price the limit, so -0.5 follows the last price and 0.01
         // the bid.
         o.thirdPrice = -0.5, o.price = 0.01;
     },
     &P::GetStopPriceText, "tr:Lst-0.5;lmt:Bid+0.01"},
    {"HeldLong", [](P& o) { o.flags = P::kBuy; }, &P::GetHeldText, "400"},
    {"HeldShort", [](P& o) { std::snprintf(o.symbol, sizeof o.symbol, "XAB"); }, &P::GetHeldText,
     "-50"},
    {"HeldNoShort", [](P&) {}, &P::GetHeldText, "0"},
    {"HeldNoAccount", [](P& o) { o.flags = P::kBuy, o.account[0] = 'X'; }, &P::GetHeldText, "0"},
    {"CostLong", [](P& o) { o.flags = P::kBuy; }, &P::GetAvgCostText, "10.75"},
    {"CostShort", [](P& o) { std::snprintf(o.symbol, sizeof o.symbol, "XAB"); }, &P::GetAvgCostText,
     "20.00"},
    {"CostNoPosition", [](P&) {}, &P::GetAvgCostText, "0.00"},
    {"RealizedLong", [](P& o) { o.flags = P::kBuy; }, &P::GetRealizedText, "12.00"},
    {"RealizedShort", [](P& o) { std::snprintf(o.symbol, sizeof o.symbol, "XAB"); },
     &P::GetRealizedText, "3.00"},
    {"RealizedNoAccount", [](P& o) { o.flags = P::kBuy, o.account[0] = 'X'; }, &P::GetRealizedText,
     "0.00"},
    {"UnrealizedLong", [](P& o) { o.flags = P::kBuy; }, &P::GetUnrealizedText, "-100.00"},
    {"UnrealizedNoQuote", [](P& o) { std::snprintf(o.symbol, sizeof o.symbol, "XAB"); },
     &P::GetUnrealizedText, "0.00"},
    {"TriggerNamesSkipVanished",
     [](P& o) {
         // The second argument tells a group from an order: id 2 with 0 is the order TWO, id 1
         // with 1 is the group GRP. Ids 99 and 98 belong to nothing and must leave no empty name
         // behind.
         o.AddTrigger(2, 0);
         o.AddTrigger(99, 0);
         o.AddTrigger(1, 1);
         o.AddTrigger(98, 1);
     },
     &P::GetTriggerNames, "TWO;GRP;"},
    {"Description",
     [](P& o) {
         // The description joins the other getters' texts: the name, the symbol, side, order type,
         // shares and account, then the trigger names.
         std::snprintf(o.name, sizeof o.name, "Out");
         o.flags = P::kStop | P::kMarket, o.shares = 100;
         o.AddTrigger(1, 0);
     },
     &P::GetDescription, "Out---XAA,SELL Mkt,STOP-Mkt,100,ACC1001 w/ trg: ONE;"},
};

INSTANTIATE_TEST_SUITE_P(Forms, PerDefOrderText, ::testing::ValuesIn(kTextCases),
                         [](const auto& row) { return std::string(row.param.name); });

// Offsets and prices read as "%+.15g" and "%.15g" print them, whatever form printf picks:
// exponents, rounding at the fifteenth digit, signed zeros and values that are no number.
TEST(PerDefOrderPriceText, WritesOffsetsAndPricesAsPrintfDoes)
{
    // With fifteen digits, 123456789012345 still prints in full, while 1e15 turns to an exponent.
    // 0.1 + 0.2 rounds to 0.3 and 9.999999999999999 to 10, where rounding carries into a new
    // digit.
    const double values[] = {0.0,
                             -0.0,
                             0.05,
                             -0.1,
                             1e-5,
                             1.5e-7,
                             123456789012345.0,
                             1e15,
                             1e16,
                             -2.5e20,
                             1.0 / 3,
                             10234.25,
                             0.1 + 0.2,
                             9.999999999999999,
                             1e-300,
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()};
    for (double value : values)
    {
        char plain[64];
        char signedText[64];
        // The C library's own output is the expected value, so no text has to be written out by
        // hand.
        std::snprintf(plain, sizeof plain, "%.15g", value);
        std::snprintf(signedText, sizeof signedText, "%+.15g", value);
        st_PerDefOrder order;
        order.price = value;
        EXPECT_EQ(order.GetPriceText(), plain) << value;
        // With a base flag the price is an offset and needs a sign even when positive, so 0.05
        // becomes Bid+0.05.
        order.flags = st_PerDefOrder::kPriceBid;
        EXPECT_EQ(order.GetPriceText(), std::string("Bid") + signedText) << value;
        // A trailing stop shows secondPrice, without a forced sign; price keeps its value from
        // above and must not appear.
        order.flags = st_PerDefOrder::kStop | st_PerDefOrder::kTrailing;
        order.secondPrice = value;
        EXPECT_EQ(order.GetStopPriceText(), std::string("tl:") + plain) << value;
    }
}

// The stored section holds what the fields print as: "%d,%s,..." joins, prices as
// FormatDouble(value, 'g', 15) writes them (short decimals, long ones, zeros of either sign,
// values that are no number), the trigger slots as numbers.
TEST_F(PerDefOrderTexts, SavedSectionHoldsTheFieldsAsPrinted)
{
    // Each row holds price, thirdPrice and secondPrice in that order, which is also the order in
    // which they are stored.
    const double prices[][3] = {{-0.05, 0, 0},
                                {10234.25, -0.0, 99999.9999},
                                {0.1 + 0.2, 1.0 / 3, 1e-7},
                                {123456789.125, 1e9, -2.5e20},
                                {std::numeric_limits<double>::quiet_NaN(), 5, -0.0001}};
    int id = 40;
    for (const auto& price : prices)
    {
        st_PerDefOrder order;
        // The section name is made from the id, so each row needs a new one: PDO41 to PDO45.
        order.id = ++id;
        order.groupId = -3;
        // The flags are stored in decimal, and 0x2041 is 8257 in the SEC text below.
        order.flags = 0x2041;
        std::snprintf(order.name, sizeof order.name, "nineteen characters");
        std::snprintf(order.account, sizeof order.account, "ACC1001");
        std::snprintf(order.symbol, sizeof order.symbol, "XAA");
        std::snprintf(order.route, sizeof order.route, "ARCA");
        order.percent = 1;
        order.shares = 2147483647;
        order.price = price[0];
        order.thirdPrice = price[1];
        order.secondPrice = price[2];
        order.tif = 0xFFFE;
        order.stopType = 2;
        // The id goes to one list and the group flag to the same place in the other, so slot 0
        // stores 12 and 1, and slot 1 stores -7 and 0. The eight unused slots are written as
        // zeros.
        order.AddTrigger(12, 1);
        order.AddTrigger(-7, 0);
        order.SaveCfg();

        const std::string section = "PDO" + std::to_string(id);
        // Copying into a string makes EXPECT_EQ compare characters rather than pointers.
        auto stored = [&](const char* key) {
            return std::string(Tovalin_GetCfg()->Get(section.c_str(), key));
        };
        EXPECT_EQ(stored("PDONAME"), "nineteen characters");
        EXPECT_EQ(stored("SEC"), "-3,ACC1001,XAA,8257,ARCA,,1");
        EXPECT_EQ(stored("PRICE"), "2147483647," + core::FormatDouble(price[0], 'g', 15) + "," +
                                       core::FormatDouble(price[1], 'g', 15) + "," +
                                       core::FormatDouble(price[2], 'g', 15) + ",65534,2")
            << price[0];
        EXPECT_EQ(stored("TRIGGERS"), "12,-7,0,0,0,0,0,0,0,0");
        EXPECT_EQ(stored("bGroupTriggers"), "1,0,0,0,0,0,0,0,0,0");

        // The reloaded check covers integer members only; a NaN price would not equal itself, and
        // the prices are already checked as stored text.
        st_PerDefOrder back;
        back.LoadCfg(id);
        EXPECT_EQ(back.shares, order.shares);
        EXPECT_EQ(back.tif, order.tif);
        EXPECT_EQ(back.triggers[1], -7);
    }
}

// A run of look-ups goes through an index of the orders by id: it answers as the map does,
// and each change to the map (an order removed or added, a newer node of an id) shows at once.
TEST_F(PerDefOrderTexts, LookUpsAnswerAsTheMapAcrossItsChanges)
{
    // Orders 1 and 2 come from the fixture, so the ids now run from 1 to 100 without a gap.
    for (int id = 3; id <= 100; ++id)
        Add(id, "x", 0);
    // The range goes past both ends of the stored ids, so misses are compared as well as hits. The
    // ASSERT leaves the lambda at the first difference, not the whole test.
    auto agrees = [this] {
        for (int id = -1; id <= 102; ++id)
        {
            auto* node = manager.m_orders.Find(id);
            ASSERT_EQ(manager.GetOrder(id), node ? node->value : nullptr) << id;
        }
    };
    agrees();
    // The pointer is fetched before the removal, since Remove does not free the record and the
    // test has to. An index that was not refreshed would then return a deleted order.
    st_PerDefOrder* removed = manager.GetOrder(50);
    manager.m_orders.Remove(50);
    delete removed;
    EXPECT_EQ(manager.GetOrder(50), nullptr);
    agrees();
    // Id 101 was looked up and missed in both runs before, so a remembered miss would show here.
    Add(101, "new", 0);
    EXPECT_NE(manager.GetOrder(101), nullptr);
    agrees();
    auto* newer = new st_PerDefOrder;
    newer->id = 7;
    // The older order 7 stays in the map; Find returns the node added last, and the manager must
    // do the same.
    manager.m_orders.Add(7, newer);
    EXPECT_EQ(manager.GetOrder(7), newer);
    agrees();
}

TEST_F(PerDefOrderTexts, GroupDescriptionListsItsMembers)
{
    // The members are those whose groupId is 1, and the comma after the last name is part of the
    // text.
    EXPECT_EQ(manager.GetGroup(1)->GetDescription(), "GRP---ONE,TWO,");
}

TEST_F(PerDefOrderTexts, TriggerSlotsFillInOrderAndStopAtTen)
{
    st_PerDefOrder order;
    // Trigger i lands in slot i - 1, with odd ids marked as groups.
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(order.AddTrigger(i, i % 2), 1);
    EXPECT_EQ(order.AddTrigger(11, 0), 0);
    // Slot 3 held id 4. The next trigger fills that gap, and id 10 is still in slot 9 afterwards,
    // so the later slots do not move up.
    order.RemoveTriggerAt(3);
    EXPECT_EQ(order.AddTrigger(12, 1), 1);
    EXPECT_EQ(order.triggers[3], 12);
    EXPECT_EQ(order.isGroup[3], 1);

    st_PerDefOrder copy;
    copy.CopyFrom(order);
    EXPECT_EQ(copy.triggers[9], 10);
}

TEST_F(PerDefOrderTexts, TriggerSetRemovesBySlotOrIdAndKnowsItsDay)
{
    st_TriggerSet set;
    set.AddTrigger(1, 1, 501);
    set.AddTrigger(1, 0, 502);
    set.AddTrigger(2, 0, 503);
    // Id 1 is present both as a group in slot 0 and as an order in slot 1; the flag decides, so
    // slot 1 is cleared and slot 0 stays.
    set.RemoveTriggerById(1, 0);
    EXPECT_EQ(set.triggers[0], 1);
    EXPECT_EQ(set.triggers[1], 0);
    set.RemoveTrigger(0);
    EXPECT_EQ(set.CountTriggers(), 1);
    EXPECT_EQ(set.isGroup[0], 0);

    EXPECT_FALSE(set.IsStale());
    // Fifteen hours are less than a day, so it is the change of date that makes the set stale, not
    // its age.
    set.created -= 15 * 3600; // 23:30 the day before
    EXPECT_TRUE(set.IsStale());
}

} // namespace
