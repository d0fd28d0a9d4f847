#pragma once
// The predefined-order manager: owns every predefined order and group, keyed by id, loaded
// from the configuration when it is built. One instance, made by the system object at
// start-up and deleted at shutdown; its constructor and destructor set and clear the
// process-wide pointer. GUI thread.

#include "CLockedIntMap.h"
#include "st_PerDefOrder.h"

class CPerDefOrderManager
{
public:
    CPerDefOrderManager();
    ~CPerDefOrderManager();
    CPerDefOrderManager(const CPerDefOrderManager&) = delete;
    CPerDefOrderManager& operator=(const CPerDefOrderManager&) = delete;

    static CPerDefOrderManager* GetInstance();

    st_PerDefOrder* GetOrder(int id);
    st_PerDefOrderGroup* GetGroup(int id);
    int NewOrderId() { return m_nextOrderId++; }
    int NewGroupId() { return m_nextGroupId++; }
    // Loads every order ("PDONAME" key) and group ("PDOGPNAME" key) of the configuration; 1.
    int LoadAll();

    CLockedIntMap<st_PerDefOrder*> m_orders{64};
    CLockedIntMap<st_PerDefOrderGroup*> m_groups{16};

private:
    int m_nextOrderId = 1;
    int m_nextGroupId = 1;
};
