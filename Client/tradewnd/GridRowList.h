#pragma once
// The rows and columns of a grid that lists records by id (the order and trade blotters, the
// P/L report's trade list): columns by id from a column table with the headings and stored
// widths of the list's settings, a row per record found through an id-to-row index, cells
// written by column id under a field mask and rows coloured by side. One place for the rule
// that keeps the rows of the records that count, newest first. GUI thread; the grid and the
// settings belong to the owner and outlive the list.

#include "BlotterRows.h"
#include "BlotterTexts.h"
#include "CGridCtrl.h"
#include "COLORREF.h"
#include "ListWndSettings.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

class GridRowList
{
public:
    // The colours of the settings' "COLOUR", in their order.
    static constexpr int kReserved = 0;
    static constexpr int kBackground = 1;
    static constexpr int kBuyColour = 2;
    static constexpr int kSellColour = 3;

    enum class Change
    {
        kNone,
        kAdded,
        kRewritten,
        kRemoved,
    };

    GridRowList(CGridCtrl& grid, const BlotterColumn* table, const ListWndSettings& settings);

    // Empties the rows and columns and makes the columns of the settings' ids, with their
    // headings and stored widths.
    void BuildColumns();
    void ClearRows();

    const std::vector<int>& Columns() const { return m_columns; }
    // The grid column showing a column id; -1 when it is hidden.
    int ColumnOf(int id) const;
    const BlotterRows& Rows() const { return m_rows; }

    // Inserts a body row at row for the id (its item value and the index too); the row.
    int InsertRow(int row, std::int32_t id);
    void DeleteRow(int row);
    void SetCell(int row, int column, const std::string& text, bool right);
    void ColourRow(int row, bool buy);
    // Writes the cells of the shown columns due under mask; text(id) gives a cell's text.
    // The whole row takes the side's colours when the Side column is written.
    template <class Text>
    void WriteCells(int row, std::uint32_t mask, int sideId, int flags, Text text)
    {
        for (size_t column = 0; column < m_columns.size(); ++column)
        {
            const int id = m_columns[column];
            const BlotterColumn& kind = m_table[id - 1];
            if (BlotterTexts::IsDue(kind, mask))
                SetCell(row, static_cast<int>(column), text(id), kind.right);
        }
        if (ColumnOf(sideId) >= 0 && BlotterTexts::IsDue(m_table[sideId - 1], mask))
            ColourRow(row, BlotterTexts::IsBuy(flags));
    }

    // Appends a body row per id, in their order, in one pass (their item values and the
    // index too); the first new row, -1 when refused (then none is added).
    int AppendRows(const std::vector<std::int32_t>& ids);
    // Appends a row per record, in their order, and has fill(row, record) write each (with
    // FillRow), a burst of rows at a time: a row's cells are written while they are still in
    // the cache rather than after every row of a day was made. Stops at a burst the grid
    // refuses (no memory), keeping the rows written before it; the rows appended.
    template <class Record, class IdOf, class Fill>
    int AppendFilled(const std::vector<Record>& records, IdOf idOf, Fill fill)
    {
        constexpr std::size_t kBurst = 128;
        m_rows.Reserve(records.size());
        std::vector<std::int32_t> ids;
        std::size_t done = 0;
        while (done < records.size())
        {
            const std::size_t end = std::min(records.size(), done + kBurst);
            ids.clear();
            for (std::size_t n = done; n < end; ++n)
                ids.push_back(idOf(records[n]));
            int row = AppendRows(ids);
            if (row < 0)
                break;
            for (std::size_t n = done; n < end; ++n)
                fill(row++, records[n]);
            done = end;
        }
        return static_cast<int>(done);
    }
    // Writes a row AppendRows just made as WriteCells would, each cell whole in one write.
    template <class Text>
    void FillRow(int row, std::uint32_t mask, int sideId, int flags, Text text)
    {
        const bool coloured =
            ColumnOf(sideId) >= 0 && BlotterTexts::IsDue(m_table[sideId - 1], mask);
        const COLORREF fore = coloured ? SideColour(BlotterTexts::IsBuy(flags)) : CLR_DEFAULT;
        const COLORREF back = coloured ? BackColour() : CLR_DEFAULT;
        m_grid.FillRow(
            row, static_cast<int>(m_columns.size()),
            [&](int column, unsigned& format, bool& written) {
                const BlotterColumn& kind = m_table[m_columns[static_cast<size_t>(column)] - 1];
                written = BlotterTexts::IsDue(kind, mask);
                format = FillFormat(kind.right);
                if (!written)
                    return std::string();
                return std::string(text(m_columns[static_cast<size_t>(column)]));
            },
            fore, back);
    }

    // The row of a record that changed under mask: a record that no longer counts loses its
    // row; one that counts and has none gets a new row at the top, written whole; else its
    // due cells are rewritten. *shownAt, when given, takes the row written.
    template <class Text>
    Change Update(std::int32_t id, bool counts, std::uint32_t mask, int sideId, int flags,
                  Text text, int* shownAt = nullptr)
    {
        int row = m_rows.Find(id);
        Change change = Change::kRewritten;
        if (row < 0)
        {
            if (!counts || (row = InsertRow(1, id)) < 0)
                return Change::kNone;
            mask = ~0u;
            change = Change::kAdded;
        }
        else if (!counts)
        {
            DeleteRow(row);
            return Change::kRemoved;
        }
        WriteCells(row, mask, sideId, flags, text);
        if (shownAt != nullptr)
            *shownAt = row;
        return change;
    }

private:
    COLORREF SideColour(bool buy) const;
    COLORREF BackColour() const;
    // The format FillRow writes with a text: right-aligned when right, else the cell's own.
    static unsigned FillFormat(bool right)
    {
        return right ? DT_RIGHT | DT_VCENTER | DT_SINGLELINE : controls::kFormatDefault;
    }

    CGridCtrl& m_grid;
    const BlotterColumn* m_table;
    const ListWndSettings& m_settings;
    BlotterRows m_rows;
    // The shown column ids in grid order.
    std::vector<int> m_columns;
    // AppendRows' ids as the grid's item values, kept so that their room is reused.
    std::vector<std::intptr_t> m_appendData;
};
