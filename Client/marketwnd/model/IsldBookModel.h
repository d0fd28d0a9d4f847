#pragma once
// What a single-venue book window shows of one side: a row per order in book order, banded
// into price groups, and the caption with the best bid and ask. Plain functions over the
// symbol's side lists; GUI thread (the lists are walked without their lock).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CSymbolData;
struct st_IsldBookEntry;

// One order of a side as its row shows it; group counts the price groups from 1.
struct IsldBookRow
{
    std::string price;
    std::string size;
    int group = 0;
};

// One order of a side before its texts are made.
struct IsldBookLevel
{
    double price = 0;
    int32_t shares = 0;
    int group = 0;
};

class IsldBookModel
{
public:
    // Prices closer than this to the group's first price stay in its group.
    static constexpr double kGroupSlack = 0.00001;
    // The background of rows below the last order.
    static constexpr uint32_t kBlankBack = 0xFFFFFF;

    // The rows of a side from its first order. An order opens a new group when its price is
    // more than groupSize (+ slack) away from the price that opened the current group.
    static std::vector<IsldBookRow> SideRows(const st_IsldBookEntry* first, double groupSize);
    // The same rows with their prices and shares as numbers.
    static std::vector<IsldBookLevel> SideLevels(const st_IsldBookEntry* first, double groupSize);
    // The texts of a row.
    static IsldBookRow RowOf(const IsldBookLevel& level);
    // The background of a row of the group: band1 for odd groups, band2 for even ones.
    static uint32_t GroupBack(int group, uint32_t band1, uint32_t band2)
    {
        return group % 2 != 0 ? band1 : band2;
    }
    // " SYM bid(shares/100)-ask(shares/100)", "-(-)" for an empty side; " SYM" without data.
    static std::string Caption(const char* symbol, const CSymbolData* data);
};

// The book's own fields of its desktop layout block, after the window base's block: the
// symbol (20 bytes, 11 in desktops of version 13 or lower) and the five column widths as
// int32, little-endian. Any thread.
struct IsldBookBlock
{
    static constexpr int kSymbolSize = 20;
    static constexpr int kOldSymbolSize = 11;
    static constexpr int kColumns = 5;
    static constexpr int kSize = kSymbolSize + 4 * kColumns;

    char symbol[kSymbolSize] = {};
    // -1: not in the block, or not a width a column can take.
    std::array<int, kColumns> widths{-1, -1, -1, -1, -1};

    // kSize, or 0 when max bytes cannot hold the fields.
    int Write(void* buffer, std::size_t max) const;
    // Reads each field whose bytes are all within length: the bytes used.
    int Read(const void* block, std::size_t length, int layoutVersion);
};
