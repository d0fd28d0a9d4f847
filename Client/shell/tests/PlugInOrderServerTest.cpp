// The test plug-in against the simulated order server: the order connection and its session
// are the program's own, logged on over loopback; the plug-in calls the exported services from
// inside its library and hears back through its callbacks.

#include "CMainFrame.h"
#include "COrderSession.h"
#include "CPlugInBase.h"
#include "CSymbolData.h"
#include "OrderServerFixture.h"
#include "PlugInHost.h"
#include "PlugInPacketSink.h"
#include "frmPluginWnd.h"

#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <dlfcn.h>
#include <string>

namespace {

using namespace std::chrono_literals;
using ::testing::MatchesRegex;

constexpr int kApiRight = 0x40000000;
constexpr int kAccount = 1001;
constexpr int kTrader = 101;

class PlugInOrderServerTest : public test::OrderServerFixture
{
protected:
    void SetUp() override
    {
        setenv("TZ", "UTC", 1);
        tzset();
        // trader1 may use the plug-in interface.
        for (auto& user : broker->users)
            if (user.trader.traderId == kTrader)
                user.trader.flags |= kApiRight;
        OrderServerFixture::SetUp();
        GetSystem().SetConfigFolder(folder.Path().c_str());
        COrderSession::Install();
        InitSymbolStore(64);

        server = &StartServer();
        SetServers({Entry(*server)});
        ASSERT_TRUE(Walk());
        ASSERT_TRUE(order->IsLoggedOn());
        ASSERT_TRUE(RunUntil([] { return !GetSystem().IsTriggerSetPassPending(); }));
        ASSERT_NE(GetSystem().GetLogonTrader().TraderFlags & kApiRight, 0);

        // Quoted on both sides, far above the plug-in's bid, so nothing fills.
        market->SetTouch("XAA", 50.00, 50.01);
        CSymbolData* xaa = GetSymbol("XAA", 1);
        xaa->m_bid = 50.00;
        xaa->m_ask = 50.01;
        xaa->m_last = 50.00;

        // One plug-in object, however many tests this process runs.
        for (const CPlugInDll& loaded : PlugInHost::Get().GetEntries())
            if (loaded.GetPath() == TEST_PLUGIN && loaded.GetPlugIn() != nullptr)
                entry = const_cast<CPlugInDll*>(&loaded);
        if (entry == nullptr)
            entry = &PlugInHost::Get().LoadPlugIn(TEST_PLUGIN);
        ASSERT_NE(entry->GetPlugIn(), nullptr) << entry->GetError();
        PlugInHost::Get().Install();
        Call<void (*)(int, int, const char*, const char*, int, double)>("TestPlugInSetOrder")(
            kAccount, kTrader, "XAA", "SIMX", 100, 49.00);
        Call<void (*)()>("TestPlugInClear")();
    }

    void TearDown() override
    {
        frame.reset();
        net::SetPlugInPacketSink(nullptr);
        OrderServerFixture::TearDown();
        SetOrderRequests(nullptr);
        GetSystem().ClearTradeData();
        FreeSymbolStore();
    }

    // A function the test plug-in exports.
    template <class Fn> Fn Call(const char* name)
    {
        auto fn = reinterpret_cast<Fn>(dlsym(entry->GetModule(), name));
        EXPECT_NE(fn, nullptr) << name;
        return fn;
    }

    std::string Log() { return Call<const char* (*)()>("TestPlugInLog")(); }

    bool LogHas(const std::string& text)
    {
        return RunUntil([&] { return Log().find(text) != std::string::npos; });
    }

    // The order the server holds under id; false when it has none.
    bool ServerOrder(int32_t id, simserver::SimOrder& out)
    {
        bool found = false;
        server->Run([&] {
            const auto& orders = static_cast<simserver::OrderRole&>(server->GetRole()).Orders();
            auto it = orders.find(id);
            if (it != orders.end())
            {
                out = it->second;
                found = true;
            }
        });
        return found;
    }

    simserver::SimServer* server = nullptr;
    CPlugInDll* entry = nullptr;
    std::unique_ptr<CMainFrame> frame;
};

} // namespace

TEST_F(PlugInOrderServerTest, APlugInSendsAnOrderWaitsForItsAnswerAndCancelsIt)
{
    char reply[200] = {};
    int orderId = -1;
    auto send = Call<int (*)(int, char*, int, int*)>("TestPlugInSendOrder");
    ASSERT_EQ(send(1, reply, sizeof reply, &orderId), 0) << reply;

    // The server took the order and answered it before the waiting call returned: the
    // acknowledgement made the order known, its record reached the plug-in, the order event
    // ended the wait with the reply.
    simserver::SimOrder held;
    ASSERT_TRUE(ServerOrder(orderId, held)) << orderId;
    EXPECT_EQ(held.account, kAccount);
    EXPECT_EQ(held.symbol, "XAA");
    EXPECT_EQ(held.qty, 100);
    EXPECT_STREQ(reply, ("Accept Buy 100 XAA 49 --SIMX--22:13:20--"));
    const std::string id = std::to_string(orderId);
    EXPECT_THAT(Log(), MatchesRegex("order " + id + " [0-9]+ open\n"));
    ASSERT_NE(GetOrder(orderId), nullptr);
    EXPECT_TRUE(GetOrder(orderId)->IsOpen());

    EXPECT_EQ(Call<int (*)(int)>("TestPlugInCancelOrder")(orderId), 0);
    ASSERT_TRUE(RunUntil([&] { return !GetOrder(orderId)->IsOpen(); }));
    EXPECT_TRUE(ServerOrder(orderId, held));
    EXPECT_EQ(held.leaves, 0);
    EXPECT_THAT(Log(), MatchesRegex("order " + id + " [0-9]+ open\norder " + id + " [0-9]+\n"));

    // A closed order is not asked for again.
    const int cancels = CountRequests(*server, 1020);
    EXPECT_EQ(Call<int (*)(int)>("TestPlugInCancelOrder")(orderId), 0);
    order->StartSend();
    EXPECT_EQ(CountRequests(*server, 1020), cancels);
}

