/*
 * Takes the notice client through logon, firm and notice lists, logout, refusal, a failed connect
 * and broken framing over a real loopback connection. Tests wait by pumping the queued message
 * poster until a log line, a table count or a connection state appears, for ten seconds at most.
 * The tables, the configuration and the event log are shared by the whole process, so the fixture
 * resets what earlier tests left before it starts the network service.
 */
#include "CMsgCenterSocket.h"

#include "CCfgFile.h"
#include "CSystem.h"
#include "EventLogList.h"
#include "NetService.h"
#include "NoticeRole.h"
#include "QueuedMsgPoster.h"
#include "ScriptedPrompts.h"
#include "SimServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using simserver::NoticeRole;
using simserver::NoticeServerOptions;
using simserver::SimServer;

// The notice client against the simulated notice server on a loopback port, with the
// configuration pointing at it.
class MsgCenter : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Tovalin_GetCfg()->RmAll();
        FirmTable.RemoveAll();
        NoticeTable.RemoveAll();
        // Takes the lines of earlier tests, so that TakeUnshown in Logged starts with this test's
        // own.
        GetEventLogList().TakeAll();
        ASSERT_EQ(StartNetService(), 0);
        for (int i = 0; i < 2; ++i)
            StartIoWorker();
    }
    void TearDown() override
    {
        // The client goes while the network service still runs. Left to the fixture's destructor,
        // it would outlive StopNetService.
        conn.reset();
        StopNetService();
        // Still null if the test ended before StartServer made one.
        if (server)
            server->Stop();
        Tovalin_GetCfg()->RmAll();
        FirmTable.RemoveAll();
        NoticeTable.RemoveAll();
    }

    void StartServer(NoticeServerOptions options)
    {
        server = std::make_unique<SimServer>(std::make_unique<NoticeRole>(std::move(options)));
        // Port 0 lets the system pick a free port, so the configuration can only be written after
        // the start, from the port the server reports.
        ASSERT_TRUE(server->Start(0));
        // The blanks around the address must be trimmed: the logon test expects GetHost to give
        // plain 127.0.0.1.
        GetSystem().WriteCfgStr("MPID", "Server", " \t127.0.0.1\r\n");
        GetSystem().WriteCfgInt("MPID", "Port", server->Port());
    }

    // Lines are matched as "category,message". TakeUnshown hands out an entry once, so all are
    // kept in seen, and a test can ask for an earlier line after it has waited for a later one.
    bool Logged(const std::string& message)
    {
        // Only what came since the last take: the list keeps every earlier test's lines, so a
        // line of the same text from an earlier connection would pass for this one's.
        for (const EventLogEntry& entry : GetEventLogList().TakeUnshown())
            seen.push_back(entry.category + "," + entry.message);
        for (const std::string& line : seen)
            if (line == message)
                return true;
        return false;
    }

    bool WaitLogged(const std::string& message)
    {
        return poster.PumpUntil([&] { return Logged(message); }, 10s);
    }

    std::string NoticeText(int id)
    {
        auto* node = NoticeTable.Find(id);
        // An id that is not in the table gives an empty string, unlike an entry with empty texts,
        // which gives ":".
        return node ? std::string(node->value.title) + ":" + node->value.text : "";
    }

    std::string Firm(const char* id)
    {
        auto* node = FirmTable.Find(id);
        return node ? std::string(node->value.host) + ":" + std::to_string(node->value.port) : "";
    }

    net::QueuedMsgPoster poster;
    platform::ScriptedPrompts prompts;
    platform::ScopedPrompts installedPrompts{prompts};
    std::unique_ptr<SimServer> server;
    // Built with the fixture, before StartServer writes the configuration. That works because the
    // address is read when ConnectServer runs.
    std::unique_ptr<CMsgCenterSocket> conn = std::make_unique<CMsgCenterSocket>();
    std::vector<std::string> seen;
};

