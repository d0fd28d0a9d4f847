#include "CellNumber.h"

#include <charconv>
#include <cstring>

namespace controls {

double CellTextToDouble(const char* text)
{
    if (text == nullptr)
    {
        return 0.0;
    }
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
    {
        ++text;
    }
    bool negative = false;
    if (*text == '+' || *text == '-')
    {
        negative = *text == '-';
        ++text;
        if (*text == '+' || *text == '-')
        {
            return 0.0;
        }
    }
    double value = 0.0;
    const char* end = text + std::strlen(text);
    if (std::from_chars(text, end, value, std::chars_format::general).ec != std::errc())
    {
        return 0.0;
    }
    return negative ? -value : value;
}

} // namespace controls
