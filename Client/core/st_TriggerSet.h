#pragma once
// The triggers tied to one order: up to ten predefined orders or groups to send when it is
// filled, each watched by one alert item. Keyed by the order's token or id in the system
// object's trigger-set map and kept in configuration section "TriggerSet<id>". GUI thread.

#include <cstdint>
#include <ctime>
#include <string>

struct st_TriggerSet
{
    static constexpr int kSlots = 10;

    int isGroup[kSlots] = {};
    int triggers[kSlots] = {};
    int keep = 0; // the session start's keep mark
    int id = 0;
    int alertIds[kSlots] = {};
    int spare[kSlots] = {};
    std::time_t created = 0; // not stored

    // Stamps the creation time from the server clock.
    st_TriggerSet();

    // Fills the first slot without a trigger; nothing when all ten are taken.
    void AddTrigger(int triggerId, int group, int alertId);
    // Clears the slot's trigger and group flag; its alert id is left to the caller.
    void RemoveTrigger(int slot);
    // Clears the first slot holding that trigger with that group flag.
    void RemoveTriggerById(int triggerId, int group);
    int CountTriggers() const;
    // True when the set was made on another day of the year (local time) than the server's
    // now.
    bool IsStale() const;
    // "name," for every used slot: the group's or the predefined order's name. A slot whose
    // order or group no longer exists is left out.
    std::string GetTriggerNames() const;

    // Save and delete commit the configuration (CSystem::CommitCfg).
    int SaveCfg() const;
    // Reads section "TriggerSet<setId>" and takes that id; 1.
    int LoadCfg(int setId);
    int DeleteCfg() const;
};
