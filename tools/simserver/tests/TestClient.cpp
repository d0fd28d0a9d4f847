#include "TestClient.h"

namespace simserver::test {

bool TestClient::Connect(uint16_t port, std::chrono::milliseconds timeout)
{
    asio::error_code result = asio::error::timed_out;
    m_socket.async_connect({asio::ip::address_v4::loopback(), port},
                           [&](const asio::error_code& ec) { result = ec; });
    m_io.restart();
    m_io.run_for(timeout);
    if (result == asio::error::timed_out)
    {
        asio::error_code ignored;
        m_socket.close(ignored);
        m_io.restart();
        m_io.run();
        return false;
    }
    if (result)
    {
        asio::error_code ignored;
        m_socket.close(ignored);
    }
    return !result;
}

void TestClient::Send(const std::vector<uint8_t>& packet)
{
    asio::write(m_socket, asio::buffer(packet));
}

bool TestClient::ReadSome(std::chrono::milliseconds timeout)
{
    if (m_closed)
        return false;
    std::vector<uint8_t> buf(65536);
    bool done = false;
    asio::error_code result;
    std::size_t got = 0;
    m_socket.async_read_some(asio::buffer(buf), [&](const asio::error_code& ec, std::size_t n) {
        done = true;
        result = ec;
        got = n;
    });
    m_io.restart();
    m_io.run_for(timeout);
    if (!done)
    {
        m_socket.cancel();
        m_io.restart();
        m_io.run();
        if (!result || result == asio::error::operation_aborted)
        {
            if (got)
                m_cutter.Append(std::span<const uint8_t>(buf.data(), got));
            return got > 0;
        }
    }
    if (got)
        m_cutter.Append(std::span<const uint8_t>(buf.data(), got));
    if (result && result != asio::error::operation_aborted)
        m_closed = true;
    return got > 0;
}

std::optional<std::vector<uint8_t>> TestClient::Next(std::chrono::milliseconds timeout)
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    std::vector<uint8_t> packet;
    while (!m_cutter.Next(packet))
    {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left <= 0ms || m_closed)
            return std::nullopt;
        ReadSome(left);
    }
    return packet;
}

std::optional<std::vector<uint8_t>> TestClient::NextOfType(uint16_t type,
                                                           std::chrono::milliseconds timeout)
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;)
    {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left <= 0ms)
            return std::nullopt;
        auto p = Next(left);
        if (!p)
            return std::nullopt;
        if (TypeOf(*p) == type)
            return p;
    }
}

std::vector<std::vector<uint8_t>> TestClient::Drain(std::chrono::milliseconds window)
{
    std::vector<std::vector<uint8_t>> out;
    auto deadline = std::chrono::steady_clock::now() + window;
    for (;;)
    {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left <= 0ms)
            return out;
        auto p = Next(left);
        if (!p)
            return out;
        out.push_back(std::move(*p));
    }
}

bool TestClient::WaitClosed(std::chrono::milliseconds timeout)
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!m_closed)
    {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left <= 0ms)
            return false;
        ReadSome(left);
    }
    return true;
}

uint16_t TestClient::TypeOf(const std::vector<uint8_t>& packet) const
{
    if (m_byteTypes)
        return packet.size() > 2 ? packet[2] : 0xFFFF;
    return packet.size() > 3 ? static_cast<uint16_t>(packet[2] | (packet[3] << 8)) : 0xFFFF;
}

} // namespace simserver::test