TEST_F(MsgCenter, LogsOnWithTheFixedCredentialAndKeepsFirmsAndNotices)
{
    NoticeServerOptions options;
    options.firms = {{"ACME", "orders.acme.test", 7001}, {"BETA", "10.1.2.3", 9000}};
    options.notices = {{7, "Holiday", "Closed on Monday"}, {9, "Upgrade", "New version"}};
    StartServer(options);
    ASSERT_EQ(conn->ConnectServer(), 0);
    EXPECT_EQ(conn->GetPort(), server->Port());
    EXPECT_STREQ(conn->GetHost(), "127.0.0.1");

    ASSERT_TRUE(WaitLogged("Log,Logon to MPID server successfully"));
    EXPECT_TRUE(Logged("Log,Connect to MPID server, Login..."));
    EXPECT_TRUE(conn->IsNoticeLogon());
    auto logon = server->WaitForRequest(CMsgCenterSocket::pkgNoticeLogon, 10s);
    ASSERT_TRUE(logon.has_value());
    // Two "ZOLT" strings, then 127.0.0.1 as its four bytes in network order.
    const std::vector<uint8_t> expected{18, 0,   100, 0,   4,   'Z', 'O', 'L', 'T',
                                        4,  'Z', 'O', 'L', 'T', 127, 0,   0,   1};
    // The leading length word counts itself, low byte first: 2 for the length, 2 for the type, 5
    // for each string with its length byte and 4 for the address make 18.
    EXPECT_EQ(logon->bytes, expected);

    // The notices come last among the logon's replies, so the firms are in as well once both
    // notices are.
    ASSERT_TRUE(poster.PumpUntil([&] { return NoticeTable.GetCount() == 2; }, 10s));
    EXPECT_EQ(Firm("ACME"), "orders.acme.test:7001");
    EXPECT_EQ(Firm("BETA"), "10.1.2.3:9000");
    EXPECT_EQ(NoticeText(7), "Holiday:Closed on Monday");
    EXPECT_EQ(NoticeText(9), "Upgrade:New version");

    // A logout drops the connection, so the frame's timer logs on again.
    server->Push(NoticeRole::Logout());
    ASSERT_TRUE(WaitLogged("Log,Logout from MsgCenter server"));
    EXPECT_FALSE(conn->IsNoticeLogon());
    // The drop may come after the logout line, so it is waited for and not checked at once.
    EXPECT_TRUE(poster.PumpUntil([&] { return conn->NeedsReconnect(); }, 10s));
}

TEST_F(MsgCenter, LaterEntriesReplaceEarlierOnesAndLongTextsAreCut)
{
    StartServer({});
    conn->ConnectServer();
    ASSERT_TRUE(WaitLogged("Log,Logon to MPID server successfully"));

    // The logon's three replies (result, empty firm list, no notices) are in.
    ASSERT_TRUE(poster.PumpUntil([&] { return conn->GetRecvBytes() == 18; }, 10s));
    const std::string longText(300, 'x');
    // The same firm twice in one list: the second entry replaces the first, which leaves one row
    // with new.test and port 2.
    server->Push(NoticeRole::FirmList({{"ACME", "old.test", 1}, {"ACME", "new.test", 2}}));
    server->Push(NoticeRole::Notices({{1, std::string(60, 't'), longText}}));
    // Pushed last, so a count of two shows that the long notice before it was handled. It also
    // shows that a later notice packet adds to the table and does not empty it.
    server->Push(NoticeRole::Notices({{2, "second", "two"}}));
    ASSERT_TRUE(poster.PumpUntil([&] { return NoticeTable.GetCount() == 2; }, 10s));
    EXPECT_EQ(FirmTable.GetCount(), 1);
    EXPECT_EQ(Firm("ACME"), "new.test:2");
    // Of 60 title characters 49 are kept, and of 300 text characters 254.
    EXPECT_EQ(NoticeText(1), std::string(49, 't') + ":" + std::string(254, 'x'));
}

TEST_F(MsgCenter, RefusedLogonAndFailedConnectAreLoggedAsErrors)
{
    NoticeServerOptions options;
    // The client's credential is fixed, so a server that expects another password refuses it.
    options.password = "other";
    StartServer(options);
    conn->ConnectServer();
    ASSERT_TRUE(
        WaitLogged("Error,Failed to Logon to MPID server, maybe wrong user name or password"));
    EXPECT_FALSE(conn->IsNoticeLogon());
    // Dropped rather than left open and logged off: the frame's timer tries again.
    EXPECT_TRUE(poster.PumpUntil([&] { return conn->NeedsReconnect(); }, 10s));

    server->SetFault(simserver::Fault::Refuse);
    auto second = std::make_unique<CMsgCenterSocket>();
    GetSystem().WriteCfgInt("MPID", "Port", server->Port());
    // Nothing listens on the configured port from here on, so the second client's connect must
    // fail.
    server->Stop();
    second->ConnectServer();
    EXPECT_TRUE(WaitLogged("Error,Failed to connect To MPID Server!"));
    // The failed client has to come back to state 0, not stay in the middle of a connect.
    EXPECT_TRUE(poster.PumpUntil([&] { return second->GetState() == 0; }, 10s));
}

