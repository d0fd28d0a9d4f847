/*
 * Finds the accounts that match a search by walking the shared stores and returns their names. The
 * position searches share PositionAccounts and differ only in the test they pass to it; the trader
 * and branch searches walk the access and account stores. Each walk holds its store's lock and
 * copies names out, so the results stay usable after the lock is gone. Nothing removes duplicates,
 * so callers must accept a name more than once. OvernightMessage and FeedChanges work on their
 * arguments alone.
 */
#include "RiskSearch.h"

#include "CLockedIntMap.h"
#include "st_AccAccess.h"
#include "st_Account.h"
#include "st_Branch.h"
#include "st_Trader.h"

#include <algorithm>
#include <cstring>

namespace {

std::string NameOf(const st_Account& account)
{
    return std::string(account.AccName, strnlen(account.AccName, sizeof account.AccName));
}

template <class Match> std::vector<std::string> PositionAccounts(Match match)
{
    std::vector<std::string> names;
    // The lock covers the match calls too, so a test passed in should be short and must not keep a
    // reference to the position.
    ScopedLock<CLockedIntMap<st_Position*>> hold(PositionStore);
    for (auto* node = PositionStore.GetFirst(); node; node = PositionStore.GetNext(node))
    {
        const st_Position& p = *node->value;
        // Flat positions are dropped before the test; short ones, with negative shares, count.
        if (p.Shares == 0 || !match(p))
            continue;
        if (const st_Account* account = GetAccount(p.AccountId))
            names.push_back(NameOf(*account));
    }
    return names;
}

} // namespace

namespace RiskSearch {

std::vector<std::string> ByAccount(const std::string& name)
{
    if (name.empty() || GetAccountByName(name.c_str()) == nullptr)
        return {};
    return {name};
}

std::vector<std::string> ByTrader(const std::string& login)
{
    // An empty login skips the lookup and ends like an unknown one, with no names.
    const st_Trader* trader = login.empty() ? nullptr : GetTraderByName(login.c_str());
    if (trader == nullptr)
        return {};
    std::vector<std::string> names;
    ScopedLock<CLockedIntMap<st_AccAccess*>> hold(AccAccessStore);
    for (auto* node = AccAccessStore.GetFirst(); node; node = AccAccessStore.GetNext(node))
    {
        const st_AccAccess& entry = *node->value;
        if (entry.TraderId != trader->TraderId || (entry.AccFlags & 9) != 9)
            continue;
        if (const st_Account* account = GetAccount(entry.AccountId))
            names.push_back(NameOf(*account));
    }
    return names;
}

std::vector<std::string> ByBranch(const std::string& text)
{
    std::vector<std::string> names;
    std::size_t pos = 0;
    while (pos < text.size())
    {
        // npos is cut down to the text size, so the last code needs no separator after it. "NY,
        // LA" gives NY, an empty code that is skipped, and LA.
        const std::size_t end = std::min(text.find_first_of(" ,;", pos), text.size());
        const std::string code = text.substr(pos, end - pos);
        pos = end + 1;
        const st_Branch* branch = code.empty() ? nullptr : GetBranchByCode(code.c_str());
        if (branch == nullptr)
            continue;
        // Locked anew for each known code. A code typed twice lists its accounts twice.
        ScopedLock<CLockedIntMap<st_Account*>> hold(AccountStore);
        for (auto* node = AccountStore.GetFirst(); node; node = AccountStore.GetNext(node))
        {
            if (node->value->AccInt2 == branch->BranchId)
                names.push_back(NameOf(*node->value));
        }
    }
    return names;
}

std::vector<std::string> BySymbol(const std::string& symbol)
{
    if (symbol.empty())
        return {};
    return PositionAccounts([&](const st_Position& p) {
        // The length limit keeps the comparison inside the field when a symbol fills it without a
        // zero byte.
        return std::strncmp(p.Symbol, symbol.c_str(), sizeof p.Symbol) == 0;
    });
}

std::vector<std::string> ByPrefix(char prefix)
{
    return PositionAccounts([&](const st_Position& p) { return p.Symbol[0] == prefix; });
}

std::string OvernightMessage(const std::vector<std::string>& exceeded)
{
    if (exceeded.empty())
        return "All Accounts are OK.";
    std::string text;
    for (const std::string& name : exceeded)
    {
        if (!text.empty())
            text += "\r\n";
        text += "Account " + name + " has exceeded Overnight Buying Power.";
    }
    return text;
}

std::map<std::string, int> FeedChanges(const std::set<std::string>& subscribed,
                                       const std::set<std::string>& needed)
{
    std::map<std::string, int> changes;
    // Each subscribed symbol starts as a removal, and the second loop corrects those still needed.
    // Subscribed {A, B} with needed {B, C} gives A -1, B 0 and C +1.
    for (const std::string& symbol : subscribed)
        changes[symbol] = -1;
    for (const std::string& symbol : needed)
    {
        auto it = changes.find(symbol);
        if (it != changes.end())
            it->second = 0;
        else
            changes[symbol] = 1;
    }
    return changes;
}

} // namespace RiskSearch
