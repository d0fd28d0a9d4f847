#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace controls {

// A cell's text in 16 bytes: up to 15 bytes in place (prices, sizes, times, ids, symbols),
// longer texts on the heap. Its last byte tells which: the room left in place (so a text of 15
// bytes ends on it as on its terminator), or kLong. Not copyable; GUI thread like its cell.
class CellText
{
public:
    CellText() noexcept { SetShort(0); }
    ~CellText() { Release(); }
    CellText(const CellText&) = delete;
    CellText& operator=(const CellText&) = delete;

    const char* c_str() const noexcept { return IsLong() ? LongData() : m_bytes; }
    std::size_t size() const noexcept
    {
        return IsLong() ? LongSize() : kShort - static_cast<unsigned char>(m_bytes[kShort]);
    }
    bool empty() const noexcept { return size() == 0; }

    // text may be this text's own bytes. Throws std::bad_alloc with the text unchanged.
    void assign(const char* text)
    {
        const std::size_t length = std::strlen(text);
        if (length <= kShort)
        {
            // Read whole before anything is released or written, in two words that overlap
            // as the length needs (a call to copy a few bytes costs more than the copy).
            std::uint64_t head = 0;
            std::uint64_t tail = 0;
            if (length >= 8)
            {
                std::memcpy(&head, text, 8);
                std::memcpy(&tail, text + length - 8, 8);
                Release();
                std::memcpy(m_bytes, &head, 8);
                std::memcpy(m_bytes + length - 8, &tail, 8);
            }
            else if (length >= 4)
            {
                std::uint32_t first = 0;
                std::uint32_t last = 0;
                std::memcpy(&first, text, 4);
                std::memcpy(&last, text + length - 4, 4);
                Release();
                std::memcpy(m_bytes, &first, 4);
                std::memcpy(m_bytes + length - 4, &last, 4);
            }
            else
            {
                char bytes[3] = {};
                for (std::size_t n = 0; n < length; ++n)
                    bytes[n] = text[n];
                Release();
                for (std::size_t n = 0; n < length; ++n)
                    m_bytes[n] = bytes[n];
            }
            SetShort(length);
            return;
        }
        char* made = new char[length + 1];
        std::memcpy(made, text, length + 1);
        Release();
        const auto stored = static_cast<std::uint32_t>(length);
        std::memcpy(m_bytes, &made, sizeof made);
        std::memcpy(m_bytes + sizeof made, &stored, sizeof stored);
        m_bytes[kShort] = static_cast<char>(kLong);
    }
    void clear() noexcept
    {
        Release();
        SetShort(0);
    }

private:
    static constexpr std::size_t kShort = 15;
    static constexpr unsigned char kLong = 0xFF;

    bool IsLong() const noexcept { return static_cast<unsigned char>(m_bytes[kShort]) == kLong; }
    char* LongData() const noexcept
    {
        char* data = nullptr;
        std::memcpy(&data, m_bytes, sizeof data);
        return data;
    }
    std::size_t LongSize() const noexcept
    {
        std::uint32_t length = 0;
        std::memcpy(&length, m_bytes + sizeof(char*), sizeof length);
        return length;
    }
    void Release() noexcept
    {
        if (IsLong())
            delete[] LongData();
    }
    void SetShort(std::size_t length) noexcept
    {
        m_bytes[length] = '\0';
        m_bytes[kShort] = static_cast<char>(kShort - length);
    }

    alignas(char*) char m_bytes[kShort + 1];
};

} // namespace controls
