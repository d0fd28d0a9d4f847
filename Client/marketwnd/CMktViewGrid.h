#pragma once
// The market viewer's grid: a CGridCtrl whose drag carries the selected row's symbol, whose
// drops go to the viewer as symbol drops, and whose heading sorts tell the viewer that rows
// moved. Child 0xE900 of its viewer, which owns it; GUI thread.

#include "CGridCtrl.h"

class frmMktViewer;

class CMktViewGrid : public CGridCtrl
{
public:
    explicit CMktViewGrid(frmMktViewer* owner);

    frmMktViewer* GetOwner() const { return m_owner; }
    // The symbol drag record of the first selected row; null without a symbol there.
    QMimeData* MakeSymbolDrag() const;

    void OnBeginDrag() override;
    int OnDragEnter(const QMimeData* mime, Qt::KeyboardModifiers keys, CPoint point) override;
    int OnDragOver(const QMimeData* mime, Qt::KeyboardModifiers keys, CPoint point) override;
    bool OnDrop(const QMimeData* mime, int effect, CPoint point) override;
    void OnFixedRowClick(const CGridCellPos& cell) override;

private:
    frmMktViewer* m_owner;
};
