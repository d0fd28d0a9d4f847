/*
 * Keeps the alert items in a map by id, loads them from the configuration and hands firing, feeds
 * and sound to the installed evaluator. Loading moves the next id past the ids that stored
 * sections and trigger sets name, then arms. Arming resizes the map before it calls the evaluator,
 * so code that changes items directly ends with Arm.
 */
#include "CAlertManager.h"

#include "CfgSections.h"
#include "TextHelpers.h"
#include "st_TriggerSet.h"

#include <cstdio>

namespace {

CAlertManager* g_instance = nullptr;
AlertEvaluator g_noEvaluator;
AlertEvaluator* g_evaluator = &g_noEvaluator;

} // namespace

CAlertManager::CAlertManager()
{
    // Loading ends in Arm before g_instance is set, so an evaluator must use the manager passed to
    // it: GetInstance doesn't return this one yet.
    LoadAll();
    g_instance = this;
}

CAlertManager::~CAlertManager()
{
    g_instance = nullptr;
    DeleteCfgItems(m_items);
}

CAlertManager* CAlertManager::GetInstance()
{
    return g_instance;
}

int CAlertManager::CheckAll(int kind, void* data)
{
    g_evaluator->CheckAll(*this, kind, data);
    return 1;
}

int CAlertManager::Arm()
{
    Grow();
    g_evaluator->Arm(*this);
    return 1;
}

// Keeps at least one bucket per item by doubling, and never shrinks: 200 items take 64 to 128 and
// then 256, with one InitHashTable call.
void CAlertManager::Grow()
{
    const auto count = static_cast<std::size_t>(m_items.GetCount());
    if (count <= m_buckets)
        return;
    while (m_buckets < count)
        m_buckets *= 2;
    m_items.InitHashTable(m_buckets);
}

int CAlertManager::TurnOffSound()
{
    g_evaluator->TurnOffSound(*this);
    return 1;
}

// Swaps the pointer without arming, so a manager already loaded needs an Arm call for the new
// evaluator to take up its items. The pointer is never null, and its users don't test it.
void CAlertManager::SetEvaluator(AlertEvaluator* evaluator)
{
    g_evaluator = evaluator != nullptr ? evaluator : &g_noEvaluator;
}

st_Alert* CAlertManager::GetAlert(int id)
{
    auto* node = m_items.Find(id);
    return node ? node->value : nullptr;
}

int CAlertManager::NextId()
{
    return NextFreeId(m_nextId, [this] {
        std::set<int> ids;
        AddKeys(m_items, ids);
        ForEachNamedId([&ids](int id) { ids.insert(id); });
        return ids;
    });
}

void CAlertManager::ForEachNamedId(const std::function<void(int id)>& name)
{
    // A section without a name, or a trigger set's slot whose item fired and went (the set's
    // drop deletes by id).
    for (int n : FindNumberedSections("ALERT"))
        name(n);
    for (int n : FindNumberedSections("TriggerSet"))
    {
        st_TriggerSet set;
        set.LoadCfg(n);
        for (int alertId : set.alertIds)
        {
            if (alertId > 0)
                name(alertId);
        }
    }
}

int CAlertManager::LoadAll()
{
    LoadCfgItems(m_items, FindCfgSections("ALERTNAME", "ALERT"), &m_nextId);
    // A new item never takes an id a stored record still names.
    ForEachNamedId([this](int id) { PassId(m_nextId, id); });
    return Arm();
}

bool CAlertManager::DeleteAlert(int id)
{
    st_Alert* alert = GetAlert(id);
    if (!alert)
        return false;
    m_items.Remove(id);
    alert->DeleteCfg();
    delete alert;
    return true;
}

st_Alert& CAlertManager::AddOrderTrigger(int orderId, const char* symbol, int actionId, int isGroup)
{
    auto* item = new st_Alert;
    // The id comes first because the name contains it: id 7 gives "_WndOrder_Tgr_7", while order
    // 4512 gives the condition "O34512".
    item->id = NextId();
    item->flags = st_Alert::kEnable | st_Alert::kAutoDelete | st_Alert::kWatchesOrders |
                  (isGroup ? st_Alert::kGroupAction : st_Alert::kOrderAction);
    std::snprintf(item->condition, sizeof item->condition, "O3%d", orderId);
    std::snprintf(item->name, sizeof item->name, "_WndOrder_Tgr_%d", item->id);
    CopyText(item->symbol, sizeof item->symbol, symbol);
    item->actionId = actionId;
    item->isGroup = isGroup;
    m_items.Add(item->id, item);
    item->SaveCfg();
    return *item;
}
