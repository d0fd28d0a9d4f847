#pragma once
// The predefined-order manager: owns every predefined order and group, keyed by id, loaded
// from the configuration when it is built, and the level 1 subscriptions of the symbols its
// orders are sent on. One instance, made by the system object at
// start-up and deleted at shutdown; its constructor and destructor set and clear the
// process-wide pointer. GUI thread.

#include "CLockedIntMap.h"
#include "st_PerDefOrder.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

class QComboBox;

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
    // New ids, never one that an order, group, alert or trigger set names; they never pass
    // the 32-bit range.
    int NewOrderId();
    int NewGroupId();
    // Loads every order ("PDONAME" key) and group ("PDOGPNAME" key) of the configuration; 1.
    // The next ids then pass every id a stored record still names (a deleted group its
    // orders still carry, a trigger slot, an alert's action), so no new order or group is
    // taken for one that is gone.
    int LoadAll();
    // Subscribes the level 1 of the symbols of the orders that need a quote and releases the
    // symbols no order needs any more; 1. Defined with the sending (Client/triggers).
    int Resubscribe();
    // Empties the combo box and lists every group's name with its id as item data, in map
    // order; selects the group of that id (none when it is not listed). Returns 1. Defined
    // with the widget helpers (Client/core/gui).
    int FillGroupCombo(QComboBox* combo, int groupId);

    CLockedIntMap<st_PerDefOrder*> m_orders{64};
    CLockedIntMap<st_PerDefOrderGroup*> m_groups{16};
    // The symbols subscribed for the orders, and the quote link (opaque) they went through.
    std::set<std::string> m_subscriptions;
    const void* m_subscribedThrough = nullptr;

private:
    // The orders by id for runs of look-ups (a grid's rows, one per order): built from the
    // map's walk once the map has stayed unchanged over a few look-ups, so that each is a
    // probe instead of a walk of a chain; any change to the map retires it. Open addressing
    // over a power-of-two table, at most half full; the first node of an id in the walk,
    // which is the one Find gives.
    struct OrderIndex
    {
        std::vector<std::pair<int, st_PerDefOrder*>> table; // value null: free
        std::uint64_t changes = 0;                          // the map's, when built
        int lookups = 0; // look-ups through the map since its last change
        bool built = false;

        static std::size_t Home(int id, std::size_t mask)
        {
            return (static_cast<std::uint32_t>(id) * 0x9E3779B1u) & mask;
        }
    };
    st_PerDefOrder* IndexedOrder(int id);
    void BuildOrderIndex();

    void PassNamedIds();
    // Every id of an order (group false) or a group that a record names: stored sections,
    // orders' baskets and trigger slots, alerts' actions, trigger sets' slots.
    void ForEachNamedId(const std::function<void(int id, bool group)>& name);
    // The ids of that kind held or named, for the lowest free id once the range is spent.
    std::set<int> TakenIds(bool groups);

    int m_nextOrderId = 1;
    int m_nextGroupId = 1;
    OrderIndex m_orderIndex;
};
