// Mouse, keyboard and selection of CGridCtrl: the focus cell, the selection modes, the
// keyboard moves, the mouse modes (selecting, sizing rows and columns, preparing an edit or a
// drag), the selection timer, and the grid's side of in-place editing and the title tip.
#include "CGridCellEdit.h"
#include "CGridCtrl.h"
#include "ControlOwner.h"
#include "VirtualKeys.h"

#include <QApplication>
#include <QDialog>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>

using namespace controls;

namespace {

// Rounds Qt's floating-point position to whole pixels. The result is relative to the widget that
// got the event, which for these handlers is the viewport, so it can go straight to GetCellFromPt.
CPoint PointOf(const QMouseEvent* event)
{
    QPoint at = event->position().toPoint();
    return {at.x(), at.y()};
}

} // namespace

// Selects whole columns between the anchor m_SelectionStartCell and current, over the scrollable
// rows. The row of current may lie in the heading, because presses there select columns too; a
// fixed column is refused. With the anchor in column 2, dragging to 5 gives 2..5 and dragging back
// to 1 gives 1..2. With m_bSingleColSelection the anchor is ignored.
void CGridCtrl::SelectColumns(CGridCellPos current, bool forceRepaint, bool select)
{
    if (!m_bEnableSelection || current.col < GetFixedColumnCount() || !IsValid(current))
    {
        return;
    }
    int first =
        m_bSingleColSelection ? current.col : std::min(m_SelectionStartCell.col, current.col);
    int last =
        m_bSingleColSelection ? current.col : std::max(m_SelectionStartCell.col, current.col);
    SetSelectedRange(GetFixedRowCount(), first, GetRowCount() - 1, last, forceRepaint, select);
}

// The row counterpart of SelectColumns: the column of current may be fixed, its row may not.
void CGridCtrl::SelectRows(CGridCellPos current, bool forceRepaint, bool select)
{
    if (!m_bEnableSelection || current.row < GetFixedRowCount() || !IsValid(current))
    {
        return;
    }
    // Single-row selection takes effect in list mode alone, whereas the single-column flag needs
    // no second condition.
    bool single = m_bListMode && m_bSingleRowSelection;
    int first = single ? current.row : std::min(m_SelectionStartCell.row, current.row);
    int last = single ? current.row : std::max(m_SelectionStartCell.row, current.row);
    SetSelectedRange(first, GetFixedColumnCount(), last, GetColumnCount() - 1, forceRepaint,
                     select);
}

void CGridCtrl::SelectCells(CGridCellPos current, bool forceRepaint, bool select)
{
    if (!m_bEnableSelection || !IsValid(current) || current.row < GetFixedRowCount() ||
        current.col < GetFixedColumnCount())
    {
        return;
    }
    // Taking the minimum and maximum on both axes lets the drag run in any direction: anchor (5,4)
    // and current (3,6) give rows 3..5 and columns 4..6.
    SetSelectedRange(std::min(m_SelectionStartCell.row, current.row),
                     std::min(m_SelectionStartCell.col, current.col),
                     std::max(m_SelectionStartCell.row, current.row),
                     std::max(m_SelectionStartCell.col, current.col), forceRepaint, select);
}

// Turns a cell into a selection according to m_nMouseMode, so a caller must set the mode first.
// The mouse handlers, the timer and the keyboard all select through here. In a mode that doesn't
// select, such as sizing or preparing an edit, the call has no effect.
void CGridCtrl::OnSelecting(const CGridCellPos& current)
{
    if (!m_bEnableSelection)
    {
        return;
    }
    switch (m_nMouseMode)
    {
    case kMouseSelectAll:
        SelectAllCells();
        break;
    case kMouseSelectCol:
        SelectColumns(current, false, true);
        break;
    case kMouseSelectRow:
        SelectRows(current, false, true);
        break;
    case kMouseSelectCells:
        SelectCells(current, false, true);
        break;
    default:
        break;
    }
}

void CGridCtrl::OnFixedColumnClick(const CGridCellPos& cell)
{
    if (!IsValid(cell) || !m_bFixedColumnSelection)
    {
        return;
    }
    // The corner, where fixed rows and fixed columns cross, selects the whole grid; a cell below
    // it selects its row. The mode stays set, so a drag that follows extends the same kind of
    // selection.
    m_nMouseMode = cell.row < GetFixedRowCount() ? kMouseSelectAll : kMouseSelectRow;
    OnSelecting(cell);
}

// --- keyboard ---------------------------------------------------------------------------

