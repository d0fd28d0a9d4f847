#pragma once
// A short list pasted by the administrator: one symbol a line, optionally followed by its short
// size (separated by commas, blanks, tabs or NULs). Each symbol becomes a shortable record on both
// shortable lists and marginable; a line without a size gets kDefaultQty. A paste with a bad
// line is sent not at all: the refusals say which lines and why.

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

    // The records of the good lines, symbols in upper case.
    std::vector<st_Shortable> records;
    // "Line n: ..." for every line that is no symbol and short size, in line order.
    std::vector<std::string> refused;

    // Lines without a token are skipped.
    static ShortListPaste Parse(std::string_view text);
};
