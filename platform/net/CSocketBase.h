#pragma once
// The connection base of the socket layer: one TCP stream driven by the I/O threads. Every
// event of a connection (receive and send completions, the pumps, the connect result, the
// close) runs on the connection's own strand, one at a time, so the events need no lock of
// their own. The public calls may come from any thread and hand their work to the strand.
// Owns its socket; the I/O state is a shared block that outlives the object while operations
// are in flight.

#include <chrono>
#include <cstdint>
#include <memory>

class CPacketNode;

namespace platform::net {
struct SocketIo;
}

// Socket error numbers, as the rest of the program knows them.
constexpr int WSAEWOULDBLOCK = 10035;
constexpr int WSAENETUNREACH = 10051;
constexpr int WSAECONNABORTED = 10053;
constexpr int WSAECONNRESET = 10054;
constexpr int WSAENOTCONN = 10057;
constexpr int WSAETIMEDOUT = 10060;
constexpr int WSAECONNREFUSED = 10061;
constexpr int WSAEHOSTUNREACH = 10065;
constexpr int WSAHOST_NOT_FOUND = 11001;

class CSocketBase
{
public:
    // State flags.
    static constexpr uint32_t kRecvEvent = 0x1;
    static constexpr uint32_t kSendEvent = 0x2;
    static constexpr uint32_t kClosing = 0x8;
    static constexpr uint32_t kShutdown = 0x10;
    static constexpr uint32_t kRecvPosted = 0x100;
    static constexpr uint32_t kSendPosted = 0x200;
    static constexpr uint32_t kAttached = 0x10000;
    // How long a connect, name resolution included, may take.
    static constexpr int kDefaultConnectTimeoutMs = 200000;

    CSocketBase();
    virtual ~CSocketBase();
    CSocketBase(const CSocketBase&) = delete;
    CSocketBase& operator=(const CSocketBase&) = delete;

    // Starts connecting to an IPv4 address in network byte order. 0 when started, -1 when a
    // connect is already pending or the I/O service is not running. The result arrives on the
    // strand through ConnectDone.
    int Connect(uint32_t addr, uint16_t port);
    // The same for a host name or dotted address, resolved on the I/O threads; the first IPv4
    // address is used. A name that does not resolve fails with WSAHOST_NOT_FOUND.
    int ConnectHost(const char* host, uint16_t port);
    // Closes the socket: hard (1) shuts both directions down first, graceful (0) only the
    // receiving one; queued data still leaves in both cases. Any thread; the attached flag clears
    // at once, the close itself runs on the strand and calls OnClose when a connected socket was
    // closed.
    void Close(int hard);
    // Runs the receive pump (bit 1) and/or the send pump (bit 2) on the strand; the send pump
    // only when no send is in flight. Any thread.
    int RequestIo(int bits);
    // RequestIo(2): every sender calls it after queueing packets.
    int StartSend();

    // Strand only: one wait until the socket can be read, unless one is in flight; its
    // completion calls OnRecvDone, and the receive pump reads with RecvNow.
    // Bytes that arrive after the wait is up always fire it. 1 when posted, 0 when one is in
    // flight or the socket is closing, -1 without a socket.
    int WaitRecv();
    // Strand only: runs OnRecvTimer on the strand after delay, unless the timer is set
    // already; a close or a new connect cancels it. 1 when set, 0 when it was set already or
    // there is no open socket.
    int StartRecvTimer(std::chrono::microseconds delay);
    // Strand only: takes the open socket out of the I/O threads' watch, so that its arrivals
    // wake no I/O thread, while nothing is in flight on it; the next wait, send or close
    // puts it back first. Its descriptor stays open and RecvNow reads it as before. 1 when
    // unwatched, 0 when it cannot be (closing, or a wait or send in flight).
    int Unwatch();
    // Strand only: one asynchronous send of buffer on behalf of node; the completion calls
    // OnSendDone with them. 1 when posted, 0 when one is in flight, -1 without a socket or
    // when closing.
    int PostSend(CPacketNode* node, char* buffer, int length);
    // Non-blocking reads and writes: the bytes moved; 0 from RecvNow when the peer closed the
    // stream; -1 with error set (WSAEWOULDBLOCK when nothing can move now). RecvNow may be
    // called from any thread; whoever reads from two threads keeps their order. SendNow is
    // strand only.
    int RecvNow(char* buffer, int length, int& error);
    int SendNow(const char* buffer, int length, int& error);

    // The socket's descriptor, -1 when none.
    int GetSocket() const;
    bool IsAttached() const;
    uint32_t GetFlags() const;
    // Holders of the connection's shared I/O state: the object itself and each operation in
    // flight on it.
    long GetIoRefs() const;
    // The socket's receive buffer size; -1 without a socket.
    int GetRcvBuf() const;
    int SetRcvBuf(int bytes);
    // Turns TCP keepalive on: the first probe after idleSec of silence, then one every
    // intervalSec; after count unanswered probes the stream is closed as lost. 0, or -1
    // without a socket.
    int SetKeepAlive(int idleSec, int intervalSec, int count);
    // The local IPv4 address of the connected socket, network byte order; 0 without one.
    uint32_t GetLocalAddr() const;
    // The peer of the last connect, network byte order, and its port.
    uint32_t GetPeerAddr() const;
    uint16_t GetPeerPort() const;

    // Any thread: a descriptor of the caller's own on the connected socket, to sleep on until
    // bytes arrive: it polls readable while unread bytes wait, and at the end of the stream
    // or once the socket has closed. The caller closes it. While it is open, the socket's
    // close ends the sending side too, so that the peer sees the end of the stream when the
    // socket closes, as without it. -1 without a socket.
    int OpenReadWatch();

    // Process-wide connect time-out (tests shorten it).
    static void SetConnectTimeout(int ms);

protected:
    // A connected socket has just been closed (strand).
    virtual void OnClose() {}
    // A send completed (node given), or the send pump is asked to run (all arguments 0).
    virtual int OnSendDone(int /*error*/, CPacketNode* /*node*/, char* /*buffer*/, int /*bytes*/)
    {
        return 0;
    }
    // The socket can be read (WaitRecv), or the receive pump is asked to run; error is set
    // when the wait failed.
    virtual int OnRecvDone(int /*error*/) { return 0; }
    // The timer of StartRecvTimer expired, on the socket it was set for.
    virtual void OnRecvTimer() {}
    // The connect finished; error 0 means connected.
    virtual int OnConnect(int /*error*/) { return 0; }
    // After every event of the connection on the strand.
    virtual void AfterCompletion() {}
    // The connect result on the strand; the base passes it to OnConnect. A connection that
    // handles connects on another thread overrides it to hand the result over.
    virtual void ConnectDone(int error) { OnConnect(error); }

    // Closes the socket and waits (while the I/O service runs) until no operation of this
    // connection is in flight and no event runs; no event reaches the object afterwards.
    // The destructor of the most derived class calls it first, before any part of the
    // object is torn down under a running event.
    void StopIo();
    // True on a thread that runs this connection's strand.
    bool InStrand() const;

private:
    friend struct platform::net::SocketIo;

    std::shared_ptr<platform::net::SocketIo> m_io;
};
