#pragma once
// Bounded little-endian reader over a byte range. Reading past the end reads zeros and marks
// the reader failed; nothing outside the range is ever touched.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace platform {

class LeReader
{
public:
    LeReader(const void* data, size_t size)
        : m_data(static_cast<const uint8_t*>(data)), m_size(size)
    {
    }

    bool Ok() const { return m_ok; }
    size_t Position() const { return m_position; }
    size_t Remaining() const { return m_size - m_position; }

    uint8_t U8() { return static_cast<uint8_t>(Take(1)); }
    uint16_t U16() { return static_cast<uint16_t>(Take(2)); }
    uint32_t U32() { return static_cast<uint32_t>(Take(4)); }
    uint64_t U64() { return Take(8); }
    int16_t I16() { return static_cast<int16_t>(U16()); }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    int64_t I64() { return static_cast<int64_t>(U64()); }
    double F64()
    {
        uint64_t bits = U64();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // Copies size bytes into out (zeros when they are not all there).
    void Bytes(void* out, size_t size)
    {
        if (!Has(size))
        {
            std::memset(out, 0, size);
            return;
        }
        std::memcpy(out, m_data + m_position, size);
        m_position += size;
    }
    // A char[N] field; the last byte is forced to 0 so the text is always terminated.
    template <size_t N> void Text(char (&out)[N])
    {
        Bytes(out, N);
        out[N - 1] = '\0';
    }
    // A NUL-terminated text of the range: at most size - 1 characters of it go to out, always
    // terminated, and the reader moves past its NUL. Without a NUL before the end the reader
    // fails and out is empty.
    void CText(char* out, size_t size)
    {
        const void* nul = m_ok ? std::memchr(m_data + m_position, 0, Remaining()) : nullptr;
        if (nul == nullptr)
        {
            Has(Remaining() + 1);
            if (size > 0)
                out[0] = '\0';
            return;
        }
        size_t length = static_cast<size_t>(static_cast<const uint8_t*>(nul) - m_data) - m_position;
        if (size > 0)
        {
            size_t kept = length < size - 1 ? length : size - 1;
            std::memcpy(out, m_data + m_position, kept);
            out[kept] = '\0';
        }
        m_position += length + 1;
    }
    void Skip(size_t size)
    {
        if (Has(size))
            m_position += size;
    }

private:
    bool Has(size_t size)
    {
        if (m_ok && size <= Remaining())
            return true;
        m_ok = false;
        m_position = m_size;
        return false;
    }
    uint64_t Take(size_t size)
    {
        if (!Has(size))
            return 0;
        uint64_t value = 0;
        for (size_t i = 0; i < size; ++i)
            value |= static_cast<uint64_t>(m_data[m_position + i]) << (8 * i);
        m_position += size;
        return value;
    }

    const uint8_t* m_data;
    size_t m_size;
    size_t m_position = 0;
    bool m_ok = true;
};

} // namespace platform
