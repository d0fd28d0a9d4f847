#pragma once

#include <cstdint>

// Colours keep the Windows layout 0x00BBGGRR, in memory and in stored files. 0xFF000000 marks
// "default": the owner of the value substitutes its own colour.
using COLORREF = std::uint32_t;

constexpr COLORREF CLR_DEFAULT = 0xFF000000;

constexpr COLORREF RGB(int r, int g, int b)
{
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF c)
{
    return static_cast<int>(c & 0xFF);
}
constexpr int GetGValue(COLORREF c)
{
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int GetBValue(COLORREF c)
{
    return static_cast<int>((c >> 16) & 0xFF);
}
