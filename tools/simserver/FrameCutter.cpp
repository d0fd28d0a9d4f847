/*
 * Collects received bytes in one buffer with a read offset, so that taking a packet only moves the
 * offset and the used front is dropped now and then instead of being shifted out for each packet.
 */
#include "FrameCutter.h"

namespace simserver {

void FrameCutter::Append(std::span<const uint8_t> bytes)
{
    if (m_head > 0 && m_head == m_buf.size())
    {
        m_buf.clear();
        m_head = 0;
    }
    m_buf.insert(m_buf.end(), bytes.begin(), bytes.end());
}

bool FrameCutter::Next(std::vector<uint8_t>& packet)
{
    if (m_broken || m_buf.size() - m_head < 2)
        return false;
    // Low byte first, and the length counts its own two bytes: 05 00 starts a packet with three
    // bytes of content.
    std::size_t len = m_buf[m_head] | (static_cast<std::size_t>(m_buf[m_head + 1]) << 8);
    if (len < 2 || len > 2048)
    {
        m_broken = true;
        return false;
    }
    if (m_buf.size() - m_head < len)
        return false;
    packet.assign(m_buf.begin() + static_cast<std::ptrdiff_t>(m_head),
                  m_buf.begin() + static_cast<std::ptrdiff_t>(m_head + len));
    m_head += len;
    if (m_head > 65536)
    {
        m_buf.erase(m_buf.begin(), m_buf.begin() + static_cast<std::ptrdiff_t>(m_head));
        m_head = 0;
    }
    return true;
}

} // namespace simserver
