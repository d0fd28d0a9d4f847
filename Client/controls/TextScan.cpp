/*
 * Compares text ignoring case and reads leading numbers one byte at a time with the C library's
 * character functions; the prefix test cuts the text to the prefix's length and hands both to the
 * whole-text comparison.
 */
#include "TextScan.h"

#include <algorithm>
#include <cctype>

namespace controls {

namespace {

bool SameNoCase(char x, char y)
{
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
}

} // namespace

bool EqualNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), SameNoCase);
}

bool StartsNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix);
}

long long LeadingNumber(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
    {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
    {
        // Capping after each digit keeps the next product at 10,000,000,009 at most, so no run of
        // digits can overflow.
        value = std::min<long long>(value * 10 + (text[i] - '0'), 1'000'000'000);
    }
    return negative ? -value : value;
}

} // namespace controls
