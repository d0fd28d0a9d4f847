#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace simserver {

// Cuts a received byte stream into packets by their leading u16 total length. Keeps an
// incomplete packet until the rest arrives; a length below 2 or above 2,048 marks the
// stream broken (nothing after it can be trusted).
class FrameCutter
{
public:
    void Append(std::span<const uint8_t> bytes);
    // Moves the next complete packet into `packet`; false when none is complete yet.
    bool Next(std::vector<uint8_t>& packet);
    bool Broken() const { return m_broken; }
    std::size_t Buffered() const { return m_buf.size() - m_head; }

private:
    std::vector<uint8_t> m_buf;
    std::size_t m_head = 0;
    bool m_broken = false;
};

} // namespace simserver
