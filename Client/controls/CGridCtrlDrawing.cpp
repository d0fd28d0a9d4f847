// Painting of CGridCtrl: the whole visible grid in passes (corner, fixed columns, fixed rows,
// normal cells, grid lines), single-cell redraws, and the colour and font changes that reach
// the default cells.
#include "CGridCtrl.h"
#include "CMemoryDC.h"
#include "QtGdi.h"
#include "SysColors.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <vector>

using namespace controls;

// Turns changes into paint requests and paint requests into pixels. A change to a cell, a row or
// the font only marks viewport rectangles as stale, unless RedrawCell is handed a CDC to draw on
// at once. paintEvent then stores the region Qt wants in m_paintRegion, and OnDraw erases the
// background, draws the cells that touch the region and lays the grid lines over them.
// m_pendingPaint ties the two halves together: it remembers cell rectangles already asked for and
// is emptied as a paint begins. Cell rectangles include their last pixel, so they grow by one
// wherever Qt or a line needs an exclusive end.
void CGridCtrl::paintEvent(QPaintEvent* event)
{
    // Must come before the drawing: a rectangle left in the set would make InvalidateClientRect
    // drop the next request for the same cell, and its new text would stay unpainted.
    m_pendingPaint.clear();
    SyncGeometry();
    // Cells outside what Qt asks for are left alone, not drawn and clipped away.
    m_paintRegion = event->region();
    QPainter painter(viewport());
    CDC paintDC(&painter, platform::FromQRect(event->rect()));
    if (m_bDoubleBuffer)
    {
        CMemoryDC memDC(&paintDC);
        OnDraw(&memDC);
    }
    else
    {
        OnDraw(&paintDC);
    }
    // An empty region tells OnDraw to go by the clip box alone, so a call from outside a paint
    // event is not held to the region of the last one.
    m_paintRegion = QRegion();
    // The bar that follows a row or column border being dragged.
    if (m_nTrackBar >= 0 && (m_nMouseMode == kMouseSizingCol || m_nMouseMode == kMouseSizingRow))
    {
        // Two pixels astride the tracked position: at 100 the bar covers pixels 99 and 100.
        QRect bar = m_nMouseMode == kMouseSizingCol
                        ? QRect(m_nTrackBar - 1, 0, 2, viewport()->height())
                        : QRect(0, m_nTrackBar - 1, viewport()->width(), 2);
        // XOR with white inverts what lies beneath, so the grid has to be painted before the bar.
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.fillRect(bar, Qt::white);
    }
}

