/*
 * Keeps the client's session with the order server: it walks a list of server addresses until one
 * answers the logon, then passes incoming packets on. ConnectNext starts a connect, OnConnect
 * sends the logon, and OnLogonReply either sets up the session or ends it. OnLost goes to the next
 * address as long as m_logonPending is set, and reports the loss otherwise. Because connects and
 * losses are reported later, m_staleConnects and m_staleLosses count reports belonging to dropped
 * connections. Callers can wait for earlier requests to be answered by means of a stamped
 * heartbeat whose echo comes back in order.
 */
#include "COrderServer.h"

#include "CPacket.h"
#include "CSystem.h"
#include "ChartEngine.h"
#include "Clock.h"
#include "MsgPoster.h"
#include "OrderLogon.h"
#include "Prompts.h"
#include "QuoteManagerLink.h"
#include "WindowHooks.h"
#include "st_Order.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The instance constructed last; null before the first one and after that one is destroyed.
COrderServer* g_orderServer = nullptr;

// Reads two bytes in the machine's own byte order, so on a little-endian machine the bytes 2C 01
// give 300. The caller must make sure that offset + 2 lies inside the packet.
uint16_t Word(const char* packet, int offset)
{
    uint16_t value;
    // memcpy because offset need not be aligned for a uint16_t.
    std::memcpy(&value, packet + offset, 2);
    return value;
}

} // namespace

COrderServer* GetOrderServer()
{
    return g_orderServer;
}

COrderServer::COrderServer()
{
    m_kind = kOrderConn;
    std::strcpy(m_name, "OrderServer");
    g_orderServer = this;
    net::SetOrderServerLink(this);
}

// StopIo comes first, while the members and overrides of this class still exist. Both
// registrations are cleared only if they still name this object, so destroying an older instance
// does not unregister a newer one.
COrderServer::~COrderServer()
{
    StopIo();
    if (&net::GetOrderServerLink() == this)
        net::SetOrderServerLink(nullptr);
    if (g_orderServer == this)
        g_orderServer = nullptr;
}

// True from the start of a connect until its loss has been handled, not just while a socket is
// open. DropConnection relies on this to act during a pending or deferred connect as well.
bool COrderServer::IsAttached() const
{
    // A stale loss report can set the state to 0 while the next connect is on its way.
    return GetState() != kDisconnected || CSocketBase::IsAttached() || m_lostPending ||
           m_connectPending || m_connectDeferred;
}

bool COrderServer::IsConnecting() const
{
    return !CSocketBase::IsAttached() &&
           (GetState() == kConnecting || m_connectPending || m_connectDeferred);
}

uint32_t COrderServer::GetTrafficCount() const
{
    return GetDispatchedPkgs() + GetQueuedPkgs();
}

// ---- connecting and failover ----

void COrderServer::RestartServerList()
{
    // ConnectNext tries the entry the counter stands on, so the next call begins with entry 0.
    // FailOver, in contrast, advances before it connects.
    GetSystem().SetServerListCounter(0);
}

// Returns 1 when a connect is under way or deferred, 0 when the list has run out. With unusable
// entries it and FailOver call each other; each round raises the counter by one, so the recursion
// ends at the first index that has no address.
int COrderServer::ConnectNext()
{
    CSystem& system = GetSystem();
    SetState(kConnecting);
    if (m_staleConnects > 0)
    {
        // Resumed when the dropped connect reports (OnConnect).
        m_connectDeferred = true;
        return 1;
    }
    if (system.GetServerListCounter() < 0)
        system.SetServerListCounter(0);
    net::OrderServerAddr entry;
    if (!net::ReadOrderServerAddr(system.GetServerListCounter(), entry))
    {
        system.WriteLog(0, LOG_ERROR, "No more Order server to connect");
        SetState(kDisconnected);
        return 0;
    }
    system.WriteLog(0, LOG_LOG, "Try to connect to OrderServer %s %d", entry.host.c_str(),
                    entry.port);
    // An entry no connect can start for fails now: nothing else would move the walk on.
    const bool usable = entry.port > 0 && entry.port <= 0xFFFF;
    // Ports such as 0 or 70000 are turned down without calling Connect. Any result other than -2
    // is taken as a connect in progress that OnConnect will report.
    if (!usable || Connect(entry.host.c_str(), entry.port) == -2)
    {
        system.WriteLog(0, LOG_ERROR, "Can not connect to OrderServer!");
        // Set before FailOver, which returns 0 without touching the state when there is no further
        // entry.
        SetState(kDisconnected);
        return FailOver();
    }
    m_connectPending = true;
    return 1;
}

