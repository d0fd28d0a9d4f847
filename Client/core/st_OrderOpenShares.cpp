// What the account has open and held in a symbol: open order leaves and net positions.
#include "st_Account.h"
#include "st_Order.h"

#include <cstring>
#include <strings.h>

namespace {

bool SameSymbol(const st_Order& order, const char* symbol)
{
    return std::strncmp(order.symb, symbol, sizeof order.symb) == 0;
}

bool IsSell(const st_Order& order)
{
    return !order.IsBuy();
}

// Calls count(order) for every open order of the account in the symbol on the side that
// wanted(order) picks, but for the order of id leaveOut: the order store's orders, then the
// pending copies that the store does not hold yet. A copy whose acceptance came after its
// record (or never came) would otherwise be counted a second time beside its order.
template <class Wanted, class Count>
void ForOpenOrders(std::int32_t accountId, const char* symbol, std::int32_t leaveOut, Wanted wanted,
                   Count count)
{
    {
        ScopedLock<CLockedIntMap<st_Order*>> hold(OrderStore);
        for (auto* node = OrderStore.GetFirst(); node; node = OrderStore.GetNext(node))
        {
            const st_Order& order = *node->value;
            if (order.Account == accountId && SameSymbol(order, symbol) && order.IsOpen() &&
                (leaveOut == 0 || order.OrderID != leaveOut) && wanted(order))
                count(order);
        }
    }
    ScopedLock<CLockedIntMap<st_Order*>> hold(PendingOrderStore);
    for (auto* node = PendingOrderStore.GetFirst(); node; node = PendingOrderStore.GetNext(node))
    {
        const st_Order& pending = *node->value;
        if (pending.Account != accountId || !SameSymbol(pending, symbol) || !pending.IsOpen() ||
            !wanted(pending))
            continue;
        if (const std::int32_t filed = FiledOrderOf(pending);
            filed != 0 && (filed == leaveOut || OrderStore.Find(filed)))
            continue;
        count(pending);
    }
}

} // namespace

int GetOpenSellShares(std::int32_t accountId, const char* symbol, double reference, int* marketable,
                      std::int32_t leaveOut)
{
    int total = 0;
    int inReach = 0;
    ForOpenOrders(accountId, symbol, leaveOut, IsSell, [&](const st_Order& order) {
        total += order.lvsqty;
        if (order.IsMarket() || order.price <= reference + 0.010000001)
            inReach += order.lvsqty;
    });
    if (marketable)
        *marketable = inReach;
    return total;
}

int GetOpenBuyShares(std::int32_t accountId, const char* symbol, std::int32_t leaveOut)
{
    int total = 0;
    ForOpenOrders(
        accountId, symbol, leaveOut, [](const st_Order& order) { return order.IsBuy(); },
        [&](const st_Order& order) { total += order.lvsqty; });
    return total;
}

int GetOpenOrderShares(std::int32_t accountId, const char* symbol, std::vector<st_Order*>* orders,
                       int* buyShares, int* sellShares, std::int32_t leaveOut)
{
    int found = 0;
    if (buyShares)
        *buyShares = 0;
    if (sellShares)
        *sellShares = 0;
    ScopedLock<CLockedIntMap<st_Order*>> hold(OrderStore);
    for (auto* node = OrderStore.GetFirst(); node; node = OrderStore.GetNext(node))
    {
        st_Order* order = node->value;
        if (order->Account != accountId || !order->IsOpen() || !SameSymbol(*order, symbol) ||
            (leaveOut != 0 && order->OrderID == leaveOut))
            continue;
        ++found;
        if (orders)
            orders->push_back(order);
        int* side = order->IsBuy() ? buyShares : sellShares;
        if (side)
            *side += order->qty;
    }
    return found;
}

int GetNetPosition(std::int32_t accountId, const char* symbol)
{
    int net = 0;
    for (auto* node = PositionStore.FindFirst(accountId); node;
         node = PositionStore.FindNextSame(accountId, node))
    {
        const st_Position& position = *node->value;
        if (strncasecmp(position.Symbol, symbol, sizeof position.Symbol) == 0)
            net += position.GetSignedShares();
    }
    return net;
}
