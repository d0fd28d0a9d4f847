#pragma once
// How the socket layer reaches the GUI thread. The I/O threads post socket messages for a
// connection (drain its received packets, it was lost, its connect finished) and status
// refreshes; the installed poster carries them to the GUI thread, where HandleSocketMsg runs
// them. The program installs the hidden window "SOCKETMSGWND" (CreateSocketMsgWnd); tests
// install a QueuedMsgPoster and pump it.

class CServerConn;

namespace net {

// The private message of the hidden socket window and its lParam values.
constexpr int WM_SOCKETMSG = 1149;
constexpr int kMsgDrain = 0;
constexpr int kMsgLost = 1;
constexpr int kMsgConnected = 2; // error in the message's third value
// The main frame's status refresh command and its lParam values.
constexpr int ID_STATUS_REFRESH = 32807;
constexpr int kStatusDisconnected = 0;
constexpr int kStatusOrder = 1;
constexpr int kStatusQuote = 2;

class MsgPoster
{
public:
    virtual ~MsgPoster() = default;
    // Any thread; must not block.
    virtual void PostSocketMsg(CServerConn* conn, int msg, int error) = 0;
    virtual void PostStatus(int lParam) = 0;
    // GUI thread: from now on, runs HandleSocketReadable(conn) on the GUI thread whenever
    // descriptor polls readable, until UnwatchSocket(conn); the connection keeps the
    // descriptor open until then. A poster that has no event loop of its own to watch with
    // leaves it out: the connection then learns of its bytes from messages alone.
    virtual void WatchSocket(CServerConn* /*conn*/, int /*descriptor*/) {}
    virtual void UnwatchSocket(CServerConn* /*conn*/) {}
};

// Installs poster (not owned); null drops every message. Install before connecting.
void SetMsgPoster(MsgPoster* poster);
MsgPoster* GetMsgPoster();
void PostSocketMsg(CServerConn* conn, int msg, int error = 0);
void PostStatus(int lParam);

// GUI thread: runs one socket message. A message for a connection that no longer exists is
// dropped.
void HandleSocketMsg(CServerConn* conn, int msg, int error);
// GUI thread: the descriptor that WatchSocket watches for conn polls readable.
void HandleSocketReadable(CServerConn* conn);

} // namespace net
