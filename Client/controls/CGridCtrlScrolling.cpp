// Geometry and scrolling of CGridCtrl: the window side of GridGeometry (client size, the
// scroll bars, scroll requests, the wheel) and bringing cells into view.
#include "CGridCtrl.h"

#include <QApplication>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

using namespace controls;

// Brings m_geom up to date before a read: a pending bar layout is run first, since it can change
// the viewport size and the scroll positions handed over next. The nested call at the end of
// ResetScrollBars doesn't loop, because the stale mark is cleared by then.
void CGridCtrl::SyncGeometry()
{
    if (m_scrollBarsStale)
    {
        ResetScrollBars();
    }
    m_geom.SetClientSize(viewport()->width(), viewport()->height());
    m_geom.SetScrollPos(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

const GridGeometry& CGridCtrl::Geometry()
{
    SyncGeometry();
    return m_geom;
}

CGridCellPos CGridCtrl::GetTopLeftNonFixedCell(bool force)
{
    SyncGeometry();
    return m_geom.TopLeftNonFixedCell(force);
}

CGridCellSpan CGridCtrl::GetVisibleNonFixedCellRange(CRect* rect, bool force)
{
    SyncGeometry();
    // The result is dropped on purpose: the call lets force act on the top-left cell before the
    // range is worked out.
    m_geom.TopLeftNonFixedCell(force);
    return m_geom.VisibleNonFixedCellRange(rect);
}

bool CGridCtrl::GetCellOrigin(int row, int col, CPoint* origin)
{
    SyncGeometry();
    return m_geom.CellOrigin(row, col, origin);
}

bool CGridCtrl::GetCellRect(int row, int col, CRect* rect)
{
    SyncGeometry();
    return m_geom.CellRect(row, col, rect);
}

// rect is filled twice: first with the whole cell's rectangle, which the cell then takes as its
// input and turns into the text's rectangle. On false it may already hold the first.
bool CGridCtrl::GetTextRect(int row, int col, CRect* rect)
{
    CGridCellBase* cell = GetCell(row, col);
    return cell != nullptr && GetCellRect(row, col, rect) && cell->GetTextRect(rect);
}

CGridCellPos CGridCtrl::GetCellFromPt(CPoint point, bool allowFixed)
{
    SyncGeometry();
    return m_geom.CellFromPoint(point, allowFixed);
}

bool CGridCtrl::IsCellVisible(int row, int col)
{
    SyncGeometry();
    return m_geom.IsCellVisible(row, col);
}

// Scrolls line by line until the cell lies in view: first towards its column and row, then further
// if its far edge is still cut off. Does nothing while drawing is off.
void CGridCtrl::EnsureVisible(int row, int col)
{
    if (!m_bAllowDraw)
    {
        return;
    }
    QWidget* focus = QApplication::focusWidget();
    CGridCellSpan visible = GetVisibleNonFixedCellRange();
    // One step for each column of non-zero width between the last visible one and the target. With
    // maxCol 5 and col 8, columns 6, 7 and 8 are checked, giving up to three steps. The range is
    // read once, before scrolling, so the loops count from that snapshot.
    for (int c = visible.maxCol; c < col; ++c)
    {
        if (GetColumnWidth(c + 1) > 0)
        {
            OnHScroll(kScrollLineDown);
        }
    }
    // The opposite direction stops at the fixed columns: with minCol 5 and col 2, columns 4, 3 and
    // 2 are checked.
    for (int c = visible.minCol; c > col && c > GetFixedColumnCount(); --c)
    {
        if (GetColumnWidth(c - 1) > 0)
        {
            OnHScroll(kScrollLineUp);
        }
    }
    for (int r = visible.maxRow; r < row; ++r)
    {
        if (GetRowHeight(r + 1) > 0)
        {
            OnVScroll(kScrollLineDown);
        }
    }
    for (int r = visible.minRow; r > row && r > GetFixedRowCount(); --r)
    {
        if (GetRowHeight(r - 1) > 0)
        {
            OnVScroll(kScrollLineUp);
        }
    }
    CRect rect;
    // The cell may now be only partly in view. Scroll on until its right edge fits or its left
    // edge meets the fixed columns, as a cell wider than the space never fits. The guard ends the
    // loop when the bar can move no further.
    for (int guard = GetColumnCount();
         guard > 0 && GetCellRect(row, col, &rect) && rect.right >= viewport()->width() &&
         rect.left > GetFixedColumnWidth();
         --guard)
    {
        OnHScroll(kScrollLineDown);
    }
    for (int guard = GetRowCount();
         guard > 0 && GetCellRect(row, col, &rect) && rect.bottom >= viewport()->height() &&
         rect.top > GetFixedRowHeight();
         --guard)
    {
        OnVScroll(kScrollLineDown);
    }
    // Gives the focus back if it moved elsewhere during the scrolling.
    if (focus != nullptr && focus != QApplication::focusWidget())
    {
        focus->setFocus();
    }
}

// Marks the bar layout as out of date without doing it, so that many row or column changes in a
// run cost one layout. It runs at the next SyncGeometry or from the event queue, whichever comes
// first.
void CGridCtrl::ScrollBarsStale()
{
    m_geom.InvalidateTopLeft();
    m_scrollBarsStale = true;
    // One queued layout at a time: rows that come and go while it waits (with reads of the
    // geometry that lay the bars out early in between) are laid out by the same one.
    if (m_scrollBarsQueued)
    {
        return;
    }
    m_scrollBarsQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_scrollBarsQueued = false;
            // A read of the geometry may have done the layout already, in which case nothing is
            // left to do.
            if (m_scrollBarsStale)
            {
                ResetScrollBars();
            }
        },
        Qt::QueuedConnection);
}

