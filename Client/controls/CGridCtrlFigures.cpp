#include "CDC.h"
#include "CGridCell.h"
#include "CGridCtrl.h"
#include "CellNumber.h"
#include "CellTextWidths.h"
#include "FigureAdvances.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QShowEvent>
#include <QString>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <unordered_map>

using namespace controls;

namespace {

std::int64_t Advance64(qreal advance)
{
    return std::llround(advance * 64);
}

// Whether every pair of figure characters lays out to the sum of its characters' advances.
// One line holding every pair is laid out at once: a pair kerns where a glyph's advance there
// differs from its character's own. A line that does not come out as one run of a glyph a
// character is not trusted.
bool PairsAddUp(const QFont& font, const FigureAdvances& advances)
{
    // Each character, then it before each later one: every ordered pair once, the last one
    // wrapping to the line's start.
    QString line;
    for (const char* a = kFigureChars; *a != '\0'; ++a)
    {
        line += QLatin1Char(*a);
        for (const char* b = a + 1; *b != '\0'; ++b)
        {
            line += QLatin1Char(*a);
            line += QLatin1Char(*b);
        }
    }
    // The wrapping pair, and a glyph after it: a kern may move a pair's second glyph.
    line += QLatin1Char(kFigureChars[0]);
    line += QLatin1Char(kFigureChars[0]);
    QTextLayout layout(line, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.size() != 1 || runs[0].positions().size() != line.size())
        return false;
    const QList<QPointF> at = runs[0].positions();
    for (qsizetype i = 0; i + 1 < at.size(); ++i)
    {
        if (Advance64(at[i + 1].x() - at[i].x()) !=
            advances.advance64[static_cast<unsigned char>(line[i].toLatin1())])
            return false;
    }
    return true;
}

} // namespace

const FigureAdvances& controls::FigureAdvancesOf(const QFont& font)
{
    // Keyed by the font itself: its key text is made anew at every look-up. Callers keep the
    // advances found, so they stay where they are made.
    struct Hash
    {
        std::size_t operator()(const QFont& f) const { return qHash(f); }
    };
    static std::unordered_map<QFont, FigureAdvances, Hash> fonts;
    auto [at, added] = fonts.try_emplace(font);
    FigureAdvances& advances = at->second;
    if (!added)
        return advances;
    const QFontMetricsF metrics(font);
    for (const char* c = kFigureChars; *c != '\0'; ++c)
        advances.advance64[static_cast<unsigned char>(*c)] =
            Advance64(metrics.horizontalAdvance(QString(QLatin1Char(*c))));
    advances.addUp = PairsAddUp(font, advances);
    return advances;
}

int CGridCtrl::FigureWidthWanted(int row, int col, CGridCellBase* cell, CellTextWidths* widths)
{
    const int width = GetColumnWidth(col);
    if (!m_bFitFigures || cell == nullptr || width <= 0 || IsSizedByHand(col))
    {
        return 0;
    }
    const char* text = cell->GetText();
    // A body cell of the plain class in the body's looks: its margin is the body's and its
    // length is kept (a column of a day's rows is walked cell by cell).
    const CGridCell* plain = row >= GetFixedRowCount() && col >= GetFixedColumnCount()
                                 ? CGridCell::AsPlain(*cell)
                                 : nullptr;
    if (plain != nullptr && (plain->GetState() & (kCellFixedRow | kCellFixedCol)) != 0)
    {
        plain = nullptr;
    }
    // Most texts are short beside their column: a bound from the widest figure character
    // settles a figure without laying it out, and any other text needs nothing.
    if (row >= GetFixedRowCount() && col >= GetFixedColumnCount() &&
        (plain != nullptr || (cell->IsDefaultFont() && cell->GetImage() < 0)))
    {
        if (m_figureCharWidth == 0)
        {
            CDC dc;
            dc.SelectFont(m_cellDefault.GetFontObject());
            for (const char* c = kFigureChars; *c != '\0'; ++c)
            {
                m_figureCharWidth = std::max(m_figureCharWidth, dc.GetTextExtent({c, 1}).cx);
            }
            const CFont* font = m_cellDefault.GetFontObject();
            m_figureAdvances = font != nullptr ? &FigureAdvancesOf(font->QtFont()) : nullptr;
        }
        // A text that opens with a word's character is a word: nothing to measure.
        if (m_figureAdvances != nullptr && m_figureAdvances->addUp && IsWordCharacter(*text))
        {
            return 0;
        }
        const std::size_t length = plain != nullptr ? plain->TextLength() : std::strlen(text);
        const int margin = plain != nullptr ? m_cellDefault.GetMargin() : cell->GetMargin();
        const auto bound = static_cast<long long>(length + 1) * m_figureCharWidth + 4LL * margin;
        if (bound <= width)
        {
            return 0;
        }
        // A one-line figure in the normal font: its extent from the characters' advances,
        // the same as GetCellExtent would lay out. A word stops at its first letter, before
        // the cell's looks are asked for.
        const char* stop = nullptr;
        const int textWidth = m_figureAdvances != nullptr && m_figureAdvances->addUp
                                  ? m_figureAdvances->Width(text, &stop)
                                  : -1;
        // Past the figure characters before it, a character other than the first letter of
        // "nan" or "inf" makes the text a word, which no column widens to.
        if (stop != nullptr && IsWordCharacter(*stop))
        {
            return 0;
        }
        if (textWidth >= 0)
        {
            const LOGFONT* lf = cell->GetFont();
            const unsigned format = cell->GetFormat();
            const bool oneLine = !(format & DT_WORDBREAK) || (format & DT_SINGLELINE);
            const bool upright =
                lf == nullptr || (lf->lfEscapement != 900 && lf->lfEscapement != -900);
            if (oneLine && upright)
            {
                const int wanted = textWidth + 4 * cell->GetMargin();
                return wanted > width ? wanted : 0;
            }
        }
    }
    // Most texts that get here are words, told at their first letter: the column's heading is
    // looked up for figures alone.
    if (ClassifyCellText(text) != CellFigure::kNumber || IsTextColumn(col))
    {
        return 0;
    }
    const int wanted = widths != nullptr ? widths->Width(*cell) : cell->GetCellExtent(nullptr).cx;
    return wanted > width ? wanted : 0;
}

