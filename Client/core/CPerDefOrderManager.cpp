#include "CPerDefOrderManager.h"

#include "CCfgFile.h"

#include <cstdlib>
#include <cstring>
#include <vector>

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
    for (auto* node = m_orders.GetFirst(); node; node = m_orders.GetNext(node))
        delete node->value;
    m_orders.RemoveAll();
    for (auto* node = m_groups.GetFirst(); node; node = m_groups.GetNext(node))
        delete node->value;
    m_groups.RemoveAll();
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

int CPerDefOrderManager::LoadAll()
{
    // Ids are collected first: loading reads the store, which must not change under the walk.
    std::vector<int> orders;
    std::vector<int> groups;
    CCfgFile& cfg = *Tovalin_GetCfg();
    const char* id = nullptr;
    const char* key = nullptr;
    const char* value = nullptr;
    for (CfgPosition at = cfg.EnumFirst(&id, &key, &value); at;
         at = cfg.EnumNext(at, &id, &key, &value))
    {
        if (std::strcmp(key, "PDONAME") == 0 && std::strlen(id) > 3)
            orders.push_back(std::atoi(id + 3));
        else if (std::strcmp(key, "PDOGPNAME") == 0 && std::strlen(id) > 5)
            groups.push_back(std::atoi(id + 5));
    }
    for (int n : orders)
    {
        if (n <= 0 || m_orders.Find(n))
            continue;
        auto* order = new st_PerDefOrder;
        order->LoadCfg(n);
        m_orders.Add(n, order);
        if (n >= m_nextOrderId)
            m_nextOrderId = n + 1;
    }
    for (int n : groups)
    {
        if (n <= 0 || m_groups.Find(n))
            continue;
        auto* group = new st_PerDefOrderGroup;
        group->LoadCfg(n);
        m_groups.Add(n, group);
        if (n >= m_nextGroupId)
            m_nextGroupId = n + 1;
    }
    return 1;
}