int CGridCtrl::GetScrollBarState()
{
    SyncGeometry();
    return m_nBarState;
}

// The full range from the last layout, not the bar's largest position, which is smaller by the
// page less one.
int CGridCtrl::GetScrollRange(Qt::Orientation bar)
{
    SyncGeometry();
    return bar == Qt::Vertical ? m_nVScrollMax : m_nHScrollMax;
}

void CGridCtrl::ResetScrollBars()
{
    // Cleared before anything else, so that the SyncGeometry call below, or one made while the
    // bars change, doesn't start another layout.
    m_scrollBarsStale = false;
    m_geom.InvalidateTopLeft();
    if (!m_bAllowDraw || m_bInResetScrollBars)
    {
        return;
    }
    // Showing or hiding a bar resizes the viewport, and resizeEvent calls back into this method;
    // the flag turns that inner call away.
    m_bInResetScrollBars = true;
    // The size the viewport would have with no bars shown, so the layout doesn't depend on which
    // bars are visible now.
    QSize client = maximumViewportSize();
    int barWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    ScrollBarLayout layout =
        m_geom.LayoutScrollBars(CSize(client.width(), client.height()), barWidth, barWidth,
                                m_pExtHorzBar != nullptr, m_pExtVertBar != nullptr);
    m_nVScrollMax = layout.vertRange;
    m_nHScrollMax = layout.horzRange;
    // A bar's largest position is its range less the page, as a Windows scroll bar clamps it.
    auto apply = [](QScrollBar* bar, int range, int page) {
        int keep = bar->value();
        // A range of 500 with a page of 200 gives a largest position of 301; a range of 0 pins the
        // bar at 0. A kept position past the new end is clamped to it.
        bar->setRange(0, range > 0 ? std::max(0, range - page + 1) : 0);
        bar->setPageStep(std::max(1, page));
        bar->setValue(keep);
    };
    apply(verticalScrollBar(), layout.vertRange, layout.vertPage);
    apply(horizontalScrollBar(), layout.horzRange, layout.horzPage);
    // Outside bars mirror the grid's own, which then stay hidden.
    for (auto [outside, own] : {std::pair{m_pExtVertBar, verticalScrollBar()},
                                std::pair{m_pExtHorzBar, horizontalScrollBar()}})
    {
        if (outside != nullptr)
        {
            outside->setRange(own->minimum(), own->maximum());
            outside->setPageStep(own->pageStep());
            outside->setValue(own->value());
        }
    }
    EnableScrollBars(SB_VERT, layout.showVert);
    EnableScrollBars(SB_HORZ, layout.showHorz);
    // Comes after the bars are shown or hidden, so that m_geom gets the client size and positions
    // that result.
    SyncGeometry();
    m_bInResetScrollBars = false;
}

