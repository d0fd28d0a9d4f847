/*
 * Reads separated numbers from settings text, left to right. The Scan functions alternate Expect
 * for the separator and ReadNumber for the value, both moving one text pointer, and stop at the
 * first failure.
 */
#include "GlobalSettings.h"

#include <charconv>
#include <cstring>
#include <type_traits>

namespace {

// One number at the start of text after blanks, as scanf reads it; end points after it.
template <class T> bool ReadNumber(const char*& text, T& value)
{
    const char* p = text;
    while (*p == ' ' || *p == '\t')
        ++p;
    // from_chars does not accept a plus sign, so it is skipped here. In "+-5" it stays, and the
    // text is refused.
    if (*p == '+' && p[1] != '-')
        ++p;
    const char* end = p + std::strlen(p);
    T read{};
    std::from_chars_result result;
    if constexpr (std::is_floating_point_v<T>)
        result = std::from_chars(p, end, read);
    else if constexpr (std::is_unsigned_v<T>)
    {
        // %u takes a negative number modulo 2^32, as the stored colours may be written.
        long long wide = 0;
        result = std::from_chars(p, end, wide);
        // "-1" becomes 0xFFFFFFFF.
        read = static_cast<T>(wide);
    }
    else
    {
        long long wide = 0;
        result = std::from_chars(p, end, wide);
        read = static_cast<T>(wide);
    }
    if (result.ec != std::errc())
        return false;
    // Value and position change only on success, so a failed field keeps its default.
    value = read;
    text = result.ptr;
    return true;
}

bool Expect(const char*& text, char separator)
{
    if (*text != separator)
        return false;
    ++text;
    return true;
}

} // namespace

int ScanInts(const char* text, char separator, int* out, int count)
{
    int read = 0;
    // The separator must directly follow the number, while blanks after it are skipped: with '|',
    // "5| 3" reads two fields and "5 |3" only one.
    while (text && read < count && (read == 0 || Expect(text, separator)) &&
           ReadNumber(text, out[read]))
        ++read;
    return read;
}

int ScanUnsigned(const char* text, char separator, std::uint32_t* out, int count)
{
    int read = 0;
    while (text && read < count && (read == 0 || Expect(text, separator)) &&
           ReadNumber(text, out[read]))
        ++read;
    return read;
}

int ScanIntDoubleInt(const char* text, int& first, double& second, int& third)
{
    if (!text || !ReadNumber(text, first))
        return 0;
    // "1,0.05,20" returns 3; "1,0.05" returns 2 and leaves third as it was.
    if (!Expect(text, ',') || !ReadNumber(text, second))
        return 1;
    if (!Expect(text, ',') || !ReadNumber(text, third))
        return 2;
    return 3;
}
