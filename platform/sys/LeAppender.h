#pragma once
// Little-endian writer that appends to a growing byte string: the writer of whole files that
// are built in memory and then saved at once.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace platform {

class LeAppender
{
public:
    explicit LeAppender(std::string& out) : m_out(out) {}

    size_t Size() const { return m_out.size(); }

    void U8(uint8_t value) { Put(value, 1); }
    void U16(uint16_t value) { Put(value, 2); }
    void U32(uint32_t value) { Put(value, 4); }
    void I32(int32_t value) { U32(static_cast<uint32_t>(value)); }
    void F64(double value)
    {
        uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        Put(bits, 8);
    }
    void Bytes(const void* data, size_t size)
    {
        m_out.append(static_cast<const char*>(data), size);
    }
    // The text and its terminating NUL.
    void Text(std::string_view text)
    {
        m_out.append(text);
        m_out.push_back('\0');
    }
    void Zeros(size_t size) { m_out.append(size, '\0'); }
    // Overwrites an int32 written earlier at offset (a length known only later).
    void PatchI32(size_t offset, int32_t value)
    {
        uint32_t bits = static_cast<uint32_t>(value);
        for (size_t i = 0; i < 4 && offset + i < m_out.size(); ++i)
            m_out[offset + i] = static_cast<char>(bits >> (8 * i));
    }

private:
    void Put(uint64_t value, size_t size)
    {
        for (size_t i = 0; i < size; ++i)
            m_out.push_back(static_cast<char>(value >> (8 * i)));
    }

    std::string& m_out;
};

} // namespace platform
