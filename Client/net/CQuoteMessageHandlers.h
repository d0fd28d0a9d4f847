#pragma once
// What a quote server sends, applied: each packet is switched on its type byte and decoded in
// place into the symbol store, the book lists and the option registry, then the buses, event
// channels, windows and the chart engine are told. A packet is decoded whole before anything
// is changed, so a short or malformed packet changes nothing; a symbol longer than its field
// or a price that is not finite or out of range makes a packet malformed. The quote
// connection derives from this class and answers the connection hooks below. GUI thread; owns
// only its scratch space, so the steady state allocates nothing.

#include "CPacket.h"
#include "ChartEngine.h"

#include <cstdint>

class CSymbolData;
struct GlobalSettings;
struct st_Option;

namespace net {

// Quote-server packet types.
enum QuotePkgType : uint8_t
{
    pkgLogonReply = 2,
    pkgServerLogout = 4,
    pkgHeartBeatEcho = 8,
    pkgDeltaBase = 9,
    pkgLevel1 = 10,
    pkgLevel2 = 11,
    pkgTimeSale = 15,
    pkgTmSaleRfsh = 16,
    pkgTopList = 18,
    pkgHiLowHit = 19,
    pkgChart = 28,
    pkgSecInfo = 32,
    pkgOptionReq = 35,
    pkgSingleBookAddOrder = 40,
    pkgSingleBookModifyOrder = 41,
    pkgSingleBookRefresh = 42,
    pkgIsldAdd = 50,
    pkgIsldModify = 51,
    pkgIsldAddAll = 52,
    pkgEBookSetTop = 54,
    pkgEBookAdd = 55,
    pkgEBookMod = 56,
    pkgEBookDel = 57,
    pkgEBookExe = 58,
    pkgEBookRfsh = 59,
    pkgEBookTSRfsh = 60,
    pkgBulkQuote = 61,
    pkgEBookEvent = 62,
    pkgOptionInfo = 63,
    pkgNews = 71,
    pkgSync = 100,
    pkgSymbolDesc = 101,
    pkgImbalance = 102,
    pkgVWAP = 103,
    pkgNOII = 104,
};

// The burst flags the level 2 panel reads: 1 while level 2 (single-book) packets arrive 25
// within 100 ms, shared by both quote connections.
int GetLv2BurstFlag();
int GetSingleBookBurstFlag();
// Raises the three flags: a quote connection stopped reading because the GUI thread is behind.
void MarkQuoteBurst();
// 1 while prints arrive 25 within 100 ms: the print lists then only count them and catch up
// at idle time.
int GetTmSaleBatchMode();
// 1 while a quote connection drains a backlog of received packets.
int GetQuoteBacklogFlag();

} // namespace net

class CQuoteMessageHandlers
{
public:
    // Bars of one chart packet: every bar takes at least one byte on the wire.
    static constexpr int kMaxChartBars = CPacket::kMaxPacket;

    CQuoteMessageHandlers();
    virtual ~CQuoteMessageHandlers() = default;
    CQuoteMessageHandlers(const CQuoteMessageHandlers&) = delete;
    CQuoteMessageHandlers& operator=(const CQuoteMessageHandlers&) = delete;

    // Applies one packet of length bytes (its own length word must fit in them): 1 when it
    // was applied, 0 when it was ignored or refused. Every packet with a readable type,
    // applied or not, ends with OnQuotePacket.
    int DispatchQuote(const char* packet, int length);

    // The base of the compact time differences, set by the server's time-base packet.
    int32_t GetTimeBase() const { return m_timeBase; }
    void SetTimeBase(int32_t base) { m_timeBase = base; }
    // Packets refused as malformed since the start.
    uint32_t GetBadPkgs() const { return m_badPkgs; }

protected:
    // Connection hooks, answered by the quote connection; the defaults do nothing.
    // The logon reply and the server's logout, whole.
    virtual int OnLogonReply(const char* /*packet*/, int /*length*/) { return 0; }
    virtual int OnServerLogout(const char* /*packet*/, int /*length*/) { return 0; }
    // A sync reply for the numbered request.
    virtual void OnSyncReply(int32_t /*request*/) {}
    // After every packet: the shared packet count, the status refresh, the receive mark.
    virtual void OnQuotePacket() {}
    // Counts a malformed packet and logs it; 0.
    int Refuse(int type);

