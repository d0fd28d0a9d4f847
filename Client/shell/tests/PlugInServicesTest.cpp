/*
 * Exercises the order services offered to plug-ins against a fake order link and a clock that
 * moves only when told to. A send passes its checks, queues a packet on the link and, when asked
 * to wait, drains the link until an order event brings the answer or the time is up. The fixture's
 * Drain plays that answer by firing the event itself, so a whole exchange runs on one thread and
 * takes no real time. Accounts, symbols and the logon trader live in process-wide stores, which
 * the fixture fills before each test and empties after it.
 */
#include "CPlugInBase.h"
#include "CSymbolData.h"
#include "Clock.h"
#include "EventBuses.h"
#include "PlugInHost.h"
#include "PlugInPacketSink.h"
#include "ShellFixture.h"
#include "st_AccAccess.h"
#include "st_Account.h"
#include "st_OrderEvent.h"

#include <gtest/gtest.h>

#include <cstring>
#include <dlfcn.h>
#include <functional>
#include <string>

namespace {

// A logged-on trader with the API right, a margin account he may trade and a quoted symbol;
// the order link is logged on and its drain plays the server.
class PlugInServicesTest : public ShellFixture
{
protected:
    PlugInServicesTest()
    {
        InitSymbolStore(64);
        st_Trader& trader = GetSystem().GetLogonTrader();
        trader.TraderId = 5;
        // The send is let through with this value; the NoApiRight row replaces it with 0x20 and
        // gets the refusal.
        trader.TraderFlags = 0x40000000;
        auto* account = new st_Account{};
        account->AccountId = 44;
        std::strcpy(account->AccName, "ACC1");
        account->AccFlags = 1 | st_Account::kMargin;
        AccountStore.Add(44, account);
        NewTrader(5);
        st_AccAccess entry{};
        entry.TraderId = 5;
        entry.AccountId = 44;
        entry.AccFlags = 0x9;
        AddAccAccess(entry);
        CSymbolData* ibm = GetSymbol("IBM", 1);
        ibm->m_ask = 10.02;
        ibm->m_bid = 10.01;
        ibm->m_last = 10.015;
        order.loggedOn = true;
        order.attached = true;
        // Tests that need another server behaviour replace this callback; the link calls whatever
        // is set at the time of the drain.
        order.onDrain = [this] { return Drain(); };

        buy.Account = 44;
        buy.Trader = 5;
        std::strcpy(buy.symb, "IBM");
        std::strcpy(buy.route, "ARCA");
        buy.qty = 100;
        buy.price = 10.02;
        buy.StatusBit = st_Order::kBuy;
    }
    // Runs before the ShellFixture destructor, so the fake links are still in place while the
    // stores are emptied. The logon trader and the packet sink outlive the fixture and are reset
    // for the next test.
    ~PlugInServicesTest() override
    {
        GetSystem().ClearTradeData();
        FreeOrders(); // new orders' pending copies outlive a logon, not the test
        GetSystem().GetLogonTrader() = st_Trader{};
        FreeSymbolStore();
        net::SetPlugInPacketSink(nullptr);
    }

    // The server's answer on the first drain: an order event for the order sent.
    int Drain()
    {
        ++drains;
        if (!answer)
        {
            // The fixed clock stands still by itself, so a waiting send would never see its time
            // run out unless a silent drain moved it.
            clock.AdvanceTicks(kSilentDrainMs);
            return 0;
        }
        // One answer per test: a second drain finds nothing and lets time pass instead.
        answer = false;
        st_OrderEvent event{};
        event.Trader = 5;
        event.Account = 44;
        event.Flag = 2 | st_OrderEvent::kBuy; // accepted
        event.OrderID = 77;
        std::strcpy(event.symb, "IBM");
        std::strcpy(event.route, "ARCA");
        event.price = 10.02;
        event.shares = 100;
        event.time = 1236263415; // 14:30:15 UTC
        std::strcpy(event.note, "ok");
        FireEvent(EvOrderEvent, &event, 0);
        return 1;
    }

    // Each drain that finds nothing takes this long on the test's clock.
    static constexpr int kSilentDrainMs = 250;

