#pragma once
// A short list pasted by the administrator: one symbol a line, optionally followed by its short
// size (separated by commas, blanks, tabs or NULs). Each symbol becomes a shortable record on both
// shortable lists and marginable; a line without a size gets kDefaultQty.

#include "CMarketInfo.h"

#include <string>
#include <string_view>
#include <vector>

struct ShortListPaste
{
    static constexpr std::int32_t kFlags = 0xB;
    static constexpr std::int32_t kDefaultQty = 100000;
    // The longest symbol a shortable record holds, its terminator aside.
    static constexpr std::size_t kMaxSymbol = sizeof(st_Shortable::symbol) - 1;

    std::vector<st_Shortable> records;
    // The symbols too long for a record, in the order of their lines.
    std::vector<std::string> refused;

    // Lines without a token are skipped.
    static ShortListPaste Parse(std::string_view text);
};
