#include "CSystem.h"
#include "EventBuses.h"
#include "OrderSessionFixture.h"
#include "WindowHooks.h"
#include "st_AccAccess.h"
#include "st_Account.h"
#include "st_ManualOrder.h"
#include "st_OrderEvent.h"
#include "st_Trader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every hook the order session calls, writing one word per call into a shared journal.
struct Journal
{
    std::vector<std::string> calls;
    void Add(std::string call) { calls.push_back(std::move(call)); }
};

class JournalTradingHooks : public TradingWindowHooks
{
public:
    explicit JournalTradingHooks(Journal& journal) : m_journal(journal) {}
    void UpdateOrderRow(const st_Order& order, std::uint32_t mask) override
    {
        // The mask is written in decimal, so order 42 with mask 0x30 reads "orders 42/48".
        m_journal.Add("orders " + std::to_string(order.OrderID) + "/" + std::to_string(mask));
    }
    void MarkTriggerRow(int action, const st_TriggerOrder&) override
    {
        m_journal.Add("mark " + std::to_string(action));
    }
    void AddOrderEvent(const st_OrderEvent&) override { m_journal.Add("tradelog"); }
    void UpdateAccountRow(const st_Account* account, std::uint32_t, const st_AccBalance* balance,
                          std::uint32_t) override
    {
        // A letter shows a pointer that was given and a dash a null one: an account without a
        // balance gives "a-", a balance alone "-b".
        m_journal.Add(std::string("accountrow ") + (account ? "a" : "-") + (balance ? "b" : "-"));
    }
    void OnAccAccessChanged(const st_AccAccess&, int) override { m_journal.Add("accountwnd"); }
    void RepaintRouteStatus() override { m_journal.Add("routes"); }

private:
    Journal& m_journal;
};

class JournalAdminHooks : public AdminHooks
{
public:
    explicit JournalAdminHooks(Journal& journal) : m_journal(journal) {}
    void OnAccessChanged(const st_AccAccess&, int action) override
    {
        m_journal.Add("accessview " + std::to_string(action));
    }
    bool HasManualOrderView() override { return viewOpen; }
    void OpenManualOrderView() override
    {
        m_journal.Add("open manual view");
        viewOpen = true;
    }
    void OnManualOrderChanged(const st_ManualOrder&, std::uint32_t) override
    {
        // The text depends on whether the view was open at the time of the call, so a test can
        // tell a change delivered after opening from one delivered with no view.
        m_journal.Add(viewOpen ? "manual view" : "manual view closed");
    }
    bool viewOpen = false;

private:
    Journal& m_journal;
};

class JournalTriggerHooks : public TriggerHooks
{
public:
    explicit JournalTriggerHooks(Journal& journal) : m_journal(journal) {}
    void OnTriggerOrderEvent(int action, int id, const st_TriggerOrder&, std::uint32_t) override
    {
        m_journal.Add("dialog " + std::to_string(action) + " " + std::to_string(id));
    }
    void UpdateTriggerRow(const st_TriggerOrder&, std::uint32_t, int action) override
    {
        m_journal.Add("triggers " + std::to_string(action));
    }

private:
    Journal& m_journal;
};

class JournalMontageHooks : public MontageHooks
{
public:
    explicit JournalMontageHooks(Journal& journal) : m_journal(journal) {}
    void OnManualOrder(const st_ManualOrder&, std::uint32_t) override
    {
        m_journal.Add("manual dialogs");
    }

private:
    Journal& m_journal;
};

// A panel joins the shared TradePanelList when built and leaves it when destroyed, so panels
// declared in a test are visited in declaration order and the list keeps no pointer to a dead one.
// The answer given at construction is returned for order notices and order events, where 1 ends
// the walk at that panel.
class JournalPanel : public TradePanelHooks
{
public:
    JournalPanel(Journal& journal, std::string name, int answer)
        : m_journal(journal), m_name(std::move(name)), m_answer(answer)
    {
        TradePanelList.AddTail(0, this);
    }
    ~JournalPanel() override { TradePanelList.RemoveValue(this); }
    int OnOrderNotice(const st_Order&, std::uint32_t) override
    {
        m_journal.Add(m_name + " notice");
        return m_answer;
    }
    int OnOrderEvent(const st_OrderEvent&) override
    {
        m_journal.Add(m_name + " event");
        return m_answer;
    }
    void OnAccAccessChanged(const st_AccAccess&, int action) override
    {
        m_journal.Add(m_name + " access " + std::to_string(action));
    }

private:
    Journal& m_journal;
    std::string m_name;
    int m_answer;
};

