/*
 * Stores a list window's layout as two parts end to end, the window base's block and then the
 * grid's column widths, and calls the base's own versions by qualified name so that a derived
 * override is not entered.
 */
#include "GridLayoutBlock.h"

#include "CGridCtrl.h"
#include "CWndFrm.h"
#include "ColumnWidthBlock.h"

int GridLayoutBlock::Save(CWndFrm& wnd, const CGridCtrl& grid, void* buffer, int max)
{
    const int base = wnd.CWndFrm::SaveLayout(buffer, max);
    if (base <= 0)
        return 0;
    ColumnWidthBlock own;
    for (int column = 0; column < grid.GetColumnCount(); ++column)
        own.widths.push_back(grid.GetColumnWidth(column));
    // The widths get what the base left: with max 500 and base 120, they may use 380 bytes.
    const int used = own.Write(static_cast<char*>(buffer) + base, static_cast<size_t>(max - base));
    return used == 0 ? 0 : base + used;
}

int GridLayoutBlock::Load(CWndFrm& wnd, CGridCtrl& grid, const void* block, int length)
{
    const int base =
        CWndFrm::GetLayoutVersion() >= 3 ? CWndFrm::kLayoutSize : CWndFrm::kLayoutSizeV2;
    if (block == nullptr || length < base)
        return 0;
    ColumnWidthBlock own;
    const int used =
        own.Read(static_cast<const char*>(block) + base, static_cast<size_t>(length - base));
    // Return before touching the grid.
    if (wnd.CWndFrm::LoadLayout(block, length) == 0)
        return 0; // the window could not be made and is gone
    for (size_t column = 0; column < own.widths.size(); ++column)
    {
        const int width = own.widths[column];
        // Widths beyond the grid's last column are skipped, and a negative width leaves its column
        // alone.
        if (width >= 0 && static_cast<int>(column) < grid.GetColumnCount())
            grid.SetColumnWidth(static_cast<int>(column), width);
    }
    return base + used;
}
