#pragma once
// Names, symbols, routes and accounts are written into comma-joined texts (the "SEC" values of
// the configuration, the lines of a basket template): one that holds a comma would split
// there when it is read back. The editors refuse such a text where it is typed. GUI thread.

#include <string>
#include <string_view>

namespace triggers {

// "<field> can't contain a comma!" when text holds one; empty otherwise.
std::string CommaRefusal(std::string_view text, std::string_view field);

} // namespace triggers
