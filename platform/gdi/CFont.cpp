#include "CFont.h"

#include "QtGdi.h"

#include <QGuiApplication>

bool CFont::CreateFontIndirect(const LOGFONT& lf)
{
    m_logFont = lf;
    m_font = platform::ToQFont(lf);
    m_created = true;
    return true;
}

LOGFONT CFont::MessageLogFont()
{
    return platform::FromQFont(QGuiApplication::font());
}
