#pragma once
// The cell of the market viewer's grid: besides its text it knows whether its value rose or
// fell, whether the last sale is at the day's high or low, and when it last flashed; it
// draws itself in the viewer's colours. Owned by the grid; GUI thread.

#include "CGridCell.h"
#include "MktViewPaint.h"
#include "MktViewRow.h"

class frmMktViewer;

class CGridCell_MktView : public CGridCell
{
public:
    CGridCell_MktView() = default;
    ~CGridCell_MktView() override;

    void SetOwner(frmMktViewer* owner) { m_owner = owner; }
    frmMktViewer* GetOwner() const { return m_owner; }
    MktViewCellMarks& Marks() { return m_marks; }
    const MktViewCellMarks& Marks() const { return m_marks; }
    bool IsFlashing() const { return m_marks.flashStart != 0; }
    // Starts the flash at now (again), counting the cell with the owner when it was still.
    void StartFlash(uint64_t now);
    // Ends a flash at once.
    void StopFlash();
    // Takes a row update's content; a changed value flashes from now.
    void Show(const MktViewCell& value, uint64_t now);

    bool Draw(CDC* dc, int row, int col, CRect rect, bool eraseBkgnd = true) override;

private:
    frmMktViewer* m_owner = nullptr;
    MktViewCellMarks m_marks;
};
