/*
 * Converts an id between braced text, its numeric parts and the 16 wire bytes. Parse checks length
 * and punctuation before reading digits, which lets Hex index the text without bounds checks of
 * its own. Digits are accepted in either case and written in upper case, so Parse followed by Text
 * gives one canonical spelling.
 */
#include "Guid.h"

#include <cstdio>

namespace ambrel {

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// count hexadecimal digits of text from at, or nothing when one is not a digit.
std::optional<std::uint64_t> Hex(std::string_view text, size_t at, size_t count)
{
    std::uint64_t value = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const int digit = HexDigit(text[at + i]);
        if (digit < 0)
            return std::nullopt;
        // Each digit shifts the earlier ones up by four bits: "1F" gives 1, then 1 * 16 + 15 = 31.
        // Callers ask for at most 8 digits, so 64 bits cannot overflow.
        value = value << 4 | static_cast<std::uint64_t>(digit);
    }
    return value;
}

} // namespace

std::optional<Guid> Guid::Parse(std::string_view text)
{
    // {01234567-0123-0123-0123-0123456789AB}
    if (text.size() != 38 || text[0] != '{' || text[37] != '}' || text[9] != '-' ||
        text[14] != '-' || text[19] != '-' || text[24] != '-')
        return std::nullopt;
    Guid id;
    const auto d1 = Hex(text, 1, 8);
    const auto d2 = Hex(text, 10, 4);
    const auto d3 = Hex(text, 15, 4);
    if (!d1 || !d2 || !d3)
        return std::nullopt;
    id.data1 = static_cast<std::uint32_t>(*d1);
    id.data2 = static_cast<std::uint16_t>(*d2);
    id.data3 = static_cast<std::uint16_t>(*d3);
    // Where each byte's two digits start; the step from 22 to 25 passes over the dash at 24.
    static constexpr size_t kByteAt[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (size_t i = 0; i < 8; ++i)
    {
        const auto byte = Hex(text, kByteAt[i], 2);
        if (!byte)
            return std::nullopt;
        id.data4[i] = static_cast<std::uint8_t>(*byte);
    }
    return id;
}

std::string Guid::Text() const
{
    // Holds the 38 characters and the terminating zero.
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(data1), static_cast<unsigned>(data2),
                  static_cast<unsigned>(data3), data4[0], data4[1], data4[2], data4[3], data4[4],
                  data4[5], data4[6], data4[7]);
    return text;
}

std::array<std::uint8_t, 16> Guid::Bytes() const
{
    std::array<std::uint8_t, 16> bytes{};
    // Lowest byte first: 0x9C3D1E52 becomes 52 1E 3D 9C.
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<std::uint8_t>(data1 >> (8 * i));
    for (int i = 0; i < 2; ++i)
    {
        bytes[4 + i] = static_cast<std::uint8_t>(data2 >> (8 * i));
        bytes[6 + i] = static_cast<std::uint8_t>(data3 >> (8 * i));
    }
    // Single bytes have no byte order and go out as written in the text.
    for (int i = 0; i < 8; ++i)
        bytes[8 + i] = data4[i];
    return bytes;
}

} // namespace ambrel
