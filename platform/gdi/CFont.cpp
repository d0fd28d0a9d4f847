#include "CFont.h"

#include "QtGdi.h"

#include <QGuiApplication>

bool CFont::CreateFontIndirect(const LOGFONT& lf)
{
    m_logFont = lf;
    m_font = platform::ToQFont(lf);
    m_metrics.reset();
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
