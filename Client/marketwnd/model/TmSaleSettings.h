#pragma once
// Everything a time and sale print list can be set to: its seven colours, font, grid and
// display options, exchange filter, columns, size filter and monitor group. New lists start
// from the configuration entries ("TSColor", "TimeSell") that "Save as Default" writes; a list
// carries its own copy in desktop files (the exchange filter lives only there). The settings
// dialog edits a copy. GUI thread.

#include "TmSaleFormat.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct TmSaleSettings
{
    static constexpr int kMaxColumns = 10;
    static constexpr size_t kMaxFont = 49;
    static constexpr size_t kMaxMonitor = 99;
    static constexpr int kDefaultWidth = 30;

    // Grid flags.
    static constexpr int kHorzLines = 0x01;
    static constexpr int kVertLines = 0x02;
    static constexpr int kShare100 = 0x04;
    static constexpr int kAbbreviation = 0x08;
    static constexpr int kLessFlicker = 0x10;
    static constexpr int kFastPaint = 0x20;
    static constexpr int kNyseTape = 0x40;

    // Size-filter signs.
    static constexpr int kBelow = 0;
    static constexpr int kAtMost = 1;
    static constexpr int kAbove = 2;
    static constexpr int kAtLeast = 3;

    // Indexed by TmSaleColour; 0x00BBGGRR.
    std::array<uint32_t, kTsColours> colours{};
    std::string font;
    int grid = 0;
    uint32_t exchangeMask = 0xFFFFFFFF;
    // Column ids in shown order, ended by 0, and the widths of those positions in pixels.
    std::array<int, kMaxColumns> columns{kTsColPrice, kTsColQty, kTsColTime, kTsColExch};
    std::array<int, kMaxColumns> widths{30, 40, 60, 30};
    bool sizeFilterOn = false;
    int filterShares = 0;
    int filterSign = kBelow;
    std::string monitor;
    uint32_t monitorText = 0;
    uint32_t monitorBack = 0;
    bool monitorWholeRow = false;

    // The configuration entries; missing ones read as 0 or empty, a class colour equal to the
    // background becomes its contrast colour, and no columns or widths give the four default
    // columns and their widths. The exchange filter shows every exchange.
    void LoadDefaults();
    // "Save as Default": the entries LoadDefaults reads (not the exchange filter).
    void SaveAsDefault() const;

    // The desktop block of the list's settings.
    std::string WriteBlock() const;
    // Reads a block of size bytes: the four first widths always, each later group only when
    // it is there whole (a width no column can take reads as the default), so a block from an older
    // program keeps the remaining settings. A text without its terminator ends the block and keeps
    // the setting. The bytes used; 0 when the first group is short (nothing is changed then).
    size_t ReadBlock(const void* block, size_t size);

    // The chosen columns: up to the first id of 0.
    int ColumnCount() const;
    // Takes a new column set and order; each column keeps the width it had, a new one gets 0.
    void SetColumns(const std::vector<int>& ids);
    // A chosen column without a positive width gets the default width.
    void FixWidths();
    // Whether the size filter lets a print of that size through.
    bool PassesSizeFilter(int size) const;
};
