#pragma once

#include "FrameCutter.h"

#include <asio.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace simserver {

class SimServer;

// Per-connection data a role keeps on a session (logon identity, subscriptions...).
class SessionState
{
public:
    virtual ~SessionState() = default;
};

// One accepted connection: reads and cuts packets, queues writes (one write in flight,
// later packets gathered behind it) and carries the role's state. Lives on its server's
// I/O thread; other threads reach it only through the server's posts.
class Session : public std::enable_shared_from_this<Session>
{
public:
    Session(SimServer& server, asio::ip::tcp::socket socket, int id);

    int Id() const { return m_id; }
    bool Open() const { return m_open; }
    void Begin();
    void Send(std::vector<uint8_t> packet);
    void Close();
    // Closes once everything queued has been written.
    void CloseAfterSend();
    // Closes with a reset (no orderly end): the peer's next read fails as reset.
    void Reset();
    // The peer's IPv4 address, its first dotted byte lowest; 0 when it is not IPv4 or gone.
    uint32_t PeerAddress() const;
    // Bytes queued and not yet handed to the socket.
    std::size_t Backlog() const { return m_pending.size(); }

    template <class T> T* State() { return dynamic_cast<T*>(m_state.get()); }
    void SetState(std::unique_ptr<SessionState> state) { m_state = std::move(state); }

private:
    void Read();
    void OnRead(const asio::error_code& ec, std::size_t n);
    void Flush();

    SimServer& m_server;
    asio::ip::tcp::socket m_socket;
    asio::steady_timer m_pause;
    int m_id;
    bool m_open = true;
    bool m_writing = false;
    bool m_closeAfterWrite = false;
    std::vector<uint8_t> m_readBuf;
    FrameCutter m_cutter;
    std::vector<uint8_t> m_pending;
    std::vector<uint8_t> m_inflight;
    std::unique_ptr<SessionState> m_state;
};

} // namespace simserver