// The fixture's open order 9001 buys XAA in the same account. Its cancel, asked just before,
// is answered first, with an event that names the same account, trader and symbol.
TEST_F(PlugInOrderServerTest, AWaitingOrderIsNotAnsweredByTheEventOfAnotherOrder)
{
    st_Order* older = GetOrder(9001);
    ASSERT_NE(older, nullptr);
    ASSERT_TRUE(older->IsOpen());
    ASSERT_EQ(COrderSession().CancelOrder(*older, 0), 1);

    char reply[200] = {};
    int orderId = -1;
    ASSERT_EQ(Call<int (*)(int, char*, int, int*)>("TestPlugInSendOrder")(1, reply, sizeof reply,
                                                                          &orderId),
              0);
    simserver::SimOrder held;
    ASSERT_TRUE(ServerOrder(orderId, held)) << orderId;
    EXPECT_EQ(held.qty, 100);
    EXPECT_NE(orderId, 9001);
    EXPECT_STREQ(reply, "Accept Buy 100 XAA 49 --SIMX--22:13:20--");
}

TEST_F(PlugInOrderServerTest, APlugInReadsTheOrdersAndPositionsTheSessionLoaded)
{
    Call<int (*)(int)>("TestPlugInRetriveOrders")(kAccount);
    Call<int (*)(int)>("TestPlugInRetriveOrders")(1002); // holds no order
    EXPECT_EQ(Log(), "retrieved 9001 7\nretrieved 9002 7\n");

    // The fixture holds 500 XAA on margin and 200 XAB short in the account.
    auto position = Call<int (*)(int, const char*, double*)>("TestPlugInGetPosition");
    double price = 0;
    EXPECT_EQ(position(kAccount, "XAA", &price), 500);
    EXPECT_DOUBLE_EQ(price, 22.0);
    EXPECT_EQ(position(kAccount, "XAB", &price), -200);
    EXPECT_DOUBLE_EQ(price, 35.5);
    EXPECT_EQ(position(kAccount, "XAC", nullptr), 0);
}

// The server sends a plug-in's packet back; the echo reaches the plug-in, whose handler sends
// a waiting order from inside the order connection's dispatch. That call must not wait: the
// connection cannot be drained under its own dispatch, so waiting would only stall for five
// seconds and then miss the answer that the running drain delivers next.
TEST_F(PlugInOrderServerTest, PacketsGoBothWaysAndAWaitingOrderInsideTheirDispatchDoesNotWait)
{
    std::string ping("\x06\x00\x00\x00\x00\x00", 6);
    EXPECT_EQ(entry->GetPlugIn()->SendPkg(1, ping.data(), 1), 1);
    ASSERT_TRUE(server->WaitForRequest(3000, 10s));
    // Sub-type 1 answers with sub-type 2 ("ok"), whose echo sends the order.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(LogHas("order send pending!"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    ASSERT_TRUE(RunUntil([&] { return Log().find(" open\n") != std::string::npos; }));
    EXPECT_THAT(Log(), MatchesRegex("pkg 1 6 conn\nsent 1\n"
                                    "pkg 2 8 conn\norder 0 order send pending!\n"
                                    "order [0-9]+ [0-9]+ open\n"));
    EXPECT_EQ(CountRequests(*server, 3000), 2);
}

TEST_F(PlugInOrderServerTest, AHostedWindowOfThePlugInSendsThroughTheServer)
{
    frmPluginWnd::RegisterClass();
    frame = std::make_unique<CMainFrame>();
    ASSERT_TRUE(frame->OnCreate());
    frame->show();
    frmPluginWnd* wnd = frmPluginWnd::Open();
    ASSERT_NE(wnd, nullptr);
    ASSERT_EQ(wnd->CreateByName("PlugTicker"), 1);
    ASSERT_NE(wnd->GetChild(), nullptr);
    EXPECT_EQ(wnd->GetOwner(), entry->GetPlugIn());

    QTest::keyClick(wnd->GetChild(), Qt::Key_P);
    ASSERT_TRUE(LogHas("pkg 3 9 conn\n"));
    EXPECT_EQ(Log(), "create PlugTicker 59648\nkey 6\npkg 3 9 conn\n");
}
