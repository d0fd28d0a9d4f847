#include "GridRowSink.h"

#include "CGridCtrl.h"

#include <utility>

GridRowSink::GridRowSink(CGridCtrl* grid, std::function<void()> repaint)
    : m_grid(grid), m_repaint(std::move(repaint))
{
}

void GridRowSink::AttachGrid(CGridCtrl* grid, std::function<void()> repaint)
{
    m_grid = grid;
    m_repaint = std::move(repaint);
}

int GridRowSink::InsertRow(int before)
{
    // An appended row is made as InsertRow makes it, without moving the rows after it.
    return before < 0 ? m_grid->AppendRows(1) : m_grid->InsertRow("", before);
}

void GridRowSink::DeleteRow(int row)
{
    m_grid->DeleteRow(row);
}

void GridRowSink::DeleteDataRows()
{
    m_grid->SetRowCount(m_grid->GetFixedRowCount());
}

int GridRowSink::GetRowCount() const
{
    return m_grid->GetRowCount();
}

void GridRowSink::SetText(int row, int col, const std::string& text)
{
    m_grid->SetItemText(row, col, text.c_str());
}

void GridRowSink::SetRowKey(int row, std::intptr_t key)
{
    m_grid->SetItemData(row, 0, key);
}

void GridRowSink::SetRowColours(int row, COLORREF text, COLORREF back)
{
    m_grid->SetRowColours(row, text, back);
}

void GridRowSink::RowsChanged(int row, bool inserted)
{
    if (!inserted)
    {
        // Redrawing a row lays the grid out again after rows moved (its scroll range sums
        // every row's height): left to the whole repaint when one is coming.
        if (!m_wholePending)
            m_grid->RedrawRow(row);
    }
    else if (m_repaint)
    {
        m_wholePending = true;
        m_repaint();
    }
    else
    {
        m_grid->Refresh();
    }
}
