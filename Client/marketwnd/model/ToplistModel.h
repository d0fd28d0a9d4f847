#pragma once
// The top-list window's look as "TOPLST" stores it (font description, grid-line flags, cell
// colours) and its desktop block of seven column widths. Plain values; GUI thread for the
// configuration, any thread for the block.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

struct ToplistStyle
{
    static constexpr const char* kCfgId = "TOPLST";
    static constexpr std::size_t kMaxFont = 49;
    static constexpr int kHorzLines = 0x01;
    static constexpr int kVertLines = 0x02;
    static constexpr std::uint32_t kDefaultBackground = 0xFFFFFF;

    std::string font;
    int flags = 0;
    std::uint32_t background = kDefaultBackground;
    std::uint32_t text = 0;

    // Reads "TOPLST"; a missing or empty "FONT" keeps the font this style holds, a missing
    // "BKGRD" gives white cells.
    void Load();
    // Takes the values of chosen that differ from this style and writes them to "TOPLST"
    // ("FLAG", "BKGRD", "FONT", "FGRD", in that order); true when any changed.
    bool Commit(const ToplistStyle& chosen);

    bool operator==(const ToplistStyle&) const = default;
};

struct ToplistBlock
{
    static constexpr int kColumns = 7;
    static constexpr int kSize = kColumns * 4;

    std::array<int, kColumns> widths{};

    // kSize, or 0 when max is too small.
    int Write(void* buffer, std::size_t max) const;
    // kSize, or 0 when the block is shorter; a width below 0 or past a screen reads as 0 (the
    // column keeps its size).
    int Read(const void* block, std::size_t length);
};
