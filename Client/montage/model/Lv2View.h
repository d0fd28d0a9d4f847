#pragma once
// The rows a level-2 panel side shows in its view: the merged montage of a stock, an option's
// exchange quotes, the single-book orders or a venue book, each row with its cell texts, its
// colour group, its monitor colours and the record a click or a sticky removal works from.
// The record keeps the values, never a pointer into the book, which quote packets free at any
// time. GUI thread; reads the symbol or option, owns nothing.

#include "COLORREF.h"
#include "CRect.h"
#include "st_Lv2Settings.h"

#include <cstdint>
#include <string>
#include <vector>

class CSymbolData;
struct st_BookEntry;
struct st_Option;

// What a drawn row leaves behind for a click, a size-cell refresh and "Remove Sticky Quotes".
struct st_Lv2Row
{
    bool used = false; // false ends the side's row table
    int kind = 0;
    int shares = 0;
    double price = 0;
    std::uint32_t code = 0; // a quote's market maker; an option quote's exchange letter
    std::int32_t ref = 0;   // a single-book order's reference
    // The size cell as drawn, for redrawing it alone.
    CRect sizeCell;
    COLORREF sizeText = 0;
    COLORREF sizeBack = 0;
};

// One drawn row.
struct Lv2Line
{
    st_Lv2Row record;
    int number = 0;                                     // row number of the view, from 1
    std::string cells[st_Lv2Settings::kColAccSize + 1]; // by column id
    COLORREF back = 0;
    COLORREF text = 0;
    int group = 0;   // colour group; -1 for a closed quote
    int monitor = 0; // monitor group whose colours the row takes, 0 for none
    // Column ids (bit 1 << id) drawn in the monitor group's colours.
    unsigned monitorCells = 0;
    // The size cell is redrawn alone when a single-book order's size changes.
    bool keepsSizeCell = false;
};

// Colour groups down a side: a row further than the band from the group's price starts the
// next group; after group 7 the groups alternate between 6 and 7.
class Lv2ColourGroups
{
public:
    explicit Lv2ColourGroups(double band) : m_band(band) {}
    // The group of a row at price.
    int Next(double price);

private:
    double m_band;
    int m_index = 0;
    double m_price = 0;
};

class Lv2View
{
public:
    static constexpr int kMaxRows = 100;
    static constexpr COLORREF kClosedBack = 0xB4B4B4;

    explicit Lv2View(const st_Lv2Settings& settings) : m_settings(settings) {}

    // The rows of one side (0 bid, 1 ask) whose numbers lie above first and up to last, at
    // most kMaxRows; a stock's view when symbol is set, else the option's book in mode 0.
    std::vector<Lv2Line> Side(int side, CSymbolData* symbol, const st_Option* option, int first,
                              int last) const;

    // A market maker's four characters ("PACI" as "ARCA").
    static std::string MakerName(std::uint32_t code);
    // Whether the list text holds name (any separator); an empty name is in no list.
    static bool ListHas(const char* list, const std::string& name);
    // The row's name as a click passes it.
    static std::string ClickName(const st_Lv2Row& row);

private:
    struct Source;
    class Builder;

    const st_Lv2Settings& m_settings;
};
