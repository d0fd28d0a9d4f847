/*
 * Keeps a grid's body rows and the id list m_rows in step: inserting, appending, deleting and
 * clearing here change both, so a row number means the same in each. Row 0 holds the headings.
 * Columns come from the settings and must be built before cells are filled.
 */
#include "GridRowList.h"

#include "CGridCtrl.h"

GridRowList::GridRowList(CGridCtrl& grid, const BlotterColumn* table,
                         const ListWndSettings& settings)
    : m_grid(grid), m_table(table), m_settings(settings)
{
}

void GridRowList::BuildColumns()
{
    ClearRows();
    m_grid.SetColumnCount(0);
    m_columns = m_settings.Columns();
    m_grid.SetColumnCount(static_cast<int>(m_columns.size()));
    for (size_t column = 0; column < m_columns.size(); ++column)
    {
        const int id = m_columns[column];
        // Column ids start at 1 and the table at 0, so id 3 takes its heading from m_table[2].
        m_grid.SetItemText(0, static_cast<int>(column), m_table[id - 1].heading);
        if (const int width = m_settings.WidthOf(id); width > 0)
            m_grid.SetColumnWidth(static_cast<int>(column), width);
    }
}

void GridRowList::ClearRows()
{
    // One row stays, for the headings.
    m_grid.SetRowCount(1);
    m_rows.Clear();
}

int GridRowList::ColumnOf(int id) const
{
    for (size_t column = 0; column < m_columns.size(); ++column)
    {
        if (m_columns[column] == id)
            return static_cast<int>(column);
    }
    return -1;
}

int GridRowList::InsertRow(int row, std::int32_t id)
{
    // A row at or past the end is passed as -1 to append: with 5 rows, 5 and above do so. The id
    // is recorded at the row the grid reports, not the one asked for.
    const int made = m_grid.InsertRow("", row >= m_grid.GetRowCount() ? -1 : row);
    if (made < 0)
        return -1;
    m_grid.SetItemData(made, 0, id);
    m_rows.Insert(made, id);
    return made;
}

int GridRowList::AppendRows(const std::vector<std::int32_t>& ids)
{
    if (ids.empty())
        return -1;
    // Copied into a member to give the grid an array of its item data type.
    m_appendData.assign(ids.begin(), ids.end());
    const int first = m_grid.AppendRows(static_cast<int>(ids.size()), m_appendData.data());
    if (first < 0)
        return -1;
    int row = first;
    // The new rows are consecutive: with first = 4, three ids go to rows 4, 5 and 6.
    for (const std::int32_t id : ids)
        m_rows.Insert(row++, id);
    return first;
}

void GridRowList::DeleteRow(int row)
{
    m_grid.DeleteRow(row);
    m_rows.Remove(row);
}

// With right false the cell's format is left as it was, not reset to the left.
void GridRowList::SetCell(int row, int column, const std::string& text, bool right)
{
    m_grid.SetItemText(row, column, text.c_str());
    if (right)
        m_grid.SetItemFormat(row, column, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
}

COLORREF GridRowList::SideColour(bool buy) const
{
    return static_cast<COLORREF>(m_settings.colours[buy ? kBuyColour : kSellColour]);
}

COLORREF GridRowList::BackColour() const
{
    return static_cast<COLORREF>(m_settings.colours[kBackground]);
}

void GridRowList::ColourRow(int row, bool buy)
{
    const COLORREF text = SideColour(buy);
    const COLORREF back = BackColour();
    for (int column = 0; column < m_grid.GetColumnCount(); ++column)
    {
        m_grid.SetItemFgColour(row, column, text);
        m_grid.SetItemBkColour(row, column, back);
    }
}
