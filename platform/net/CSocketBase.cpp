#include "CSocketBase.h"

#include "NetIo.h"

#include <asio/ip/address_v4.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/strand.hpp>

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace platform::net {

namespace {

using asio::ip::tcp;

std::atomic<int> g_connectTimeoutMs{CSocketBase::kDefaultConnectTimeoutMs};

int MapError(const std::error_code& ec)
{
    namespace e = asio::error;
    if (!ec)
        return 0;
    if (ec == e::would_block || ec == e::try_again)
        return WSAEWOULDBLOCK;
    if (ec == e::connection_refused)
        return WSAECONNREFUSED;
    if (ec == e::timed_out)
        return WSAETIMEDOUT;
    if (ec == e::network_unreachable)
        return WSAENETUNREACH;
    if (ec == e::host_unreachable)
        return WSAEHOSTUNREACH;
    if (ec == e::connection_reset || ec == e::broken_pipe || ec == e::eof)
        return WSAECONNRESET;
    if (ec == e::connection_aborted || ec == e::operation_aborted)
        return WSAECONNABORTED;
    if (ec == e::not_connected || ec == e::bad_descriptor)
        return WSAENOTCONN;
    if (ec == e::host_not_found || ec == e::host_not_found_try_again || ec == e::no_data)
        return WSAHOST_NOT_FOUND;
    return -1;
}

// The table of connected sockets.
std::mutex g_tableMutex;
std::vector<std::weak_ptr<SocketIo>> g_table;

} // namespace

// The I/O state of one connection. Members marked "strand" are touched only by the
// connection's strand.
struct SocketIo : std::enable_shared_from_this<SocketIo>
{
    using Strand = asio::strand<asio::io_context::executor_type>;

    explicit SocketIo(CSocketBase* self)
        : owner(self), strand(asio::make_strand(IoContext())), resolver(strand), timer(strand),
          recvTimer(strand)
    {
    }
    ~SocketIo()
    {
        // The socket object closes a descriptor it still owns; one Unwatch took from it is
        // closed here.
        if (unwatched >= 0)
            close(unwatched);
    }
    SocketIo(const SocketIo&) = delete;
    SocketIo& operator=(const SocketIo&) = delete;

    // Calls into the owner, then its AfterCompletion; nothing once StopIo has run.
    template <class F> void Run(F&& f)
    {
        std::lock_guard hold(ownerMutex);
        if (owner != nullptr)
        {
            f(*owner);
            owner->AfterCompletion();
        }
    }

    // Strand: one completed receive or send of the connect numbered generation, which the
    // owner gets through call(error). The completion of an earlier connect reaches the owner
    // as aborted, so that it frees what it gave, and touches neither the flags nor the
    // socket of the connect that followed.
    template <class F>
    void Complete(uint32_t generationOf, uint32_t posted, uint32_t event, int error, F&& call)
    {
        stale = generationOf != generation;
        if (!stale)
        {
            flags.fetch_and(~posted);
            flags.fetch_or(event);
        }
        Run([&](CSocketBase& self) { call(self, stale ? WSAECONNABORTED : error); });
        if (!stale)
            flags.fetch_and(~event);
        stale = false;
    }

    // Counts work in flight for StopIo.
    void Begin()
    {
        std::lock_guard hold(pendingMutex);
        ++pending;
    }
    void End()
    {
        std::lock_guard hold(pendingMutex);
        if (--pending == 0)
            pendingDone.notify_all();
    }

    template <class F> void Post(F&& f)
    {
        Begin();
        asio::post(strand, [self = shared_from_this(), f = std::forward<F>(f)]() mutable {
            self->Run(f);
            self->End();
        });
    }

    // Strand: the socket is open, whether the I/O threads watch it or not.
    bool IsOpen() const { return unwatched >= 0 || (socket && socket->is_open()); }

    // Strand: the socket, watched again by the I/O threads if Unwatch took it out; null
    // without an open socket. A socket that cannot be watched again is closed.
    tcp::socket* Watched()
    {
        if (unwatched >= 0)
        {
            std::error_code ec;
            socket->assign(tcp::v4(), unwatched, ec);
            if (!ec)
                socket->non_blocking(true, ec);
            if (ec)
            {
                DropSocket();
                return nullptr;
            }
            unwatched = -1;
        }
        return socket && socket->is_open() ? &*socket : nullptr;
    }

    // Strand: closes the socket without telling the owner.
    void DropSocket()
    {
        std::lock_guard hold(fdMutex);
        if (readWatched && fd.load() >= 0)
        {
            // A read watch keeps the socket open past the close below: the sending side ends
            // here, as the close would end it.
            ::shutdown(fd.load(), SHUT_RDWR);
        }
        readWatched = false;
        if (unwatched >= 0)
        {
            // Not the socket object's any more: closed here.
            ::close(unwatched);
            unwatched = -1;
        }
        if (socket)
        {
            std::error_code ignored;
            socket->close(ignored);
            socket.reset();
        }
        fd.store(-1);
    }

    // Runs call with the descriptor, which stays open (and is not reused) meanwhile; -1
    // without one. Any thread: the socket options and the local address are read from the
    // GUI thread while the strand may be closing the socket.
    template <class F> int WithFd(F&& call)
    {
        std::lock_guard hold(fdMutex);
        const int descriptor = fd.load();
        return descriptor < 0 ? -1 : call(descriptor);
    }

    // Strand.
    void DoClose(int hard)
    {
        flags.fetch_or(CSocketBase::kShutdown);
        if (resolving)
            resolver.cancel();
        CancelRecvTimer();
        if (Watched() == nullptr)
        {
            // Closed already, or dropped just now when it could not be watched again.
            TellClosed();
            return;
        }
        flags.fetch_or(CSocketBase::kClosing);
        std::error_code ignored;
        socket->shutdown(hard ? tcp::socket::shutdown_both : tcp::socket::shutdown_receive,
                         ignored);
        DropSocket();
        TellClosed();
    }

    // Strand: a connected socket was closed; the owner hears of it once.
    void TellClosed()
    {
        if (connected)
        {
            connected = false;
            std::lock_guard hold(ownerMutex);
            if (owner != nullptr)
                owner->OnClose();
        }
    }

    void Close(int hard)
    {
        // The completion of a socket that was already dropped closes nothing: by now the
        // object may be connecting again.
        // (stale belongs to the strand: it is read only there.)
        if (strand.running_in_this_thread() && stale)
            return;
        flags.fetch_or(CSocketBase::kShutdown);
        flags.fetch_and(~CSocketBase::kAttached);
        if (strand.running_in_this_thread())
        {
            DoClose(hard);
            return;
        }
        Begin();
        asio::post(strand, [self = shared_from_this(), hard] {
            self->DoClose(hard);
            self->End();
        });
    }

    // Strand: a timer that has expired already may still be queued; counting the settings
    // keeps its handler from touching the one set after.
    void CancelRecvTimer()
    {
        recvTimer.cancel();
        recvTimerSet = false;
        ++recvTimerCount;
    }

    // Strand: a new connect starts clean, with its time-out running.
    void BeginConnect()
    {
        ++generation;
        CancelRecvTimer();
        DropSocket();
        connected = false;
        flags.store(0);
        connecting = true;
        timedOut = false;
        timer.expires_after(std::chrono::milliseconds(g_connectTimeoutMs.load()));
        Begin();
        timer.async_wait([self = shared_from_this()](const std::error_code& ec) {
            if (!ec && self->connecting)
            {
                self->timedOut = true;
                if (self->resolving)
                    self->resolver.cancel();
                self->DropSocket();
            }
            self->End();
        });
    }

    // Strand.
    void ConnectTo(const tcp::endpoint& endpoint)
    {
        std::error_code ec;
        socket.emplace(strand);
        socket->open(tcp::v4(), ec);
        if (!ec)
            socket->non_blocking(true, ec);
        if (ec)
        {
            Finish(MapError(ec));
            return;
        }
        {
            std::lock_guard hold(fdMutex);
            fd.store(socket->native_handle());
        }
        Begin();
        socket->async_connect(endpoint, [self = shared_from_this()](const std::error_code& e) {
            self->Finish(self->timedOut ? WSAETIMEDOUT : MapError(e));
            self->End();
        });
    }

    // Strand.
    void Resolve(const std::string& host, uint16_t port)
    {
        // A dotted address needs no look-up. The resolver would hand it to a thread of its own
        // (started by the first look-up) and back: two thread switches before the connect,
        // and at start-up a thread created for them.
        std::error_code notDotted;
        const asio::ip::address_v4 address = asio::ip::make_address_v4(host, notDotted);
        if (!notDotted)
        {
            ConnectTo(tcp::endpoint(address, port));
            return;
        }
        resolving = true;
        Begin();
        resolver.async_resolve(
            tcp::v4(), host, std::to_string(port),
            [self = shared_from_this()](const std::error_code& ec,
                                        const tcp::resolver::results_type& results) {
                self->resolving = false;
                if (self->timedOut)
                    self->Finish(WSAETIMEDOUT);
                else if (ec || results.empty())
                    self->Finish(ec == asio::error::operation_aborted ? WSAECONNABORTED
                                                                      : WSAHOST_NOT_FOUND);
                else
                    self->ConnectTo(*results.begin());
                self->End();
            });
    }

    // Strand: the end of a connect, successful or not.
    void Finish(int error)
    {
        connecting = false;
        timer.cancel();
        if (error == 0 && (!socket || !socket->is_open()))
            error = WSAECONNABORTED;
        if (error != 0)
        {
            DropSocket();
        }
        else
        {
            connected = true;
            std::error_code ec;
            tcp::endpoint peer = socket->remote_endpoint(ec);
            if (!ec)
            {
                peerAddr.store(htonl(peer.address().to_v4().to_uint()));
                peerPort.store(peer.port());
            }
            // Listed before it reads as attached, so a stop that sees it attached closes it.
            AddConnection(shared_from_this());
            flags.fetch_or(CSocketBase::kAttached);
        }
        pendingConnect.fetch_sub(1);
        Run([error](CSocketBase& self) { self.ConnectDone(error); });
    }

    std::recursive_mutex ownerMutex;
    CSocketBase* owner; // null once StopIo has run

    Strand strand;
    tcp::resolver resolver;            // strand
    asio::steady_timer timer;          // strand: the connect time-out
    asio::steady_timer recvTimer;      // strand: StartRecvTimer
    bool recvTimerSet = false;         // strand
    uint32_t recvTimerCount = 0;       // strand: counts the settings and cancels of recvTimer
    std::optional<tcp::socket> socket; // strand
    // Strand: the descriptor while Unwatch has taken it from the socket object, else -1.
    int unwatched = -1;
    bool connecting = false; // strand
    bool resolving = false;  // strand
    bool timedOut = false;   // strand
    bool connected = false;  // strand: OnClose is owed when the socket closes
    uint32_t generation = 0; // strand: counts connects; completions carry theirs
    bool stale = false;      // strand: a completion of an earlier connect runs

    std::atomic<uint32_t> flags{0};
    std::atomic<int> pendingConnect{0};
    std::mutex fdMutex; // held while the descriptor is closed or used off the strand
    std::atomic<int> fd{-1};
    bool readWatched = false; // fdMutex: OpenReadWatch gave out a copy of fd
    std::atomic<uint32_t> peerAddr{0};
    std::atomic<uint16_t> peerPort{0};

    std::mutex pendingMutex;
    std::condition_variable pendingDone;
    int pending = 0;
};

void AddConnection(const std::shared_ptr<SocketIo>& io)
{
    std::lock_guard hold(g_tableMutex);
    std::erase_if(g_table, [](const std::weak_ptr<SocketIo>& entry) { return entry.expired(); });
    for (const auto& entry : g_table)
    {
        if (entry.lock() == io)
            return;
    }
    g_table.push_back(io);
}

void CloseAllConnections()
{
    std::vector<std::shared_ptr<SocketIo>> live;
    {
        std::lock_guard hold(g_tableMutex);
        for (const auto& entry : g_table)
        {
            if (auto io = entry.lock())
                live.push_back(io);
        }
    }
    for (const auto& io : live)
    {
        if (io->fd.load() >= 0)
            io->Close(1);
    }
}

} // namespace platform::net

