#include "CPerDefOrderManager.h"

#include "CfgSections.h"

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
    return 1;
}
