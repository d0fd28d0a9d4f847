/*
 * Runs one connection as a chain of asynchronous steps: each finished read hands its bytes to the
 * server and starts the next read, and each finished write sends what was gathered meanwhile.
 * Every handler holds a shared pointer to the session, so it outlives its pending operations.
 * Close and Reset clear m_open first, which makes later handlers and repeated calls stop early and
 * reports the closing to the server once. The server's fault setting can slow the reading or cut a
 * packet short.
 */
#include "Session.h"

#include "SimServer.h"

namespace simserver {

namespace {
constexpr std::size_t kReadChunk = 65536;
constexpr std::size_t kSlowChunk = 256;
constexpr auto kSlowPause = std::chrono::milliseconds(20);
} // namespace

Session::Session(SimServer& server, asio::ip::tcp::socket socket, int id)
    : m_server(server), m_socket(std::move(socket)), m_pause(m_socket.get_executor()), m_id(id),
      m_readBuf(kReadChunk)
{
    asio::error_code ec;
    m_socket.set_option(asio::ip::tcp::no_delay(true), ec);
}

void Session::Begin()
{
    if (m_server.GetFault() == Fault::SlowReader)
    {
        asio::error_code ec;
        m_socket.set_option(asio::socket_base::receive_buffer_size(4096), ec);
    }
    Read();
}

void Session::Read()
{
    if (!m_open)
        return;
    bool slow = m_server.GetFault() == Fault::SlowReader;
    std::size_t chunk = slow ? kSlowChunk : kReadChunk;
    // shared_from_this needs an owning shared pointer, so reading starts from Begin and not from
    // the constructor.
    m_socket.async_read_some(asio::buffer(m_readBuf.data(), chunk),
                             [self = shared_from_this()](const asio::error_code& ec,
                                                         std::size_t n) { self->OnRead(ec, n); });
}

void Session::OnRead(const asio::error_code& ec, std::size_t n)
{
    if (ec || !m_open)
    {
        Close();
        return;
    }
    if (m_server.GetRole().RawStream())
    {
        m_server.OnBytes(*this, std::span<const uint8_t>(m_readBuf.data(), n));
        Read();
        return;
    }
    m_cutter.Append(std::span<const uint8_t>(m_readBuf.data(), n));
    std::vector<uint8_t> packet;
    // Handling a packet can close the session, so m_open is tested before each further packet.
    while (m_open && m_cutter.Next(packet))
        m_server.OnPacket(*this, packet);
    if (m_cutter.Broken())
    {
        Close();
        return;
    }
    if (m_open && m_server.GetFault() == Fault::SlowReader)
    {
        // With 256 bytes per read and 20 ms between reads, a slow reader takes at most about
        // 12,800 bytes a second. Raw-stream roles return above and get the small reads without the
        // pause.
        m_pause.expires_after(kSlowPause);
        m_pause.async_wait([self = shared_from_this()](const asio::error_code& wait) {
            if (!wait)
                self->Read();
        });
        return;
    }
    Read();
}

void Session::Send(std::vector<uint8_t> packet)
{
    if (!m_open || m_closeAfterWrite)
        return;
    if (m_server.GetFault() == Fault::DropMidPacket)
    {
        // Half the packet goes out, at least one byte: 9 bytes become 4. Packets queued earlier
        // still leave whole, and later sends are refused.
        packet.resize(std::max<std::size_t>(1, packet.size() / 2));
        m_closeAfterWrite = true;
    }
    m_pending.insert(m_pending.end(), packet.begin(), packet.end());
    Flush();
}

void Session::Flush()
{
    if (m_writing || !m_open)
        return;
    if (m_pending.empty())
    {
        if (m_closeAfterWrite)
            Close();
        return;
    }
    // The buffer being written must not change until the write completes, so new packets collect
    // in m_pending while m_inflight is on its way.
    m_inflight.swap(m_pending);
    m_pending.clear();
    m_writing = true;
    asio::async_write(m_socket, asio::buffer(m_inflight),
                      [self = shared_from_this()](const asio::error_code& ec, std::size_t) {
                          self->m_writing = false;
                          self->m_inflight.clear();
                          if (ec)
                          {
                              self->Close();
                              return;
                          }
                          self->Flush();
                      });
}

void Session::CloseAfterSend()
{
    m_closeAfterWrite = true;
    Flush();
}

void Session::Reset()
{
    if (!m_open)
        return;
    m_open = false;
    asio::error_code ec;
    m_pause.cancel();
    // A linger time of zero makes the close send a reset. Shutting down first, as Close does,
    // would start an orderly end instead.
    m_socket.set_option(asio::socket_base::linger(true, 0), ec);
    m_socket.close(ec);
    m_server.OnSessionClosed(*this);
}

void Session::Close()
{
    if (!m_open)
        return;
    m_open = false;
    asio::error_code ec;
    m_pause.cancel();
    m_socket.shutdown(asio::ip::tcp::socket::shutdown_both, ec);
    m_socket.close(ec);
    m_server.OnSessionClosed(*this);
}

} // namespace simserver

namespace simserver {

uint32_t Session::PeerAddress() const
{
    asio::error_code ec;
    const asio::ip::tcp::endpoint peer = m_socket.remote_endpoint(ec);
    if (ec || !peer.address().is_v4())
        return 0;
    const auto bytes = peer.address().to_v4().to_bytes();
    // The cast keeps a last byte of 128 or more from being shifted into the sign bit of an int.
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

} // namespace simserver