    // Declared before useClock, which refers to it, so it is built first and destroyed last.
    platform::FixedClock clock{1236263415};
    platform::ScopedClock useClock{clock};
    CPlugInBase plugIn;
    st_Order buy{};
    bool answer = true;
    int drains = 0;
    char text[200] = {};
};

} // namespace

TEST_F(PlugInServicesTest, WaitingSendGetsTheOrderIdAndTheReply)
{
    EXPECT_EQ(plugIn.SendOrder(&buy, text, sizeof text, 1), 0);
    EXPECT_EQ(buy.OrderID, 77);
    EXPECT_STREQ(text, "Accept Buy 100 IBM 10.02 --ARCA--14:30:15--ok");
    EXPECT_EQ(order.queued.size(), 1u);
    EXPECT_EQ(drains, 1);
    EXPECT_EQ(HasEventListener(EvOrderEvent), 0) << "the waiting listener is gone";

    // Without waiting nothing is drained.
    st_Order again = buy;
    // The first send wrote 77 into buy, and the copy took it over; it is cleared so that this goes
    // out as a new order.
    again.OrderID = 0;
    EXPECT_EQ(plugIn.SendOrder(&again, text, sizeof text, 0), 0);
    EXPECT_STREQ(text, "order send pending!");
    EXPECT_EQ(drains, 1);
}

// Guards the buying power held for an order that was never sent: later orders would find it
// held until the next balance update.
TEST_F(PlugInServicesTest, AFailedSendReleasesTheBuyingPowerTheCheckHeld)
{
    st_Account* account = GetAccount(44);
    account->Balance.BuyingPower = 5000;
    account->Balance.HeldBP = 300;
    order.loggedOn = false;
    EXPECT_EQ(plugIn.SendOrder(&buy, text, sizeof text, 0), -1);
    EXPECT_STREQ(text, "ERROR:order server is not connected");
    // The check adds to HeldBP before the link is tried, so the failed send has to take the same
    // amount off again to get back to 300.
    EXPECT_EQ(account->Balance.HeldBP, 300);

    order.loggedOn = true;
    EXPECT_EQ(plugIn.SendOrder(&buy, text, sizeof text, 0), 0);
    // The order holds 100 shares at 10.02, that is 1002, on top of the 300 already held, plus the
    // charge per order.
    EXPECT_DOUBLE_EQ(account->Balance.HeldBP, 300 + 100 * 10.02 + LogonOrderCharge);
}

TEST_F(PlugInServicesTest, WaitingSendWithoutAnAnswerGivesUpAfterFiveSeconds)
{
    answer = false;
    clock.SetTicks(1000);
    EXPECT_EQ(plugIn.SendOrder(&buy, text, sizeof text, 1), 0);
    EXPECT_EQ(clock.TickCount() - 1000, 5000u) << "waits five seconds, and no longer";
    // Each silent drain takes 250 ms, so 5000 / 250 = 20 drains fill the wait.
    EXPECT_EQ(drains, 5000 / kSilentDrainMs);
    EXPECT_STREQ(text, "order send pending!");
    EXPECT_EQ(buy.OrderID, 0);
}

// Guards against draining the order connection from inside its own dispatch.
TEST_F(PlugInServicesTest, WaitingSendFromInsideADispatchDoesNotWait)
{
    CPlugInDll& entry = PlugInHost::Get().LoadPlugIn(TEST_PLUGIN);
    ASSERT_NE(entry.GetPlugIn(), nullptr);
    PlugInHost::Get().Install();
    // The drain dispatches a plug-in packet whose handler sends an order and waits.
    order.onDrain = [this] {
        ++drains;
        // The length is given because the bytes contain zeros; built from the bare literal, the
        // string would end after its first byte.
        std::string packet("\x06\x00\xB8\x0B\x02\x00", 6);
        // The fake does not raise this flag by itself in DrainPkgs, so the callback raises it
        // around the dispatch, as IsDraining reports it to the code under test.
        order.draining = true;
        net::GetPlugInPacketSink().OnGuiPkg(packet.data());
        order.draining = false;
        return 1;
    };
    std::string packet("\x06\x00\xB8\x0B\x02\x00", 6);
    net::GetPlugInPacketSink().OnGuiPkg(packet.data()); // a dispatch without the link's flag
    EXPECT_EQ(order.DrainPkgs(), 1);
    auto log = reinterpret_cast<const char* (*)()>(dlsym(entry.GetModule(), "TestPlugInLog"));
    EXPECT_STREQ(log(), "pkg 2 6 conn\norder 0 order send pending!\n"
                        "pkg 2 6 conn\norder 0 order send pending!\n");
    // The one drain is the explicit DrainPkgs call above. Had either handler's send waited by
    // draining, the callback would have run again and counted more.
    EXPECT_EQ(drains, 1);
    EXPECT_EQ(order.queued.size(), 2u);
}

