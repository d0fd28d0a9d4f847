// The system object at the edges of a trading session: the trading data emptied before a
// logon, the requests and trigger sets of a session start, the notices and the shutdown.
#include "CAlertManager.h"
#include "CCfgFile.h"
#include "CMarketInfo.h"
#include "CPerDefOrderManager.h"
#include "CSystem.h"
#include "CfgSections.h"
#include "EventBuses.h"
#include "OrderRequests.h"
#include "SpeechVoice.h"
#include "StartupHooks.h"
#include "st_Alert.h"
#include "st_Order.h"
#include "st_Trader.h"
#include "st_TriggerSet.h"

#include <cstring>
#include <limits>
#include <utility>
#include <vector>

// Keeps one set of alert triggers per order and carries the sets through a trading session.
// StartSession sends the queries and loads the saved sets, and the pass that discards sets without
// an open order waits until OnSessionRequestsAnswered runs. From then on order events drive the
// work: a closed order's triggers are parked in m_closedTriggers, and an open order that names it
// in origoid takes them over. m_triggerSets owns its sets through raw pointers, so each removal
// also has to delete the set.
void CSystem::FreeTriggerSets()
{
    m_closedTriggers.clear();
    ScopedLock<CLockedIntMap<st_TriggerSet*>> hold(m_triggerSets);
    for (auto* node = m_triggerSets.GetFirst(); node; node = m_triggerSets.GetNext(node))
        delete node->value;
    m_triggerSets.RemoveAll();
}

// Deletes the set's alerts (when the alert manager exists), its section and the set.
void CSystem::DropTriggerSet(int key, st_TriggerSet* set, bool fire)
{
    if (m_alertManager)
    {
        for (int alertId : set->alertIds)
        {
            if (alertId != 0)
                m_alertManager->DeleteAlert(alertId);
        }
        // The feeds the deleted items held go with them.
        m_alertManager->Arm();
    }
    set->DeleteCfg();
    // The map entry goes before the set is deleted, so no lookup can reach a freed pointer.
    m_triggerSets.RemovePair(key, set);
    delete set;
    if (fire)
        FireEvent(EvTriggerSet, nullptr, 0);
}

// Returns 1 when a set was dropped, and 0 for id 0, an unknown id or when there is no alert
// manager. In that last case the set stays, since its alerts could not be deleted with it.
int CSystem::RemoveTriggerSet(int orderId)
{
    if (orderId == 0 || !m_alertManager)
        return 0;
    auto* node = m_triggerSets.Find(orderId);
    if (!node)
        return 0;
    DropTriggerSet(orderId, node->value, true);
    return 1;
}

int CSystem::ShowNotices()
{
    StartupHooks& hooks = GetStartupHooks();
    if (m_noticesShown || !m_settings.noticePromptAllowed || !hooks.HasNotices())
        return 0;
    // Set before the dialog runs, so a second call made while it is open returns 0 instead of
    // opening another.
    m_noticesShown = true;
    hooks.RunNoticesDialog();
    return 1;
}

int CSystem::ShutDown()
{
    delete MarketInfoStore;
    MarketInfoStore = nullptr;
    ClearMailList();
    m_alertManager.reset();
    if (m_listening)
    {
        RemoveEventListener(EvOrder, this, &CSystem::OnOrderEvent);
        m_listening = false;
    }
    m_triggerSetPassPending = false;
    m_perDefOrderManager.reset();
    // Frees the sets without calling DeleteCfg, unlike DropTriggerSet, so their sections are still
    // there for the save below.
    FreeTriggerSets();
    Tovalin_GetCfg()->SaveCfg(nullptr);
    // The voices' threads end here, not at process exit.
    m_voicesWanted = false;
    // With m_voicesWanted already false, a late Speak or GetVoice finds an empty slot and does not
    // create the voice again.
    for (auto& voice : m_voices)
        voice.reset();
    WriteLog(0, LOG_LOG, "System Shut Down!");
    return 1;
}

