/*
 * Makes blocking calls out of Asio's asynchronous operations: each call starts one, then runs the
 * I/O context on its own thread until the handler sets a local flag. Handlers write to the
 * caller's locals and buffers, so a call must not return while its operation is pending. Open
 * finds the address that Connect uses, and Send and Receive follow. Interrupt sets a flag that
 * these calls test before and after waiting, and nothing clears it, so an interrupted transport
 * stays unusable.
 */
#include "SocketTransport.h"

#include <asio.hpp>

#include <functional>

namespace quintrel {

struct SocketTransport::Impl
{
    // Declared before the socket, which refers to it and so must be destroyed first.
    asio::io_context io{1};
    asio::ip::tcp::socket socket{io};
    asio::ip::address_v4 address;
    // Atomic because Interrupt may set it from another thread while the worker is waiting.
    std::atomic<bool> interrupted{false};

    // Runs the context in rounds until done; rounds is 0 for no limit. An interrupt stops the
    // context, so a round ends early and the aborted operation's handler runs in the next.
    // cancel ends an operation that closing the socket does not reach.
    bool RunUntil(const bool& done, int rounds, const std::function<void()>& cancel = {})
    {
        bool cancelled = false;
        for (int round = 0; !done && (rounds == 0 || round < rounds); ++round)
        {
            // A context that was stopped or ran out of work returns from run_for at once until it
            // is restarted.
            io.restart();
            io.run_for(kWaitRound);
            if (interrupted && !cancelled)
            {
                // Lifts the limit, so that the aborted handler still gets to run. With rounds = 1,
                // an interrupt in round 0 would otherwise end the loop with the operation pending.
                rounds = 0;
                cancelled = true;
                if (cancel)
                    cancel();
            }
        }
        return done;
    }

    // Ends the pending operation and waits for its handler, so nothing refers to the
    // caller's buffer afterwards.
    void Abandon(const bool& done)
    {
        asio::error_code ignored;
        socket.close(ignored);
        RunUntil(done, 0);
    }

    static TransportStatus StatusOf(const asio::error_code& ec)
    {
        // Only a connection reset is told apart; a stream that ends early or an aborted operation
        // counts as Failed.
        if (!ec)
            return TransportStatus::Ok;
        return ec == asio::error::connection_reset ? TransportStatus::Reset
                                                   : TransportStatus::Failed;
    }
};

SocketTransport::SocketTransport() : m_impl(std::make_unique<Impl>()) {}

SocketTransport::~SocketTransport()
{
    Close();
}

bool SocketTransport::Open(const std::string& server, std::string& error)
{
    Impl& d = *m_impl;
    if (d.interrupted)
        return false;
    asio::error_code ec;
    d.socket.open(asio::ip::tcp::v4(), ec);
    if (ec)
        return false;
    d.address = asio::ip::make_address_v4(server, ec);
    if (!ec)
        return true;

    asio::ip::tcp::resolver resolver(d.io);
    bool done = false;
    asio::ip::address_v4 found;
    bool any = false;
    resolver.async_resolve(
        asio::ip::tcp::v4(), server, "",
        [&](const asio::error_code& rec, const asio::ip::tcp::resolver::results_type& results) {
            done = true;
            if (rec)
                return;
            for (const auto& entry : results)
            {
                if (entry.endpoint().address().is_v4())
                {
                    found = entry.endpoint().address().to_v4();
                    any = true;
                    break;
                }
            }
        });
    // The resolver does not depend on the socket, so an interrupt has to cancel it separately.
    d.RunUntil(done, 0, [&] { resolver.cancel(); });
    if (!any || d.interrupted)
    {
        error = "gethostbyname error with the server name:" + server;
        return false;
    }
    d.address = found;
    return true;
}

bool SocketTransport::Connect(uint16_t port)
{
    Impl& d = *m_impl;
    // async_connect opens a closed socket by itself, so without this test Connect would work even
    // after Close.
    if (d.interrupted || !d.socket.is_open())
        return false;
    bool done = false;
    asio::error_code result;
    d.socket.async_connect(asio::ip::tcp::endpoint(d.address, port),
                           [&](const asio::error_code& ec) {
                               result = ec;
                               done = true;
                           });
    d.RunUntil(done, 0);
    return !result && !d.interrupted;
}

TransportStatus SocketTransport::Send(const void* data, size_t size)
{
    Impl& d = *m_impl;
    if (d.interrupted)
        return TransportStatus::Failed;
    bool done = false;
    asio::error_code result;
    asio::async_write(d.socket, asio::buffer(data, size), [&](const asio::error_code& ec, size_t) {
        result = ec;
        done = true;
    });
    // When the single round runs out, part of the data may already be sent. Abandon closes the
    // socket, so the connection cannot be used for a further send.
    if (!d.RunUntil(done, 1))
    {
        d.Abandon(done);
        return TransportStatus::Failed;
    }
    return d.interrupted ? TransportStatus::Failed : Impl::StatusOf(result);
}

TransportStatus SocketTransport::Receive(void* data, size_t size)
{
    Impl& d = *m_impl;
    if (d.interrupted)
        return TransportStatus::Failed;
    bool done = false;
    asio::error_code result;
    // Completes only when all size bytes have arrived or an error ends the read, so Ok means a
    // full buffer.
    asio::async_read(d.socket, asio::buffer(data, size), [&](const asio::error_code& ec, size_t) {
        result = ec;
        done = true;
    });
    d.RunUntil(done, 0);
    return d.interrupted ? TransportStatus::Failed : Impl::StatusOf(result);
}

bool SocketTransport::PauseBeforeChunk()
{
    Impl& d = *m_impl;
    if (d.interrupted)
        return false;
    asio::steady_timer pause(d.io, std::chrono::milliseconds(10));
    bool done = false;
    pause.async_wait([&](const asio::error_code&) { done = true; });
    // Closing the socket does not end a timer, hence the cancel function.
    d.RunUntil(done, 0, [&] { pause.cancel(); });
    return !d.interrupted;
}

void SocketTransport::Close()
{
    asio::error_code ignored;
    m_impl->socket.close(ignored);
}

void SocketTransport::Interrupt()
{
    // Set before the post, so that a RunUntil woken by the stop already sees it.
    m_impl->interrupted = true;
    // The socket is closed by a handler on the thread that runs the context, since it must not be
    // used from two threads at once. The handler holds a plain pointer, so the transport must
    // outlive this call.
    asio::post(m_impl->io, [impl = m_impl.get()] {
        asio::error_code ignored;
        impl->socket.close(ignored);
        impl->io.stop();
    });
}

} // namespace quintrel
