#include "ShortListPaste.h"

#include <cstdlib>
#include <cstring>

namespace {

// A NUL would end the symbol inside the record: it separates like a blank.
bool IsSeparator(char c)
{
    return c == ',' || c == ' ' || c == '\t' || c == '\0';
}

// The next token of line from position at, or an empty view.
std::string_view NextToken(std::string_view line, std::size_t& at)
{
    while (at < line.size() && IsSeparator(line[at]))
        ++at;
    const std::size_t start = at;
    while (at < line.size() && !IsSeparator(line[at]))
        ++at;
    return line.substr(start, at - start);
}

} // namespace

ShortListPaste ShortListPaste::Parse(std::string_view text)
{
    ShortListPaste paste;
    while (!text.empty())
    {
        std::size_t end = text.find_first_of("\r\n");
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        std::size_t at = 0;
        const std::string_view symbol = NextToken(line, at);
        if (symbol.empty())
            continue;
        // A record keeps 19 characters and its terminator: a longer symbol would overrun it.
        if (symbol.size() > kMaxSymbol)
        {
            paste.refused.emplace_back(symbol);
            continue;
        }
        st_Shortable record{};
        std::memcpy(record.symbol, symbol.data(), symbol.size());
        record.flags = kFlags;
        record.qty = kDefaultQty;
        const std::string_view qty = NextToken(line, at);
        if (!qty.empty())
            record.qty = std::atoi(std::string(qty).c_str());
        paste.records.push_back(record);
    }
    return paste;
}
