#include "OrderTriggers.h"

#include "CAlertManager.h"
#include "CPerDefOrderManager.h"
#include "CSystem.h"
#include "EventBuses.h"
#include "TextHelpers.h"
#include "st_Alert.h"
#include "st_Order.h"
#include "st_TriggerSet.h"

#include <cstdio>

namespace {

st_TriggerSet* FindSet(int orderId)
{
    auto* node = GetSystem().GetTriggerSets().Find(orderId);
    return node != nullptr ? node->value : nullptr;
}

} // namespace

int OrderTriggers::Add(int orderId, int actionId, int isGroup, bool created)
{
    CAlertManager* alerts = CAlertManager::GetInstance();
    const st_Order* order = GetOrder(orderId);
    if (alerts == nullptr || order == nullptr || actionId == 0)
        return 0;
    auto* item = new st_Alert;
    item->id = alerts->NextId();
    item->flags = created ? st_Alert::kEnable | st_Alert::kAutoDelete | st_Alert::kOrderAction |
                                st_Alert::kWatchesOrders
                          : st_Alert::kEnable | st_Alert::kAutoDelete | st_Alert::kWatchesOrders |
                                (isGroup ? st_Alert::kGroupAction : st_Alert::kOrderAction);
    std::snprintf(item->condition, sizeof item->condition, "O3%ld", static_cast<long>(orderId));
    std::snprintf(item->name, sizeof item->name, "_WndOrder_Tgr_%d", item->id);
    CopyText(item->symbol, sizeof item->symbol, order->symb);
    item->actionId = actionId;
    item->isGroup = created ? 0 : isGroup;
    alerts->m_items.Add(item->id, item);
    item->SaveCfg();
    alerts->Arm();
    if (created)
        FireEvent(EvPerDefOrder, nullptr, 0);

    st_TriggerSet* set = FindSet(orderId);
    if (set == nullptr)
    {
        set = new st_TriggerSet;
        set->id = orderId;
        GetSystem().GetTriggerSets().Add(orderId, set);
    }
    set->AddTrigger(actionId, item->isGroup, item->id);
    set->SaveCfg();
    FireEvent(EvTriggerSet, nullptr, 0);
    return item->id;
}

void OrderTriggers::Remove(int orderId, int slot)
{
    st_TriggerSet* set = FindSet(orderId);
    if (set == nullptr || slot < 0 || slot >= st_TriggerSet::kSlots)
        return;
    const int alertId = set->alertIds[slot];
    set->RemoveTrigger(slot);
    // The slot lets go of the alert: a later item may be given its id, and the set's drop
    // must not delete that one.
    set->alertIds[slot] = 0;
    if (set->CountTriggers() == 0)
        set->DeleteCfg();
    else
        set->SaveCfg();
    if (CAlertManager* alerts = CAlertManager::GetInstance(); alerts && alertId != 0)
    {
        if (alerts->DeleteAlert(alertId))
            alerts->Arm();
    }
    FireEvent(EvTriggerSet, nullptr, 0);
}

int OrderTriggers::EditTarget(int orderId, int slot)
{
    const st_TriggerSet* set = FindSet(orderId);
    CPerDefOrderManager* manager = CPerDefOrderManager::GetInstance();
    if (set == nullptr || manager == nullptr || slot < 0 || slot >= st_TriggerSet::kSlots ||
        set->triggers[slot] == 0 || set->isGroup[slot])
        return 0;
    return manager->GetOrder(set->triggers[slot]) != nullptr ? set->triggers[slot] : 0;
}
