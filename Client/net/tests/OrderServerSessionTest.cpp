#include "COrderServer.h"
#include "COrderSession.h"
#include "EventLogList.h"
#include "OrderRequestRows.h"
#include "OrderServerFixture.h"
#include "st_AccAccess.h"
#include "st_Account.h"
#include "st_Branch.h"
#include "st_Order.h"
#include "st_Person.h"
#include "st_Trade.h"
#include "st_Trader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using test::OrderServerFixture;

class OrderServerSession : public OrderServerFixture
{
protected:
    void SetUp() override
    {
        OrderServerFixture::SetUp();
        COrderSession::Install();
    }
    void TearDown() override
    {
        OrderServerFixture::TearDown();
        SetOrderRequests(nullptr);
        GetSystem().ClearTradeData();
        FreeOrders(); // the pending copies too
    }

    // Logs on and waits until the server has answered everything the session start asked.
    void LogOnAndLoad(simserver::SimServer& server)
    {
        SetServers({Entry(server)});
        ASSERT_TRUE(Walk());
        ASSERT_TRUE(order->IsLoggedOn());
        ASSERT_TRUE(RunUntil([] { return !GetSystem().IsTriggerSetPassPending(); }));
    }

    // A server whose working orders fill only when the test asks (CheckFills) or when they
    // arrive, so every fill is one the test chose.
    simserver::SimServer& StartQuietServer(simserver::OrderServerOptions options = {})
    {
        options.fillInterval = 1h;
        return StartServer(options);
    }

    static simserver::OrderRole& Role(simserver::SimServer& server)
    {
        return static_cast<simserver::OrderRole&>(server.GetRole());
    }

    static st_Order Buy(int32_t qty, double price)
    {
        st_Order buy{};
        buy.Trader = 101;
        buy.Account = 1001;
        std::strcpy(buy.route, "SIMX");
        std::strcpy(buy.symb, "XAA");
        buy.qty = qty;
        buy.price = price;
        buy.StatusBit = st_Order::kBuy;
        return buy;
    }

    // The requests the server received, heartbeats left out, as the client built them.
    static std::vector<test::Packet> Received(simserver::SimServer& server)
    {
        std::vector<test::Packet> packets;
        for (const auto& request : server.Requests())
            if (request.type != 7)
                packets.emplace_back(request.bytes.begin(), request.bytes.end());
        return packets;
    }

    // The event names of the TradeLog lines written for an order, oldest first. Keeps the
    // lines it has seen, since reading takes them from the log.
    std::vector<std::string> EventsOf(int32_t orderId)
    {
        for (const EventLogEntry& entry : GetEventLogList().TakeUnshown())
            tradeLog.push_back(entry.message);
        const std::string tail = ",Oid:" + std::to_string(orderId);
        std::vector<std::string> names;
        for (const std::string& line : tradeLog)
            if (line.size() > tail.size() && line.ends_with(tail))
                names.push_back(line.substr(0, line.find(',')));
        return names;
    }

    static st_Order* StoredOrder(int32_t clientSeq)
    {
        for (auto* node = OrderStore.GetFirst(); node; node = OrderStore.GetNext(node))
            if (node->value->ClientSeq == clientSeq)
                return node->value;
        return nullptr;
    }

    // The first order request of that sub-code the server received (3 new, 5 replace).
    static test::Packet OrderRequest(simserver::SimServer& server, uint8_t sub,
                                     std::string* text = nullptr)
    {
        for (const auto& request : server.Requests())
        {
            if (request.type == 1020 && request.bytes.size() > 4 && request.bytes[4] == sub)
            {
                if (text)
                    *text = request.text;
                return {request.bytes.begin(), request.bytes.end()};
            }
        }
        return {};
    }

    static st_Order* ReplacementOf(int32_t orderId)
    {
        for (auto* node = OrderStore.GetFirst(); node; node = OrderStore.GetNext(node))
            if (node->value->origoid == orderId && node->value->OrderID != orderId)
                return node->value;
        return nullptr;
    }

    std::vector<std::string> tradeLog;
};

struct StartRow
{
    const char* name;
    const char* user;
    const char* password;
    int32_t traderId;
    bool manager;
};

class SessionStart : public OrderServerSession, public ::testing::WithParamInterface<StartRow>
{
};

TEST_P(SessionStart, RepliesToTheSessionStartFillEveryStore)
{
    const StartRow& row = GetParam();
    LogOnAs(row.user, row.password);
    auto& server = StartServer();
    LogOnAndLoad(server);

    EXPECT_NE(GetBranch(GetSystem().GetLogonTrader().BranchId), nullptr);
    EXPECT_NE(TraderStore.Find(row.traderId), nullptr);
    EXPECT_GT(AccountStore.GetCount(), 0);
    EXPECT_GT(AccAccessStore.GetCount(), 0);
    EXPECT_GT(PositionStore.GetCount(), 0);
    EXPECT_GT(OrderStore.GetCount(), 0);
    EXPECT_GT(TradeStore.GetCount(), 0);
    // Every stored account is one the trader may see.
    for (auto* node = AccountStore.GetFirst(); node; node = AccountStore.GetNext(node))
        EXPECT_TRUE(broker->MaySee(row.traderId, node->key)) << node->key;
    // Contact persons come with a manager's branch-wide start only.
    bool person = false;
    for (const auto& p : broker->persons)
        person = person || GetPerson(p.owner) != nullptr;
    EXPECT_EQ(person, row.manager);
}

