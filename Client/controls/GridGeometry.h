#pragma once

#include "BlockList.h"
#include "CGridCellPos.h"
#include "CRect.h"

#include <cstdint>
#include <utility>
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

// The grid's row heights, with their sum kept as they change: the scroll bars ask for the
// total height after every insert and removal, which must not walk 100,000 rows. Rows are
// inserted and removed anywhere in long lists (a print at the top, the oldest at the bottom, a
// sorted place in the middle): blocks take each without moving the rest. Read by index or
// iterator; written through Set and the list operations only, so the sum never goes stale.
class RowHeights
{
public:
    using List = platform::BlockList<std::uint32_t>;
    using const_iterator = List::const_iterator;

    std::size_t size() const { return m_list.size(); }
    bool empty() const { return m_list.empty(); }
    std::uint32_t operator[](std::size_t row) const { return m_list[row]; }
    std::uint32_t back() const { return m_list.back(); }
    const_iterator begin() const { return m_list.begin(); }
    const_iterator end() const { return m_list.end(); }
    // The sum of every row's height.
    std::int64_t Total() const { return m_total; }

    void Set(std::size_t row, std::uint32_t height)
    {
        std::uint32_t& slot = m_list[row];
        m_total += static_cast<std::int64_t>(height) - slot;
        slot = height;
    }
    // Every row takes the height.
    void Fill(std::uint32_t height) { assign(m_list.size(), height); }
    void Swap(std::size_t a, std::size_t b) { std::swap(m_list[a], m_list[b]); }
    void insert(std::size_t row, std::uint32_t height)
    {
        m_list.insert(row, height);
        m_total += height;
    }
    void push_back(std::uint32_t height) { insert(m_list.size(), height); }
    void erase(std::size_t row)
    {
        if (row < m_list.size())
        {
            m_total -= m_list[row];
            m_list.erase(row);
        }
    }
    void resize(std::size_t count, std::uint32_t height = 0)
    {
        if (count < m_list.size())
        {
            for (auto it = m_list.begin() + static_cast<std::ptrdiff_t>(count); it != m_list.end();
                 ++it)
                m_total -= *it;
        }
        else
        {
            m_total += static_cast<std::int64_t>(height) *
                       static_cast<std::int64_t>(count - m_list.size());
        }
        m_list.resize(count, height);
    }
    void assign(std::size_t count, std::uint32_t height)
    {
        clear();
        resize(count, height);
    }
    void clear()
    {
        m_list.clear();
        m_total = 0;
    }

private:
    List m_list;
    std::int64_t m_total = 0;
};

// The grid's geometry without a window: row heights, column widths, the fixed (heading) rows
// and columns that stay in place, the scroll position in pixels and the client size. Maps
// cells to client pixels and back, tells what is visible and works out scroll steps.
// GUI thread; a plain value the grid owns.
class GridGeometry
{
public:
    RowHeights rowHeights;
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
