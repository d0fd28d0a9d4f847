#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace simserver {

// Builds one packet of the servers' wire format: u16 total length, the type (a u16, or one
// byte in the quote protocol), then fields written back to back, little-endian. Also writes
// the compact price, quantity, difference and real forms that quote traffic uses. Plain
// value type, no threads.
class WireWriter
{
public:
    static constexpr std::size_t kMaxPacket = 2048;

    // A packet whose type is a 16-bit word (order and notice servers, some quote requests).
    explicit WireWriter(uint16_t type);
    // A quote-server packet whose type is a single byte.
    static WireWriter ByteType(uint8_t type);

    WireWriter& Byte(uint8_t v);
    WireWriter& Word(uint16_t v);
    WireWriter& Int(int32_t v);
    WireWriter& Int64(int64_t v);
    WireWriter& Double(double v);
    WireWriter& Float(float v);
    WireWriter& Raw(const void* data, std::size_t n);
    // Length-prefixed string: one byte n (n < 255), or 255 and n - 255; cut to 510 bytes.
    WireWriter& Str(std::string_view text);

    // Compact price: the running previous price starts at 0 for each packet and is shared
    // by every price of the packet, exactly as a reader replays it.
    WireWriter& Price(double v);
    WireWriter& Qty(uint32_t v);
    WireWriter& Delta(int32_t v, int32_t base);
    WireWriter& WideDelta(int32_t v, int32_t base);
    WireWriter& Real(double v);

    std::size_t Size() const { return m_buf.size(); }
    // Patches an already written byte or word (counts and lengths known only at the end).
    void PatchByte(std::size_t offset, uint8_t v);
    void PatchWord(std::size_t offset, uint16_t v);

    // Stores the total length and hands the bytes over. Throws std::length_error when the
    // packet is longer than the protocol's 2,048 bytes.
    std::vector<uint8_t> Finish();

private:
    WireWriter() = default;
    void Put(uint64_t v, int width);

    std::vector<uint8_t> m_buf;
    double m_prevPrice = 0.0;
};

} // namespace simserver
