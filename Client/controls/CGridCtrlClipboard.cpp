// Clipboard and drag and drop of CGridCtrl: the text form of cells (tabs between cells, line
// feeds between rows), copy, cut, paste and clear through the one edit path that asks the
// owner, the edit commands, and the grid's side of a drag.
#include "CGridCellEdit.h"
#include "CGridCtrl.h"
#include "CImageList.h"
#include "QtGdi.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QMimeData>
#include <QPainter>

#include <atomic>

using namespace controls;

namespace {

// One flag for every grid in the process, not one per control. It is atomic, so a copy reads a
// whole value even if another thread is setting it.
std::atomic<bool> g_copyWholeGrid{false};

// The result is a view into the caller's characters, so it is usable only while they live. For "
// 7 \r" the first and last kept positions are both 2, giving length 1 and "7". Empty or all-blank
// input gives an empty view.
std::string_view Trimmed(std::string_view text)
{
    const char* blanks = " \t\r\n\v\f";
    std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
    {
        return {};
    }
    std::size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

} // namespace

// Takes effect at the next CopyTextFromGrid, and so reaches copy, cut and the text of a drag.
// Clearing after a cut or a move still touches the selected cells only.
void CGridCtrl::SetCopyWholeGrid(bool on)
{
    g_copyWholeGrid = on;
}

// Cut, paste and move all change cells through here, so the owner can refuse each cell on its own.
// A negative answer to either notification is a refusal. The text must not be null, because it is
// compared with a std::string.
void CGridCtrl::EditCellText(int row, int col, const char* text)
{
    if (!IsCellEditable(row, col) || NotifyOwner(row, col, kGridNotifyBeginEdit) < 0)
    {
        return;
    }
    std::string old = GetItemText(row, col);
    // Unchanged text ends the edit here, after the begin notice but without validation, an end
    // notice or the modified mark.
    if (old == text)
    {
        return;
    }
    // The new text goes in before the checks, so ValidateEdit and an owner handling the end notice
    // find it already in the cell. The saved text is put back if either one refuses.
    SetItemText(row, col, text);
    if (ValidateEdit(row, col, text) && NotifyOwner(row, col, kGridNotifyEndEdit) >= 0)
    {
        SetModified(true, row, col);
        RedrawCell(row, col);
        return;
    }
    SetItemText(row, col, old.c_str());
}

void CGridCtrl::CutSelectedText()
{
    if (!m_bEditable)
    {
        return;
    }
    // Copy first: an owner's answer may change the selection.
    auto selected = m_SelectedCellMap;
    for (const auto& [key, cell] : selected)
    {
        EditCellText(cell.row, cell.col, "");
    }
}

// Returns a new object that the caller must hand on or delete, or null when there is no valid
// selected range. That check comes first, so whole grid mode needs a selection too.
QMimeData* CGridCtrl::CopyTextFromGrid()
{
    CGridCellSpan range = GetSelectedCellRange();
    if (!IsValid(range))
    {
        return nullptr;
    }
    std::string text;
    if (g_copyWholeGrid)
    {
        int lastRow = GetRowCount() - 1;
        int lastCol = GetColumnCount() - 1;
        for (int row = 0; row <= lastRow; ++row)
        {
            // Rows of zero height and columns of zero width are left out together with their
            // separators, so hidden cells leave no gap in the text.
            if (GetRowHeight(row) == 0)
            {
                continue;
            }
            for (int col = 0; col <= lastCol; ++col)
            {
                if (GetColumnWidth(col) == 0)
                {
                    continue;
                }
                if (const CGridCellBase* cell = GetCell(row, col))
                {
                    text += cell->GetText();
                }
                if (col != lastCol)
                {
                    text += '\t';
                }
            }
            if (row != lastRow)
            {
                text += '\n';
            }
        }
    }
    else
    {
        for (int row = range.minRow; row <= range.maxRow; ++row)
        {
            if (GetRowHeight(row) == 0)
            {
                continue;
            }
            for (int col = range.minCol; col <= range.maxCol; ++col)
            {
                if (GetColumnWidth(col) == 0)
                {
                    continue;
                }
                const CGridCellBase* cell = GetCell(row, col);
                // Unselected cells inside the range add no text but keep their tab, which
                // preserves the layout. With only (1,1) "A" and (2,2) "B" selected, the result is
                // A, tab, line feed, tab, B.
                if (cell != nullptr && cell->IsSelected())
                {
                    text += cell->GetText();
                }
                if (col != range.maxCol)
                {
                    text += '\t';
                }
            }
            if (row != range.maxRow)
            {
                text += '\n';
            }
        }
    }
    auto* mime = new QMimeData;
    // Cell bytes are read as Latin-1, one character each; PasteTextToGrid converts back the same
    // way.
    mime->setText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    return mime;
}

// Writes the text as a block with its top left at start, passing each field to EditCellText.
// Fields falling outside the grid are dropped. True means the paste was attempted, even if the
// owner refused some cells.
bool CGridCtrl::PasteTextToGrid(CGridCellPos start, const QMimeData* mime, bool select)
{
    if (!IsValid(start) || !IsCellEditable(start.row, start.col) || mime == nullptr ||
        !mime->hasText())
    {
        return false;
    }
    std::string text = mime->text().toLatin1().toStdString();
    // The maximums start at -1 and grow only as fields land on valid cells, so the span ends at
    // the last cell reached and not at the size of the text.
    CGridCellSpan pasted(start.row, start.col, -1, -1);
    int lineCount = 0;
    std::string_view rest = text;
    // Runs once more after the last line feed, so text without any is still handled as one line.
    // An empty line uses up a row but changes no cell.
    for (bool more = true; more;)
    {
        std::size_t end = rest.find('\n');
        more = end != std::string_view::npos;
        std::string_view line = rest.substr(0, end);
        rest = more ? rest.substr(end + 1) : std::string_view();

        int row = start.row + lineCount;
        while (row < GetRowCount() && GetRowHeight(row) <= 0)
        {
            ++row;
            ++lineCount;
        }
        int fieldCount = 0;
        while (!line.empty())
        {
            // A comma separates fields as well as a tab, so "a,b" fills two cells. An empty field
            // between separators clears its cell, while a separator at the end of the line adds no
            // further field.
            std::size_t cut = line.find_first_of("\t,");
            std::string_view field = line.substr(0, cut);
            line = cut == std::string_view::npos ? std::string_view() : line.substr(cut + 1);
            int col = start.col + fieldCount;
            while (col < GetColumnCount() && GetColumnWidth(col) <= 0)
            {
                ++col;
                ++fieldCount;
            }
            if (IsValid(row, col))
            {
                // Trimming also removes the carriage return left by CR LF line ends, since lines
                // are split at the line feed alone. The copy into a string supplies the
                // terminating zero that a view lacks.
                EditCellText(row, col, std::string(Trimmed(field)).c_str());
                SetItemState(row, col, GetItemState(row, col) & ~kCellSelected);
                pasted.maxRow = std::max(pasted.maxRow, row);
                pasted.maxCol = std::max(pasted.maxCol, col);
            }
            ++fieldCount;
        }
        ++lineCount;
    }
    if (select)
    {
        SetSelectedRange(pasted, true, true);
    }
    else
    {
        ResetSelectedRange();
        Refresh();
    }
    return true;
}

// The copy must come first, because CutSelectedText empties the cells that the text is read from.
bool CGridCtrl::OnEditCut()
{
    if (!m_bEditable)
    {
        return false;
    }
    OnEditCopy();
    CutSelectedText();
    return true;
}

void CGridCtrl::OnEditCopy()
{
    if (QMimeData* mime = CopyTextFromGrid())
    {
        // The clipboard takes ownership of the object. With nothing to copy this is not reached,
        // and the clipboard keeps its earlier contents.
        QApplication::clipboard()->setMimeData(mime);
    }
}

// The paste starts at the top left of the selection, else at the current cell, else at the first
// non-fixed cell.
void CGridCtrl::OnEditPaste()
{
    if (!m_bEditable)
    {
        return;
    }
    CGridCellSpan range = GetSelectedCellRange();
    CGridCellPos start(range.minRow, range.minCol);
    if (!IsValid(start))
    {
        start = m_idCurrentCell;
    }
    if (!IsValid(start))
    {
        start = GetTopLeftNonFixedCell();
    }
    if (!IsValid(start))
    {
        return;
    }
    CGridCellBase* cell = GetCell(start.row, start.col);
    // While the start cell is being edited, the text goes into its editor at the caret and the
    // grid cells are left alone.
    if (cell != nullptr && cell->IsEditing())
    {
        if (auto* editor = dynamic_cast<CGridCellEdit*>(cell->GetEditWnd()))
        {
            editor->paste();
            return;
        }
    }
    if (const QMimeData* mime = QApplication::clipboard()->mimeData())
    {
        PasteTextToGrid(start, mime, true);
    }
}

void CGridCtrl::OnEditSelectAll()
{
    // Both notices only inform: their results are ignored, so the owner cannot stop the selection
    // here.
    NotifyOwner(m_LeftClickDownCell.row, m_LeftClickDownCell.col, kGridNotifySelChanging);
    SelectAllCells();
    NotifyOwner(m_idCurrentCell.row, m_idCurrentCell.col, kGridNotifySelChanged);
}

// Returns true when the command was enabled and has been run, whatever its handler achieved; false
// leaves the id to the caller.
bool CGridCtrl::OnCommand(int id)
{
    if (!IsCommandEnabled(id))
    {
        return false;
    }
    switch (id)
    {
    case kCmdEditCut:
        OnEditCut();
        return true;
    case kCmdEditCopy:
        OnEditCopy();
        return true;
    case kCmdEditPaste:
        OnEditPaste();
        return true;
    case kCmdEditSelectAll:
        OnEditSelectAll();
        return true;
    default:
        return false;
    }
}

bool CGridCtrl::IsCommandEnabled(int id) const
{
    switch (id)
    {
    case kCmdEditCut:
        return m_bEditable && GetSelectedCount() > 0;
    case kCmdEditCopy:
        return GetSelectedCount() > 0;
    case kCmdEditPaste: {
        const QMimeData* mime = QApplication::clipboard()->mimeData();
        return IsValid(m_idCurrentCell) &&
               IsCellEditable(m_idCurrentCell.row, m_idCurrentCell.col) && mime != nullptr &&
               mime->hasText();
    }
    case kCmdEditSelectAll:
        return m_bEnableSelection;
    default:
        return false;
    }
}

// Draws the current cell alone, however many cells are selected. Null means no picture, and
// RunDrag then drags without one.
std::unique_ptr<CImageList> CGridCtrl::CreateDragImage(CPoint* hotSpot)
{
    CRect rect;
    CGridCellBase* cell = GetCell(m_idCurrentCell.row, m_idCurrentCell.col);
    if (cell == nullptr || !GetCellRect(m_idCurrentCell.row, m_idCurrentCell.col, &rect))
    {
        return nullptr;
    }
    const CSize size(rect.Width(), rect.Height());
    if (hotSpot != nullptr)
    {
        *hotSpot = CPoint(size.cx, size.cy);
    }
    auto images = std::make_unique<CImageList>();
    if (!images->Create(size.cx, size.cy))
    {
        return nullptr;
    }
    const COLORREF background = m_cellDefault.GetBackColour();
    QPixmap picture(size.cx, size.cy);
    // A new QPixmap has undefined contents, so it is filled before the cell is drawn over it.
    picture.fill(platform::ToQColor(background));
    {
        // The inner block ends the painter before the pixmap is passed on; a pixmap should not be
        // copied while it is being painted.
        QPainter painter(&picture);
        CDC dc(&painter, CRect(0, 0, size.cx, size.cy));
        cell->Draw(&dc, m_idCurrentCell.row, m_idCurrentCell.col, CRect(0, 0, size.cx, size.cy),
                   false);
    }
    images->Add(picture, background);
    return images;
}

// Blocks in exec until the drag ends, then translates Qt's action into a drop effect. Qt deletes
// the QDrag itself, so it must not be deleted here.
int CGridCtrl::RunDrag(QMimeData* mime)
{
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    CPoint hotSpot;
    if (std::unique_ptr<CImageList> picture = CreateDragImage(&hotSpot))
    {
        drag->setPixmap(picture->GetImage(0));
        drag->setHotSpot(QPoint(hotSpot.x, hotSpot.y));
    }
    Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    return action == Qt::MoveAction   ? kDropEffectMove
           : action == Qt::CopyAction ? kDropEffectCopy
                                      : kDropEffectNone;
}

void CGridCtrl::EnterDragMode()
{
    m_nMouseMode = kMouseDragging;
    m_bLMouseButtonDown = false;
}

// The text is taken before the owner is told and before any drop, so later changes to cells do not
// alter what is dragged. The source cells are cleared only when the target reports a move; a copy
// or a cancelled drag leaves them.
void CGridCtrl::OnBeginDrag()
{
    if (!m_bAllowDragAndDrop)
    {
        return;
    }
    QMimeData* mime = CopyTextFromGrid();
    if (mime == nullptr)
    {
        return;
    }
    CGridCellSpan range = GetSelectedCellRange();
    NotifyOwner(range.minRow, range.minCol, kGridNotifyBeginDrag);
    EnterDragMode();
    // The drag takes the mime over.
    if (RunDrag(mime) == kDropEffectMove)
    {
        CutSelectedText();
    }
}

// Starts the highlight and records its cell in m_LastDragOverCell, which OnDragOver, OnDragLeave
// and OnDrop rely on. Control asks for a copy, otherwise the drag is a move.
int CGridCtrl::OnDragEnter(const QMimeData* mime, Qt::KeyboardModifiers keys, CPoint point)
{
    if (!m_bAllowDragAndDrop || mime == nullptr || !mime->hasText())
    {
        return kDropEffectNone;
    }
    m_LastDragOverCell = GetCellFromPt(point, false);
    if (!IsValid(m_LastDragOverCell) ||
        !IsCellEditable(m_LastDragOverCell.row, m_LastDragOverCell.col))
    {
        return kDropEffectNone;
    }
    SetItemState(m_LastDragOverCell.row, m_LastDragOverCell.col,
                 GetItemState(m_LastDragOverCell.row, m_LastDragOverCell.col) |
                     kCellDropHighlighted);
    RedrawCell(m_LastDragOverCell);
    return (keys & Qt::ControlModifier) ? kDropEffectCopy : kDropEffectMove;
}

int CGridCtrl::OnDragOver(const QMimeData* mime, Qt::KeyboardModifiers keys, CPoint point)
{
    if (!m_bAllowDragAndDrop || !m_bEditable || mime == nullptr || !mime->hasText())
    {
        return kDropEffectNone;
    }
    CGridCellPos cell = GetCellFromPt(point, false);
    if (!IsValid(cell))
    {
        OnDragLeave();
        // Forgetting the cell makes a return to it count as a change, so it is highlighted again.
        m_LastDragOverCell = CGridCellPos();
        return kDropEffectNone;
    }
    if (!IsCellEditable(cell.row, cell.col))
    {
        return kDropEffectNone;
    }
    // The highlight moves only when the pointer reaches another cell, which avoids a redraw for
    // each mouse move.
    if (cell != m_LastDragOverCell)
    {
        OnDragLeave();
        m_LastDragOverCell = cell;
        SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) | kCellDropHighlighted);
        RedrawCell(cell);
    }
    return (keys & Qt::ControlModifier) ? kDropEffectCopy : kDropEffectMove;
}

