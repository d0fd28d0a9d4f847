#pragma once
// The risk control window's ignored accounts as the file "RiskAccFilter.txt" in the
// configuration folder holds them: one name a line, written with CR LF. Plain functions.

#include <string>
#include <string_view>
#include <vector>

namespace RiskAccFilter {

constexpr const char* kFileName = "RiskAccFilter.txt";

// The first token of every line (LF or CR LF, whatever its length); blanks, tabs, ':' and
// '#' separate tokens, and a line of separators gives nothing.
std::vector<std::string> Parse(std::string_view text);
std::string Format(const std::vector<std::string>& names);

// The file in the configuration folder; a missing or unreadable file gives no names.
std::vector<std::string> Load();
// False when the file could not be written (the old one stays).
bool Save(const std::vector<std::string>& names);

} // namespace RiskAccFilter
