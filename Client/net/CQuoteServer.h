#pragma once
// One of the two quote-server connections: its logon with the credential of the order logon,
// the service masks the server grants, the pairs (symbol, data type) it has been asked for and
// the heartbeat; what the server sends is applied by the message handlers it derives from.
// Owned by CQuoteManager, which holds what both connections share. GUI thread, like its
// base's handlers.

#include "CLockedStrMap.h"
#include "CQuoteMessageHandlers.h"
#include "CServerConn.h"
#include "ServerLinks.h"

#include <cstdint>

class CQuoteManager;

class CQuoteServer : public CServerConn, public CQuoteMessageHandlers, public net::QuoteTarget
{
public:
    // Packet types of the connection itself.
    static constexpr int kPktLogon = 1;
    static constexpr int kPktLogonReply = 2;
    static constexpr int kPktLogout = 3;
    static constexpr int kPktServerLogout = 4;
    static constexpr int kPktHeartBeat = 7;
    static constexpr int kPktHeartBeatEcho = 8;
    static constexpr int kPktDeltaBase = 9;
    static constexpr int kPktSubscribe = 20;
    static constexpr int kPktOptionReq = 35;
    static constexpr int kPktSync = 100;
    static constexpr int kPktSymbolDesc = 101;
    // The receive buffer a quote socket asks for.
    static constexpr int kRcvBufBytes = 204800;
    // Keepalive probes: a silent link is declared lost after about a minute.
    static constexpr int kKeepAliveIdleSec = 30;
    static constexpr int kKeepAliveIntervalSec = 10;
    static constexpr int kKeepAliveCount = 3;

    // index 0 is the "1st" server, 1 the "2nd".
    CQuoteServer(CQuoteManager& manager, int index);
    ~CQuoteServer() override;

    int GetIndex() const { return m_index; }
    const char* GetOrdinal() const { return m_index == 0 ? "1st" : "2nd"; }

    int OnConnect(int error) override;
    int SendLogon();
    int OnLost() override;
    // Sends the logout; -1 when no socket is attached.
    int Logout();

    // Logged on and the server's masks cover the pair.
    bool Serves(const char* symbol, int type) const;
    // This server has been asked for the pair since it connected.
    bool Carries(const char* symbol, int type) const;
    // 1 when the pair was carried already (nothing sent); 0 otherwise, sent or not.
    int SendSubscribe(const char* symbol, int type);
    // 1 when the pair was carried (the remove goes out when logged on).
    int SendUnsubscribe(const char* symbol, int type);
    // One timer tick; 1 when a heartbeat went out.
    int CheckHeartBeat(uint64_t nowMs);
    int RequestSymbolDesc(const char* symbol, int flags) override;
    int Dispatch(const char* packet) override;

    // The request target of the request builders.
    bool IsLoggedOn() const override { return CServerConn::IsLoggedOn(); }
    bool QueuePkg(const char* packet) override { return CServerConn::QueuePkg(packet) != 0; }
    void Flush() override { StartSend(); }

    uint32_t GetMaskA() const { return m_maskA; }
    uint32_t GetMaskB() const { return m_maskB; }
    void SetRights(int flags) { m_rights = flags; }
    int GetRights() const { return m_rights; }
    int GetSubscriptionCount() const { return m_subs.GetCount(); }
    uint32_t GetHeartBeatCount() const { return m_heartBeats; }

protected:
    int OnLogonReply(const char* packet, int length) override;
    int OnServerLogout(const char* packet, int length) override;
    void OnSyncReply(int32_t request) override;
    void OnQuotePacket() override;

private:
    static int PairValue(int type) { return type << 16 | 1; }
    // Clears the store's cached data of the pair before it is asked for afresh.
    static void ClearCachedData(const char* symbol, int type);
    int SendPair(const char* symbol, int type, int operation);

    CQuoteManager& m_manager;
    const int m_index;
    // symbol -> type << 16 | 1, one entry per pair asked of this server.
    CLockedStrMap<int> m_subs{200};
    uint32_t m_maskA = 0xFFFFFFFF;
    uint32_t m_maskB = 0xFFFFFFFF;
    int m_rights = 0;
    uint64_t m_heartBeatMark = 0;
    uint64_t m_lastReceive = 0;
    uint32_t m_heartBeats = 0;
    // The last logon was refused: its loss shows no lost-connection dialog.
    bool m_refused = false;
    // The refusal box has been shown since this server last accepted a logon.
    bool m_refusalShown = false;
};