// ---- trigger sets of a session ----

int CSystem::StartSession()
{
    OrderRequests& session = GetOrderRequests();
    const st_Trader& trader = GetLogonTrader();
    const int traderId = trader.TraderId;
    const int branchId = trader.BranchId;
    session.QueryBranches(branchId);
    // No role bits means the queries are limited to the trader's own id; with a role they go by
    // branch, and persons and addresses are asked for too.
    if ((trader.TraderFlags & st_Trader::kRoleMask) == 0)
    {
        session.QueryTraders(1, 0, traderId);
        session.QueryAccounts(3, 0, traderId);
        session.QueryAccAccess(3, 0, traderId);
        session.QueryPositions(3, 0, traderId);
        session.QueryOrders(3, 0, traderId);
        session.QueryTrades(3, 0, traderId);
    }
    else
    {
        session.QueryTraders(2, 0, branchId);
        session.QueryAccounts(2, 0, branchId);
        session.QueryAccAccess(2, 0, branchId);
        session.QueryPositions(2, 0, branchId);
        session.QueryOrders(2, 0, branchId);
        session.QueryTrades(2, 0, branchId);
        session.QueryPersons(2, 0, branchId);
        session.QueryAddresses(2, 0, branchId);
    }
    session.QueryTriggerOrders(traderId);
    LoadMail(traderId);
    LoadTriggerSets();
    return 1;
}

int CSystem::LoadTriggerSets()
{
    FreeTriggerSets();
    LoadSavedTriggerSets();
    // The sets can't be checked against the orders yet, because the order query may still be
    // unanswered.
    m_triggerSetPassPending = true;
    if (!m_listening)
    {
        AddEventListener(EvOrder, this, &CSystem::OnOrderEvent);
        m_listening = true;
    }
    return 1;
}

void CSystem::LoadSavedTriggerSets()
{
    LoadCfgItems(m_triggerSets, FindCfgSections([](const char* id, const char*) {
                     // A set's id is its order's token or id: any positive 32-bit value.
                     return CfgSectionNumber(id, "TriggerSet", std::numeric_limits<int>::max());
                 }));
}

// Marks, then sweeps, once per load. With one open order 120 whose origoid is 100, sets 120 and
// 100 are kept and a set 90 is dropped.
void CSystem::OnSessionRequestsAnswered()
{
    if (!m_triggerSetPassPending)
        return;
    m_triggerSetPassPending = false;

    auto mark = [this](int orderId) {
        if (auto* node = orderId ? m_triggerSets.Find(orderId) : nullptr)
            node->value->keep = 1;
    };
    {
        ScopedLock<CLockedIntMap<st_Order*>> hold(OrderStore);
        for (auto* node = OrderStore.GetFirst(); node; node = OrderStore.GetNext(node))
        {
            if (node->value->IsOpen())
            {
                mark(node->value->OrderID);
                mark(node->value->origoid);
            }
        }
    }
    // DropTriggerSet removes entries from the map, so the sets to drop are gathered first and the
    // walk is finished before any goes.
    std::vector<std::pair<int, st_TriggerSet*>> dropped;
    for (auto* node = m_triggerSets.GetFirst(); node; node = m_triggerSets.GetNext(node))
    {
        if (node->value->keep)
            node->value->keep = 0;
        else
            dropped.emplace_back(node->key, node->value);
    }
    for (auto& [key, set] : dropped)
        DropTriggerSet(key, set, true);
}

int CSystem::OnOrderEvent(int, void* context, void* data, int)
{
    auto* system = static_cast<CSystem*>(context);
    auto* order = static_cast<const st_Order*>(data);
    if (!system || !order)
        return 0;
    // An open order may be the replacement of a closed one; a closed order matters only when it
    // carries a trigger tag.
    if (order->IsOpen())
        system->FollowReplacedOrder(*order);
    else if (order->TriggerTag != 0)
        system->DropClosedOrderTriggers(*order);
    return 0;
}

