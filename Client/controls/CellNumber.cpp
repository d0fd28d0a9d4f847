#include "CellNumber.h"

#include <cctype>
#include <charconv>
#include <cstring>
#include <string>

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

CellFigure ClassifyCellText(const char* text)
{
    if (text == nullptr)
    {
        return CellFigure::kNone;
    }
    bool digits = false;
    bool nonFinite = false;
    for (const char* at = text; *at != '\0';)
    {
        const unsigned char c = static_cast<unsigned char>(*at);
        if (std::isdigit(c))
        {
            digits = true;
            ++at;
        }
        else if (std::isalpha(c))
        {
            const char* end = at;
            while (std::isalpha(static_cast<unsigned char>(*end)))
            {
                ++end;
            }
            std::string word(at, end);
            for (char& letter : word)
            {
                letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
            }
            if (word != "nan" && word != "inf" && word != "infinity")
            {
                return CellFigure::kNone;
            }
            nonFinite = true;
            at = end;
        }
        else if (std::strchr(",.:/-+%$() ", c) != nullptr)
        {
            ++at;
        }
        else
        {
            return CellFigure::kNone;
        }
    }
    if (nonFinite)
    {
        return CellFigure::kNonFinite;
    }
    return digits ? CellFigure::kNumber : CellFigure::kNone;
}

} // namespace controls
