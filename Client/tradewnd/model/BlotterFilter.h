#pragma once
// The window filter of the order and trade blotters, set in their Configure dialog and kept
// in memory only: a side, a symbol, a route and an account name, each empty (or 0) for any.
// GUI thread.

#include <string>

struct st_Order;
struct st_Trade;

struct BlotterFilter
{
    // Side codes; any other value sets no condition.
    static constexpr char kAnySide = 0;
    static constexpr char kBuy = 'B';
    static constexpr char kSell = 'S';
    static constexpr char kShort = 3;
    static constexpr size_t kMaxSymbol = 19;
    static constexpr size_t kMaxRoute = 9;
    static constexpr size_t kMaxAccount = 9;

    char side = kAnySide;
    std::string symbol;
    std::string route;
    std::string account;

    // Buy: the buy bit set and the short bit clear; sell: both clear; short: the short bit
    // set and the buy bit clear. The account counts only when it names an account; symbol
    // and route compare exactly.
    bool PassOrder(const st_Order& order) const;
    bool PassTrade(const st_Trade& trade) const;
    void Clear() { *this = BlotterFilter{}; }

    // The side combo box's texts: "BUY", "SELL", "SHORT", else "".
    static const char* SideName(char side);
    // The code of a side text; 0 for any other text.
    static char SideFromName(const std::string& name);
};
