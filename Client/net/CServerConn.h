#pragma once
// The base of the connections to the trading servers: host and port, the connection state,
// packet counts, traffic statistics, queueing of outgoing packets, and the hand-over of
// received packets to the GUI thread, where every packet is dispatched. The socket events run
// on the I/O threads; Connect, Disconnect, the drain, Dispatch, OnConnect, OnLost and the
// statistics run on the GUI thread; any thread may queue packets and start sending. A derived
// connection that can be destroyed while the I/O service runs calls StopIo first in its
// destructor.

#include "CTcpConn.h"
#include "st_TrafficStat.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

class CLostConnDlg;

class CServerConn : public CTcpConn
{
public:
    // Connection states.
    static constexpr int kDisconnected = 0;
    static constexpr int kConnecting = 1;
    static constexpr int kConnected = 2;
    static constexpr int kLoggedOn = 3;
    // Kinds.
    static constexpr int kOrderConn = 0;
    static constexpr int kQuoteConn = 1;
    // A quote connection hands the GUI thread back after this many packets of one drain.
    static constexpr int kQuoteSlice = 300;
    // A quote drain whose queue runs dry waits up to kSpinNs for the next packet when the
    // last two came within kSpinGapNs of each other, and waits no more than kSpinBudgetNs in
    // all before it gives the GUI thread back: a quiet feed costs nothing, and windows still
    // paint between drains of a busy one. A connection whose GUI thread reads the socket
    // itself reads it while it waits.
    static constexpr int64_t kSpinGapNs = 40000;
    static constexpr int64_t kSpinNs = 30000;
    static constexpr int64_t kSpinBudgetNs = 60000;
    // Bytes counted for the headers of every segment.
    static constexpr int kSegmentOverhead = 40;

    CServerConn();
    ~CServerConn() override;

    // -1 when already logged on to this host and port; logged on elsewhere, disconnects
    // first. Records host and port and, with a port, starts connecting (state 1); the name is
    // resolved on the I/O threads. Returns 0, or -2 (state 0) when the socket layer cannot
    // start a connect (not running, or one already pending).
    int Connect(const char* host, int port);
    // State 0, a graceful close and a status refresh. Any thread.
    int Disconnect();
    bool IsLoggedOn() const { return GetState() == kLoggedOn; }
    // Copies a finished packet to the tail of the send queue; the caller's buffer stays
    // its own. 0 when the connection is not attached or the packet's length word is not a
    // packet length (logged); sending starts with StartSend.
    int QueuePkg(const char* packet);
    // GUI thread: dispatches every complete received packet, including those that arrive
    // while it runs, without a further message. A quote connection stops after a slice of
    // packets and posts itself the rest. A drain started from inside Dispatch (a handler that
    // runs a modal loop or waits for a reply) returns at once.
    int DrainPkgs();
    // True while DrainPkgs is dispatching.
    bool IsDraining() const { return m_draining; }
    // GUI thread, a quote connection whose poster watches its socket: the socket polls
    // readable. Reads the bytes and, unless a drain runs or is on its way, drains at once:
    // the GUI thread is woken by the socket itself and reads its own bytes, with no hand-over
    // from the I/O thread in between. No message is posted for what it drains.
    void OnSocketReadable();
    // GUI thread, on every timer tick.
    void UpdateTraffic();
    void UpdateTraffic(uint64_t nowMs);
    st_TrafficStat GetTrafficStat() const { return m_stat; }

    const char* GetName() const { return m_name; }
    int GetKind() const { return m_kind; }
    const char* GetHost() const { return m_host; }
    int GetPort() const { return m_port; }
    int GetState() const { return m_state.load(); }
    void SetState(int state) { m_state.store(state); }
    uint32_t GetQueuedPkgs() const { return m_queuedPkgs.load(); }
    uint32_t GetDispatchedPkgs() const { return m_dispatchedPkgs; }
    bool HasYielded() const { return m_yield; }

