/*
 * Sets up the grid of a trading window's pane and hands its column widths back to the settings.
 */
#include "PaneGrid.h"

#include "CGridCtrl.h"
#include "CWndFrm.h"
#include "ListWndSettings.h"

void PaneGrid::Create(CGridCtrl& grid, QWidget* wnd, controls::GridOwner* owner, const CRect& rect,
                      bool listLook)
{
    grid.Create(rect, wnd, CWndFrm::kPaneId);
    grid.setObjectName(QString::number(CWndFrm::kPaneId));
    grid.SetOwner(owner);
    // The single row exists before it is made the fixed heading, so the body starts empty.
    grid.SetRowCount(1);
    grid.SetFixedRowCount(1);
    grid.SetEditable(false);
    if (!listLook)
        return;
    grid.EnableTitleTips(false);
    grid.SetFocusFrame(false);
    grid.EnableSelection(true);
}

void PaneGrid::StoreShownWidths(const CGridCtrl& grid, const std::vector<int>& ids,
                                ListWndSettings& settings)
{
    // Collected in grid order, so that widths[n] belongs to ids[n].
    std::vector<int> widths;
    for (int column = 0; column < grid.GetColumnCount(); ++column)
        widths.push_back(grid.GetColumnWidth(column));
    settings.TakeWidths(ids, widths);
}