void CGridCtrl::OnKeyDown(int key, Qt::KeyboardModifiers keys)
{
    // Without a valid focus cell there is nothing to move from, and the clipboard shortcuts are
    // ignored as well.
    if (!IsValid(m_idCurrentCell))
    {
        return;
    }
    bool ctrl = keys & Qt::ControlModifier;
    bool shift = keys & Qt::ShiftModifier;
    // The shortcuts don't return here. Their keys have no case in the switch below, so its default
    // branch ends the call before any move.
    if (ctrl)
    {
        if (key == 'C' || key == kKeyInsert)
        {
            OnEditCopy();
        }
        else if (key == 'A')
        {
            OnEditSelectAll();
        }
        else if (key == 'V')
        {
            OnEditPaste();
        }
        else if (key == 'X')
        {
            OnEditCut();
        }
    }
    else if (shift && key == kKeyInsert)
    {
        OnEditPaste();
    }

    int fixedRows = GetFixedRowCount();
    int fixedCols = GetFixedColumnCount();
    int lastRow = GetRowCount() - 1;
    int lastCol = GetColumnCount() - 1;
    // The target is worked out in next while m_idCurrentCell stays as it is. If both are still
    // equal after the switch, nothing moved and the selection is left alone.
    CGridCellPos next = m_idCurrentCell;
    bool wrapped = false;
    bool backTab = key == kKeyTab && shift;
    switch (key)
    {
    case kKeyLeft:
    case kKeyTab:
        // Tab shares both directions: with Shift it is handled here like Left, without Shift it
        // falls through to Right.
        if (key == kKeyLeft || backTab)
        {
            int col = next.col - 1;
            // Hidden columns have width 0 and are stepped over. From column 5, with 3 and 4
            // hidden, Left lands on 2.
            while (col >= fixedCols && GetColumnWidth(col) <= 0)
            {
                --col;
            }
            // At the left end Left stays where it is, but Shift+Tab goes on to the last visible
            // column of the row above, and from the first scrollable row it does nothing.
            if (col >= fixedCols)
            {
                next.col = col;
            }
            else if (backTab)
            {
                if (next.row <= fixedRows)
                {
                    return;
                }
                int row = next.row - 1;
                while (row > fixedRows && GetRowHeight(row) <= 0)
                {
                    --row;
                }
                col = lastCol;
                while (col > fixedCols && GetColumnWidth(col) <= 0)
                {
                    --col;
                }
                next = CGridCellPos(row, col);
                wrapped = true;
            }
            break;
        }
        [[fallthrough]];
    case kKeyRight: {
        int col = next.col + 1;
        while (col <= lastCol && GetColumnWidth(col) <= 0)
        {
            ++col;
        }
        // The mirror of the case above: at the right end Right stays, while Tab continues in the
        // first visible column of the next row and stops at the last row.
        if (col <= lastCol)
        {
            next.col = col;
        }
        else if (key == kKeyTab)
        {
            if (next.row >= lastRow)
            {
                return;
            }
            int row = next.row + 1;
            while (row < lastRow && GetRowHeight(row) <= 0)
            {
                ++row;
            }
            col = fixedCols;
            while (col < lastCol && GetColumnWidth(col) <= 0)
            {
                ++col;
            }
            next = CGridCellPos(row, col);
            wrapped = true;
        }
        break;
    }
    case kKeyUp: {
        int row = next.row - 1;
        while (row >= fixedRows && GetRowHeight(row) <= 0)
        {
            --row;
        }
        if (row >= fixedRows)
        {
            next.row = row;
        }
        break;
    }
    case kKeyDown: {
        int row = next.row + 1;
        while (row <= lastRow && GetRowHeight(row) <= 0)
        {
            ++row;
        }
        if (row <= lastRow)
        {
            next.row = row;
        }
        break;
    }
    // The page is scrolled first, and the focus then moves by as many rows as the top row did,
    // which keeps its place on screen. If the top goes from row 40 to 25, focus 47 becomes 32.
    // When the scroll changes nothing, the focus jumps to the first scrollable row.
    case kKeyPrior: {
        int top = GetTopLeftNonFixedCell().row;
        OnVScroll(kScrollPageUp);
        int moved = top - GetTopLeftNonFixedCell(true).row;
        next.row = moved <= 0 || next.row - moved < fixedRows ? fixedRows : next.row - moved;
        break;
    }
    // The same in the other direction: if the top goes from row 10 to 25, focus 12 becomes 27. A
    // page that can't scroll further, or a target past the end, gives the last row.
    case kKeyNext: {
        int top = GetTopLeftNonFixedCell().row;
        OnVScroll(kScrollPageDown);
        int moved = GetTopLeftNonFixedCell(true).row - top;
        next.row = moved <= 0 || next.row + moved > lastRow ? lastRow : next.row + moved;
        break;
    }
    case kKeyHome:
        // Home alone stays in the row; Ctrl adds the jump to the first row that has a height. The
        // searches stop at the last row or column, so the index stays in range even when
        // everything is hidden.
        if (ctrl)
        {
            OnVScroll(kScrollTop);
            next.row = fixedRows;
            while (next.row < lastRow && GetRowHeight(next.row) <= 0)
            {
                ++next.row;
            }
        }
        OnHScroll(kScrollTop);
        next.col = fixedCols;
        while (next.col < lastCol && GetColumnWidth(next.col) <= 0)
        {
            ++next.col;
        }
        break;
    case kKeyEnd:
        if (ctrl)
        {
            OnVScroll(kScrollBottom);
            next.row = lastRow;
            while (next.row > fixedRows && GetRowHeight(next.row) <= 0)
            {
                --next.row;
            }
        }
        OnHScroll(kScrollBottom);
        next.col = lastCol;
        while (next.col > fixedCols && GetColumnWidth(next.col) <= 0)
        {
            --next.col;
        }
        break;
    // The focus doesn't move, so next still equals the current cell and the call ends right after
    // the switch.
    case kKeyDelete:
        CutSelectedText();
        break;
    case kKeyF2:
        // The point (-1,-1) says that no mouse position goes with this edit. The key is the one
        // mouse-started edits pass, instead of a typed character.
        OnEditCell(m_idCurrentCell.row, m_idCurrentCell.col, CPoint(-1, -1), kKeyLButton);
        return;
    default:
        return;
    }

    if (next == m_idCurrentCell)
    {
        return;
    }
    // OnTimer also calls this method while the mouse is dragging a selection. The mode is then not
    // kMouseNothing, so this block is skipped: the anchor of the drag survives and just the focus
    // moves.
    if (m_nMouseMode == kMouseNothing)
    {
        m_PrevSelectedCellMap.clear();
        // OnSelecting goes by the mouse mode, so a selecting mode is borrowed for the call and put
        // back to kMouseNothing afterwards.
        m_nMouseMode = m_bListMode ? kMouseSelectRow : kMouseSelectCells;
        // Shift keeps the old anchor and so extends the selection: with the anchor in row 2,
        // Shift+Down from row 4 to 5 selects rows 2..5. For Tab, Shift just means backwards, so
        // the anchor moves along.
        if (!shift || key == kKeyTab)
        {
            m_SelectionStartCell = next;
        }
        NotifyOwner(next.row, next.col, kGridNotifySelChanging);
        OnSelecting(next);
        NotifyOwner(next.row, next.col, kGridNotifySelChanged);
        m_nMouseMode = kMouseNothing;
    }
    SetFocusCell(next);
    // Scrolls one line in the direction of the key before EnsureVisible brings in the rest. A Tab
    // that wrapped to another row also has to throw the horizontal bar to the opposite end,
    // because the target is at the other side of the grid.
    if (!IsCellVisible(next.row, next.col))
    {
        switch (key)
        {
        case kKeyTab:
            if (backTab && wrapped)
            {
                OnVScroll(kScrollLineUp);
                SetScrollPos32(Qt::Horizontal, m_nHScrollMax);
            }
            else if (backTab)
            {
                OnHScroll(kScrollLineUp);
            }
            else if (wrapped)
            {
                OnVScroll(kScrollLineDown);
                SetScrollPos32(Qt::Horizontal, 0);
            }
            else
            {
                OnHScroll(kScrollLineDown);
            }
            break;
        case kKeyLeft:
            OnHScroll(kScrollLineUp);
            break;
        case kKeyRight:
            OnHScroll(kScrollLineDown);
            break;
        case kKeyUp:
            OnVScroll(kScrollLineUp);
            break;
        case kKeyDown:
            OnVScroll(kScrollLineDown);
            break;
        default:
            break;
        }
        EnsureVisible(next.row, next.col);
        viewport()->update();
    }
    EnsureVisible(next.row, next.col);
}

