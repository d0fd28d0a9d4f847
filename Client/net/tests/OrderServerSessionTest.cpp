#include "COrderServer.h"
#include "COrderSession.h"
#include "OrderServerFixture.h"
#include "st_AccAccess.h"
#include "st_Account.h"
#include "st_Branch.h"
#include "st_Order.h"
#include "st_Person.h"
#include "st_Trade.h"
#include "st_Trader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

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
    }

    // Logs on and waits until the server has answered everything the session start asked.
    void LogOnAndLoad(simserver::SimServer& server)
    {
        SetServers({Entry(server)});
        ASSERT_TRUE(Walk());
        ASSERT_TRUE(order->IsLoggedOn());
        ASSERT_TRUE(RunUntil([] { return !GetSystem().IsTriggerSetPassPending(); }));
    }

    static st_Order* StoredOrder(int32_t clientSeq)
    {
        for (auto* node = OrderStore.GetFirst(); node; node = OrderStore.GetNext(node))
            if (node->value->ClientSeq == clientSeq)
                return node->value;
        return nullptr;
    }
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
    auto& server = StartServer();
    LogOnAndLoad(server);
    const int trades = TradeStore.GetCount();
    // Two hundred shares offered: a buy of three hundred fills in two parts.
    market->SetTouch("XAA", 50.00, 50.01, 500, 200);

    st_Order buy{};
    buy.Trader = 101;
    buy.Account = 1001;
    std::strcpy(buy.route, "SIMX");
    std::strcpy(buy.symb, "XAA");
    buy.qty = 300;
    buy.price = 50.05;
    buy.StatusBit = st_Order::kBuy;
    ASSERT_EQ(COrderSession().NewOrder(buy), 1);
    const int32_t seq = buy.ClientSeq;
    EXPECT_NE(PendingOrderStore.Find(seq), nullptr);

    // The simulated market keeps moving, so the offer can grow before the order arrives and
    // fill it whole: wait for the first fill, partial or not.
    ASSERT_TRUE(RunUntil([&] {
        st_Order* stored = StoredOrder(seq);
        return stored && stored->lvsqty < 300;
    }));
    market->SetTouch("XAA", 50.00, 50.01, 500, 500);
    ASSERT_TRUE(RunUntil([&] {
        st_Order* stored = StoredOrder(seq);
        return stored && stored->lvsqty == 0 && !stored->IsOpen();
    }));
    EXPECT_GT(TradeStore.GetCount(), trades);
    EXPECT_EQ(PendingOrderStore.Find(seq), nullptr);
}

TEST_F(OrderServerSession, RefusedOrderDropsItsPendingCopy)
{
    auto& server = StartServer();
    LogOnAndLoad(server);
    server.Run([&] { static_cast<simserver::OrderRole&>(server.GetRole()).RefuseNextOrder(); });

    st_Order buy{};
    buy.Trader = 101;
    buy.Account = 1001;
    std::strcpy(buy.route, "SIMX");
    std::strcpy(buy.symb, "XAA");
    buy.qty = 100;
    buy.price = 1.00;
    buy.StatusBit = st_Order::kBuy;
    ASSERT_EQ(COrderSession().NewOrder(buy), 1);
    const int32_t seq = buy.ClientSeq;
    ASSERT_TRUE(server.WaitForRequest(1020, 5s));
    ASSERT_TRUE(RunUntil([&] { return PendingOrderStore.Find(seq) == nullptr; }));
    EXPECT_EQ(StoredOrder(seq), nullptr);
}

} // namespace
