#include "OrderTriggers.h"

#include "CAlertManager.h"
#include "CPerDefOrderManager.h"
#include "CSystem.h"
#include "EventBuses.h"
#include "Prompts.h"
#include "st_Alert.h"
#include "st_Order.h"
#include "st_TriggerSet.h"

namespace {

st_TriggerSet* FindSet(int orderId)
{
    auto* node = GetSystem().GetTriggerSets().Find(orderId);
    return node != nullptr ? node->value : nullptr;
}

} // namespace

bool OrderTriggers::IsFull(int orderId)
{
    const st_TriggerSet* set = FindSet(orderId);
    return set != nullptr && set->CountTriggers() >= st_TriggerSet::kSlots;
}

bool OrderTriggers::RefuseWhenFull(int orderId)
{
    if (!IsFull(orderId))
        return false;
    platform::MessageBox(kLimitText, kLimitTitle, MB_OK | MB_ICONINFORMATION);
    return true;
}

int OrderTriggers::Add(int orderId, int actionId, int isGroup, bool created)
{
    CAlertManager* alerts = CAlertManager::GetInstance();
    const st_Order* order = GetOrder(orderId);
    if (alerts == nullptr || order == nullptr || actionId == 0)
        return 0;
    // An item made for an eleventh trigger would be in no slot: nothing could remove it, yet
    // it would fire.
    if (RefuseWhenFull(orderId))
        return 0;
    // A predefined order made for this is never a group.
    const int group = created ? 0 : isGroup;
    const int alertId = alerts->AddOrderTrigger(orderId, order->symb, actionId, group).id;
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
    set->AddTrigger(actionId, group, alertId);
    set->SaveCfg();
    FireEvent(EvTriggerSet, nullptr, 0);
    return alertId;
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
