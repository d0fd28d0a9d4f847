#include "NumberFormat.h"

#include "FieldReader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>

namespace core {

std::string FormatDouble(double value, char style, int precision)
{
    if (!std::isfinite(value))
        return {};
    char text[512];
    auto format = style == 'f' ? std::chars_format::fixed : std::chars_format::general;
    auto result = std::to_chars(text, text + sizeof text, value, format, precision);
    if (result.ec != std::errc())
        return "0";
    // A value that rounds to zero has no sign: "-0.00" reads as a loss that is not there.
    if (text[0] == '-' &&
        std::all_of(text + 1, result.ptr, [](char c) { return c == '0' || c == '.'; }))
        return std::string(text + 1, result.ptr);
    return std::string(text, result.ptr);
}

char* FormatG15Short(double value, char* out)
{
    static constexpr double kScales[] = {1, 10, 100, 1e3, 1e4};
    static constexpr long long kPowers[] = {1, 10, 100, 1000, 10000};
    if (value == 0)
    {
        if (std::signbit(value))
            return nullptr;
        *out = '0';
        return out + 1;
    }
    if (!(std::fabs(value) < 1e9))
        return nullptr;
    for (int decimals = 0; decimals < 5; ++decimals)
    {
        const double scaled = std::nearbyint(value * kScales[decimals]);
        // The division is exact to the nearest double: the value is that decimal number, of
        // at most fifteen digits, which "%.15g" gives back digit for digit (trailing zeros
        // of the fraction and a bare point dropped), in fixed form from 1e-4 up.
        if (scaled / kScales[decimals] != value)
            continue;
        auto whole = static_cast<long long>(scaled);
        char* at = out;
        if (whole < 0)
        {
            *at++ = '-';
            whole = -whole;
        }
        const long long power = kPowers[decimals];
        at = std::to_chars(at, out + kNumTextSize, whole / power).ptr;
        long long fraction = whole % power;
        if (fraction == 0)
            return at;
        *at++ = '.';
        for (long long digit = power / 10; fraction != 0; digit /= 10)
        {
            *at++ = static_cast<char>('0' + fraction / digit);
            fraction %= digit;
        }
        return at;
    }
    return nullptr;
}

std::string FormatMoney(double value, int decimals)
{
    return FormatDouble(value, 'f', decimals);
}

namespace {

// One whole number of type T: leading blanks and a '+' allowed, nothing but blanks after it.
template <class T> bool ParseWhole(const char* text, T& value)
{
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
        ++text;
    if (*text == '+' && text[1] != '-')
        ++text;
    const char* end = text + std::strlen(text);
    auto result = std::from_chars(text, end, value);
    if (result.ec != std::errc())
        return false;
    for (const char* p = result.ptr; p < end; ++p)
    {
        if (*p != ' ' && (*p < '\t' || *p > '\r'))
            return false;
    }
    return true;
}

} // namespace

bool ParseDouble(const char* text, double& value)
{
    return ParseWhole(text, value);
}

bool ParseInt(const char* text, int& value)
{
    return ParseWhole(text, value);
}

bool ParseLong(const char* text, long long& value)
{
    return ParseWhole(text, value);
}

} // namespace core

