#pragma once
// A news window's filters and what follows from them: whether a live headline passes, the
// window's caption, and the symbol a right click on a headline's symbols hands to a montage.
// Plain value; GUI thread.

#include <cstdint>
#include <string>
#include <string_view>

struct st_News;

struct NewsFilter
{
    static constexpr std::size_t kMaxSymbol = 29;

    char symbol[30] = {};      // empty: every symbol
    std::int32_t category = 0; // 0: every category

    // The category is 0 or the item's, and the symbol text is empty or occurs in the item's
    // symbols (case-sensitive).
    bool Passes(const st_News& item) const;
    // Keeps the first 29 characters.
    void SetSymbol(const char* text);
    // "News %s--%s" with symbol and category name, or "News %s" without a symbol.
    std::string Caption() const;
    bool operator==(const NewsFilter& other) const;

    // The symbol a right click on a Symb cell picks: the trimmed text up to its first comma;
    // "" when the text is empty or starts with a comma.
    static std::string MontageSymbol(std::string_view cellText);
};
