/*
 * Sets a grid up, places it in its parent and keeps its focus cell and selection. A cell's
 * selection is held twice, as the kCellSelected bit in the cell and as an entry in
 * m_SelectedCellMap; SetItemState changes both together, and SetSelectedRange works through it for
 * whole blocks. When rows move or go, the maps and remembered positions are rewritten, because
 * they are tied to row numbers. Pressing a heading can sort by its column and then select through
 * the mouse mode.
 */
#include "CGridCtrl.h"

#include "CGridCellEdit.h"
#include "ControlOwner.h"
#include "DlgItem.h"
#include "SysColors.h"

#include <QApplication>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

using namespace controls;

namespace {

// Packs a position into one map key, row in the upper 32 bits: (2, 3) becomes 0x0000000200000003.
// Going through uint32_t keeps a negative column from sign-extending over the row bits.
std::uint64_t CellKey(int row, int col)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(row)) << 32) |
           static_cast<std::uint32_t>(col);
}

} // namespace

CGridCtrl::CGridCtrl(int rows, int cols, int fixedRows, int fixedCols, QWidget* parent)
    : QAbstractScrollArea(parent), m_Timers([this](int id) { OnTimer(id); })
{
    // Qt no longer clears the viewport before a paint, so painting has to cover every pixel it is
    // asked for.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // The frame, the scroll bars and their corner cover the rest: a bar that comes or goes
    // does not repaint the panel behind the grid.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt sends moves only while a button is held.
    viewport()->setMouseTracking(true);
    m_TitleTip.SetGrid(viewport());
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // actionTriggered comes from scroll actions and not from setValue, so a position set by code
    // does not come back through here.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { OnScrollAction(Qt::Vertical, action); });
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { OnScrollAction(Qt::Horizontal, action); });

    m_crWindowText = GetSysColor(COLOR_WINDOWTEXT);
    m_crWindowColour = GetSysColor(COLOR_WINDOW);
    m_cr3DFace = GetSysColor(COLOR_3DFACE);
    m_crShadow = GetSysColor(COLOR_3DSHADOW);
    for (CGridDefaultCell* def :
         {&m_cellDefault, &m_cellFixedColDef, &m_cellFixedRowDef, &m_cellFixedRowColDef})
    {
        def->SetGrid(this);
        def->SetTextColour(m_crWindowText);
        def->SetBackColour(def == &m_cellDefault ? m_crWindowColour : m_cr3DFace);
    }
    m_crGridBkColour = m_crShadow;
    // The looks that a later show compares with to decide whether figures must be fitted again.
    m_figuresLooks = LooksNow();

    // Totals go first, since the fixed rows and columns are counted among them.
    SetRowCount(rows);
    SetColumnCount(cols);
    SetFixedRowCount(fixedRows);
    SetFixedColumnCount(fixedCols);
}

CGridCtrl::~CGridCtrl()
{
    // An open editor must not report to a grid that is going away.
    for (CGridCellEdit* editor : viewport()->findChildren<CGridCellEdit*>())
    {
        // The editors are children of the viewport and are deleted by the QWidget base, after this
        // class's members are gone; a report at that point would reach a half-destroyed grid.
        editor->Abandon();
    }
    m_TitleTip.Hide();
    m_DropTarget.Revoke();
    // The rows hold raw pointers, so the cells are not freed by the members' own destructors.
    // Virtual calls made from here reach this class's versions, not those of a derived grid.
    DeleteAllItems();
}

bool CGridCtrl::Create(const CRect& rect, QWidget* parent, int id)
{
    // setParent hides the widget, which is why it is shown again below when the parent is already
    // on screen.
    setParent(parent);
    setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    m_nID = id;
    SetDlgCtrlID(this, id);
    // Resets every existing row and column to the default cell's size, so sizes set before Create
    // are lost.
    m_geom.rowHeights.Fill(static_cast<std::uint32_t>(m_cellDefault.GetHeight()));
    std::fill(m_geom.colWidths.begin(), m_geom.colWidths.end(), m_cellDefault.GetWidth());
    if (parent != nullptr && parent->isVisible())
    {
        show();
    }
    ResetScrollBars();
    return true;
}

bool CGridCtrl::CreateFromDlgItem(int id, QWidget* parent)
{
    QWidget* item = GetDlgItem(parent, id);
    if (item == nullptr)
    {
        return false;
    }
    // Read before the replacement, while the item still holds its place in the dialog.
    CRect rect = ItemRect(item);
    if (!ReplaceDlgItem(parent, id, this))
    {
        return false;
    }
    Create(rect, parent, id);
    // Create shows the grid only under a visible parent; this marks it shown in a dialog that is
    // not open yet.
    show();
    return true;
}

