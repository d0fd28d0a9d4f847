#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

class QFont;

namespace controls {

// The advance of each figure character in one font, in 64ths of a pixel as text layout sums
// them, and whether a figure's laid-out width is the sum of its characters' advances: true
// when no pair of figure characters kerns. Then a figure is measured without laying it out,
// to the pixel QFontMetrics would give.
struct FigureAdvances
{
    std::array<std::int64_t, 128> advance64{}; // 0 for characters outside the figures
    bool addUp = false;

    // The width of text as QFontMetrics::horizontalAdvance gives it; -1 when it holds a
    // character that is no figure character.
    int Width(const char* text) const
    {
        const char* stop = nullptr;
        return Width(text, &stop);
    }
    // Width, with *stop at the character that made it -1.
    int Width(const char* text, const char** stop) const
    {
        std::int64_t sum = 0;
        for (const char* c = text; *c != '\0'; ++c)
        {
            const auto code = static_cast<unsigned char>(*c);
            if (code >= advance64.size() || advance64[code] == 0)
            {
                *stop = c;
                return -1;
            }
            sum += advance64[code];
        }
        return static_cast<int>((sum + 32) >> 6);
    }
};

// The figure characters: digits and the marks figures carry.
inline constexpr char kFigureChars[] = "0123456789,.:/-+%$() ";

// Whether a text holding c past the figure characters before it is a word, which no column
// widens to: c is neither a figure character nor the first letter of "nan" or "inf".
inline bool IsWordCharacter(char c)
{
    static constexpr std::array<bool, 256> kWord = [] {
        std::array<bool, 256> word{};
        word.fill(true);
        for (const char letter : {'\0', 'n', 'N', 'i', 'I'})
            word[static_cast<unsigned char>(letter)] = false;
        for (const char* f = kFigureChars; *f != '\0'; ++f)
            word[static_cast<unsigned char>(*f)] = false;
        return word;
    }();
    return kWord[static_cast<unsigned char>(c)];
}

// Per font, measured on first use; GUI thread. Every pair is laid out, so the sums are
// trusted only where the layout agrees with them.
const FigureAdvances& FigureAdvancesOf(const QFont& font);

} // namespace controls