// Switches one bar or, with SB_BOTH, both. m_nBarState records what was last applied, and a bar
// whose bit already matches is left alone, so its policy must not be changed behind this method's
// back.
void CGridCtrl::EnableScrollBars(int bar, bool enable)
{
    for (auto [which, bit] : {std::pair{SB_HORZ, kBarStateHorz}, std::pair{SB_VERT, kBarStateVert}})
    {
        if (bar != which && bar != SB_BOTH)
        {
            continue;
        }
        if (((m_nBarState & bit) != 0) == enable)
        {
            continue;
        }
        m_nBarState = enable ? (m_nBarState | bit) : (m_nBarState & ~bit);
        // An outside bar stays where its dialog put it: it is only enabled or disabled.
        if (QScrollBar* outside = which == SB_HORZ ? m_pExtHorzBar : m_pExtVertBar)
        {
            outside->setEnabled(enable);
        }
        else if (which == SB_HORZ)
        {
            setHorizontalScrollBarPolicy(enable ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        }
        else
        {
            setVerticalScrollBarPolicy(enable ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        }
    }
}

int CGridCtrl::GetScrollPos32(Qt::Orientation bar) const
{
    return bar == Qt::Vertical ? verticalScrollBar()->value() : horizontalScrollBar()->value();
}

// Moves the grid's own bar and any outside one together. The tip goes first, as the cell it covers
// is about to move.
void CGridCtrl::SetScrollPos32(Qt::Orientation bar, int pos)
{
    m_TitleTip.Hide();
    (bar == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar())->setValue(pos);
    if (QScrollBar* outside = bar == Qt::Vertical ? m_pExtVertBar : m_pExtHorzBar)
    {
        outside->setValue(pos);
    }
    m_geom.InvalidateTopLeft();
    SyncGeometry();
}

// Carries out a scroll request: m_geom turns the code into a position, and nothing happens, not
// even hiding the tip, when the bar is already there.
void CGridCtrl::OnVScroll(int code)
{
    SyncGeometry();
    int target =
        m_geom.VertScrollTarget(code, m_nVScrollMax, verticalScrollBar()->sliderPosition());
    if (target != verticalScrollBar()->value())
    {
        SetScrollPos32(Qt::Vertical, target);
    }
}

void CGridCtrl::OnHScroll(int code)
{
    SyncGeometry();
    int target =
        m_geom.HorzScrollTarget(code, m_nHScrollMax, horizontalScrollBar()->sliderPosition());
    if (target != horizontalScrollBar()->value())
    {
        SetScrollPos32(Qt::Horizontal, target);
    }
}

void CGridCtrl::OnScrollAction(Qt::Orientation bar, int action)
{
    // The bar has already moved its slider by its own step; put it where the grid's rows
    // (or columns) say instead.
    QScrollBar* scroll = bar == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
    int code = kScrollEnd;
    switch (action)
    {
    case QAbstractSlider::SliderSingleStepAdd:
        code = kScrollLineDown;
        break;
    case QAbstractSlider::SliderSingleStepSub:
        code = kScrollLineUp;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        code = kScrollPageDown;
        break;
    case QAbstractSlider::SliderPageStepSub:
        code = kScrollPageUp;
        break;
    case QAbstractSlider::SliderToMinimum:
        code = kScrollTop;
        break;
    case QAbstractSlider::SliderToMaximum:
        code = kScrollBottom;
        break;
    // Other actions, such as dragging the slider, keep the position the bar chose.
    default:
        return;
    }
    // The bar's value is still the old one here, as only its slider has moved, so the target is
    // counted from where the grid stood before the action. The bar then takes the slider position
    // set below as its value.
    SyncGeometry();
    int range = bar == Qt::Vertical ? m_nVScrollMax : m_nHScrollMax;
    int target = bar == Qt::Vertical ? m_geom.VertScrollTarget(code, range, 0)
                                     : m_geom.HorzScrollTarget(code, range, 0);
    scroll->setSliderPosition(std::clamp(target, scroll->minimum(), scroll->maximum()));
}

void CGridCtrl::OnMouseWheel(int delta)
{
    int lines = QApplication::wheelScrollLines();
    // A negative setting scrolls by pages, one for each full 120 of delta.
    if (lines < 0)
    {
        for (int n = std::abs(delta / 120); n > 0; --n)
        {
            OnVScroll(delta > 0 ? kScrollPageUp : kScrollPageDown);
        }
        return;
    }
    // Multiplied before dividing, so part of a notch can still count: with 3 lines, a delta of 120
    // gives 3 steps and a delta of 40 gives 1, where 40 / 120 alone would give 0.
    for (int n = std::abs(lines * delta / 120); n > 0; --n)
    {
        OnVScroll(delta > 0 ? kScrollLineUp : kScrollLineDown);
    }
}

void CGridCtrl::wheelEvent(QWheelEvent* event)
{
    OnMouseWheel(event->angleDelta().y());
    // Accepted even when nothing moved, so that a parent widget doesn't scroll at the end of the
    // grid's range.
    event->accept();
}

void CGridCtrl::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    ResetScrollBars();
}

void CGridCtrl::scrollContentsBy(int /*dx*/, int /*dy*/)
{
    // Scrolling moves whole rows and columns: repaint only when the top-left cell changes.
    CGridCellPos before = m_geom.TopLeftNonFixedCell();
    SyncGeometry();
    if (m_geom.TopLeftNonFixedCell() != before)
    {
        viewport()->update();
    }
}
