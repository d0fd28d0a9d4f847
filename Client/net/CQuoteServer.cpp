/*
 * Runs one quote connection from its connect to its loss: logon, service masks, subscriptions,
 * heartbeat and symbol requests. A successful connect sends the logon, and the accepted reply
 * stores the masks, moves the state to logged on and has the manager ask for its pairs again.
 * Outgoing packets are built in a local buffer and pass through Send. m_subs records what this
 * connection has asked for, so it is emptied on connect and on loss, and duplicates are stopped
 * against it. The last-receive time, set by incoming quote packets, decides when a heartbeat is
 * due.
 */
#include "CQuoteServer.h"

#include "CMarketInfo.h"
#include "CPacket.h"
#include "CQuoteManager.h"
#include "CSymbolData.h"
#include "CSystem.h"
#include "Clock.h"
#include "MsgPoster.h"
#include "OrderServerLink.h"
#include "Prompts.h"
#include "StartupHooks.h"
#include "st_Option.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

namespace {

// Heartbeat timing of a quote connection.
constexpr uint64_t kHeartBeatQuietMs = 5000;
constexpr uint64_t kHeartBeatRestartMs = 15000;

bool IsOptionSymbol(const char* symbol)
{
    return symbol != nullptr && symbol[0] == '+';
}

bool EndsWithPlus(const char* symbol)
{
    // The length is tested first because an empty name has no last character to read.
    const std::size_t n = std::strlen(symbol);
    return n > 0 && symbol[n - 1] == '+';
}

// QueuePkg copies the packet, so callers may build it in a stack buffer that dies on return. False
// means nothing was queued: the packet could not be finished, the socket is not attached or the
// queue refused it.
bool Send(CQuoteServer& server, CPacket& packet)
{
    const char* bytes = packet.Finish();
    if (bytes == nullptr || !server.QueuePkg(bytes))
        return false;
    server.StartSend();
    return true;
}

} // namespace

CQuoteServer::CQuoteServer(CQuoteManager& manager, int index) : m_manager(manager), m_index(index)
{
    // The base starts as an order connection; this kind is what gives the drain its slices, its
    // short waits and the watched socket.
    m_kind = kQuoteConn;
    std::strcpy(m_name, "QuoteServer");
}

CQuoteServer::~CQuoteServer()
{
    // Must come first: once this body ends, the overrides and m_subs are gone, and an I/O callback
    // could still reach them.
    StopIo();
}

int CQuoteServer::OnConnect(int error)
{
    if (error == 0)
    {
        CSystem& sys = GetSystem();
        sys.WriteLog(0, LOG_LOG, "Data,Orignal Rcvbuff size:%d", GetRcvBuf());
        SetRcvBuf(kRcvBufBytes);
        sys.WriteLog(0, LOG_LOG, "Data,new Rcvbuff size:%d", GetRcvBuf());
        // Without probes a link that died silently would show stale prices for ever.
        if (SetKeepAlive(kKeepAliveIdleSec, kKeepAliveIntervalSec, kKeepAliveCount) != 0)
            sys.WriteLog(0, LOG_ERROR, "QuoteServer: keepalive could not be set");
    }
    m_manager.ResetQuotePkts();
    // A new connection has been asked for nothing. Entries left over would make Carries true and
    // SendSubscribe skip pairs this server does not know about.
    m_subs.RemoveAll();
    // The base sets the connected state, or disconnects on an error, so the state test below is
    // meaningful only after this call.
    CServerConn::OnConnect(error);
    if (error != 0)
    {
        GetSystem().WriteLog(0, LOG_ERROR, "Connected to Quote Server Error:%s",
                             CSystem::GetSockErrText(error));
        return 0;
    }
    if (GetState() != kConnected)
        return 0; // closed again before the connect was seen here
    GetSystem().WriteLog(0, LOG_LOG, "QuoteServer Connected. Verify the Username and password");
    SendLogon();
    return 0;
}

int CQuoteServer::SendLogon()
{
    CSystem& sys = GetSystem();
    const st_Trader& trader = sys.GetLogonTrader();
    char name[64];
    // A combined name longer than 63 characters is cut to fit, with its terminator kept.
    std::snprintf(name, sizeof name, "%s.%s", sys.GetFirmPrefix().c_str(),
                  sys.GetUserName().c_str());
    char buffer[CPacket::kMaxPacket];
    CPacket packet;
    packet.Start(buffer, 0);
    packet.PutWord(kPktLogon);
    packet.PutInt(trader.TraderId);
    packet.PutStr(name);
    packet.PutStr(net::GetOrderServerLink().GetQuoteCredential());
    packet.PutByte(sys.GetSettings().heartBeatSeconds);
    packet.PutInt(static_cast<int32_t>(GetLocalAddr()));
    packet.PutWord(static_cast<int>(sys.GetShortVersion()));
    packet.PutInt(m_rights);
    for (int32_t word : trader.TraderRights)
        packet.PutInt(word);
    return Send(*this, packet) ? 0 : -1;
}

