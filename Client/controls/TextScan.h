#pragma once

#include <string_view>

// Reading helpers of the controls' text formats (HTML attributes, colour texts, item lookups).
namespace controls {

bool EqualNoCase(std::string_view a, std::string_view b);
bool StartsNoCase(std::string_view text, std::string_view prefix);
// The number at the start of text as the C library reads one (blanks, a sign, digits), held
// within +-1,000,000,000 instead of overflowing; 0 when there is none.
long long LeadingNumber(std::string_view text);

} // namespace controls
