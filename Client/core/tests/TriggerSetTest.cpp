#include "CAlertManager.h"
#include "CPerDefOrderManager.h"
#include "EventBuses.h"
#include "EventLogList.h"
#include "Folders.h"
#include "OrderRequests.h"
#include "SystemFixture.h"
#include "st_Order.h"
#include "st_Trader.h"
#include "st_TriggerSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

// A system started on an empty configuration folder, so that the alert manager exists.
class TriggerSets : public SystemFixture
{
protected:
    TriggerSets()
    {
        platform::MakeFolders(temp.Path() + "cfg");
        platform::MakeFolders(temp.Path() + "prog");
        system.LoadSettings((temp.Path() + "cfg").c_str());
        AddEventListener(EvTriggerSet, this, &TriggerSets::Count);
    }
    ~TriggerSets() override
    {
        RemoveEventListener(EvTriggerSet, this, &TriggerSets::Count);
        system.ShutDown();
    }
    static int Count(int, void* context, void*, int)
    {
        ++static_cast<TriggerSets*>(context)->fired;
        return 0;
    }
    // A saved set under id with one saved alert per trigger.
    void SaveSet(int id, std::initializer_list<int> alertIds)
    {
        st_TriggerSet set;
        set.id = id;
        int trigger = 100;
        for (int alertId : alertIds)
        {
            st_Alert alert;
            alert.id = alertId;
            std::snprintf(alert.name, sizeof alert.name, "_bsk_tg_1_%d", trigger);
            alert.SaveCfg();
            set.AddTrigger(trigger++, 0, alertId);
        }
        set.SaveCfg();
    }
    bool HasSection(const std::string& id)
    {
        return *system.ReadCfgStr(id.c_str(), "AlertIDs") ||
               *system.ReadCfgStr(id.c_str(), "ALERTNAME");
    }

    int fired = 0;
};

TEST_F(TriggerSets, SaveAndLoadKeepEverySlotEvenWithLargeIds)
{
    st_TriggerSet set;
    set.id = 7;
    for (int i = 0; i < 10; ++i)
        set.AddTrigger(1000000 + i, i % 2, 2000000 + i);
    set.AddTrigger(5, 0, 5); // an eleventh is refused
    set.SaveCfg();

    st_TriggerSet loaded;
    loaded.LoadCfg(7);
    EXPECT_EQ(loaded.id, 7);
    EXPECT_EQ(loaded.CountTriggers(), 10);
    EXPECT_EQ(loaded.alertIds[9], 2000009);
    EXPECT_EQ(loaded.triggers[9], 1000009);
    EXPECT_EQ(loaded.isGroup[9], 1);

    loaded.DeleteCfg();
    EXPECT_STREQ(system.ReadCfgStr("TriggerSet7", "TRIGGERS"), "");
}

TEST_F(TriggerSets, TriggerNamesListOrdersAndGroupsThatStillExist)
{
    CPerDefOrderManager* manager = system.GetPerDefOrderManager();
    ASSERT_NE(manager, nullptr);
    auto* order = new st_PerDefOrder;
    order->id = 4;
    std::strcpy(order->name, "Stop out");
    manager->m_orders.Add(4, order);
    auto* group = new st_PerDefOrderGroup;
    group->id = 4;
    std::memset(group->name, 'G', sizeof group->name); // a name that fills its field
    manager->m_groups.Add(4, group);

    st_TriggerSet set;
    EXPECT_EQ(set.GetTriggerNames(), "");
    set.AddTrigger(4, 1, 1);
    set.AddTrigger(9, 0, 2); // an order that was deleted
    set.AddTrigger(4, 0, 3);
    EXPECT_EQ(set.GetTriggerNames(), std::string(20, 'G') + ",Stop out,");
}

