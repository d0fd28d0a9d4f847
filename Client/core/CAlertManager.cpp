#include "CAlertManager.h"

#include "CCfgFile.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

CAlertManager* g_instance = nullptr;

} // namespace

CAlertManager::CAlertManager()
{
    LoadAll();
    g_instance = this;
}

CAlertManager::~CAlertManager()
{
    g_instance = nullptr;
    for (auto* node = m_items.GetFirst(); node; node = m_items.GetNext(node))
        delete node->value;
    m_items.RemoveAll();
}

CAlertManager* CAlertManager::GetInstance()
{
    return g_instance;
}

st_Alert* CAlertManager::GetAlert(int id)
{
    auto* node = m_items.Find(id);
    return node ? node->value : nullptr;
}

int CAlertManager::LoadAll()
{
    // Collect the ids first: loading reads the store, which must not change under the walk.
    std::vector<int> ids;
    CCfgFile& cfg = *Tovalin_GetCfg();
    const char* id = nullptr;
    const char* key = nullptr;
    const char* value = nullptr;
    for (CfgPosition at = cfg.EnumFirst(&id, &key, &value); at;
         at = cfg.EnumNext(at, &id, &key, &value))
    {
        if (std::strcmp(key, "ALERTNAME") == 0 && std::strlen(id) > 5)
        {
            int n = std::atoi(id + 5);
            if (n > 0 && !m_items.Find(n))
                ids.push_back(n);
        }
    }
    for (int n : ids)
    {
        if (m_items.Find(n))
            continue;
        auto* alert = new st_Alert;
        alert->LoadCfg(n);
        m_items.Add(n, alert);
        if (n >= m_nextId)
            m_nextId = n + 1;
    }
    return 1;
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
