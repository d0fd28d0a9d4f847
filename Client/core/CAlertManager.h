#pragma once
// The alert manager: owns every alert item, keyed by id, loaded from the configuration when
// it is built. One instance, made by the system object at start-up and deleted at shutdown;
// its constructor and destructor set and clear the process-wide pointer. GUI thread.

#include "CLockedIntMap.h"
#include "st_Alert.h"

class CAlertManager;

// Decides which alert items an event fires and fires them; the alert subsystem installs one.
// The default fires nothing. GUI thread.
class AlertEvaluator
{
public:
    virtual ~AlertEvaluator() = default;
    virtual void CheckAll(CAlertManager& /*manager*/, int /*kind*/, void* /*data*/) {}
};

class CAlertManager
{
public:
    CAlertManager();
    ~CAlertManager();
    CAlertManager(const CAlertManager&) = delete;
    CAlertManager& operator=(const CAlertManager&) = delete;

    // The live instance, or null.
    static CAlertManager* GetInstance();

    // Event kinds of CheckAll.
    static constexpr int kEventNews = 2; // data: the st_News item of a live headline
    // Evaluates the alert items for an event of the kind; 1.
    int CheckAll(int kind, void* data);
    // Installs evaluator (not owned) for every manager; null restores the default.
    static void SetEvaluator(AlertEvaluator* evaluator);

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