using platform::net::SocketIo;

CSocketBase::CSocketBase() : m_io(std::make_shared<SocketIo>(this)) {}

CSocketBase::~CSocketBase()
{
    StopIo();
}

void CSocketBase::SetConnectTimeout(int ms)
{
    platform::net::g_connectTimeoutMs.store(ms > 0 ? ms : kDefaultConnectTimeoutMs);
}

int CSocketBase::Connect(uint32_t addr, uint16_t port)
{
    if (!platform::net::ServiceRunning())
        return -1;
    if (m_io->pendingConnect.fetch_add(1) != 0)
    {
        m_io->pendingConnect.fetch_sub(1);
        return -1;
    }
    const asio::ip::tcp::endpoint endpoint(asio::ip::address_v4(ntohl(addr)), port);
    auto io = m_io;
    io->Begin();
    asio::post(io->strand, [io, endpoint] {
        io->BeginConnect();
        io->ConnectTo(endpoint);
        io->End();
    });
    return 0;
}

int CSocketBase::ConnectHost(const char* host, uint16_t port)
{
    if (!platform::net::ServiceRunning())
        return -1;
    if (m_io->pendingConnect.fetch_add(1) != 0)
    {
        m_io->pendingConnect.fetch_sub(1);
        return -1;
    }
    auto io = m_io;
    io->Begin();
    asio::post(io->strand, [io, name = std::string(host != nullptr ? host : ""), port] {
        io->BeginConnect();
        io->Resolve(name, port);
        io->End();
    });
    return 0;
}

