#include "CellNumber.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <string_view>

namespace controls {

namespace {

// "nan", "inf" or "infinity" in any case, as printf and the stream operators write them.
bool IsNonFiniteWord(std::string_view word)
{
    static constexpr std::string_view kWords[] = {"nan", "inf", "infinity"};
    for (const std::string_view name : kWords)
    {
        if (word.size() == name.size() &&
            std::equal(word.begin(), word.end(), name.begin(), [](char c, char letter) {
                // Letters only reach here: folding ASCII case by its bit leaves other bytes
                // apart from every lower-case letter.
                return static_cast<char>(c | 0x20) == letter;
            }))
        {
            return true;
        }
    }
    return false;
}

} // namespace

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
            // Only "nan", "inf" and "infinity" may stand among a figure's digits: any other
            // first letter makes a word.
            if ((c | 0x20) != 'n' && (c | 0x20) != 'i')
            {
                return CellFigure::kNone;
            }
            const char* end = at;
            while (std::isalpha(static_cast<unsigned char>(*end)))
            {
                ++end;
            }
            if (!IsNonFiniteWord(std::string_view(at, static_cast<std::size_t>(end - at))))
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
