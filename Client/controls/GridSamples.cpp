/*
 * Widens a column to its sample's text extent plus margins and never narrows it: a 50-pixel sample
 * needs 58, so 60 stays.
 */
#include "GridSamples.h"

#include "CGridCtrl.h"

void WidenToSample(CGridCtrl& grid, int column, const char* sample)
{
    // The cell's text margins on either side.
    constexpr int kMargins = 8;
    if (column < 0 || column >= grid.GetColumnCount())
        return;
    const int width = grid.GetCellTextExtent(0, column, sample).cx + kMargins;
    if (width > grid.GetColumnWidth(column))
        grid.SetColumnWidth(column, width);
}