int OnChannel(int channel, void* context, void*, int argument)
{
    // The context is the journal given at registration, so it must outlive the listener. The entry
    // holds the channel number and the argument, as in "channel 2 48".
    static_cast<Journal*>(context)->Add("channel " + std::to_string(channel) + " " +
                                        std::to_string(argument));
    return 0;
}

class OrderSessionNotifyTest : public OrderSessionFixture
{
protected:
    OrderSessionNotifyTest()
    {
        SetTradingWindowHooks(&trading);
        SetAdminHooks(&admin);
        SetTriggerHooks(&triggers);
        SetMontageHooks(&montage);
        for (int channel : {EvOrder, EvOrderEvent, EvOrderAck})
            AddEventListener(channel, &journal, OnChannel);
    }
    ~OrderSessionNotifyTest() override
    {
        // The listeners and hooks point at members of this fixture, so they are withdrawn here,
        // while those members still exist.
        for (int channel : {EvOrder, EvOrderEvent, EvOrderAck})
            RemoveEventListener(channel, &journal, OnChannel);
        SetTradingWindowHooks(nullptr);
        SetAdminHooks(nullptr);
        SetTriggerHooks(nullptr);
        SetMontageHooks(nullptr);
        // The logon trader is shared by the whole process, so an administrator flag set by one
        // test would otherwise carry over to the next.
        GetSystem().GetLogonTrader().TraderFlags = 0;
    }

    // Declared ahead of the hooks, which keep a reference to it: members are built in this order
    // and destroyed in reverse, so the journal outlives them.
    Journal journal;
    JournalTradingHooks trading{journal};
    JournalAdminHooks admin{journal};
    JournalTriggerHooks triggers{journal};
    JournalMontageHooks montage{journal};
};

using Calls = std::vector<std::string>;

// The second panel answers 1, so the third is never asked, yet the channel still hears of the
// order, with the mask 0x30 as its argument 48.
TEST_F(OrderSessionNotifyTest, OrderGoesToTheWindowThenPanelsUntilOneTakesItThenTheChannel)
{
    JournalPanel first(journal, "p1", 0), second(journal, "p2", 1), third(journal, "p3", 0);
    st_Order order{};
    order.OrderID = 42;
    session.NotifyOrder(order, 0x30);
    EXPECT_EQ(journal.calls, (Calls{"orders 42/48", "p1 notice", "p2 notice", "channel 2 48"}));
}

TEST_F(OrderSessionNotifyTest, OrderEventEndsWithItsTradeLogLine)
{
    JournalPanel first(journal, "p1", 1), second(journal, "p2", 0);
    st_OrderEvent event{};
    // The low value 9 comes out as "Execute" in the log line and the kBuy bit as "Buy".
    event.Flag = 9 | st_OrderEvent::kBuy;
    event.Account = 31337;
    event.OrderID = 77;
    std::strcpy(event.symb, "MSFT");
    std::strcpy(event.route, "ISLD");
    std::strcpy(event.note, "part");
    event.price = 25.5;
    event.shares = 300;
    event.time = 1236263415;
    EXPECT_EQ(session.NotifyOrderEvent(event), 1);
    EXPECT_EQ(journal.calls, (Calls{"tradelog", "p1 event", "channel 4 0"}));
    // Formatting the expected time with the same server clock keeps the check independent of how
    // that clock shows it.
    std::string time = GetSystem().GetServerClock().FmtTime(event.time);
    EXPECT_EQ(TakeLog(),
              Calls{"TradeLog|Execute,Buy,MSFT,300,25.5,ISLD," + time + ",31337,part,Oid:77"});
}

TEST_F(OrderSessionNotifyTest, AnswerUpdatesOrDropsThePendingCopyBeforeTheChannel)
{
    st_Order kept{}, refused{};
    kept.qty = refused.qty = 100;
    // AddPendingOrder writes a ClientSeq into the order it is given; the answers below use that
    // number to find their pending copy.
    AddPendingOrder(kept);
    AddPendingOrder(refused);

    // A first field of 1 accepts: the copy stays pending and takes over order id 5001. A 0
    // refuses, and the copy is removed. Both answers are still announced on the channel.
    st_OrderAck yes{1, kept.ClientSeq, 5001};
    session.NotifyOrderAck(yes);
    st_OrderAck no{0, refused.ClientSeq, 0};
    session.NotifyOrderAck(no);

    auto* node = PendingOrderStore.Find(kept.ClientSeq);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->value->OrderID, 5001);
    EXPECT_EQ(PendingOrderStore.Find(refused.ClientSeq), nullptr);
    EXPECT_EQ(journal.calls, (Calls{"channel 6 0", "channel 6 0"}));
}

