#pragma once
// The twenty-three columns of the administrator trade window, in the order of its title
// table, and the trade texts they show. Constant; any thread.

#include "MgmtColumn.h"

#include <string>

struct st_Trade;

class TradeMgmtColumns
{
public:
    static constexpr int kCount = 23;
    static constexpr int kRoute = 7;
    // The filter option that marks liquidity in the Route column.
    static constexpr int kLiquidityMarks = 1;

    static MgmtColumnTable<st_Trade> Table();
    static std::vector<std::string> Titles() { return MgmtColumnTitles(Table()); }

    // "B", "SS" or "S".
    static const char* SideText(const st_Trade& trade);
    // "P" (neither capacity bit), "A" (bit 16) or "RLS" (bit 17 alone).
    static const char* CapacityText(const st_Trade& trade);
    // The route; with the liquidity marks on, and for any route but SMTG and SNET, followed by
    // "+" (added liquidity) or "-", then "r" when routed out and "b" for a box position.
    static std::string RouteText(const st_Trade& trade, int options);
};
