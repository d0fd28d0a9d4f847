#pragma once

#include "CDC.h"
#include "CRect.h"
#include "LOGFONT.h"

#include <string>
#include <string_view>
#include <vector>

namespace controls {

// A link run as drawn: its rectangle and the target of the anchor it lies in.
struct HtmlLink
{
    CRect rect;
    std::string target;
};

// One drawing pass of a small HTML subset (bold, italic, underline, strike-out, centring,
// bigger and smaller text, subscript and superscript, FONT colours, face and size, CODE, BR,
// HR, anchors, character entities) into a DC, word-wrapped in an area. Unknown tags show as
// written. Collects the link rectangles. Used once per pass; does not own the DC.
class HtmlRenderer
{
public:
    static constexpr int kEntityCount = 24;
    static constexpr char kEntityMark = 0x01;

    HtmlRenderer(CDC& dc, const CRect& area, const LOGFONT& baseFont, COLORREF text, COLORREF back,
                 bool transparent);

    void Render(std::string_view html);

    const std::vector<HtmlLink>& Links() const { return m_links; }
    int RuleThickness() const { return m_ruleThickness; }
    int LineY() const { return m_y; }

    // Every entity of the table becomes the mark byte and its row + 2, so that an escaped
    // "<" never opens a tag; mark bytes already in the text are dropped.
    static std::string ReplaceEntities(std::string_view text);
    // The Windows-1252 character of an entity row.
    static char EntityChar(int row);

private:
    enum class Tag;
    struct Word
    {
        std::string text;
        bool lineBreak = false;
    };

    void ApplyTag(Tag tag, std::string_view attributes);
    void ApplyFont(std::string_view attributes);
    void DrawItem(std::string_view run, bool lineBreak);
    int LayoutRun(std::string_view run, int x);
    static std::vector<Word> SplitWords(std::string_view run);
    static std::string Decode(std::string_view run);
    LOGFONT CurrentFont() const;
    void MoveDown(int dy);
    void SetHeight(long long height);

    CDC& m_dc;
    CRect m_area;
    LOGFONT m_base;
    LOGFONT m_desc;
    COLORREF m_defaultText;
    COLORREF m_defaultBack;
    COLORREF m_text;
    COLORREF m_back;
    bool m_transparent;

    int m_underline = 0;
    int m_bold = 0;
    int m_italic = 0;
    int m_centre = 0;
    int m_strike = 0;
    int m_sub = 0;
    int m_sup = 0;
    int m_pendingRules = 0;
    int m_ruleThickness = 2;
    bool m_inLink = false;
    bool m_sizeApplied = false;
    int m_lastAscent = 0;
    std::string m_linkTarget;
    int m_x = 0;
    int m_y = 0;
    std::vector<HtmlLink> m_links;
};

} // namespace controls
