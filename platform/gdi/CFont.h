#pragma once

#include "LOGFONT.h"

#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace platform {
struct FontTexts;
}

// A font object made from a LOGFONT, as selected into a CDC. Keeps the description it was
// made from and the Qt font that draws it. GUI thread.
class CFont
{
public:
    CFont() = default;

    bool CreateFontIndirect(const LOGFONT& lf);
    void DeleteObject() { m_created = false; }
    bool IsCreated() const { return m_created; }

    const LOGFONT& GetLogFont() const { return m_logFont; }
    const QFont& QtFont() const { return m_font; }
    // Different for every font made, also when one object is made again.
    unsigned Id() const { return m_id; }
    // The font's metrics, made once per font: measuring is on every cell's paint path.
    const QFontMetrics& Metrics() const;

    // A line of text laid out once: its glyphs placed from the left end of its baseline, and its
    // width as Metrics() gives it.
    struct TextRun
    {
        QList<QGlyphRun> glyphs;
        int width = 0;
        // The line cut to elidedWidth with an ellipsis at its end, as QFontMetrics::elidedText
        // cuts it; a column narrower than its texts cuts the same ones at every paint.
        mutable int elidedWidth = -1;
        mutable QString elided;
    };
    // The run of a short line of printable ASCII (and the ellipsis that ends an elided line)
    // in this font, laid out on its first use; null off the GUI thread, for other text and for
    // fonts with line decorations.
    // Cells repaint the same prices, sizes and times over and over, and laying a line out costs
    // more than drawing its glyphs.
    const TextRun* Run(const QString& text) const;
    // The width of a line as Metrics() gives it. Short lines measured on the GUI thread are kept
    // per Qt font: columns, labels and clocks measure the same headings and figures again and
    // again, and each measure lays the text out.
    int Width(const QString& text) const;

    // How far the ink of a printable ASCII character's glyph reaches past either end of its
    // advance, at most; found on first use.
    int AsciiOverhang() const;

    // The system's message font (the application font), as a LOGFONT.
    static LOGFONT MessageLogFont();

private:
    LOGFONT m_logFont;
    QFont m_font;
    bool m_created = false;
    unsigned m_id = 0;
    // This Qt font's runs and widths; null off the GUI thread.
    platform::FontTexts* Texts() const;

    mutable std::optional<QFontMetrics> m_metrics;
    mutable int m_asciiOverhang = -1;
    // The runs and widths of every font object of this Qt font, found on first use: a cell with a
    // font of its own makes its font object again on every paint.
    mutable std::shared_ptr<platform::FontTexts> m_texts;
};
