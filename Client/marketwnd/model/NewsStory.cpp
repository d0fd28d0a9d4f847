/*
 * Turns a raw story body into display HTML, a link address or text for speech. Html builds the
 * page from the window's looks, with CssColour and CssFont supplying the style and AppendEscaped
 * handling the story text. AddressRange finds the address for both Html and FullStoryAddress, so
 * the two agree on where it starts and ends. The public functions treat a null body as empty text.
 */
#include "NewsStory.h"

#include "FontDesc.h"
#include "NewsSettings.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The text as it shows inside <pre>: markup characters escaped, line ends as "\n", other
// control characters dropped.
void AppendEscaped(std::string& out, std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        switch (c)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        // Quotes are escaped too, because the address also goes through here before it is placed
        // inside the quoted href attribute.
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        case '\r':
            // A carriage return before a line feed is dropped, as the line feed itself follows; a
            // lone one becomes a line end. "a\r\nb\rc" comes out as "a\nb\nc".
            if (i + 1 >= text.size() || text[i + 1] != '\n')
                out += '\n';
            break;
        default:
            // Without the unsigned cast, bytes from 0x80 up would be negative where char is
            // signed, and would be dropped as control characters.
            if (static_cast<unsigned char>(c) >= 0x20 || c == '\n' || c == '\t')
                out += c;
            break;
        }
    }
}

// "#rrggbb" of a COLORREF (0x00BBGGRR).
std::string CssColour(std::uint32_t colour)
{
    char text[8];
    // The lowest byte is red and is written first: 0xFF0000 becomes "#0000ff", a blue.
    std::snprintf(text, sizeof text, "#%02x%02x%02x", colour & 0xFF, (colour >> 8) & 0xFF,
                  (colour >> 16) & 0xFF);
    return text;
}

// The font of a stored description as style declarations; "" for none.
std::string CssFont(const std::string& description)
{
    if (description.empty())
        return "";
    FontDesc spec{};
    if (ParseFontDesc(spec, description.c_str()) == 0)
        return "";
    std::string face;
    for (const char* p = spec.faceName; *p != '\0'; ++p)
    {
        const char c = *p;
        // The name lands between single quotes within a double-quoted style attribute, so quotes,
        // semicolons and other characters that could end either one are left out.
        if (std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '-' || c == '_')
            face += c;
    }
    std::string css;
    if (!face.empty())
        css += "font-family:'" + face + "';";
    // The sign of the height is dropped, so -12 gives 12px; 0 leaves the size to the page.
    if (spec.height != 0)
        css += "font-size:" + std::to_string(std::abs(spec.height)) + "px;";
    if (spec.weight > 0 && spec.weight <= 1000)
        css += "font-weight:" + std::to_string(spec.weight) + ";";
    if (spec.italic)
        css += "font-style:italic;";
    if (spec.underline)
        css += "text-decoration:underline;";
    return css;
}

// Where the address after the marker starts and ends in body; both 0 without a marker.
std::pair<std::size_t, std::size_t> AddressRange(std::string_view body)
{
    const std::size_t marker = body.find(NewsStory::kFullStoryMarker);
    if (marker == std::string_view::npos)
        return {0, 0};
    std::size_t start = marker + std::strlen(NewsStory::kFullStoryMarker);
    // For a body of "please view full story at: abc now" the marker takes 26 characters, the blank
    // is skipped and the range is 27 to 30. A marker with nothing but blanks after it gives an
    // empty range at the end of the body.
    while (start < body.size() && IsBlank(body[start]))
        ++start;
    std::size_t end = start;
    while (end < body.size() && !IsBlank(body[end]))
        ++end;
    return {start, end};
}

} // namespace

std::string NewsStory::FullStoryAddress(const char* body)
{
    const std::string_view text = body != nullptr ? body : "";
    const auto [start, end] = AddressRange(text);
    return std::string(text.substr(start, end - start));
}

std::string NewsStory::Html(const char* body, const NewsSettings& looks,
                            bool (*linkable)(std::string_view address))
{
    const std::string_view text = body != nullptr ? body : "";
    std::string out = "<body bgcolor=\"" + CssColour(looks.storyBack) +
                      "\"><pre style=\"white-space:pre-wrap;color:" + CssColour(looks.storyText) +
                      ";" + CssFont(looks.storyFont) + "\">";
    auto [start, end] = AddressRange(text);
    const std::string_view address = text.substr(start, end - start);
    // Anything the rule refuses stays text like the rest.
    if (address.empty() || linkable == nullptr || !linkable(address))
        start = end = text.size();
    AppendEscaped(out, text.substr(0, start));
    if (start < end)
    {
        std::string escaped;
        AppendEscaped(escaped, address);
        out += "<a href=\"" + escaped + "\">" + escaped + "</a>";
        AppendEscaped(out, text.substr(end));
    }
    out += "</pre></body>";
    return out;
}

std::string NewsStory::SpeechText(const char* body)
{
    std::string_view text = body != nullptr ? body : "";
    // The lead-in is removed only at the very start of the body; the same words further on are
    // kept.
    if (text.starts_with(kLeadIn))
        text.remove_prefix(std::strlen(kLeadIn));
    // The first occurrence of the footer line cuts off everything from there on; without one the
    // text runs to its end.
    const std::size_t footer = text.find(kFooter);
    if (footer != std::string_view::npos)
        text = text.substr(0, footer);
    return std::string(text);
}
