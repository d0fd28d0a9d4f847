#pragma once

#include "FrameCutter.h"
#include "Scrambler.h"
#include "WireWriter.h"

#include <asio.hpp>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace simserver::test {

using namespace std::chrono_literals;

// A scripted client over a plain socket: connects, sends packets built with the
// simulator's writer, and reads packets with a time-out. Test thread only.
class TestClient
{
public:
    explicit TestClient(bool byteTypes = false) : m_byteTypes(byteTypes), m_socket(m_io) {}

    // False when the connect fails (refused) or times out.
    bool Connect(uint16_t port, std::chrono::milliseconds timeout = 10s);
    void Send(const std::vector<uint8_t>& packet);
    // The next packet, or nothing when none came within the time-out or the peer closed.
    std::optional<std::vector<uint8_t>> Next(std::chrono::milliseconds timeout = 10s);
    // The next packet of `type`, skipping others.
    std::optional<std::vector<uint8_t>> NextOfType(uint16_t type,
                                                   std::chrono::milliseconds timeout = 10s);
    // Every packet that arrives within `window`.
    std::vector<std::vector<uint8_t>> Drain(std::chrono::milliseconds window);
    // True when the peer closed the connection within the time-out.
    bool WaitClosed(std::chrono::milliseconds timeout = 10s);
    bool Closed() const { return m_closed; }
    // Bytes received that do not make a whole packet.
    std::size_t Partial() const { return m_cutter.Buffered(); }
    uint16_t TypeOf(const std::vector<uint8_t>& packet) const;
    asio::ip::tcp::socket& Socket() { return m_socket; }

private:
    // Reads once; false on time-out or close.
    bool ReadSome(std::chrono::milliseconds timeout);

    bool m_byteTypes;
    asio::io_context m_io;
    asio::ip::tcp::socket m_socket;
    FrameCutter m_cutter;
    bool m_closed = false;
};

// Requests a client sends, built as the client's protocol tables give them.
inline std::vector<uint8_t> OrderLogon(const std::string& user, const std::string& password)
{
    return WireWriter(100)
        .Str("SIM." + user)
        .Str(ScramblePassword(password))
        .Byte(5)
        .Int(0x0100007F)
        .Word(0x0102)
        .Int(0)
        .Int(0)
        .Int(0)
        .Int(0)
        .Finish();
}

inline std::vector<uint8_t> OrderHeartbeat(int32_t tick)
{
    return WireWriter(7).Int(tick).Finish();
}

inline std::vector<uint8_t> QuoteLogon(int32_t trader, const std::string& credential)
{
    return WireWriter(1)
        .Int(trader)
        .Str("SIM.trader1")
        .Str(credential)
        .Byte(5)
        .Int(0x0100007F)
        .Word(0x0102)
        .Int(0)
        .Int(0)
        .Int(0)
        .Int(0)
        .Finish();
}

inline std::vector<uint8_t> Subscribe(const std::string& symbol, uint8_t type, bool add = true)
{
    return WireWriter(20).Byte(1).Byte(add ? 1 : 2).Byte(type).Str(symbol).Finish();
}

} // namespace simserver::test
