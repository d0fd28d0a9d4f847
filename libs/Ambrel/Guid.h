#pragma once
// A 128-bit interface or class id in the vendor's layout: one 32-bit, two 16-bit and eight
// single-byte parts, written as "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" and sent as 16 bytes
// with the first three parts little-endian.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ambrel {

struct Guid
{
    std::uint32_t data1 = 0;
    std::uint16_t data2 = 0;
    std::uint16_t data3 = 0;
    std::array<std::uint8_t, 8> data4{};

    // The braced text form, exactly 38 characters; anything else is no id.
    static std::optional<Guid> Parse(std::string_view text);
    // Upper-case braced text.
    std::string Text() const;
    // The 16 bytes of the wire form.
    std::array<std::uint8_t, 16> Bytes() const;

    bool operator==(const Guid&) const = default;
};

} // namespace ambrel