namespace {

// "a,b" of a set's "a,b," names.
std::string NameList(std::string names)
{
    if (!names.empty() && names.back() == ',')
        names.pop_back();
    return names;
}

} // namespace

void CSystem::DropClosedOrderTriggers(const st_Order& order)
{
    std::vector<ClosedTrigger> triggers;
    std::string names;
    // The set may be filed under either id. If both are equal, the second round finds nothing,
    // because RemoveTriggerSet has already taken the set.
    for (const int key : {order.OrderID, order.origoid})
    {
        auto* node = key != 0 && m_alertManager ? m_triggerSets.Find(key) : nullptr;
        if (node != nullptr)
        {
            const st_TriggerSet& set = *node->value;
            names += set.GetTriggerNames();
            for (int i = 0; i < st_TriggerSet::kSlots; ++i)
            {
                if (set.triggers[i] != 0)
                    triggers.push_back({set.triggers[i], set.isGroup[i]});
            }
        }
        // Deletes the set, so its triggers and names are copied out above.
        RemoveTriggerSet(key);
    }
    if (triggers.empty())
        return;
    WriteLog(0, LOG_TRIGGERLOG, "Order %d closed unfilled: its triggers %s were removed",
             order.OrderID, NameList(names).c_str());
    // Filed under the closed order's own id even when the set was found under origoid, since a
    // replacement looks it up by the order it directly replaces.
    m_closedTriggers[order.OrderID] = std::move(triggers);
    // The replacement may have been told of first.
    const st_Order* replacement = nullptr;
    {
        ScopedLock<CLockedIntMap<st_Order*>> hold(OrderStore);
        for (auto* node = OrderStore.GetFirst(); node; node = OrderStore.GetNext(node))
        {
            if (node->value->IsOpen() && node->value->origoid == order.OrderID &&
                node->value->OrderID != order.OrderID)
                replacement = node->value;
        }
    }
    if (replacement != nullptr)
        FollowReplacedOrder(*replacement);
}

// Order 100 closes with triggers 7 and 9; when open order 101 arrives with origoid 100, both are
// added to set 101, which is created if needed.
void CSystem::FollowReplacedOrder(const st_Order& replacement)
{
    if (m_closedTriggers.empty() || replacement.origoid == 0 ||
        replacement.origoid == replacement.OrderID)
        return;
    auto found = m_closedTriggers.find(replacement.origoid);
    if (found == m_closedTriggers.end())
        return;
    const std::vector<ClosedTrigger> triggers = std::move(found->second);
    // Erased at once, so later events of the same replacement find nothing and do not add the
    // triggers twice.
    m_closedTriggers.erase(found);
    if (!m_alertManager)
        return;
    st_TriggerSet* set = nullptr;
    if (auto* node = m_triggerSets.Find(replacement.OrderID))
    {
        set = node->value;
    }
    else
    {
        set = new st_TriggerSet;
        set->id = replacement.OrderID;
        m_triggerSets.Add(set->id, set);
    }
    for (const ClosedTrigger& trigger : triggers)
    {
        // A set that already holds triggers may fill up; those left over are not carried across.
        if (set->CountTriggers() >= st_TriggerSet::kSlots)
            break;
        // The old alerts were deleted with the old set, so new ones are made, and their ids are
        // stored for DropTriggerSet to delete later.
        const st_Alert& item = m_alertManager->AddOrderTrigger(
            replacement.OrderID, replacement.symb, trigger.id, trigger.isGroup);
        set->AddTrigger(trigger.id, trigger.isGroup, item.id);
    }
    set->SaveCfg();
    m_alertManager->Arm();
    WriteLog(0, LOG_TRIGGERLOG, "Order %d replaces order %d: its triggers %s follow it",
             replacement.OrderID, replacement.origoid, NameList(set->GetTriggerNames()).c_str());
    FireEvent(EvTriggerSet, nullptr, 0);
}