void CGridCtrl::FitColumnToCell(int row, int col)
{
    if (!IsValid(row, col))
    {
        return;
    }
    FitColumnTo(row, col, GetCell(row, col));
}

void CGridCtrl::FitColumnTo(int row, int col, CGridCellBase* cell)
{
    const int wanted = FigureWidthWanted(row, col, cell);
    if (wanted == 0)
    {
        return;
    }
    m_geom.colWidths[static_cast<std::size_t>(col)] = static_cast<std::uint32_t>(wanted);
    ScrollBarsStale();
    viewport()->update();
}

bool CGridCtrl::FitFigureColumn(int col)
{
    return FitFigureColumnsOf({col});
}

bool CGridCtrl::FitFigureColumnsOf(const std::vector<int>& cols)
{
    bool widened = false;
    std::deque<CellTextWidths> widths;
    for (std::size_t n = 0; n < cols.size(); ++n)
    {
        widths.emplace_back(m_cellDefault);
    }
    // Row by row, every column at once: a row's cells lie together.
    int row = 0;
    for (const auto& cells : m_RowData)
    {
        for (std::size_t n = 0; n < cols.size(); ++n)
        {
            const int col = cols[n];
            CGridCellBase* cell = col < static_cast<int>(cells.size())
                                      ? cells[static_cast<std::size_t>(col)]
                                      : nullptr;
            if (const int wanted = FigureWidthWanted(row, col, cell, &widths[n]); wanted > 0)
            {
                m_geom.colWidths[static_cast<std::size_t>(col)] =
                    static_cast<std::uint32_t>(wanted);
                widened = true;
            }
        }
        ++row;
    }
    return widened;
}

void CGridCtrl::FitFigureColumns()
{
    std::vector<int> cols;
    for (int col = 0; col < GetColumnCount(); ++col)
    {
        cols.push_back(col);
    }
    if (FitFigureColumnsOf(cols))
    {
        ScrollBarsStale();
        viewport()->update();
    }
    m_figuresFit = true;
    m_figuresLooks = LooksNow();
}

CGridCtrl::DefaultLooks CGridCtrl::LooksNow() const
{
    DefaultLooks looks;
    const CGridDefaultCell* defs[] = {&m_cellDefault, &m_cellFixedColDef, &m_cellFixedRowDef,
                                      &m_cellFixedRowColDef};
    for (std::size_t n = 0; n < std::size(defs); ++n)
    {
        DefaultLooks::Kind& kind = looks.kinds[n];
        if (const LOGFONT* font = defs[n]->GetFont())
        {
            kind.ownFont = true;
            kind.font = *font;
        }
        kind.margin = defs[n]->GetMargin();
        kind.format = defs[n]->GetFormat();
    }
    return looks;
}

void CGridCtrl::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    // A grid filled through its own calls has fitted each figure as it was written: only
    // cells that may have changed behind its back are walked again.
    if (!m_figuresFit || !(m_figuresLooks == LooksNow()))
    {
        FitFigureColumns();
    }
}
