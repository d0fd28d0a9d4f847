#pragma once
// The twenty columns of the administrator order window, in the order of its title table, and
// the order texts they show. Constant; any thread.

#include "MgmtColumn.h"

#include <string>

struct st_Order;

class OrderMgmtColumns
{
public:
    static constexpr int kCount = 20;
    // Column ids the panel reads.
    static constexpr int kBranch = 2;
    static constexpr int kTrader = 3;
    static constexpr int kSide = 5;
    static constexpr int kAccount = 15;
    // Flag bit of the not-held mark (".nr" after the route).
    static constexpr int kNotHeld = 1 << 28;

    static MgmtColumnTable<st_Order> Table();
    static std::vector<std::string> Titles() { return MgmtColumnTitles(Table()); }

    // The order type: "P", "M" or "L" for an order that is not a stop order; for a stop order
    // "SM:" or "SL:" and the stop price, "TL:" and the trail price (or the stop price and
    // "%" without one), "RG:" and the stop price for a range order; empty for any other
    // combination of the stop bits.
    static std::string OrderType(const st_Order& order);
    // "B", "SS" or "S".
    static const char* SideText(const st_Order& order);
};
