#pragma once

#include "COLORREF.h"
#include "CRect.h"
#include "LOGFONT.h"

#include <QColor>
#include <QFont>
#include <QRect>

// The one place where the drawing layer's Windows-shaped values become Qt values and back.
namespace platform {

inline QColor ToQColor(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}
inline COLORREF FromQColor(const QColor& c)
{
    return RGB(c.red(), c.green(), c.blue());
}
inline QRect ToQRect(const CRect& r)
{
    return QRect(r.left, r.top, r.Width(), r.Height());
}
inline CRect FromQRect(const QRect& r)
{
    return CRect(r.x(), r.y(), r.x() + r.width(), r.y() + r.height());
}

// Negative heights are character heights in pixels, positive ones cell heights (ascent plus
// descent), 0 the application font's size; the weight scale is the same in both worlds.
QFont ToQFont(const LOGFONT& lf);
// The font as a LOGFONT with a negative (pixel) height.
LOGFONT FromQFont(const QFont& font);

} // namespace platform
