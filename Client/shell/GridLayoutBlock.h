#pragma once
// The desktop layout block of a list window: the window base's block, then its grid's column
// widths in grid order (ColumnWidthBlock). GUI thread.

class CGridCtrl;
class CWndFrm;

class GridLayoutBlock
{
public:
    // The bytes written in all; 0 when the buffer cannot hold them.
    static int Save(CWndFrm& wnd, const CGridCtrl& grid, void* buffer, int max);
    // Reads the base's block (which makes the window, or deletes it when it cannot), then
    // gives the grid's columns the widths the block holds for them; a block that ends after
    // the base's part, or whose count does not fit it, leaves the widths as they are. The
    // bytes used; 0 as CWndFrm::LoadLayout answers it, when the window may be gone.
    static int Load(CWndFrm& wnd, CGridCtrl& grid, const void* block, int length);
};
