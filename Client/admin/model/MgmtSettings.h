#pragma once
// The looks of a management panel, kept in its configuration section: the font description,
// the background, buy and sell colours, the shown columns in order, the column widths (passed
// through untouched) and, for the order panel, the row cap of "Filter". The configuration
// dialog edits a copy. GUI thread.

#include "COLORREF.h"

#include <string>
#include <vector>

struct MgmtSettings
{
    static constexpr int kMaxColumns = 40;
    static constexpr std::size_t kMaxFont = 50;
    static constexpr int kDefaultMaxRows = 10000;
    static constexpr COLORREF kDefaultBack = 0xFFFFFF;
    static constexpr COLORREF kDefaultBuy = 0xFF0000;
    static constexpr COLORREF kDefaultSell = 0x0000FF;
    // Colours that replace all three when the background matches a side's colour.
    static constexpr COLORREF kFixedBack = 0x000000;
    static constexpr COLORREF kFixedBuy = 0x800000;
    static constexpr COLORREF kFixedSell = 0x000080;

    std::string font;
    COLORREF back = kDefaultBack;
    COLORREF buy = kDefaultBuy;
    COLORREF sell = kDefaultSell;
    // Column ids in shown order, each within the panel's table.
    std::vector<int> columns;
    // "COLWidth" as read, written back as it was.
    std::vector<int> widths;
    // As stored or typed; RowCap gives the one in force.
    int maxRows = kDefaultMaxRows;

    // Reads "COLOUR", "FONT", "COLID", "COLWidth" and, with maxRows, "MAXROWCOUNT" of the
    // section. Column ids outside 1 to columnCount are skipped and at most kMaxColumns values
    // are read; a list that is missing, starts with 0 or keeps no valid id gives every
    // column in table order. A background equal to a side's colour gives the fixed colours.
    void Load(const char* section, int columnCount, bool withMaxRows);
    // Writes "COLOUR", "FONT", "COLID" (kMaxColumns values) and, with maxRows,
    // "MAXROWCOUNT".
    void Save(const char* section, bool withMaxRows) const;
    // Writes "COLWidth" back as it was read.
    void SaveWidths(const char* section) const;

    // The rows "Filter" shows at most: 0 or less stands for the default.
    int RowCap() const { return maxRows > 0 ? maxRows : kDefaultMaxRows; }
    // Takes a chosen column list (as a configuration dialog gives it): ids outside 1 to
    // columnCount are dropped, at most kMaxColumns are kept.
    void SetColumns(const std::vector<int>& ids, int columnCount);
    // The fixed colours when the background equals the buy or the sell colour.
    void FixColours();
};
