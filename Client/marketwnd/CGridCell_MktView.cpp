/*
 * Keeps a grid cell's flash state in step with its owner: a nonzero flashStart means flashing, and
 * the owner is told only when that state changes, so starts and ends stay paired. Show may start a
 * flash, and Draw may find that it has ended.
 */
#include "CGridCell_MktView.h"

#include "CSystem.h"
#include "frmMktViewer.h"

CGridCell_MktView::~CGridCell_MktView()
{
    // A cell destroyed in mid-flash still reports its end to the owner.
    StopFlash();
}

void CGridCell_MktView::StartFlash(uint64_t now)
{
    if (m_marks.flashStart == 0 && m_owner != nullptr)
        m_owner->OnFlashStarted();
    m_marks.flashStart = now;
}

void CGridCell_MktView::StopFlash()
{
    if (m_marks.flashStart != 0 && m_owner != nullptr)
        m_owner->OnFlashEnded();
    m_marks.flashStart = 0;
}

void CGridCell_MktView::Show(const MktViewCell& value, uint64_t now)
{
    SetText(value.text.c_str());
    SetImage(value.image);
    m_marks.direction = value.direction;
    if (value.flash)
        StartFlash(now);
}

bool CGridCell_MktView::Draw(CDC* dc, int row, int col, CRect rect, bool eraseBkgnd)
{
    // Row 0 keeps its own colours.
    if (row > 0 && m_owner != nullptr)
    {
        bool ended = false;
        const COLORREF back =
            MktViewPaint::CellBack(m_owner->GetColours(), col == m_owner->GetSymbolColumn(), row,
                                   m_marks, MktViewPaint::Now(), ended);
        if (ended)
            m_owner->OnFlashEnded();
        SetBackColour(back);
        SetTextColour(CSystem::GetContrastColor(back));
    }
    return CGridCell::Draw(dc, row, col, rect, eraseBkgnd);
}