// Draws back to front: background, cells, then lines. The lines run along the last pixel column or
// row of each cell, inside the cell's own rectangle, so drawing the cells later would cover them.
void CGridCtrl::OnDraw(CDC* dc)
{
    CRect clip;
    if (!m_bAllowDraw || dc->GetClipBox(&clip) == RGN_ERROR)
    {
        return;
    }
    SyncGeometry();
    EraseBkgnd(dc);
    ScopedLock<CCritLock> guard(m_lock);

    int fixedColWidth = GetFixedColumnWidth();
    int fixedRowHeight = GetFixedRowHeight();
    CRect visRect;
    CGridCellSpan visible = m_geom.VisibleNonFixedCellRange(&visRect);
    int minVisibleRow = visible.minRow;
    int minVisibleCol = visible.minCol;

    // The rectangle's Width() is one less than the pixels it covers, since right is the last
    // pixel: a column of 20 at 40 has right 59 and Width() 19, and the added 1 gives Qt the full
    // 20.
    auto drawCell = [&](int row, int col, const CRect& rect) {
        if (!m_paintRegion.isEmpty() &&
            !m_paintRegion.intersects(
                QRect(rect.left, rect.top, rect.Width() + 1, rect.Height() + 1)))
            return;
        if (CGridCellBase* cell = GetCell(row, col))
        {
            cell->SetCoords(row, col);
            cell->Draw(dc, row, col, rect, false);
        }
    };

    // Each pass walks rows (outer) and columns (inner) from a starting edge; rows wholly
    // above the clip box are skipped and the first row below it ends the pass.
    auto pass = [&](int rowFrom, int rowTo, int top, int colFrom, int colTo, int left) {
        CRect rect;
        // Starts one pixel before the edge so that every row, the first included, begins at bottom
        // + 1. With top 40 and a height of 20, the first row gets 40 to 59 and the next starts at
        // 60.
        rect.bottom = top - 1;
        for (int row = rowFrom; row <= rowTo; ++row)
        {
            int height = GetRowHeight(row);
            // A hidden row leaves rect.bottom as it was, so the next shown row closes up to the
            // one before it. Hidden columns work the same way through rect.right.
            if (height <= 0)
            {
                continue;
            }
            rect.top = rect.bottom + 1;
            rect.bottom = rect.top + height - 1;
            if (rect.top > clip.bottom)
            {
                break;
            }
            if (rect.bottom < clip.top)
            {
                continue;
            }
            rect.right = left - 1;
            for (int col = colFrom; col <= colTo; ++col)
            {
                int width = GetColumnWidth(col);
                if (width <= 0)
                {
                    continue;
                }
                rect.left = rect.right + 1;
                rect.right = rect.left + width - 1;
                if (rect.left > clip.right)
                {
                    break;
                }
                if (rect.right < clip.left)
                {
                    continue;
                }
                drawCell(row, col, rect);
            }
        }
    };

    int fixedRows = GetFixedRowCount();
    int fixedCols = GetFixedColumnCount();
    // The four passes cover separate areas. Scrolling shows only in the starting index: with fixed
    // columns 30 wide and column 4 the first visible one, column 4 is drawn from x = 30.
    pass(0, fixedRows - 1, 0, 0, fixedCols - 1, 0);
    pass(minVisibleRow, visible.maxRow, fixedRowHeight, 0, fixedCols - 1, 0);
    pass(0, fixedRows - 1, 0, minVisibleCol, visible.maxCol, fixedColWidth);
    pass(minVisibleRow, visible.maxRow, fixedRowHeight, minVisibleCol, visible.maxCol,
         fixedColWidth);

    // Grid lines are drawn only where the paint reaches: through each rectangle of the region
    // Qt asks for, else through the clip box. A line across the whole grid for a few changed
    // rows costs far more than the cells themselves.
    std::vector<CRect> areas;
    if (m_paintRegion.isEmpty())
    {
        areas.push_back(clip);
    }
    else
    {
        for (const QRect& area : m_paintRegion)
        {
            CRect inClip;
            // Parts of the region outside the clip box give no area, so no line is worked out for
            // them.
            if (inClip.IntersectRect(clip, platform::FromQRect(area)))
            {
                areas.push_back(inClip);
            }
        }
    }
    CPen oldPen = dc->SelectPen({PS_SOLID, 0, m_crGridLineColour});
    const bool vertical = m_nGridLines == kGridLinesVert || m_nGridLines == kGridLinesBoth;
    const bool horizontal = m_nGridLines == kGridLinesHorz || m_nGridLines == kGridLinesBoth;
    for (const CRect& area : areas)
    {
        if (vertical)
        {
            // Lines begin below the fixed rows and end with the last visible cell, which keeps
            // them off the headings and the empty background.
            const int top = std::max<int>(fixedRowHeight, area.top);
            const int bottom = std::min<int>(visRect.bottom, area.bottom);
            int x = fixedColWidth;
            for (int col = minVisibleCol; col <= visible.maxCol && top < bottom; ++col)
            {
                const int width = GetColumnWidth(col);
                if (width <= 0)
                {
                    continue;
                }
                // x is the edge after the column, so the line goes to x - 1: with 30 of fixed
                // columns and a first column of 50, x becomes 80 and the line stands at 79. Widths
                // are added up even for columns left of the area, as later positions depend on
                // them.
                x += width;
                if (x - 1 >= area.right)
                {
                    break;
                }
                if (x - 1 >= area.left)
                {
                    dc->MoveTo(x - 1, top);
                    dc->LineTo(x - 1, bottom);
                }
            }
        }
        if (horizontal)
        {
            const int left = std::max<int>(fixedColWidth, area.left);
            const int right = std::min<int>(visRect.right, area.right);
            int y = fixedRowHeight;
            for (int row = minVisibleRow; row <= visible.maxRow && left < right; ++row)
            {
                const int height = GetRowHeight(row);
                if (height <= 0)
                {
                    continue;
                }
                y += height;
                if (y - 1 >= area.bottom)
                {
                    break;
                }
                if (y - 1 >= area.top)
                {
                    dc->MoveTo(left, y - 1);
                    dc->LineTo(right, y - 1);
                }
            }
        }
    }
    dc->SelectPen(oldPen);
    dc->SelectPen(CPen::Null());
}

