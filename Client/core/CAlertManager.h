#pragma once
// The alert manager: owns every alert item, keyed by id, loaded from the configuration when
// it is built, and the quote and news subscriptions its armed items hold. One instance, made
// by the system object at start-up and deleted at shutdown; its constructor and destructor
// set and clear the process-wide pointer. GUI thread.

#include "CLockedIntMap.h"
#include "st_Alert.h"

#include <cstddef>
#include <functional>
#include <map>
#include <string>

class CAlertManager;

// Decides which alert items an event fires, fires them and keeps the feeds they need; the
// alert subsystem installs one. The default does nothing. GUI thread.
class AlertEvaluator
{
public:
    virtual ~AlertEvaluator() = default;
    virtual void CheckAll(CAlertManager& /*manager*/, int /*kind*/, void* /*data*/) {}
    virtual void Arm(CAlertManager& /*manager*/) {}
    virtual void TurnOffSound(CAlertManager& /*manager*/) {}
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

    // Event kinds of CheckAll (st_AlertEvent's).
    static constexpr int kEventTimer = st_AlertEvent::kTimer;      // data: none
    static constexpr int kEventOrder = st_AlertEvent::kOrderEvent; // data: the st_OrderEvent
    static constexpr int kEventNews = st_AlertEvent::kNews;        // data: the live st_News
    // Evaluates the alert items for an event of the kind; 1.
    int CheckAll(int kind, void* data);
    // Brings the quote and news subscriptions and the order-event listener in line with the
    // armed items; 1.
    int Arm();
    // Silences every item (kSounding), the sound playing and the alert voice; 1.
    int TurnOffSound();
    // Installs evaluator (not owned) for every manager; null restores the default.
    static void SetEvaluator(AlertEvaluator* evaluator);

    // A new item's id, never one a stored record names; ids never pass the 32-bit range.
    int NextId();
    st_Alert* GetAlert(int id);
    // Loads every item whose section has an "ALERTNAME" key, then arms; 1.
    int LoadAll();
    // Removes the item from the map, deletes its section and the item; false when unknown.
    bool DeleteAlert(int id);
    // The silent item of a trigger tied to an order: "_WndOrder_Tgr_<id>" on "O3<order id>",
    // enabled, deleted once it fires, sending the group (isGroup) or the predefined order of
    // actionId. Entered under a new id and saved; the caller files it in the order's trigger
    // set and re-arms.
    st_Alert& AddOrderTrigger(int orderId, const char* symbol, int actionId, int isGroup);

    // Items by id; callers add, change and remove items directly, then Arm, which gives the
    // map more buckets once it holds more items than buckets (a map of up to 64 items keeps
    // its first 64 buckets and their order).
    static constexpr std::size_t kFirstBuckets = 64;
    CLockedIntMap<st_Alert*> m_items{kFirstBuckets};

    // The subscriptions held for the armed items: symbol -> kSubscribeQuote, "" ->
    // kSubscribeNews. Kept by the evaluator, with the quote link (opaque) they went through.
    static constexpr int kSubscribeQuote = 1;
    static constexpr int kSubscribeNews = 2;
    std::map<std::string, int> m_subscriptions;
    const void* m_subscribedThrough = nullptr;

private:
    void Grow();
    // Every alert id a stored record names: alert sections (named or not), trigger sets' slots.
    void ForEachNamedId(const std::function<void(int id)>& name);

    int m_nextId = 1;
    std::size_t m_buckets = kFirstBuckets;
};