// Removes the highlight but keeps m_LastDragOverCell, because OnDrop calls this and then pastes at
// that cell.
void CGridCtrl::OnDragLeave()
{
    if (IsValid(m_LastDragOverCell))
    {
        SetItemState(m_LastDragOverCell.row, m_LastDragOverCell.col,
                     GetItemState(m_LastDragOverCell.row, m_LastDragOverCell.col) &
                         ~kCellDropHighlighted);
        RedrawCell(m_LastDragOverCell);
    }
}

// The target is the cell last recorded by the drag handlers, not the drop point. The pasted cells
// are left unselected.
bool CGridCtrl::OnDrop(const QMimeData* mime, int /*effect*/, CPoint /*point*/)
{
    m_nMouseMode = kMouseNothing;
    if (!m_bAllowDragAndDrop || !IsValid(m_LastDragOverCell) ||
        !IsCellEditable(m_LastDragOverCell.row, m_LastDragOverCell.col))
    {
        return false;
    }
    OnDragLeave();
    return PasteTextToGrid(m_LastDragOverCell, mime, false);
}

void CGridCtrl::EnableDragAndDrop(bool on)
{
    // Acting only on a change keeps Register and Revoke calls paired when the same setting is
    // given twice.
    if (on == m_bAllowDragAndDrop)
    {
        return;
    }
    m_bAllowDragAndDrop = on;
    if (on)
    {
        m_DropTarget.Register(this);
    }
    else
    {
        m_DropTarget.Revoke();
    }
}
