#pragma once
// The connection to the broker's order server: walks the "SERVERS" list until a server
// answers, logs on, turns the logon reply into the session's identity, rights, clock and
// quote-server addresses, keeps the link alive with heartbeats and dispatches what arrives.
// GUI thread, like every CServerConn handler; installs itself as the order-server link and
// request target for its lifetime.

#include "COrderMessageHandlers.h"
#include "CServerConn.h"
#include "OrderHeartBeat.h"
#include "OrderServerLink.h"
#include "ServerLinks.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

class COrderServer : public CServerConn,
                     public COrderMessageHandlers,
                     public net::OrderServerLink,
                     public net::RequestTarget
{
public:
    // First rights word: the trader has no quote service, so the default desktop is read now.
    static constexpr int32_t kRightNoQuotes = 0x2000;

    COrderServer();
    ~COrderServer() override;

    // ---- net::OrderServerLink and net::RequestTarget ----
    bool IsLoggedOn() const override { return CServerConn::IsLoggedOn(); }
    // From a connect attempt until its connection has been reported lost: a failover walk
    // in progress goes on by itself.
    bool IsAttached() const override;
    bool IsConnecting() const override;
    // One timer tick: gives up on a logon that was not answered in time (then fails over),
    // sends heartbeats while the server is silent, and disconnects (returning 0) when it
    // stayed silent past the miss limit. Shows nothing.
    int CheckHeartBeat(uint64_t nowMs) override;
    void RestartServerList() override;
    // Connects to the "SERVERS" entry of the server-list counter; 1 when a connect was
    // started, 0 when no entry is left. An entry that cannot be tried fails over at once.
    int ConnectNext() override;
    // Drops the connection, or the connect in flight, for a new logon: whatever the socket
    // layer still reports of it is ignored, so its loss neither fails over nor asks the user,
    // and packets it left behind are not handled.
    void DropConnection() override;
    void RememberOnLogon(const net::LogonMemory& memory) override { m_logonMemory = memory; }
    void UpdateTraffic(uint64_t nowMs) override { CServerConn::UpdateTraffic(nowMs); }
    st_TrafficStat GetTrafficStat() const override { return CServerConn::GetTrafficStat(); }
    uint32_t GetTrafficCount() const override;
    const char* GetHost() const override { return CServerConn::GetHost(); }
    int GetPort() const override { return CServerConn::GetPort(); }
    int GetServerVersion() const override { return m_serverVersion; }
    const char* GetQuoteCredential() const override { return m_quoteCredential; }
    bool QueuePkg(const char* packet) override { return CServerConn::QueuePkg(packet) != 0; }
    void StartSend() override { CSocketBase::StartSend(); }
    void Flush() override { StartSend(); }
    int DrainPkgs() override { return CServerConn::DrainPkgs(); }
    bool IsDraining() const override { return CServerConn::IsDraining(); }

    // ---- the connection ----
    int OnConnect(int error) override;
    int OnLost() override;
    // One received packet: its handler, then the first-packet status refresh, the packet
    // count and the last-receive stamp.
    int Dispatch(const char* packet) override;

    int SendLogon();
    int OnLogonReply(const char* packet, int length);
    int OnServerLogout(const char* packet, int length);
    int OnHeartBeatEcho(const char* packet, int length);
    int OnQuoteAddrList(const char* packet, int length);

    // Sends the logout packet and ends the session (no reconnect); -1 without a connection.
    int Logout() override;
    // Asks for the quote-server addresses; only when logged on.
    int RequestQuoteServers() override;
    // A control command; 0 (logged) when no connection takes it.
    int SendOMCmd(const char* text) override;
    int RequestMail(int traderId, int lastMailSeq) override;
    bool AwaitAnswers(std::function<void(bool answered)> done) override;

    int GetTraderId() const { return m_traderId; }
    int GetTraderFlags() const { return m_traderFlags; }
    int32_t GetRights(int index) const { return m_rights.at(static_cast<size_t>(index)); }
    int GetPkgsSinceConnect() const { return m_pkgsSinceConnect; }
    int GetHeartBeatsSent() const { return m_heartBeat.GetSent(); }

private:
    // The attempt on the current entry failed: the next entry, when there is one.
    int FailOver();
    int SendHeartBeat(uint32_t stamp);
    // Queues and sends a built packet; false (logged with what) when it could not be queued.
    bool Send(const char* packet, const char* what);

    int32_t m_traderId = 0;
    int32_t m_traderFlags = 0;
    std::array<int32_t, 3> m_rights{};
    char m_quoteCredential[20] = {};
    // What the logon dialog remembers, until the server answers its logon.
    std::optional<net::LogonMemory> m_logonMemory;
    uint16_t m_serverVersion = 0;
    int m_pkgsSinceConnect = 0;
    OrderHeartBeat m_heartBeat;
    // Connected and the logon not yet answered: losing the connection now fails over.
    bool m_logonPending = false;
    // A connected socket whose loss has not been reported yet.
    bool m_lostPending = false;
    // A connect was started and its result has not arrived yet.
    bool m_connectPending = false;
    // Reports of a dropped connection still to come: its connect result and its loss. The
    // socket layer reports them before anything of a later connect.
    int m_staleConnects = 0;
    int m_staleLosses = 0;
    // Dropped and not connected again: received packets belong to the old connection.
    bool m_dropped = false;
    // ConnectNext waits for the result of a dropped connect: until then the socket takes no
    // new one.
    bool m_connectDeferred = false;
    // The callers waiting for the server's answers, by the stamp of the heartbeat whose echo
    // ends each wait, oldest first. Their stamps have the top bit set and count on, so that
    // the echo of a plain heartbeat (a tick count) does not end one.
    struct AnswerWait
    {
        uint32_t stamp;
        std::function<void(bool)> done;
    };
    std::deque<AnswerWait> m_answerWaits;
    uint32_t m_answerWaitCount = 0;
    // Ends every wait unanswered: the connection they were sent on is gone.
    void FailAnswerWaits();
};

// The installed order server, or null.
COrderServer* GetOrderServer();
