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
    return NextFreeId(m_nextOrderId, m_orders);
}

int CPerDefOrderManager::NewGroupId()
{
    return NextFreeId(m_nextGroupId, m_groups);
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
    auto slot = [this](int id, int isGroup) {
        PassId(isGroup ? m_nextGroupId : m_nextOrderId, id);
    };
    // Sections without a name key are not loaded, but still there.
    for (int n : FindNumberedSections("PDO"))
        PassId(m_nextOrderId, n);
    for (int n : FindNumberedSections("PDOGP"))
        PassId(m_nextGroupId, n);
    for (auto* node = m_orders.GetFirst(); node; node = m_orders.GetNext(node))
    {
        const st_PerDefOrder& order = *node->value;
        PassId(m_nextGroupId, order.groupId);
        for (int i = 0; i < st_PerDefOrder::kSlots; ++i)
            slot(order.triggers[i], order.isGroup[i]);
    }
    for (int n : FindNumberedSections("ALERT"))
    {
        st_Alert alert;
        alert.LoadCfg(n);
        if (alert.flags & st_Alert::kOrderAction)
            PassId(m_nextOrderId, alert.actionId);
        if (alert.flags & st_Alert::kGroupAction)
            PassId(m_nextGroupId, alert.actionId);
    }
    for (int n : FindNumberedSections("TriggerSet"))
    {
        st_TriggerSet set;
        set.LoadCfg(n);
        for (int i = 0; i < st_TriggerSet::kSlots; ++i)
            slot(set.triggers[i], set.isGroup[i]);
    }
}