// Typing in an idle grid opens the editor of the focus cell and hands it the first character.
// keyPressEvent calls OnKeyDown first, so this works on the cell the focus has after any move.
// Ctrl combinations, Escape, and Tab when the grid uses it for moving don't start an edit.
void CGridCtrl::OnChar(unsigned character, Qt::KeyboardModifiers keys)
{
    if (!(keys & Qt::ControlModifier) && m_nMouseMode == kMouseNothing &&
        character != static_cast<unsigned>(kKeyEscape) &&
        !(character == static_cast<unsigned>(kKeyTab) && m_bHandleTabKey))
    {
        OnEditCell(m_idCurrentCell.row, m_idCurrentCell.col, CPoint(-1, -1), character);
    }
}

// QWidget::event turns Tab and Backtab into a change of widget focus before keyPressEvent would
// see them, so they have to be caught here. Ctrl+Tab is left to the base class.
bool CGridCtrl::event(QEvent* event)
{
    // With the Tab option the grid moves between its cells instead of leaving them.
    if (event->type() == QEvent::KeyPress)
    {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && m_bHandleTabKey &&
            !(key->modifiers() & Qt::ControlModifier))
        {
            keyPressEvent(key);
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

// An empty text removes the entry, so the map holds just the columns that have a tip.
void CGridCtrl::SetHeadingTip(int col, const std::string& text)
{
    if (text.empty())
        m_headingTips.erase(col);
    else
        m_headingTips[col] = text;
}

// Looks the column up without inserting it; a column with no entry gives an empty string, which
// viewportEvent takes as no tip.
std::string CGridCtrl::GetHeadingTip(int col) const
{
    auto it = m_headingTips.find(col);
    return it == m_headingTips.end() ? std::string() : it->second;
}

// The mark is a state bit of the heading cell in row 0, so it lives and goes with that cell, and a
// grid without rows can't keep it. Taking the mark off also clears m_figuresFit, since the
// column's figures now have to be fitted; setting it leaves m_figuresFit as it was.
void CGridCtrl::SetTextColumn(int col, bool text)
{
    // The figures of a column of texts were never fitted.
    m_figuresFit = m_figuresFit && text;
    if (CGridCellBase* heading = GetRowCount() > 0 ? CellAt(0, col) : nullptr)
        heading->SetState(text ? heading->GetState() | controls::kCellTextColumn
                               : heading->GetState() & ~controls::kCellTextColumn);
}

// Reads the bit SetTextColumn stores; a grid without rows or without that heading cell answers
// false.
bool CGridCtrl::IsTextColumn(int col) const
{
    const CGridCellBase* heading = GetRowCount() > 0 ? CellAt(0, col) : nullptr;
    return heading != nullptr && (heading->GetState() & controls::kCellTextColumn) != 0;
}

// Shows the heading tips. Tooltip requests are answered here and don't reach the base class. The
// cell is found from the position in the viewport, while the tip is placed by the global one.
bool CGridCtrl::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip)
    {
        auto* help = static_cast<QHelpEvent*>(event);
        const CGridCellPos cell = GetCellFromPt(CPoint(help->pos().x(), help->pos().y()));
        const std::string tip = cell.row == 0 ? GetHeadingTip(cell.col) : std::string();
        // Hiding matters when the mouse goes from a heading with a tip to a cell without one; the
        // old text would otherwise stay up.
        if (tip.empty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), QString::fromLatin1(tip.c_str()), viewport());
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

// One Qt key event does two jobs in a fixed order: OnKeyDown gets the key code for moves and
// shortcuts, then OnChar gets the typed character, if there is one.
void CGridCtrl::keyPressEvent(QKeyEvent* event)
{
    int key = VirtualKeyOf(event->key());
    Qt::KeyboardModifiers keys = event->modifiers();
    // Inside a dialog Return and Escape belong to the dialog's buttons.
    if ((key == kKeyReturn || key == kKeyEscape) && qobject_cast<QDialog*>(window()) != nullptr)
    {
        // An ignored key event goes on to the parent widget, which is how it reaches the dialog.
        event->ignore();
        return;
    }
    event->accept();
    m_TitleTip.Hide();
    // A code of 0 skips the key handling, but the text is still looked at below, so a character
    // can start an edit even without a key code.
    if (key != 0)
    {
        OnKeyDown(key, keys);
    }
    QByteArray text = event->text().toLatin1();
    if (!text.isEmpty())
    {
        // The cast through unsigned char keeps bytes above 127 positive. Where char is signed,
        // byte 0xE9 would otherwise arrive as 4294967273 instead of 233.
        OnChar(static_cast<unsigned char>(text[0]), keys);
    }
}

// --- mouse ------------------------------------------------------------------------------

void CGridCtrl::SetMouseCursor(Qt::CursorShape shape)
{
    // Hovering calls this with each mouse move, so the viewport's cursor is touched just when the
    // shape really changes.
    if (m_cursor != shape)
    {
        m_cursor = shape;
        viewport()->setCursor(shape);
    }
}

// Tells whether the point is close enough to a row border to size a row, which is possible in the
// fixed columns alone. Both sides of a border count. With a capture range of 4 and a row from y
// 100 with height 20, the hits are 100..103 and 117..119. Row 0 has no row above it, so its upper
// strip is left out.
bool CGridCtrl::MouseOverRowResizeArea(CPoint point)
{
    if (point.x >= GetFixedColumnWidth())
    {
        return false;
    }
    CGridCellPos cell = GetCellFromPt(point);
    CPoint origin;
    if (!IsValid(cell) || !GetCellOrigin(cell.row, cell.col, &origin))
    {
        return false;
    }
    int endY = origin.y + GetRowHeight(cell.row);
    return (point.y - origin.y < m_nResizeCaptureRange && cell.row != 0) ||
           endY - point.y < m_nResizeCaptureRange;
}

// The same test for column borders, in the fixed rows. A hit in the left strip of a column really
// means the border of the column before it; StartColumnSizing and OnLButtonDblClk work out which
// one.
bool CGridCtrl::MouseOverColumnResizeArea(CPoint point)
{
    if (point.y >= GetFixedRowHeight())
    {
        return false;
    }
    CGridCellPos cell = GetCellFromPt(point);
    CPoint origin;
    if (!IsValid(cell) || !GetCellOrigin(cell.row, cell.col, &origin))
    {
        return false;
    }
    int endX = origin.x + GetColumnWidth(cell.col);
    return (point.x - origin.x < m_nResizeCaptureRange && cell.col != 0) ||
           endX - point.x < m_nResizeCaptureRange;
}

// Decides which column the pressed border belongs to and stores it in m_LeftClickDownCell.col, the
// column OnLButtonUp will resize. It changes no width itself.
void CGridCtrl::StartColumnSizing(CPoint point)
{
    int lastCol = GetColumnCount() - 1;
    // A last column narrower than the capture range is hard to hit, so a press close to the right
    // end of the visible cells is taken as meant for it.
    bool narrowLast = GetColumnWidth(lastCol) < m_nResizeCaptureRange;
    CRect visible;
    GetVisibleNonFixedCellRange(&visible);
    if (narrowLast && std::abs(point.x - visible.right) < m_nResizeCaptureRange)
    {
        m_LeftClickDownCell.col = lastCol;
    }
    CPoint origin;
    if (!GetCellOrigin(0, m_LeftClickDownCell.col, &origin))
    {
        return;
    }
    // A reference, so each step below writes straight into the member that the release reads.
    int& col = m_LeftClickDownCell.col;
    if (!m_bHiddenColUnhide)
    {
        // A column hidden at width 0 is never picked up.
        if (point.x - origin.x >= m_nResizeCaptureRange && col != lastCol)
        {
            while (col >= 0 && GetColumnWidth(col) <= 0)
            {
                --col;
            }
        }
        else
        {
            while (col > 0 && GetColumnWidth(col - 1) <= 0)
            {
                --col;
            }
        }
        if (col < 0)
        {
            return;
        }
    }
    // The tracking bar starts at the mouse; OnMouseMove moves it and OnLButtonUp sets it to -1
    // when sizing ends.
    m_nTrackBar = point.x;
    // The left strip of a column sizes its left neighbour. The origin is still that of the column
    // first pressed, even if the walk has moved col. A very narrow last column is exempt, since
    // its whole width lies within the strip.
    if (point.x - origin.x < m_nResizeCaptureRange && !(col == lastCol && narrowLast) && col > 0)
    {
        --col;
        if (!GetCellOrigin(0, col, &origin))
        {
            return;
        }
    }
    viewport()->update();
}

// Does for rows what StartColumnSizing does for columns, with y for x: it leaves the row to be
// resized in m_LeftClickDownCell.row.
void CGridCtrl::StartRowSizing(CPoint point)
{
    int lastRow = GetRowCount() - 1;
    bool narrowLast = GetRowHeight(lastRow) < m_nResizeCaptureRange;
    CRect visible;
    GetVisibleNonFixedCellRange(&visible);
    if (narrowLast && std::abs(point.y - visible.bottom) < m_nResizeCaptureRange)
    {
        m_LeftClickDownCell.row = lastRow;
    }
    CPoint origin;
    if (!GetCellOrigin(m_LeftClickDownCell.row, 0, &origin))
    {
        return;
    }
    int& row = m_LeftClickDownCell.row;
    // Unless hidden rows may be pulled open, they are passed over. With row 6 hidden, a press at
    // the top edge of 7 brings row to 6, and the step below makes it 5.
    if (!m_bHiddenRowUnhide)
    {
        if (point.y - origin.y >= m_nResizeCaptureRange && row != lastRow)
        {
            while (row >= 0 && GetRowHeight(row) <= 0)
            {
                --row;
            }
        }
        else
        {
            while (row > 0 && GetRowHeight(row - 1) <= 0)
            {
                --row;
            }
        }
        if (row < 0)
        {
            return;
        }
    }
    m_nTrackBar = point.y;
    // The upper strip belongs to the row above, except for a last row too low to have a strip of
    // its own.
    if (point.y - origin.y < m_nResizeCaptureRange && !(row == lastRow && narrowLast) && row > 0)
    {
        --row;
        if (!GetCellOrigin(row, 0, &origin))
        {
            return;
        }
    }
    viewport()->update();
}

// Records where the press fell, then picks the mouse mode that OnMouseMove and OnLButtonUp will
// act on. The order counts: a pending edit ends first, then come an edit of the focus cell, a
// press on the selection, sizing and at last a new selection.
void CGridCtrl::OnLButtonDown(CPoint point, Qt::KeyboardModifiers keys)
{
    bool ctrl = keys & Qt::ControlModifier;
    setFocus(Qt::MouseFocusReason);
    m_bLMouseButtonDown = true;
    m_LeftClickDownPoint = point;
    m_LeftClickDownCell = GetCellFromPt(point);
    if (!IsValid(m_LeftClickDownCell))
    {
        return;
    }
    // A plain press sets a new anchor; Shift keeps the old one so that the selection stretches
    // from it, or starts from the focus cell if there is no anchor yet.
    if (!(keys & Qt::ShiftModifier))
    {
        m_SelectionStartCell = m_LeftClickDownCell;
    }
    else if (!IsValid(m_SelectionStartCell))
    {
        m_SelectionStartCell = m_idCurrentCell;
    }
    // An open editor has to hand over its text before the press moves the focus or the selection.
    EndEditing();
    CGridCellPos down = m_LeftClickDownCell;
    CRect cellRect;
    bool inTextArea = false;
    if (GetCellRect(down.row, down.col, &cellRect))
    {
        CGridCellBase* cell = GetCell(down.row, down.col);
        if (cell != nullptr)
        {
            cell->OnClickDown(CPoint(point.x - cellRect.left, point.y - cellRect.top));
            // GetTextRect works on the rectangle it is given, so it gets a copy, and cellRect
            // stays whole.
            CRect text = cellRect;
            inTextArea = cell->GetTextRect(&text) && text.PtInRect(point);
        }
    }
    // A press on the text of the cell that already has the focus asks for an edit. The editor
    // opens on release, because a move with the button down turns the press into a drag.
    if (down == m_idCurrentCell && !ctrl && inTextArea && IsCellEditable(down.row, down.col))
    {
        m_nMouseMode = kMousePrepareEdit;
        return;
    }
    bool fixed = down.row < GetFixedRowCount() || down.col < GetFixedColumnCount();
    if (IsCellSelected(down.row, down.col))
    {
        // Ctrl on a selected cell takes it, or its row in list mode, out of the selection. Without
        // Shift the anchor was just set to this cell, so nothing more is removed.
        if (ctrl)
        {
            SetFocusCell(down);
            if (m_bListMode)
            {
                SelectRows(down, true, false);
            }
            else
            {
                SelectCells(down, true, false);
            }
            return;
        }
        // Where dragging is allowed, the selection is kept for now so that it can be dragged; if
        // the mouse doesn't move, the release clears it. Otherwise the press goes on to make a new
        // selection.
        if (m_bAllowDragAndDrop)
        {
            m_nMouseMode = kMousePrepareDrag;
        }
    }
    else if (m_nMouseMode != kMouseOverColDivide && m_nMouseMode != kMouseOverRowDivide)
    {
        SetFocusCell(fixed ? CGridCellPos(-1, -1) : down);
    }

    m_bCaptured = true;
    // Normally the hover in OnMouseMove has set the border mode by now. A press with no move
    // before it, or after a mode has just ended, needs the test here.
    if (m_nMouseMode == kMouseNothing)
    {
        if (m_bAllowColumnResize && MouseOverColumnResizeArea(point))
        {
            SetMouseCursor(Qt::SizeHorCursor);
            m_nMouseMode = kMouseOverColDivide;
        }
        else if (m_bAllowRowResize && MouseOverRowResizeArea(point))
        {
            SetMouseCursor(Qt::SizeVerCursor);
            m_nMouseMode = kMouseOverRowDivide;
        }
    }
    if (m_nMouseMode == kMouseOverColDivide)
    {
        m_nMouseMode = kMouseSizingCol;
        StartColumnSizing(point);
    }
    else if (m_nMouseMode == kMouseOverRowDivide)
    {
        m_nMouseMode = kMouseSizingRow;
        StartRowSizing(point);
    }
    else if (m_nMouseMode != kMousePrepareDrag)
    {
        // The owner is told before the selection changes; its counterpart kGridNotifySelChanged
        // follows on release.
        NotifyOwner(down.row, down.col, kGridNotifySelChanging);
        m_PrevSelectedCellMap.clear();
        // With Ctrl the present selection is copied aside, and this must happen before OnSelecting
        // changes it.
        if (ctrl)
        {
            m_PrevSelectedCellMap = m_SelectedCellMap;
        }
        if (down.row < GetFixedRowCount())
        {
            OnFixedRowClick(down);
        }
        else if (down.col < GetFixedColumnCount())
        {
            OnFixedColumnClick(down);
        }
        else
        {
            m_nMouseMode = m_bListMode ? kMouseSelectRow : kMouseSelectCells;
            OnSelecting(down);
            // The timer lets a selection go on while the mouse is held outside the cells. It is
            // started for presses on normal cells, not for headings, and stopped on release or
            // when the capture is lost.
            m_Timers.Set(kSelectionTimerId, kSelectionTimerMs);
        }
    }
    m_LastMousePoint = point;
}

// Lets the cell know the mouse is over it, then shows its tip if one applies. OnMouseOver is
// called before the m_bTitleTips test, so cells get it with tips switched off too.
void CGridCtrl::ShowTitleTip(CPoint point)
{
    CGridCellPos at = GetCellFromPt(point);
    CGridCellBase* cell = GetCell(at.row, at.col);
    if (cell == nullptr)
    {
        return;
    }
    cell->OnMouseOver();
    if (!m_bTitleTips || m_bRMouseButtonDown)
    {
        return;
    }
    const char* tip = cell->GetTipText();
    CRect cellRect;
    if (tip == nullptr || *tip == '\0' || cell->IsEditing() ||
        !GetCellRect(at.row, at.col, &cellRect))
    {
        return;
    }
    CRect textRect = cellRect;
    // The cell has the last word: if it gives no rectangle for its tip, none is shown.
    if (!cell->GetTipTextRect(&textRect))
    {
        return;
    }
    m_TitleTip.Show(textRect, tip, 0, &cellRect, cell->GetFont(), m_crTTipFgClr, m_crTTipBkClr);
}

void CGridCtrl::OnMouseMove(CPoint point, Qt::MouseButtons buttons)
{
    QRect client = viewport()->rect();
    // A position outside the viewport counts only while a press or a drag is under way.
    if (!client.contains(point.x, point.y) && m_nMouseMode != kMouseDragging &&
        !m_bLMouseButtonDown)
    {
        return;
    }
    if (m_TitleTip.IsVisible() && !m_TitleTip.InHoverRect(point))
    {
        m_TitleTip.Hide();
    }
    // Both the grid's own flag and the buttons in the event must say the button is down. If a
    // release never reached the grid, the next move is treated as hovering and a leftover mode
    // ends.
    bool leftDown = m_bLMouseButtonDown && (buttons & Qt::LeftButton);
    if (!leftDown || m_nMouseMode == kMouseNothing)
    {
        // While hovering, the mode is worked out anew on each move, which is also what takes back
        // the sizing cursor once the mouse leaves a border.
        if (m_bAllowColumnResize && MouseOverColumnResizeArea(point))
        {
            m_nMouseMode = kMouseOverColDivide;
            SetMouseCursor(Qt::SizeHorCursor);
        }
        else if (m_bAllowRowResize && MouseOverRowResizeArea(point))
        {
            m_nMouseMode = kMouseOverRowDivide;
            SetMouseCursor(Qt::SizeVerCursor);
        }
        else
        {
            m_nMouseMode = kMouseNothing;
            SetMouseCursor(Qt::ArrowCursor);
        }
        if (m_nMouseMode == kMouseNothing)
        {
            ShowTitleTip(point);
        }
        m_LastMousePoint = point;
        return;
    }
    if (!IsValid(m_LeftClickDownCell))
    {
        m_LastMousePoint = point;
        return;
    }
    switch (m_nMouseMode)
    {
    case kMouseSelectAll:
    case kMouseSelectCol:
    case kMouseSelectRow:
    case kMouseSelectCells: {
        CGridCellPos at = GetCellFromPt(point);
        // As long as the mouse stays in the focus cell, the selection isn't rebuilt for each pixel
        // moved.
        if (IsValid(at) && at != m_idCurrentCell)
        {
            OnSelecting(at);
            bool normal = at.row >= GetFixedRowCount() && at.col >= GetFixedColumnCount();
            // Column and row selection may take the focus along the headings; the other modes move
            // it to normal cells only.
            if (normal || m_nMouseMode == kMouseSelectCol || m_nMouseMode == kMouseSelectRow)
            {
                SetFocusCell(at);
            }
        }
        break;
    }
    // While sizing, the bar alone follows the mouse. The height or width is set once, on release.
    case kMouseSizingRow:
        m_nTrackBar = point.y;
        viewport()->update();
        break;
    case kMouseSizingCol:
        m_nTrackBar = point.x;
        viewport()->update();
        break;
    // Any move before the release means the press was no click, so a prepared edit becomes a drag.
    case kMousePrepareEdit:
    case kMousePrepareDrag:
        m_nMouseMode = kMousePrepareDrag;
        OnBeginDrag();
        break;
    default:
        break;
    }
    m_LastMousePoint = point;
}

// Finishes what the press began, according to the mode, then returns the grid to idle. The capture
// and the timer end first, so no timer step is added to a finished selection.
void CGridCtrl::OnLButtonUp(CPoint point)
{
    m_bLMouseButtonDown = false;
    if (m_bCaptured)
    {
        m_bCaptured = false;
        m_Timers.Kill(kSelectionTimerId);
    }
    switch (m_nMouseMode)
    {
    case kMousePrepareEdit: {
        CRect rect;
        if (GetCellRect(m_idCurrentCell.row, m_idCurrentCell.col, &rect))
        {
            OnEditCell(m_idCurrentCell.row, m_idCurrentCell.col,
                       CPoint(point.x - rect.left, point.y - rect.top), kKeyLButton);
        }
        break;
    }
    // A press on the selection that never became a drag is a plain click: the cell and the owner
    // hear of it, and the selection is cleared between the two selection notices.
    case kMousePrepareDrag: {
        if (CGridCellBase* cell = GetCell(m_idCurrentCell.row, m_idCurrentCell.col))
        {
            cell->OnClick(point);
        }
        NotifyOwner(m_LeftClickDownCell.row, m_LeftClickDownCell.col, kGridNotifyClick);
        NotifyOwner(m_LeftClickDownCell.row, m_LeftClickDownCell.col, kGridNotifySelChanging);
        ResetSelectedRange();
        NotifyOwner(m_idCurrentCell.row, m_idCurrentCell.col, kGridNotifySelChanged);
        break;
    }
    case kMouseSizingCol: {
        m_nTrackBar = -1;
        CPoint origin;
        // A release on the very point of the press leaves the width as it was, so clicking a
        // border doesn't shift it by a few pixels. A release at (0,0) is ignored too.
        if (point != m_LeftClickDownPoint && !(point.x == 0 && point.y == 0) &&
            GetCellOrigin(0, m_LeftClickDownCell.col, &origin))
        {
            // The width runs from the column's left edge to the mouse. With the edge at 120,
            // release at 180 gives 60; release at 90 gives -30, which is raised to 1, or to 0 if
            // columns may be hidden.
            int width = std::max(point.x - origin.x, m_bAllowColHide ? 0 : 1);
            const auto sized = static_cast<std::size_t>(m_LeftClickDownCell.col);
            // The list of columns sized by hand grows on demand, and the slots added are false.
            // The mark stays until a double click on the border sizes the column automatically.
            if (m_colSizedByHand.size() <= sized)
            {
                m_colSizedByHand.resize(sized + 1);
            }
            m_colSizedByHand[sized] = true;
            SetColumnWidth(m_LeftClickDownCell.col, width);
            ResetScrollBars();
        }
        viewport()->update();
        break;
    }
    case kMouseSizingRow: {
        m_nTrackBar = -1;
        CPoint origin;
        if (point != m_LeftClickDownPoint && !(point.x == 0 && point.y == 0) &&
            GetCellOrigin(m_LeftClickDownCell.row, 0, &origin))
        {
            // Works as for columns, but rows keep no mark of having been sized by hand.
            int height = std::max(point.y - origin.y, m_bAllowRowHide ? 0 : 1);
            SetRowHeight(m_LeftClickDownCell.row, height);
            ResetScrollBars();
        }
        viewport()->update();
        break;
    }
    default: {
        NotifyOwner(m_idCurrentCell.row, m_idCurrentCell.col, kGridNotifySelChanged);
        if (CGridCellBase* cell = GetCell(m_idCurrentCell.row, m_idCurrentCell.col))
        {
            cell->OnClick(point);
        }
        NotifyOwner(m_LeftClickDownCell.row, m_LeftClickDownCell.col, kGridNotifyClick);
        break;
    }
    }
    // Reset just now, since the switch needed the mode, and before the owner is called, so that it
    // finds the grid idle.
    m_nMouseMode = kMouseNothing;
    SetMouseCursor(Qt::ArrowCursor);
    if (IsValid(m_LeftClickDownCell))
    {
        // An owner set explicitly comes first; otherwise one is looked up from this widget. The
        // command is sent only if the press hit a cell.
        GridOwner* owner = m_pOwner != nullptr ? m_pOwner : OwnerOf<GridOwner>(this);
        if (owner != nullptr)
        {
            owner->OnGridCommand(m_nID, this);
        }
    }
}

// A double click on a border fits the column or row to its contents; elsewhere it opens the editor
// and reports the double click. A point outside the cells is still reported to the owner, with the
// invalid position.
void CGridCtrl::OnLButtonDblClk(CPoint point)
{
    CGridCellPos cell = GetCellFromPt(point);
    if (!IsValid(cell))
    {
        NotifyOwner(cell.row, cell.col, kGridNotifyDblClick);
        return;
    }
    // The release before a double click ends every mode; the border under the mouse decides.
    if (m_nMouseMode == kMouseNothing)
    {
        if (m_bAllowColumnResize && MouseOverColumnResizeArea(point))
        {
            m_nMouseMode = kMouseOverColDivide;
        }
        else if (m_bAllowRowResize && MouseOverRowResizeArea(point))
        {
            m_nMouseMode = kMouseOverRowDivide;
        }
    }
    CPoint origin;
    if (m_nMouseMode == kMouseOverColDivide)
    {
        int col = cell.col;
        // Close to the left edge the border belongs to the column before, and hidden columns are
        // then passed over. Just right of the border between 4 and 5 the column is 4, or 3 if 4 is
        // hidden.
        if (GetCellOrigin(0, col, &origin) && point.x - origin.x < m_nResizeCaptureRange)
        {
            --col;
        }
        while (col >= 0 && GetColumnWidth(col) <= 0)
        {
            --col;
        }
        if (col < 0)
        {
            return;
        }
        // Automatic sizing replaces the width chosen by hand, so the mark goes first.
        if (IsSizedByHand(col))
        {
            m_colSizedByHand[static_cast<std::size_t>(col)] = false;
        }
        AutoSizeColumn(col, m_nAutoSizeColumnStyle);
        viewport()->update();
    }
    else if (m_nMouseMode == kMouseOverRowDivide)
    {
        int row = cell.row;
        // The same choice for rows: just below a border the row above is meant.
        if (GetCellOrigin(row, 0, &origin) && point.y - origin.y < m_nResizeCaptureRange)
        {
            --row;
        }
        while (row >= 0 && GetRowHeight(row) <= 0)
        {
            --row;
        }
        if (row < 0)
        {
            return;
        }
        AutoSizeRow(row);
        viewport()->update();
    }
    else if (m_nMouseMode == kMouseNothing)
    {
        CRect rect;
        CGridCellBase* target = GetCell(cell.row, cell.col);
        bool normal = cell.row >= GetFixedRowCount() && cell.col >= GetFixedColumnCount();
        if (target != nullptr && GetCellRect(cell.row, cell.col, &rect))
        {
            // An editor opens only from the text area of a normal cell, but the cell's OnDblClick
            // follows for the rest of its area and for headings too.
            CRect text = rect;
            bool inText = target->GetTextRect(&text) && text.PtInRect(point);
            if (inText && normal && IsValid(m_LeftClickDownCell))
            {
                OnEditCell(cell.row, cell.col, CPoint(point.x - rect.left, point.y - rect.top),
                           kKeyLButton);
            }
            else if (m_bListMode && inText && normal)
            {
                OnEditCell(cell.row, cell.col, CPoint(point.x - rect.left, point.y - rect.top),
                           kKeyLButton);
            }
            target->OnDblClick(CPoint(point.x - rect.left, point.y - rect.top));
        }
        NotifyOwner(cell.row, cell.col, kGridNotifyDblClick);
    }
}

void CGridCtrl::OnRButtonDown()
{
    m_bRMouseButtonDown = true;
}

// A right click acts on release. The cell and the owner are told of the cell actually hit, even
// when the focus goes elsewhere.
void CGridCtrl::OnRButtonUp(CPoint point)
{
    m_bRMouseButtonDown = false;
    EndEditing();
    CGridCellPos cell = GetCellFromPt(point);
    if (!IsValid(cell))
    {
        NotifyOwner(-1, -1, kGridNotifyRClick);
        return;
    }
    // With the focus first taken away, the next call sets it afresh even if the cell had it
    // already.
    SetFocusCell(-1, -1);
    // Headings can't take the focus here, so it goes to the nearest normal cell. With one fixed
    // row and column, a right click on (0,3) puts the focus on (1,3).
    SetFocusCell(std::max(cell.row, GetFixedRowCount()), std::max(cell.col, GetFixedColumnCount()));
    CRect rect;
    if (CGridCellBase* target = GetCell(cell.row, cell.col);
        target != nullptr && GetCellRect(cell.row, cell.col, &rect))
    {
        target->OnRClick(CPoint(point.x - rect.left, point.y - rect.top));
    }
    NotifyOwner(cell.row, cell.col, kGridNotifyRClick);
}

// Carries a drag selection past the edge. A mouse held still sends no moves, so the cursor is read
// on each tick. OnKeyDown moves the focus one cell and scrolls, then OnSelecting extends the
// selection to the cell at that edge. Both axes are tested separately, so a mouse beyond a corner
// moves it diagonally.
void CGridCtrl::OnTimer(int id)
{
    if (id != kSelectionTimerId)
    {
        return;
    }
    QPoint at = viewport()->mapFromGlobal(QCursor::pos());
    CPoint point(at.x(), at.y());
    CRect client(0, 0, viewport()->width(), viewport()->height());
    if (point.y > client.bottom)
    {
        OnKeyDown(kKeyDown, Qt::NoModifier);
        OnSelecting(GetCellFromPt(CPoint(point.x, client.bottom)));
    }
    else if (point.y < GetFixedRowHeight())
    {
        OnKeyDown(kKeyUp, Qt::NoModifier);
        // One pixel past the headings lies in the scrollable part; the mouse's own position would
        // give a heading or no cell.
        OnSelecting(GetCellFromPt(CPoint(point.x, GetFixedRowHeight() + 1)));
    }
    if (point.x > client.right)
    {
        OnKeyDown(kKeyRight, Qt::NoModifier);
        OnSelecting(GetCellFromPt(CPoint(client.right, point.y)));
    }
    else if (point.x < GetFixedColumnWidth())
    {
        OnKeyDown(kKeyLeft, Qt::NoModifier);
        OnSelecting(GetCellFromPt(CPoint(GetFixedColumnWidth() + 1, point.y)));
    }
}

// Covers a capture that ends without a release. Dragging stops at once; a selecting or sizing mode
// ends with the release or with the next move made without the button.
void CGridCtrl::OnCaptureChanged()
{
    m_Timers.Kill(kSelectionTimerId);
    m_bCaptured = false;
    if (m_nMouseMode == kMouseDragging)
    {
        m_nMouseMode = kMouseNothing;
    }
}

void CGridCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
    {
        OnLButtonDown(PointOf(event), event->modifiers());
    }
    else if (event->button() == Qt::RightButton)
    {
        OnRButtonDown();
    }
    event->accept();
}

