#pragma once
// The I/O service's internals, shared by its two source files and never included by a public
// header: the one Asio context and the table of connected sockets.

#include <asio/io_context.hpp>

#include <memory>

namespace platform::net {

struct SocketIo;

asio::io_context& IoContext();
// True while the service runs its threads.
bool ServiceRunning();
// Connected sockets, so the service can close them when it stops.
void AddConnection(const std::shared_ptr<SocketIo>& io);
// Closes every connection of the table hard (StopNetService).
void CloseAllConnections();

} // namespace platform::net
