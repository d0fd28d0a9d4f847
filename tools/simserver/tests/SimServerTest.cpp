#include "SimServer.h"

#include "FixtureBroker.h"
#include "Market.h"
#include "OrderRole.h"
#include "TestClient.h"

#include <gtest/gtest.h>

namespace simserver {
namespace {

using namespace test;

class SimServerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        server = std::make_unique<SimServer>(std::make_unique<OrderRole>(
            std::make_shared<FixtureBroker>(), std::make_shared<Market>()));
        ASSERT_TRUE(server->Start(0));
        ASSERT_NE(server->Port(), 0);
    }

    bool LogOn(TestClient& c)
    {
        if (!c.Connect(server->Port()))
            return false;
        c.Send(OrderLogon("trader1", "pass1"));
        auto reply = c.NextOfType(2);
        return reply && (*reply)[4] == 1;
    }

    std::unique_ptr<SimServer> server;
};

TEST_F(SimServerTest, StopsWithinASecondWithAClientConnected)
{
    TestClient c;
    ASSERT_TRUE(LogOn(c));
    auto begin = std::chrono::steady_clock::now();
    server->Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 1s);
    EXPECT_TRUE(c.WaitClosed());
    TestClient late;
    EXPECT_FALSE(late.Connect(server->Port(), 500ms));
}

TEST_F(SimServerTest, CapturesEveryRequestDecodedAndPushesAnyPacket)
{
    TestClient c;
    ASSERT_TRUE(LogOn(c));
    c.Send(WireWriter(500).Str("SHOW ROUTES").Finish());
    auto cmd = server->WaitForRequest(500, 10s);
    ASSERT_TRUE(cmd);
    EXPECT_EQ(cmd->text, "command SHOW ROUTES");
    auto logon = server->Requests().front();
    EXPECT_EQ(logon.type, 100);
    EXPECT_EQ(logon.text, "logon SIM.trader1");

    auto pushed = WireWriter(2001).Word(100).Word(0).Str("hello").Finish();
    server->Push(pushed);
    EXPECT_EQ(c.NextOfType(2001), pushed);
}

TEST_F(SimServerTest, RefuseModeRefusesConnectsUntilLifted)
{
    server->SetFault(Fault::Refuse);
    TestClient refused;
    EXPECT_FALSE(refused.Connect(server->Port()));
    server->SetFault(Fault::None);
    TestClient c;
    EXPECT_TRUE(LogOn(c));
}

TEST_F(SimServerTest, AcceptAndDropClosesAtOnce)
{
    server->SetFault(Fault::AcceptAndDrop);
    TestClient c;
    ASSERT_TRUE(c.Connect(server->Port()));
    EXPECT_TRUE(c.WaitClosed());
    EXPECT_FALSE(c.Next(100ms));
}

TEST_F(SimServerTest, AcceptSilentKeepsTheConnectionAndNeverAnswers)
{
    server->SetFault(Fault::AcceptSilent);
    TestClient c;
    ASSERT_TRUE(c.Connect(server->Port()));
    c.Send(OrderLogon("trader1", "pass1"));
    c.Send(OrderHeartbeat(5));
    EXPECT_TRUE(server->WaitForRequest(7, 10s));
    EXPECT_FALSE(c.Next(300ms));
    EXPECT_FALSE(c.Closed());
}

TEST_F(SimServerTest, NoLogonReplyStillEchoesHeartbeats)
{
    server->SetFault(Fault::NoLogonReply);
    TestClient c;
    ASSERT_TRUE(c.Connect(server->Port()));
    c.Send(OrderLogon("trader1", "pass1"));
    c.Send(OrderHeartbeat(77));
    auto first = c.Next();
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, WireWriter(8).Int(77).Finish());
    EXPECT_FALSE(c.Next(200ms));
}

TEST_F(SimServerTest, NoHeartbeatStopsTheEchoOnly)
{
    TestClient c;
    ASSERT_TRUE(LogOn(c));
    server->SetFault(Fault::NoHeartbeat);
    c.Send(OrderHeartbeat(1));
    c.Send(WireWriter(9).Byte(2).Byte(20).Byte(21).Finish());
    auto next = c.Next();
    ASSERT_TRUE(next);
    EXPECT_EQ(c.TypeOf(*next), 10) << "the heartbeat must not be answered";
}

TEST_F(SimServerTest, DropMidPacketSendsHalfAPacketThenCloses)
{
    TestClient c;
    ASSERT_TRUE(LogOn(c));
    server->SetFault(Fault::DropMidPacket);
    c.Send(OrderHeartbeat(123456));
    EXPECT_TRUE(c.WaitClosed());
    EXPECT_FALSE(c.Next(50ms));
    EXPECT_EQ(c.Partial(), 4u); // half of the 8-byte echo
}

TEST_F(SimServerTest, SlowReaderBacksUpTheClientsSends)
{
    server->SetFault(Fault::SlowReader);
    TestClient c;
    ASSERT_TRUE(c.Connect(server->Port()));
    c.Socket().set_option(asio::socket_base::send_buffer_size(8192));
    c.Socket().non_blocking(true);
    auto packet = WireWriter(500).Str(std::string(400, 'x')).Finish();
    std::vector<uint8_t> chunk;
    for (int i = 0; i < 100; ++i)
        chunk.insert(chunk.end(), packet.begin(), packet.end());
    bool blocked = false;
    std::size_t sent = 0;
    while (!blocked && sent < 64u * 1024 * 1024)
    {
        asio::error_code ec;
        sent += c.Socket().write_some(asio::buffer(chunk), ec);
        blocked = ec == asio::error::would_block;
        ASSERT_TRUE(!ec || blocked) << ec.message();
    }
    EXPECT_TRUE(blocked);
}

} // namespace
} // namespace simserver