void CGridCtrl::mouseMoveEvent(QMouseEvent* event)
{
    OnMouseMove(PointOf(event), event->buttons());
    event->accept();
}

void CGridCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
    {
        OnLButtonUp(PointOf(event));
    }
    else if (event->button() == Qt::RightButton)
    {
        OnRButtonUp(PointOf(event));
    }
    event->accept();
}

// Qt sends this event in place of the second press, so OnLButtonDown isn't called and the button
// flag has to be set here. m_LeftClickDownCell still holds the cell of the first press.
void CGridCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
    {
        m_bLMouseButtonDown = true;
        OnLButtonDblClk(PointOf(event));
    }
    event->accept();
}

void CGridCtrl::leaveEvent(QEvent* event)
{
    QAbstractScrollArea::leaveEvent(event);
    // No move follows once the mouse has left, so a hovered border would keep its mode and cursor.
    // Sizing and selecting aren't touched, as they go on outside the viewport.
    if (m_nMouseMode == kMouseOverColDivide || m_nMouseMode == kMouseOverRowDivide)
    {
        m_nMouseMode = kMouseNothing;
        SetMouseCursor(Qt::ArrowCursor);
    }
}

// --- in-place editing ---------------------------------------------------------------------

void CGridCtrl::OnEditCell(int row, int col, CPoint point, unsigned firstKey)
{
    m_TitleTip.Hide();
    // One cell is edited at a time.
    if (IsValid(m_editCell) && m_editCell != CGridCellPos(row, col))
    {
        EndEditing();
    }
    // Tested after the other editor has closed, because storing its text can change the grid.
    if (!IsValid(row, col) || !IsCellEditable(row, col))
    {
        return;
    }
    CGridCellBase* cell = GetCell(row, col);
    if (cell == nullptr)
    {
        return;
    }
    // Scrolling has to come before the rectangle is read, since the editor is placed by it. A cell
    // that still can't be seen gets no editor.
    EnsureVisible(row, col);
    CRect rect;
    if (!IsCellVisible(row, col) || !GetCellRect(row, col, &rect))
    {
        return;
    }
    // A negative answer from the owner forbids the edit.
    if (NotifyOwner(row, col, kGridNotifyBeginEdit) < 0)
    {
        return;
    }
    // The owner may have changed the grid while it was asked.
    if (GetCell(row, col) != cell)
    {
        return;
    }
    // The cell is remembered only if it is still editing when Edit returns; an editor that has
    // already closed must not leave m_editCell pointing at it.
    if (cell->Edit(row, col, rect, point, kInPlaceEditId, firstKey) && cell->IsEditing())
    {
        m_editCell = CGridCellPos(row, col);
    }
}