// Returns 1 when the reply was a verdict, accepted or refused, and 0 when it was ignored,
// malformed or cut short.
int CQuoteServer::OnLogonReply(const char* packet, int /*length*/)
{
    // Read from the queue after the socket closed: the loss that follows reconnects.
    if (!IsAttached())
        return 0;
    // A reply answers our logon only while that logon waits: on a logged-on connection it is
    // a malformed packet, not the end of the session.
    if (GetState() != kConnected)
        return Refuse(kPktLogonReply);
    CSystem& sys = GetSystem();
    CPacket reply;
    reply.Attach(packet, 3);
    const int result = reply.GetByte();
    // The refusal's reason is a text(100); the acceptance's message a string.
    char text[256];
    reply.GetStrBuf(text, result == 0 ? 100 : static_cast<int>(sizeof text));
    if (reply.HasError())
    {
        // Neither accepted nor refused: dropped with its connection, which the frame's timer
        // connects again as after any loss.
        Refuse(kPktLogonReply);
        sys.WriteLog(0, LOG_ERROR, "QuoteServer: logon reply cut short, connection closed");
        Disconnect();
        return 0;
    }
    // Either verdict ends the wait for a reconnect, so the dialog closes for both; a reply cut
    // short has returned before this.
    CloseLostConnDlg();
    if (result == 0)
    {
        sys.WriteLog(0, LOG_ERROR, "QuoteServer Logon Error:%s!", text);
        // The refusal ends this connection, not the trader's session: the order connection
        // and the other quote server keep reconnecting, and so does this one. The box shows
        // once until this server accepts a logon; its loss raises no second box.
        m_refused = true;
        // The close leads to OnLost later, which reads m_refused, so the flag has to be set before
        // this.
        Disconnect();
        SetState(kDisconnected);
        if (!m_refusalShown)
        {
            m_refusalShown = true;
            // Raised inside the drain, the box is held and shown once the drain has ended.
            platform::MessageBox(std::string("QrderSever Logon Error:") + text);
        }
        return 1;
    }
    m_refusalShown = false;
    sys.WriteLog(0, LOG_LOG, "QuoteServer Logon successful:%s!", text);
    // The two masks are optional: they are read only when eight more bytes, two ints, follow the
    // text. Without them every bit is set and Serves turns no known type away.
    if (reply.GetLength() >= reply.GetLen() + 8u)
    {
        m_maskA = static_cast<uint32_t>(reply.GetInt());
        m_maskB = static_cast<uint32_t>(reply.GetInt());
    }
    else
    {
        m_maskA = 0xFFFFFFFF;
        m_maskB = 0xFFFFFFFF;
    }
    // Counts the silence from the logon, so no heartbeat is due on account of time that passed
    // before it.
    m_lastReceive = platform::TickCount();
    // Has to precede the resubscribing below, since SendSubscribe sends nothing until the state is
    // logged on.
    SetState(kLoggedOn);
    sys.WriteLog(0, LOG_LOG, "QuoteServer Logon Successful!");

    const int flags = sys.GetSessionFlags();
    // With the flag clear this is a later logon, such as a reconnect: the desktop is left alone
    // and only the pairs are asked for again.
    if ((flags & CSystem::kSessionFirstQuoteLogon) == 0)
    {
        m_manager.ResubscribeAll();
        return 1;
    }
    if (!m_manager.AllLoggedOn())
        return 1; // the last server to log on goes on
    sys.SetSessionFlags(flags & ~CSystem::kSessionFirstQuoteLogon);
    if ((flags & CSystem::kSessionDesktopLoaded) == 0)
    {
        // The flags are read afresh because the local copy still holds the first-logon bit, and
        // writing it back would undo the clearing above.
        sys.SetSessionFlags(sys.GetSessionFlags() | CSystem::kSessionDesktopLoaded);
        GetStartupHooks().LoadDefaultDesktop();
    }
    m_manager.ResubscribeAll();
    return 1;
}

int CQuoteServer::OnServerLogout(const char* packet, int /*length*/)
{
    CPacket reader;
    reader.Attach(packet, 3);
    char reason[256];
    reader.GetStrBuf(reason, sizeof reason);
    GetSystem().WriteLog(0, LOG_LOG, "QouteServer logout:%s", reason);
    // The quote server's word ends this connection only: it is dropped, and the frame's timer
    // logs on again while the trader's session lasts.
    if (IsAttached())
        Disconnect();
    return 1;
}

