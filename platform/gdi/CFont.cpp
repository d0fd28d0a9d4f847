#include "CFont.h"

#include "QtGdi.h"

#include <QGuiApplication>
#include <QHash>
#include <QTextLayout>
#include <QThread>

#include <algorithm>
#include <unordered_map>

// The runs and widths of one Qt font.
struct platform::FontTexts
{
    std::unordered_map<QString, CFont::TextRun> runs;
    std::unordered_map<QString, int> widths;
};

namespace {

// Longer lines are rarely measured or repainted unchanged; a full store starts again rather
// than keeping count of use.
constexpr qsizetype kLongest = 40;
constexpr std::size_t kMostTexts = 4096;

// The texts of every Qt font measured or drawn on the GUI thread.
QHash<QFont, std::shared_ptr<platform::FontTexts>> g_textsOf;
bool g_dropRegistered = false;

// Glyph runs hold font engines, which must go while the application still stands.
void DropTexts()
{
    for (const std::shared_ptr<platform::FontTexts>& texts : std::as_const(g_textsOf))
    {
        texts->runs.clear();
        texts->widths.clear();
    }
    // The fonts go too: font objects still alive keep their now empty texts.
    g_textsOf.clear();
    g_dropRegistered = false;
}

} // namespace

bool CFont::CreateFontIndirect(const LOGFONT& lf)
{
    m_logFont = lf;
    m_font = platform::ToQFont(lf);
    m_metrics.reset();
    m_asciiOverhang = -1;
    m_texts.reset();
    static unsigned s_made = 0;
    m_id = ++s_made;
    m_created = true;
    return true;
}

LOGFONT CFont::MessageLogFont()
{
    return platform::FromQFont(QGuiApplication::font());
}

const QFontMetrics& CFont::Metrics() const
{
    if (!m_metrics)
    {
        m_metrics.emplace(m_font);
    }
    return *m_metrics;
}

int CFont::AsciiOverhang() const
{
    if (m_asciiOverhang < 0)
    {
        const QFontMetrics& fm = Metrics();
        int overhang = 0;
        for (char16_t c = 0x20; c <= 0x7E; ++c)
        {
            overhang = std::max({overhang, -fm.leftBearing(c), -fm.rightBearing(c)});
        }
        m_asciiOverhang = overhang;
    }
    return m_asciiOverhang;
}

platform::FontTexts* CFont::Texts() const
{
    // Font engines belong to their thread: only the GUI thread keeps texts.
    const QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || QThread::currentThread() != app->thread())
    {
        return nullptr;
    }
    if (!g_dropRegistered)
    {
        qAddPostRoutine(DropTexts);
        g_dropRegistered = true;
    }
    if (!m_texts)
    {
        std::shared_ptr<platform::FontTexts>& texts = g_textsOf[m_font];
        if (!texts)
        {
            texts = std::make_shared<platform::FontTexts>();
        }
        m_texts = texts;
    }
    return m_texts.get();
}

const CFont::TextRun* CFont::Run(const QString& text) const
{
    // Qt draws a run's line decorations to other lengths than a text item's.
    if (text.isEmpty() || text.size() > kLongest || m_font.underline() || m_font.strikeOut() ||
        m_font.overline())
    {
        return nullptr;
    }
    for (QChar c : text)
    {
        if ((c.unicode() < 0x20 || c.unicode() > 0x7E) && c.unicode() != 0x2026)
        {
            return nullptr;
        }
    }
    platform::FontTexts* texts = Texts();
    if (texts == nullptr)
    {
        return nullptr;
    }
    std::unordered_map<QString, TextRun>& runs = texts->runs;
    if (auto found = runs.find(text); found != runs.end())
    {
        return &found->second;
    }
    if (runs.size() >= kMostTexts)
    {
        runs.clear();
    }
    QTextLayout layout(text, m_font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    TextRun run;
    // The line's advance, rounded, is QFontMetrics::horizontalAdvance's width without laying
    // the text out a second time.
    run.width = qRound(line.horizontalAdvance());
    run.glyphs = layout.glyphRuns();
    // The layout places glyphs from the line's top; drawing places them from the baseline.
    for (QGlyphRun& glyphs : run.glyphs)
    {
        QList<QPointF> positions = glyphs.positions();
        for (QPointF& at : positions)
        {
            at.ry() -= line.ascent();
        }
        glyphs.setPositions(positions);
    }
    return &runs.emplace(text, std::move(run)).first->second;
}

int CFont::Width(const QString& text) const
{
    platform::FontTexts* texts = text.size() <= kLongest ? Texts() : nullptr;
    if (texts == nullptr)
    {
        return Metrics().horizontalAdvance(text);
    }
    std::unordered_map<QString, int>& widths = texts->widths;
    if (auto found = widths.find(text); found != widths.end())
    {
        return found->second;
    }
    if (widths.size() >= kMostTexts)
    {
        widths.clear();
    }
    const int width = Metrics().horizontalAdvance(text);
    widths.emplace(text, width);
    return width;
}