long CGridCtrl::NotifyOwner(int row, int col, int code)
{
    // An owner set explicitly wins over the ancestor search. With neither, the result is 0, which
    // a caller cannot tell from an owner answering 0.
    GridOwner* owner = m_pOwner != nullptr ? m_pOwner : OwnerOf<GridOwner>(this);
    if (owner == nullptr)
    {
        return 0;
    }
    st_GridNotify notify;
    notify.hwndFrom = this;
    notify.idFrom = m_nID;
    notify.code = code;
    notify.iRow = row;
    notify.iColumn = col;
    return owner->OnGridNotify(notify);
}

QSize CGridCtrl::SizeForRows(int rows) const
{
    const int fixedRows = m_geom.FixedRowCount();
    const int rowHeight =
        m_geom.RowCount() > fixedRows ? m_geom.RowHeight(fixedRows) : m_cellDefault.GetHeight();
    const std::int64_t frame = 2 * frameWidth();
    const std::int64_t bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // In 64 bits and cut to the largest widget: the sizes can come from a file.
    auto fit = [](std::int64_t extent) {
        return static_cast<int>(std::min<std::int64_t>(extent, QWIDGETSIZE_MAX));
    };
    // With fixed rows 20 high, body rows 18 high and a frame of 1 on each side, 10 rows give 20 +
    // 180 + 2 = 202. A negative count is taken as 0, and the product is widened before it is
    // multiplied.
    return {fit(m_geom.TotalWidth() + bar + frame),
            fit(m_geom.FixedRowHeight() + std::int64_t{std::max(rows, 0)} * rowHeight + frame)};
}

CGridDefaultCell* CGridCtrl::GetDefaultCell(bool fixedRow, bool fixedCol)
{
    if (fixedRow && fixedCol)
    {
        return &m_cellFixedRowColDef;
    }
    if (fixedRow)
    {
        return &m_cellFixedRowDef;
    }
    return fixedCol ? &m_cellFixedColDef : &m_cellDefault;
}

void CGridCtrl::SetGridLines(int mode)
{
    m_nGridLines = mode;
    Refresh();
}

void CGridCtrl::EnableSelection(bool on)
{
    // Reset on both sides of the change because SetSelectedRange does nothing while selection is
    // off: the first call clears when turning off, the second when turning on. The focus cell is
    // cleared either way.
    ResetSelectedRange();
    m_bEnableSelection = on;
    ResetSelectedRange();
}

void CGridCtrl::SetListMode(bool on)
{
    ResetSelectedRange();
    SetSortColumn(-1);
    m_bListMode = on;
    // Happens for both values of on, so leaving list mode does not turn this selection back on.
    SetFixedColumnSelection(false);
    Refresh();
}

void CGridCtrl::SetDefCellMargin(int margin)
{
    // The margin is part of the width a figure needs, so columns that fitted before may not any
    // more.
    m_figuresFit = false;
    for (CGridDefaultCell* def :
         {&m_cellDefault, &m_cellFixedColDef, &m_cellFixedRowDef, &m_cellFixedRowColDef})
    {
        def->SetMargin(margin);
    }
}

void CGridCtrl::SetRedraw(bool allow)
{
    // Only sets the flag; a caller that allows drawing again asks for the repaint itself, for
    // example with Refresh.
    m_bAllowDraw = allow;
}

// Moves the focus bit from the old cell to the new one and returns the old position. (-1, -1)
// leaves no cell focused.
CGridCellPos CGridCtrl::SetFocusCell(CGridCellPos cell)
{
    CGridCellPos previous = m_idCurrentCell;
    if (cell == m_idCurrentCell)
    {
        return previous;
    }
    // A position among the headings moves to the first body line: with one fixed row, (0, 3)
    // becomes (1, 3). A -1 passes unchanged.
    if (cell.row != -1 && cell.row < GetFixedRowCount())
    {
        cell.row = GetFixedRowCount();
    }
    if (cell.col != -1 && cell.col < GetFixedColumnCount())
    {
        cell.col = GetFixedColumnCount();
    }
    // Stored before any redraw, so that drawing the old cell already sees the new focus position.
    m_idCurrentCell = cell;
    // Track focus highlights the headings of the focus row and column: redraw them too.
    auto redrawHeadings = [this](CGridCellPos at, bool column, bool row) {
        for (int r = 0; column && r < GetFixedRowCount(); ++r)
        {
            RedrawCell(r, at.col);
        }
        for (int c = 0; row && c < GetFixedColumnCount(); ++c)
        {
            RedrawCell(at.row, c);
        }
    };
    if (IsValid(previous))
    {
        if (CGridCellBase* old = GetCell(previous.row, previous.col))
        {
            // Written to the cell directly: the selected bit is kept as it was, so the selection
            // map needs no update.
            old->SetState(old->GetState() & ~kCellFocused);
        }
        RedrawCell(previous);
        if (m_bTrackFocusCell)
        {
            // Headings shared with the new cell are left to the call below. Going from (2, 3) to
            // (2, 5) redraws the headings of column 3 here, and those of row 2 only once.
            redrawHeadings(previous, previous.col != cell.col, previous.row != cell.row);
        }
    }
    if (IsValid(cell))
    {
        if (CGridCellBase* now = GetCell(cell.row, cell.col))
        {
            now->SetState(now->GetState() | kCellFocused);
        }
        RedrawCell(cell);
        if (m_bTrackFocusCell)
        {
            redrawHeadings(cell, true, true);
        }
    }
    return previous;
}