TEST_F(TriggerSets, RemovingASetDeletesItsAlertsAndSectionsAndFiresOnce)
{
    SaveSet(7, {11, 12});
    CAlertManager* alerts = system.GetAlertManager();
    alerts->LoadAll();
    ASSERT_NE(alerts->GetAlert(11), nullptr);
    auto* set = new st_TriggerSet;
    set->LoadCfg(7);
    system.GetTriggerSets().Add(7, set);

    EXPECT_EQ(system.RemoveTriggerSet(0), 0);
    EXPECT_EQ(system.RemoveTriggerSet(8), 0);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(system.RemoveTriggerSet(7), 1);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(system.GetTriggerSets().Find(7), nullptr);
    EXPECT_EQ(alerts->GetAlert(11), nullptr);
    EXPECT_EQ(alerts->GetAlert(12), nullptr);
    EXPECT_FALSE(HasSection("ALERT11"));
    EXPECT_FALSE(HasSection("TriggerSet7"));
}

st_Order* Store(int orderId, bool open, int origoid = 0, int triggerTag = 0)
{
    st_Order order;
    order.Clear();
    order.OrderID = orderId;
    order.origoid = origoid;
    order.StatusBit = open ? st_Order::kOpen : st_Order::kExecuted;
    order.TriggerTag = triggerTag;
    return StoreOrder(order, st_Order::kFullMask);
}

std::string Keys(CLockedIntMap<st_TriggerSet*>& sets)
{
    std::vector<int> keys;
    for (auto* node = sets.GetFirst(); node; node = sets.GetNext(node))
        keys.push_back(node->key);
    std::sort(keys.begin(), keys.end());
    std::string text;
    for (int key : keys)
        text += std::to_string(key) + ",";
    return text;
}

// Guards against the logon that dropped every saved set: the orders that keep them had only
// just been asked for when the sets were sorted.
TEST_F(TriggerSets, SetsSurviveLogonAndReconnectAndOnlyThoseOfOpenOrdersStay)
{
    SaveSet(7, {11});  // its order is open
    SaveSet(8, {12});  // its order is closed
    SaveSet(9, {13});  // its order is unknown
    SaveSet(30, {14}); // an open order stems from order 30
    system.WriteCfgStr("TriggerSet0", "AlertIDs", "1");
    system.WriteCfgStr("TriggerSetX", "AlertIDs", "1");
    CAlertManager* alerts = system.GetAlertManager();
    alerts->LoadAll();

    system.LoadTriggerSets(); // logon
    EXPECT_EQ(Keys(system.GetTriggerSets()), "7,8,9,30,");
    FreeOrders();
    system.LoadTriggerSets(); // reconnect
    EXPECT_EQ(Keys(system.GetTriggerSets()), "7,8,9,30,");
    EXPECT_TRUE(HasSection("TriggerSet8"));
    EXPECT_TRUE(system.IsTriggerSetPassPending());

    Store(7, true);
    Store(8, false);
    Store(31, true, 30);
    system.OnSessionRequestsAnswered();
    EXPECT_FALSE(system.IsTriggerSetPassPending());
    EXPECT_EQ(Keys(system.GetTriggerSets()), "7,30,");
    EXPECT_EQ(fired, 2);
    EXPECT_NE(alerts->GetAlert(11), nullptr);
    EXPECT_NE(alerts->GetAlert(14), nullptr);
    EXPECT_EQ(alerts->GetAlert(12), nullptr);
    EXPECT_EQ(alerts->GetAlert(13), nullptr);
    EXPECT_FALSE(HasSection("TriggerSet8"));
    EXPECT_FALSE(HasSection("TriggerSet9"));
    EXPECT_FALSE(HasSection("ALERT12"));
    EXPECT_TRUE(HasSection("TriggerSet7"));

    // A filled order (no trigger tag) keeps its set: its trigger alerts are about to fire.
    FireEvent(EvOrder, Store(7, false), st_Order::kFullMask);
    EXPECT_EQ(Keys(system.GetTriggerSets()), "7,30,");
    // A closed order with a trigger tag loses the sets under its id and its origin.
    FireEvent(EvOrder, Store(31, false, 30, 1), st_Order::kFullMask);
    EXPECT_EQ(Keys(system.GetTriggerSets()), "7,");
    EXPECT_EQ(fired, 3);
    EXPECT_FALSE(HasSection("TriggerSet30"));
    EXPECT_EQ(alerts->GetAlert(14), nullptr);
    FreeOrders();
}

