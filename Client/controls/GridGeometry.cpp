/*
 * Works out where a grid's cells lie from the row heights, column widths, heading counts, client
 * size and scroll position. TopLeftNonFixedCell turns the pixel scroll position into the first
 * scrolling cell shown; origins, hit tests and visible ranges add up sizes from there, so that
 * cell starts exactly at the headings' edge. Its answer is cached until a setter clears
 * m_topLeftValid or the caller passes force. The scroll bar methods only calculate: a new position
 * takes effect through SetScrollPos.
 */
#include "GridGeometry.h"

#include <algorithm>
#include <numeric>

namespace controls {

namespace {

// Adds the sizes in [from, to) after clamping both ends, so a range outside the list gives 0: with
// three sizes of 20, Sum(sizes, 1, 9) is 40. The 64-bit total is capped at the largest int instead
// of overflowing.
template <class Sizes> int Sum(const Sizes& sizes, int from, int to)
{
    from = std::clamp(from, 0, static_cast<int>(sizes.size()));
    to = std::clamp(to, from, static_cast<int>(sizes.size()));
    std::int64_t total = std::accumulate(sizes.begin() + from, sizes.begin() + to, std::int64_t{0});
    return static_cast<int>(std::min<std::int64_t>(total, 0x7FFFFFFF));
}

// An index outside the list gives -1, which keeps it apart from a row or column of size 0.
template <class Sizes> int Size(const Sizes& sizes, int index)
{
    return index >= 0 && index < static_cast<int>(sizes.size())
               ? static_cast<int>(sizes[static_cast<std::size_t>(index)])
               : -1;
}

// The first index from `from` whose running end passes `pos`, starting at `start`; -1 when
// the sizes end first.
template <class Sizes> int IndexAt(const Sizes& sizes, int from, int to, int start, int pos)
{
    // With sizes 20, 0, 30, start 0 and pos 20, the running ends are 20, 20 and 50, so the answer
    // is 2: a pixel on a boundary belongs to the next cell, and a cell of size 0 is not hit.
    int edge = start;
    for (int i = from; i < to; ++i)
    {
        edge += static_cast<int>(sizes[static_cast<std::size_t>(i)]);
        if (edge > pos)
        {
            return i;
        }
    }
    return -1;
}

// One scroll step along one axis: sizes of rows (or columns), the fixed count, the first
// non-fixed index shown, the client extent, and the fixed extent.
template <class Sizes>
int ScrollTarget(const Sizes& sizes, int fixed, int first, int client, int fixedExtent, int pos,
                 int code, int range, int trackPos)
{
    int count = static_cast<int>(sizes.size());
    switch (code)
    {
    case kScrollLineDown:
        if (pos < range && count > 0)
        {
            // Steps by the size of the first shown row or column, passing over those of size 0,
            // which would leave the position unchanged. If sizes 0 and 25 come next, the position
            // grows by 25.
            int i = std::min(first, count - 1);
            while (i < count - 1 && sizes[static_cast<std::size_t>(i)] == 0)
            {
                ++i;
            }
            return pos + static_cast<int>(sizes[static_cast<std::size_t>(i)]);
        }
        return pos;
    case kScrollLineUp:
        // With first at the fixed count no scrolling row or column lies before it, so there is
        // nothing to step back over.
        if (pos > 0 && first > fixed)
        {
            int i = first - 1;
            while (i > fixed && sizes[static_cast<std::size_t>(i)] == 0)
            {
                --i;
            }
            return std::max(0, pos - static_cast<int>(sizes[static_cast<std::size_t>(i)]));
        }
        return pos;
    case kScrollPageDown:
        // A page is the client extent without the headings: with client 300, headings 20, pos 100
        // and range 350, the sum 380 is cut to 350.
        return pos < range ? std::min(range, pos + (client - fixedExtent)) : pos;
    case kScrollPageUp:
        return pos > 0 ? std::max(0, pos - (client - fixedExtent)) : pos;
    case kScrollThumbPosition:
    case kScrollThumbTrack:
        return trackPos;
    case kScrollTop:
        return 0;
    case kScrollBottom:
        return range;
    default:
        return pos;
    }
}

} // namespace

void GridGeometry::SetFixedRowCount(int count)
{
    m_fixedRows = count;
    m_topLeftValid = false;
}

void GridGeometry::SetFixedColumnCount(int count)
{
    m_fixedCols = count;
    m_topLeftValid = false;
}

int GridGeometry::RowHeight(int row) const
{
    return Size(rowHeights, row);
}
int GridGeometry::ColumnWidth(int col) const
{
    return Size(colWidths, col);
}
int GridGeometry::FixedRowHeight() const
{
    return Sum(rowHeights, 0, m_fixedRows);
}
int GridGeometry::FixedColumnWidth() const
{
    return Sum(colWidths, 0, m_fixedCols);
}
int GridGeometry::TotalWidth() const
{
    return Sum(colWidths, 0, ColumnCount());
}
int GridGeometry::TotalHeight() const
{
    return static_cast<int>(std::min<std::int64_t>(rowHeights.Total(), 0x7FFFFFFF));
}

void GridGeometry::SetClientSize(int width, int height)
{
    // The cached top left cell stays valid, since it depends on scroll position and sizes but not
    // on the client area.
    m_client = {width, height};
}

void GridGeometry::SetScrollPos(int horz, int vert)
{
    if (horz != m_scrollH || vert != m_scrollV)
    {
        m_scrollH = horz;
        m_scrollV = vert;
        m_topLeftValid = false;
    }
}

// A position inside a row moves on to the next one: with one fixed row, heights of 20 and scroll
// 50, bottom runs 20, 40, 60 and row goes from 1 to 4. The last row and column stop the loops
// however far the scroll position reaches. Without scrolling cells the result equals the fixed
// counts and may be no valid cell.
CGridCellPos GridGeometry::TopLeftNonFixedCell(bool force) const
{
    if (m_topLeftValid && !force)
    {
        return m_topLeft;
    }
    int col = m_fixedCols;
    for (int right = 0; right < m_scrollH && col < ColumnCount() - 1; ++col)
    {
        right += static_cast<int>(colWidths[static_cast<std::size_t>(col)]);
    }
    int row = m_fixedRows;
    for (int bottom = 0; bottom < m_scrollV && row < RowCount() - 1; ++row)
    {
        bottom += static_cast<int>(rowHeights[static_cast<std::size_t>(row)]);
    }
    m_topLeft = {row, col};
    m_topLeftValid = true;
    return m_topLeft;
}

// The row that reaches the client's bottom is included even when cut off: with headings of 20,
// rows of 20 and client height 70, bottom runs 40, 60, 80, so the third row is the last and bottom
// becomes 70. The rectangle starts at 0, 0 and so covers the headings too.
CGridCellSpan GridGeometry::VisibleNonFixedCellRange(CRect* rect) const
{
    CGridCellPos topLeft = TopLeftNonFixedCell();
    int bottom = FixedRowHeight();
    int row = topLeft.row;
    for (; row < RowCount(); ++row)
    {
        bottom += static_cast<int>(rowHeights[static_cast<std::size_t>(row)]);
        if (bottom >= m_client.cy)
        {
            bottom = m_client.cy;
            break;
        }
    }
    int right = FixedColumnWidth();
    int col = topLeft.col;
    for (; col < ColumnCount(); ++col)
    {
        right += static_cast<int>(colWidths[static_cast<std::size_t>(col)]);
        if (right >= m_client.cx)
        {
            right = m_client.cx;
            break;
        }
    }
    if (rect != nullptr)
    {
        rect->SetRect(0, 0, right, bottom);
    }
    // If the loops ran out of cells, row and col are one past the end and are pulled back here.
    // With no scrolling rows this puts the last row before the first, an empty span.
    return {topLeft.row, topLeft.col, std::min(row, RowCount() - 1),
            std::min(col, ColumnCount() - 1)};
}

bool GridGeometry::CellOrigin(int row, int col, CPoint* origin) const
{
    if (!IsValid(row, col) || origin == nullptr)
    {
        return false;
    }
    CGridCellPos topLeft = TopLeftNonFixedCell();
    // A scrolling cell before the top left one is hidden behind the headings and has no origin;
    // fixed cells are exempt. A cell beyond the right or bottom edge still gets one, unlike in
    // VisibleOrigin.
    if ((row >= m_fixedRows && row < topLeft.row) || (col >= m_fixedCols && col < topLeft.col))
    {
        return false;
    }
    origin->x = col < m_fixedCols ? Sum(colWidths, 0, col)
                                  : FixedColumnWidth() + Sum(colWidths, topLeft.col, col);
    origin->y = row < m_fixedRows ? Sum(rowHeights, 0, row)
                                  : FixedRowHeight() + Sum(rowHeights, topLeft.row, row);
    return true;
}

bool GridGeometry::CellRect(int row, int col, CRect* rect) const
{
    CPoint origin;
    if (rect == nullptr || !CellOrigin(row, col, &origin))
    {
        return false;
    }
    // Right and bottom are one less than the next cell's origin: x 40 and width 60 give right 99,
    // and the next column starts at 100.
    rect->SetRect(origin.x, origin.y, origin.x + ColumnWidth(col) - 1,
                  origin.y + RowHeight(row) - 1);
    return true;
}

// Row and column are found separately, so one can be -1 while the other is valid, as for a point
// below the last row. With widths 30, 50, 50, one fixed column and column 2 scrolled to the front,
// x 45 lies before 30 + 50 = 80 and gives column 2.
CGridCellPos GridGeometry::CellFromPoint(CPoint point, bool allowFixed) const
{
    CGridCellPos topLeft = TopLeftNonFixedCell();
    if (!allowFixed && !IsValid(topLeft.row, topLeft.col))
    {
        return {};
    }
    int fixedWidth = FixedColumnWidth();
    int col = -1;
    if (point.x >= 0 && (allowFixed || point.x >= fixedWidth))
    {
        col = point.x < fixedWidth
                  ? IndexAt(colWidths, 0, m_fixedCols, 0, point.x)
                  : IndexAt(colWidths, topLeft.col, ColumnCount(), fixedWidth, point.x);
    }
    int fixedHeight = FixedRowHeight();
    int row = -1;
    if (point.y >= 0 && (allowFixed || point.y >= fixedHeight))
    {
        row = point.y < fixedHeight
                  ? IndexAt(rowHeights, 0, m_fixedRows, 0, point.y)
                  : IndexAt(rowHeights, topLeft.row, RowCount(), fixedHeight, point.y);
    }
    return {row, col};
}

bool GridGeometry::VisibleOrigin(int row, int col, CPoint* origin) const
{
    if (!IsValid(row, col))
    {
        return false;
    }
    CGridCellPos topLeft = TopLeftNonFixedCell();
    if ((row >= m_fixedRows && row < topLeft.row) || (col >= m_fixedCols && col < topLeft.col))
    {
        return false;
    }
    origin->x = col < m_fixedCols ? Sum(colWidths, 0, col)
                                  : FixedColumnWidth() + Sum(colWidths, topLeft.col, col);
    if (row < m_fixedRows)
    {
        origin->y = Sum(rowHeights, 0, row);
    }
    else
    {
        // The rows above are added only until the client's bottom is passed: a row far down
        // the list is known to be out of sight without a walk over every row above it.
        std::int64_t y = FixedRowHeight();
        auto it = rowHeights.begin() + topLeft.row;
        for (int i = topLeft.row; i < row && y < m_client.cy; ++i, ++it)
        {
            y += *it;
        }
        origin->y = static_cast<int>(std::min<std::int64_t>(y, 0x7FFFFFFF));
    }
    // When the loop above stopped early, y is no longer the row's true position, but it has
    // reached the client's bottom and the result is false. The origin is therefore meaningful only
    // on true. A cell cut off by the edge still counts as visible.
    return origin->x < m_client.cx && origin->y < m_client.cy;
}

bool GridGeometry::IsCellVisible(int row, int col) const
{
    CPoint origin;
    return VisibleOrigin(row, col, &origin);
}

bool GridGeometry::VisibleCellRect(int row, int col, CRect* rect) const
{
    CPoint origin;
    if (rect == nullptr || !VisibleOrigin(row, col, &origin))
    {
        return false;
    }
    rect->SetRect(origin.x, origin.y, origin.x + ColumnWidth(col) - 1,
                  origin.y + RowHeight(row) - 1);
    return true;
}

ScrollBarLayout GridGeometry::LayoutScrollBars(CSize clientSize, int barWidth, int barHeight,
                                               bool outsideHorz, bool outsideVert) const
{
    ScrollBarLayout layout;
    CRect visible(FixedColumnWidth(), FixedRowHeight(), clientSize.cx, clientSize.cy);
    if (visible.IsRectEmpty())
    {
        return layout;
    }
    // Only the non-fixed rows and columns scroll: measured against the area below and right of
    // the headings, so rows that fit there need no bar and the last row ends at the bottom.
    CSize virt(TotalWidth() - FixedColumnWidth(), TotalHeight() - FixedRowHeight());
    // The order matters, because one bar takes room from the other direction. With a scrolling
    // area of 100 by 100, contents of 95 by 150 and bars 10 thick, the vertical bar leaves a width
    // of 90, which now calls for a horizontal bar, and that leaves a height of 90. A bar outside
    // the client area takes no room.
    if (visible.Height() < virt.cy && !outsideVert)
    {
        visible.right -= barWidth;
    }
    if (visible.Width() < virt.cx && !outsideHorz)
    {
        visible.bottom -= barHeight;
    }
    // Tested again because the horizontal bar may have made the area too low for the rows.
    if (visible.Height() < virt.cy)
    {
        layout.showVert = true;
        // Positions count from 0, so the range ends at the extent less one. For 150 pixels of rows
        // and a page of 90, the usual highest thumb position, range - page + 1, is 149 - 90 + 1 =
        // 60, which brings the last row to the bottom.
        layout.vertRange = virt.cy - 1;
        layout.vertPage = std::max(0, visible.Height());
    }
    if (visible.Width() < virt.cx)
    {
        layout.showHorz = true;
        layout.horzRange = virt.cx - 1;
        layout.horzPage = std::max(0, visible.Width());
    }
    return layout;
}

// Returns the position a scroll code leads to and changes nothing; an unknown code gives back the
// current position.
int GridGeometry::VertScrollTarget(int code, int range, int trackPos) const
{
    return ScrollTarget(rowHeights, m_fixedRows, TopLeftNonFixedCell().row, m_client.cy,
                        FixedRowHeight(), m_scrollV, code, range, trackPos);
}

int GridGeometry::HorzScrollTarget(int code, int range, int trackPos) const
{
    return ScrollTarget(colWidths, m_fixedCols, TopLeftNonFixedCell().col, m_client.cx,
                        FixedColumnWidth(), m_scrollH, code, range, trackPos);
}

} // namespace controls
