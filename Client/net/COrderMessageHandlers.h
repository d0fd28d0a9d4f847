#pragma once
// The handlers of the order server's messages after the logon: each decodes one message into
// the record stores and announces what changed. COrderServer derives from this class and
// hands every message that is not about the connection itself to DispatchRecord. A message
// that is cut short or whose counts run past its end changes no store: it is logged and
// dropped whole. Boxes a message asks for wait until the dispatch is over. GUI thread; owns
// the deal being built from a sequence of deal-path messages.

#include <cstdint>

class CPacket;
struct st_Deal;

class COrderMessageHandlers
{
public:
    COrderMessageHandlers() = default;
    virtual ~COrderMessageHandlers();
    COrderMessageHandlers(const COrderMessageHandlers&) = delete;
    COrderMessageHandlers& operator=(const COrderMessageHandlers&) = delete;

    // Runs the handler of the packet's type. packet starts with its u16 length, which must
    // not exceed length. 1 when a handler ran, 0 for a type without one or a bad frame.
    int DispatchRecord(const char* packet, int length);

    // The server's version word (major in the high byte): it picks the deal layout.
    virtual int GetServerVersion() const { return 0; }

    // The deal of an unfinished deal-path sequence and the messages it still waits for
    // (null and -1 when none).
    const st_Deal* GetBuildDeal() const { return m_buildDeal; }
    int GetBuildDealCount() const { return m_buildDealCount; }

    // Returns an unfinished deal to its pool (when the connection drops).
    void DropBuildDeal();

    // Messages dropped as malformed since the start: cut short, running past their end, or
    // too short to hold their type.
    uint32_t GetBadPkgs() const { return m_badPkgs; }
    // Logs and counts a packet of length bytes that cannot hold its type; 0.
    int DropShort(int length);

    // One handler per message; pkt is positioned after the type word.
    int OnOnlineTrader(CPacket& pkt);
    int OnRouteEquity(CPacket& pkt);
    int OnRoutePerference(CPacket& pkt);
    // type 1000 (main layout) or 1005 (alternate layout).
    int OnTrader(CPacket& pkt, int type);
    int OnAccount(CPacket& pkt);
    int OnPosition(CPacket& pkt);
    int OnAccAccess(CPacket& pkt);
    int OnBranch(CPacket& pkt);
    int OnPerson(CPacket& pkt);
    int OnAddress(CPacket& pkt);
    int OnOrder(CPacket& pkt);
    int OnTrade(CPacket& pkt);
    int OnTicket(CPacket& pkt);
    int OnOrderEvent(CPacket& pkt);
    int OnNewOrderAck(CPacket& pkt);
    int OnManualOrder(CPacket& pkt);
    // type 1032 or 1033.
    int OnDeal(CPacket& pkt, int type);
    int OnDealPath(CPacket& pkt);
    int OnTraderAdmin(CPacket& pkt);
    int OnOrderEventList(CPacket& pkt);
    int OnRouteStatus(CPacket& pkt);
    int OnMsg(CPacket& pkt);
    int OnShortable(CPacket& pkt);
    int OnTradableList(CPacket& pkt);
    int OnSecInfo(CPacket& pkt);
    int OnAllocShort(CPacket& pkt);
    int OnMail(CPacket& pkt);
    int OnTriggerOrder(CPacket& pkt);

private:
    // The deal is complete: replaces the stored deal of its id or is stored, then announced.
    // Takes the deal; a negative id sends it back to the pool. Under the deal store's lock.
    void ApplyDeal(st_Deal* deal);
    // Removes and announces the deal of the id in pkt (action 3 of the deal messages).
    int RemoveDeal(CPacket& pkt, int type);
    // A message that ended inside a field or a list: logged and counted, nothing of it is
    // applied; 1.
    int DropCut(int type);

    st_Deal* m_buildDeal = nullptr;
    int m_buildDealCount = -1;
    uint32_t m_badPkgs = 0;
};
