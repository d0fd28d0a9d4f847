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
        m_grid.SetItemText(0, static_cast<int>(column), m_table[id - 1].heading);
        if (const int width = m_settings.WidthOf(id); width > 0)
            m_grid.SetColumnWidth(static_cast<int>(column), width);
    }
}

void GridRowList::ClearRows()
{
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
    const int made = m_grid.InsertRow("", row >= m_grid.GetRowCount() ? -1 : row);
    if (made < 0)
        return -1;
    m_grid.SetItemData(made, 0, id);
    m_rows.Insert(made, id);
    return made;
}

void GridRowList::DeleteRow(int row)
{
    m_grid.DeleteRow(row);
    m_rows.Remove(row);
}

void GridRowList::SetCell(int row, int column, const std::string& text, bool right)
{
    m_grid.SetItemText(row, column, text.c_str());
    if (right)
        m_grid.SetItemFormat(row, column, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
}

void GridRowList::ColourRow(int row, bool buy)
{
    const auto text = static_cast<COLORREF>(m_settings.colours[buy ? kBuyColour : kSellColour]);
    const auto back = static_cast<COLORREF>(m_settings.colours[kBackground]);
    for (int column = 0; column < m_grid.GetColumnCount(); ++column)
    {
        m_grid.SetItemFgColour(row, column, text);
        m_grid.SetItemBkColour(row, column, back);
    }
}
