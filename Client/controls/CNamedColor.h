#pragma once

#include "COLORREF.h"

#include <string_view>

// A colour read from a text: "r,g,b" in decimal, "#RRGGBB", or one of the named colours (web
// colour names, and names of system colours that follow the current scheme). An unreadable
// text is black. Value type.
class CNamedColor
{
public:
    static constexpr COLORREF kSystemBit = 0x80000000;
    static constexpr int kNameCount = 179;

    CNamedColor() = default;
    explicit CNamedColor(std::string_view text);
    virtual ~CNamedColor() = default;
    CNamedColor(const CNamedColor&) = default;
    CNamedColor& operator=(const CNamedColor&) = default;

    // The stored value: a colour, or kSystemBit plus a system colour index.
    COLORREF GetValue() const { return m_value; }
    bool IsSystemColor() const { return (m_value & kSystemBit) != 0; }
    // The colour to draw with: the value, or the current system colour it stands for.
    COLORREF GetRGB() const;

    // The row of the name table (0 .. kNameCount - 1): its name and value.
    static const char* NameAt(int row);
    static COLORREF ValueAt(int row);

private:
    COLORREF m_value = 0;
};