    // The handlers; each returns 1 when it applied its packet, 0 when it changed nothing.
    int OnPkgDeltaBase(CPacket& pkt);
    int OnPkgLevel1(CPacket& pkt);
    int OnPkgLevel2(CPacket& pkt);
    int OnPkgTimeSale(CPacket& pkt);
    int OnPkgTmSaleRfsh(CPacket& pkt);
    int OnPkgTopList(CPacket& pkt);
    int OnPkgHiLowHit(CPacket& pkt);
    int OnPkgChart(CPacket& pkt);
    int OnPkgSecInfo(CPacket& pkt);
    int OnPkgOptionReq(CPacket& pkt, int subType);
    int OnOptionQuote(CPacket& pkt);
    int OnOptionBook(CPacket& pkt);
    int OnOptionContract(CPacket& pkt);
    int OnPkgOptionInfo(CPacket& pkt);
    int OnSingleBookAddOrder(CPacket& pkt);
    int OnSingleBookModifyOrder(CPacket& pkt);
    int OnSingleBookRefresh(CPacket& pkt);
    int OnIsldAdd(CPacket& pkt);
    int OnIsldModify(CPacket& pkt);
    int OnIsldAddAll(CPacket& pkt);
    int OnEBookSetTop(CPacket& pkt);
    int OnEBookAdd(CPacket& pkt);
    int OnEBookMod(CPacket& pkt);
    int OnEBookDel(CPacket& pkt);
    int OnEBookExe(CPacket& pkt);
    int OnEBookRfsh(CPacket& pkt);
    int OnEBookTSRfsh(CPacket& pkt);
    int OnEBookEvent(CPacket& pkt);
    int OnPkgBulkQuote(CPacket& pkt);
    int OnPkgSync(CPacket& pkt);
    int OnPkgSymbolDesc(CPacket& pkt);
    int OnPkgImbalance(CPacket& pkt);
    int OnPkgVWAP(CPacket& pkt);
    int OnPkgNOII(CPacket& pkt);

private:
    static constexpr int kNameSize = 20;

    // Counts a level 2 or a single-book packet towards its burst flag.
    static void CountBurst(bool singleBook);
    // The record of a symbol named in a packet, created when absent; null for an empty name.
    static CSymbolData* HaveSymbol(const char* name);
    // The record of a symbol named in a packet when it exists, looked up as soon as the name
    // is read: its cache lines then load while the rest of the packet is decoded. Nothing is
    // created, so a packet refused later still changes nothing.
    static CSymbolData* EarlySymbol(const char* name);
    // Reads the symbol name at the packet's position into name as CPacket::GetStrWhole does
    // and returns EarlySymbol(name). The store key is gathered from the packet's own bytes a
    // word at a time where they allow it, rather than a byte at a time from the name just
    // copied.
    CSymbolData* ReadEarlySymbol(CPacket& pkt, char (&name)[kNameSize]);
    static void CopyName(char (&dest)[kNameSize], const char* name);
    // The same for a packet too short to hold its type byte.
    int RefuseShort(int length);
    // Counts a malformed packet; true when this one is to be logged.
    bool CountBad();
    // Tells the option's windows and the option bus of a change under mask.
    static void NotifyOption(st_Option& option, int mask);
    // The venue-book add, modify and delete messages: read, refused or applied alike.
    struct VenueOrderMsg;
    template <class Apply> int OnVenueOrder(CPacket& pkt, const VenueOrderMsg& msg, Apply apply);
    // The minute stamp of a print time in the server's wall clock (0: now), cached per minute.
    uint32_t PrintMinuteStamp(int32_t time);

    const char* m_packet = nullptr; // the packet being dispatched
    // The system's settings, read by every level 1 packet: held here, not fetched per packet.
    const GlobalSettings& m_settings;
    int32_t m_timeBase = 0;
    uint32_t m_badPkgs = 0;
    int64_t m_stampMinute = -1; // the server wall-clock minute of m_stamp
    uint32_t m_stamp = 0;
    platform::ChartBar m_bars[kMaxChartBars];
};
