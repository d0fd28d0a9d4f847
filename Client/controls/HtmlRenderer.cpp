/*
 * Draws marked-up text by turning it into a chain of runs and state changes. Render first packs
 * entities into two-byte codes, then cuts the text at tags: plain runs go to DrawItem, tags to
 * ApplyTag, which alters the counters, colours and font description that the next DrawItem reads.
 * DrawItem selects the font, lets LayoutRun wrap and draw, and keeps the pen for the next run: m_x
 * counts from the area's left edge, while m_y is a client coordinate like the area's. Codes turn
 * back into characters only in Decode, after tags and quotes have been found.
 */
#include "HtmlRenderer.h"

#include "CFont.h"
#include "CNamedColor.h"
#include "TextScan.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <utility>

namespace controls {

namespace {

// The row number is part of the packed code, so EntityChar must read the same table. Fill all
// kEntityCount rows: an empty name would match at any "&" without moving on. "&nbsp;" gives a
// plain space, so lines can wrap there.
constexpr std::array<std::pair<std::string_view, char>, HtmlRenderer::kEntityCount> kEntities{{
    {"&amp;", '&'},       {"&bull;", '\x95'},   {"&cent;", '\xA2'},   {"&copy;", '\xA9'},
    {"&deg;", '\xB0'},    {"&euro;", '\x80'},   {"&frac12;", '\xBD'}, {"&frac14;", '\xBC'},
    {"&gt;", '>'},        {"&iquest;", '\xBF'}, {"&lt;", '<'},        {"&micro;", '\xB5'},
    {"&middot;", '\xB7'}, {"&nbsp;", ' '},      {"&para;", '\xB6'},   {"&plusmn;", '\xB1'},
    {"&pound;", '\xA3'},  {"&quot;", '"'},      {"&reg;", '\xAE'},    {"&sect;", '\xA7'},
    {"&sup1;", '\xB9'},   {"&sup2;", '\xB2'},   {"&times;", '\xD7'},  {"&trade;", '\x99'},
}};

// Font heights stay within this many pixels either way, whatever SIZE, BIG or SMALL ask.
constexpr long long kMaxHeight = 1000;
// Rules are at most this thick.
constexpr int kMaxRule = 1000;
// Only the height of this sample is used, so line spacing depends on the font and not on the words
// of a run.
constexpr const char* kLineSample = "abcdefgABCDEFG";

std::size_t FindNoCase(std::string_view text, std::string_view word)
{
    // Adding on the left avoids an unsigned wrap when word is longer than text; the loop then does
    // not run and npos comes back.
    for (std::size_t i = 0; i + word.size() <= text.size(); ++i)
    {
        if (StartsNoCase(text.substr(i), word))
        {
            return i;
        }
    }
    return std::string_view::npos;
}

} // namespace

// Keep the order in step with kOpenings, since Render casts the row number straight to a Tag. None
// comes last because it has no row.
enum class HtmlRenderer::Tag
{
    Bold,
    BoldEnd,
    Italic,
    ItalicEnd,
    Underline,
    UnderlineEnd,
    Centre,
    CentreEnd,
    Strike,
    StrikeEnd,
    Big,
    BigEnd,
    Small,
    SmallEnd,
    Sub,
    SubEnd,
    Sup,
    SupEnd,
    Font,
    FontEnd,
    Code,
    CodeEnd,
    Anchor,
    AnchorEnd,
    Rule,
    Break,
    None
};

namespace {

// One tag as matched at the start of the remaining text. The closing ">" in "<B>" keeps it from
// matching "<BR>" or "<BIG>"; texts without it, such as "<HR", leave the end to be searched for.
struct Opening
{
    std::string_view text;
    bool attributes; // the tag runs on to the next ">"
};

// Compared in this order; the row index is the tag.
constexpr std::array<Opening, 26> kOpenings{{
    {"<B>", false},      {"</B>", false},      {"<I>", false},      {"</I>", false},
    {"<U>", false},      {"</U>", false},      {"<CENTER>", false}, {"</CENTER>", false},
    {"<STRIKE>", false}, {"</STRIKE>", false}, {"<BIG>", false},    {"</BIG>", false},
    {"<SMALL>", false},  {"</SMALL>", false},  {"<SUB>", false},    {"</SUB>", false},
    {"<SUP>", false},    {"</SUP>", false},    {"<FONT", true},     {"</FONT>", false},
    {"<CODE>", false},   {"</CODE>", false},   {"<A HREF=", true},  {"</A>", false},
    {"<HR", true},       {"<BR>", false},
}};

} // namespace

// m_base stays as given, to restore from, while m_desc is the copy the tags change.
HtmlRenderer::HtmlRenderer(CDC& dc, const CRect& area, const LOGFONT& baseFont, COLORREF text,
                           COLORREF back, bool transparent)
    : m_dc(dc), m_area(area), m_base(baseFont), m_desc(baseFont), m_defaultText(text),
      m_defaultBack(back), m_text(text), m_back(back), m_transparent(transparent), m_x(0),
      m_y(area.top)
{
}

std::string HtmlRenderer::ReplaceEntities(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();)
    {
        // With marks from the input dropped, each mark in the result is followed by a valid code.
        if (text[i] == kEntityMark)
        {
            ++i;
            continue;
        }
        bool replaced = false;
        if (text[i] == '&')
        {
            for (int row = 0; row < kEntityCount; ++row)
            {
                // Case matters here. Near the end substr gives a shorter piece, so a cut-off
                // entity fails to match and stays as text.
                if (text.substr(i, kEntities[row].first.size()) == kEntities[row].first)
                {
                    out += kEntityMark;
                    // "&lt;" is row 10 and becomes byte 12. Codes run from 2 to 25, so none equals
                    // the mark, a space, a quote, "<" or ">". Scanning goes on behind the entity,
                    // so "&amp;lt;" shows as "&lt;".
                    out += static_cast<char>(row + 2);
                    i += kEntities[row].first.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced)
        {
            out += text[i++];
        }
    }
    return out;
}

char HtmlRenderer::EntityChar(int row)
{
    return row >= 0 && row < kEntityCount ? kEntities[row].second : '?';
}

void HtmlRenderer::Render(std::string_view html)
{
    std::string text = ReplaceEntities(html);
    // rest and the pieces cut from it point into text, which must stay alive and unchanged during
    // the loop.
    std::string_view rest = text;
    while (!rest.empty())
    {
        if (rest.front() != '<')
        {
            std::size_t end = std::min(rest.find('<'), rest.size());
            DrawItem(rest.substr(0, end), false);
            rest.remove_prefix(end);
            continue;
        }
        Tag tag = Tag::None;
        for (std::size_t row = 0; row < kOpenings.size(); ++row)
        {
            if (StartsNoCase(rest, kOpenings[row].text))
            {
                tag = static_cast<Tag>(row);
                break;
            }
        }
        if (tag == Tag::None)
        {
            // Only the "<" is drawn here; what follows it is read as ordinary text in the next
            // rounds.
            DrawItem(rest.substr(0, 1), false);
            rest.remove_prefix(1);
            continue;
        }
        const Opening& opening = kOpenings[static_cast<std::size_t>(tag)];
        std::string_view attributes;
        if (opening.attributes)
        {
            std::size_t close = rest.find('>', opening.text.size());
            // A tag with attributes but no ">" has no known end, so drawing stops and the
            // remainder is dropped.
            if (close == std::string_view::npos)
            {
                return;
            }
            attributes = rest.substr(opening.text.size(), close - opening.text.size());
            rest.remove_prefix(close + 1);
        }
        else
        {
            rest.remove_prefix(opening.text.size());
        }
        ApplyTag(tag, attributes);
    }
}

// Most styles are counters, so nested pairs work: after "<B><B></B>" text is still bold.
void HtmlRenderer::ApplyTag(Tag tag, std::string_view attributes)
{
    // Stopping at 0 keeps a stray end tag from cancelling a later opening one.
    auto down = [](int& count) { count = std::max(0, count - 1); };
    switch (tag)
    {
    case Tag::Bold:
        ++m_bold;
        break;
    case Tag::BoldEnd:
        down(m_bold);
        break;
    case Tag::Italic:
        ++m_italic;
        break;
    case Tag::ItalicEnd:
        down(m_italic);
        break;
    case Tag::Underline:
        ++m_underline;
        break;
    case Tag::UnderlineEnd:
        down(m_underline);
        break;
    case Tag::Centre:
        ++m_centre;
        break;
    case Tag::CentreEnd:
        down(m_centre);
        break;
    case Tag::Strike:
        ++m_strike;
        break;
    case Tag::StrikeEnd:
        down(m_strike);
        break;
    case Tag::Big:
    case Tag::SmallEnd:
        // Negative and positive heights both grow away from zero: -12 becomes -13 and 12 becomes
        // 13.
        SetHeight(m_desc.lfHeight < 0 ? m_desc.lfHeight - 1LL : m_desc.lfHeight + 1LL);
        break;
    case Tag::BigEnd:
    case Tag::Small:
        // Shrinking stops at 1 or -1, because Windows takes a font height of 0 as a request for
        // the default size.
        if (m_desc.lfHeight < -1 || m_desc.lfHeight > 1)
        {
            SetHeight(m_desc.lfHeight < 0 ? m_desc.lfHeight + 1LL : m_desc.lfHeight - 1LL);
        }
        break;
    case Tag::Sub:
        ++m_sub;
        break;
    case Tag::SubEnd:
        down(m_sub);
        break;
    case Tag::Sup:
        ++m_sup;
        break;
    case Tag::SupEnd:
        down(m_sup);
        break;
    case Tag::Font:
        ApplyFont(attributes);
        break;
    case Tag::FontEnd:
        // There is no stack: an inner end tag goes back to the constructor's colours and font, not
        // to the outer FONT, and also drops BIG, SMALL and CODE changes.
        m_text = m_defaultText;
        m_back = m_defaultBack;
        m_desc = m_base;
        // Only a FONT that set SIZE moves the line down, by the ascent DrawItem last measured.
        // Clearing the flag keeps the next end tag from moving it again.
        if (m_sizeApplied)
        {
            MoveDown(m_lastAscent);
            m_sizeApplied = false;
        }
        break;
    case Tag::Code:
        std::memset(m_desc.lfFaceName, 0, sizeof m_desc.lfFaceName);
        std::strcpy(m_desc.lfFaceName, "Courier New");
        break;
    case Tag::CodeEnd:
        // This resets face and size together, including those a surrounding FONT has set; the
        // colours stay.
        m_desc = m_base;
        break;
    case Tag::Anchor: {
        // A quoted target runs to the next quote, or to the end if there is none. Unquoted, it
        // ends at the first space: "page.htm title=x" gives "page.htm".
        std::size_t open = attributes.find('"');
        if (open == std::string_view::npos)
        {
            std::size_t start = attributes.find_first_not_of(' ');
            std::string_view value =
                start == std::string_view::npos ? "" : attributes.substr(start);
            m_linkTarget = Decode(value.substr(0, value.find(' ')));
        }
        else
        {
            std::string_view value = attributes.substr(open + 1);
            m_linkTarget = Decode(value.substr(0, value.find('"')));
        }
        m_inLink = true;
        break;
    }
    case Tag::AnchorEnd:
        m_inLink = false;
        break;
    case Tag::Rule: {
        // The thickness is kept, so a later rule without SIZE uses it again.
        std::size_t size = FindNoCase(attributes, "SIZE=");
        if (size != std::string_view::npos)
        {
            m_ruleThickness = static_cast<int>(
                std::clamp<long long>(LeadingNumber(attributes.substr(size + 5)), 0, kMaxRule));
        }
        // Count the rule before the call, as DrawItem paints it after the line break has moved the
        // pen down.
        ++m_pendingRules;
        DrawItem("\n", true);
        break;
    }
    case Tag::Break:
        DrawItem("\n", true);
        break;
    case Tag::None:
        break;
    }
}

// Reads name and value pairs from left to right, each taking effect at once, so a later duplicate
// wins. Unknown words are skipped up to the next space.
void HtmlRenderer::ApplyFont(std::string_view attributes)
{
    std::string_view rest = attributes;
    while (!rest.empty())
    {
        if (rest.front() == ' ')
        {
            rest.remove_prefix(1);
            continue;
        }
        std::string_view name;
        for (std::string_view known : {"BGCOLOR", "COLOR", "FACE", "SIZE"})
        {
            if (StartsNoCase(rest, known))
            {
                name = known;
                break;
            }
        }
        if (name.empty())
        {
            rest.remove_prefix(std::min(rest.find(' '), rest.size()));
            continue;
        }
        rest.remove_prefix(name.size());
        std::size_t equals = rest.find_first_not_of(' ');
        // The equals sign may be left out: the quote is looked for either way.
        if (equals != std::string_view::npos && rest[equals] == '=')
        {
            rest.remove_prefix(equals + 1);
        }
        std::size_t quote = rest.find_first_not_of(' ');
        // A known name without a quoted value ends the reading; attributes already applied remain.
        if (quote == std::string_view::npos || rest[quote] != '"')
        {
            return;
        }
        rest.remove_prefix(quote + 1);
        // Without a closing quote the value runs to the end. Both minimums keep remove_prefix
        // within the view, which it requires.
        std::size_t close = std::min(rest.find('"'), rest.size());
        std::string_view value = rest.substr(0, close);
        rest.remove_prefix(std::min(close + 1, rest.size()));

        if (name == "COLOR")
        {
            m_text = CNamedColor(Decode(value)).GetRGB();
        }
        else if (name == "BGCOLOR")
        {
            m_back = CNamedColor(Decode(value)).GetRGB();
        }
        else if (name == "FACE")
        {
            std::string face = Decode(value);
            std::memset(m_desc.lfFaceName, 0, sizeof m_desc.lfFaceName);
            // At most 31 bytes are copied over the zeroed name, which leaves a terminating zero.
            std::memcpy(m_desc.lfFaceName, face.data(), std::min<std::size_t>(face.size(), 31));
        }
        else
        {
            // SIZE is subtracted from the current height, not set as the height: with -12, a SIZE
            // of 2 gives -14, which is larger text.
            SetHeight(m_desc.lfHeight - LeadingNumber(value));
            m_sizeApplied = true;
        }
    }
}

void HtmlRenderer::SetHeight(long long height)
{
    m_desc.lfHeight = static_cast<std::int32_t>(std::clamp(height, -kMaxHeight, kMaxHeight));
}

// Weight, italic, underline and strike-out come from the counters alone, so a bold base font still
// draws normal outside "<B>".
LOGFONT HtmlRenderer::CurrentFont() const
{
    LOGFONT lf = m_desc;
    lf.lfWeight = m_bold > 0 ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = m_italic > 0 ? 1 : 0;
    lf.lfUnderline = m_underline > 0 ? 1 : 0;
    lf.lfStrikeOut = m_strike > 0 ? 1 : 0;
    return lf;
}

void HtmlRenderer::MoveDown(int dy)
{
    // The line never goes past the bottom, so no run of rules or sizes can overflow it.
    m_y = static_cast<int>(std::min<long long>(static_cast<long long>(m_y) + dy, m_area.bottom));
}

void HtmlRenderer::DrawItem(std::string_view run, bool lineBreak)
{
    CFont font;
    font.CreateFontIndirect(CurrentFont());
    // Select the font before measuring: the metrics and extents below, and those in LayoutRun,
    // depend on it.
    const CFont* previous = m_dc.SelectFont(&font);
    m_dc.SetTextColor(m_text);
    m_dc.SetBkColor(m_back);
    m_dc.SetBkMode(m_transparent ? TRANSPARENT : OPAQUE);
    TEXTMETRIC tm;
    m_dc.GetTextMetrics(&tm);
    m_lastAscent = tm.tmAscent;

    // Half the text height, down for subscript and up for superscript: 16 gives 8 or -8. Subscript
    // wins when both are open.
    int shift = m_sub > 0 ? tm.tmHeight / 2 : m_sup > 0 ? -(tm.tmHeight / 2) : 0;
    int width = m_dc.GetTextExtent(Decode(run)).cx;
    if (m_centre > 0)
    {
        // The run is centred by itself, as if on one line: 60 wide in an area of 200 starts at 70.
        // A run wider than the area starts at 0.
        m_x = std::max(0, (m_area.Width() - width) / 2);
    }
    m_y += shift;
    int end = LayoutRun(run, m_x);
    // Taking the shift back leaves only the lines LayoutRun moved. For superscript this adds to
    // m_y, which may already be at the bottom, hence the limit.
    m_y = std::min(m_y - shift, m_area.bottom);
    m_x = lineBreak ? 0 : end;
    if (m_inLink)
    {
        // end is where the run stopped, so for a run on one line the link starts width to the
        // left: area left 10, end 90 and width 30 give 70 to 100.
        int right = m_area.left + end;
        m_links.push_back({CRect(right - width, m_y, right, m_y + tm.tmHeight), m_linkTarget});
    }
    if (m_pendingRules > 0)
    {
        m_dc.FillRect(CRect(m_area.left, m_y, m_area.right, m_y + m_ruleThickness), m_text);
        MoveDown(m_ruleThickness);
        m_x = 0;
        --m_pendingRules;
    }
    // The local font is destroyed on return, so the DC must get its earlier one back first.
    m_dc.SelectFont(previous);
}

std::string HtmlRenderer::Decode(std::string_view run)
{
    std::string out;
    out.reserve(run.size());
    for (std::size_t i = 0; i < run.size(); ++i)
    {
        // Test the mark before "\r": the code of "&micro;" is 13, the same byte, and would be lost
        // otherwise. Likewise the code of "&gt;" is 10, so line breaks may only be looked for in
        // decoded text.
        if (run[i] == kEntityMark && i + 1 < run.size())
        {
            out += EntityChar(static_cast<unsigned char>(run[++i]) - 2);
        }
        else if (run[i] != '\r')
        {
            out += run[i];
        }
    }
    return out;
}

// Each word keeps its trailing space, so joining words restores the text: "a bc\nd" gives "a ",
// "bc " with a line break, and "d".
std::vector<HtmlRenderer::Word> HtmlRenderer::SplitWords(std::string_view run)
{
    std::vector<Word> words;
    Word word;
    std::string decoded = Decode(run);
    for (char c : decoded)
    {
        if (c == '\n')
        {
            word.text += ' ';
            word.lineBreak = true;
        }
        else
        {
            word.text += c;
        }
        if (c == ' ' || c == '\n')
        {
            words.push_back(std::move(word));
            // A moved-from string has no specified content and the break flag would carry over, so
            // start afresh.
            word = Word();
        }
    }
    if (!word.text.empty())
    {
        words.push_back(std::move(word));
    }
    return words;
}

// Wraps a run from x, counted from the area's left edge, moves m_y down for each finished line and
// returns the x where the next run continues.
int HtmlRenderer::LayoutRun(std::string_view run, int x)
{
    if (m_y >= m_area.bottom - 1)
    {
        return 0;
    }
    const int lineHeight = std::max(1, m_dc.GetTextExtent(kLineSample).cy);
    std::vector<Word> words = SplitWords(run);
    std::size_t next = 0;
    int lastWidth = 0;
    while (next < words.size() && m_y < m_area.bottom)
    {
        std::string line;
        bool lineBreak = false;
        bool startOver = false;
        while (next < words.size())
        {
            std::string word = words[next].text;
            if (line.empty() && x == 0)
            {
                // Spaces at the left edge are dropped; a word of spaces alone becomes empty but is
                // still used up.
                word.erase(0, word.find_first_not_of(' ') == std::string::npos
                                  ? word.size()
                                  : word.find_first_not_of(' '));
            }
            std::string candidate = line + word;
            // With an area 200 wide and x at 50, the line so far plus this word must stay below
            // 148 pixels.
            bool fits = m_dc.GetTextExtent(candidate).cx < m_area.Width() - x - 2;
            if (!fits && line.empty() && x > 0)
            {
                // A word too wide to follow the earlier item starts a line of its own.
                startOver = true;
                break;
            }
            if (!fits && !line.empty())
            {
                // next has not moved, so this word opens the following line.
                break;
            }
            line = std::move(candidate);
            lineBreak = words[next++].lineBreak;
            // A word too wide even for a whole line is taken alone; refusing it would keep the
            // loop from ever advancing.
            if (lineBreak || !fits)
            {
                break;
            }
        }
        if (startOver)
        {
            MoveDown(lineHeight);
            x = 0;
            continue;
        }
        bool visible = line.find_first_not_of(' ') != std::string::npos;
        // Blank lines use up height without drawing, and a line that would cross the bottom edge
        // is left out.
        if (visible && m_y + lineHeight <= m_area.bottom)
        {
            CRect rect(m_area.left + x, m_y, m_area.right, m_y + lineHeight);
            // DT_NOPREFIX shows "&" as itself instead of underlining the next letter.
            m_dc.DrawText(line, &rect, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
        }
        lastWidth = m_dc.GetTextExtent(line).cx;
        // The last line stays open unless it ended in a break, so the next run can follow it: x 50
        // and width 40 return 90.
        if (next < words.size() || lineBreak)
        {
            MoveDown(lineHeight);
            x = 0;
            lastWidth = 0;
        }
    }
    // Less than one line left counts as full: bottom 100, m_y 90 and height 16 set m_y to 100, and
    // the test at the top then turns away later unshifted runs.
    if (m_area.bottom - m_y < lineHeight)
    {
        m_y = m_area.bottom;
    }
    return x + lastWidth;
}

} // namespace controls
