/*
 * Packs an option's root, side, expiry date and strike into one short text and takes such a text
 * apart again. DigitChar writes the date characters that DigitValue reads back. ParseOptionCode
 * checks everything but the strike before it writes a result, so a refused code leaves the
 * caller's variables as they were.
 */
#include "OptionCode.h"

#include "NumberFormat.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The value of a date character: '0'-'9' as digits, 'A'-'Z' as 10 to 35; -1 for others.
int DigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    return -1;
}

// Has no range check of its own: BuildOptionCode passes only 0 to 35.
char DigitChar(int value)
{
    return static_cast<char>(value < 10 ? '0' + value : 'A' + value - 10);
}

} // namespace

bool IsOptionSymbol(const char* symbol)
{
    return symbol && symbol[0] == '+';
}

int BuildOptionCode(char* buffer, std::size_t size, const char* root, int side, int year, int month,
                    int day, double strike)
{
    if (size == 0)
        return 0;
    buffer[0] = '\0';
    if (year < 2010 || year > 2045 || month < 1 || month > 12 || day < 1 || day > 31)
        return 0;
    std::string strikeText = core::FormatDouble(strike, 'g', 6);
    // Root ABC, side 1, 15 November 2024 and strike 150 give "+ABC^EBF150": 2024 - 2010 = 14 is E,
    // 11 is B, 15 is F.
    std::snprintf(buffer, size, "+%s%c%c%c%c%s", root, side ? '^' : '*', DigitChar(year - 2010),
                  DigitChar(month), DigitChar(day), strikeText.c_str());
    return 1;
}

int ParseOptionCode(const char* code, char* root, std::size_t rootSize, int& side, int& year,
                    int& month, int& day, double& strike)
{
    if (!code || code[0] != '+' || rootSize == 0)
        return 0;
    std::size_t rootLength = std::strcspn(code + 1, "^*");
    const char* sideChar = code + 1 + rootLength;
    // strcspn stops at the terminator when there is no side; a root of exactly rootSize characters
    // would leave no room for its own.
    if (*sideChar == '\0' || rootLength >= rootSize)
        return 0;
    // Three date characters must follow the side before the strike.
    if (strnlen(sideChar + 1, 3) < 3)
        return 0;
    int y = DigitValue(sideChar[1]);
    int m = DigitValue(sideChar[2]);
    int d = DigitValue(sideChar[3]);
    if (y < 0 || m < 1 || m > 12 || d < 1 || d > 31)
        return 0;
    std::memcpy(root, code + 1, rootLength);
    root[rootLength] = '\0';
    side = *sideChar == '^' ? 1 : 0;
    year = 2010 + y;
    month = m;
    day = d;
    // Like atof: the leading number of the rest, 0 when there is none.
    const char* rest = sideChar + 4;
    strike = 0;
    char number[64];
    std::size_t n = std::strspn(rest, "0123456789.+-eE");
    if (n >= sizeof number)
        n = sizeof number - 1;
    std::memcpy(number, rest, n);
    number[n] = '\0';
    // Drops characters from the end until the rest parses: "150-2" and "150-" fail, "150" gives
    // 150.
    while (n > 0 && !core::ParseDouble(number, strike))
        number[--n] = '\0';
    if (n == 0)
        strike = 0;
    return 1;
}
