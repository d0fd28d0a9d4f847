#pragma once

#include "BlockList.h"
#include "CGridCellPos.h"
#include "CRect.h"

#include <cstdint>
#include <vector>

namespace controls {

// Scroll request codes, with the Windows scroll message numbers.
enum ScrollCode
{
    kScrollLineUp = 0,
    kScrollLineDown = 1,
    kScrollPageUp = 2,
    kScrollPageDown = 3,
    kScrollThumbPosition = 4,
    kScrollThumbTrack = 5,
    kScrollTop = 6,
    kScrollBottom = 7,
    kScrollEnd = 8,
};

// Which of the grid's own scroll bars to show, their largest positions and their pages.
struct ScrollBarLayout
{
    bool showHorz = false;
    bool showVert = false;
    int horzRange = 0;
    int vertRange = 0;
    int horzPage = 0;
    int vertPage = 0;
};

// The grid's geometry without a window: row heights, column widths, the fixed (heading) rows
// and columns that stay in place, the scroll position in pixels and the client size. Maps
// cells to client pixels and back, tells what is visible and works out scroll steps.
// GUI thread; a plain value the grid owns.
class GridGeometry
{
public:
    // Rows are inserted and removed anywhere in long lists (a print at the top, the oldest
    // at the bottom, a sorted place in the middle): blocks take each without moving the rest.
    platform::BlockList<std::uint32_t> rowHeights;
    std::vector<std::uint32_t> colWidths;

    int RowCount() const { return static_cast<int>(rowHeights.size()); }
    int ColumnCount() const { return static_cast<int>(colWidths.size()); }
    int FixedRowCount() const { return m_fixedRows; }
    int FixedColumnCount() const { return m_fixedCols; }
    void SetFixedRowCount(int count);
    void SetFixedColumnCount(int count);

    // -1 out of range.
    int RowHeight(int row) const;
    int ColumnWidth(int col) const;
    int FixedRowHeight() const;
    int FixedColumnWidth() const;
    int TotalWidth() const;
    int TotalHeight() const;

    bool IsValid(int row, int col) const
    {
        return row >= 0 && row < RowCount() && col >= 0 && col < ColumnCount();
    }

    void SetClientSize(int width, int height);
    CSize ClientSize() const { return m_client; }
    void SetScrollPos(int horz, int vert);
    int HorzScrollPos() const { return m_scrollH; }
    int VertScrollPos() const { return m_scrollV; }

    // The first non-fixed cell shown at the top left, cached until the scroll position or
    // the counts change.
    CGridCellPos TopLeftNonFixedCell(bool force = false) const;
    void InvalidateTopLeft() { m_topLeftValid = false; }
    // The non-fixed cells that reach into the client area; rect gets (0, 0, right, bottom)
    // of the last of them, clipped to the client.
    CGridCellSpan VisibleNonFixedCellRange(CRect* rect = nullptr) const;
    bool CellOrigin(int row, int col, CPoint* origin) const;
    // Right and bottom are the cell's last pixel (inclusive), as the painting passes use them.
    bool CellRect(int row, int col, CRect* rect) const;
    CGridCellPos CellFromPoint(CPoint point, bool allowFixed) const;
    // A partly shown cell counts as visible.
    bool IsCellVisible(int row, int col) const;
    // The cell's rectangle when the cell is visible (IsCellVisible), in one walk.
    bool VisibleCellRect(int row, int col, CRect* rect) const;

    // The bars for a client of clientSize when the grid's own bars are hidden; barWidth and
    // barHeight are the vertical bar's width and the horizontal bar's height. An outside
    // bar takes no room from the client.
    ScrollBarLayout LayoutScrollBars(CSize clientSize, int barWidth, int barHeight,
                                     bool outsideHorz, bool outsideVert) const;
    // The scroll position after a scroll request; range is the bar's largest position.
    int VertScrollTarget(int code, int range, int trackPos) const;
    int HorzScrollTarget(int code, int range, int trackPos) const;

private:
    // The cell's origin, when the cell starts inside the client area.
    bool VisibleOrigin(int row, int col, CPoint* origin) const;

    int m_fixedRows = 0;
    int m_fixedCols = 0;
    CSize m_client;
    int m_scrollH = 0;
    int m_scrollV = 0;
    mutable CGridCellPos m_topLeft;
    mutable bool m_topLeftValid = false;
};

} // namespace controls
