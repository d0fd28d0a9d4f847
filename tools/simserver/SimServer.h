#pragma once

#include "Role.h"

#include <asio.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace simserver {

class Session;

// How a server misbehaves, for failover and liveness tests of the client.
enum class Fault
{
    None,
    Refuse,          // nothing listens on the port: connects are refused
    AcceptAndDrop,   // accept, then close at once
    AcceptSilent,    // accept and read, never answer anything
    NoLogonReply,    // answer everything but the logon
    DropMidPacket,   // the next packet sent goes out half, then the connection closes
    NoHeartbeat,     // stop answering heartbeats
    SlowReader,      // read a trickle, so the client's sends back up
    CloseAfterLogon, // answer the logon, then close once the answer is written
};

// One received packet as the server saw it: which connection, its type, its bytes and a
// one-line decoded description.
struct Request
{
    int session = 0;
    uint16_t type = 0;
    std::vector<uint8_t> bytes;
    std::string text;
};

// A loopback TCP server running one role on its own I/O thread. Tests start it on port 0,
// read the port, script clients against it, inspect every request it received, push any
// packet, switch fault modes, and stop it (well within a second).
class SimServer
{
public:
    explicit SimServer(std::unique_ptr<Role> role);
    ~SimServer();
    SimServer(const SimServer&) = delete;
    SimServer& operator=(const SimServer&) = delete;

    // Listens on 127.0.0.1:`port` (0 picks a free one). False when the port is taken.
    bool Start(uint16_t port = 0);
    void Stop();
    uint16_t Port() const { return m_port; }
    bool Running() const { return m_thread.joinable(); }

    void SetFault(Fault fault);
    Fault GetFault() const { return m_fault.load(); }

    std::vector<Request> Requests() const;
    void ClearRequests();
    // Waits until a request of `type` has arrived (the first one not yet taken by an
    // earlier wait on the same type is returned).
    std::optional<Request> WaitForRequest(uint16_t type, std::chrono::milliseconds timeout);
    bool WaitForSessions(int count, std::chrono::milliseconds timeout);
    int SessionCount() const { return m_sessionCount.load(); }

    // Sends a finished packet on every open connection.
    void Push(std::vector<uint8_t> packet);
    // Sends a packet, whatever its bytes, on every connection whose logon the role accepted.
    void PushLoggedOn(std::vector<uint8_t> packet);
    // A packet, whatever its bytes, sent on every connection right after the role accepts
    // its logon (empty: none): how a client is tried with what no server should send.
    void SetAfterLogon(std::vector<uint8_t> packet);
    // Runs `fn` on the I/O thread.
    void Post(std::function<void()> fn);
    // Runs `fn` on the I/O thread and waits for it.
    void Run(const std::function<void()>& fn);
    Role& GetRole() { return *m_role; }
    // The open connections; I/O thread only.
    const std::vector<std::shared_ptr<Session>>& Sessions() const { return m_sessions; }

    // Called by sessions on the I/O thread.
    void OnPacket(Session& session, std::span<const uint8_t> packet);
    void OnBytes(Session& session, std::span<const uint8_t> bytes);
    void OnSessionClosed(Session& session);

private:
    void OpenAcceptor(bool listen);
    void Accept();
    void Notify();

    std::unique_ptr<Role> m_role;
    std::unique_ptr<asio::io_context> m_io;
    std::unique_ptr<asio::ip::tcp::acceptor> m_acceptor;
    std::thread m_thread;
    uint16_t m_port = 0;
    std::atomic<Fault> m_fault{Fault::None};
    std::atomic<int> m_sessionCount{0};
    int m_nextSession = 1;
    std::vector<std::shared_ptr<Session>> m_sessions;
    std::vector<uint8_t> m_afterLogon; // I/O thread, or before Start

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Request> m_requests;
    std::vector<bool> m_taken;
};

} // namespace simserver
