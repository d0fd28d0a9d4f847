/*
 * Turns the bytes of one packet back into numbers and strings, undoing the forms WireWriter
 * writes. Fixed-width reads go through Get, which asks Need for room before it moves the position.
 * The compact forms first Peek at a byte whose low bits tell the width, so fields must be read in
 * the order, and with the base values, used in writing. The first read that doesn't fit marks the
 * reader bad for good, and later reads yield zero or empty text.
 */
#include "WireReader.h"

#include <cstring>

namespace simserver {

WireReader::WireReader(std::span<const uint8_t> packet, std::size_t offset)
    : m_data(packet), m_pos(offset)
{
    // Clamping the position keeps the subtraction in Need from wrapping round.
    if (offset > packet.size())
    {
        m_bad = true;
        m_pos = packet.size();
    }
}

bool WireReader::Need(std::size_t n)
{
    if (m_bad || m_data.size() - m_pos < n)
    {
        m_bad = true;
        return false;
    }
    return true;
}

uint64_t WireReader::Get(int width)
{
    if (!Need(static_cast<std::size_t>(width)))
        return 0;
    uint64_t v = 0;
    for (int i = 0; i < width; ++i)
        v |= static_cast<uint64_t>(m_data[m_pos + i]) << (8 * i);
    m_pos += static_cast<std::size_t>(width);
    return v;
}

// Zero is also a valid first byte, so callers test m_bad after this.
uint8_t WireReader::Peek()
{
    return Need(1) ? m_data[m_pos] : 0;
}

uint8_t WireReader::Byte()
{
    return static_cast<uint8_t>(Get(1));
}

uint16_t WireReader::Word()
{
    return static_cast<uint16_t>(Get(2));
}

int32_t WireReader::Int()
{
    return static_cast<int32_t>(static_cast<uint32_t>(Get(4)));
}

int64_t WireReader::Int64()
{
    return static_cast<int64_t>(Get(8));
}

double WireReader::Double()
{
    uint64_t bits = Get(8);
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

float WireReader::Float()
{
    auto bits = static_cast<uint32_t>(Get(4));
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}

std::string WireReader::Str()
{
    std::size_t n = Byte();
    if (n == 255)
        n += Byte();
    if (!Need(n))
        return {};
    std::string s(reinterpret_cast<const char*>(m_data.data() + m_pos), n);
    m_pos += n;
    return s;
}

std::string WireReader::Text(std::size_t capacity)
{
    // Takes the whole string even for capacity 0, so the next field still lines up.
    std::string s = Str();
    if (capacity == 0)
        return {};
    if (s.size() > capacity - 1)
        s.resize(capacity - 1);
    // Stored texts end at their first zero byte.
    if (auto z = s.find('\0'); z != std::string::npos)
        s.resize(z);
    return s;
}

double WireReader::Price()
{
    uint8_t t = Peek();
    if (m_bad)
        return 0.0;
    // Must come first: 7 ends in the same two bits as the raw double's marker. The running price
    // stays as it was.
    if (t == 7)
    {
        ++m_pos;
        return 0.0;
    }
    double v;
    if ((t & 1) == 0)
    {
        ++m_pos;
        // From 20.00, byte 146 gives 146 >> 1 = 73 and 73 - 64 = 9 cents, so 20.09.
        v = m_prevPrice + (static_cast<int>(t >> 1) - 64) / 100.0;
    }
    else if ((t & 3) == 1)
    {
        v = (Word() >> 2) / 100.0;
    }
    else
    {
        ++m_pos;
        v = Double();
    }
    m_prevPrice = v;
    return v;
}

uint32_t WireReader::Qty()
{
    uint8_t t = Peek();
    if (m_bad)
        return 0;
    uint32_t v;
    if ((t & 0x2) == 0)
    {
        ++m_pos;
        v = t >> 2;
    }
    else if ((t & 0x6) == 0x2)
    {
        v = Word() >> 3;
    }
    else if ((t & 0xE) == 0x6)
    {
        v = static_cast<uint32_t>(Int()) >> 4;
    }
    else
    {
        ++m_pos;
        v = static_cast<uint32_t>(Int());
    }
    // Bit 0 means hundreds: byte 21 holds 21 >> 2 = 5, so 500.
    return (t & 1) ? v * 100 : v;
}

int32_t WireReader::Delta(int32_t base)
{
    uint8_t t = Peek();
    if (m_bad)
        return 0;
    if ((t & 1) == 0)
    {
        ++m_pos;
        return base + (t >> 1) - 64;
    }
    if ((t & 3) == 1)
        return base + (Word() >> 2) - 511;
    // The marker is followed by the value itself, so base plays no part.
    ++m_pos;
    return Int();
}

int32_t WireReader::WideDelta(int32_t base)
{
    uint8_t t = Peek();
    if (m_bad)
        return 0;
    if ((t & 1) == 0)
    {
        ++m_pos;
        return base + (t >> 1) - 64;
    }
    if ((t & 3) == 1)
        return base + (Word() >> 2) - 8192;
    // The sum is taken in 64 bits because the 29-bit step is biased by 2^28 and could leave the
    // 32-bit range on the way.
    if ((t & 7) == 3)
        return static_cast<int32_t>(base + static_cast<int64_t>(static_cast<uint32_t>(Int()) >> 3) -
                                    (int64_t{1} << 28));
    ++m_pos;
    return Int();
}

double WireReader::Real()
{
    uint8_t t = Peek();
    if (m_bad)
        return 0.0;
    switch (t & 3)
    {
    case 2:
        ++m_pos;
        return Float();
    case 3:
        ++m_pos;
        return Double();
    default:
        return 0.0;
    }
}

} // namespace simserver
