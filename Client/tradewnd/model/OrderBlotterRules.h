#pragma once
// The order blotter's decisions that are not about one cell: the order in which sorted rows
// stand and which orders the cancel commands reach. GUI thread.

#include <cstdint>
#include <vector>

struct st_Order;

class OrderBlotterRules
{
public:
    // Orders compare by account name, then symbol, then price: negative when a sorts before
    // b. A missing order sorts after every order, so a row whose order is gone sorts last.
    static int Compare(const st_Order* a, const st_Order* b);
    // Sorts orders by Compare, keeping the given order among equal ones (so each lands after
    // those before it, as when they are inserted one by one). Each account name is looked up
    // once, not once per comparison.
    static void Sort(std::vector<const st_Order*>& orders);
    // The open orders of every account on which the trader has an access entry with
    // permissions, in the symbol only when one is given: their ids.
    static std::vector<std::int32_t> CancelTargets(std::int32_t traderId, const char* symbol);
};
