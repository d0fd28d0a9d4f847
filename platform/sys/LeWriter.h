/*
 * Writes numbers and raw bytes one after another into a buffer the caller owns. The number calls
 * end in Put, and every write asks Has for room before it moves the position. Failure is sticky,
 * so a caller can write a whole record and check Ok once at the end.
 */
#pragma once
// Bounded little-endian writer into a fixed byte range. A write that does not fit writes
// nothing and marks the writer failed.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace platform {

class LeWriter
{
public:
    LeWriter(void* data, size_t size) : m_data(static_cast<uint8_t*>(data)), m_size(size) {}

    bool Ok() const { return m_ok; }
    size_t Position() const { return m_position; }
    size_t Remaining() const { return m_size - m_position; }

    void U8(uint8_t value) { Put(value, 1); }
    void U16(uint16_t value) { Put(value, 2); }
    void U32(uint32_t value) { Put(value, 4); }
    void U64(uint64_t value) { Put(value, 8); }
    void I16(int16_t value) { U16(static_cast<uint16_t>(value)); }
    void I32(int32_t value) { U32(static_cast<uint32_t>(value)); }
    void I64(int64_t value) { U64(static_cast<uint64_t>(value)); }
    void F64(double value)
    {
        uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        U64(bits);
    }
    void Bytes(const void* data, size_t size)
    {
        if (!Has(size))
            return;
        std::memcpy(m_data + m_position, data, size);
        m_position += size;
    }
    // All N bytes go out, including the NUL and whatever follows it in the array.
    template <size_t N> void Text(const char (&text)[N]) { Bytes(text, N); }
    void Zeros(size_t size)
    {
        if (!Has(size))
            return;
        std::memset(m_data + m_position, 0, size);
        m_position += size;
    }

private:
    bool Has(size_t size)
    {
        if (m_ok && size <= Remaining())
            return true;
        // The position stays at the end of the last good write. With 3 bytes left a U32 fails, and
        // so does a U8 after it.
        m_ok = false;
        return false;
    }
    void Put(uint64_t value, size_t size)
    {
        if (!Has(size))
            return;
        for (size_t i = 0; i < size; ++i)
            m_data[m_position + i] = static_cast<uint8_t>(value >> (8 * i));
        m_position += size;
    }

    uint8_t* m_data;
    size_t m_size;
    size_t m_position = 0;
    bool m_ok = true;
};

} // namespace platform
