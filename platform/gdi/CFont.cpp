#include "CFont.h"

#include "QtGdi.h"

#include <QGuiApplication>
#include <QHash>
#include <QTextLayout>
#include <QThread>

namespace {

using Runs = std::unordered_map<QString, CFont::TextRun>;

// The runs of every Qt font drawn on the GUI thread.
QHash<QFont, std::shared_ptr<Runs>> g_runsOf;
bool g_dropRegistered = false;

// Glyph runs hold font engines, which must go while the application still stands.
void DropRuns()
{
    for (const std::shared_ptr<Runs>& runs : std::as_const(g_runsOf))
    {
        runs->clear();
    }
    // The fonts go too: font objects still alive keep their now empty runs.
    g_runsOf.clear();
    g_dropRegistered = false;
}

} // namespace

bool CFont::CreateFontIndirect(const LOGFONT& lf)
{
    m_logFont = lf;
    m_font = platform::ToQFont(lf);
    m_metrics.reset();
    m_runs.reset();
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

const CFont::TextRun* CFont::Run(const QString& text) const
{
    // Longer lines are rarely repainted unchanged; a full cache starts again rather than
    // keeping count of use.
    constexpr qsizetype kLongest = 40;
    constexpr std::size_t kMostRuns = 4096;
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
    // Font engines belong to their thread: only the GUI thread keeps runs.
    const QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || QThread::currentThread() != app->thread())
    {
        return nullptr;
    }
    if (!g_dropRegistered)
    {
        qAddPostRoutine(DropRuns);
        g_dropRegistered = true;
    }
    if (!m_runs)
    {
        std::shared_ptr<Runs>& runs = g_runsOf[m_font];
        if (!runs)
        {
            runs = std::make_shared<Runs>();
        }
        m_runs = runs;
    }
    if (auto found = m_runs->find(text); found != m_runs->end())
    {
        return &found->second;
    }
    if (m_runs->size() >= kMostRuns)
    {
        m_runs->clear();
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
    return &m_runs->emplace(text, std::move(run)).first->second;
}