INSTANTIATE_TEST_SUITE_P(OrderServer, SessionStart,
                         ::testing::Values(StartRow{"Trader", "trader1", "pass1", 101, false},
                                           StartRow{"Manager", "manager1", "pass3", 201, true}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(OrderServerSession, NewOrderLivesFromAcknowledgementToItsLastFill)
{
    auto& server = StartQuietServer();
    LogOnAndLoad(server);
    GetEventLogList().TakeUnshown();
    const int trades = TradeStore.GetCount();
    const st_Position* position = GetPosition(1001, "XAA", 2);
    ASSERT_NE(position, nullptr);
    const int32_t shares = position->Shares;
    const double cost = position->Avgcost * shares;
    const st_Account* account = GetAccount(1001);
    ASSERT_NE(account, nullptr);
    const double buyingPower = account->Balance.BuyingPower;
    const int32_t tickets = account->Balance.Tickets;

    // Two hundred shares offered: a buy of three hundred takes them as it arrives and waits
    // for the rest.
    market->SetTouch("XAA", 50.00, 50.01, 500, 200);
    st_Order buy = Buy(300, 50.05);
    ASSERT_EQ(COrderSession().NewOrder(buy), 1);
    const int32_t seq = buy.ClientSeq;
    EXPECT_NE(PendingOrderStore.Find(seq), nullptr);

    // The balance is the last update of a fill, so everything of the fill is in by then.
    ASSERT_TRUE(RunUntil([&] { return account->Balance.Tickets == tickets + 1; }));
    st_Order* stored = StoredOrder(seq);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(PendingOrderStore.Find(seq), nullptr);
    EXPECT_EQ(stored->lvsqty, 100);
    EXPECT_TRUE(stored->IsOpen());
    EXPECT_EQ(TradeStore.GetCount(), trades + 1);
    EXPECT_EQ(position->Shares, shares + 200);
    // Each fill costs $1 of commission and its venue fee: the first took liquidity ($0.003 a
    // share), the rest waited on the book and added it (a $0.002 rebate a share).
    EXPECT_NEAR(account->Balance.BuyingPower, buyingPower - 200 * 50.01 - 1.0 - 200 * 0.003, 1e-6);

    market->SetTouch("XAA", 50.00, 50.01, 500, 500);
    server.Run([&] { Role(server).CheckFills(); });
    ASSERT_TRUE(RunUntil([&] { return account->Balance.Tickets == tickets + 2; }));
    EXPECT_EQ(stored->lvsqty, 0);
    EXPECT_FALSE(stored->IsOpen());
    EXPECT_EQ(position->Shares, shares + 300);
    EXPECT_NEAR(position->Avgcost, (cost + 300 * 50.01) / (shares + 300), 1e-6);
    EXPECT_NEAR(account->Balance.BuyingPower,
                buyingPower - 300 * 50.01 - 2.0 - 200 * 0.003 + 100 * 0.002, 1e-6);

    // One trade per fill, each for its part of the order.
    std::vector<int32_t> fills;
    for (auto* node = TradeStore.GetFirst(); node; node = TradeStore.GetNext(node))
        if (node->value->OrderID == stored->OrderID)
            fills.push_back(node->value->qty);
    std::sort(fills.begin(), fills.end());
    EXPECT_EQ(fills, (std::vector<int32_t>{100, 200}));
    EXPECT_EQ(TradeStore.GetCount(), trades + 2);
    EXPECT_EQ(EventsOf(stored->OrderID),
              (std::vector<std::string>{"Accept", "Execute", "Execute"}));

    // The order reached the server as it was sent, and the server read it so.
    std::string text;
    st_Order sent = test::DecodeOrderPacket(OrderRequest(server, 3, &text), 3);
    EXPECT_EQ(std::memcmp(&sent, &buy, offsetof(st_Order, reserved)), 0);
    EXPECT_EQ(text, "new order seq " + std::to_string(seq) + " id 0 buy 300 XAA");
}

TEST_F(OrderServerSession, LiveOrderIsReplacedThenCanceledInTwoSteps)
{
    auto& server = StartQuietServer();
    LogOnAndLoad(server);
    GetEventLogList().TakeUnshown();
    market->SetTouch("XAA", 50.00, 50.01, 500, 500);
    st_Order buy = Buy(300, 49.00); // below the offer: it stays working
    ASSERT_EQ(COrderSession().NewOrder(buy), 1);
    ASSERT_TRUE(RunUntil([&] {
        st_Order* stored = StoredOrder(buy.ClientSeq);
        return stored && stored->OrderID != 0 && stored->IsOpen();
    }));
    const int32_t first = StoredOrder(buy.ClientSeq)->OrderID;

    // Replace: the old order ends and a new one takes its place with the new terms.
    st_Order change = *GetOrder(first);
    change.qty = 200;
    change.price = 49.50;
    ASSERT_EQ(COrderSession().ReplaceOrder(change), 1);
    ASSERT_TRUE(RunUntil([&] {
        st_Order* next = ReplacementOf(first);
        return next && next->IsOpen() && !GetOrder(first)->IsOpen();
    }));
    st_Order* old = GetOrder(first);
    st_Order* next = ReplacementOf(first);
    EXPECT_EQ(old->lvsqty, 0);
    EXPECT_NE(old->StatusBit & st_Order::kCanceled, 0);
    EXPECT_EQ(next->qty, 200);
    EXPECT_EQ(next->lvsqty, 200);
    EXPECT_DOUBLE_EQ(next->price, 49.50);
    st_Order sent = test::DecodeOrderPacket(OrderRequest(server, 5), 5);
    EXPECT_EQ(std::memcmp(&sent, &change, offsetof(st_Order, reserved)), 0);

    // Cancel part, then the rest; a cancel of the ended order is refused.
    ASSERT_EQ(COrderSession().CancelOrder(*next, 50), 1);
    EXPECT_NE(next->OrderOpts & st_Order::kOptCancelSent, 0);
    ASSERT_TRUE(RunUntil([&] { return next->lvsqty == 150; }));
    EXPECT_TRUE(next->IsOpen());
    ASSERT_EQ(COrderSession().CancelOrder(*next, 0), 1);
    ASSERT_TRUE(RunUntil([&] { return !next->IsOpen(); }));
    EXPECT_EQ(next->lvsqty, 0);
    ASSERT_EQ(COrderSession().CancelOrder(*next, 0), 1);
    ASSERT_TRUE(RunUntil([&] { return EventsOf(next->OrderID).size() == 4; }));

    EXPECT_EQ(EventsOf(first), (std::vector<std::string>{"Accept", "Replaced"}));
    EXPECT_EQ(EventsOf(next->OrderID),
              (std::vector<std::string>{"Accept", "Canceled", "Canceled", "CancelRej"}));
    EXPECT_EQ(PendingOrderStore.Find(buy.ClientSeq), nullptr);
}

TEST_F(OrderServerSession, RefusedAndRejectedOrdersLeaveNoPendingCopy)
{
    auto& server = StartQuietServer();
    LogOnAndLoad(server);
    GetEventLogList().TakeUnshown();

    // Refused outright: no order id, nothing stored.
    server.Run([&] { Role(server).RefuseNextOrder(); });
    st_Order refused = Buy(100, 1.00);
    ASSERT_EQ(COrderSession().NewOrder(refused), 1);
    ASSERT_TRUE(server.WaitForRequest(1020, 10s));
    ASSERT_TRUE(RunUntil([&] { return PendingOrderStore.Find(refused.ClientSeq) == nullptr; }));
    EXPECT_EQ(StoredOrder(refused.ClientSeq), nullptr);

    // Taken, then rejected: the order is stored as rejected with the reason.
    server.Run([&] { Role(server).RejectNextOrder("Halted"); });
    st_Order rejected = Buy(100, 1.00);
    ASSERT_EQ(COrderSession().NewOrder(rejected), 1);
    ASSERT_TRUE(RunUntil([&] {
        st_Order* stored = StoredOrder(rejected.ClientSeq);
        return stored && (stored->StatusBit & st_Order::kRejected) != 0;
    }));
    st_Order* stored = StoredOrder(rejected.ClientSeq);
    EXPECT_FALSE(stored->IsOpen());
    EXPECT_STREQ(stored->OrderText, "Halted");
    EXPECT_EQ(PendingOrderStore.Find(rejected.ClientSeq), nullptr);
    ASSERT_TRUE(RunUntil([&] { return !EventsOf(stored->OrderID).empty(); }));
    EXPECT_EQ(EventsOf(stored->OrderID), (std::vector<std::string>{"Send_Rej"}));
}

// Every request builder against the simulated order server: the bytes it received are the
// bytes the builder is meant to put on the wire.
class RequestOnTheWire : public OrderServerSession,
                         public ::testing::WithParamInterface<test::RequestRow>
{
};

TEST_P(RequestOnTheWire, ReachesTheServerByteForByte)
{
    const test::RequestRow& row = GetParam();
    simserver::OrderServerOptions options;
    options.serverVersion = static_cast<uint16_t>(row.version);
    auto& server = StartQuietServer(options);
    LogOnAndLoad(server);
    server.ClearRequests();

    COrderSession session;
    EXPECT_EQ(row.call(session), row.loggedOnResult);
    ASSERT_TRUE(RunUntil([&] { return Received(server).size() >= row.packets.size(); }));
    EXPECT_EQ(Received(server), row.packets);
}

std::vector<test::RequestRow> RowsThatSend()
{
    std::vector<test::RequestRow> rows;
    for (const auto& row : test::RequestRows())
        if (!row.packets.empty())
            rows.push_back(row);
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Builders, RequestOnTheWire, ::testing::ValuesIn(RowsThatSend()),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
