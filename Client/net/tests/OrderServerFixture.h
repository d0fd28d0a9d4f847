#pragma once
// The order connection against the simulated broker on loopback: simulated order servers,
// their "SERVERS" entries, the I/O service, the queued GUI-thread poster, scripted prompts
// and recording stand-ins for the quote manager and the chart engine.

#include "CCfgFile.h"
#include "COrderServer.h"
#include "CPwdScrambler.h"
#include "CSystem.h"
#include "ChartEngine.h"
#include "Clock.h"
#include "NetService.h"
#include "OrderRole.h"
#include "QueuedMsgPoster.h"
#include "QuoteManagerLink.h"
#include "ScriptedPrompts.h"
#include "SimServer.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace test {

using namespace std::chrono_literals;

struct RecordingQuotes : net::QuoteManagerLink
{
    void SetRights(int flags) override { rights.push_back(flags); }
    void ConnectServers() override { ++connects; }
    std::vector<int> rights;
    int connects = 0;
};

struct RecordingChart : platform::ChartEngine
{
    void SetCurrMktTime(int year, int month, int day, int hour, int minute) override
    {
        marketTime = {year, month, day, hour, minute};
    }
    std::vector<int> marketTime;
};

inline std::string Scrambled(const char* password)
{
    char clear[32] = {};
    std::strncpy(clear, password, 18);
    char out[20];
    CPwdScrambler().Scramble(clear, out);
    return std::string(out, strnlen(out, sizeof out));
}

class OrderServerFixture : public ::testing::Test
{
protected:
    static constexpr int32_t kServerTime = 1700000000; // 2023-11-14 22:13:20 UTC
    // Past any logon wait of the default heartbeat settings.
    static constexpr uint64_t kLogonWaitMs = 31000;

    void SetUp() override
    {
        ASSERT_EQ(StartNetService(), 0);
        for (int i = 0; i < 4; ++i)
            StartIoWorker();
        net::SetQuoteManagerLink(&quotes);
        platform::SetChartEngine(&chart);
        // The session start reads and writes the mail store there.
        GetSystem().SetProgramFolder(folder.Path());
        // Tests that share one process start from no "SERVERS" entries at all.
        Tovalin_GetCfg()->RmByID("SERVERS");
        LogOnAs("trader1", "pass1");
        order = std::make_unique<COrderServer>();
    }

    void TearDown() override
    {
        order.reset();
        for (auto& server : servers)
            server->Stop();
        StopNetService();
        net::SetQuoteManagerLink(nullptr);
        platform::SetChartEngine(nullptr);
        Tovalin_GetCfg()->RmByID("SERVERS");
    }

    // What the logon dialog leaves behind before it connects.
    static void LogOnAs(const char* user, const char* password)
    {
        GetSystem().SetLogonIdentity("SIM", user, Scrambled(password));
        GetSystem().SetSessionFlags(CSystem::kSessionActive | CSystem::kSessionFirstQuoteLogon);
    }

    simserver::SimServer& StartServer(simserver::OrderServerOptions options = {},
                                      simserver::Fault fault = simserver::Fault::None)
    {
        if (options.fixedTime == 0)
            options.fixedTime = kServerTime;
        options.quotePort1 = options.quotePort1 ? options.quotePort1 : 7002;
        auto role = std::make_unique<simserver::OrderRole>(broker, market, options);
        servers.push_back(std::make_unique<simserver::SimServer>(std::move(role)));
        servers.back()->SetFault(fault);
        EXPECT_TRUE(servers.back()->Start(0));
        return *servers.back();
    }

    static std::string Entry(const simserver::SimServer& server)
    {
        return "127.0.0.1|" + std::to_string(server.Port()) + "|0";
    }

    // "SERVERS" entries "0", "1", ... in order.
    static void SetServers(const std::vector<std::string>& entries)
    {
        for (size_t i = 0; i < entries.size(); ++i)
            GetSystem().WriteCfgStr("SERVERS", std::to_string(i).c_str(), entries[i].c_str());
    }

    // Starts a walk at the first entry, as the logon dialog does, and runs the GUI side until
    // it ends logged on or disconnected. A connected server that keeps the logon unanswered
    // is given up at once, as the timer would after the logon wait.
    bool Walk(std::chrono::milliseconds timeout = 20s)
    {
        order->RestartServerList();
        order->ConnectNext();
        return RunUntil([&] { return order->IsLoggedOn() || !order->IsAttached(); }, timeout);
    }

    bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 10s)
    {
        return poster.PumpUntil(
            [&] {
                if (order->GetState() == CServerConn::kConnected && LogonUnanswered())
                    order->CheckHeartBeat(platform::TickCount() + kLogonWaitMs);
                return done();
            },
            timeout);
    }

    // The connected server has our logon and means to keep silent about it.
    bool LogonUnanswered()
    {
        for (auto& server : servers)
        {
            if (server->Port() != order->GetPort())
                continue;
            const simserver::Fault fault = server->GetFault();
            if (fault != simserver::Fault::AcceptSilent && fault != simserver::Fault::NoLogonReply)
                return false;
            for (const auto& request : server->Requests())
                if (request.type == 100)
                    return true;
        }
        return false;
    }

    int CountRequests(simserver::SimServer& server, uint16_t type)
    {
        int count = 0;
        for (const auto& request : server.Requests())
            count += request.type == type ? 1 : 0;
        return count;
    }

    platform::TempFolder folder;
    std::shared_ptr<simserver::FixtureBroker> broker = std::make_shared<simserver::FixtureBroker>();
    std::shared_ptr<simserver::Market> market = std::make_shared<simserver::Market>();
    std::vector<std::unique_ptr<simserver::SimServer>> servers;
    net::QueuedMsgPoster poster;
    platform::ScriptedPrompts prompts;
    platform::ScopedPrompts installedPrompts{prompts};
    RecordingQuotes quotes;
    RecordingChart chart;
    std::unique_ptr<COrderServer> order;
};

} // namespace test