namespace {

// Prices are formatted on every quote a window shows: no printf on the way.
char* Copy(char* buffer, std::string_view text)
{
    const std::size_t length = std::min(text.size(), kNumTextSize - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return buffer;
}

// "%.10g" of a price. Most prices are decimals of at most four places, which FormatG15Short
// writes digit for digit without the general conversion; with at most ten significant digits
// that is "%.10g"'s text as well.
char* PriceG10(double price, char* buffer)
{
    if (char* end = core::FormatG15Short(price, buffer))
    {
        int digits = 0;
        for (const char* at = buffer; at < end; ++at)
        {
            if ((*at >= '1' && *at <= '9') || (*at == '0' && digits > 0))
                ++digits;
        }
        if (digits <= 10)
        {
            *end = '\0';
            return buffer;
        }
    }
    return Copy(buffer, core::FormatDouble(price, 'g', 10));
}

} // namespace

char* PriceToStr(double price, char* buffer)
{
    if (price > -0.000001 && price < 0.000001)
        return Copy(buffer, "0");
    double whole = std::trunc(price);
    double f = std::fabs(price - whole) * 256;
    if (f != std::floor(f) || std::fabs(whole) > 2e9)
        return PriceG10(price, buffer);
    auto w = static_cast<long long>(whole);
    if (f == 0)
        return Copy(buffer, std::to_string(w));
    auto numerator = static_cast<int>(f);
    int denominator = 256;
    while (numerator % 2 == 0)
    {
        numerator /= 2;
        denominator /= 2;
    }
    if (denominator < 9)
        return PriceG10(price, buffer);
    // The sign goes in front of the whole value, also when the whole part is 0: "-0 1/16".
    std::string text = price < 0 ? "-" : "";
    text += std::to_string(w < 0 ? -w : w);
    text += ' ';
    text += std::to_string(numerator);
    text += '/';
    text += std::to_string(denominator);
    return Copy(buffer, text);
}

const char* PriceToStrS(double price)
{
    static thread_local char buffer[kNumTextSize];
    return PriceToStr(price, buffer);
}

double StrToPrice(const char* text)
{
    double price = 0;
    if (core::ReadPrice(text, std::numeric_limits<double>::lowest(),
                        std::numeric_limits<double>::max(), price))
        return price;
    if (HasSlash(text))
        return kBadPrice;
    // A number followed by more text is no price; a text without a number reads as 0.
    const char* p = text + std::strspn(text, " \t\r\n");
    if (*p == '+' || *p == '-')
        ++p;
    if (*p == '.')
        ++p;
    return (*p >= '0' && *p <= '9') ? kBadPrice : 0;
}

bool HasSlash(const char* text)
{
    return std::strchr(text, '/') != nullptr;
}

char* IntToStrComma(int value, char* buffer)
{
    buffer[0] = '\0';
    if (value == 0)
        return buffer;
    long long magnitude = value < 0 ? -static_cast<long long>(value) : value;
    int groups[4];
    int count = 0;
    while (magnitude > 0)
    {
        groups[count++] = static_cast<int>(magnitude % 1000);
        magnitude /= 1000;
    }
    char* out = buffer;
    if (value < 0)
        *out++ = '-';
    out += std::sprintf(out, "%d", groups[count - 1]);
    for (int i = count - 2; i >= 0; --i)
        out += std::sprintf(out, ",%03d", groups[i]);
    return buffer;
}

int FmtDecimals(char* buffer, double value, int decimals)
{
    std::string text = decimals >= 1 && decimals <= 5 ? core::FormatDouble(value, 'f', decimals)
                                                      : core::FormatDouble(value, 'g', 10);
    Copy(buffer, text);
    return static_cast<int>(std::strlen(buffer));
}

const char* FmtDecimalsS(double value, int decimals)
{
    static thread_local char buffer[kNumTextSize];
    FmtDecimals(buffer, value, decimals);
    return buffer;
}

std::string DoubleToCStr(double value)
{
    std::string text = core::FormatDouble(value, 'f', 6);
    StripZeros(text.data());
    text.resize(std::strlen(text.c_str()));
    return text;
}

char* StripZeros(char* text)
{
    if (!std::strchr(text, '.'))
        return text;
    std::size_t length = std::strlen(text);
    while (length > 0 && text[length - 1] == '0')
        text[--length] = '\0';
    if (length > 0 && text[length - 1] == '.')
        text[--length] = '\0';
    // A small negative value rounds to "-0": a zero has no sign.
    if (std::strcmp(text, "-0") == 0)
        std::memmove(text, text + 1, 2);
    return text;
}

int FmtChange(double base, double value, int mode, char* buffer)
{
    buffer[0] = '\0';
    if (value <= 0.00000001 || base <= 0.00000001)
        return 0;
    int result = value > base ? 1 : (value < base ? -1 : 0);
    double difference = value - base;
    double percent = difference / base * 100;
    char percentText[kNumTextSize];
    char differenceText[kNumTextSize];
    Copy(percentText, core::FormatDouble(percent, 'f', percent > 1 || percent < -1 ? 1 : 2));
    StripZeros(percentText);
    Copy(differenceText, core::FormatDouble(difference, 'f', 3));
    StripZeros(differenceText);
    if (mode == 1)
        Copy(buffer, differenceText);
    else if (mode == 2)
        Copy(buffer, std::string(percentText) + "%");
    else if (mode == 3)
        Copy(buffer, std::string(differenceText) + "(" + percentText + "%)");
    return result;
}

const char* IpToStr(std::uint32_t address, char* buffer)
{
    if (!buffer)
        return "";
    std::snprintf(buffer, kNumTextSize, "%u.%u.%u.%u", address & 0xFF, (address >> 8) & 0xFF,
                  (address >> 16) & 0xFF, address >> 24);
    return buffer;
}
