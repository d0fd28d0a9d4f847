#pragma once

#include "CDC.h"

// A DC that collects a paint off the screen and shows it whole when it ends, so a background
// fill and the cells over it never flicker. Qt already double-buffers every widget paint, so
// it draws straight into the target's surface: it keeps the meaning (a fresh DC, its area
// filled with the target's background colour first) without a second buffer. A printing
// target is drawn into directly, without the fill. GUI thread; does not own the target.
class CMemoryDC : public CDC
{
public:
    // Covers the target's clip box from the client origin.
    explicit CMemoryDC(CDC* target);
    // Covers rect, or the target's clip box without one.
    CMemoryDC(CDC* target, const CRect* rect);

    const CRect& Rect() const { return m_rect; }

private:
    static CRect ClipOf(CDC* target);

    CRect m_rect;
};
