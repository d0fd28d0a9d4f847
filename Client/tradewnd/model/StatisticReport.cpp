/*
 * Sums trades, and for the P/L report also positions, into one entry per text key and account. Run
 * collects them in a map local to the call, so no totals carry over, and the map's order becomes
 * the row order. The trade store's lock is released before the position store's is taken, so Run
 * never holds both. What a and b mean depends on the kind, so Heading and Texts need the same kind
 * that Run was given.
 */
#include "StatisticReport.h"

#include "NumberFormat.h"
#include "st_Account.h"
#include "st_Trade.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <utility>

namespace {

constexpr const char* kPnlHeadings[StatisticReport::kColumns] = {"ACCID",    "SYMB",   "Shares",
                                                                 "Realized", "ECNFEE", "P & L"};
constexpr const char* kRouteHeadings[StatisticReport::kColumns] = {"Account", "Route",  "Shares",
                                                                   "AddLiq",  "RemLiq", "TotalLiq"};

template <size_t N> std::string Field(const char (&text)[N])
{
    return std::string(text, strnlen(text, N));
}

using Entries = std::map<std::pair<std::string, std::int32_t>, StatisticReport::Entry>;

// Finds the entry of a key and account, or adds one with zero totals. The map key is built from a
// copy of the text, so key is still whole when it is moved into the new entry.
StatisticReport::Entry& At(Entries& entries, std::string key, std::int32_t account)
{
    auto [it, added] = entries.try_emplace({key, account});
    if (added)
    {
        it->second.key = std::move(key);
        it->second.account = account;
    }
    return it->second;
}

} // namespace

int StatisticReport::KindOf(const std::string& comboText)
{
    if (comboText.empty())
        return 0;
    // Only the first character counts, so the rest of the combo text can be worded freely.
    if (comboText[0] == '1')
        return kPnlByPosition;
    return comboText[0] == '2' ? kExecutionByRoute : 0;
}

const char* StatisticReport::Heading(int kind, int column)
{
    if (column < 0 || column >= kColumns)
        return "";
    // A kind other than the route report, 0 included, gets the P/L headings.
    return kind == kExecutionByRoute ? kRouteHeadings[column] : kPnlHeadings[column];
}

const char* StatisticReport::HeadingTip(int kind, int column)
{
    if (kind == kPnlByPosition && column == 5)
        return "Realized P/L less venue fees: no unrealized P/L, commission or sell fees";
    if (kind == kPnlByPosition && column == 3)
        return "Realized P/L of the account's positions in the symbol";
    return "";
}

std::vector<StatisticReport::Entry> StatisticReport::Run(int kind)
{
    Entries entries;
    {
        ScopedLock<const CLockedIntMap<st_Trade*>> hold(TradeStore);
        for (auto* node = TradeStore.GetFirst(); node; node = TradeStore.GetNext(node))
        {
            const st_Trade* trade = node->value;
            // The trades the account window and the P/L report count: a busted trade or a
            // master allocated away would count its shares and fees twice.
            if (trade == nullptr || !trade->IsOpenUnallocated())
                continue;
            const double fee = trade->GetEcnFee();
            // A kind that is neither report adds no entry, so Run(0) returns no rows.
            if (kind == kPnlByPosition)
            {
                Entry& entry = At(entries, Field(trade->symb), trade->Account);
                entry.shares += trade->qty;
                entry.b += fee;
            }
            else if (kind == kExecutionByRoute)
            {
                Entry& entry = At(entries, Field(trade->route), trade->Account);
                entry.shares += trade->qty;
                // A negative fee is a rebate for adding liquidity.
                (fee < 0 ? entry.a : entry.b) += fee;
            }
        }
    }
    if (kind == kPnlByPosition)
    {
        // Positions join the entries the trades made. A position without counted trades still gets
        // a row, with 0 shares, and several positions of one symbol and account are added up.
        ScopedLock<const CLockedIntMap<st_Position*>> hold(PositionStore);
        for (auto* node = PositionStore.GetFirst(); node; node = PositionStore.GetNext(node))
        {
            if (const st_Position* position = node->value)
                At(entries, Field(position->Symbol), position->AccountId).a += position->Realized;
        }
    }
    std::vector<Entry> rows;
    rows.reserve(entries.size());
    for (auto& [key, entry] : entries)
        rows.push_back(std::move(entry));
    return rows;
}

std::array<std::string, StatisticReport::kColumns> StatisticReport::Texts(int kind,
                                                                          const Entry& entry)
{
    char account[24] = {};
    GetAccountName(entry.account, account);
    // Fees are taken off the P/L, so a rebate raises it: 100.00 realized and fees of -2.50 give
    // 102.50. The route report adds its two sides: -3.00 and 5.00 give 2.00.
    const double last = kind == kExecutionByRoute ? entry.a + entry.b : entry.a - entry.b;
    return {account,
            entry.key,
            std::to_string(entry.shares),
            core::FormatMoney(entry.a),
            core::FormatMoney(entry.b),
            core::FormatMoney(last)};
}
