#pragma once

#include "LOGFONT.h"

#include <QFont>
#include <QFontMetrics>

#include <optional>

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

    // The system's message font (the application font), as a LOGFONT.
    static LOGFONT MessageLogFont();

private:
    LOGFONT m_logFont;
    QFont m_font;
    bool m_created = false;
    unsigned m_id = 0;
    mutable std::optional<QFontMetrics> m_metrics;
};