// The log lines written since the last call.
std::vector<std::string> TakeLog()
{
    std::vector<std::string> lines;
    for (const EventLogEntry& entry : GetEventLogList().TakeUnshown())
        lines.push_back(entry.message);
    return lines;
}

// Guards against triggers left on an order that a replace closed: the trader's "when it
// fills" followed the old id, which never fills. They follow the replacement (the order whose
// origin is the closed one), each with a new item on it; a cancel alone removes them, and
// both are written to the log.
TEST_F(TriggerSets, TriggersFollowTheOrderThatReplacesTheirs)
{
    SaveSet(40, {21, 22});
    auto* out = new st_PerDefOrder;
    out->id = 100;
    std::strcpy(out->name, "Out");
    system.GetPerDefOrderManager()->m_orders.Add(100, out);
    CAlertManager* alerts = system.GetAlertManager();
    alerts->LoadAll();
    system.LoadTriggerSets();
    Store(40, true);
    system.OnSessionRequestsAnswered();
    ASSERT_EQ(Keys(system.GetTriggerSets()), "40,");
    TakeLog();

    // Replaced: the old order closes with its leaves cancelled, then its replacement comes.
    FireEvent(EvOrder, Store(40, false, 0, 100), st_Order::kFullMask);
    EXPECT_EQ(Keys(system.GetTriggerSets()), "");
    EXPECT_EQ(alerts->GetAlert(21), nullptr);
    FireEvent(EvOrder, Store(41, true, 40), st_Order::kFullMask);
    ASSERT_EQ(Keys(system.GetTriggerSets()), "41,");
    const st_TriggerSet& set = *system.GetTriggerSets().Find(41)->value;
    EXPECT_EQ(set.triggers[0], 100);
    EXPECT_EQ(set.triggers[1], 101);
    const st_Alert* item = alerts->GetAlert(set.alertIds[0]);
    ASSERT_NE(item, nullptr);
    EXPECT_STREQ(item->condition, "O341");
    EXPECT_EQ(item->flags, 0x40083);
    EXPECT_EQ(item->actionId, 100);
    EXPECT_TRUE(HasSection("TriggerSet41"));
    EXPECT_TRUE(HasSection("ALERT" + std::to_string(set.alertIds[1])));
    EXPECT_EQ(TakeLog(),
              (std::vector<std::string>{"Order 40 closed unfilled: its triggers Out were removed",
                                        "Order 41 replaces order 40: its triggers Out follow it"}));

    // A replacement told of before its order closed takes them at the close.
    FireEvent(EvOrder, Store(42, true, 41), st_Order::kFullMask);
    EXPECT_EQ(Keys(system.GetTriggerSets()), "41,");
    FireEvent(EvOrder, Store(41, false, 40, 100), st_Order::kFullMask);
    EXPECT_EQ(Keys(system.GetTriggerSets()), "42,");

    // A cancel: nothing follows.
    FireEvent(EvOrder, Store(42, false, 41, 100), st_Order::kFullMask);
    FireEvent(EvOrder, Store(43, true, 7), st_Order::kFullMask);
    EXPECT_EQ(Keys(system.GetTriggerSets()), "");
    EXPECT_EQ(alerts->m_items.GetCount(), 0);
    FreeOrders();
}

