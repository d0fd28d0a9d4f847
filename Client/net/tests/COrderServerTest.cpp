#include "COrderServer.h"

#include "EventLogList.h"
#include "Loopback.h"
#include "OrderServerFixture.h"
#include "st_Order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using simserver::Fault;
using test::OrderServerFixture;

bool Contains(const std::vector<std::string>& texts, const std::string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

class OrderServer : public OrderServerFixture
{
};

TEST_F(OrderServer, AcceptedLogonFillsTheSessionAndAnswersTheSessionStart)
{
    simserver::OrderServerOptions options;
    options.notice = "Early close today";
    options.quotePort2 = 7003;
    auto& server = StartServer(options);
    SetServers({Entry(server)});
    GetSystem().WriteCfgInt("LOGON", "CHK", 8);

    ASSERT_TRUE(Walk());
    ASSERT_TRUE(order->IsLoggedOn());
    EXPECT_EQ(&net::GetOrderServerLink(), order.get());

    // The logon request as the server read it.
    auto logon = server.WaitForRequest(100, 10s);
    ASSERT_TRUE(logon);
    simserver::WireReader request(logon->bytes, 4);
    EXPECT_EQ(request.Str(), "SIM.trader1");
    request.Str();
    EXPECT_EQ(request.Byte(), GetSystem().GetSettings().heartBeatSeconds);
    EXPECT_EQ(request.Int(), static_cast<int32_t>(0x0100007F)); // 127.0.0.1 as the socket has it
    EXPECT_EQ(request.Word(), GetSystem().GetShortVersion());
    request.Int();
    EXPECT_EQ(request.Int(), 1); // open orders only

    // Identity, rights, clock and the trading parameters.
    const st_Trader& trader = GetSystem().GetLogonTrader();
    EXPECT_EQ(order->GetTraderId(), 101);
    EXPECT_EQ(trader.TraderId, 101);
    EXPECT_STREQ(trader.LoginName, "trader1");
    EXPECT_EQ(trader.BranchId, 1);
    EXPECT_EQ(trader.TraderFlags, order->GetTraderFlags());
    EXPECT_EQ(trader.TraderRights[0], 0x4806008); // news, NOII list, manual orders, allocation
    EXPECT_EQ(quotes.rights, std::vector<int>{order->GetTraderFlags()});
    EXPECT_EQ(order->GetServerVersion(), 560);
    EXPECT_STREQ(order->GetQuoteCredential(), "QC101");
    EXPECT_EQ(GetSystem().GetServerClock().GetNow() / 60, kServerTime / 60);
    EXPECT_EQ(chart.marketTime, (std::vector<int>{2023, 11, 14, 22, 13}));
    EXPECT_EQ(LogonPriceMult, 1);
    EXPECT_EQ(LogonOvernightMult, 2);
    EXPECT_DOUBLE_EQ(LogonMarketFactor, 1.1);

    // Both quote servers, in the table and in the configuration.
    ASSERT_NE(GetSystem().FindServerAddr(21), nullptr);
    EXPECT_EQ(GetSystem().FindServerAddr(21)->port, 7003);
    EXPECT_STREQ(GetSystem().ReadCfgStr("SERVERIPADDR", "20"), "16777343,7002");
    EXPECT_GE(quotes.connects, 1);

    // The notice waits for the end of the drain, then shows.
    EXPECT_TRUE(Contains(prompts.Texts(), "Early close today"));

    // The heartbeat after the session start comes back once everything asked was answered.
    EXPECT_TRUE(server.WaitForRequest(7, 10s));
    EXPECT_TRUE(RunUntil([] { return !GetSystem().IsTriggerSetPassPending(); }));
    EXPECT_EQ(poster.Statuses().front(), net::kStatusOrder);
}

TEST_F(OrderServer, RefusedLogonShowsTheReasonEndsTheSessionAndTriesNoFurther)
{
    LogOnAs("trader1", "wrong");
    auto& refusing = StartServer();
    auto& spare = StartServer();
    SetServers({Entry(refusing), Entry(spare)});

    ASSERT_TRUE(Walk());
    EXPECT_FALSE(order->IsLoggedOn());
    EXPECT_TRUE(Contains(prompts.Texts(), "OrderSever Logon Error:Invalid user name or password"));
    EXPECT_EQ(GetSystem().GetSessionFlags() & CSystem::kSessionActive, 0);
    EXPECT_EQ(GetSystem().GetLogonTrader().LoginName[0], '\0');
    // The loss that follows the refusal neither fails over nor asks about the connection.
    ASSERT_TRUE(RunUntil([&] { return poster.Waiting() == 0 && !order->IsAttached(); }));
    EXPECT_EQ(spare.SessionCount(), 0);
    EXPECT_EQ(prompts.Texts().size(), 1u);
}

// A reply cut at its end keeps the blocks that are all there; a server version comes only
// with the last block, so without it every version gate takes the old server's side. A reply
// without the trading parameters puts them back to their start values, whatever an earlier
// logon set.
struct ReplyRow
{
    const char* name;
    uint16_t serverVersion;
    int trim;
    int expectVersion;
    const char* expectCredential;
    int expectPriceMult;
};

class LogonReplyBlocks : public OrderServerFixture, public ::testing::WithParamInterface<ReplyRow>
{
};

TEST_P(LogonReplyBlocks, LogonKeepsWhatTheReplyCarriesWhole)
{
    const ReplyRow& row = GetParam();
    LogonPriceMult = 7;
    LogonOrderCharge = 7;
    simserver::OrderServerOptions options;
    options.serverVersion = row.serverVersion;
    options.logonReplyTrim = row.trim;
    auto& server = StartServer(options);
    SetServers({Entry(server)});

    ASSERT_TRUE(Walk());
    ASSERT_TRUE(order->IsLoggedOn());
    EXPECT_EQ(order->GetServerVersion(), row.expectVersion);
    EXPECT_STREQ(order->GetQuoteCredential(), row.expectCredential);
    EXPECT_EQ(LogonPriceMult, row.expectPriceMult);
    EXPECT_DOUBLE_EQ(LogonOrderCharge, row.expectPriceMult == 1 ? 0.0 : 100.0);
    EXPECT_EQ(GetSystem().GetLogonTrader().TraderRights[0], row.expectVersion ? 0x4806008 : 0);
}

INSTANTIATE_TEST_SUITE_P(OrderServer, LogonReplyBlocks,
                         ::testing::Values(ReplyRow{"NewServer", 560, 0, 560, "QC101", 1},
                                           ReplyRow{"OldServer", 319, 0, 319, "QC101", 1},
                                           ReplyRow{"NoVersionBlock", 560, 14, 0, "QC101", 1},
                                           ReplyRow{"VersionBlockCutShort", 560, 5, 0, "QC101", 1},
                                           ReplyRow{"OnlyTradingParameters", 560, 24, 0, "", 1},
                                           ReplyRow{"TradingParametersCutShort", 560, 25, 0, "",
                                                    2}),
                         [](const auto& row) { return std::string(row.param.name); });

// Each fault of a server walks on to the next entry, and the walk stops at the first
// server that logs on. (A late receive of a dropped socket once closed the next connect.)
struct FaultRow
{
    const char* name;
    Fault fault;
    bool unresolvable;
};

class OrderServerFailover : public OrderServerFixture,
                            public ::testing::WithParamInterface<FaultRow>
{
};

TEST_P(OrderServerFailover, WalksPastTheFaultyServerToTheFirstGoodOne)
{
    const FaultRow& row = GetParam();
    auto& bad = StartServer({}, row.fault);
    auto& good = StartServer();
    auto& later = StartServer();
    SetServers(
        {row.unresolvable ? "no-such-host.invalid|7001" : Entry(bad), Entry(good), Entry(later)});

    ASSERT_TRUE(Walk());
    EXPECT_TRUE(order->IsLoggedOn());
    EXPECT_EQ(order->GetPort(), good.Port());
    EXPECT_EQ(GetSystem().GetServerListCounter(), 1);
    EXPECT_EQ(later.SessionCount(), 0);
    EXPECT_TRUE(prompts.Texts().empty());
}

INSTANTIATE_TEST_SUITE_P(OrderServer, OrderServerFailover,
                         ::testing::Values(FaultRow{"Refused", Fault::Refuse, false},
                                           FaultRow{"Dropped", Fault::AcceptAndDrop, false},
                                           FaultRow{"Silent", Fault::AcceptSilent, false},
                                           FaultRow{"SilentLogon", Fault::NoLogonReply, false},
                                           FaultRow{"UnresolvableName", Fault::None, true}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(OrderServer, ALogonReplyReadAfterTheCloseDoesNotLogOnAndTheWalkGoesOn)
{
    // guards against a reply queued before the close marking a socketless connection logged
    // on, which then never reconnected
    auto& closing = StartServer({}, Fault::CloseAfterLogon);
    auto& good = StartServer();
    SetServers({Entry(closing), Entry(good)});
    order->RestartServerList();
    order->ConnectNext();
    // The logon goes out; the reply and the close are left for the GUI side to find together.
    ASSERT_TRUE(poster.PumpUntil([&] { return order->GetQueuedPkgs() > 0; }, 10s));
    ASSERT_TRUE(test::WaitFor(
        [&] { return closing.SessionCount() == 0 && !order->CSocketBase::IsAttached(); }, 10s));

    ASSERT_TRUE(RunUntil([&] { return order->IsLoggedOn() && order->IsAttached(); }));
    EXPECT_EQ(order->GetPort(), good.Port());
    EXPECT_TRUE(prompts.Texts().empty());
}

TEST_F(OrderServer, WalkThroughEveryFaultInTurnEndsAtTheLastEntry)
{
    auto& refused = StartServer({}, Fault::Refuse);
    auto& dropped = StartServer({}, Fault::AcceptAndDrop);
    auto& silent = StartServer({}, Fault::AcceptSilent);
    auto& silentLogon = StartServer({}, Fault::NoLogonReply);
    auto& good = StartServer();
    SetServers({Entry(refused), "no-such-host.invalid|7001", Entry(dropped), Entry(silent),
                Entry(silentLogon), Entry(good)});

    ASSERT_TRUE(Walk());
    EXPECT_TRUE(order->IsLoggedOn());
    EXPECT_EQ(order->GetPort(), good.Port());
    EXPECT_EQ(CountRequests(silent, 100), 1);
    EXPECT_EQ(CountRequests(silentLogon, 100), 1);
}

TEST_F(OrderServer, WalkWithoutAGoodServerEndsDisconnectedAndCanStartAgain)
{
    auto& refused = StartServer({}, Fault::Refuse);
    SetServers({Entry(refused), "127.0.0.1|0"});
    // Until its result is seen the connect is on its way, not connected.
    order->RestartServerList();
    order->ConnectNext();
    EXPECT_TRUE(order->IsConnecting());
    EXPECT_TRUE(order->IsAttached());
    ASSERT_TRUE(RunUntil([&] { return !order->IsAttached(); }));
    EXPECT_FALSE(order->IsConnecting());

    ASSERT_TRUE(Walk());
    EXPECT_FALSE(order->IsAttached());
    EXPECT_EQ(order->GetState(), CServerConn::kDisconnected);

    // The timer's next attempt starts from the first entry again.
    refused.SetFault(Fault::None);
    ASSERT_TRUE(Walk());
    EXPECT_TRUE(order->IsLoggedOn());
}

TEST_F(OrderServer, OnlyTheEntryWithAnEmptyKeyIsTriedFirstAndNeverFailsOver)
{
    auto& server = StartServer();
    GetSystem().WriteCfgStr("SERVERS", "", Entry(server).c_str());

    ASSERT_TRUE(Walk());
    EXPECT_TRUE(order->IsLoggedOn());
    EXPECT_EQ(order->GetPort(), server.Port());
    EXPECT_EQ(GetSystem().GetServerListCounter(), 0);

    // When that one entry fails the walk ends there instead of trying it again.
    order->Disconnect();
    server.SetFault(Fault::Refuse);
    ASSERT_TRUE(Walk());
    EXPECT_EQ(order->GetState(), CServerConn::kDisconnected);
    EXPECT_EQ(GetSystem().GetServerListCounter(), 0);
}

TEST_F(OrderServer, MissedHeartBeatsDisconnectBeforeTheUserIsTold)
{
    auto& server = StartServer();
    SetServers({Entry(server)});
    ASSERT_TRUE(Walk());
    ASSERT_TRUE(RunUntil([] { return !GetSystem().IsTriggerSetPassPending(); }));
    server.SetFault(Fault::NoHeartbeat);
    const int heartBeats = CountRequests(server, 7);

    const GlobalSettings& settings = GetSystem().GetSettings();
    const uint64_t interval = static_cast<uint64_t>(settings.heartBeatSeconds) * 1000;
    const uint64_t start = platform::TickCount();
    EXPECT_EQ(order->CheckHeartBeat(start + interval / 2), 1); // not silent long enough
    EXPECT_EQ(order->CheckHeartBeat(start + interval + 1), 1); // sends one
    ASSERT_TRUE(RunUntil([&] { return CountRequests(server, 7) == heartBeats + 1; }));
    EXPECT_EQ(order->GetHeartBeatsSent(), 1);

    const uint64_t missed = start + interval + 1 + interval * settings.heartBeatMissed + 1;
    EXPECT_EQ(order->CheckHeartBeat(missed), 0);
    EXPECT_FALSE(order->IsLoggedOn());
    EXPECT_TRUE(prompts.Texts().empty());

    // The loss is reported after the timer returned; the session stays active so the timer
    // reconnects.
    ASSERT_TRUE(RunUntil([&] { return !order->IsAttached(); }));
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"Lost Connection to OrderServer"});
    EXPECT_NE(GetSystem().GetSessionFlags() & CSystem::kSessionActive, 0);
}

TEST_F(OrderServer, ServerMessagesOfTheConnection)
{
    auto& server = StartServer();
    SetServers({Entry(server)});
    ASSERT_TRUE(Walk());
    const int connects = quotes.connects;

    // A new quote address list replaces the table and reconnects the quote servers.
    server.Push(simserver::WireWriter(10).Byte(1).Byte(21).Int(0x0100007F).Word(7100).Finish());
    ASSERT_TRUE(RunUntil([&] { return quotes.connects == connects + 1; }));
    EXPECT_EQ(GetSystem().FindServerAddr(20), nullptr);
    ASSERT_NE(GetSystem().FindServerAddr(21), nullptr);
    EXPECT_EQ(GetSystem().FindServerAddr(21)->port, 7100);

    // A list cut inside an entry keeps the entries before it.
    server.Push(simserver::WireWriter(10).Byte(3).Byte(20).Int(1).Word(7200).Byte(21).Finish());
    ASSERT_TRUE(RunUntil([&] { return quotes.connects == connects + 2; }));
    ASSERT_NE(GetSystem().FindServerAddr(20), nullptr);
    EXPECT_EQ(GetSystem().FindServerAddr(20)->port, 7200);
    EXPECT_EQ(GetSystem().FindServerAddr(21), nullptr);

    // The server's logout ends the session but leaves the connection to the server.
    server.Push(simserver::OrderRole::ServerLogout("Maintenance"));
    ASSERT_TRUE(RunUntil([&] { return Contains(prompts.Texts(), "Maintenance"); }));
    EXPECT_EQ(GetSystem().GetSessionFlags() & CSystem::kSessionActive, 0);
    EXPECT_TRUE(order->IsLoggedOn());
    const std::vector<int> statuses = poster.Statuses();
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), net::kStatusOrder), 1);
}

