#pragma once

#include "CDC.h"
#include "FigureAdvances.h"

#include <optional>
#include <string>
#include <unordered_map>

class CGridCellBase;
class CGridDefaultCell;

// The widths (GetCellExtent's) of many cells of one grid, for sizing a column to its cells.
// Cells that show one line of text alone, in the body's font and margin, measure alike when
// their texts match, and so do figures that differ only in their digits when the font gives
// every digit one advance: a column of a day's ids, prices or times is laid out once per
// shape of text instead of once per row. A figure in a font whose figure characters do not
// kern is summed from their advances without a look-up. Lives for one pass over the cells;
// GUI thread.
class CellTextWidths
{
public:
    explicit CellTextWidths(const CGridDefaultCell& body);

    int Width(CGridCellBase& cell);
    // Width for a cell known to measure as the body does (a body cell of the plain class of
    // this grid in the body's looks, in one line), whose text is text.
    int PlainWidth(CGridCellBase& cell, const char* text)
    {
        // Once the pass knows the body's looks, the common answers without a call: a figure
        // summed from its advances, or the text of the cell above.
        if (m_looksKnown)
        {
            if (m_figureAdvances != nullptr && *text != '\0')
            {
                if (const int width = m_figureAdvances->Width(text); width >= 0)
                {
                    return width + m_figureMargins;
                }
            }
            if (m_alike && IsLastKey(text, *m_alike))
            {
                return m_last->second;
            }
        }
        return PlainWidthLooked(cell, text);
    }

private:
    // PlainWidth past the answers it gives without a call.
    int PlainWidthLooked(CGridCellBase& cell, const char* text);
    bool IsPlain(const CGridCellBase& cell) const;
    // Whether text is the key of m_last's entry: the text with its digits made '0' where
    // digits are alike.
    bool IsLastKey(const char* text, bool digitsAlike) const
    {
        if (m_last == nullptr)
        {
            return false;
        }
        const std::string& key = m_last->first;
        std::size_t n = 0;
        for (; text[n] != '\0'; ++n)
        {
            const char c = digitsAlike && text[n] >= '0' && text[n] <= '9' ? '0' : text[n];
            if (n == key.size() || key[n] != c)
            {
                return false;
            }
        }
        return n == key.size();
    }
    bool DigitsAlike();
    // Whether every digit has the advance of '0' in font, as GetTextExtent measures them.
    static bool DigitsAlikeIn(const CFont& font);
    // The body font's figure advances when they add up and the font is upright; else null.
    const controls::FigureAdvances* Advances();

    const CGridDefaultCell& m_body;
    CDC m_dc;
    std::optional<bool> m_digitsAlike;
    std::optional<const controls::FigureAdvances*> m_advances;
    std::unordered_map<std::string, int> m_widths;
    // The text being looked up, kept so its room is reused.
    std::string m_key;
    // The body's margin, taken at the first plain cell: the looks stay for one pass.
    std::optional<int> m_margin;
    // The entry the last text measured through the map found (entries stay where they are).
    const std::pair<const std::string, int>* m_last = nullptr;
    // Taken at the first plain cell, with m_margin: Advances() and four margins; and
    // DigitsAlike() once it was asked.
    bool m_looksKnown = false;
    const controls::FigureAdvances* m_figureAdvances = nullptr;
    int m_figureMargins = 0;
    std::optional<bool> m_alike;
};