TEST_F(OrderSessionNotifyTest, AccountBalanceAndAccessReachTheirWindowsInOrder)
{
    JournalPanel first(journal, "p1", 1), second(journal, "p2", 1);
    st_Account account{};
    st_AccBalance balance{};
    st_AccAccess entry{};
    // The account and its balance arrive separately, so each call fills one half of the row update
    // and passes null for the other.
    session.NotifyAccount(account, 0xFFFF);
    session.NotifyBalance(balance, 2);
    session.NotifyAccAccess(entry, 3);
    // Every panel hears of an access change: the walk does not stop.
    EXPECT_EQ(journal.calls, (Calls{"accountrow a-", "accountrow -b", "accessview 3", "p1 access 3",
                                    "p2 access 3", "accountwnd"}));
}

TEST_F(OrderSessionNotifyTest, TraderRecordForgetsWhatWasReceivedOnceAnnounced)
{
    st_Trader trader{};
    trader.RecvMask = 0x7;
    session.NotifyTrader(trader);
    // The session clears the mask in the caller's own record, not in a copy, so 0x7 is gone after
    // the call.
    EXPECT_EQ(trader.RecvMask, 0u);
}

TEST_F(OrderSessionNotifyTest, ManualOrderOpensTheViewOnlyForAnAdministrator)
{
    st_ManualOrder record{};
    // With no administrator flag the view is not opened, but its change hook and the manual
    // dialogs are still called.
    session.NotifyManualOrder(record, 1);
    EXPECT_EQ(journal.calls, (Calls{"manual view closed", "manual dialogs"}));

    journal.calls.clear();
    GetSystem().GetLogonTrader().TraderFlags = st_Trader::kAdmin;
    // The first call finds no view, opens it and then delivers the change. The second finds it
    // open, so "open manual view" appears once in the four remaining steps' list.
    session.NotifyManualOrder(record, 1);
    session.NotifyManualOrder(record, 1);
    EXPECT_EQ(journal.calls, (Calls{"open manual view", "manual view", "manual dialogs",
                                    "manual view", "manual dialogs"}));
}

TEST_F(OrderSessionNotifyTest, TriggerOrderWithoutPrimaryNotifiesNobodyAndLogsNothing)
{
    st_TriggerOrder record{};
    record.ID = 8;
    // This text does not count as a primary order, unlike the "F=123" of the next test, so the
    // call returns 0 before any hook or log line.
    std::strcpy(record.PrimaryText, "G=1");
    EXPECT_EQ(session.NotifyTriggerOrder(0, 8, record, 0), 0);
    EXPECT_TRUE(journal.calls.empty());
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(OrderSessionNotifyTest, TriggerOrderWithPrimaryTellsItsWindowsThenLogs)
{
    st_TriggerOrder record{};
    record.ID = 8;
    std::strcpy(record.PrimaryText, "F=123");
    std::strcpy(record.OrderText, "NEWORDER ACC:A1");
    std::strcpy(record.Message, "ok");
    // Each status bit becomes its own word in the log line, "Triggered" and "Failed", with an
    // empty field between them. Action 1 is logged as "Update" and the id 8 closes the line as
    // "mid:8".
    record.Status = st_TriggerOrder::kTriggered | st_TriggerOrder::kFailed;
    EXPECT_EQ(session.NotifyTriggerOrder(1, 8, record, 0x80), 1);
    EXPECT_EQ(journal.calls, (Calls{"dialog 1 8", "mark 1", "triggers 1"}));
    EXPECT_EQ(TakeLog(),
              Calls{"TriggerLog|Update, F=123, NEWORDER ACC:A1, Triggered, , Failed, ok, mid:8"});
}

TEST_F(OrderSessionNotifyTest, RouteStatusIsKeptUntilItTurnsZero)
{
    session.SetRouteStatus("ISLD", 3);
    session.SetRouteStatus("ARCA", 1);
    // A second status for the same route replaces the first, 3 becoming 2, so the map holds two
    // entries and not three.
    session.SetRouteStatus("ISLD", 2);
    ASSERT_NE(RouteStatusMap.Find("ISLD"), nullptr);
    EXPECT_EQ(RouteStatusMap.Find("ISLD")->value, 2);
    EXPECT_EQ(RouteStatusMap.GetCount(), 2);
    // Zero removes the entry instead of storing a 0, and the removal repaints like the three calls
    // before it, which makes four "routes".
    session.SetRouteStatus("ISLD", 0);
    EXPECT_EQ(RouteStatusMap.Find("ISLD"), nullptr);
    EXPECT_EQ(journal.calls, (Calls{"routes", "routes", "routes", "routes"}));
}

} // namespace
