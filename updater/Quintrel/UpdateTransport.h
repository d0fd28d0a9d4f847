#pragma once
// The byte transport under an update session: the socket in the program, bytes in memory for
// the fuzz target. Used by the session's worker thread; only Interrupt may come from another
// thread.

#include <cstddef>
#include <cstdint>
#include <string>

namespace quintrel {

enum class TransportStatus
{
    Ok,
    Failed, // error, time-out, peer closed or interrupted
    Reset,  // the peer reset the connection
};

class UpdateTransport
{
public:
    virtual ~UpdateTransport() = default;
    // Prepares a connection to server (a dotted IPv4 address, or a host name that takes its
    // first IPv4 address). False with a reason in error; error stays empty when only the
    // socket could not be made.
    virtual bool Open(const std::string& server, std::string& error) = 0;
    virtual bool Connect(uint16_t port) = 0;
    virtual TransportStatus Send(const void* data, size_t size) = 0;
    // Returns Ok only when exactly size bytes have arrived.
    virtual TransportStatus Receive(void* data, size_t size) = 0;
    // Before each chunk of a download, so a download does not flood the server; false when
    // interrupted.
    virtual bool PauseBeforeChunk() { return true; }
    virtual void Close() = 0;
    // Any thread: ends the pending wait and every later one.
    virtual void Interrupt() = 0;
};

} // namespace quintrel
