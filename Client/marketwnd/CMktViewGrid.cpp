/*
 * Connects the generic grid to its viewer: a drag out is built from the selected row's symbol,
 * while drops and heading clicks are passed on to the viewer. The grid itself keeps nothing but
 * the pointer to that viewer.
 */
#include "CMktViewGrid.h"

#include "frmMktViewer.h"

CMktViewGrid::CMktViewGrid(frmMktViewer* owner) : CGridCtrl(0, 0, 0, 0, owner), m_owner(owner) {}

QMimeData* CMktViewGrid::MakeSymbolDrag() const
{
    const CGridCellSpan range = GetSelectedCellRange();
    // Heading rows hold titles, not symbols, so a selection starting there gives no drag.
    if (!IsValid(range) || range.minRow < GetFixedRowCount())
        return nullptr;
    std::string symbol = GetItemText(range.minRow, m_owner->GetSymbolColumn());
    // For a blank cell the search returns npos and the erase empties the string, which the next
    // test catches.
    symbol.erase(0, symbol.find_first_not_of(" \t"));
    if (symbol.empty())
        return nullptr;
    return CWndFrm::MakeSymDrag(m_owner->GetWndNumber(), symbol.c_str());
}

void CMktViewGrid::OnBeginDrag()
{
    QMimeData* mime = MakeSymbolDrag();
    if (mime == nullptr)
        return;
    EnterDragMode();
    // The drag takes the record over; a symbol is copied or linked, never cut.
    RunDrag(mime);
}

int CMktViewGrid::OnDragEnter(const QMimeData* mime, Qt::KeyboardModifiers, CPoint)
{
    return m_owner->OnDragEnter(mime) != DROPEFFECT_NONE ? controls::kDropEffectCopy
                                                         : controls::kDropEffectNone;
}

int CMktViewGrid::OnDragOver(const QMimeData* mime, Qt::KeyboardModifiers keys, CPoint point)
{
    return OnDragEnter(mime, keys, point);
}

bool CMktViewGrid::OnDrop(const QMimeData* mime, int, CPoint)
{
    return m_owner->OnDrop(mime) != 0;
}

void CMktViewGrid::OnFixedRowClick(const CGridCellPos& cell)
{
    // The base class handles the click first, so the viewer sees the rows in their final order.
    CGridCtrl::OnFixedRowClick(cell);
    m_owner->OnRowsMoved();
}
