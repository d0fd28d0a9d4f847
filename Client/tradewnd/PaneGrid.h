#pragma once
// The grid a trading window shows as its pane: made at the window's pane id and told to the
// window as its owner, with one fixed heading row and no editing; in the list look also
// without title tips and focus frame and with selection on. And the widths of its shown
// columns kept by column id in the window's settings. GUI thread.

#include <vector>

class CGridCtrl;
class CRect;
class QWidget;
struct ListWndSettings;
namespace controls {
class GridOwner;
}

class PaneGrid
{
public:
    static void Create(CGridCtrl& grid, QWidget* wnd, controls::GridOwner* owner, const CRect& rect,
                       bool listLook);
    // Keeps each shown column's current width under its id (ids in grid order).
    static void StoreShownWidths(const CGridCtrl& grid, const std::vector<int>& ids,
                                 ListWndSettings& settings);
};
