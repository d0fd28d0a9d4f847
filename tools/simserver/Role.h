#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace asio {
class io_context;
}

namespace simserver {

class Session;
class SimServer;

// What one kind of server (order, quote, notice) does with its connections. All calls come
// on the server's I/O thread, so a role needs no lock for its own session state.
class Role
{
public:
    virtual ~Role() = default;

    virtual const char* Name() const = 0;
    // Quote servers read the type as the byte at offset 2; the others as a u16.
    virtual bool ByteTypes() const { return false; }
    // A role with a protocol of its own takes the received bytes as they come (OnBytes)
    // instead of u16-framed packets.
    virtual bool RawStream() const { return false; }
    virtual bool IsLogon(uint16_t type) const = 0;
    virtual bool IsHeartbeat(uint16_t type) const = 0;
    // The role has accepted the session's logon.
    virtual bool IsLoggedOn(Session& /*session*/) const { return false; }

    // The server is starting on `io` / stopping (on the I/O thread, before it ends).
    virtual void OnStart(SimServer& /*server*/, asio::io_context& /*io*/) {}
    virtual void OnStop() {}
    virtual void OnOpen(Session& /*session*/) {}
    virtual void OnPacket(Session& session, uint16_t type, std::span<const uint8_t> packet) = 0;
    virtual void OnBytes(Session& /*session*/, std::span<const uint8_t> /*bytes*/) {}
    virtual void OnClose(Session& /*session*/) {}

    // One line naming a received request and its main fields, for the captured log.
    virtual std::string Describe(uint16_t type, std::span<const uint8_t> packet) const;
};

} // namespace simserver