void CGridCtrl::OnEndEditCell(int row, int col, const char* text)
{
    // The cell learns first that its editor is closing: the owner's answer below may insert,
    // delete or sort rows, after which (row, col) is another cell.
    if (CGridCellBase* cell = GetCell(row, col))
    {
        cell->OnEndEdit();
    }
    if (m_editCell == CGridCellPos(row, col))
    {
        m_editCell = {};
    }
    // The old text is copied before it is overwritten, so it can be put back. An unchanged text
    // ends here: the owner isn't asked and the cell isn't marked as modified.
    std::string old = GetItemText(row, col);
    if (old != text)
    {
        // The new text goes in before the checks, so the owner can read it from the grid. The cell
        // judges first, and the owner is asked only if the cell agrees; a refusal by either
        // restores the old text.
        SetItemText(row, col, text);
        if (ValidateEdit(row, col, text) && NotifyOwner(row, col, kGridNotifyEndEdit) >= 0)
        {
            SetModified(true, row, col);
            RedrawCell(row, col);
        }
        else
        {
            SetItemText(row, col, old.c_str());
        }
    }
}

// A position without a cell has nothing that could object, so the text passes.
bool CGridCtrl::ValidateEdit(int row, int col, const char* text)
{
    CGridCellBase* cell = GetCell(row, col);
    return cell == nullptr || cell->ValidateEdit(text);
}

void CGridCtrl::EndEditing()
{
    // The edited cell, which the focus may have left; the editor reports its text before this
    // returns.
    CGridCellPos at = IsValid(m_editCell) ? m_editCell : m_idCurrentCell;
    // Emptied before EndEdit, because the report of the text leads back into this class. If no
    // cell is being edited, the focus cell gets the call.
    m_editCell = {};
    if (CGridCellBase* cell = GetCell(at.row, at.col))
    {
        cell->EndEdit();
    }
}

// Receives the editor's result: the text is stored under the position it was edited at, and a key
// in lParam tells what closed the editor. A move key then works as in the grid and opens the next
// editor wherever the focus ends up, which at the edge of the grid is the same cell again.
void CGridCtrl::OnEndInPlaceEdit(const st_GridDispInfo& info, Qt::KeyboardModifiers keys)
{
    OnEndEditCell(info.item.row, info.item.col, info.item.strText.c_str());
    int key = static_cast<int>(info.item.lParam);
    if (IsEditMoveKey(key))
    {
        OnKeyDown(key, keys);
        OnEditCell(m_idCurrentCell.row, m_idCurrentCell.col, CPoint(-1, -1),
                   static_cast<unsigned>(key));
    }
}
