#include "CServerConn.h"

#include "CPacket.h"
#include "CPacketNode.h"
#include "CQuoteMessageHandlers.h"
#include "CSystem.h"
#include "Clock.h"
#include "CpuRelax.h"
#include "MsgPoster.h"
#include "PromptHold.h"
#include "Prompts.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <unistd.h>
#include <unordered_set>

namespace {

// Connections alive now: a message that outlives its connection is dropped.
std::mutex g_liveMutex;
std::unordered_set<CServerConn*> g_live;

std::atomic<net::MsgPoster*> g_poster{nullptr};
std::atomic<net::LostConnDlgHost*> g_lostDlgHost{nullptr};

// Set when a quote connection started a drain with a backlog of nodes.
bool g_backlog = false;
constexpr uint32_t kBacklogNodes = 4;

// The waits of a drain are microseconds long and change nothing that is dispatched: they
// read the machine's steady clock rather than the program's millisecond ticks.
int64_t SteadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A message or signal that outlives its connection finds it gone.
bool IsLive(CServerConn* conn)
{
    std::lock_guard hold(g_liveMutex);
    return g_live.count(conn) != 0;
}

uint16_t LengthWord(const char* packet)
{
    uint16_t length;
    std::memcpy(&length, packet, 2);
    return length;
}

} // namespace

namespace net {

int GetQuoteBacklogFlag()
{
    return g_backlog ? 1 : 0;
}

void SetMsgPoster(MsgPoster* poster)
{
    g_poster.store(poster);
}

MsgPoster* GetMsgPoster()
{
    return g_poster.load();
}

void PostSocketMsg(CServerConn* conn, int msg, int error)
{
    if (MsgPoster* poster = g_poster.load())
        poster->PostSocketMsg(conn, msg, error);
}

void PostStatus(int lParam)
{
    if (MsgPoster* poster = g_poster.load())
        poster->PostStatus(lParam);
}

void HandleSocketMsg(CServerConn* conn, int msg, int error)
{
    if (!IsLive(conn))
        return;
    switch (msg)
    {
    case kMsgDrain:
        conn->DrainPkgs();
        break;
    case kMsgLost:
        // A reply still queued when the socket closed may have been dispatched after the
        // close; the connection is down unless a new connect is on its way already.
        if (!conn->IsAttached() && conn->GetState() != CServerConn::kConnecting)
            conn->SetState(CServerConn::kDisconnected);
        conn->OnLost();
        break;
    case kMsgConnected:
        conn->OnConnect(error);
        break;
    default:
        break;
    }
}

void HandleSocketReadable(CServerConn* conn)
{
    if (IsLive(conn))
        conn->OnSocketReadable();
}

void SetLostConnDlgHost(LostConnDlgHost* host)
{
    g_lostDlgHost.store(host);
}

} // namespace net

CServerConn::CServerConn() : m_lastTick(platform::TickCount())
{
    std::lock_guard hold(g_liveMutex);
    g_live.insert(this);
}

CServerConn::~CServerConn()
{
    {
        std::lock_guard hold(g_liveMutex);
        g_live.erase(this);
    }
    StopIo();
    ReleaseReadWatch();
    if (m_pLostDlg != nullptr)
    {
        if (net::LostConnDlgHost* host = g_lostDlgHost.load())
            host->Destroy(m_pLostDlg);
    }
}

int CServerConn::Connect(const char* host, int port)
{
    const char* name = host != nullptr ? host : "";
    if (IsLoggedOn() && port == m_port && std::strncmp(name, m_host, sizeof(m_host) - 1) == 0)
    {
        return -1;
    }
    if (IsLoggedOn())
    {
        Disconnect();
    }
    std::strncpy(m_host, name, sizeof(m_host) - 1);
    m_host[sizeof(m_host) - 1] = '\0';
    m_port = port;
    if (port != 0)
    {
        if (m_kind == kQuoteConn && !m_watched && net::GetMsgPoster() != nullptr)
        {
            // Each socket is watched from its connect on (OnConnect).
            m_watched = true;
            SetConsumerReads(true);
        }
        SetState(kConnecting);
        if (ConnectHost(m_host, static_cast<uint16_t>(port)) != 0)
        {
            // No connect result will ever come for this one.
            SetState(kDisconnected);
            return -2;
        }
    }
    return 0;
}

int CServerConn::Disconnect()
{
    SetState(kDisconnected);
    Close(0);
    net::PostStatus(net::kStatusDisconnected);
    return 0;
}

int CServerConn::QueuePkg(const char* packet)
{
    if (packet == nullptr || !IsAttached())
    {
        return 0;
    }
    const uint16_t length = LengthWord(packet);
    if (length < 2 || length > CPacket::kMaxPacket)
    {
        GetSystem().WriteLog(0, LOG_ERROR, "%s: packet of %u bytes not sent", m_name, length);
        return 0;
    }
    if (GetSendQueue().AppendPkg(packet) == 0)
    {
        GetSystem().WriteLog(0, LOG_ERROR, "%s: no buffer for a packet of %u bytes", m_name,
                             length);
        return 0;
    }
    m_queuedPkgs.fetch_add(1);
    return 1;
}

