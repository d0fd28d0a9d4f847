/*
 * Builds a packet by appending fields to m_buf, least significant byte first. Construction leaves
 * two bytes for the length, the field methods add to the end, and Finish fills the length in and
 * moves the bytes out, so it comes last. The compact methods try their shorter forms first and put
 * a tag in the low bits of the first byte, where WireReader looks for it.
 */
#include "WireWriter.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace simserver {

WireWriter::WireWriter(uint16_t type)
{
    m_buf.reserve(64);
    Put(0, 2);
    Put(type, 2);
}

WireWriter WireWriter::ByteType(uint8_t type)
{
    WireWriter w;
    w.m_buf.reserve(64);
    w.Put(0, 2);
    w.Put(type, 1);
    return w;
}

void WireWriter::Put(uint64_t v, int width)
{
    for (int i = 0; i < width; ++i)
        m_buf.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

WireWriter& WireWriter::Byte(uint8_t v)
{
    Put(v, 1);
    return *this;
}

WireWriter& WireWriter::Word(uint16_t v)
{
    Put(v, 2);
    return *this;
}

WireWriter& WireWriter::Int(int32_t v)
{
    Put(static_cast<uint32_t>(v), 4);
    return *this;
}

WireWriter& WireWriter::Int64(int64_t v)
{
    Put(static_cast<uint64_t>(v), 8);
    return *this;
}

WireWriter& WireWriter::Double(double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    Put(bits, 8);
    return *this;
}

WireWriter& WireWriter::Float(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    Put(bits, 4);
    return *this;
}

WireWriter& WireWriter::Raw(const void* data, std::size_t n)
{
    auto* p = static_cast<const uint8_t*>(data);
    m_buf.insert(m_buf.end(), p, p + n);
    return *this;
}

WireWriter& WireWriter::Str(std::string_view text)
{
    std::size_t n = std::min<std::size_t>(text.size(), 510);
    if (n < 255)
    {
        Put(n, 1);
    }
    else
    {
        // A length of exactly 255 goes out as 255 and 0, since 255 announces a second byte; 300
        // goes out as 255 and 45.
        Put(255, 1);
        Put(n - 255, 1);
    }
    return Raw(text.data(), n);
}

WireWriter& WireWriter::Price(double v)
{
    // Zero has a byte of its own and leaves the running price alone, as the reader does.
    if (v == 0.0)
        return Byte(7);
    double scaled = v * 100.0;
    long long cents = std::llround(scaled);
    bool whole = std::fabs(scaled - static_cast<double>(cents)) < 1e-6;
    if (whole)
    {
        // After 20.00, a price of 20.09 is 9 cents away and becomes the byte (9 + 64) << 1 = 146.
        // As the first price of a packet, 20.00 is 2000 cents from 0, too far for a step, and
        // becomes the word (2000 << 2) | 1 = 8001.
        long long diff = cents - std::llround(m_prevPrice * 100.0);
        if (diff >= -64 && diff <= 63)
        {
            Byte(static_cast<uint8_t>((diff + 64) << 1));
            // The reader adds the step to its double; follow it to stay in step.
            m_prevPrice += static_cast<double>(diff) / 100.0;
            return *this;
        }
        if (cents >= 0 && cents <= 16383)
        {
            Word(static_cast<uint16_t>((cents << 2) | 1));
            m_prevPrice = static_cast<double>(cents) / 100.0;
            return *this;
        }
    }
    // Taken by prices with a fraction of a cent, and by those beyond a step that are negative or
    // above 163.83.
    Byte(3);
    Double(v);
    m_prevPrice = v;
    return *this;
}

WireWriter& WireWriter::Qty(uint32_t v)
{
    uint32_t hundreds = 0;
    // 12,300 becomes 123 with the flag set, then the word (123 << 3) | 2 | 1 = 987.
    if (v != 0 && v % 100 == 0)
    {
        hundreds = 1;
        v /= 100;
    }
    if (v <= 63)
        return Byte(static_cast<uint8_t>((v << 2) | hundreds));
    if (v <= 8191)
        return Word(static_cast<uint16_t>((v << 3) | 0x2 | hundreds));
    if (v <= 268435455)
        return Int(static_cast<int32_t>((v << 4) | 0x6 | hundreds));
    Byte(static_cast<uint8_t>(0x0E | hundreds));
    return Int(static_cast<int32_t>(v));
}

WireWriter& WireWriter::Delta(int32_t v, int32_t base)
{
    // Taken in 64 bits, as two int32 values can lie further apart than an int32 holds.
    int64_t d = static_cast<int64_t>(v) - base;
    if (d >= -64 && d <= 63)
        return Byte(static_cast<uint8_t>((d + 64) << 1));
    if (d >= -511 && d <= 16383 - 511)
        return Word(static_cast<uint16_t>(((d + 511) << 2) | 1));
    // Too far from base for a step, so the value itself is sent.
    Byte(3);
    return Int(v);
}

WireWriter& WireWriter::WideDelta(int32_t v, int32_t base)
{
    int64_t d = static_cast<int64_t>(v) - base;
    if (d >= -64 && d <= 63)
        return Byte(static_cast<uint8_t>((d + 64) << 1));
    if (d >= -8192 && d <= 16383 - 8192)
        return Word(static_cast<uint16_t>(((d + 8192) << 2) | 1));
    // The bias makes steps from -2^28 to 2^28 - 1 non-negative, so they fit the 29 bits above the
    // three-bit tag.
    constexpr int64_t kBias = int64_t{1} << 28;
    if (d >= -kBias && d < (int64_t{1} << 29) - kBias)
        return Int(static_cast<int32_t>(static_cast<uint32_t>(((d + kBias) << 3) | 0x3)));
    Byte(7);
    return Int(v);
}

WireWriter& WireWriter::Real(double v)
{
    // 0.5 survives the trip through float and takes 5 bytes in all; 0.1 doesn't and takes 9.
    float f = static_cast<float>(v);
    if (static_cast<double>(f) == v)
    {
        Byte(2);
        return Float(f);
    }
    Byte(3);
    return Double(v);
}

void WireWriter::PatchByte(std::size_t offset, uint8_t v)
{
    m_buf.at(offset) = v;
}

void WireWriter::PatchWord(std::size_t offset, uint16_t v)
{
    m_buf.at(offset) = static_cast<uint8_t>(v);
    m_buf.at(offset + 1) = static_cast<uint8_t>(v >> 8);
}

std::vector<uint8_t> WireWriter::Finish()
{
    if (m_buf.size() > kMaxPacket)
        throw std::length_error("packet longer than 2048 bytes");
    // The total includes these two length bytes themselves.
    PatchWord(0, static_cast<uint16_t>(m_buf.size()));
    return std::move(m_buf);
}

} // namespace simserver
