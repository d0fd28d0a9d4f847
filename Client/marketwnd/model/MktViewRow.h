#pragma once
// What one cell of a market viewer row shows for a quote or an option: its text, its tick
// image, its direction for the up and down colours, and whether it flashes. The viewer's grid
// applies it; nothing here knows a widget. GUI thread (it reads the stores).

#include <string>

class CSymbolData;
struct st_Option;

// One cell's new content.
struct MktViewCell
{
    std::string text;
    int image = -1;     // image of the system image list, -1 none
    int direction = 0;  // -1 falling, 1 rising, 0 neither
    bool flash = false; // the field changed under the update's mask
};

// A change against a base (previous close or open), as the change columns show it.
struct MktViewChange
{
    bool present = false; // false: the base is 0 and the cells stay empty
    std::string change;   // "%.3f" without trailing zeros
    std::string percent;  // "%.1f" beyond +-1 %, else "%.2f", without trailing zeros
    int direction = 0;
};

class MktViewRow
{
public:
    // Level 1 mask bits that make a cell flash.
    static constexpr int kQuoteBid = 0x08;
    static constexpr int kQuoteAsk = 0x02;
    static constexpr int kQuoteSizes = 0x04 | 0x10;
    // Option quote mask bits, as the option quote message sets them.
    static constexpr int kOptionBid = 0x04;
    static constexpr int kOptionAsk = 0x20;
    static constexpr int kOptionSizes = 0x08 | 0x40;
    // A mask of all ones rewrites a row without flashing.
    static constexpr int kFullRefresh = 0xFFFF;

    // The change of value against base.
    static MktViewChange Change(double value, double base);
    // Last at the day's high or low (within 0.000001).
    static bool AtHigh(const CSymbolData& q);
    static bool AtLow(const CSymbolData& q);
    // Fills cell for column id from the quote; false for the Symbol column and unknown ids,
    // whose cells a row update leaves alone.
    static bool QuoteCell(int id, CSymbolData& q, int mask, MktViewCell& cell);
    // The same for an option row: only ids Tick to Range; the others keep their text.
    static bool OptionCell(int id, const st_Option& o, int mask, MktViewCell& cell);
};