bool CGridCtrl::IsCellSelected(int row, int col) const
{
    if (!m_bEnableSelection)
    {
        return false;
    }
    const CGridCellBase* cell = GetCell(row, col);
    return cell != nullptr && cell->IsSelected();
}

CGridCellSpan CGridCtrl::GetSelectedCellRange() const
{
    // Starts inside out, so the first cell sets all four bounds. Cells (2, 5) and (4, 1) give rows
    // 2 to 4 and columns 1 to 5, unselected cells between them included. With nothing selected the
    // start value is returned, and it fails IsValid.
    CGridCellSpan range(GetRowCount(), GetColumnCount(), -1, -1);
    for (const auto& [key, cell] : m_SelectedCellMap)
    {
        range.minRow = std::min(range.minRow, cell.row);
        range.minCol = std::min(range.minCol, cell.col);
        range.maxRow = std::max(range.maxRow, cell.row);
        range.maxCol = std::max(range.maxCol, cell.col);
    }
    return range;
}

bool CGridCtrl::IsValid(const CGridCellSpan& range) const
{
    return range.minRow >= 0 && range.minCol >= 0 && range.maxRow >= 0 && range.maxCol >= 0 &&
           range.maxRow < GetRowCount() && range.maxCol < GetColumnCount() &&
           range.minRow <= range.maxRow && range.minCol <= range.maxCol;
}

// With select true the block replaces the current selection; with select false it is only taken
// out of it. A span with a -1 bound selects nothing, so passing four -1 values just clears.
void CGridCtrl::SetSelectedRange(const CGridCellSpan& wanted, bool /*forceRepaint*/, bool select)
{
    if (!m_bEnableSelection)
    {
        return;
    }
    // Bounds among the headings are pushed to the first body row or column, so headings are never
    // selected here. With one fixed row, rows 0 to 3 become 1 to 3.
    CGridCellSpan range = wanted;
    if (range.minRow >= 0 && range.minRow < GetFixedRowCount())
    {
        range.minRow = GetFixedRowCount();
    }
    if (range.maxRow >= 0 && range.maxRow < GetFixedRowCount())
    {
        range.maxRow = GetFixedRowCount();
    }
    if (range.minCol >= 0 && range.minCol < GetFixedColumnCount())
    {
        range.minCol = GetFixedColumnCount();
    }
    if (range.maxCol >= 0 && range.maxCol < GetFixedColumnCount())
    {
        range.maxCol = GetFixedColumnCount();
    }
    bool allBounds =
        range.minRow >= 0 && range.minCol >= 0 && range.maxRow >= 0 && range.maxCol >= 0;
    if (select)
    {
        // Copy first: clearing a cell's selected bit takes it out of the map.
        auto selected = m_SelectedCellMap;
        for (const auto& [key, cell] : selected)
        {
            // An entry outside the present grid has no cell to update, so only its map entry goes.
            if (!IsValid(cell))
            {
                m_SelectedCellMap.erase(key);
                continue;
            }
            SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) & ~kCellSelected);
            // A cell inside a valid new block gets its bit back in the last loop, which asks for
            // its repaint.
            if (!range.InRange(cell.row, cell.col))
            {
                InvalidateCellRect(cell.row, cell.col);
            }
        }
        // Cells kept in m_PrevSelectedCellMap are selected again, so the new block adds to them.
        // Single-row list mode leaves them out, as it allows no second row.
        if (allBounds && !(m_bListMode && m_bSingleRowSelection))
        {
            for (const auto& [key, cell] : m_PrevSelectedCellMap)
            {
                if (IsValid(cell))
                {
                    SetItemState(cell.row, cell.col,
                                 GetItemState(cell.row, cell.col) | kCellSelected);
                    InvalidateCellRect(cell.row, cell.col);
                }
            }
        }
    }
    if (allBounds && IsValid(range))
    {
        for (int row = range.minRow; row <= range.maxRow; ++row)
        {
            for (int col = range.minCol; col <= range.maxCol; ++col)
            {
                unsigned state = GetItemState(row, col);
                // Cells already in the wanted state are skipped, which saves their repaint.
                if (((state & kCellSelected) != 0) != select)
                {
                    SetItemState(row, col, select ? state | kCellSelected : state & ~kCellSelected);
                    InvalidateCellRect(row, col);
                }
            }
        }
    }
}