void CServerConn::ConnectDone(int error)
{
    // The send side belongs to the strand: empty it here, before any send pump of the new
    // stream; OnConnect runs on the GUI thread.
    if (error == 0)
    {
        FreeSendSide();
    }
    net::PostSocketMsg(this, net::kMsgConnected, error);
}

int CServerConn::OnConnect(int error)
{
    if (error != 0)
    {
        Disconnect();
        return 0;
    }
    if (!IsAttached())
    {
        // Closed again before this thread saw the connect.
        return 0;
    }
    SetState(kConnected);
    FreeRecvQueue();
    if (m_watched)
        WatchSocket();
    GetSystem().WriteLog(0, LOG_LOG, "msg,%s,Connect Successed!", m_name);
    return CTcpConn::OnConnect(0);
}

void CServerConn::OnClose()
{
    Disconnect();
    SetState(kDisconnected);
    net::PostSocketMsg(this, net::kMsgLost);
}

void CServerConn::AfterCompletion()
{
    PostDrain();
}

void CServerConn::OnRecvQueued()
{
    PostDrain();
}

void CServerConn::PostDrain()
{
    if (GetRecvQueue().IsEmpty())
        return;
    // Pairs with the fence in ReclaimDrain: either that drain sees the node queued before
    // this point, or this sees its cleared flag and posts. Only the first of a burst posts;
    // a running drain picks the rest up itself.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (!m_posted.exchange(true))
        net::PostSocketMsg(this, net::kMsgDrain);
}

bool CServerConn::ReclaimDrain()
{
    m_posted.store(false);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    return !GetRecvQueue().IsEmpty() && !m_posted.exchange(true);
}

void CServerConn::NoteArrival(int64_t nowNs)
{
    m_arrivalGapNs = nowNs - m_lastArrivalNs;
    m_lastArrivalNs = nowNs;
}

bool CServerConn::AwaitClosePackets(int64_t& spentNs)
{
    if (m_arrivalGapNs > kSpinGapNs || spentNs >= kSpinBudgetNs)
        return false;
    const int64_t start = SteadyNs();
    const int64_t until = start + std::min(kSpinNs, kSpinBudgetNs - spentNs);
    int64_t now = start;
    // The posted flag stays set meanwhile, so the I/O thread posts no message for what comes.
    // Where this thread reads the socket, it reads it here; otherwise the I/O thread fills
    // the queue.
    for (;;)
    {
        bool cut = false;
        if (m_watched && IsAttached())
            ReadArrived(cut);
        if (cut || !GetRecvQueue().IsEmpty())
            break;
        now = SteadyNs();
        if (now >= until)
        {
            spentNs += now - start;
            return false;
        }
        if (!m_watched)
            CpuRelax();
    }
    now = SteadyNs();
    spentNs += now - start;
    NoteArrival(now);
    return true;
}

void CServerConn::WatchSocket()
{
    ReleaseReadWatch();
    net::MsgPoster* poster = net::GetMsgPoster();
    if (poster == nullptr)
        return;
    m_readWatch = OpenReadWatch();
    if (m_readWatch >= 0)
        poster->WatchSocket(this, m_readWatch);
}

void CServerConn::ReleaseReadWatch()
{
    if (m_readWatch < 0)
        return;
    // The poster lets go of the descriptor before it is closed, so it never watches one
    // that has been reused.
    if (!m_watchPaused)
    {
        if (net::MsgPoster* poster = net::GetMsgPoster())
            poster->UnwatchSocket(this);
    }
    close(m_readWatch);
    m_readWatch = -1;
    m_watchPaused = false;
}

void CServerConn::PauseReadWatch()
{
    if (m_watchPaused || m_readWatch < 0)
        return;
    if (net::MsgPoster* poster = net::GetMsgPoster())
        poster->UnwatchSocket(this);
    m_watchPaused = true;
}

void CServerConn::OnSocketReadable()
{
    // The watch is level-triggered: bytes this thread leaves where they are would wake it
    // again at once.
    if (!IsAttached() || GetState() < kConnected)
    {
        // The socket closed, or a new one is on its way and its connect drops what the old
        // one left; that connect watches its own socket.
        ReleaseReadWatch();
        return;
    }
    if (m_draining)
    {
        // Inside a drain's nested loop the outer drain goes on later: the bytes are left to
        // the I/O thread, and the watch rests until the outer drain ends.
        PauseReadWatch();
        return;
    }
    // What the bound leaves, the I/O thread reads once the queue is read down; the drain of
    // what is queued is running or on its way meanwhile, and the watch rests until it ends,
    // rather than waking this thread for bytes it may not read yet.
    bool cut = false;
    if (!ReadArrived(cut))
        PauseReadWatch();
    if ((!cut && GetRecvQueue().IsEmpty()) || m_posted.exchange(true))
    {
        // Nothing came, or a drain message is on its way and takes these packets too.
        return;
    }
    DrainPkgs();
}