// Abandons the connection without failover or a lost-connection box. Reports still due become
// stale ones: a drop during a pending connect raises m_staleConnects from 0 to 1, a following
// ConnectNext is deferred, and OnConnect lowers the count to 0 and resumes it.
void COrderServer::DropConnection()
{
    if (!IsAttached())
        return;
    // The two pending flags must be counted before they are cleared below, or a late report would
    // be taken for one of the next connection.
    m_staleConnects += m_connectPending ? 1 : 0;
    m_staleLosses += m_lostPending ? 1 : 0;
    m_connectPending = false;
    m_connectDeferred = false;
    m_lostPending = false;
    m_logonPending = false;
    // Makes Dispatch ignore packets still queued from this connection; the next OnConnect that is
    // not stale clears it.
    m_dropped = true;
    Disconnect();
    FailAnswerWaits();
}

// The counter moves only if the next entry exists, so at the end of the list it stays on the last
// entry read.
int COrderServer::FailOver()
{
    CSystem& system = GetSystem();
    const int next = system.GetServerListCounter() + 1;
    net::OrderServerAddr entry;
    if (!net::ReadOrderServerAddr(next, entry))
        return 0;
    system.SetServerListCounter(next);
    return ConnectNext();
}

int COrderServer::OnConnect(int error)
{
    if (m_staleConnects > 0)
    {
        // The result of a dropped connect. One that connected was closed by the drop, so
        // its loss is still to come.
        --m_staleConnects;
        m_staleLosses += error == 0 ? 1 : 0;
        if (m_connectDeferred)
        {
            m_connectDeferred = false;
            ConnectNext();
        }
        return 0;
    }
    m_connectPending = false;
    m_dropped = false;
    // The base class runs first because the GetState() check further down decides whether the
    // logon is sent.
    CServerConn::OnConnect(error);
    m_pkgsSinceConnect = 0;
    // A deal sequence of the previous connection never completes.
    DropBuildDeal();
    if (error != 0)
    {
        GetSystem().WriteLog(0, LOG_ERROR, "Can not connect to OrderServer!");
        FailOver();
        return 0;
    }
    // The socket connected: its loss is reported once, and until the logon is answered
    // that loss moves on to the next server.
    m_lostPending = true;
    m_logonPending = true;
    m_heartBeat.OnConnected(platform::TickCount());
    if (GetState() != kConnected)
        return 0;
    GetSystem().WriteLog(0, LOG_LOG, "OrderServer Connected! Verify UserName and Password");
    SendLogon();
    return 0;
}

int COrderServer::OnLost()
{
    // A loss already accounted for by DropConnection or a stale connect; handling it would disturb
    // the connection that has since taken over.
    if (m_staleLosses > 0)
    {
        --m_staleLosses;
        return 0;
    }
    m_lostPending = false;
    if (m_logonPending)
    {
        // Dropped, silent or unreadable before it answered the logon: try the next server.
        m_logonPending = false;
        GetSystem().WriteLog(0, LOG_ERROR, "OrderServer closed before the logon was answered");
        FailOver();
        return 0;
    }
    FailAnswerWaits();
    net::PostStatus(net::kStatusOrder);
    const int flags = GetSystem().GetSessionFlags();
    // The box appears only for an active session that has not suppressed it, and only if none is
    // open. A refused logon, a server logout and Logout all clear kSessionActive, so the loss that
    // follows them stays silent.
    if ((flags & CSystem::kSessionActive) != 0 && (flags & CSystem::kSessionNoLostConnDlg) == 0 &&
        !HasLostConnDlg())
        RunLostConnDlg("Lost Connection to OrderServer");
    return 0;
}

