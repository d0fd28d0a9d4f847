/*
 * Manages ten parallel slots of trigger id, group flag and alert id, and moves them to and from
 * the configuration. A slot is in use while its trigger id is not zero; adding, counting and
 * naming all rest on that test. Loading sets the id that later names the section to save or
 * delete, so a new set needs its id before SaveCfg. Names are resolved through the
 * predefined-order manager at each call, so none are kept here.
 */
#include "st_TriggerSet.h"

#include "CCfgFile.h"
#include "CPerDefOrderManager.h"
#include "CSystem.h"

#include <cstring>
#include <ctime>
#include <string>

namespace {

std::string Section(int id)
{
    return "TriggerSet" + std::to_string(id);
}

void ReadList(const std::string& section, const char* key, int* list)
{
    // The whole value is read: ten large ids do not fit the 49 characters once allowed, and
    // a cut list would lose the alerts at its end.
    int read[st_TriggerSet::kSlots] = {};
    int count = GetSystem().ReadCfgIntList(section.c_str(), key, read, st_TriggerSet::kSlots);
    // Slots past the count read are zeroed, so a short or absent list also wipes what an earlier
    // load left. A list of three ids fills slots 0 to 2 and clears 3 to 9.
    for (int i = 0; i < st_TriggerSet::kSlots; ++i)
        list[i] = i < count ? read[i] : 0;
}

} // namespace

st_TriggerSet::st_TriggerSet() : created(GetSystem().GetServerClock().GetNow()) {}

void st_TriggerSet::AddTrigger(int triggerId, int group, int alertId)
{
    for (int i = 0; i < kSlots; ++i)
    {
        if (triggers[i] == 0)
        {
            triggers[i] = triggerId;
            isGroup[i] = group;
            alertIds[i] = alertId;
            return;
        }
    }
}

void st_TriggerSet::RemoveTrigger(int slot)
{
    if (slot < 0 || slot >= kSlots)
        return;
    triggers[slot] = 0;
    isGroup[slot] = 0;
}

void st_TriggerSet::RemoveTriggerById(int triggerId, int group)
{
    for (int i = 0; i < kSlots; ++i)
    {
        // Both parts must match because orders and groups are looked up separately, so the same
        // number may name one of each.
        if (triggers[i] == triggerId && isGroup[i] == group)
        {
            RemoveTrigger(i);
            return;
        }
    }
}

bool st_TriggerSet::IsStale() const
{
    const std::time_t now = GetSystem().GetServerClock().GetNow();
    std::tm made{};
    std::tm today{};
    localtime_r(&created, &made);
    localtime_r(&now, &today);
    // Compares calendar days, not elapsed time: a set made at 23:59 is stale two minutes later, at
    // 00:01.
    return made.tm_yday != today.tm_yday;
}

int st_TriggerSet::CountTriggers() const
{
    int count = 0;
    for (int trigger : triggers)
        count += trigger != 0;
    return count;
}

std::string st_TriggerSet::GetTriggerNames() const
{
    std::string names;
    CPerDefOrderManager* manager = CPerDefOrderManager::GetInstance();
    if (manager == nullptr)
        return names;
    for (int i = 0; i < kSlots; ++i)
    {
        if (triggers[i] == 0)
            continue;
        const char* name = nullptr;
        size_t size = 0;
        if (isGroup[i])
        {
            if (const st_PerDefOrderGroup* group = manager->GetGroup(triggers[i]))
            {
                name = group->name;
                size = sizeof group->name;
            }
        }
        else if (const st_PerDefOrder* order = manager->GetOrder(triggers[i]))
        {
            name = order->name;
            size = sizeof order->name;
        }
        if (name == nullptr)
            continue;
        // The name may fill its array without a terminator, so the length is bounded by the
        // array's size.
        names.append(name, strnlen(name, size));
        names += ',';
    }
    return names;
}

int st_TriggerSet::SaveCfg() const
{
    CSystem& system = GetSystem();
    std::string section = Section(id);
    system.WriteCfgIntList(section.c_str(), "AlertIDs", alertIds, kSlots);
    system.WriteCfgIntList(section.c_str(), "TRIGGERS", triggers, kSlots);
    system.WriteCfgIntList(section.c_str(), "bGroupTriggers", isGroup, kSlots);
    system.CommitCfg();
    return 1;
}

int st_TriggerSet::LoadCfg(int setId)
{
    id = setId;
    std::string section = Section(setId);
    ReadList(section, "AlertIDs", alertIds);
    ReadList(section, "TRIGGERS", triggers);
    ReadList(section, "bGroupTriggers", isGroup);
    return 1;
}

int st_TriggerSet::DeleteCfg() const
{
    Tovalin_GetCfg()->RmByID(Section(id).c_str());
    GetSystem().CommitCfg();
    return 1;
}
