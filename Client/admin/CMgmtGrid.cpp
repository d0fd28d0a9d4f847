/*
 * Runs the base heading click first, so the panel indexes the new row order.
 */
#include "CMgmtGrid.h"

#include "CMgmtPanel.h"

CMgmtGrid::CMgmtGrid(CMgmtPanel* panel) : m_panel(panel) {}

void CMgmtGrid::OnFixedRowClick(const CGridCellPos& cell)
{
    CGridCtrl::OnFixedRowClick(cell);
    if (GetHeaderSort() && IsValid(cell))
        m_panel->OnRowsSorted();
}
