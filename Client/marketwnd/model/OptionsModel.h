#pragma once
// The plain parts of the option chain window: its captions and its own fields of the desktop
// layout block (after the window base's block). Plain data and functions; GUI thread.

#include <array>
#include <cstdint>
#include <string>

class CSymbolData;

namespace platform {
class LeAppender;
class LeReader;
} // namespace platform

class OptionsModel
{
public:
    // The base caption for the underlying: "Options" without one, else the symbol with its
    // bid and ask (prices of a symbol not yet quoted show as 0).
    static std::string BaseCaption(const char* symbol, const CSymbolData* data);
    // The caption on a level-1 change of the underlying: an index shows its last and change,
    // anything else its bid and ask.
    static std::string Lv1Caption(const CSymbolData& data);
};

// What "Option Configure" edits: the chain's and the book's fonts, the book's text colour, the
// display flags, the three filter values, the chain's strip colours and its column ids.
struct OptionSettings
{
    static constexpr int kMaxColumnIds = 20;

    std::string lv1Font;
    std::string lv2Font;
    std::uint32_t lv2Color = 0;
    std::uint32_t flags = 0;
    std::uint32_t volumeMin = 0;
    double priceRange = 0;
    int months = 5;
    std::uint32_t strip1 = 0;
    std::uint32_t strip2 = 0;
    std::array<int, kMaxColumnIds> columnIds{};
};

// The underlying (20 bytes; 11 in desktops of version 13 or lower), then the chain's and the
// book's font texts (NUL-terminated) and the display flags. Older blocks end after the
// underlying or after the fonts.
struct OptionsBlock
{
    static constexpr int kSymbolSize = 20;
    static constexpr int kShortSymbolVersion = 13;
    static constexpr int kShortSymbolSize = 11;
    static constexpr int kFontSize = 50; // 49 characters and the NUL

    char underlying[kSymbolSize] = {};
    char lv1Font[kFontSize] = {};
    char lv2Font[kFontSize] = {};
    std::uint32_t flags = 0;
    // Which of the trailing fields the last Read found.
    bool hasFonts = false;
    bool hasFlags = false;

    void Write(platform::LeAppender& out) const;
    // Reads the block of a desktop of that version; false, with nothing changed, when the
    // underlying is cut short or a font text runs to the end of the block without its NUL.
    bool Read(platform::LeReader& in, int version);
};
