#pragma once

#include "LOGFONT.h"

#include <QFont>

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

    // The system's message font (the application font), as a LOGFONT.
    static LOGFONT MessageLogFont();

private:
    LOGFONT m_logFont;
    QFont m_font;
    bool m_created = false;
};