// Guards against ids handed out again after a restart: a deleted basket's orders joined the
// next new basket, and a fired trigger's id went to a new alert that the trigger's set then
// deleted.
TEST_F(TriggerSets, NewIdsPassEveryIdAStoredRecordStillNames)
{
    st_PerDefOrder order;
    order.id = 3;
    std::strcpy(order.name, "a");
    order.groupId = 5; // deleted
    order.AddTrigger(9, 0);
    order.AddTrigger(6, 1);
    order.SaveCfg();
    st_PerDefOrderGroup group;
    group.id = 2;
    std::strcpy(group.name, "g");
    group.SaveCfg();
    st_Alert groupAction;
    groupAction.id = 4;
    std::strcpy(groupAction.name, "x");
    groupAction.flags = st_Alert::kEnable | st_Alert::kGroupAction;
    groupAction.actionId = 8;
    groupAction.SaveCfg();
    st_Alert orderAction = groupAction;
    orderAction.id = 7;
    orderAction.flags = st_Alert::kEnable | st_Alert::kOrderAction;
    orderAction.actionId = 12;
    orderAction.SaveCfg();
    st_TriggerSet set;
    set.id = 50;
    set.AddTrigger(15, 0, 30);
    set.AddTrigger(11, 1, 0);
    set.SaveCfg();
    system.WriteCfgStr("PDO20", "SEC", "0,ACC1,XAA,1,ARCA,,0"); // no name: not loaded

    CPerDefOrderManager& manager = *system.GetPerDefOrderManager();
    manager.LoadAll();
    EXPECT_EQ(manager.NewGroupId(), 12);
    EXPECT_EQ(manager.NewOrderId(), 21);
    CAlertManager& alerts = *system.GetAlertManager();
    alerts.LoadAll();
    EXPECT_EQ(alerts.NextId(), 31);
}

// One stored record alone names the id a new item would otherwise take: each row fails
// without the pass for its kind of record.
struct NamedIdCase
{
    const char* name;
    std::vector<std::array<const char*, 3>> entries; // section, key, value
    char kind;                                       // 'G' group, 'O' order, 'A' alert
    int expected;
};

void PrintTo(const NamedIdCase& row, std::ostream* out)
{
    *out << row.name;
}

class NamedIds : public TriggerSets, public ::testing::WithParamInterface<NamedIdCase>
{
};