// Returns 0 if the request does not fit a packet or cannot be queued. m_logonPending stays set in
// that case, so the logon timeout in CheckHeartBeat still applies.
int COrderServer::SendLogon()
{
    CSystem& system = GetSystem();
    net::LogonRequest request;
    request.firm = system.GetFirmPrefix();
    request.user = system.GetUserName();
    request.password = system.GetScrambledPwd();
    request.heartBeatSec = system.GetSettings().heartBeatSeconds;
    request.localAddr = static_cast<int32_t>(GetLocalAddr());
    request.clientVersion = static_cast<uint16_t>(system.GetShortVersion());
    request.clientValue = static_cast<int32_t>(system.GetVersion());
    // Tests a single bit of the setting: CHK = 12 turns it on, CHK = 7 does not.
    request.openOrdersOnly = (system.ReadCfgInt("LOGON", "CHK") & 8) != 0;
    alignas(8) char buffer[CPacket::kMaxPacket];
    CPacket pkt;
    const char* packet = net::BuildLogon(pkt, buffer, request);
    if (packet == nullptr)
    {
        system.WriteLog(0, LOG_ERROR, "OrderServer: logon request too long");
        return 0;
    }
    return Send(packet, "logon") ? 1 : 0;
}

// ---- heartbeat ----

int COrderServer::CheckHeartBeat(uint64_t nowMs)
{
    const GlobalSettings& settings = GetSystem().GetSettings();
    if (m_logonPending && GetState() == kConnected)
    {
        // While the logon is unanswered only this timeout applies; regular heartbeats are neither
        // checked nor sent. The method still returns 1 here, since 0 is kept for a missed
        // heartbeat that the caller has to report.
        if (m_heartBeat.LogonTimedOut(nowMs, settings.heartBeatSeconds, settings.heartBeatMissed))
        {
            // The loss this causes moves the walk on (OnLost).
            GetSystem().WriteLog(0, LOG_ERROR, "OrderServer did not answer the logon in time");
            Disconnect();
        }
        return 1;
    }
    switch (
        m_heartBeat.Check(nowMs, settings.heartBeatSeconds, settings.heartBeatMissed, IsLoggedOn()))
    {
    case OrderHeartBeat::kMissed:
        // Disconnect first: the caller tells the user, and the session stays active so the
        // timer reconnects.
        Disconnect();
        return 0;
    case OrderHeartBeat::kSend:
        // The stamp is the low 32 bits of the millisecond clock, which wraps after about 49.7
        // days.
        SendHeartBeat(static_cast<uint32_t>(nowMs));
        break;
    default:
        break;
    }
    return 1;
}

int COrderServer::SendHeartBeat(uint32_t stamp)
{
    alignas(8) char buffer[CPacket::kMaxPacket];
    CPacket pkt;
    return Send(net::BuildHeartBeat(pkt, buffer, stamp), "heartbeat") ? 1 : 0;
}

// ---- dispatch ----

int COrderServer::Dispatch(const char* packet)
{
    if (m_dropped)
        return 0;
    // The first word is the packet's length including itself and the second its type, so anything
    // under 4 bytes has no type to read.
    const int length = Word(packet, 0);
    if (length >= 4)
    {
        switch (Word(packet, 2))
        {
        case net::kPktLogonReply:
            OnLogonReply(packet, length);
            break;
        case net::kPktServerLogout:
            OnServerLogout(packet, length);
            break;
        case net::kPktHeartBeatEcho:
            OnHeartBeatEcho(packet, length);
            break;
        case net::kPktQuoteAddrList:
            OnQuoteAddrList(packet, length);
            break;
        default:
            DispatchRecord(packet, length);
            break;
        }
    }
    else
    {
        DropShort(length);
    }
    // Posted for the first packet of each connection only, as OnConnect sets the count back to 0.
    if (m_pkgsSinceConnect == 0)
        net::PostStatus(net::kStatusOrder);
    ++m_pkgsSinceConnect;
    // Every packet that gets this far counts as a sign of life, including malformed ones and types
    // without a handler.
    m_heartBeat.OnReceive(platform::TickCount());
    return 0;
}

