#pragma once

#include <cstdint>
#include <cstring>

// A font description with the Windows layout (60 bytes): a negative height is the character
// height in pixels, a positive one the cell height; weight 100..900 (400 normal, 700 bold);
// escapement in tenths of a degree.
struct LOGFONT
{
    std::int32_t lfHeight = 0;
    std::int32_t lfWidth = 0;
    std::int32_t lfEscapement = 0;
    std::int32_t lfOrientation = 0;
    std::int32_t lfWeight = 0;
    std::uint8_t lfItalic = 0;
    std::uint8_t lfUnderline = 0;
    std::uint8_t lfStrikeOut = 0;
    std::uint8_t lfCharSet = 0;
    std::uint8_t lfOutPrecision = 0;
    std::uint8_t lfClipPrecision = 0;
    std::uint8_t lfQuality = 0;
    std::uint8_t lfPitchAndFamily = 0;
    char lfFaceName[32] = {};

    bool operator==(const LOGFONT& other) const
    {
        return std::memcmp(this, &other, sizeof(LOGFONT)) == 0;
    }
};
static_assert(sizeof(LOGFONT) == 60);

constexpr int FW_DONTCARE = 0;
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;
constexpr int FW_EXTRABOLD = 800;