// Fills each zone with the back colour of its default cell and what the cells don't reach with
// m_crGridBkColour. It runs before the cells, so a position without a cell object still shows its
// zone's colour.
void CGridCtrl::EraseBkgnd(CDC* dc)
{
    CRect clip;
    if (dc->GetClipBox(&clip) == RGN_ERROR)
    {
        return;
    }
    CRect vis;
    m_geom.VisibleNonFixedCellRange(&vis);
    int w = GetFixedColumnWidth();
    int h = GetFixedRowHeight();
    if (clip.left < w && clip.top < h)
    {
        dc->FillRect(CRect(clip.left, clip.top, w, h), m_cellFixedRowColDef.GetBackColour());
    }
    if (clip.left < w && clip.top < vis.bottom)
    {
        dc->FillRect(CRect(clip.left, clip.top, w, vis.bottom), m_cellFixedColDef.GetBackColour());
    }
    if (clip.top < h && w < clip.right && clip.left < vis.right)
    {
        dc->FillRect(CRect(w - 1, clip.top, vis.right, h), m_cellFixedRowDef.GetBackColour());
    }
    CRect cells;
    if (cells.IntersectRect(clip, vis))
    {
        // Held back to the fixed edges, so the body colour does not spread over the heading zones
        // filled just before.
        cells.left = std::max(cells.left, w);
        cells.top = std::max(cells.top, h);
        dc->FillRect(cells, m_cellDefault.GetBackColour());
    }
    if (vis.right < clip.right)
    {
        dc->FillRect(CRect(vis.right, clip.top, clip.right, clip.bottom), m_crGridBkColour);
    }
    // Stops at vis.right because the strip to the right already took the full height of the clip
    // box, corner included.
    if (vis.bottom < clip.bottom && clip.left < vis.right)
    {
        dc->FillRect(CRect(clip.left, vis.bottom, vis.right, clip.bottom), m_crGridBkColour);
    }
}

// Draws one cell and then only the lines on its right and bottom edges; those on its left and top
// belong to its neighbours. Fixed cells get no lines here. A position without a cell counts as
// drawn, while one without a rectangle returns false.
bool CGridCtrl::DrawCellWithLines(int row, int col, CDC* dc)
{
    CRect rect;
    if (!GetCellRect(row, col, &rect))
    {
        return false;
    }
    CGridCellBase* cell = GetCell(row, col);
    bool drawn = cell == nullptr || cell->Draw(dc, row, col, rect, true);
    if (row >= GetFixedRowCount() && col >= GetFixedColumnCount())
    {
        CPen oldPen = dc->SelectPen({PS_SOLID, 0, m_crGridLineColour});
        if (m_nGridLines == kGridLinesHorz || m_nGridLines == kGridLinesBoth)
        {
            dc->MoveTo(rect.left, rect.bottom);
            // The end is one past the last pixel because LineTo, as in GDI, leaves out its end
            // point.
            dc->LineTo(rect.right + 1, rect.bottom);
        }
        if (m_nGridLines == kGridLinesVert || m_nGridLines == kGridLinesBoth)
        {
            dc->MoveTo(rect.right, rect.top);
            dc->LineTo(rect.right, rect.bottom + 1);
        }
        dc->SelectPen(oldPen);
    }
    return drawn;
}

// Without a CDC, true means that the paint was asked for, not that it has happened. False means
// drawing is off or the cell is not in view; in the latter case it is drawn from its current
// content once it scrolls in.
bool CGridCtrl::RedrawCell(int row, int col, CDC* dc)
{
    if (!m_bAllowDraw)
    {
        return false;
    }
    SyncGeometry();
    CRect rect;
    if (!m_geom.VisibleCellRect(row, col, &rect))
    {
        return false;
    }
    if (dc == nullptr)
    {
        // Qt paints only inside paintEvent: the cell is drawn there at the next paint.
        InvalidateClientRect(rect);
        return true;
    }
    return DrawCellWithLines(row, col, dc);
}

