/*
 * Measures cell widths for sizing a column while laying out as few texts as it can. Width sends a
 * cell that differs from the body to its own GetCellExtent and the rest to PlainWidth. Those are
 * summed from figure advances where the font allows it; otherwise the text becomes a key in
 * m_widths, and only a new key is laid out. Margin, advances and the digit test are taken once and
 * kept, so the body's looks must not change during the pass.
 */
#include "CellTextWidths.h"

#include "CGridDefaultCell.h"
#include "FigureAdvances.h"
#include "MeasuredPerFont.h"

#include <QString>

#include <typeinfo>

CellTextWidths::CellTextWidths(const CGridDefaultCell& body) : m_body(body) {}

int CellTextWidths::Width(CGridCellBase& cell)
{
    if (!IsPlain(cell))
    {
        return cell.GetCellExtent(&m_dc).cx;
    }
    return PlainWidth(cell, cell.GetText());
}

int CellTextWidths::PlainWidthLooked(CGridCellBase& cell, const char* text)
{
    if (!m_margin)
    {
        m_margin = m_body.GetMargin();
    }
    if (!m_looksKnown)
    {
        m_figureAdvances = Advances();
        m_figureMargins = 4 * *m_margin;
        m_looksKnown = true;
    }
    if (const controls::FigureAdvances* advances = Advances(); advances != nullptr && *text != '\0')
    {
        // A negative width means the text could not be summed; it then goes through the map below.
        if (const int width = advances->Width(text); width >= 0)
        {
            return width + 4 * *m_margin;
        }
    }
    const bool alike = DigitsAlike();
    m_alike = alike;
    // A column often repeats the text of the row above (a side, a route, an account).
    if (IsLastKey(text, alike))
    {
        return m_last->second;
    }
    m_key.assign(text);
    // 12.50 and 98.75 both become 00.00, so the second takes the width measured for the first.
    if (alike)
    {
        for (char& c : m_key)
        {
            c = c >= '0' && c <= '9' ? '0' : c;
        }
    }
    auto [found, added] = m_widths.try_emplace(m_key, 0);
    if (added)
    {
        found->second = cell.GetCellExtent(&m_dc).cx;
    }
    m_last = &*found;
    return found->second;
}

bool CellTextWidths::IsPlain(const CGridCellBase& cell) const
{
    const unsigned format = cell.GetFormat();
    // A body cell of the plain class in its default looks measures as the body does.
    if (const CGridCell* plain = CGridCell::AsPlain(cell);
        plain != nullptr && plain->GetGrid() == m_body.GetGrid() &&
        (plain->GetState() & (controls::kCellFixedRow | controls::kCellFixedCol)) == 0)
    {
        // A text that may wrap has no one-line width to share; DT_SINGLELINE overrules
        // DT_WORDBREAK.
        return !(format & DT_WORDBREAK) || (format & DT_SINGLELINE);
    }
    // A cell class of its own may measure its own way.
    return typeid(cell) == typeid(CGridCell) && cell.GetDefaultCell() == &m_body &&
           cell.IsDefaultFont() && cell.GetImage() < 0 && cell.GetMargin() == m_body.GetMargin() &&
           (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE));
}

const controls::FigureAdvances* CellTextWidths::Advances()
{
    // An empty optional means not asked yet, a null inside it means asked and unusable, so a font
    // that does not qualify is not tried again.
    if (!m_advances)
    {
        const CFont* font = m_body.GetFontObject();
        const LOGFONT* lf = m_body.GetFont();
        // Escapement counts tenths of a degree, so 900 and -900 are quarter turns.
        const bool upright = lf == nullptr || (lf->lfEscapement != 900 && lf->lfEscapement != -900);
        const controls::FigureAdvances* advances =
            font != nullptr && upright ? &controls::FigureAdvancesOf(font->QtFont()) : nullptr;
        m_advances = advances != nullptr && advances->addUp ? advances : nullptr;
    }
    return *m_advances;
}

bool CellTextWidths::DigitsAlike()
{
    if (!m_digitsAlike)
    {
        const CFont* old = m_dc.SelectFont(m_body.GetFontObject());
        m_digitsAlike = DigitsAlikeIn(*m_dc.GetCurrentFont());
        // Puts the earlier font back, because GetCellExtent is handed the same DC.
        m_dc.SelectFont(old);
    }
    return *m_digitsAlike;
}

bool CellTextWidths::DigitsAlikeIn(const CFont& font)
{
    return controls::MeasuredPerFont<bool>(font, [](const CFont& measured) {
        const QFontMetrics& metrics = measured.Metrics();
        const int zero = metrics.horizontalAdvance(QStringLiteral("0"));
        bool alike = true;
        // One digit with another advance settles it, since folding digits to '0' would then mix
        // texts of different widths.
        for (char digit = '1'; digit <= '9' && alike; ++digit)
        {
            alike = metrics.horizontalAdvance(QString(QLatin1Char(digit))) == zero;
        }
        return alike;
    });
}