void CSocketBase::Close(int hard)
{
    m_io->Close(hard);
}

int CSocketBase::RequestIo(int bits)
{
    m_io->Post([bits](CSocketBase& self) {
        const uint32_t flags = self.m_io->flags.load();
        if ((bits & 2) != 0 && (flags & kSendPosted) == 0)
            self.OnSendDone(0, nullptr, nullptr, 0);
        // The receive side has at most a wait in flight, which a run of the pump leaves be.
        if ((bits & 1) != 0)
            self.OnRecvDone(0);
    });
    return 0;
}

int CSocketBase::StartSend()
{
    return RequestIo(2);
}

int CSocketBase::WaitRecv()
{
    SocketIo& io = *m_io;
    if (!io.IsOpen())
        return -1;
    if ((io.flags.load() & (kClosing | kRecvPosted)) != 0)
        return 0;
    asio::ip::tcp::socket* socket = io.Watched();
    if (socket == nullptr)
        return -1;
    io.flags.fetch_or(kRecvPosted);
    io.Begin();
    socket->async_wait(
        asio::ip::tcp::socket::wait_read,
        [self = io.shared_from_this(), generation = io.generation](const std::error_code& ec) {
            self->Complete(generation, kRecvPosted, kRecvEvent, platform::net::MapError(ec),
                           [](CSocketBase& owner, int result) { owner.OnRecvDone(result); });
            self->End();
        });
    return 1;
}

