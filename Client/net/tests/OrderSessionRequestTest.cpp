/*
 * Checks what the order session puts on the link, what its calls return, and what they leave in
 * the client's own stores. One table-driven test runs the rows of RequestRows() first logged off
 * and then logged on. The tests after it cover state that the bytes don't show: sequence numbers,
 * the pending copy, the trace, log lines and the trigger order store. A test sets the fixture
 * link's loggedOn, attached or version, makes the call, and then reads sent, queued and sends.
 */
#include "CPacket.h"
#include "CSystem.h"
#include "OrderRequestRows.h"
#include "OrderSessionFixture.h"
#include "st_AccAccess.h"
#include "st_Account.h"
#include "st_Person.h"
#include "st_Trade.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using test::DecodeOrderPacket;
using test::Packet;
using test::RequestRow;
using test::SampleOrder;
using test::SamplePosition;
using test::Wire;

class OrderRequestTest : public OrderSessionFixture,
                         public ::testing::WithParamInterface<RequestRow>
{
};

// The logged-off half runs first because it must leave the link untouched. The logged-on half can
// then compare sent and sends with absolute values without clearing them.
TEST_P(OrderRequestTest, SendsItsBytesOnlyWhenLoggedOnAndAnswersAsDocumented)
{
    const RequestRow& row = GetParam();
    link.version = row.version;

    link.loggedOn = false;
    EXPECT_EQ(row.call(session), row.loggedOffResult) << "logged off";
    EXPECT_TRUE(link.sent.empty());
    EXPECT_TRUE(link.queued.empty());
    EXPECT_EQ(link.sends, 0);

    link.loggedOn = true;
    EXPECT_EQ(row.call(session), row.loggedOnResult) << "logged on";
    EXPECT_EQ(link.sent, row.packets);
    EXPECT_TRUE(link.queued.empty());
    // A request made of several packets must still reach the link in one send, and a row without
    // packets must not send at all.
    EXPECT_EQ(link.sends, row.packets.empty() ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Builders, OrderRequestTest, ::testing::ValuesIn(test::RequestRows()),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(OrderSessionFixture, NewOrderOpensItKeepsACopyAndStartsTheTrace)
{
    st_Order order{};
    std::strcpy(order.symb, "MSFT");
    order.qty = 300;
    ASSERT_EQ(session.NewOrder(order), 1);
    // The exact number isn't assumed here. The second order below is compared with this one
    // instead.
    EXPECT_GE(order.ClientSeq, 2);
    EXPECT_EQ(order.lvsqty, 300);
    EXPECT_TRUE(order.IsOpen());

    ASSERT_EQ(link.sent.size(), 1u);
    st_Order sent = DecodeOrderPacket(link.sent[0], 3);
    // NewOrder writes ClientSeq and lvsqty back into the caller's order, so the packet is compared
    // with the order as it stands after the call. Bytes from reserved onwards are left out.
    EXPECT_EQ(std::memcmp(&sent, &order, offsetof(st_Order, reserved)), 0);

    auto* node = PendingOrderStore.Find(order.ClientSeq);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(std::memcmp(node->value, &order, sizeof order), 0);
    EXPECT_STREQ(GetPerfSlot(0)->name, "NewOrder");
    // A null name marks an unused slot, so the trace holds just the NewOrder stamp.
    EXPECT_EQ(GetPerfSlot(1)->name, nullptr);

    // The next new order takes the next number; one that has a number keeps it.
    st_Order second{};
    ASSERT_EQ(session.NewOrder(second), 1);
    EXPECT_EQ(second.ClientSeq, order.ClientSeq + 1);
    st_Order resent{};
    resent.ClientSeq = 12345;
    ASSERT_EQ(session.NewOrder(resent), 1);
    EXPECT_EQ(resent.ClientSeq, 12345);
}

TEST_F(OrderSessionFixture, ReplaceSendsTheWholeOrder)
{
    st_Order order = SampleOrder();
    order.qty = 200;
    order.price = 10.25;
    ASSERT_EQ(session.ReplaceOrder(order), 1);
    ASSERT_EQ(link.sent.size(), 1u);
    st_Order sent = DecodeOrderPacket(link.sent[0], 5);
    EXPECT_EQ(std::memcmp(&sent, &order, offsetof(st_Order, reserved)), 0);
}

// The byte comparison would catch a ClientSeq or lvsqty written before the request is refused.
TEST_F(OrderSessionFixture, NewOrderWhileLoggedOffLeavesTheOrderAlone)
{
    link.loggedOn = false;
    st_Order order{};
    order.qty = 100;
    st_Order before = order;
    EXPECT_EQ(session.NewOrder(order), 0);
    EXPECT_EQ(std::memcmp(&before, &order, sizeof order), 0);
    EXPECT_EQ(PendingOrderStore.GetCount(), 0);
}

TEST_F(OrderSessionFixture, NewOrderThatCannotBeQueuedLeavesNoPendingCopy)
{
    link.attached = false; // logged on, but the link refuses the packet
    st_Order order{};
    order.qty = 100;
    EXPECT_EQ(session.NewOrder(order), 0);
    EXPECT_EQ(PendingOrderStore.GetCount(), 0);
    EXPECT_EQ(link.sends, 0);
}

TEST_F(OrderSessionFixture, CancelMarksTheStoredOrderEvenWhenNothingIsSent)
{
    st_Order stored = SampleOrder();
    StoreOrder(stored, st_Order::kFullMask);
    link.loggedOn = false;
    // The order passed in is a temporary, so the flag checked below can come only from the stored
    // record with key 77.
    EXPECT_EQ(session.CancelOrder(SampleOrder(), 100), 0);
    ASSERT_NE(GetOrder(77), nullptr);
    EXPECT_EQ(GetOrder(77)->OrderOpts & st_Order::kOptCancelSent, st_Order::kOptCancelSent);
}

TEST_F(OrderSessionFixture, TraceStaysFullAfterFiveHundredStampsUntilTheNextNewOrder)
{
    st_Order order{};
    ASSERT_EQ(session.NewOrder(order), 1);
    for (int i = 0; i < 600; ++i)
        TraceStamp("OrderActive");
    // With 601 stamps made, slot 0 must still hold the first one: stamps past the last slot are
    // dropped and don't wrap round.
    EXPECT_STREQ(GetPerfSlot(0)->name, "NewOrder");
    EXPECT_STREQ(GetPerfSlot(kPerfSlotCount - 1)->name, "OrderActive");

    st_Order next{};
    ASSERT_EQ(session.NewOrder(next), 1);
    EXPECT_STREQ(GetPerfSlot(0)->name, "NewOrder");
    EXPECT_EQ(GetPerfSlot(1)->name, nullptr);
    TraceStamp("OrderActive");
    EXPECT_STREQ(GetPerfSlot(1)->name, "OrderActive");
}

TEST_F(OrderSessionFixture, CorrectionsWhileNotConnectedFailAndAreLogged)
{
    link.loggedOn = false;
    link.attached = false;
    st_Trade trade{};
    trade.TradeID = 20001;
    EXPECT_EQ(session.SendTrade(trade, 0xFF), 0);
    EXPECT_EQ(session.SendPosition(SamplePosition(), 0xF0), 0);
    EXPECT_TRUE(link.sent.empty());
    std::vector<std::string> log = TakeLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[0].find("Trade 20001 not sent"), std::string::npos);
    EXPECT_NE(log[1].find("Position MSFT of account 202 not sent"), std::string::npos);
}

TEST_F(OrderSessionFixture, TriggerQueryEmptiesTheStoreEvenWhenLoggedOff)
{
    st_TriggerOrder record{};
    record.ID = 3;
    StoreTriggerOrder(record, 0x1FF);
    // 547 is one below the version that knows this query, so the call returns 0 and keeps the
    // stored record. From 548 on it returns 1 and empties the store, logged on or not.
    link.version = 547;
    EXPECT_EQ(session.QueryTriggerOrders(101), 0);
    EXPECT_EQ(TriggerOrderStore.GetCount(), 1);

    link.version = 548;
    link.loggedOn = false;
    EXPECT_EQ(session.QueryTriggerOrders(101), 1);
    EXPECT_EQ(TriggerOrderStore.GetCount(), 0);
    EXPECT_TRUE(link.sent.empty());
}

TEST_F(OrderSessionFixture, FindersAskForWhatIsMissingOnlyWhenTold)
{
    // An id of 0 is not requested even with the flag set, and an unknown id is not requested with
    // the flag at 0.
    EXPECT_EQ(session.FindAddress(0, 1), nullptr);
    EXPECT_EQ(session.FindPerson(0, 1), nullptr);
    EXPECT_EQ(session.FindAddress(424242, 0), nullptr);
    EXPECT_TRUE(link.sent.empty());

    EXPECT_EQ(session.FindAddress(424242, 1), nullptr);
    EXPECT_EQ(session.FindPerson(434343, 1), nullptr);
    EXPECT_EQ(link.sent, (std::vector<Packet>{Wire(1111).B(1).B(1).I(0).I(424242),
                                              Wire(1110).B(1).B(1).I(0).I(434343)}));

    st_Address* stored = NewAddress(424242);
    // The two earlier requests are cleared so that a needless third one would show.
    link.sent.clear();
    EXPECT_EQ(session.FindAddress(424242, 1), stored);
    EXPECT_TRUE(link.sent.empty());
    FreeAddresses();
}

} // namespace
