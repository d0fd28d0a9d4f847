#pragma once
// The alert manager: owns every alert item, keyed by id, loaded from the configuration when
// it is built. One instance, made by the system object at start-up and deleted at shutdown;
// its constructor and destructor set and clear the process-wide pointer. GUI thread.

#include "CLockedIntMap.h"
#include "st_Alert.h"

class CAlertManager
{
public:
    CAlertManager();
    ~CAlertManager();
    CAlertManager(const CAlertManager&) = delete;
    CAlertManager& operator=(const CAlertManager&) = delete;

    // The live instance, or null.
    static CAlertManager* GetInstance();

    int NextId() { return m_nextId++; }
    st_Alert* GetAlert(int id);
    // Loads every item whose section has an "ALERTNAME" key; 1.
    int LoadAll();
    // Removes the item from the map, deletes its section and the item; false when unknown.
    bool DeleteAlert(int id);

    // Items by id; callers add, change and remove items directly.
    CLockedIntMap<st_Alert*> m_items{64};

private:
    int m_nextId = 1;
};
