/*
 * Turns the text of form fields into checked numbers, prices, times, codes and symbols. The free
 * functions convert into a local, test it, and store the result only when it passes, so a refused
 * text leaves the caller's value alone; ReadWholeList is the exception. The FieldReader methods
 * wrap them and turn a false into a sentence through Refuse. That sentence, m_refusal, is the
 * state they share: once it is set, Ok() is false and the following reads stop before looking at
 * their text. A form can therefore run its reads in turn and ask Ok() once at the end.
 */
#include "FieldReader.h"

#include "NumberFormat.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace core {

namespace {

// The text as a C string for the number parsers; none when it holds a NUL, which would end
// the number early and hide what follows.
bool CText(std::string_view text, std::string& out)
{
    if (text.find('\0') != std::string_view::npos)
        return false;
    out.assign(text);
    return true;
}

bool IsBlank(char c)
{
    // The range runs from tab to carriage return, codes 9 to 13, so line breaks count as blanks
    // too. The test does not depend on the locale.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// One or two digits, at most limit; the rest of text after them.
bool TimePart(std::string_view& text, int limit, int& value)
{
    std::size_t n = 0;
    value = 0;
    // Up to three digits are taken so that a third one is seen and refused below: "123" ends with
    // n = 3. The cap also keeps value under 1000, so it cannot overflow.
    while (n < text.size() && n < 3 && std::isdigit(static_cast<unsigned char>(text[n])))
        value = value * 10 + (text[n++] - '0');
    text.remove_prefix(n);
    return n >= 1 && n <= 2 && value <= limit;
}

std::string Characters(std::size_t maxLength)
{
    return "1 to " + std::to_string(maxLength) + " characters, without blanks or commas";
}

// A bound as the user types it: whole numbers without an exponent.
std::string Bound(double value)
{
    // The limit of 1e15 keeps the cast within long long. kMaxAmount comes out as 9999999999, while
    // 0.05 goes to FormatDouble.
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        return std::to_string(static_cast<long long>(value));
    return FormatDouble(value, 'g', 15);
}

} // namespace

bool ReadWhole(std::string_view text, long long min, long long max, long long& value)
{
    std::string c;
    long long read = 0;
    // The number goes to a local first, and the range is tested only after the parse succeeded.
    if (!CText(text, c) || !ParseLong(c.c_str(), read) || read < min || read > max)
        return false;
    value = read;
    return true;
}

bool ReadWhole(std::string_view text, std::int32_t min, std::int32_t max, std::int32_t& value)
{
    long long read = 0;
    if (!ReadWhole(text, static_cast<long long>(min), static_cast<long long>(max), read))
        return false;
    // The cast loses nothing: read already lies between two 32-bit bounds.
    value = static_cast<std::int32_t>(read);
    return true;
}

bool ReadWholeList(std::string_view text, int* values, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
    {
        // Without a further comma, substr takes the rest and the text becomes empty for the next
        // round. With count 2, "3,5,9" stores 3 and 5 and ignores the 9.
        const std::size_t comma = text.find(',');
        if (!ReadWhole(text.substr(0, comma), std::numeric_limits<int>::min(),
                       std::numeric_limits<int>::max(), values[i]))
            return false;
        text.remove_prefix(comma == std::string_view::npos ? text.size() : comma + 1);
    }
    return true;
}

std::int32_t ReadId(std::string_view text)
{
    std::int32_t id = 0;
    // A text of "0" and a refused text both give 0, so a caller cannot tell them apart.
    return ReadWhole(text, 0, kMaxWhole, id) ? id : 0;
}

bool ReadNumber(std::string_view text, double min, double max, double& value)
{
    std::string c;
    double read = 0;
    // Finiteness needs its own test, because a NaN compares false with both bounds and would pass
    // the range check.
    if (!CText(text, c) || !ParseDouble(c.c_str(), read) || !std::isfinite(read) || read < min ||
        read > max)
        return false;
    value = read == 0 ? 0.0 : read; // no "-0" shown back
    return true;
}

bool ReadNumberOrNone(std::string_view text, double min, double max, double& value)
{
    if (!Trim(text).empty())
        return ReadNumber(text, min, max, value);
    // This zero is not tested against min and max: a blank field gives 0 even where the range
    // starts at 1.
    value = 0;
    return true;
}

bool ReadPrice(std::string_view text, double min, double max, double& price)
{
    const std::string_view trimmed = Trim(text);
    if (trimmed.find('/') == std::string_view::npos)
        return ReadNumber(trimmed, min, max, price);
    // "whole numerator/denominator": blanks between the whole number and the fraction, none
    // inside the fraction.
    std::string_view rest = trimmed;
    // The sign is taken off before the parts are read, since a whole part of -0 would lose it as
    // an integer. "-0 1/16" thus becomes -0.0625.
    const bool negative = !rest.empty() && rest.front() == '-';
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-'))
        rest.remove_prefix(1);
    // Each part of a fraction is a 32-bit number, as the fraction texts have always been.
    std::int32_t whole = 0;
    std::int32_t numerator = 0;
    std::int32_t denominator = 0;
    // from_chars accepts a minus sign itself, so each part must be seen to start with a digit.
    // Otherwise "--1 1/2" or "1 -1/2" would get through.
    if (rest.empty() || !std::isdigit(static_cast<unsigned char>(rest.front())))
        return false;
    const char* end = rest.data() + rest.size();
    auto read = std::from_chars(rest.data(), end, whole);
    // The whole number must be followed by a blank. "1/16" stops at the slash and is refused; a
    // price below one is written "0 1/16".
    if (read.ec != std::errc() || read.ptr == end || !IsBlank(*read.ptr))
        return false;
    const char* p = read.ptr;
    while (p < end && IsBlank(*p))
        ++p;
    if (p == end || !std::isdigit(static_cast<unsigned char>(*p)))
        return false;
    read = std::from_chars(p, end, numerator);
    // The end is tested before ptr[1] is looked at, so a text that stops at the slash is not read
    // past its end.
    if (read.ec != std::errc() || read.ptr == end || *read.ptr != '/' || read.ptr + 1 == end ||
        !std::isdigit(static_cast<unsigned char>(read.ptr[1])))
        return false;
    read = std::from_chars(read.ptr + 1, end, denominator);
    // The denominator must reach the end of the trimmed text, and zero is refused before the
    // division.
    if (read.ec != std::errc() || read.ptr != end || denominator == 0)
        return false;
    // The fraction is added to the magnitude and the sign applied last: "-12 1/16" gives 12.0625,
    // then -12.0625. Adding it to -12 would give -11.9375.
    const double magnitude = static_cast<double>(whole) +
                             static_cast<double>(numerator) / static_cast<double>(denominator);
    const double value = negative ? -magnitude : magnitude;
    if (!std::isfinite(value) || value < min || value > max)
        return false;
    price = value == 0 ? 0.0 : value;
    return true;
}

bool ReadPriceOrNone(std::string_view text, double min, double max, double& price)
{
    if (!Trim(text).empty())
        return ReadPrice(text, min, max, price);
    price = 0;
    return true;
}

bool ReadTime(std::string_view text, std::int32_t& seconds)
{
    text = Trim(text);
    int hours = 0;
    int minutes = 0;
    int secs = 0;
    // TimePart removes the digits it read, so the colon must come directly after them.
    if (!TimePart(text, 23, hours) || text.empty() || text.front() != ':')
        return false;
    text.remove_prefix(1);
    if (!TimePart(text, 59, minutes))
        return false;
    if (!text.empty())
    {
        if (text.front() != ':')
            return false;
        text.remove_prefix(1);
        if (!TimePart(text, 59, secs) || !text.empty())
            return false;
    }
    // Seconds stay 0 when left out: "9:30" gives 9 * 3600 + 30 * 60 = 34200, and "9:30:15" gives
    // 34215.
    seconds = hours * 3600 + minutes * 60 + secs;
    return true;
}

bool ReadCode(std::string_view text, std::size_t maxLength, std::string& code)
{
    text = Trim(text);
    if (text.empty() || text.size() > maxLength)
        return false;
    for (char c : text)
    {
        // As a signed char, a byte from 0x80 up would be negative and fall under the blank test.
        // Unsigned, such bytes are accepted.
        const auto u = static_cast<unsigned char>(c);
        if (u <= ' ' || u == 0x7F || c == ',')
            return false;
    }
    code.assign(text);
    return true;
}

bool ReadSymbol(std::string_view text, std::size_t maxLength, std::string& symbol)
{
    // The upper-casing works on a local, so symbol changes only once the whole text was accepted.
    std::string read;
    if (!ReadCode(text, maxLength, read))
        return false;
    for (char& c : read)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    symbol = std::move(read);
    return true;
}

bool FieldReader::Refuse(const char* field, const std::string& expects, const char* message)
{
    // Ok() takes an empty m_refusal for no refusal, so the message must not be an empty string.
    m_refusal = message != nullptr ? message : std::string(field) + ": " + expects;
    return false;
}

// Each read runs only while nothing was refused, so a refused form's later values stay as they
// were.
bool FieldReader::Whole(const char* field, std::string_view text, std::int32_t& value,
                        std::int32_t min, std::int32_t max, const char* message)
{
    // The order of the conditions matters: Ok() comes first, so an earlier refusal is neither
    // overwritten nor followed by a store. Refuse returns false, which becomes the result.
    return Ok() &&
           (ReadWhole(text, min, max, value) ||
            Refuse(field,
                   "a whole number from " + std::to_string(min) + " to " + std::to_string(max),
                   message));
}

bool FieldReader::Number(const char* field, std::string_view text, double& value, double min,
                         double max, const char* message)
{
    return Ok() && (ReadNumber(text, min, max, value) ||
                    Refuse(field, "a number from " + Bound(min) + " to " + Bound(max), message));
}

bool FieldReader::Price(const char* field, std::string_view text, double& value, double min,
                        double max, const char* message)
{
    return Ok() && (ReadPrice(text, min, max, value) ||
                    Refuse(field, "a price from " + Bound(min) + " to " + Bound(max), message));
}

bool FieldReader::Time(const char* field, std::string_view text, std::int32_t& seconds)
{
    return Ok() &&
           (ReadTime(text, seconds) ||
            Refuse(field, "a time of day as hh:mm or hh:mm:ss, from 0:00 to 23:59:59", nullptr));
}

bool FieldReader::Code(const char* field, std::string_view text, std::string& code,
                       std::size_t maxLength)
{
    return Ok() &&
           (ReadCode(text, maxLength, code) || Refuse(field, Characters(maxLength), nullptr));
}

bool FieldReader::Symbol(const char* field, std::string_view text, std::string& symbol,
                         std::size_t maxLength)
{
    return Ok() && (ReadSymbol(text, maxLength, symbol) ||
                    Refuse(field, "a symbol of " + Characters(maxLength), nullptr));
}

bool FieldReader::Check(bool ok, const std::string& message)
{
    // An empty message is replaced, because storing it would leave Ok() true after a failed check.
    return Ok() && (ok || Refuse("", {}, message.empty() ? "Invalid input" : message.c_str()));
}

} // namespace core
