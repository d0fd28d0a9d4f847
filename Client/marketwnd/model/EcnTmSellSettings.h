#pragma once
// A venue time and sale window's look: seven colours, a font and three style flags, with the
// texts and colours its rows take from an execution, and its desktop block. GUI thread.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct EcnTmSellSettings
{
    static constexpr size_t kMaxFont = 49;
    static constexpr int kSymbolField = 20;

    // Style flags.
    static constexpr int kHorzLines = 0x1;
    static constexpr int kVertLines = 0x2;
    static constexpr int kShare100 = 0x4;

    // Execution flag bits.
    static constexpr int kAskSide = 0x1;
    static constexpr int kHidden = 0x2;

    // Colour indices, in the order of the desktop block.
    enum Colour : int
    {
        kBackground = 0,
        kExeAtAsk = 1,
        kExeAtBid = 2,
        kIsld = 3,
        kInca = 4,
        kBrut = 5,
        kArca = 6,
        kColours = 7,
    };

    // 0x00BBGGRR.
    std::array<uint32_t, kColours> colours{0xFFFFFF, 0xFF0000, 0x0000FF, 0x80C8C8,
                                           0xC8C880, 0xC880C8, 0xFFFF80};
    std::string font;
    int flags = 0;

    // "S" for an execution of the ask side, else "B"; "h" after it when hidden.
    static std::string SideText(int exeFlags);
    // The share count, in hundreds with "Share / 100".
    std::string SharesText(int shares) const;
    // The text colour of an execution: its side's.
    uint32_t SideColour(int exeFlags) const;
    // The "ECN" cell's background: the book's colour for books 1-4, else the background.
    uint32_t BookColour(int bookType) const;
};

// The window's own part of its desktop block: symbol (20 bytes), the column widths with their
// count, the style flags, the font text and the colours. Every part is always there.
struct EcnTmSellBlock
{
    std::string symbol;
    std::vector<int> widths;
    EcnTmSellSettings settings;

    std::string Write() const;
    // The bytes used; 0 when any part is missing or a count runs past the block (nothing
    // is then taken).
    size_t Read(const void* block, size_t size);
};
