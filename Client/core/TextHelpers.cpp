/*
 * Trims, copies, splits and converts C strings, mostly in buffers the caller supplies. The
 * functions keep no state between calls except the C locale object that AtofC creates. The number
 * readers differ in how they treat oversized values and stray characters, so they are not
 * interchangeable.
 */
#include "TextHelpers.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace {

bool IsTrimmed(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

char* TrimStr(char* text)
{
    std::size_t length = std::strlen(text);
    // The tail is cut first, so an all-blank text is already empty when the leading scan starts;
    // that scan stops at the terminator.
    while (length > 0 && IsTrimmed(text[length - 1]))
        text[--length] = '\0';
    std::size_t start = 0;
    while (IsTrimmed(text[start]))
        ++start;
    // The extra byte moves the terminator too: "  ab" has length 4 and start 2, so 3 bytes move.
    if (start > 0)
        std::memmove(text, text + start, length - start + 1);
    return text;
}

void CopyText(char* to, std::size_t size, const char* from)
{
    if (size == 0)
        return;
    const std::size_t n = from != nullptr ? strnlen(from, size - 1) : 0;
    std::memcpy(to, from != nullptr ? from : "", n);
    to[n] = '\0';
}

void CopyTrimRight(char* destination, const char* source, std::size_t length)
{
    // source needs no terminator within length; only spaces are dropped, not tabs or line ends.
    std::size_t n = strnlen(source, length);
    while (n > 0 && source[n - 1] == ' ')
        --n;
    std::memcpy(destination, source, n);
    destination[n] = '\0';
}

double AtofC(const char* text)
{
    // Made on the first call and kept for the life of the process.
    static locale_t c = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    return text != nullptr ? strtod_l(text, nullptr, c) : 0;
}

int AtoiC(const char* text)
{
    if (text == nullptr)
        return 0;
    const long long value = std::strtoll(text, nullptr, 10);
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

int AtoiChecked(const char* text)
{
    if (text == nullptr)
        return 0;
    const long long value = std::strtoll(text, nullptr, 10);
    return value < INT_MIN || value > INT_MAX ? 0 : static_cast<int>(value);
}

// Skips characters that are neither digits nor a minus, so "1,234" gives 1234 and "-1.5" gives
// -15. A minus after a nonzero value ends the number: "12-34" gives 12.
int ParseSignedInt(const char* text)
{
    long long value = 0;
    bool negative = false;
    for (const char* p = text; *p; ++p)
    {
        if (*p >= '0' && *p <= '9')
        {
            // Further digits are dropped once the value reaches 10^12, which prevents overflow and
            // still leaves it large enough to be capped below.
            if (value < 1000000000000LL)
                value = value * 10 + (*p - '0');
        }
        else if (*p == '-')
        {
            if (value != 0)
                break;
            negative = true;
        }
    }
    if (value > 2147483647LL)
        value = 2147483647LL;
    return static_cast<int>(negative ? -value : value);
}

int SplitInPlace(char* text, char separator, char** pointers, int& count)
{
    int capacity = count;
    count = 0;
    if (capacity <= 0)
        return 1;
    pointers[count++] = text;
    // Cutting stops once the last pointer is set: "a,b,c" with room for 2 gives "a" and "b,c".
    for (char* p = text; *p && count < capacity; ++p)
    {
        if (*p == separator)
        {
            *p = '\0';
            pointers[count++] = p + 1;
        }
    }
    return 1;
}

char* SpreadChars(const char* source, char* destination)
{
    char* out = destination;
    for (const char* p = source; *p; ++p)
    {
        if (p != source)
            *out++ = ' ';
        *out++ = *p;
    }
    *out = '\0';
    return destination;
}

char* IntListToStr(const int* array, int count, char* buffer)
{
    char* out = buffer;
    *out = '\0';
    for (int i = 0; i < count; ++i)
        out += std::sprintf(out, "%d,", array[i]);
    return buffer;
}

int StrToIntList(const char* text, int* array, int capacity)
{
    int count = 0;
    const char* field = text;
    // The field after a trailing comma (IntListToStr writes one) is no element.
    while (*field && count < capacity)
    {
        // Stored lists of the program's own format: each field by its leading number.
        char* end = nullptr;
        // An empty field converts to 0 and still counts: "5,,7" gives 5, 0, 7.
        long value = std::strtol(field, &end, 10);
        if (value > 2147483647L)
            value = 2147483647L;
        if (value < -2147483647L - 1)
            value = -2147483647L - 1;
        array[count++] = static_cast<int>(value);
        const char* comma = std::strchr(field, ',');
        if (!comma)
            break;
        field = comma + 1;
    }
    return count;
}

std::string Trimmed(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}
