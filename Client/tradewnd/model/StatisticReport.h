#pragma once
// The statistics window's two day reports over the trade and position stores: P/L by
// position (per symbol and account: shares traded, realized P/L, venue fees) and executions
// by route (per route and account: shares, fees of liquidity-adding and liquidity-removing
// executions). Both count the trades that are open and not allocated away, as the account
// window and the P/L report do. Rows follow the key and then the account id. GUI thread.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class StatisticReport
{
public:
    static constexpr int kColumns = 6;
    enum Kind
    {
        kPnlByPosition = 1,
        kExecutionByRoute = 2,
    };

    struct Entry
    {
        std::string key; // symbol or route
        std::int32_t account = 0;
        int shares = 0;
        double a = 0; // realized P/L, or fees of adding executions
        double b = 0; // venue fees, or fees of removing executions
    };

    // The report a combo text names by its first character ('1' or '2'); 0 for none.
    static int KindOf(const std::string& comboText);
    static const char* Heading(int kind, int column);
    // The tooltip of a heading whose figure is not the one other windows show under a
    // similar name; "" for none.
    static const char* HeadingTip(int kind, int column);
    static std::vector<Entry> Run(int kind);
    // The row of an entry: account name, key, "%d" shares, then "%.2f" of A, B and A - B
    // (P/L) or A + B (total fees).
    static std::array<std::string, kColumns> Texts(int kind, const Entry& entry);
};
