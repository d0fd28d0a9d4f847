/*
 * Checks the shortcut of measuring a figure by adding up stored character advances. The addUp flag
 * must agree with an independent layout of every pair of figure characters, for several families,
 * sizes and styles. Where it is set, the summed width must equal what Qt measures for whole
 * figures.
 */
#include "FigureAdvances.h"

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QString>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Whether each pair of figure characters, laid out alone, is as wide as its two characters.
bool EveryPairLaidOutAddsUp(const QFont& font)
{
    const QFontMetricsF metrics(font);
    // Rounds to whole 64ths of a pixel, so that widths are compared as integers and floating-point
    // noise cannot make equal sums differ.
    auto advance64 = [&metrics](const QString& text) {
        return std::llround(metrics.horizontalAdvance(text) * 64);
    };
    for (const char* a = controls::kFigureChars; *a != '\0'; ++a)
    {
        for (const char* b = controls::kFigureChars; *b != '\0'; ++b)
        {
            // Has no terminator, which is why the length 2 is passed along.
            const char pair[] = {*a, *b};
            if (advance64(QString::fromLatin1(pair, 2)) !=
                advance64(QString(QLatin1Char(*a))) + advance64(QString(QLatin1Char(*b))))
                return false;
        }
    }
    return true;
}

QFont Font(const char* family, int pixels, bool bold, bool italic, qreal spacing)
{
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setItalic(italic);
    font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    return font;
}

} // namespace

TEST(FigureAdvances, SumsAreTrustedExactlyWhenEveryPairLaidOutAddsUp)
{
    const QFont fonts[] = {
        Font("DejaVu Sans", 11, false, false, 0),   Font("DejaVu Sans", 13, true, false, 0),
        Font("DejaVu Serif", 12, false, true, 0),   Font("DejaVu Sans Mono", 12, false, false, 0),
        Font("DejaVu Sans", 15, false, false, 0.5), Font("DejaVu Serif", 17, true, false, 0),
    };
    for (const QFont& font : fonts)
    {
        SCOPED_TRACE(font.toString().toStdString());
        const controls::FigureAdvances& advances = controls::FigureAdvancesOf(font);
        EXPECT_EQ(advances.addUp, EveryPairLaidOutAddsUp(font));
        // Kerning or rounding may make the sum wrong for such a font, so no width is expected of
        // it.
        if (!advances.addUp)
            continue;
        const QFontMetrics metrics(font);
        for (const char* figure : {"09:31:07", "(1,000.25)", "-0.0125", "+12.5%", "$1,000,000"})
            EXPECT_EQ(advances.Width(figure),
                      metrics.horizontalAdvance(QString::fromLatin1(figure)))
                << figure;
    }
}
