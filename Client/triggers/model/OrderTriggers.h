#pragma once
// The triggers the orders window attaches to a working order by its id: one silent alert item
// per trigger that sends a basket or a predefined order once the order is done, and the order's
// trigger set, both kept in the configuration so that they outlive a restart while the order
// is open. GUI thread.

class OrderTriggers
{
public:
    static constexpr const char* kLimitText =
        "You are limited to add 10 triggers to each order only. If you do need more than that, "
        "please organize your predefined order into one single basket and use that basket as "
        "your only trigger! Thanks.";
    static constexpr const char* kLimitTitle = "Verode Vadaza's Advice";

    // Whether the order's set has no free slot left.
    static bool IsFull(int orderId);
    // IsFull, and then the trader is shown the ten-trigger advice.
    static bool RefuseWhenFull(int orderId);
    // Attaches the group or predefined order of actionId to the order: the alert item
    // "_WndOrder_Tgr_<alert id>" on "O3<order id>", saved and armed, and the trigger in the
    // first free slot of the order's set (made when missing), saved. created: the predefined
    // order was just made for this, so channel 14 is told too. Channel 13 is told. The alert
    // id; 0 without an alert manager, for an unknown order, or when the set is full (the
    // advice is shown and nothing is made).
    static int Add(int orderId, int actionId, int isGroup, bool created);
    // Clears slot of the order's set and deletes the slot's alert. The set is saved, or its
    // section removed once it holds no trigger. Channel 13 is told.
    static void Remove(int orderId, int slot);
    // The predefined order behind slot of the order's set; 0 for a group slot, an empty slot
    // or an order that no longer exists.
    static int EditTarget(int orderId, int slot);
};