void CGridCtrl::ResetSelectedRange()
{
    // The empty span below would not bring these cells back, but the next complete block selected
    // would.
    m_PrevSelectedCellMap.clear();
    SetSelectedRange(CGridCellSpan(-1, -1, -1, -1));
    SetFocusCell(-1, -1);
}

void CGridCtrl::SelectAllCells()
{
    if (m_bEnableSelection)
    {
        // In a grid without body rows the block ends up past the last row, fails IsValid, and no
        // new block is selected.
        SetSelectedRange(CGridCellSpan(GetFixedRowCount(), GetFixedColumnCount(), GetRowCount() - 1,
                                       GetColumnCount() - 1));
    }
}

void CGridCtrl::ClearSelectionMaps()
{
    for (const auto& [key, cell] : m_SelectedCellMap)
    {
        if (CGridCellBase* c = GetCell(cell.row, cell.col))
        {
            // Not done through SetItemState, which would erase from the map this loop is walking.
            // No repaint is asked for.
            c->SetState(c->GetState() & ~kCellSelected);
        }
    }
    m_SelectedCellMap.clear();
    m_PrevSelectedCellMap.clear();
}

void CGridCtrl::ShiftRowMarks(int from, int delta)
{
    auto shift = [from, delta](std::unordered_map<std::uint64_t, CGridCellPos>& cells) {
        // A row appended, or a row taken out below every mark, moves nothing.
        if (std::none_of(cells.begin(), cells.end(),
                         [from](const auto& entry) { return entry.second.row >= from; }))
        {
            return;
        }
        // Built anew because the key contains the row. Moving entries in place could overwrite one
        // not moved yet: with rows 3 and 4 selected and a delta of 1, row 3 would land on row 4.
        std::unordered_map<std::uint64_t, CGridCellPos> moved;
        moved.reserve(cells.size());
        for (auto [key, cell] : cells)
        {
            if (cell.row >= from)
            {
                cell.row += delta;
            }
            moved.emplace(CellKey(cell.row, cell.col), cell);
        }
        cells.swap(moved);
    };
    shift(m_SelectedCellMap);
    shift(m_PrevSelectedCellMap);
    for (CGridCellPos* cell : {&m_idCurrentCell, &m_SelectionStartCell, &m_LeftClickDownCell})
    {
        if (cell->row >= from)
        {
            cell->row += delta;
        }
    }
}

// Belongs before ShiftRowMarks with a negative delta: when row 4 goes, a mark left on it would
// share its key with the one coming up from row 5. The cells' own state bits are not touched.
void CGridCtrl::DropRowMarks(int row)
{
    for (auto* cells : {&m_SelectedCellMap, &m_PrevSelectedCellMap})
    {
        std::erase_if(*cells, [row](const auto& entry) { return entry.second.row == row; });
    }
    for (CGridCellPos* cell : {&m_idCurrentCell, &m_SelectionStartCell, &m_LeftClickDownCell})
    {
        if (cell->row == row)
        {
            *cell = {};
        }
    }
}

// Replaces the whole state, so a caller changing one bit combines it with GetItemState first.
// Without a cell the map stays as it is, and no repaint is requested.
bool CGridCtrl::SetItemState(int row, int col, unsigned state)
{
    CGridCellBase* cell = GetCell(row, col);
    if (cell == nullptr)
    {
        return false;
    }
    std::uint64_t key = CellKey(row, col);
    if (state & kCellSelected)
    {
        m_SelectedCellMap[key] = CGridCellPos(row, col);
    }
    else
    {
        m_SelectedCellMap.erase(key);
    }
    cell->SetState(state);
    return true;
}

void CGridCtrl::OnFixedRowClick(const CGridCellPos& cell)
{
    if (!IsValid(cell))
    {
        return;
    }
    if (m_bSortOnClick)
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Pressing the current sort column reverses its direction; another column starts
        // ascending.
        SortItems(cell.col, cell.col == m_nSortColumn ? !m_bAscending : true);
        QApplication::restoreOverrideCursor();
        viewport()->update();
    }
    if (m_bFixedRowSelection)
    {
        // The press handler's moves go on selecting in this mode.
        m_nMouseMode = cell.col < GetFixedColumnCount() ? kMouseSelectAll : kMouseSelectCol;
        // Comes after the mode is set, since OnSelecting chooses what to select from it:
        // everything for a corner cell, a column for other headings.
        OnSelecting(cell);
    }
}
