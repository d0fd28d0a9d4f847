#include "COrderServer.h"
#include "OrderServerFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::chrono_literals;
using simserver::Fault;
using test::OrderServerFixture;

// What the old connection is doing when a new logon drops it.
enum class Old
{
    LoggedOn,        // logged on: its loss would ask about the lost connection
    LogonUnanswered, // connected, logon pending: its loss would fail over to the next entry
    ConnectInFlight, // connect started, no result seen yet: the socket takes no new connect
};

struct DropRow
{
    const char* name;
    Old old;
    int logons; // logon requests the server saw in all
};

class OrderServerNewLogon : public OrderServerFixture, public ::testing::WithParamInterface<DropRow>
{
protected:
    // What the logon dialog does with a new identity.
    void LogOnAgain(const char* user, const char* password)
    {
        order->DropConnection();
        LogOnAs(user, password);
        order->RestartServerList();
        order->ConnectNext();
    }

    int Logons(simserver::SimServer& server) { return CountRequests(server, 100); }
};

TEST_P(OrderServerNewLogon, DropsTheOldConnectionAndLogsOnAtTheFirstEntryWithoutAsking)
{
    const DropRow& row = GetParam();
    auto& first =
        StartServer({}, row.old == Old::LogonUnanswered ? Fault::NoLogonReply : Fault::None);
    auto& spare = StartServer();
    SetServers({Entry(first), Entry(spare)});

    switch (row.old)
    {
    case Old::LoggedOn:
        ASSERT_TRUE(Walk());
        ASSERT_TRUE(order->IsLoggedOn());
        break;
    case Old::LogonUnanswered:
        order->RestartServerList();
        order->ConnectNext();
        ASSERT_TRUE(poster.PumpUntil(
            [&] { return order->GetState() == CServerConn::kConnected && Logons(first) == 1; },
            10s));
        first.SetFault(Fault::None);
        break;
    case Old::ConnectInFlight:
        order->RestartServerList();
        order->ConnectNext();
        break;
    }

    LogOnAgain("trader2", "pass2");
    ASSERT_TRUE(RunUntil([&] { return order->IsLoggedOn(); }));
    // Everything the old connection still had to report has been handled by now.
    ASSERT_TRUE(RunUntil([] { return !GetSystem().IsTriggerSetPassPending(); }));

    EXPECT_TRUE(order->IsLoggedOn());
    EXPECT_EQ(order->GetPort(), first.Port());
    EXPECT_EQ(GetSystem().GetServerListCounter(), 0);
    EXPECT_EQ(spare.SessionCount(), 0);
    EXPECT_STREQ(GetSystem().GetLogonTrader().LoginName, "trader2");
    EXPECT_EQ(Logons(first), row.logons);
    auto logon = first.Requests();
    std::erase_if(logon, [](const simserver::Request& r) { return r.type != 100; });
    ASSERT_FALSE(logon.empty());
    EXPECT_EQ(simserver::WireReader(logon.back().bytes, 4).Str(), "SIM.trader2");
    EXPECT_TRUE(prompts.Texts().empty());
    EXPECT_NE(GetSystem().GetSessionFlags() & CSystem::kSessionActive, 0);
}

INSTANTIATE_TEST_SUITE_P(OrderServer, OrderServerNewLogon,
                         ::testing::Values(DropRow{"LoggedOn", Old::LoggedOn, 2},
                                           DropRow{"LogonUnanswered", Old::LogonUnanswered, 2},
                                           DropRow{"ConnectInFlight", Old::ConnectInFlight, 1}),
                         [](const auto& row) { return std::string(row.param.name); });

class OrderServerDrop : public OrderServerFixture
{
};

TEST_F(OrderServerDrop, WithoutAConnectionLeavesTheNextWalkAlone)
{
    order->DropConnection();
    EXPECT_FALSE(order->IsAttached());
    auto& server = StartServer();
    SetServers({Entry(server)});
    ASSERT_TRUE(Walk());
    EXPECT_TRUE(order->IsLoggedOn());
}

} // namespace