// Takes a rectangle whose right and bottom are the last pixels and makes both exclusive first, so
// that Width() and Height() in the key are true sizes.
void CGridCtrl::InvalidateClientRect(CRect rect)
{
    rect.right++;
    rect.bottom++;
    // Qt keeps what waits to be painted as a region, whose every union walks its rectangles:
    // a burst of updates of the same few cells asks Qt once per cell rectangle.
    const std::uint64_t key = (static_cast<std::uint64_t>(rect.left & 0xFFFF) << 48) |
                              (static_cast<std::uint64_t>(rect.top & 0xFFFF) << 32) |
                              (static_cast<std::uint64_t>(rect.Width() & 0xFFFF) << 16) |
                              static_cast<std::uint64_t>(rect.Height() & 0xFFFF);
    // Left 1, top 2, width 3 and height 4 give the key 0x0001000200030004. The masks keep a
    // negative coordinate from spilling its sign bits into the other fields. A key already present
    // means the same rectangle is waiting for the next paint.
    if (!m_pendingPaint.insert(key).second)
    {
        return;
    }
    viewport()->update(platform::ToQRect(rect));
}

// Finds the row's height from one cell that should be in view: column 0 when there are fixed
// columns, since those don't scroll, otherwise the first visible column.
bool CGridCtrl::RedrawRow(int row)
{
    if (!m_bAllowDraw || GetColumnCount() == 0)
    {
        return false;
    }
    // One rectangle across the client area at the row's height: a row of a list window is
    // rewritten whole, and measuring each cell would cost a walk over the rows per cell.
    const int col = GetFixedColumnCount() > 0 ? 0 : GetTopLeftNonFixedCell().col;
    CRect rect;
    if (!IsCellVisible(row, col) || !GetCellRect(row, col, &rect))
    {
        return false;
    }
    rect.left = 0;
    rect.right = viewport()->width();
    rect.bottom++;
    viewport()->update(platform::ToQRect(rect));
    return true;
}

bool CGridCtrl::InvalidateCellRect(int row, int col)
{
    if (!m_bAllowDraw)
    {
        return false;
    }
    SyncGeometry();
    CRect rect;
    if (!m_geom.VisibleCellRect(row, col, &rect))
    {
        return false;
    }
    InvalidateClientRect(rect);
    return true;
}

void CGridCtrl::Refresh()
{
    if (m_bAllowDraw)
    {
        viewport()->update();
    }
}

// A default colour follows the system only while it still equals the system colour remembered from
// last time, so colours set by the program survive a theme change.
void CGridCtrl::OnSysColorChange()
{
    COLORREF windowText = GetSysColor(COLOR_WINDOWTEXT);
    COLORREF window = GetSysColor(COLOR_WINDOW);
    for (CGridDefaultCell* def :
         {&m_cellDefault, &m_cellFixedColDef, &m_cellFixedRowDef, &m_cellFixedRowColDef})
    {
        if (def->GetTextColour() == m_crWindowText)
        {
            def->SetTextColour(windowText);
        }
        if (def->GetBackColour() == m_crWindowColour)
        {
            def->SetBackColour(window);
        }
    }
    if (m_crGridBkColour == m_crShadow)
    {
        m_crGridBkColour = GetSysColor(COLOR_3DSHADOW);
    }
    // Remembered only after the comparisons above, which need the old values to tell which colours
    // were the system's.
    m_crWindowText = windowText;
    m_crWindowColour = window;
    m_cr3DFace = GetSysColor(COLOR_3DFACE);
    m_crShadow = GetSysColor(COLOR_3DSHADOW);
}

void CGridCtrl::OnSetFont(const LOGFONT& font)
{
    m_cellDefault.SetFont(&font);
    LOGFONT bold = font;
    bold.lfWeight = FW_EXTRABOLD;
    m_cellFixedColDef.SetFont(&bold);
    m_cellFixedRowDef.SetFont(&bold);
    m_cellFixedRowColDef.SetFont(&bold);
    // Zero makes FigureWidthWanted measure the widest figure character and look up the advances
    // again. The fonts must be set before this and the fit after it, or columns would be sized for
    // the old font.
    m_figureCharWidth = 0;
    FitFigureColumns();
    Refresh();
}

void CGridCtrl::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange)
    {
        OnSetFont(platform::FromQFont(font()));
    }
}