// Returns 1 only for an accepted logon. The order matters: addresses, rights and credential are in
// place before the quote connections start, and old trade data is cleared before StartSession.
int COrderServer::OnLogonReply(const char* packet, int /*length*/)
{
    // Read from the queue after the socket closed: the loss that follows walks on.
    if (!CSocketBase::IsAttached())
        return 0;
    CSystem& system = GetSystem();
    CloseLostConnDlg();
    net::LogonReply reply;
    if (!net::ParseLogonReply(packet, reply))
    {
        // Neither accepted nor refused: this server cannot be used. The loss moves on.
        system.WriteLog(0, LOG_ERROR, "OrderServer: logon reply cut short, connection closed");
        // m_logonPending is deliberately still set here, which is what makes OnLost try the next
        // server.
        Disconnect();
        return 0;
    }
    // Cleared for a refusal too: a server that says no has answered, so the walk does not go on to
    // other servers.
    m_logonPending = false;
    st_Trader& trader = system.GetLogonTrader();
    if (!reply.accepted)
    {
        trader.LoginName[0] = '\0';
        trader.TraderFlags = 0;
        std::memset(trader.TraderRights, 0, sizeof trader.TraderRights);
        char text[600];
        std::snprintf(text, sizeof text, "OrderSever Logon Error:%s", reply.reason.c_str());
        system.WriteLog(0, LOG_ERROR, "%s", text);
        // Must come before Disconnect, so that OnLost finds the session inactive and opens no
        // second box.
        system.SetSessionFlags(system.GetSessionFlags() & ~CSystem::kSessionActive);
        m_logonMemory.reset();
        Disconnect();
        SetState(kDisconnected);
        // The menus of the trader who was logged on go with the trader.
        GetShellHooks().UpdateAdminMenu();
        // Inside the drain the box waits until the packets have been handled.
        platform::MessageBox(text);
        return 0;
    }
    // Saved only once the server has accepted the logon; a refusal discards it unsaved.
    if (m_logonMemory)
    {
        m_logonMemory->Save(system);
        m_logonMemory.reset();
    }

    m_traderId = reply.traderId;
    m_traderFlags = reply.traderFlags;
    std::strncpy(trader.LoginName, system.GetUserName().c_str(), sizeof trader.LoginName - 1);
    trader.LoginName[sizeof trader.LoginName - 1] = '\0';
    trader.TraderId = reply.traderId;
    trader.TraderFlags = reply.traderFlags;
    trader.BranchId = reply.branchId;
    net::GetQuoteManagerLink().SetRights(reply.traderFlags);

    CServerClock& clock = system.GetServerClock();
    clock.SetServerTime(reply.serverTime, reply.year, reply.month, reply.day, reply.hour,
                        reply.minute, reply.second);
    // Midnight of the server's date, not of the local one: a reply stamped 14:30 gives 00:00 of
    // that same day.
    system.SetTradingDayStart(clock.MakeTime(reply.year, reply.month, reply.day, 0, 0, 0));
    platform::GetChartEngine().SetCurrMktTime(reply.year, reply.month, reply.day, reply.hour,
                                              reply.minute);

    if (!reply.notice.empty())
    {
        system.WriteLog(0, LOG_MSG, "%s", reply.notice.c_str());
        platform::MessageBox(reply.notice);
    }
    // Has to precede the AwaitAnswers call at the end, which gives up unless IsLoggedOn() holds.
    SetState(kLoggedOn);

    // Clearing first keeps servers of an earlier logon from surviving when the new list is
    // shorter.
    system.ClearServerAddr();
    for (const net::QuoteServerAddr& addr : reply.quoteServers)
    {
        system.SetServerAddr(addr.kind, addr.addr, addr.port);
        char key[8];
        char value[32];
        std::snprintf(key, sizeof key, "%d", addr.kind);
        // At most 10 digits, a comma and 11 characters for the port, 22 in all, so value always
        // has room for the terminator.
        std::snprintf(value, sizeof value, "%u,%d", addr.addr, addr.port);
        system.WriteCfgStr("SERVERIPADDR", key, value);
    }
    if (reply.droppedServers > 0)
        system.WriteLog(0, LOG_ERROR, "OrderServer: %d quote server addresses beyond %d ignored",
                        reply.droppedServers, net::LogonReply::kMaxQuoteServers);

    // A block the reply does not carry leaves nothing of an earlier logon behind.
    if (reply.hasTradingParams)
    {
        LogonPriceMult = reply.priceMultiplier;
        LogonOvernightMult = reply.overnightMultiplier;
        LogonMarketFactor = reply.marketOrderFactor;
        LogonLowPriceLimit = reply.lowPriceThreshold;
        LogonOrderCharge = reply.orderCharge;
    }
    else
    {
        ResetLogonTradingParams();
    }
    std::memset(m_quoteCredential, 0, sizeof m_quoteCredential);
    if (reply.hasFirm)
    {
        system.SetLogonIdentity(reply.firm, system.GetUserName(), system.GetScrambledPwd());
        // Copies at most one byte less than the array; the memset above supplies the terminator.
        std::strncpy(m_quoteCredential, reply.quoteCredential.c_str(),
                     sizeof m_quoteCredential - 1);
    }
    m_serverVersion = reply.serverVersion;
    m_rights = reply.rights;
    // Copies the full size of TraderRights, so the rights in the reply must be at least that
    // large.
    std::memcpy(trader.TraderRights, reply.rights.data(), sizeof trader.TraderRights);

    // The major version is the high byte and the minor the low one: 0x0205 is logged as 2.5.
    system.WriteLog(0, LOG_LOG, "Login to OrderServer Successful! %d.%d, Retriving data.....",
                    m_serverVersion >> 8, m_serverVersion & 0xFF);
    m_heartBeat.OnLogon(platform::TickCount());

    net::GetQuoteManagerLink().ConnectServers();
    system.ClearTradeData();
    GetShellHooks().UpdateAdminMenu();
    system.StartSession();
    if ((m_rights[0] & kRightNoQuotes) != 0)
        GetShellHooks().LoadDefaultDesktop();
    system.ShowNotices();

    // The echo of this heartbeat follows the replies to everything the session start asked.
    AwaitAnswers([](bool answered) {
        if (!answered)
            return;
        CSystem& session = GetSystem();
        if (session.IsTriggerSetPassPending())
            session.OnSessionRequestsAnswered();
        // The session's records are in: windows kept from the last user are filled again.
        GetTradingWindowHooks().OnSessionDataLoaded();
    });
    return 1;
}