// Clears the state of the lost link first and shows the dialog last, because the dialog is modal
// and holds this call until it closes.
int CQuoteServer::OnLost()
{
    m_manager.CountLost();
    net::PostStatus(net::kStatusQuote);
    m_subs.RemoveAll();
    // Security information asked over the lost link would never be answered.
    if (MarketInfoStore != nullptr)
        MarketInfoStore->ClearPendingSecInfo();
    // A refused logon has said why in its own box.
    const bool refused = std::exchange(m_refused, false);
    // m_refused has been taken and reset by now, so it silences the dialog for one loss only.
    const int flags = GetSystem().GetSessionFlags();
    if (!refused && (flags & CSystem::kSessionActive) != 0 && !HasLostConnDlg() &&
        (flags & CSystem::kSessionNoLostConnDlg) == 0)
        RunLostConnDlg("Lost Connection to Quote server, Try to reconnect.....!");
    return 0;
}

// Only queues the logout packet; the socket stays open, and 0 is returned even if the packet could
// not be queued.
int CQuoteServer::Logout()
{
    if (!IsAttached())
        return -1;
    char buffer[16];
    CPacket packet;
    packet.Start(buffer, sizeof buffer);
    packet.PutWord(kPktLogout);
    Send(*this, packet);
    return 0;
}

bool CQuoteServer::Serves(const char* symbol, int type) const
{
    if (!IsLoggedOn())
        return false;
    if (symbol == nullptr)
    {
        // The list feeds by mask B.
        switch (type)
        {
        case 0:
            return (m_maskB & 0x1) != 0;
        case 1:
            return (m_maskB & 0x2) != 0;
        case 16:
            return (m_maskB & 0x10000) != 0;
        default:
            return false;
        }
    }
    // The first character decides for '#' and '+' names whatever the type, so neither reaches the
    // length test below.
    if (symbol[0] == '#')
        return (m_maskA & 0x0800) != 0;
    if (symbol[0] == '+')
        return (m_maskA & 0x0020) != 0;
    // Names of up to three characters have their own bits for types 0, 1 and 2: type 1 tests
    // 0x2000 for "ABC" but 0x0002 for "ABCD".
    const bool shortName = std::strlen(symbol) <= 3;
    // Indexed by type. Entries 0 to 2 are fillers, as the switch answers those types itself; type
    // 7, for example, tests 0x0080.
    static constexpr uint32_t kMaskOf[] = {0,      0,      0,      0x0008, 0x0010, 0x0020,
                                           0x0040, 0x0080, 0x0100, 0x0200, 0x0400};
    switch (type)
    {
    case 0:
    case 2:
        return (m_maskA & (shortName ? 0x1000u : 0x0001u)) != 0;
    case 1:
        return (m_maskA & (shortName ? 0x2000u : 0x0002u)) != 0;
    case 16:
        return (m_maskA & 0x10000u) != 0;
    default:
        // The range is tested before the table is indexed, so a negative type or one above 10
        // gives false without a read outside it.
        return type >= 3 && type <= 10 && (m_maskA & kMaskOf[type]) != 0;
    }
}

// Matches name and type together, since one symbol may have several entries: type 3 is stored as 3
// << 16 | 1, which is 0x30001.
bool CQuoteServer::Carries(const char* symbol, int type) const
{
    return m_subs.FindPair(symbol, PairValue(type)) != nullptr;
}

void CQuoteServer::ClearCachedData(const char* symbol, int type)
{
    if (symbol[0] == '\0' || IsOptionSymbol(symbol) || EndsWithPlus(symbol))
        return;
    if (symbol[0] == '#')
    {
        if (type == 0 && MarketInfoStore != nullptr)
            MarketInfoStore->GetSecInfo(symbol);
        return;
    }
    // Only these types have a book to empty; for others the symbol is not even looked up.
    const bool cached = type == 1 || type == 3 || (type >= 7 && type <= 10);
    if (!cached)
        return;
    CSymbolData* data = GetSymbol(symbol, 1);
    if (data == nullptr)
        return;
    if (type == 1)
    {
        data->m_lv2Bid.Clear();
        data->m_lv2Ask.Clear();
    }
    else if (type == 3)
    {
        data->m_isldBid.Clear();
        data->m_isldAsk.Clear();
        data->ClearIsldOrders();
    }
    else if (CEcnBook* book = data->GetEcnBook(EcnBookOfDataType(type)))
    {
        book->Clear();
    }
}

