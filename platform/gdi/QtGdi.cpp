/*
 * Translates font descriptions between LOGFONT and QFont. ToQFont starts from the application
 * font, so an empty face name or a zero height keeps that font's family or size. FromQFont goes
 * the other way and reports a pixel height.
 */
#include "QtGdi.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>

#include <algorithm>
#include <cstring>

namespace platform {

QFont ToQFont(const LOGFONT& lf)
{
    QFont font = QGuiApplication::font();
    // The extra byte keeps the name terminated even when it fills lfFaceName completely.
    char face[sizeof(lf.lfFaceName) + 1] = {};
    std::memcpy(face, lf.lfFaceName, sizeof(lf.lfFaceName));
    if (face[0] != '\0')
    {
        font.setFamilies({QString::fromLatin1(face)});
    }
    if (lf.lfHeight < 0)
    {
        font.setPixelSize(-lf.lfHeight);
    }
    else if (lf.lfHeight > 0)
    {
        // A cell height includes the internal leading: scale the em size down to match it.
        font.setPixelSize(lf.lfHeight);
        QFontMetrics fm(font);
        int cell = std::max(1, fm.ascent() + fm.descent());
        // For a height of 20 whose trial font has a cell of 24, this gives 20 * 20 / 24 = 16
        // pixels.
        font.setPixelSize(std::max(1, lf.lfHeight * lf.lfHeight / cell));
    }
    if (lf.lfWeight > 0)
    {
        font.setWeight(static_cast<QFont::Weight>(std::clamp(lf.lfWeight, 1, 1000)));
    }
    else
    {
        font.setWeight(QFont::Normal);
    }
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    return font;
}

LOGFONT FromQFont(const QFont& font)
{
    LOGFONT lf;
    // QFontInfo gives pixels even for a font sized in points, where QFont::pixelSize() is -1.
    lf.lfHeight = -QFontInfo(font).pixelSize();
    lf.lfWeight = font.weight();
    lf.lfItalic = font.italic() ? 1 : 0;
    lf.lfUnderline = font.underline() ? 1 : 0;
    lf.lfStrikeOut = font.strikeOut() ? 1 : 0;
    QByteArray face = font.family().toLatin1();
    std::memcpy(lf.lfFaceName, face.constData(),
                std::min<std::size_t>(face.size(), sizeof(lf.lfFaceName) - 1));
    return lf;
}

} // namespace platform