// Marks the session inactive but leaves the socket open; when the loss comes, OnLost shows no box
// because of the cleared flag.
int COrderServer::OnServerLogout(const char* packet, int /*length*/)
{
    CPacket pkt;
    pkt.Attach(packet, 4);
    const std::string reason = pkt.GetStr();
    CSystem& system = GetSystem();
    system.WriteLog(0, LOG_ERROR, "OrderServer logout %s", reason.c_str());
    system.SetSessionFlags(system.GetSessionFlags() & ~CSystem::kSessionActive);
    platform::MessageBox(reason);
    return 0;
}

// Matches an echo to the waits by its stamp. Echoes that match no wait, such as those of regular
// heartbeats, are ignored.
int COrderServer::OnHeartBeatEcho(const char* packet, int /*length*/)
{
    CPacket pkt;
    pkt.Attach(packet, 4);
    const auto stamp = static_cast<uint32_t>(pkt.GetInt());
    if (pkt.HasError())
        return 0;
    const auto wait = std::find_if(m_answerWaits.begin(), m_answerWaits.end(),
                                   [stamp](const AnswerWait& w) { return w.stamp == stamp; });
    if (wait == m_answerWaits.end())
        return 0;
    // Echoes come in order: the waits before this one lost theirs (a cut packet) and are
    // answered as well.
    std::vector<std::function<void(bool)>> answered;
    // With waits A, B and C, the echo of B answers A and B and leaves C. The callbacks are moved
    // out and the entries erased before any of them runs, because a callback may call AwaitAnswers
    // and change the queue.
    for (auto it = m_answerWaits.begin(); it != wait + 1; ++it)
        answered.push_back(std::move(it->done));
    m_answerWaits.erase(m_answerWaits.begin(), wait + 1);
    for (auto& done : answered)
        done(true);
    return 0;
}

