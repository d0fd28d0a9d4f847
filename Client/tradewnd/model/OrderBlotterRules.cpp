/*
 * Puts order rows in sequence and picks the orders that a cancel command reaches. Compare and Sort
 * share CompareNamed, so a single comparison and a full sort agree; they differ only in when
 * account names are looked up. CancelTargets first gathers the trader's accounts and then scans
 * the orders, holding one store's lock at a time.
 */
#include "OrderBlotterRules.h"

#include "CCritLock.h"
#include "TextHelpers.h"
#include "st_AccAccess.h"
#include "st_Account.h"
#include "st_Order.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace {

// The rule with the account names looked up.
int CompareNamed(const char* nameA, const st_Order& a, const char* nameB, const st_Order& b)
{
    if (int c = std::strcmp(nameA, nameB); c != 0)
        return c;
    if (int c = FieldText(a.symb).compare(FieldText(b.symb)); c != 0)
        return c;
    // Gives -1, 0 or 1. Returning the difference as an int would make 10.25 and 10.50 equal.
    return (a.price > b.price) - (a.price < b.price);
}

} // namespace

int OrderBlotterRules::Compare(const st_Order* a, const st_Order* b)
{
    if (a == nullptr || b == nullptr)
        return (a == nullptr) - (b == nullptr);
    char nameA[16];
    char nameB[16];
    GetAccountName(a->Account, nameA);
    GetAccountName(b->Account, nameB);
    return CompareNamed(nameA, *a, nameB, *b);
}

void OrderBlotterRules::Sort(std::vector<const st_Order*>& orders)
{
    struct Named
    {
        char name[16];
        const st_Order* order;
    };
    std::vector<Named> named(orders.size());
    for (std::size_t i = 0; i < orders.size(); ++i)
    {
        named[i].order = orders[i];
        if (orders[i] != nullptr)
            GetAccountName(orders[i]->Account, named[i].name);
    }
    std::stable_sort(named.begin(), named.end(), [](const Named& a, const Named& b) {
        // The name of a missing order is left unset, so this test must come before the names are
        // read. Two missing orders count as equal, which the sort needs for a consistent order.
        if (a.order == nullptr || b.order == nullptr)
            return a.order != nullptr && b.order == nullptr;
        return CompareNamed(a.name, *a.order, b.name, *b.order) < 0;
    });
    for (std::size_t i = 0; i < orders.size(); ++i)
        orders[i] = named[i].order;
}

std::vector<std::int32_t> OrderBlotterRules::CancelTargets(std::int32_t traderId,
                                                           const char* symbol)
{
    std::unordered_set<std::int32_t> accounts;
    {
        // The inner block releases this lock before the order store is locked, so the two are not
        // held together here.
        ScopedLock<CLockedIntMap<st_AccAccess*>> hold(AccAccessStore);
        for (auto* node = AccAccessStore.GetFirst(); node; node = AccAccessStore.GetNext(node))
        {
            const st_AccAccess* entry = node->value;
            if (entry != nullptr && entry->TraderId == traderId && entry->AccFlags != 0)
                accounts.insert(entry->AccountId);
        }
    }
    std::vector<std::int32_t> ids;
    ScopedLock<CLockedIntMap<st_Order*>> hold(OrderStore);
    for (auto* node = OrderStore.GetFirst(); node; node = OrderStore.GetNext(node))
    {
        const st_Order* order = node->value;
        if (order == nullptr || !order->IsOpen() || accounts.count(order->Account) == 0)
            continue;
        // A null symbol means all symbols; otherwise the whole symbol must match.
        if (symbol != nullptr && FieldText(order->symb) != symbol)
            continue;
        // Ids are collected instead of pointers, because the list is used after the lock on the
        // store is gone.
        ids.push_back(order->OrderID);
    }
    return ids;
}
