/*
 * Keeps two maps by id, orders and groups, filled from numbered configuration sections when the
 * manager is built and freed when it is destroyed. GetOrder holds the order map's lock around
 * IndexedOrder, which uses the map's own Find until a run of look-ups without a change makes it
 * build a hash table. New ids are sought against TakenIds, which joins the map's keys with the ids
 * that ForEachNamedId finds in sections, orders, alerts and trigger sets.
 */
#include "CPerDefOrderManager.h"

#include "CfgSections.h"
#include "st_Alert.h"
#include "st_TriggerSet.h"

#include <limits>

namespace {

CPerDefOrderManager* g_instance = nullptr;

} // namespace

CPerDefOrderManager::CPerDefOrderManager()
{
    // Loading comes before the instance is published, so GetInstance does not hand out a manager
    // whose maps are still being filled.
    LoadAll();
    g_instance = this;
}

CPerDefOrderManager::~CPerDefOrderManager()
{
    g_instance = nullptr;
    DeleteCfgItems(m_orders);
    DeleteCfgItems(m_groups);
}

CPerDefOrderManager* CPerDefOrderManager::GetInstance()
{
    return g_instance;
}

st_PerDefOrder* CPerDefOrderManager::GetOrder(int id)
{
    // The lock covers the index as well as the map, and building the table can throw on
    // allocation, so the handler unlocks before passing the exception on.
    m_orders.Lock();
    st_PerDefOrder* order = nullptr;
    try
    {
        order = IndexedOrder(id);
    }
    catch (...)
    {
        m_orders.Unlock();
        throw;
    }
    m_orders.Unlock();
    return order;
}

st_PerDefOrder* CPerDefOrderManager::IndexedOrder(int id)
{
    // Look-ups between changes are few while orders are entered one by one: the index is
    // built only for a run of them.
    static constexpr int kLookupsBeforeIndex = 16;
    static constexpr int kOrdersForIndex = 64;
    OrderIndex& index = m_orderIndex;
    const std::uint64_t changes = m_orders.GetChanges();
    // A different change count means the table may hold stale pointers, so it is dropped and the
    // run of look-ups starts over.
    if (changes != index.changes)
    {
        index.changes = changes;
        index.lookups = 0;
        index.built = false;
    }
    // With 64 orders or more and no change in between, the 17th look-up builds the table; the
    // first 16 use Find.
    if (!index.built && ++index.lookups > kLookupsBeforeIndex &&
        m_orders.GetCount() >= kOrdersForIndex)
        BuildOrderIndex();
    if (!index.built)
    {
        auto* node = m_orders.Find(id);
        return node ? node->value : nullptr;
    }
    // The table size is a power of two, so the mask wraps the probe, and at least half the slots
    // are empty, so the search for an unknown id ends at a null order.
    const std::size_t mask = index.table.size() - 1;
    for (std::size_t at = OrderIndex::Home(id, mask);; at = (at + 1) & mask)
    {
        const auto& [key, order] = index.table[at];
        if (order == nullptr || key == id)
            return order;
    }
}

void CPerDefOrderManager::BuildOrderIndex()
{
    OrderIndex& index = m_orderIndex;
    std::size_t size = 16;
    // 100 orders need 200 slots, so the size doubles from 16 to 256.
    while (size < static_cast<std::size_t>(m_orders.GetCount()) * 2)
        size *= 2;
    index.table.assign(size, {0, nullptr});
    const std::size_t mask = size - 1;
    for (auto* node = m_orders.GetFirst(); node; node = m_orders.GetNext(node))
    {
        // A null value hides the older nodes of its id from Find: such a map stays with
        // Find until it changes.
        if (node->value == nullptr)
        {
            index.lookups = std::numeric_limits<int>::min();
            return;
        }
        std::size_t at = OrderIndex::Home(node->key, mask);
        // Stops at a free slot or at the same id; a slot already holding the id is kept, so the
        // node met first wins.
        while (index.table[at].second != nullptr && index.table[at].first != node->key)
            at = (at + 1) & mask;
        if (index.table[at].second == nullptr)
            index.table[at] = {node->key, node->value};
    }
    index.built = true;
}

st_PerDefOrderGroup* CPerDefOrderManager::GetGroup(int id)
{
    auto* node = m_groups.Find(id);
    return node ? node->value : nullptr;
}

int CPerDefOrderManager::NewOrderId()
{
    return NextFreeId(m_nextOrderId, [this] { return TakenIds(false); });
}

int CPerDefOrderManager::NewGroupId()
{
    return NextFreeId(m_nextGroupId, [this] { return TakenIds(true); });
}

std::set<int> CPerDefOrderManager::TakenIds(bool groups)
{
    std::set<int> ids;
    if (groups)
        AddKeys(m_groups, ids);
    else
        AddKeys(m_orders, ids);
    ForEachNamedId([&](int id, bool group) {
        if (group == groups && id > 0)
            ids.insert(id);
    });
    return ids;
}

int CPerDefOrderManager::LoadAll()
{
    // Both lists are found before either is loaded: loading reads the store.
    const std::vector<int> orders = FindCfgSections("PDONAME", "PDO");
    const std::vector<int> groups = FindCfgSections("PDOGPNAME", "PDOGP");
    LoadCfgItems(m_orders, orders, &m_nextOrderId);
    LoadCfgItems(m_groups, groups, &m_nextGroupId);
    // Runs last because it walks the loaded orders for the groups and triggers they name.
    PassNamedIds();
    return 1;
}

void CPerDefOrderManager::PassNamedIds()
{
    ForEachNamedId(
        [this](int id, bool group) { PassId(group ? m_nextGroupId : m_nextOrderId, id); });
}

void CPerDefOrderManager::ForEachNamedId(const std::function<void(int id, bool group)>& name)
{
    // Sections without a name key are not loaded, but still there.
    for (int n : FindNumberedSections("PDO"))
        name(n, false);
    for (int n : FindNumberedSections("PDOGP"))
        name(n, true);
    for (auto* node = m_orders.GetFirst(); node; node = m_orders.GetNext(node))
    {
        const st_PerDefOrder& order = *node->value;
        // A deleted basket's orders keep its id: a new basket taking it would gather them.
        name(order.groupId, true);
        for (int i = 0; i < st_PerDefOrder::kSlots; ++i)
            name(order.triggers[i], order.isGroup[i] != 0);
    }
    for (int n : FindNumberedSections("ALERT"))
    {
        st_Alert alert;
        alert.LoadCfg(n);
        // The flags say whether actionId names an order or a group; with both set it is reported
        // as each.
        if (alert.flags & st_Alert::kOrderAction)
            name(alert.actionId, false);
        if (alert.flags & st_Alert::kGroupAction)
            name(alert.actionId, true);
    }
    for (int n : FindNumberedSections("TriggerSet"))
    {
        st_TriggerSet set;
        set.LoadCfg(n);
        for (int i = 0; i < st_TriggerSet::kSlots; ++i)
            name(set.triggers[i], set.isGroup[i] != 0);
    }
}