// Operation 1 adds the pair and 2 removes it. Returns 1 once the packet is queued, which does not
// mean the server has answered.
int CQuoteServer::SendPair(const char* symbol, int type, int operation)
{
    char buffer[CPacket::kMaxPacket];
    CPacket packet;
    packet.Start(buffer, 0);
    packet.PutWord(kPktSubscribe);
    packet.PutByte(1);
    packet.PutByte(operation);
    packet.PutByte(type);
    packet.PutStr(symbol);
    return Send(*this, packet) ? 1 : 0;
}

int CQuoteServer::SendSubscribe(const char* symbol, int type)
{
    // ClearCachedData reads the first character without a null test, so null is replaced before
    // any use.
    const char* name = symbol != nullptr ? symbol : "";
    if (Carries(name, type))
        return 1;
    // The option itself is requested ahead of its first pair, and only while it is not in the
    // store; a second data type of the same option finds the name in m_subs and skips this.
    if (IsOptionSymbol(name) && IsLoggedOn() && GetOption(name, 0) == nullptr &&
        m_subs.Find(name) == nullptr)
    {
        char buffer[CPacket::kMaxPacket];
        CPacket packet;
        packet.Start(buffer, 0);
        packet.PutWord(kPktOptionReq);
        packet.PutByte(2);
        packet.PutStr(name);
        Send(*this, packet);
    }
    // Done even when not logged on, so old book data does not stay on view while the pair cannot
    // be asked for.
    ClearCachedData(name, type);
    if (!IsLoggedOn())
        return 0;
    // Recorded only after the packet was queued; a failed send leaves the pair uncarried, and the
    // next call tries again.
    if (SendPair(name, type, 1))
        m_subs.Add(name, PairValue(type));
    return 0;
}

int CQuoteServer::SendUnsubscribe(const char* symbol, int type)
{
    const char* name = symbol != nullptr ? symbol : "";
    // The entry goes whether or not the server can be told; a pair that was not carried sends
    // nothing.
    if (m_subs.RemovePair(name, PairValue(type)) == 0)
        return 0;
    if (IsLoggedOn())
        SendPair(name, type, 2);
    return 1;
}

// Heartbeats go out only between 5 and 15 seconds after the mark, and only after 5 seconds of
// silence. With mark and last receive at 100000, a tick at 105001 sends one; a tick at 115001
// sends none and moves both to 115001.
int CQuoteServer::CheckHeartBeat(uint64_t nowMs)
{
    if (GetSystem().GetSettings().heartBeatSeconds == 0 ||
        nowMs <= m_heartBeatMark + kHeartBeatQuietMs || !IsLoggedOn())
        return 0;
    if (nowMs > m_heartBeatMark + kHeartBeatRestartMs)
    {
        m_heartBeatMark = nowMs;
        m_lastReceive = nowMs;
        return 0;
    }
    if (nowMs <= m_lastReceive + kHeartBeatQuietMs)
        return 0;
    // Sending counts as activity, so the next heartbeat waits another full quiet time, even if
    // this send fails.
    m_lastReceive = nowMs;
    ++m_heartBeats;
    char buffer[16];
    CPacket packet;
    packet.Start(buffer, sizeof buffer);
    packet.PutWord(kPktHeartBeat);
    // Keeps the low 32 bits of the millisecond count, so the value wraps.
    packet.PutInt(static_cast<int32_t>(nowMs));
    return Send(*this, packet) ? 1 : 0;
}

int CQuoteServer::RequestSymbolDesc(const char* symbol, int flags)
{
    if (symbol == nullptr || IsOptionSymbol(symbol) || !IsLoggedOn())
        return 0;
    const int number = m_manager.NextRequestNumber();
    char buffer[CPacket::kMaxPacket];
    CPacket packet;
    packet.Start(buffer, 0);
    packet.PutWord(kPktSymbolDesc);
    packet.PutWord(flags);
    packet.PutStr(symbol);
    if (!Send(*this, packet))
        return 0;
    // Noted only once the packet is queued, so a failed send leaves no entry waiting. The reply is
    // dispatched on this same thread and cannot be handled before the entry exists.
    m_manager.GetPendingRequests().SetAt(number, static_cast<uint32_t>(platform::TickCount()));
    return number;
}

int CQuoteServer::Dispatch(const char* packet)
{
    // The packet starts with its length in two bytes; copying them out avoids relying on the
    // pointer's alignment.
    uint16_t length;
    std::memcpy(&length, packet, 2);
    return DispatchQuote(packet, length);
}

void CQuoteServer::OnSyncReply(int32_t request)
{
    m_manager.GetPendingRequests().Remove(request);
}

void CQuoteServer::OnQuotePacket()
{
    if (m_manager.CountQuotePkt())
        net::PostStatus(net::kStatusQuote);
    // Puts off the heartbeat: while quote packets keep coming less than 5 seconds apart, none is
    // due.
    m_lastReceive = platform::TickCount();
}
