// The program's own road from start-up to shutdown: the logon, quotes into the store, the
// program log, the montage limit of the idle passes, logout, logon again and shutdown.

#include "AppFixture.h"
#include "SocketMsgWnd.h"
#include "frmTrade.h"

#include <QSocketNotifier>

namespace {

using namespace e2e;

class AppEndToEnd : public AppFixture
{
protected:
    // A docked or popped-out montage showing symbol.
    static frmTrade* OpenMontage(const std::string& symbol = {}, bool poppedOut = false)
    {
        auto* wnd = new frmTrade;
        if (wnd->CreateWnd(frmTrade::kIconId, poppedOut) != 1)
            return nullptr;
        if (!symbol.empty())
            wnd->SetSymbol(symbol.c_str());
        return wnd;
    }
};

TEST_F(AppEndToEnd, StartsUpLogsOnAndQuotesReachTheStore)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    EXPECT_TRUE(app->IsDesktopLoaded());
    EXPECT_EQ(GetSystem().GetLogonTrader().TraderId, 101);
    EXPECT_EQ(prompts.Records().front().text, "Login");

    const std::string symbol = broker->GetMarket().Universe().front();
    ASSERT_NE(OpenMontage(symbol), nullptr);
    EXPECT_TRUE(QuotesFlow(symbol));
    // The quote connection wakes the GUI thread from its socket: the hidden window watches it.
    EXPECT_FALSE(CreateSocketMsgWnd()->findChildren<QSocketNotifier*>().isEmpty());
    EXPECT_EQ(app->ExitInstance(), 0);
}

TEST_F(AppEndToEnd, ProgramLogRunsFromStartUpToShutDown)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    EXPECT_EQ(app->ExitInstance(), 0);
    app.reset();

    const std::vector<std::string> lines = LogLines();
    ASSERT_GE(lines.size(), 2u);
    auto message = [](const std::string& line) {
        // "hh:mm:ss,Category,text"
        const size_t first = line.find(',');
        const size_t second = first == std::string::npos ? first : line.find(',', first + 1);
        return second == std::string::npos ? std::string() : line.substr(second + 1);
    };
    EXPECT_EQ(message(lines.front()), "System Start up");
    EXPECT_EQ(message(lines.back()), "System Shut Down!");
    auto at = [&](const char* prefix) {
        return std::find_if(
                   lines.begin(), lines.end(),
                   [&](const std::string& line) { return message(line).rfind(prefix, 0) == 0; }) -
               lines.begin();
    };
    const auto orderLogon = at("Login to OrderServer Successful!");
    const auto quoteLogon = at("QuoteServer Logon Successful!");
    EXPECT_LT(orderLogon, quoteLogon);
    EXPECT_LT(quoteLogon, static_cast<long>(lines.size()) - 1);
}

struct MontageLimitRow
{
    const char* name;
    int32_t serverTime; // UTC, the servers' wall clock
    size_t left;
};

class MontageLimit : public AppEndToEnd, public ::testing::WithParamInterface<MontageLimitRow>
{
};

// The idle passes of the running event loop close montages over the limit, by the time of
// day of the server clock set at the logon.
TEST_P(MontageLimit, FollowsTheServerClockFromTheEventLoop)
{
    const MontageLimitRow& row = GetParam();
    StartBroker(row.serverTime);
    ScriptLogon();
    app = std::make_unique<CPelmoraApp>();
    ASSERT_TRUE(app->InitInstance(folder.Path().c_str()));
    ASSERT_TRUE(RunUntil(LoggedOn));
    for (int i = 0; i < 12; ++i)
        ASSERT_NE(OpenMontage(), nullptr);

    auto montages = [] { return CWndFrm::GetRegistered("frmTrade").size(); };
    if (row.left < 12)
    {
        EXPECT_TRUE(RunUntil([&] { return montages() == row.left; }));
    }
    EXPECT_TRUE(RunIdlePasses(20));
    EXPECT_EQ(montages(), row.left);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MontageLimit,
    ::testing::Values(MontageLimitRow{"AtTenOClockTenStay", 1700042400, 10},    // 10:00
                      MontageLimitRow{"AtEightOClockAllStay", 1700035200, 12}), // 08:00
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(AppEndToEnd, LogsOutAndLogsOnAgain)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    const std::string symbol = broker->GetMarket().Universe().front();
    ASSERT_NE(OpenMontage(symbol), nullptr);
    ASSERT_TRUE(QuotesFlow(symbol));
    simserver::SimServer& orders = *broker->OrderServer();
    const int logons = CountRequests(orders, 100);

    prompts.Answer(IDOK); // "Are you sure you want to disconnect from the servers?"
    CommandRegistry::Get().Run(AppCommands::ID_LOGOUT);
    ASSERT_TRUE(RunUntil(LoggedOut));
    EXPECT_EQ(GetSystem().GetSessionFlags() & CSystem::kSessionActive, 0);
    // The frame's timer leaves a logged-out session alone.
    EXPECT_TRUE(RunIdlePasses(20));
    EXPECT_TRUE(LoggedOut());
    EXPECT_EQ(CountRequests(orders, 100), logons);

    ScriptLogon();
    CommandRegistry::Get().Run(AppCommands::ID_LOGON);
    ASSERT_TRUE(RunUntil(LoggedOn));
    EXPECT_EQ(CountRequests(orders, 100), logons + 1);
    // The montage kept its subscription: its quotes flow on the new connection.
    EXPECT_TRUE(QuotesFlow(symbol));
}

TEST_F(AppEndToEnd, ClosingTheMainFrameEndsTheLoopAndLeavesNoThreadOrWindow)
{
    StartProcessEngines();
    const int threadsBefore = ThreadCount();
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    const std::string symbol = broker->GetMarket().Universe().front();
    QPointer<QWidget> docked = OpenMontage(symbol);
    QPointer<QWidget> poppedOut = OpenMontage(symbol, true);
    ASSERT_TRUE(docked && poppedOut);
    ASSERT_TRUE(QuotesFlow(symbol));

    CloseAndExit();
    EXPECT_FALSE(docked);
    EXPECT_FALSE(poppedOut);
    broker->Stop();
    // A joined thread leaves the process's task list a moment after the join has returned.
    EXPECT_TRUE(RunUntil([&] { return ThreadCount() == threadsBefore; }))
        << ThreadCount() << " threads, " << threadsBefore << " before";
}

// The main frame closes while the logon is still on its way: nothing that arrives meanwhile
// may reach a window or store that is gone.
TEST_F(AppEndToEnd, ClosingDuringTheLogonLeavesNoThreadOrWindow)
{
    StartProcessEngines();
    const int threadsBefore = ThreadCount();
    StartBroker();
    ScriptLogon();
    app = std::make_unique<CPelmoraApp>();
    ASSERT_TRUE(app->InitInstance(folder.Path().c_str()));
    ASSERT_TRUE(RunUntil([] { return net::GetOrderServerLink().IsLoggedOn(); }));
    ASSERT_NE(OpenMontage(broker->GetMarket().Universe().front()), nullptr);

    CloseAndExit();
    broker->Stop();
    // A joined thread leaves the process's task list a moment after the join has returned.
    EXPECT_TRUE(RunUntil([&] { return ThreadCount() == threadsBefore; }))
        << ThreadCount() << " threads, " << threadsBefore << " before";
}

} // namespace
