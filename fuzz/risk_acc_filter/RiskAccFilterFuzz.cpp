// Reads arbitrary bytes as the risk control window's ignored-accounts file. Every name is a
// non-empty token without a separator, no longer than its line, and a file written from the
// names reads back as the same names.
#include "RiskAccFilter.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> names = RiskAccFilter::Parse(text);
    size_t lines = 1;
    for (char c : text)
        lines += c == '\n' ? 1 : 0;
    if (names.size() > lines)
        __builtin_trap();
    for (const std::string& name : names)
    {
        if (name.empty() || name.size() > size ||
            name.find_first_of(std::string_view(" \t\r\n:#\0", 7)) != std::string::npos)
            __builtin_trap();
    }
    if (RiskAccFilter::Parse(RiskAccFilter::Format(names)) != names)
        __builtin_trap();
    return 0;
}