int CSocketBase::StartRecvTimer(std::chrono::microseconds delay)
{
    SocketIo& io = *m_io;
    if (io.recvTimerSet || !io.IsOpen())
        return 0;
    io.recvTimerSet = true;
    io.recvTimer.expires_after(delay);
    io.Begin();
    io.recvTimer.async_wait(
        [self = io.shared_from_this(), count = ++io.recvTimerCount](const std::error_code& ec) {
            if (count == self->recvTimerCount)
            {
                self->recvTimerSet = false;
                if (!ec && self->IsOpen())
                    self->Run([](CSocketBase& owner) { owner.OnRecvTimer(); });
            }
            self->End();
        });
    return 1;
}

int CSocketBase::Unwatch()
{
    SocketIo& io = *m_io;
    if (io.unwatched >= 0)
        return 1;
    if (!io.socket || !io.socket->is_open() ||
        (io.flags.load() & (kClosing | kShutdown | kRecvPosted | kSendPosted)) != 0)
        return 0;
    std::error_code ec;
    const int descriptor = io.socket->release(ec);
    if (ec)
        return 0;
    io.unwatched = descriptor;
    return 1;
}

int CSocketBase::PostSend(CPacketNode* node, char* buffer, int length)
{
    SocketIo& io = *m_io;
    if (!io.IsOpen())
        return -1;
    if ((io.flags.load() & (kClosing | kShutdown)) != 0)
        return -1;
    if ((io.flags.load() & kSendPosted) != 0)
        return 0;
    asio::ip::tcp::socket* socket = io.Watched();
    if (socket == nullptr)
        return -1;
    io.flags.fetch_or(kSendPosted);
    io.Begin();
    socket->async_write_some(
        asio::buffer(buffer, static_cast<size_t>(length)),
        [self = io.shared_from_this(), node, buffer,
         generation = io.generation](const std::error_code& ec, size_t n) {
            self->Complete(generation, kSendPosted, kSendEvent, platform::net::MapError(ec),
                           [&](CSocketBase& owner, int result) {
                               owner.OnSendDone(result, node, buffer, static_cast<int>(n));
                           });
            self->End();
        });
    return 1;
}