TEST_F(PlugInServicesTest, ReplyIsCutToTheBufferSize)
{
    char small[8];
    // The fill shows how far the reply is written: with size 6, "order" and its terminator take
    // bytes 0 to 5, and byte 6 must keep its '#'.
    std::memset(small, '#', sizeof small);
    EXPECT_EQ(plugIn.SendOrder(&buy, small, 6, 0), 0);
    EXPECT_STREQ(small, "order");
    EXPECT_EQ(small[6], '#');
}

namespace {

// One reason for refusal: setup spoils a single condition of the otherwise valid order, trader or
// link. It is a plain function pointer, so the lambdas in the table cannot capture anything.
struct RefusalRow
{
    const char* name;
    void (*setup)(st_Order& order, FakeOrder& link);
    const char* reply;
};

class SendOrderRefusalTest : public PlugInServicesTest,
                             public ::testing::WithParamInterface<RefusalRow>
{
};

} // namespace

TEST_P(SendOrderRefusalTest, RefusedOrdersAreNotSent)
{
    const RefusalRow& row = GetParam();
    row.setup(buy, order);
    // A refusal must come before any waiting, so both modes give the same result and neither
    // drains the link.
    for (int wait : {0, 1})
    {
        EXPECT_EQ(plugIn.SendOrder(&buy, text, sizeof text, wait), -1);
        EXPECT_STREQ(text, row.reply);
    }
    EXPECT_TRUE(order.queued.empty());
    EXPECT_EQ(drains, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, SendOrderRefusalTest,
    ::testing::Values(
        RefusalRow{"NoApiRight",
                   [](st_Order&, FakeOrder&) { GetSystem().GetLogonTrader().TraderFlags = 0x20; },
                   "Not authorized to use API!"},
        RefusalRow{"NoQuote", [](st_Order& o, FakeOrder&) { std::strcpy(o.symb, "MSFT"); },
                   "No Level 1 Quotes!"},
        RefusalRow{"NoOptionQuote", [](st_Order& o, FakeOrder&) { std::strcpy(o.symb, "+IBM^A"); },
                   "No Options Quotes!"},
        RefusalRow{"NoAccount", [](st_Order& o, FakeOrder&) { o.Account = 45; }, "No Account"},
        RefusalRow{"NotConnected",
                   [](st_Order&, FakeOrder& link) { link.loggedOn = link.attached = false; },
                   "ERROR:order server is not connected"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(PlugInServicesTest, CancelAsksOnlyForOpenOrders)
{
    // 61 is open, 62 is executed and 63 is not stored at all. CancelOrder returns 0 for each of
    // them, so only the queue tells whether a request went out.
    for (int id : {61, 62})
    {
        auto* stored = new st_Order(buy);
        stored->OrderID = id;
        stored->StatusBit = id == 61 ? st_Order::kOpen : st_Order::kExecuted;
        OrderStore.Add(id, stored);
    }
    EXPECT_EQ(plugIn.CancelOrder(62), 0);
    EXPECT_EQ(plugIn.CancelOrder(63), 0);
    EXPECT_TRUE(order.queued.empty());
    EXPECT_EQ(plugIn.CancelOrder(61), 0);
    EXPECT_EQ(order.queued.size(), 1u);
}
