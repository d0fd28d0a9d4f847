/*
 * Decides which headlines a window's category and symbol filters let through, and derives the
 * caption and the montage symbol.
 */
#include "NewsFilter.h"

#include "TextHelpers.h"
#include "st_News.h"

#include <cstring>

bool NewsFilter::Passes(const st_News& item) const
{
    if (category != 0 && category != item.category)
        return false;
    // This is a substring match: the filter "AB" also passes an item that lists "ABC".
    return symbol[0] == '\0' || std::strstr(item.symbols, symbol) != nullptr;
}

void NewsFilter::SetSymbol(const char* text)
{
    CopyText(symbol, kMaxSymbol + 1, text);
}

std::string NewsFilter::Caption() const
{
    const std::string name = NewsCategoryName(category);
    if (symbol[0] == '\0')
        return "News " + name;
    return std::string("News ") + symbol + "--" + name;
}

bool NewsFilter::operator==(const NewsFilter& other) const
{
    // The comparison stops at the terminator, so whatever bytes lie behind it in the arrays do not
    // count.
    return category == other.category && std::strcmp(symbol, other.symbol) == 0;
}

std::string NewsFilter::MontageSymbol(std::string_view cellText)
{
    const std::string text = Trimmed(cellText);
    const std::size_t comma = text.find(',');
    // Empty text has no comma and is returned as it is; "A,B" gives "A".
    if (comma == 0)
        return "";
    return comma == std::string::npos ? text : text.substr(0, comma);
}
