/*
 * Wraps the target's painter and record log in a new DC; the constructors do the background
 * filling.
 */
#include "CMemoryDC.h"

CRect CMemoryDC::ClipOf(CDC* target)
{
    CRect clip;
    target->GetClipBox(&clip);
    return clip;
}

CMemoryDC::CMemoryDC(CDC* target)
    : CDC(target->Painter(), ClipOf(target), target->IsPrinting()), m_rect(ClipOf(target))
{
    SetRecordLog(target->RecordLog());
    if (!IsPrinting())
    {
        // Only left and top move: a clip of (10, 20, 100, 80) becomes (0, 0, 100, 80).
        m_rect.left = 0;
        m_rect.top = 0;
        FillRect(m_rect, target->GetBkColor());
    }
}

CMemoryDC::CMemoryDC(CDC* target, const CRect* rect)
    : CDC(target->Painter(), rect != nullptr ? *rect : ClipOf(target), target->IsPrinting()),
      m_rect(rect != nullptr ? *rect : ClipOf(target))
{
    SetRecordLog(target->RecordLog());
    FillRect(m_rect, target->GetBkColor());
}
