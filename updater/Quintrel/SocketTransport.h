#pragma once

#include "UpdateTransport.h"

#include <atomic>
#include <chrono>
#include <memory>

namespace quintrel {

// TCP to the update server on Asio, driven by the session's worker thread: each wait runs the
// transport's own I/O context for a round of at most 60 s. A receive that sees nothing in a
// round waits another (the user ends it with Stop); a send gets one round. Interrupt posts
// the socket's close, so it ends whatever wait is pending.
class SocketTransport : public UpdateTransport
{
public:
    SocketTransport();
    ~SocketTransport() override;

    bool Open(const std::string& server, std::string& error) override;
    bool Connect(uint16_t port) override;
    TransportStatus Send(const void* data, size_t size) override;
    TransportStatus Receive(void* data, size_t size) override;
    // 10 ms.
    bool PauseBeforeChunk() override;
    void Close() override;
    void Interrupt() override;

    static constexpr std::chrono::seconds kWaitRound{60};

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace quintrel
