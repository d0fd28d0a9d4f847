/*
 * Turns the start of a drag on a grid row into a symbol drag: OnBeginDrag has MakeRowDrag build
 * the record for the focused row and runs it, while both drop hooks refuse everything.
 */
#include "CSymDragGrid.h"

#include "CWndFrm.h"

#include <QMimeData>

CSymDragGrid::CSymDragGrid(int rows, int cols, int fixedRows, int fixedCols)
    : CGridCtrl(rows, cols, fixedRows, fixedCols)
{
    EnableDragAndDrop(true);
}

std::string CSymDragGrid::GetDragSymbol(int /*row*/) const
{
    return {};
}

QMimeData* CSymDragGrid::MakeRowDrag(int row) const
{
    if (row < GetFixedRowCount() || row >= GetRowCount())
        return nullptr;
    std::string symbol = GetDragSymbol(row);
    if (symbol.empty())
        return nullptr;
    int wndNumber = 0;
    // The nearest enclosing CWndFrm supplies the number that a receiving window takes as its link
    // number.
    for (QWidget* up = parentWidget(); up; up = up->parentWidget())
    {
        if (auto* wnd = dynamic_cast<CWndFrm*>(up))
        {
            wndNumber = wnd->GetWndNumber();
            break;
        }
    }
    return CWndFrm::MakeSymDrag(wndNumber, symbol.c_str());
}

void CSymDragGrid::OnBeginDrag()
{
    QMimeData* mime = MakeRowDrag(GetFocusCell().row);
    // Tested before EnterDragMode, so a row without a symbol leaves the grid's mode alone.
    if (mime == nullptr)
        return;
    EnterDragMode();
    // The drag takes the mime over.
    RunDrag(mime);
}

int CSymDragGrid::OnDragEnter(const QMimeData*, Qt::KeyboardModifiers, CPoint)
{
    return controls::kDropEffectNone;
}

int CSymDragGrid::OnDragOver(const QMimeData*, Qt::KeyboardModifiers, CPoint)
{
    return controls::kDropEffectNone;
}