// On false, done is never called and the caller must handle that itself. On true it is called
// later: with true when the echo arrives, with false when the connection is lost or dropped.
bool COrderServer::AwaitAnswers(std::function<void(bool answered)> done)
{
    if (!IsLoggedOn())
        return false;
    // The top bit is always set and the lower 31 bits count up, so the first stamp is 0x80000001.
    // The mask keeps the counter from spilling into the top bit when it wraps.
    const uint32_t stamp = 0x80000000u | (++m_answerWaitCount & 0x7FFFFFFFu);
    if (SendHeartBeat(stamp) == 0)
        return false;
    m_answerWaits.push_back({stamp, std::move(done)});
    return true;
}

void COrderServer::FailAnswerWaits()
{
    // The queue is emptied before the callbacks run, so one that adds a wait or gets back here
    // does not disturb the loop.
    std::deque<AnswerWait> failed;
    failed.swap(m_answerWaits);
    for (AnswerWait& wait : failed)
        wait.done(false);
}

// The list replaces the current addresses even when it was cut short: the entries read up to the
// cut are used. Unlike the logon reply, it is not written to the configuration.
int COrderServer::OnQuoteAddrList(const char* packet, int /*length*/)
{
    CSystem& system = GetSystem();
    std::vector<net::QuoteServerAddr> list;
    if (!net::ParseQuoteAddrList(packet, list))
        system.WriteLog(0, LOG_ERROR, "OrderServer: quote address list cut short, %d kept",
                        static_cast<int>(list.size()));
    system.ClearServerAddr();
    for (const net::QuoteServerAddr& addr : list)
        system.SetServerAddr(addr.kind, addr.addr, addr.port);
    net::GetQuoteManagerLink().ConnectServers();
    return 0;
}

// ---- requests ----

bool COrderServer::Send(const char* packet, const char* what)
{
    if (packet == nullptr || !QueuePkg(packet))
    {
        GetSystem().WriteLog(0, LOG_ERROR, "OrderServer: %s not sent, no connection", what);
        return false;
    }
    StartSend();
    return true;
}

// The session is marked inactive even without a socket, so a loss still to come raises no box.
// Returns -1 if there was no connection to log out from.
int COrderServer::Logout()
{
    CSystem& system = GetSystem();
    system.SetSessionFlags(system.GetSessionFlags() & ~CSystem::kSessionActive);
    if (!CSocketBase::IsAttached())
        return -1;
    alignas(8) char buffer[CPacket::kMaxPacket];
    CPacket pkt;
    Send(net::BuildLogout(pkt, buffer), "logout");
    return 0;
}

// Needs a completed logon and returns 0 otherwise. The addresses arrive later through
// OnQuoteAddrList, so 1 means only that the request was queued.
int COrderServer::RequestQuoteServers()
{
    if (!IsLoggedOn())
        return 0;
    GetSystem().WriteLog(0, LOG_LOG, "Request QuoteServer Address!");
    alignas(8) char buffer[CPacket::kMaxPacket];
    CPacket pkt;
    return Send(net::BuildQuoteAddrRequest(pkt, buffer), "quote address request") ? 1 : 0;
}

int COrderServer::SendOMCmd(const char* text)
{
    alignas(8) char buffer[CPacket::kMaxPacket];
    CPacket pkt;
    return Send(net::BuildCommand(pkt, buffer, text), "OMCmd") ? 1 : 0;
}

// Queues the request without calling StartSend, unlike the requests that go through Send, so 1
// does not mean that sending has begun.
int COrderServer::RequestMail(int traderId, int lastMailSeq)
{
    alignas(8) char buffer[CPacket::kMaxPacket];
    CPacket pkt;
    const char* packet = net::BuildMailRequest(pkt, buffer, traderId, lastMailSeq);
    if (packet == nullptr || !QueuePkg(packet))
    {
        GetSystem().WriteLog(0, LOG_ERROR, "OrderServer: mail request not sent, no connection");
        return 0;
    }
    return 1;
}
