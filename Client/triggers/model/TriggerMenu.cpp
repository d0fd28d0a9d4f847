/*
 * Numbers the baskets, then the predefined orders, through one shared position counter, so a
 * chosen command leads back through m_table to the id and kind behind it. Build must run before
 * Find, which reads the table Build filled. The remove and edit entries carry the slot in the
 * command instead and need no table.
 */
#include "TriggerMenu.h"

#include "CPerDefOrderManager.h"
#include "CSystem.h"
#include "st_TriggerSet.h"

#include <cstring>

void TriggerMenu::Build(int orderId)
{
    *this = TriggerMenu{};
    CPerDefOrderManager* manager = CPerDefOrderManager::GetInstance();
    if (manager == nullptr)
        return;
    auto* found = orderId != 0 ? GetSystem().GetTriggerSets().Find(orderId) : nullptr;
    canAdd = found == nullptr || found->value->CountTriggers() < st_TriggerSet::kSlots;
    int position = 0;
    bool full = !canAdd;
    for (auto* node = manager->m_groups.GetFirst(); node && !full;
         node = manager->m_groups.GetNext(node))
    {
        // Position 21 would give 33023 + 21 = 33044, the value of kNotShown, so the table stops at
        // 20.
        if (++position > kPositions)
        {
            notShownAtTop = full = true;
            break;
        }
        m_table[position] = {node->key, 1};
        addBasket.push_back({node->value->GetDescription(), kAddBase + position});
    }
    for (auto* node = manager->m_orders.GetFirst(); node && !full;
         node = manager->m_orders.GetNext(node))
    {
        if (++position > kPositions)
        {
            addSingle.push_back({"Not Shown Here", kNotShown});
            full = true;
            break;
        }
        m_table[position] = {node->key, 0};
        addSingle.push_back({node->value->GetDescription(), kAddBase + position});
    }

    if (found == nullptr)
        return;
    const st_TriggerSet& set = *found->value;
    for (int slot = 0; slot < st_TriggerSet::kSlots; ++slot)
    {
        if (set.triggers[slot] == 0)
            continue;
        std::string text;
        if (set.isGroup[slot])
        {
            // strnlen because the name may fill its array without a terminator.
            if (const st_PerDefOrderGroup* group = manager->GetGroup(set.triggers[slot]))
                text.assign(group->name, strnlen(group->name, sizeof group->name));
        }
        else if (const st_PerDefOrder* order = manager->GetOrder(set.triggers[slot]))
        {
            text = order->GetDescription();
        }
        // A trigger whose record is gone keeps its entries, with empty text.
        remove.push_back({text, kRemoveBase + slot});
        edit.push_back({text, kEditBase + slot});
    }
}

const TriggerMenu::Position* TriggerMenu::Find(int command) const
{
    // Index 0 is never filled; command 33026 gives position 3.
    const int position = command - kAddBase;
    if (position < 1 || position > kPositions || m_table[position].id == 0)
        return nullptr;
    return &m_table[position];
}