int CServerConn::DrainPkgs()
{
    if (m_draining)
    {
        // The outer drain is still reading; it looks at the queue again when it ends.
        return 0;
    }
    m_draining = true;
    m_yield = false;
    platform::PromptHold holdBoxes;
    const bool quote = m_kind == kQuoteConn;
    if (quote)
        NoteArrival(SteadyNs());
    if (quote && GetRecvQueue().GetCount() >= kBacklogNodes)
    {
        g_backlog = true;
    }
    if (quote && IsRecvPaused())
    {
        // The feed outruns the GUI thread: windows take the cheaper path.
        net::MarkQuoteBurst();
    }
    // A copy, so that the packet stays whole whatever the handler does to the queues.
    alignas(8) char packet[CPacket::kMaxPacket];
    const char* next = nullptr;
    int dispatched = 0;
    int64_t spentNs = 0;
    bool more = true;
    while (more)
    {
        more = false;
        const net::PacketCutter::Cut cut = m_cutter.Next(next);
        if (cut == net::PacketCutter::Cut::Packet)
        {
            std::memcpy(packet, next, LengthWord(next));
            ++dispatched;
            ++m_dispatchedPkgs;
            Dispatch(packet);
            more = true;
        }
        else if (cut == net::PacketCutter::Cut::NodeDone)
        {
            if (quote && dispatched > kQuoteSlice)
                m_yield = true;
            else
                more = true;
        }
        else if (cut == net::PacketCutter::Cut::FrameError)
        {
            // A length no packet has: nothing after it can be cut, so the stream is dropped
            // and the connection closed rather than dispatching what follows as packets.
            GetSystem().WriteLog(0, LOG_ERROR, "%s: bad packet length, connection closed", m_name);
            FreeRecvQueue();
            Close(1);
            m_posted.store(false);
            PostDrain();
        }
        else
        {
            // The queue ran dry. Packets that came in meanwhile are read now rather than
            // behind a new message at the back of the GUI thread's queue; the receive pump
            // restarts first if it waited for this drain.
            ResumeRecv();
            more = (quote && AwaitClosePackets(spentNs)) || ReclaimDrain();
        }
    }
    m_draining = false;
    ResumeRecv();
    if (m_watchPaused)
    {
        m_watchPaused = false;
        if (net::MsgPoster* poster = net::GetMsgPoster())
            poster->WatchSocket(this, m_readWatch);
    }
    if (m_yield)
    {
        // The posted flag stays set: this message, at the back of the GUI queue, goes on.
        net::PostSocketMsg(this, net::kMsgDrain);
        return dispatched;
    }
    if (quote && g_backlog)
    {
        // Only a backlog that outlived the drain is worth a line: a drain that emptied the
        // queue would write one every few seconds of a busy feed.
        const int left = static_cast<int>(GetRecvQueue().GetCount());
        if (left > 0)
            GetSystem().WriteLog(0, LOG_LOG, "Message queue clearn: left:%d", left);
        g_backlog = false;
    }
    return dispatched;
}

void CServerConn::UpdateTraffic()
{
    UpdateTraffic(platform::TickCount());
}

void CServerConn::UpdateTraffic(uint64_t nowMs)
{
    const uint64_t elapsed = nowMs > m_lastTick ? nowMs - m_lastTick : 0;
    m_lastTick = nowMs;
    if (!IsAttached())
    {
        return;
    }
    m_stat.totalMs += elapsed;
    auto update = [&](uint64_t bytes, uint64_t count, uint64_t& lastBytes, uint64_t& lastCount,
                      uint64_t& total, uint64_t& avg, uint64_t& max) {
        const uint64_t moved = (bytes - lastBytes) + kSegmentOverhead * (count - lastCount);
        lastBytes = bytes;
        lastCount = count;
        total += moved;
        if (m_stat.totalMs > 0)
        {
            avg = total * 1000 / m_stat.totalMs;
        }
        if (elapsed > 0)
        {
            max = std::max(max, moved * 1000 / elapsed);
        }
    };
    update(GetRecvBytes(), GetRecvCount(), m_lastRecvBytes, m_lastRecvCount, m_stat.totalIn,
           m_stat.avgIn, m_stat.maxIn);
    update(GetSentBytes(), GetSendCount(), m_lastSentBytes, m_lastSendCount, m_stat.totalOut,
           m_stat.avgOut, m_stat.maxOut);
}

int CServerConn::RunLostConnDlg(const char* text)
{
    if (m_lostDlgOpen)
    {
        return 0;
    }
    m_lostDlgOpen = true;
    int result = IDOK;
    if (net::LostConnDlgHost* host = g_lostDlgHost.load())
    {
        m_pLostDlg = host->Create(text);
        result = host->Run(m_pLostDlg);
        host->Destroy(m_pLostDlg);
        m_pLostDlg = nullptr;
    }
    else
    {
        platform::MessageBox(text != nullptr ? text : "", "Lost connection.");
    }
    m_lostDlgOpen = false;
    return result;
}

void CServerConn::CloseLostConnDlg()
{
    if (m_pLostDlg != nullptr)
    {
        if (net::LostConnDlgHost* host = g_lostDlgHost.load())
            host->Close(m_pLostDlg);
    }
}
