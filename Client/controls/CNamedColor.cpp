/*
 * Turns a colour text into one stored value, choosing the reading by its punctuation: a comma
 * means decimal parts, a '#' means hex, and anything else is looked up in a fixed name table. The
 * stored value is either a plain RGB colour or a marked system colour index, which GetRGB resolves
 * at the time of the call. The same table is open to callers by row number, so its order and
 * length are visible outside.
 */
#include "CNamedColor.h"

#include "SysColors.h"
#include "TextScan.h"

#include <cctype>
#include <charconv>
#include <string>

namespace {

// Short alias for the table rows below. An RGB value uses only the low 24 bits, so this top bit
// cannot be mistaken for part of a colour.
constexpr COLORREF kSystemBit = CNamedColor::kSystemBit;

// One row of the name table. The constructor searches the rows by name and NameAt and ValueAt
// address them by index, so inserting a row shifts the number of every row after it. Different
// names may share a value, as Aqua and Cyan do, or BtnFace and Control, so a value does not
// identify a single row.
struct NamedColour
{
    // Points at a string literal, so the pointer NameAt hands out stays valid for the whole run.
    const char* name;
    // Either an RGB colour or kSystemBit with a system colour index in the low byte: Window is
    // stored as 0x80000005.
    COLORREF value;
};

// Web colour names in alphabetical order (as this program has always spelt and valued them),
// then the system colours.
constexpr NamedColour kColours[] = {
    {"AliceBlue", RGB(0xF0, 0xF8, 0xFF)},
    {"AntiqueWhite", RGB(0xFA, 0xEB, 0xD7)},
    {"Aqua", RGB(0x00, 0xFF, 0xFF)},
    {"Aquamarine", RGB(0x7F, 0xFF, 0xD4)},
    {"Azure", RGB(0xF0, 0xFF, 0xFF)},
    {"Beige", RGB(0xF5, 0xF5, 0xDC)},
    {"Bisque", RGB(0xFF, 0xE4, 0xC4)},
    {"Black", RGB(0x00, 0x00, 0x00)},
    {"BlanchedAlmond", RGB(0xFF, 0xFF, 0xCD)},
    {"Blue", RGB(0x00, 0x00, 0xFF)},
    {"BlueViolet", RGB(0x8A, 0x2B, 0xE2)},
    {"Brown", RGB(0xA5, 0x2A, 0x2A)},
    {"Burlywood", RGB(0xDE, 0xB8, 0x87)},
    {"CadetBlue", RGB(0x5F, 0x9E, 0xA0)},
    {"Chartreuse", RGB(0x7F, 0xFF, 0x00)},
    {"Chocolate", RGB(0xD2, 0x69, 0x1E)},
    {"Coral", RGB(0xFF, 0x7F, 0x50)},
    {"CornflowerBlue", RGB(0x64, 0x95, 0xED)},
    {"Cornsilk", RGB(0xFF, 0xF8, 0xDC)},
    {"Crimson", RGB(0xDC, 0x14, 0x3C)},
    {"Cyan", RGB(0x00, 0xFF, 0xFF)},
    {"DarkBlue", RGB(0x00, 0x00, 0x8B)},
    {"DarkCyan", RGB(0x00, 0x8B, 0x8B)},
    {"DarkGoldenRod", RGB(0xB8, 0x86, 0x0B)},
    {"DarkGray", RGB(0xA9, 0xA9, 0xA9)},
    {"DarkGreen", RGB(0x00, 0x64, 0x00)},
    {"DarkKhaki", RGB(0xBD, 0xB7, 0x6B)},
    {"DarkMagenta", RGB(0x8B, 0x00, 0x8B)},
    {"DarkOliveGreen", RGB(0x55, 0x6B, 0x2F)},
    {"DarkOrange", RGB(0xFF, 0x8C, 0x00)},
    {"DarkOrchid", RGB(0x99, 0x32, 0xCC)},
    {"DarkRed", RGB(0x8B, 0x00, 0x00)},
    {"DarkSalmon", RGB(0xE9, 0x96, 0x7A)},
    {"DarkSeaGreen", RGB(0x8F, 0xBC, 0x8F)},
    {"DarkSlateBlue", RGB(0x48, 0x3D, 0x8B)},
    {"DarkSlateGray", RGB(0x2F, 0x4F, 0x4F)},
    {"DarkTurquoise", RGB(0x00, 0xCE, 0xD1)},
    {"DarkViolet", RGB(0x94, 0x00, 0xD3)},
    {"DeepPink", RGB(0xFF, 0x14, 0x93)},
    {"DeepSkyBlue", RGB(0x00, 0xBF, 0xFF)},
    {"DimGray", RGB(0x69, 0x69, 0x69)},
    {"DodgerBlue", RGB(0x1E, 0x90, 0xFF)},
    {"FireBrick", RGB(0xB2, 0x22, 0x22)},
    {"FloralWhite", RGB(0xFF, 0xFA, 0xF0)},
    {"ForestGreen", RGB(0x22, 0x8B, 0x22)},
    {"Fuchsia", RGB(0xFF, 0x00, 0xFF)},
    {"Gainsboro", RGB(0xDC, 0xDC, 0xDC)},
    {"GhostWhite", RGB(0xF8, 0xF8, 0xFF)},
    {"Gold", RGB(0xFF, 0xD7, 0x00)},
    {"GoldenRod", RGB(0xDA, 0xA5, 0x20)},
    {"Gray", RGB(0x7F, 0x7F, 0x7F)},
    {"Green", RGB(0x00, 0x80, 0x00)},
    {"GreenYellow", RGB(0xAD, 0xFF, 0x2F)},
    {"HoneyDew", RGB(0xF0, 0xFF, 0xF0)},
    {"HotPink", RGB(0xFF, 0x69, 0xB4)},
    {"IndianRed", RGB(0xCD, 0x5C, 0x5C)},
    {"Indigo", RGB(0x4B, 0x00, 0x82)},
    {"Ivory", RGB(0xFF, 0xFF, 0xF0)},
    {"Khaki", RGB(0xF0, 0xE6, 0x8C)},
    {"Lavender", RGB(0xE6, 0xE6, 0xFA)},
    {"LavenderBlush", RGB(0xFF, 0xF0, 0xF5)},
    {"Lawngreen", RGB(0x7C, 0xFC, 0x00)},
    {"LemonChiffon", RGB(0xFF, 0xFA, 0xCD)},
    {"LightBlue", RGB(0xAD, 0xD8, 0xE6)},
    {"LightCoral", RGB(0xF0, 0x80, 0x80)},
    {"LightCyan", RGB(0xE0, 0xFF, 0xFF)},
    {"LightGoldenRodYellow", RGB(0xFA, 0xFA, 0xD2)},
    {"LightGreen", RGB(0x90, 0xEE, 0x90)},
    {"LightGrey", RGB(0xD3, 0xD3, 0xD3)},
    {"LightPink", RGB(0xFF, 0xB6, 0xC1)},
    {"LightSalmon", RGB(0xFF, 0xA0, 0x7A)},
    {"LightSeaGreen", RGB(0x20, 0xB2, 0xAA)},
    {"LightSkyBlue", RGB(0x87, 0xCE, 0xFA)},
    {"LightSlateGray", RGB(0x77, 0x88, 0x99)},
    {"LightSteelBlue", RGB(0xB0, 0xC4, 0xDE)},
    {"LightYellow", RGB(0xFF, 0xFF, 0xE0)},
    {"Lime", RGB(0x00, 0xFF, 0x00)},
    {"LimeGreen", RGB(0x32, 0xCD, 0x32)},
    {"Linen", RGB(0xFA, 0xF0, 0xE6)},
    {"Magenta", RGB(0xFF, 0x00, 0xFF)},
    {"Maroon", RGB(0x80, 0x00, 0x00)},
    {"MediumAquamarine", RGB(0x66, 0xCD, 0xAA)},
    {"MediumBlue", RGB(0x00, 0x00, 0xCD)},
    {"MediumOrchid", RGB(0xBA, 0x55, 0xD3)},
    {"MediumPurple", RGB(0x93, 0x70, 0xDB)},
    {"MediumSeaGreen", RGB(0x3C, 0xB3, 0x71)},
    {"MediumSlateBlue", RGB(0x7B, 0x68, 0xEE)},
    {"MediumSpringGreen", RGB(0x00, 0xFA, 0x9A)},
    {"MediumTurquoise", RGB(0x48, 0xD1, 0xCC)},
    {"MediumVioletRed", RGB(0xC7, 0x15, 0x85)},
    {"MidnightBlue", RGB(0x19, 0x19, 0x70)},
    {"MintCream", RGB(0xF5, 0xFF, 0xFA)},
    {"MistyRose", RGB(0xFF, 0xE4, 0xE1)},
    {"Moccasin", RGB(0xFF, 0xE4, 0xB5)},
    {"NavajoWhite", RGB(0xFF, 0xDE, 0xAD)},
    {"Navy", RGB(0x00, 0x00, 0x80)},
    {"OldLace", RGB(0xFD, 0xF5, 0xE6)},
    {"Olive", RGB(0x80, 0x80, 0x00)},
    {"OliveDrab", RGB(0x6B, 0x8E, 0x23)},
    {"Orange", RGB(0xFF, 0xA5, 0x00)},
    {"OrangeRed", RGB(0xFF, 0x45, 0x00)},
    {"Orchid", RGB(0xDA, 0x70, 0xD6)},
    {"PaleGoldenRod", RGB(0xEE, 0xE8, 0xAA)},
    {"PaleGreen", RGB(0x98, 0xFB, 0x98)},
    {"PaleTurquoise", RGB(0xAF, 0xEE, 0xEE)},
    {"PaleVioletRed", RGB(0xDB, 0x70, 0x93)},
    {"PapayaWhip", RGB(0xFF, 0xEF, 0xD5)},
    {"PeachPuff", RGB(0xFF, 0xDA, 0xB9)},
    {"Peru", RGB(0xCD, 0x85, 0x3F)},
    {"Pink", RGB(0xFF, 0xC0, 0xCB)},
    {"Plum", RGB(0xDD, 0xA0, 0xDD)},
    {"PowderBlue", RGB(0xB0, 0xE0, 0xE6)},
    {"Purple", RGB(0x80, 0x00, 0x80)},
    {"Red", RGB(0xFF, 0x00, 0x00)},
    {"RosyBrown", RGB(0xBC, 0x8F, 0x8F)},
    {"RoyalBlue", RGB(0x41, 0x69, 0xE1)},
    {"SaddleBrown", RGB(0x8B, 0x45, 0x13)},
    {"Salmon", RGB(0xFA, 0x80, 0x72)},
    {"SandyBrown", RGB(0xF4, 0xA4, 0x60)},
    {"SeaGreen", RGB(0x2E, 0x8B, 0x57)},
    {"SeaShell", RGB(0xFF, 0xF5, 0xEE)},
    {"Sienna", RGB(0xA0, 0x52, 0x2D)},
    {"Silver", RGB(0xC0, 0xC0, 0xC0)},
    {"SkyBlue", RGB(0x87, 0xCE, 0xEB)},
    {"SlateBlue", RGB(0x6A, 0x5A, 0xCD)},
    {"SlateGray", RGB(0x70, 0x80, 0x90)},
    {"Snow", RGB(0xFF, 0xFA, 0xFA)},
    {"SpringGreen", RGB(0x00, 0xFF, 0x7F)},
    {"SteelBlue", RGB(0x46, 0x82, 0xB4)},
    {"Tan", RGB(0xD2, 0xB4, 0x8C)},
    {"Teal", RGB(0x00, 0x80, 0x80)},
    {"Thistle", RGB(0xD8, 0xBF, 0xD8)},
    {"Tomato", RGB(0xFF, 0x63, 0x47)},
    {"Turquoise", RGB(0x40, 0xE0, 0xD0)},
    {"Violet", RGB(0xEE, 0x82, 0xEE)},
    {"Wheat", RGB(0xF5, 0xDE, 0xB3)},
    {"White", RGB(0xFF, 0xFF, 0xFF)},
    {"WhiteSmoke", RGB(0xF5, 0xF5, 0xF5)},
    {"Yellow", RGB(0xFF, 0xFF, 0x00)},
    {"YellowGreen", RGB(0x8B, 0xCD, 0x32)},
    {"ActiveBorder", kSystemBit | 10},
    {"ActiveCaption", kSystemBit | 2},
    {"ActiveCaptionText", kSystemBit | 9},
    {"AppWorkspace", kSystemBit | 12},
    {"Background", kSystemBit | 1},
    {"BtnFace", kSystemBit | 15},
    {"BtnHighlight", kSystemBit | 20},
    {"BtnHilight", kSystemBit | 20},
    {"BtnShadow", kSystemBit | 16},
    {"BtnText", kSystemBit | 18},
    {"CaptionText", kSystemBit | 9},
    {"Control", kSystemBit | 15},
    {"ControlDark", kSystemBit | 16},
    {"ControlDarkDark", kSystemBit | 21},
    {"ControlLight", kSystemBit | 20},
    {"ControlLightLight", kSystemBit | 20},
    {"ControlText", kSystemBit | 18},
    {"Desktop", kSystemBit | 1},
    {"GradientActiveCaption", kSystemBit | 27},
    {"GradientInactiveCaption", kSystemBit | 28},
    {"GrayText", kSystemBit | 17},
    {"Highlight", kSystemBit | 13},
    {"HighlightText", kSystemBit | 14},
    {"HotLight", kSystemBit | 26},
    {"HotTrack", kSystemBit | 26},
    {"InactiveBorder", kSystemBit | 11},
    {"InactiveCaption", kSystemBit | 3},
    {"InactiveCaptionText", kSystemBit | 19},
    {"Info", kSystemBit | 24},
    {"InfoBk", kSystemBit | 24},
    {"InfoText", kSystemBit | 23},
    {"Menu", kSystemBit | 4},
    {"MenuBar", kSystemBit | 30},
    {"MenuHilight", kSystemBit | 29},
    {"MenuText", kSystemBit | 7},
    {"ScrollBar", kSystemBit | 0},
    {"Window", kSystemBit | 5},
    {"WindowFrame", kSystemBit | 6},
    {"WindowText", kSystemBit | 8},
};
// kNameCount is written by hand in the header and bounds the row checks in NameAt and ValueAt. The
// build stops here if a row is added or removed without changing it, which keeps those checks from
// reading past the table.
static_assert(sizeof(kColours) / sizeof(kColours[0]) == CNamedColor::kNameCount);

// A decimal number kept to its low byte.
int LowByte(std::string_view text)
{
    // Large numbers wrap instead of being clamped: 300 becomes 44 and 256 becomes 0.
    return static_cast<int>(static_cast<unsigned long long>(controls::LeadingNumber(text)) & 0xFF);
}

// Two hex digits; what is not one counts 0 from there on, as the C library reads it.
int HexPair(std::string_view text)
{
    // The caller passes the whole tail of the text, so only its first two characters are kept; for
    // "90FF" that is "90".
    const std::string_view pair = text.substr(0, 2);
    // Has to start at 0, because from_chars leaves it unchanged when the first character is no hex
    // digit. "G1" therefore gives 0, while "1G" gives 1 because reading stops at the G.
    unsigned value = 0;
    std::from_chars(pair.data(), pair.data() + pair.size(), value, 16);
    return static_cast<int>(value & 0xFF);
}

} // namespace