// A length word above the packet limit is a framing error: the connection is closed and the
// bytes behind it are never dispatched as packets.
TEST_F(MsgCenter, OverlongPacketClosesTheConnection)
{
    StartServer({});
    conn->ConnectServer();
    ASSERT_TRUE(WaitLogged("Log,Logon to MPID server successfully"));
    std::vector<uint8_t> overlong(2100, 0);
    // 2100 is 8 * 256 + 52, so the length word is 52, 8. It agrees with the bytes really sent,
    // which leaves the limit as the only reason to refuse the packet.
    overlong[0] = 2100 & 0xFF;
    overlong[1] = 2100 >> 8;
    // The notices type gives the check of the empty table at the end its meaning.
    overlong[2] = CMsgCenterSocket::pkgNotices;
    overlong[4] = 1;
    server->Push(overlong);
    ASSERT_TRUE(poster.PumpUntil([&] { return !conn->IsAttached(); }, 10s));
    EXPECT_TRUE(server->WaitForSessions(0, 10s));
    EXPECT_EQ(NoticeTable.GetCount(), 0);
}

TEST_F(MsgCenter, APacketShorterThanItsTypeWordIsRefused)
{
    // guards against 2- and 3-byte packets dispatched on the type of the packet before them
    StartServer({});
    conn->ConnectServer();
    ASSERT_TRUE(poster.PumpUntil([&] { return conn->IsNoticeLogon(); }, 10s));
    std::vector<uint8_t> bytes = NoticeRole::Logout();
    // Two short packets follow the logout in the same push: one is a bare length word of 2, the
    // other has length 3 and a single byte where the two-byte type belongs. If either were
    // dispatched on the type before it, a second logout would be logged.
    bytes.insert(bytes.end(), {2, 0, 3, 0, 0x41});
    server->Push(bytes);
    // The 3-byte packet is the last one sent, so the line for the 2-byte packet is already there
    // when this wait ends.
    ASSERT_TRUE(WaitLogged("Error,MsgCenter: packet of 3 bytes refused"));
    EXPECT_TRUE(Logged("Error,MsgCenter: packet of 2 bytes refused"));
    // One logout since this test's logon, the packet's own.
    const auto entries = GetEventLogList().TakeAll();
    // The list still holds lines of earlier tests. Searching from the back finds the newest logon,
    // and the count below covers only the entries after it.
    auto logon = std::find_if(entries.rbegin(), entries.rend(), [](const EventLogEntry& e) {
        return e.message == "Logon to MPID server successfully";
    });
    EXPECT_EQ(std::count_if(entries.rbegin(), logon,
                            [](const EventLogEntry& e) {
                                return e.message == "Logout from MsgCenter server";
                            }),
              1);
}

// Needs no fixture: reading the address opens no connection.
TEST(MsgCenterAddress, BlankServerAndPortFallBackToTheBuiltInOnes)
{
    Tovalin_GetCfg()->RmAll();
    std::string host;
    int port = 0;
    CMsgCenterSocket::ReadServerAddress(host, port);
    EXPECT_EQ(host, CMsgCenterSocket::kDefaultHost);
    EXPECT_EQ(port, 4001);
    // A value of blanks only counts as no server at all.
    GetSystem().WriteCfgStr("MPID", "Server", "  \t ");
    // 70000 is above 65535, the highest port number, so the built-in port is used.
    GetSystem().WriteCfgStr("MPID", "Port", "70000");
    CMsgCenterSocket::ReadServerAddress(host, port);
    EXPECT_EQ(host, CMsgCenterSocket::kDefaultHost);
    EXPECT_EQ(port, 4001);
    // Later tests share this configuration and must not find the blank server or the bad port in
    // it.
    Tovalin_GetCfg()->RmAll();
}

} // namespace
