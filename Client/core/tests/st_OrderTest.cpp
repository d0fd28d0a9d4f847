#include "st_Order.h"

#include "CSystem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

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
    std::memset(order.route, 'Q', sizeof order.route);
    order.CopyRouteName("ABCDEFGHIJKL");
    EXPECT_STREQ(order.route, "ABCDEFGHI");
    order.CopyRouteName("ARCA");
    EXPECT_STREQ(order.route, "ARCA");
}

TEST(OrderRecord, SetFlagReachesEveryBitIncludingTheSignBit)
{
    st_Order order{};
    order.SetFlag(31, true);
    order.SetFlag(10, true);
    EXPECT_EQ(static_cast<std::uint32_t>(order.StatusBit), 0x80000400u);
    EXPECT_TRUE(order.IsStop());
    order.SetFlag(31, false);
    order.SetCash(true);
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
        LogonPriceMult = 3;
        LogonMarketFactor = 1.5;
        LogonLowPriceLimit = 5.0;
    }
    void TearDown() override
    {
        ResetLogonTradingParams();
        core::SetSecInfoPriceSource(nullptr);
    }
};

constexpr std::int32_t B = st_Order::kBuy, C = st_Order::kCash, M = st_Order::kMarket,
                       S = st_Order::kStop, T = st_Order::kTrailing, R = st_Order::kRange;

} // namespace

TEST_P(OrderCheckPrice, ValuesByKindSideAndAccountType)
{
    const CheckPriceRow& row = GetParam();
    st_Order order = MakeOrder(row.flags, 0, row.options);
    order.price = row.price;
    order.stopprice = row.stop;
    order.askprice = row.ask;
    order.bidprice = row.bid;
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

TEST_F(OrderCheckPrice, SecurityInformationInstrumentWithoutInformationIsValuedAt2000)
{
    st_Order order = MakeOrder(B, 0, 0, "#ABCDE12");
    EXPECT_DOUBLE_EQ(order.GetCheckPrice(), 6000.0);
    order.OrderOpts = st_Order::kOptDoubleValue;
    EXPECT_DOUBLE_EQ(order.GetCheckPrice(), 4000.0);

    core::SetSecInfoPriceSource([](const char*, double& price) {
        price = 25.0;
        return true;
    });
    EXPECT_DOUBLE_EQ(order.GetCheckPrice(), 50.0);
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
    EXPECT_EQ(StoreOrder(update, 1u << 18), stored);
    EXPECT_EQ(stored->qty, 100);
    EXPECT_DOUBLE_EQ(stored->price, 13.0);
    EXPECT_STREQ(stored->symb, "XYZ");
    EXPECT_EQ(OrderStore.GetCount(), 1);

    FreeOrders();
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

    EXPECT_EQ(GetSystem().ClearTradeData(), 1);
    EXPECT_EQ(GetOrder(12), nullptr);
    ASSERT_NE(PendingOrderStore.Find(sent.ClientSeq), nullptr);
    EXPECT_EQ(PendingOrderStore.Find(sent.ClientSeq)->value, pending);

    // The answer that arrives after the logon still finds its copy.
    EXPECT_TRUE(AnswerPendingOrder(sent.ClientSeq, 13, true));
    EXPECT_EQ(pending->OrderID, 13);
}