// The tests run in a fixed order: a text with a comma is read as decimal even if it also holds a
// '#', and names are tried only when it has neither. A text that no branch accepts leaves m_value
// at its initial 0, which is black.
CNamedColor::CNamedColor(std::string_view text)
{
    std::size_t comma = text.find(',');
    if (comma != std::string_view::npos)
    {
        // For "255,128,0" the first comma is at 3, rest is "128,0" and second is 3 within rest,
        // giving 255, 128 and 0.
        std::string_view rest = text.substr(comma + 1);
        std::size_t second = rest.find(',');
        int r = LowByte(text.substr(0, comma));
        // Without a second comma, second is npos and substr takes all of rest, so "10,20" gives
        // green 20 and blue 0.
        int g = LowByte(rest.substr(0, second));
        int b = second == std::string_view::npos ? 0 : LowByte(rest.substr(second + 1));
        m_value = RGB(r, g, b);
        return;
    }
    std::size_t hash = text.find('#');
    if (hash != std::string_view::npos)
    {
        // Only the full form of '#' plus six characters is read. A short form such as "#FFF", or a
        // '#' further along, stays black.
        if (text.size() == 7 && hash == 0)
        {
            // The pairs start at offsets 1, 3 and 5: "#1E90FF" gives 0x1E, 0x90 and 0xFF, that is
            // RGB(30, 144, 255), the same value as DodgerBlue.
            m_value =
                RGB(HexPair(text.substr(1)), HexPair(text.substr(3)), HexPair(text.substr(5)));
        }
        // Also reached by malformed hex texts, so they never go on to the name search.
        return;
    }
    // A linear search that stops at the first matching row. An empty or unknown name runs through
    // the whole table and changes nothing.
    for (const NamedColour& colour : kColours)
    {
        if (controls::EqualNoCase(text, colour.name))
        {
            // A system colour is stored with its marker bit, not as the colour it has now, so the
            // object keeps following the scheme.
            m_value = colour.value;
            return;
        }
    }
}

COLORREF CNamedColor::GetRGB() const
{
    // The mask strips kSystemBit and leaves the index: BtnFace, kSystemBit | 15, asks for system
    // colour 15. The lookup is repeated on each call and not cached, so a result kept by the
    // caller can go stale when the scheme changes.
    return IsSystemColor() ? GetSysColor(static_cast<int>(m_value & 0xFF)) : m_value;
}

// A row outside the table gives an empty string, never null, so the result can be used as a C
// string without a check.
const char* CNamedColor::NameAt(int row)
{
    return row >= 0 && row < kNameCount ? kColours[row].name : "";
}

// Returns the raw table value: system rows still carry kSystemBit and are not resolved as GetRGB
// would do. A row outside the table gives 0, which is also the value of Black, so the result alone
// does not show that the row was out of range.
COLORREF CNamedColor::ValueAt(int row)
{
    return row >= 0 && row < kNameCount ? kColours[row].value : 0;
}