TEST_P(NamedIds, NoNewIdIsOneAStoredRecordNames)
{
    for (const auto& [section, key, value] : GetParam().entries)
        system.WriteCfgStr(section, key, value);
    CPerDefOrderManager& orders = *system.GetPerDefOrderManager();
    orders.LoadAll();
    CAlertManager& alerts = *system.GetAlertManager();
    alerts.LoadAll();
    const int id = GetParam().kind == 'G'   ? orders.NewGroupId()
                   : GetParam().kind == 'O' ? orders.NewOrderId()
                                            : alerts.NextId();
    EXPECT_EQ(id, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Records, NamedIds,
    ::testing::Values(
        NamedIdCase{"DeletedBasketsOrder",
                    {{"PDOGP1", "PDOGPNAME", "kept"},
                     {"PDO1", "PDONAME", "a"},
                     {"PDO1", "SEC", "2,ACC1,XAA,1,ARCA,,0"}},
                    'G',
                    3},
        NamedIdCase{
            "OrderTriggerSlotOfAGroup",
            {{"PDO1", "PDONAME", "a"}, {"PDO1", "TRIGGERS", "5"}, {"PDO1", "bGroupTriggers", "1"}},
            'G',
            6},
        NamedIdCase{
            "OrderTriggerSlotOfAnOrder",
            {{"PDO1", "PDONAME", "a"}, {"PDO1", "TRIGGERS", "4"}, {"PDO1", "bGroupTriggers", "0"}},
            'O',
            5},
        NamedIdCase{"NamelessOrderSection", {{"PDO7", "SEC", "0,ACC1,XAA,1,ARCA,,0"}}, 'O', 8},
        NamedIdCase{"AlertOrderAction",
                    {{"ALERT1", "ALERTNAME", "x"}, {"ALERT1", "SEC", "XAA,129,9"}},
                    'O',
                    10},
        NamedIdCase{"AlertGroupAction",
                    {{"ALERT1", "ALERTNAME", "x"}, {"ALERT1", "SEC", "XAA,1025,4"}},
                    'G',
                    5},
        NamedIdCase{"TriggerSetSlot",
                    {{"TriggerSet50", "TRIGGERS", "6"}, {"TriggerSet50", "bGroupTriggers", "1"}},
                    'G',
                    7},
        NamedIdCase{"TriggerSetAlert", {{"TriggerSet50", "AlertIDs", "30"}}, 'A', 31},
        NamedIdCase{"NamelessAlertSection", {{"ALERT12", "SEC", "XAA,1,0"}}, 'A', 13},
        // Once the range is spent the lowest free id is given, never one a record names.
        NamedIdCase{"TopOfRangeSkipsADeletedBasket",
                    {{"PDOGP2147483646", "PDOGPNAME", "last"},
                     {"PDO1", "PDONAME", "a"},
                     {"PDO1", "SEC", "1,ACC1,XAA,1,ARCA,,0"}},
                    'G',
                    2},
        NamedIdCase{"TopOfRangeSkipsATriggerSetsAlert",
                    {{"ALERT2147483646", "ALERTNAME", "last"}, {"TriggerSet50", "AlertIDs", "1"}},
                    'A',
                    2}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace

namespace {

class RecordingRequests : public OrderRequests
{
public:
    int QueryBranches(int id) override { return Note("Branches", 0, 0, id); }
    int QueryTraders(int s, int f, int id) override { return Note("Traders", s, f, id); }
    int QueryAccounts(int s, int f, int id) override { return Note("Accounts", s, f, id); }
    int QueryAccAccess(int s, int f, int id) override { return Note("AccAccess", s, f, id); }
    int QueryPositions(int s, int f, int id) override { return Note("Positions", s, f, id); }
    void QueryOrders(int s, int f, int id) override { Note("Orders", s, f, id); }
    int QueryTrades(int s, int f, int id) override { return Note("Trades", s, f, id); }
    int QueryPersons(int s, int f, int id) override { return Note("Persons", s, f, id); }
    int QueryAddresses(int s, int f, int id) override { return Note("Addresses", s, f, id); }
    int QueryTriggerOrders(int id) override { return Note("TriggerOrders", 0, 0, id); }

    int Note(const char* what, int scope, int first, int id)
    {
        sent += std::string(what) + " " + std::to_string(scope) + "," + std::to_string(first) +
                "," + std::to_string(id) + "; ";
        return 0;
    }
    std::string sent;
};

struct SessionRow
{
    const char* name;
    int flags;
    const char* expected;
};

class SessionStart : public TriggerSets, public ::testing::WithParamInterface<SessionRow>
{
};

TEST_P(SessionStart, AsksForTheDataOfTheTradersScopeLoadsMailAndKeepsSavedSets)
{
    RecordingRequests requests;
    SetOrderRequests(&requests);
    st_Trader& trader = system.GetLogonTrader();
    trader.TraderId = 101;
    trader.BranchId = 2;
    trader.TraderFlags = GetParam().flags;
    st_Mail mail{};
    mail.ReceiverID = 101;
    mail.time = static_cast<int32_t>(kNow - 60);
    system.AppendMail(mail);
    SaveSet(7, {11});

    EXPECT_EQ(system.StartSession(), 1);
    SetOrderRequests(nullptr);
    EXPECT_EQ(requests.sent, GetParam().expected);
    EXPECT_EQ(system.GetMailList().size(), 1u);
    EXPECT_EQ(Keys(system.GetTriggerSets()), "7,");
    EXPECT_TRUE(system.IsTriggerSetPassPending());
}

INSTANTIATE_TEST_SUITE_P(
    Roles, SessionStart,
    ::testing::Values(
        SessionRow{"PlainTrader", 0,
                   "Branches 0,0,2; Traders 1,0,101; Accounts 3,0,101; AccAccess 3,0,101; "
                   "Positions 3,0,101; Orders 3,0,101; Trades 3,0,101; TriggerOrders 0,0,101; "},
        SessionRow{"Manager", 0x10,
                   "Branches 0,0,2; Traders 2,0,2; Accounts 2,0,2; AccAccess 2,0,2; "
                   "Positions 2,0,2; Orders 2,0,2; Trades 2,0,2; Persons 2,0,2; "
                   "Addresses 2,0,2; TriggerOrders 0,0,101; "}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
