#pragma once
// Cell texts and column descriptions that the order and trade blotters share. GUI thread.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One column kind of a blotter: its heading, the record field whose change rewrites it (-1:
// every notice), whether its numbers are right-aligned, and a text as wide as what its cells
// commonly hold.
struct BlotterColumn
{
    const char* heading;
    int field;
    bool right;
    const char* sample;
};

class BlotterTexts
{
public:
    // The flag word bits the side text reads (the same in orders and trades).
    static constexpr int kBuyBit = 1 << 6;
    static constexpr int kShortBit = 1 << 7;
    static constexpr int kCloseBit = 1 << 22;

    // "B" or "S", then " Close" or " Open" for an option symbol ('+' first); a short sale of
    // a stock is "SS".
    static std::string SideText(int flags, std::string_view symbol);
    static bool IsBuy(int flags) { return (flags & kBuyBit) != 0; }
    // The account's name, or the id when the account is unknown.
    static std::string AccountText(std::int32_t accountId);
    // Whether the column's cell is written for a notice with this field mask.
    static bool IsDue(const BlotterColumn& column, std::uint32_t mask)
    {
        return column.field < 0 || (mask >> column.field & 1u) != 0;
    }
    // The headings of a column table, for the Configure dialog.
    static std::vector<std::string> Headings(const BlotterColumn* table, int count);
};