// Guards against packets too short for their type vanishing without a count or a log line.
TEST_F(OrderServer, PacketsTooShortForTheirTypeAreCountedLoggedAndPassedOver)
{
    auto& server = StartServer();
    SetServers({Entry(server)});
    ASSERT_TRUE(Walk());
    GetEventLogList().TakeUnshown();
    server.Push({2, 0});
    server.Push({3, 0, 0x07});
    server.Push(simserver::OrderRole::ServerLogout("After"));
    ASSERT_TRUE(RunUntil([&] { return Contains(prompts.Texts(), "After"); }));
    EXPECT_EQ(order->GetBadPkgs(), 2u);
    std::vector<std::string> logged;
    for (const auto& entry : GetEventLogList().TakeUnshown())
    {
        if (entry.message.find("too short") != std::string::npos)
            logged.push_back(entry.message);
    }
    EXPECT_EQ(logged, (std::vector<std::string>{
                          "OrderServer packet of 2 bytes is too short for its type: dropped",
                          "OrderServer packet of 3 bytes is too short for its type: dropped"}));
}

TEST_F(OrderServer, RequestsOfTheConnection)
{
    // Without a connection a control command is refused, not queued for a later one.
    EXPECT_EQ(order->SendOMCmd("RESET"), 0);
    EXPECT_EQ(order->RequestQuoteServers(), 0);
    EXPECT_EQ(order->Logout(), -1);

    auto& server = StartServer();
    SetServers({Entry(server)});
    ASSERT_TRUE(Walk());

    EXPECT_EQ(order->SendOMCmd("RESET ALL"), 1);
    auto command = server.WaitForRequest(500, 10s);
    ASSERT_TRUE(command);
    EXPECT_EQ(simserver::WireReader(command->bytes, 4).Str(), "RESET ALL");

    EXPECT_EQ(order->RequestMail(101, 9), 1);
    EXPECT_EQ(order->RequestQuoteServers(), 1); // the mail request leaves with it
    auto mail = server.WaitForRequest(2012, 10s);
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->bytes, (std::vector<uint8_t>{13, 0, 0xDC, 0x07, 0, 101, 0, 0, 0, 9, 0, 0, 0}));
    EXPECT_TRUE(server.WaitForRequest(9, 10s));

    // The user's logout ends the session: the connection's loss asks nothing.
    EXPECT_EQ(order->Logout(), 0);
    EXPECT_EQ(GetSystem().GetSessionFlags() & CSystem::kSessionReconnectMask, 0);
    EXPECT_TRUE(server.WaitForRequest(3, 10s));
    ASSERT_TRUE(RunUntil([&] { return !order->IsAttached(); }));
    EXPECT_TRUE(prompts.Texts().empty());
}

} // namespace