    // GUI thread: error 0 means connected (state 2, received data of the old stream dropped,
    // receiving starts); otherwise Disconnect. Overrides call the base first, then log on.
    int OnConnect(int error) override;
    // GUI thread: the connection closed. The state is 0 by then, unless a new connect
    // already holds the socket.
    virtual int OnLost() { return 0; }

    // GUI thread: runs the lost-connection dialog with text modally unless one is open.
    // IDOK when it ran, 0 when one was open already.
    int RunLostConnDlg(const char* text);
    // Closes an open lost-connection dialog (its OK action).
    void CloseLostConnDlg();
    bool HasLostConnDlg() const { return m_lostDlgOpen; }

protected:
    void OnClose() override;
    void AfterCompletion() override;
    void OnRecvQueued() override;
    void ConnectDone(int error) override;

    int m_kind = kOrderConn;
    char m_name[24] = {};

private:
    // Posts a drain when packets wait and none is posted or running; any thread, never waits.
    void PostDrain();
    // GUI thread, at the end of a drain: clears the posted flag, then takes it back when
    // packets arrived meanwhile; true when the caller must go on draining.
    bool ReclaimDrain();
    // GUI thread: packets were seen at nowNs; keeps the gap since the ones before.
    void NoteArrival(int64_t nowNs);
    // GUI thread, a quote drain whose queue ran dry: when packets have been coming closely,
    // waits a few microseconds for the next one rather than giving the thread back and being
    // woken for it; spentNs is this drain's waiting so far. True when packets came.
    bool AwaitClosePackets(int64_t& spentNs);
    // GUI thread: the poster watches the connected socket through a descriptor of its own
    // (m_readWatch), in place of any earlier one.
    void WatchSocket();
    // GUI thread: the poster stops watching, and the descriptor is closed.
    void ReleaseReadWatch();
    // Takes the watch from the poster until the drain ends.
    void PauseReadWatch();

    std::atomic<uint32_t> m_queuedPkgs{0};
    uint32_t m_dispatchedPkgs = 0;
    char m_host[51] = {};
    int m_port = 0;
    CLostConnDlg* m_pLostDlg = nullptr; // with a dialog host installed
    bool m_lostDlgOpen = false;

    st_TrafficStat m_stat;
    uint64_t m_lastRecvBytes = 0;
    uint64_t m_lastRecvCount = 0;
    uint64_t m_lastSentBytes = 0;
    uint64_t m_lastSendCount = 0;
    uint64_t m_lastTick;

    // A drain message is on its way or a drain runs: the I/O threads post no other. Set by
    // whichever side wins the exchange, cleared only by the drain.
    std::atomic<bool> m_posted{false};
    bool m_yield = false;
    bool m_draining = false;
    bool m_watched = false;     // GUI thread: the poster watches each connected socket
    int m_readWatch = -1;       // GUI thread: the descriptor it watches
    bool m_watchPaused = false; // GUI thread: taken from the poster until the drain ends
    // When the drain last saw packets come, and the gap before that (GUI thread).
    int64_t m_lastArrivalNs = 0;
    int64_t m_arrivalGapNs = INT64_MAX;
    std::atomic<int> m_state{kDisconnected};
};

namespace net {

// How the lost-connection dialog is shown; the GUI library installs the CLostConnDlg
// implementation. Without one, the text goes to the prompt service as a message box.
class LostConnDlgHost
{
public:
    virtual ~LostConnDlgHost() = default;
    virtual CLostConnDlg* Create(const char* text) = 0;
    // Runs the dialog modally; its result.
    virtual int Run(CLostConnDlg* dialog) = 0;
    virtual void Close(CLostConnDlg* dialog) = 0;
    virtual void Destroy(CLostConnDlg* dialog) = 0;
};

// Installs host (not owned); null restores the message box.
void SetLostConnDlgHost(LostConnDlgHost* host);

} // namespace net
