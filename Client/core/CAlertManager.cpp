#include "CAlertManager.h"

#include "CfgSections.h"

namespace {

CAlertManager* g_instance = nullptr;
AlertEvaluator g_noEvaluator;
AlertEvaluator* g_evaluator = &g_noEvaluator;

} // namespace

CAlertManager::CAlertManager()
{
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
    g_evaluator->Arm(*this);
    return 1;
}

int CAlertManager::TurnOffSound()
{
    g_evaluator->TurnOffSound(*this);
    return 1;
}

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
    return NextFreeId(m_nextId, m_items);
}

int CAlertManager::LoadAll()
{
    LoadCfgItems(m_items, FindCfgSections("ALERTNAME", "ALERT"), &m_nextId);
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
