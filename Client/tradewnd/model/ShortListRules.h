#pragma once
// The short list's texts: a typed symbol as the list keeps and requests it, and the three
// read-only cells of a shortable record. Plain functions; any thread.

#include <array>
#include <string>
#include <string_view>

struct st_Shortable;

class ShortListRules
{
public:
    static constexpr int kColumns = 4;
    // The longest symbol the shortable request and record carry.
    static constexpr size_t kMaxSymbol = 19;

    // "Symb", "Market", "HiRisk", "ShortSize".
    static const char* Heading(int column);
    // Trimmed on both sides, cut to 19 characters and upper-cased byte by byte.
    static std::string Normalise(std::string_view typed);
    // "Market" (the market letter, "" for none), "HiRisk" ("Y" with flag 0x40, else "N") and
    // "ShortSize" (the shortable quantity).
    static std::array<std::string, 3> Cells(const st_Shortable& record);
};
