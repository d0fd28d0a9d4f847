#pragma once
// A grid whose rows carry a symbol that can be dragged to other windows as the symbol drag
// record of the window that holds the grid. Subclasses say which symbol a row carries; rows
// without one are not dragged. GUI thread; a child of its dialog or window.

#include "CGridCtrl.h"

#include <string>

class QMimeData;

class CSymDragGrid : public CGridCtrl
{
public:
    // Starts with dragging on; the grid itself takes no drops.
    CSymDragGrid(int rows = 0, int cols = 0, int fixedRows = 0, int fixedCols = 0);

    // The symbol a drag from row carries; empty (the default) for none.
    virtual std::string GetDragSymbol(int row) const;
    // The drag record of row's symbol from the enclosing window (number 0 outside one); null
    // when the row carries no symbol. The caller owns it.
    QMimeData* MakeRowDrag(int row) const;

    void OnBeginDrag() override;
    int OnDragEnter(const QMimeData* mime, Qt::KeyboardModifiers keys, CPoint point) override;
    int OnDragOver(const QMimeData* mime, Qt::KeyboardModifiers keys, CPoint point) override;
};
