#include "CPerDefOrderManager.h"

#include "CfgSections.h"
#include "st_Alert.h"
#include "st_TriggerSet.h"

namespace {

CPerDefOrderManager* g_instance = nullptr;

} // namespace

CPerDefOrderManager::CPerDefOrderManager()
{
    LoadAll();
    g_instance = this;
}

CPerDefOrderManager::~CPerDefOrderManager()
{
    g_instance = nullptr;
    DeleteCfgItems(m_orders);
    DeleteCfgItems(m_groups);
}

CPerDefOrderManager* CPerDefOrderManager::GetInstance()
{
    return g_instance;
}

st_PerDefOrder* CPerDefOrderManager::GetOrder(int id)
{
    auto* node = m_orders.Find(id);
    return node ? node->value : nullptr;
}

st_PerDefOrderGroup* CPerDefOrderManager::GetGroup(int id)
{
    auto* node = m_groups.Find(id);
    return node ? node->value : nullptr;
}

int CPerDefOrderManager::NewOrderId()
{
    return NextFreeId(m_nextOrderId, [this] { return TakenIds(false); });
}

int CPerDefOrderManager::NewGroupId()
{
    return NextFreeId(m_nextGroupId, [this] { return TakenIds(true); });
}

std::set<int> CPerDefOrderManager::TakenIds(bool groups)
{
    std::set<int> ids;
    if (groups)
        AddKeys(m_groups, ids);
    else
        AddKeys(m_orders, ids);
    ForEachNamedId([&](int id, bool group) {
        if (group == groups && id > 0)
            ids.insert(id);
    });
    return ids;
}

int CPerDefOrderManager::LoadAll()
{
    // Both lists are found before either is loaded: loading reads the store.
    const std::vector<int> orders = FindCfgSections("PDONAME", "PDO");
    const std::vector<int> groups = FindCfgSections("PDOGPNAME", "PDOGP");
    LoadCfgItems(m_orders, orders, &m_nextOrderId);
    LoadCfgItems(m_groups, groups, &m_nextGroupId);
    PassNamedIds();
    return 1;
}

void CPerDefOrderManager::PassNamedIds()
{
    ForEachNamedId(
        [this](int id, bool group) { PassId(group ? m_nextGroupId : m_nextOrderId, id); });
}

void CPerDefOrderManager::ForEachNamedId(const std::function<void(int id, bool group)>& name)
{
    // Sections without a name key are not loaded, but still there.
    for (int n : FindNumberedSections("PDO"))
        name(n, false);
    for (int n : FindNumberedSections("PDOGP"))
        name(n, true);
    for (auto* node = m_orders.GetFirst(); node; node = m_orders.GetNext(node))
    {
        const st_PerDefOrder& order = *node->value;
        // A deleted basket's orders keep its id: a new basket taking it would gather them.
        name(order.groupId, true);
        for (int i = 0; i < st_PerDefOrder::kSlots; ++i)
            name(order.triggers[i], order.isGroup[i] != 0);
    }
    for (int n : FindNumberedSections("ALERT"))
    {
        st_Alert alert;
        alert.LoadCfg(n);
        if (alert.flags & st_Alert::kOrderAction)
            name(alert.actionId, false);
        if (alert.flags & st_Alert::kGroupAction)
            name(alert.actionId, true);
    }
    for (int n : FindNumberedSections("TriggerSet"))
    {
        st_TriggerSet set;
        set.LoadCfg(n);
        for (int i = 0; i < st_TriggerSet::kSlots; ++i)
            name(set.triggers[i], set.isGroup[i] != 0);
    }
}
