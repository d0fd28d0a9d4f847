/*
 * Replaces an account's risk tables and looks up entries in them. The account-wide settings are
 * copied into a record of the account's own, while the symbol map and route list are taken over
 * and freed at the next replacement.
 */
#include "st_AccRisk.h"

#include "RecordStore.h"
#include "st_Account.h"

#include <cstring>

bool st_RoutePerm::AllowsExchange(char letter) const
{
    static constexpr char kLetters[] = "NAQUuOF";
    // strchr would find the terminator for letter 0, so that case is split off and counts as
    // allowed.
    const char* at = letter ? std::strchr(kLetters, letter) : nullptr;
    if (!at)
        return true;
    // The position gives the bit: 'Q' is at 2, so 0x4 is tested.
    return (Flags & (1 << (at - kLetters))) != 0;
}

void SetAccRisk(st_Account& account, const st_AccRisk& risk)
{
    if (!account.Risk)
        account.Risk = new st_AccRisk{};
    *account.Risk = risk;
}

void SetSymRisk(st_Account& account, SymRiskMap* symbols)
{
    if (account.SymRisk)
    {
        core::FreeRecords(*account.SymRisk);
        delete account.SymRisk;
    }
    if (symbols && symbols->GetCount() == 0)
    {
        delete symbols;
        symbols = nullptr;
    }
    account.SymRisk = symbols;
}

void SetRoutePerms(st_Account& account, st_RoutePerm* routes)
{
    while (st_RoutePerm* route = account.RoutePerms)
    {
        // The head moves on first, because next is gone once the node is deleted.
        account.RoutePerms = route->next;
        delete route;
    }
    account.RoutePerms = routes;
}

st_SymRisk* FindSymRisk(const st_Account& account, const char* symbol)
{
    if (!account.SymRisk)
        return nullptr;
    auto* node = account.SymRisk->Find(symbol);
    return node ? node->value : nullptr;
}