int CSocketBase::RecvNow(char* buffer, int length, int& error)
{
    error = 0;
    int code = ENOTCONN; // without a socket
    // The descriptor stays open while it is read, whichever thread closes the socket.
    const int n = m_io->WithFd([&](int fd) {
        ssize_t got;
        do
            got = recv(fd, buffer, static_cast<size_t>(length), MSG_DONTWAIT);
        while (got < 0 && errno == EINTR);
        code = got < 0 ? errno : 0;
        return static_cast<int>(got);
    });
    if (n >= 0)
        return n;
    error = platform::net::MapError(std::error_code(code, asio::error::get_system_category()));
    return -1;
}

int CSocketBase::SendNow(const char* buffer, int length, int& error)
{
    SocketIo& io = *m_io;
    error = 0;
    asio::ip::tcp::socket* socket = io.Watched();
    if (socket == nullptr)
    {
        error = WSAENOTCONN;
        return -1;
    }
    std::error_code ec;
    const size_t n = socket->write_some(asio::buffer(buffer, static_cast<size_t>(length)), ec);
    if (ec)
    {
        error = platform::net::MapError(ec);
        return -1;
    }
    return static_cast<int>(n);
}

int CSocketBase::GetSocket() const
{
    return m_io->fd.load();
}

bool CSocketBase::IsAttached() const
{
    return m_io->fd.load() >= 0 && (m_io->flags.load() & kAttached) != 0;
}

uint32_t CSocketBase::GetFlags() const
{
    return m_io->flags.load();
}

long CSocketBase::GetIoRefs() const
{
    return m_io.use_count();
}

int CSocketBase::OpenReadWatch()
{
    SocketIo& io = *m_io;
    std::lock_guard hold(io.fdMutex);
    const int descriptor = io.fd.load();
    if (descriptor < 0)
        return -1;
    const int copy = fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (copy >= 0)
        io.readWatched = true;
    return copy;
}

int CSocketBase::GetRcvBuf() const
{
    return m_io->WithFd([](int fd) {
        int size = 0;
        socklen_t length = sizeof(size);
        return getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, &length) == 0 ? size : -1;
    });
}

int CSocketBase::SetRcvBuf(int bytes)
{
    return m_io->WithFd([bytes](int fd) {
        return setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof(bytes)) == 0 ? 0 : -1;
    });
}

int CSocketBase::SetKeepAlive(int idleSec, int intervalSec, int count)
{
    return m_io->WithFd([=](int fd) {
        const int on = 1;
        if (setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof(on)) != 0 ||
            setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idleSec, sizeof(idleSec)) != 0 ||
            setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &intervalSec, sizeof(intervalSec)) != 0 ||
            setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof(count)) != 0)
            return -1;
        return 0;
    });
}

uint32_t CSocketBase::GetLocalAddr() const
{
    uint32_t addr = 0;
    m_io->WithFd([&addr](int fd) {
        sockaddr_in local{};
        socklen_t length = sizeof(local);
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) == 0 &&
            local.sin_family == AF_INET)
            addr = local.sin_addr.s_addr;
        return 0;
    });
    return addr;
}

uint32_t CSocketBase::GetPeerAddr() const
{
    return m_io->peerAddr.load();
}

uint16_t CSocketBase::GetPeerPort() const
{
    return m_io->peerPort.load();
}

bool CSocketBase::InStrand() const
{
    return m_io->strand.running_in_this_thread();
}

void CSocketBase::StopIo()
{
    SocketIo& io = *m_io;
    {
        std::lock_guard hold(io.ownerMutex);
        if (io.owner == nullptr)
            return;
    }
    if (!InStrand())
    {
        io.Close(1);
        if (platform::net::ServiceRunning())
        {
            std::unique_lock hold(io.pendingMutex);
            io.pendingDone.wait_for(hold, std::chrono::seconds(5), [&] { return io.pending == 0; });
        }
    }
    std::lock_guard hold(io.ownerMutex);
    io.owner = nullptr;
}
