// The system object at the edges of a trading session: the trading data emptied before a
// logon, the requests and trigger sets of a session start, the notices and the shutdown.
#include "CAlertManager.h"
#include "CCfgFile.h"
#include "CMarketInfo.h"
#include "CPerDefOrderManager.h"
#include "CSystem.h"
#include "EventBuses.h"
#include "SpeechVoice.h"
#include "StartupHooks.h"
#include "st_TriggerSet.h"

#include <vector>

void CSystem::FreeTriggerSets()
{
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
    }
    set->DeleteCfg();
    m_triggerSets.RemovePair(key, set);
    delete set;
    if (fire)
        FireEvent(EvTriggerSet, nullptr, 0);
}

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
    m_perDefOrderManager.reset();
    FreeTriggerSets();
    Tovalin_GetCfg()->SaveCfg(nullptr);
    // The voices' threads end here, not at process exit.
    for (auto& voice : m_voices)
        voice.reset();
    WriteLog(0, LOG_LOG, "System Shut Down!");
    return 1;
}
