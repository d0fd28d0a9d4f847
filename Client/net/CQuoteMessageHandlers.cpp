/*
 * Takes one packet at a time from the quote server, decodes it and passes the result on to the
 * symbol records, the event channels, the window hooks and the chart engine. DispatchQuote checks
 * the length word, attaches a CPacket reader just past the header and switches on the type byte;
 * the handler then reads its fields into locals or scratch space, checks HasError once, finds or
 * creates the symbol, and only then writes and notifies. Packets depend on earlier ones through
 * m_timeBase, which the time-base packet sets and the compact times are decoded against. The burst
 * meters are file-wide and so common to all handler objects, while m_packet and m_bars hold data
 * of the current packet only.
 */
#include "CQuoteMessageHandlers.h"

#include "CMarketInfo.h"
#include "CSymbolData.h"
#include "CSystem.h"
#include "Clock.h"
#include "EventBuses.h"
#include "PerfSlots.h"
#include "Prompts.h"
#include "QuoteEventRecords.h"
#include "WindowHooks.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace {

// Counts packets of one kind; every 25th compares the time since the previous 25th.
struct BurstMeter
{
    uint32_t count = 0;
    // Tick of the latest 25th packet. It starts at zero, so the first interval is measured from
    // tick zero.
    uint64_t mark = 0;
    int flag = 0;

    // Inline in every handler that counts; the clock is read out of line, once in 25.
    void Count()
    {
        if (++count % 25 != 0)
            return;
        Mark();
    }
    [[gnu::noinline]] void Mark()
    {
        const uint64_t now = platform::TickCount();
        // The verdict stands until the next 25th packet, so a feed that falls silent leaves the
        // flag as it was. Marks at 5000 and 5080 give 1; marks at 5000 and 5100 give 0, because
        // 100 is not below 100.
        flag = now - mark < 100 ? 1 : 0;
        mark = now;
    }
};

// "NYSE" as a level 2 entry's code: the four characters in wire order.
constexpr uint32_t kNyseCode = 'N' | 'Y' << 8 | 'S' << 16 | static_cast<uint32_t>('E') << 24;

BurstMeter g_lv2Burst;
BurstMeter g_singleBookBurst;
BurstMeter g_tmSaleBurst;

// A print of the print and print-history messages; previous is the packet's running price.
// Flattened, so that the compact readers are inline rather than calls through the packet in
// memory.
[[gnu::flatten]] st_TmSale ReadPrint(CPacket& pkt, double& previous, int32_t timeBase)
{
    st_TmSale print{};
    // The reads follow the wire order and each one moves the packet's position, so they cannot be
    // reordered or folded into one expression with unspecified evaluation order.
    print.price = pkt.GetPrice(previous);
    print.size = static_cast<int>(pkt.GetQty());
    print.flags = pkt.GetWord();
    print.time = pkt.GetDelta(timeBase);
    print.exchange = static_cast<char>(pkt.GetByte());
    return print;
}

// One entry's change in a level 2 packet.
struct Lv2Change
{
    uint32_t code;
    uint32_t flags;
    double price;
    int32_t size;
    int32_t time;
    bool ask;
    bool hasTime;
};

// A change of the level 2 message; previous is the packet's running price. Flattened like
// ReadPrint.
[[gnu::flatten]] Lv2Change ReadLv2Change(CPacket& pkt, double& previous, int32_t timeBase)
{
    Lv2Change c{};
    c.code = static_cast<uint32_t>(pkt.GetInt());
    // The change byte says what follows: 0x02 a price, 0x04 a size, 0x20 a flag byte, 0x40 a time,
    // while 0x01 picks the ask side. It is kept in bits 8 to 15 of flags, above the flag byte. So
    // 0x47 is an ask change with price, size and time, and flags becomes 0x4700.
    const uint32_t change = pkt.GetByte();
    c.flags = change << 8;
    c.ask = (change & 0x01) != 0;
    // With 0x80 set all four fields follow, whatever the lower field bits say, so those bits must
    // not be tested as well.
    if (change & 0x80)
    {
        c.price = pkt.GetPrice(previous);
        c.size = static_cast<int32_t>(pkt.GetQty());
        c.flags |= pkt.GetByte();
        c.time = pkt.GetDelta(timeBase);
        c.hasTime = true;
        return c;
    }
    // A field that was not sent stays zero from the initialisation above. The change byte inside
    // flags is what tells such a zero from one that was sent.
    if (change & 0x02)
        c.price = pkt.GetPrice(previous);
    if (change & 0x04)
        c.size = static_cast<int32_t>(pkt.GetQty());
    if (change & 0x20)
        c.flags |= pkt.GetByte();
    if (change & 0x40)
    {
        c.time = pkt.GetDelta(timeBase);
        c.hasTime = true;
    }
    return c;
}

// The fields of a level 1 packet in mask bit order, only those of set bits. Flattened so that
// every read is inline: called, each read went through the packet in memory.
[[gnu::flatten]] void ReadLevel1Fields(CPacket& pkt, int mask, double (&prices)[16],
                                       int32_t (&values)[16])
{
    // The running price starts afresh with each packet and is carried from one price field to the
    // next, so skipping or reordering a price would spoil those after it.
    double previous = 0;
    // Only the bits that are set, lowest first.
    for (auto rest = static_cast<unsigned>(mask); rest != 0; rest &= rest - 1)
    {
        // Clearing the lowest set bit each round visits the fields in wire order: a mask of 0x12
        // gives bit 1, then bit 4. The arrays have 16 slots, so the mask must have no bit above
        // 15.
        const int bit = std::countr_zero(rest);
        // Turns a mask constant into its bit number at compile time, so it can serve as a case
        // label.
        constexpr auto at = [](int m) { return std::countr_zero(static_cast<unsigned>(m)); };
        switch (bit)
        {
        case at(CSymbolData::kTime):
            values[bit] = pkt.GetInt();
            break;
        case at(CSymbolData::kAskSize):
        case at(CSymbolData::kBidSize):
        case at(CSymbolData::kQuantity):
            values[bit] = static_cast<int32_t>(pkt.GetQty());
            break;
        case at(CSymbolData::kType):
            values[bit] = pkt.GetByte();
            break;
        // Any bit not listed above is read as a price. A new field that is not a price needs its
        // own case, or it and everything behind it would be misread.
        default:
            prices[bit] = pkt.GetPrice(previous);
            break;
        }
    }
}

} // namespace

int net::GetLv2BurstFlag()
{
    return g_lv2Burst.flag;
}

int net::GetSingleBookBurstFlag()
{
    return g_singleBookBurst.flag;
}

void net::MarkQuoteBurst()
{
    // Only the flags are raised; the counts and marks stay. The next 25th packet of each kind
    // therefore measures again and may lower its flag.
    g_lv2Burst.flag = 1;
    g_singleBookBurst.flag = 1;
    g_tmSaleBurst.flag = 1;
}

int net::GetTmSaleBatchMode()
{
    return g_tmSaleBurst.flag;
}

void CQuoteMessageHandlers::CountBurst(bool singleBook)
{
    (singleBook ? g_singleBookBurst : g_lv2Burst).Count();
}

// The reference is bound once, here, so the system object and its settings must exist before any
// handler object and outlive it. Later changes to the settings are seen through it.
CQuoteMessageHandlers::CQuoteMessageHandlers() : m_settings(GetSystem().GetSettings()) {}

CSymbolData* CQuoteMessageHandlers::HaveSymbol(const char* name)
{
    return name[0] ? GetSymbol(name, 1) : nullptr;
}

CSymbolData* CQuoteMessageHandlers::EarlySymbol(const char* name)
{
    return name[0] ? GetSymbol(name, 0) : nullptr;
}

inline CSymbolData* CQuoteMessageHandlers::ReadEarlySymbol(CPacket& pkt, char (&name)[kNameSize])
{
    static_assert(kNameSize == kStrMapKeySize && kNameSize <= 24);
    // GetLen is the read position and GetLength the size of the whole packet; their difference is
    // what is still unread.
    const uint32_t position = pkt.GetLen();
    const uint32_t length = pkt.GetLength();
    // The bytes are taken from m_packet and not through the reader, so it must point at the buffer
    // pkt is attached to. DispatchQuote sets both before it calls a handler.
    const auto* bytes = reinterpret_cast<const unsigned char*>(m_packet);
    // A name is a length byte followed by that many characters. A position at the packet's end
    // counts as length zero and so takes the text path.
    const uint32_t n = position < length ? bytes[position] : 0;
    const uint32_t at = position + 1;
    // Names that are not whole in the packet, too long or empty go the way of every other text.
    auto asText = [&] {
        // Nothing has been consumed when this runs, so GetStrWhole starts at the length byte and
        // decides on errors and the new position itself.
        pkt.GetStrWhole(name, sizeof name);
        return EarlySymbol(name);
    };
    // The words put the first character in the lowest byte, which holds for plain loads on
    // little-endian machines only. Keeping n below kNameSize allows 19 characters at most and
    // leaves room for the closing zero.
    if (std::endian::native != std::endian::little || pkt.HasError() || n == 0 || n >= kNameSize ||
        at + n > length)
        return asText();
    // Bytes from..from+count of the name as a word, zeros above. An eight-byte read stays
    // inside the packet: from the name's first byte on when the packet goes on that far, else
    // ending at the name's last byte.
    bool whole = true;
    // Take a three-character name at byte 6. In a packet of 30 bytes, bytes 6 to 13 are loaded and
    // masked to the low 24 bits. In a packet of 10 bytes that load would overrun, so bytes 1 to 8
    // are loaded and shifted right by 40 bits, which leaves the same three characters.
    auto word = [&](uint32_t from, uint32_t count) -> uint64_t {
        uint64_t v = 0;
        if (from + 8 <= length)
        {
            std::memcpy(&v, bytes + from, 8);
            // A full word is returned before the mask is built, because shifting a 64-bit value by
            // 64 is undefined.
            return count >= 8 ? v : v & ((uint64_t{1} << (8 * count)) - 1);
        }
        if (from + count >= 8)
        {
            std::memcpy(&v, bytes + from + count - 8, 8);
            return count >= 8 ? v : v >> (8 * (8 - count));
        }
        // Neither load fits: fewer than eight bytes lie from the name's start to the packet's end,
        // and fewer than eight up to the name's end. The caller then reads the name as text.
        whole = false;
        return 0;
    };
    // The name is split into up to three words, and unused ones are zero. A name of 19 characters
    // gives 8, 8 and 3; one of 4 characters fills half of the first word.
    const uint64_t word0 = word(at, n < 8 ? n : 8);
    const uint64_t word1 = n > 8 ? word(at + 8, n < 16 ? n - 8 : 8) : 0;
    const uint64_t word2 = n > 16 ? word(at + 16, n - 16) : 0;
    if (!whole)
        return asText();
    // The key takes this hash as given, so it has to equal the one the store works out for the
    // same text; otherwise an existing record would not be found.
    uint32_t hash = 0;
    for (uint32_t i = 0; i < n; ++i)
        hash = HashStep(hash, static_cast<char>(bytes[at + i]));
    // The name from the words too: copied from the key's fresh stores, one wide read over two
    // narrower stores waits for them to reach the cache.
    std::memcpy(name, &word0, 8);
    std::memcpy(name + 8, &word1, 8);
    // Four bytes remain of the 20. With at most 19 characters, word2 holds three at most, so the
    // last byte copied is zero and ends the string.
    std::memcpy(name + 16, &word2, kNameSize - 16);
    const core::StrMapKey key(name, n, hash, word0, word1, word2);
    // The reads above bypassed the packet's readers, so the position is moved by hand past the
    // length byte and the name. From position 3, a name of 4 characters moves it to 8, where the
    // next field starts.
    pkt.SetLen(static_cast<uint16_t>(at + n));
    return FindSymbol(key);
}

void CQuoteMessageHandlers::CopyName(char (&dest)[kNameSize], const char* name)
{
    // strncpy fills the rest with zeros after a short name but writes no closing zero after one of
    // 19 or more characters, hence the next line. Longer texts are cut to 19.
    std::strncpy(dest, name, kNameSize - 1);
    dest[kNameSize - 1] = '\0';
}

int CQuoteMessageHandlers::DispatchQuote(const char* packet, int length)
{
    if (!packet)
        return 0;
    // The header is a two-byte length word and a type byte. With less than that there is no type
    // to report, and the call ends here without reaching OnQuotePacket.
    if (length < 3)
        return RefuseShort(length);
    uint16_t word;
    // Copied rather than read through a cast pointer, since a packet may start at an odd address.
    std::memcpy(&word, packet, sizeof word);
    const auto type = static_cast<uint8_t>(packet[2]);
    int applied = 0;
    // The length word counts the header too, so it is at least 3. With 40 bytes at hand a word of
    // 38 is accepted and one of 41 is refused.
    if (word < 3 || word > length)
    {
        applied = Refuse(type);
    }
    else
    {
        // Has to be set before the switch, because ReadEarlySymbol fetches names straight from
        // this buffer.
        m_packet = packet;
        CPacket pkt;
        pkt.Attach(packet, 3);
        switch (type)
        {
        case net::pkgLogonReply:
            applied = OnLogonReply(packet, word);
            break;
        case net::pkgServerLogout:
            applied = OnServerLogout(packet, word);
            break;
        case net::pkgDeltaBase:
            applied = OnPkgDeltaBase(pkt);
            break;
        case net::pkgLevel1:
            applied = OnPkgLevel1(pkt);
            break;
        case net::pkgLevel2:
            applied = OnPkgLevel2(pkt);
            break;
        case net::pkgTimeSale:
            applied = OnPkgTimeSale(pkt);
            break;
        case net::pkgTmSaleRfsh:
            applied = OnPkgTmSaleRfsh(pkt);
            break;
        case net::pkgTopList:
            applied = OnPkgTopList(pkt);
            break;
        case net::pkgHiLowHit:
            pkt.GetByte(); // second header byte
            applied = OnPkgHiLowHit(pkt);
            break;
        case net::pkgChart:
            applied = OnPkgChart(pkt);
            break;
        case net::pkgSecInfo:
            applied = OnPkgSecInfo(pkt);
            break;
        // The sub-type byte is consumed here and handed over, so the handler starts reading just
        // behind it.
        case net::pkgOptionReq: {
            const int sub = pkt.GetByte();
            applied = OnPkgOptionReq(pkt, sub);
            break;
        }
        case net::pkgSingleBookAddOrder:
            applied = OnSingleBookAddOrder(pkt);
            break;
        case net::pkgSingleBookModifyOrder:
            applied = OnSingleBookModifyOrder(pkt);
            break;
        case net::pkgSingleBookRefresh:
            applied = OnSingleBookRefresh(pkt);
            break;
        case net::pkgIsldAdd:
            applied = OnIsldAdd(pkt);
            break;
        case net::pkgIsldModify:
            applied = OnIsldModify(pkt);
            break;
        case net::pkgIsldAddAll:
            applied = OnIsldAddAll(pkt);
            break;
        case net::pkgEBookSetTop:
            applied = OnEBookSetTop(pkt);
            break;
        case net::pkgEBookAdd:
            applied = OnEBookAdd(pkt);
            break;
        case net::pkgEBookMod:
            applied = OnEBookMod(pkt);
            break;
        case net::pkgEBookDel:
            applied = OnEBookDel(pkt);
            break;
        case net::pkgEBookExe:
            applied = OnEBookExe(pkt);
            break;
        case net::pkgEBookRfsh:
            applied = OnEBookRfsh(pkt);
            break;
        case net::pkgEBookTSRfsh:
            applied = OnEBookTSRfsh(pkt);
            break;
        case net::pkgBulkQuote:
            applied = OnPkgBulkQuote(pkt);
            break;
        case net::pkgEBookEvent:
            applied = OnEBookEvent(pkt);
            break;
        case net::pkgOptionInfo:
            // The value is not used, but the byte has to be consumed or the handler's first field
            // would start one byte early.
            pkt.GetByte();
            applied = OnPkgOptionInfo(pkt);
            break;
        case net::pkgNews:
            // News goes to the windows as raw bytes with its own length. No decoding happens here,
            // so it always counts as applied.
            GetMarketWindowHooks().OnPkgNews(packet, word);
            applied = 1;
            break;
        case net::pkgSync:
            applied = OnPkgSync(pkt);
            break;
        case net::pkgSymbolDesc:
            pkt.GetByte();
            applied = OnPkgSymbolDesc(pkt);
            break;
        case net::pkgImbalance:
            pkt.GetByte();
            applied = OnPkgImbalance(pkt);
            break;
        case net::pkgVWAP:
            pkt.GetByte();
            applied = OnPkgVWAP(pkt);
            break;
        case net::pkgNOII:
            pkt.GetByte();
            applied = OnPkgNOII(pkt);
            break;
        default:
            break; // heartbeat echoes and types without a handler
        }
    }
    OnQuotePacket();
    return applied;
}

int CQuoteMessageHandlers::Refuse(int type)
{
    // A flood of bad packets must not flood the log: the 1st, 2nd, 4th, 8th... are logged.
    if (CountBad())
        GetSystem().WriteLog(0, LOG_ERROR, "Quote packet type %d malformed, dropped (%u so far)",
                             type, m_badPkgs);
    return 0;
}

int CQuoteMessageHandlers::RefuseShort(int length)
{
    if (CountBad())
        GetSystem().WriteLog(0, LOG_ERROR,
                             "Quote packet of %d bytes has no type, dropped (%u malformed so far)",
                             length, m_badPkgs);
    return 0;
}

bool CQuoteMessageHandlers::CountBad()
{
    ++m_badPkgs;
    // A number and the one below it share no bits only when it is a power of two: 4 & 3 is 0 and
    // is logged, 6 & 5 is 4 and is not. Short packets and malformed ones share this count.
    return (m_badPkgs & (m_badPkgs - 1)) == 0;
}

int CQuoteMessageHandlers::OnPkgDeltaBase(CPacket& pkt)
{
    // Held in a local until the error check has passed, so a truncated packet leaves the old base
    // in force for the times that follow.
    const int32_t base = pkt.GetInt();
    if (pkt.HasError())
        return Refuse(net::pkgDeltaBase);
    m_timeBase = base;
    return 1;
}

int CQuoteMessageHandlers::OnPkgLevel1(CPacket& pkt)
{
    SetProfileName(1, "pkgLevel1");
    ProfileStart(1);
    char name[CSymbolData::kNameSize];
    CSymbolData* const early = ReadEarlySymbol(pkt, name);
    if (early)
    {
        // The quote fields run from the type to the volume: two lines of the record at most.
        __builtin_prefetch(&early->m_type, 1);
        __builtin_prefetch(&early->m_quantity, 1);
    }
    int mask = pkt.GetWord();
    // The fields in mask bit order; bit i of the mask is field i. Only the fields of set bits
    // are written and read, so the arrays are left unset: clearing them took longer than
    // decoding a usual packet.
    double prices[16];
    int32_t values[16];
    ReadLevel1Fields(pkt, mask, prices, values);
    if (pkt.HasError())
        return Refuse(net::pkgLevel1);
    // A missing record is created only now, after the error check, so a refused packet leaves no
    // empty symbol behind.
    CSymbolData* symbol = early ? early : HaveSymbol(name);
    if (!symbol)
        return 0;

    // Saved before the fields are overwritten, because the level 1 row below is given the quote
    // from before the packet beside the updated record.
    const double bidBefore = symbol->m_bid;
    const double askBefore = symbol->m_ask;
    // Valid only for a bit set in the packet's mask. The slots of clear bits were never written,
    // so each use below is guarded by its own mask test.
    auto price = [&](int m) { return prices[std::countr_zero(static_cast<unsigned>(m))]; };
    auto value = [&](int m) { return values[std::countr_zero(static_cast<unsigned>(m))]; };
    if (mask & CSymbolData::kTime)
        symbol->m_time = value(CSymbolData::kTime);
    if (mask & CSymbolData::kAsk)
        symbol->m_ask = price(CSymbolData::kAsk);
    if (mask & CSymbolData::kAskSize)
        symbol->m_askSize = value(CSymbolData::kAskSize);
    if (mask & CSymbolData::kBid)
        symbol->SetBid(price(CSymbolData::kBid));
    if (mask & CSymbolData::kBidSize)
        symbol->m_bidSize = value(CSymbolData::kBidSize);
    // Most packets change the quote alone; the trade and day fields after it are tested only
    // when one of them came.
    constexpr int kQuoteFields = CSymbolData::kTime | CSymbolData::kAsk | CSymbolData::kAskSize |
                                 CSymbolData::kBid | CSymbolData::kBidSize;
    if (mask & ~kQuoteFields)
    {
        if (mask & CSymbolData::kQuantity)
            symbol->m_quantity = value(CSymbolData::kQuantity);
        if (mask & CSymbolData::kLast)
            symbol->SetLast(price(CSymbolData::kLast));
        if (mask & CSymbolData::kHigh)
            symbol->m_high = price(CSymbolData::kHigh);
        if (mask & CSymbolData::kLow)
            symbol->m_low = price(CSymbolData::kLow);
        if (mask & CSymbolData::kOpen)
            symbol->m_open = price(CSymbolData::kOpen);
        if (mask & CSymbolData::kPrevClose)
            symbol->m_prevClose = price(CSymbolData::kPrevClose);
        if (mask & CSymbolData::kType)
            symbol->m_type = static_cast<char>(value(CSymbolData::kType));
        if (mask & CSymbolData::kPrevBid)
            symbol->m_prevBid = price(CSymbolData::kPrevBid);
        if (mask & CSymbolData::kPrice2)
            symbol->m_price2 = price(CSymbolData::kPrice2);
        if (mask & CSymbolData::kPrevLast)
            symbol->m_prevLast = price(CSymbolData::kPrevLast);
        if (mask & CSymbolData::kVwap)
            symbol->m_vwap = price(CSymbolData::kVwap);
    }

    // Taken from the mask as it came, because the index branch below may replace it. The level 1
    // row and the aging thus go by what the packet itself carried.
    const int quoteBits = mask & (CSymbolData::kBid | CSymbolData::kAsk);
    // The type is tested after the fields were stored, so a packet that sets it to '$' is already
    // handled as an index quote. The mask returned here is the one the listeners and the chart
    // get.
    if (symbol->m_type == '$')
    {
        mask = symbol->UpdateIndexQuote(mask);
        FireTmSale(symbol, symbol->m_newestPrint);
    }
    FireLv1(symbol, mask);
    // The charts and the level 1 rows from one look-up of the window hooks.
    if (MarketWindowHooks* hooks = GetInstalledMarketWindowHooks())
    {
        hooks->SetChartLevel1(*symbol, mask);
        if (quoteBits)
            hooks->AddLevel1Row(*symbol, bidBefore, askBefore);
    }

    const GlobalSettings& settings = m_settings;
    // Only a side whose price came in this packet is marked. The ask list gets a price agingOffset
    // below the ask, the bid list one above the bid: with an offset of 0.05, an ask of 25.10
    // passes 25.05 and a bid of 24.90 passes 24.95.
    if (settings.agingFlags & 1)
    {
        if (quoteBits & CSymbolData::kAsk)
            symbol->m_lv2Ask.MarkAged(1, symbol->m_ask - settings.agingOffset, m_timeBase,
                                      settings.agingLimit);
        // A bid of one cent or less, which includes an absent bid of zero, marks nothing.
        if ((quoteBits & CSymbolData::kBid) && symbol->m_bid > 0.01)
            symbol->m_lv2Bid.MarkAged(0, symbol->m_bid + settings.agingOffset, m_timeBase,
                                      settings.agingLimit);
    }
    ProfileStop(1);
    return 1;
}

int CQuoteMessageHandlers::OnPkgLevel2(CPacket& pkt)
{
    // Counted before decoding, so a packet that is refused further down still adds to the burst.
    g_lv2Burst.Count();
    SetProfileName(2, "Lv2");
    ProfileStart(2);
    char name[CSymbolData::kNameSize];
    CSymbolData* const early = ReadEarlySymbol(pkt, name);
    if (early)
    {
        // A prefetch does not fault on a bad address, so no test of the pointer is needed before
        // it.
        __builtin_prefetch(early->m_lv2Bid.GetFirst(), 1);
        __builtin_prefetch(early->m_lv2Ask.GetFirst(), 1);
    }
    const int count = pkt.GetByte();
    // The count is a single byte, so 255 slots hold any packet. Only the first count slots are
    // filled, and none is used before the whole packet has been read without error.
    Lv2Change changes[255];
    double previous = 0;
    for (int i = 0; i < count && !pkt.HasError(); ++i)
        changes[i] = ReadLv2Change(pkt, previous, m_timeBase);
    if (pkt.HasError())
        return Refuse(net::pkgLevel2);
    CSymbolData* symbol = early ? early : HaveSymbol(name);
    if (!symbol)
        return 0;

    // Asked once per packet, not once per change, so records are not built when nobody listens.
    const bool entryListeners = HasEventListener(EvLv2Entry) != 0;
    const bool nyseListeners = HasEventListener(EvNyseQuote) != 0;
    for (int i = 0; i < count; ++i)
    {
        const Lv2Change& c = changes[i];
        CBookLevelList& list = c.ask ? symbol->m_lv2Ask : symbol->m_lv2Bid;
        // Changes are applied in packet order, and the hooks and events for one run before the
        // next is applied. Listeners therefore see the book as it stood after that change, not
        // after the packet.
        st_BookEntry* entry = list.Update(c.ask, c.code, c.flags, c.price, c.size, c.time);
        // An entry the server has just changed is current again, so the mark is taken off until a
        // later aging pass sets it.
        if (entry)
            entry->flags &= ~st_BookEntry::kAged;
        // The montage's hook from here, as the level 1 packet reaches the charts' hook: a call
        // less per change than through the record.
        if (MontageHooks* montage = GetInstalledMontageHooks())
            montage->UpdateLv2Book(*symbol, c.ask ? 1 : 0, entry);
        if (entryListeners)
        {
            Lv2EntryRecord record{};
            CopyName(record.symbol, symbol->m_symbol);
            record.code = c.code;
            // When Update gives back no entry, the record falls back on the packet's values, in
            // which fields that were not sent are zero.
            record.flags = entry ? entry->flags : c.flags;
            record.price = entry ? entry->price : c.price;
            record.size = entry ? entry->size : c.size;
            record.time = entry ? entry->time : c.time;
            FireEvent(EvLv2Entry, &record, 0);
        }
        if (nyseListeners && c.code == kNyseCode)
        {
            NyseQuoteRecord record{};
            record.symbol = symbol;
            // Both sides are looked up again, though the change touched only one, so the listener
            // gets the full quote. A side without an entry stays at zero.
            if (const st_BookEntry* bid = symbol->m_lv2Bid.Find(kNyseCode))
            {
                record.bid = bid->price;
                record.bidSize = bid->size;
            }
            if (const st_BookEntry* ask = symbol->m_lv2Ask.Find(kNyseCode))
            {
                record.ask = ask->price;
                record.askSize = ask->size;
            }
            // The change's own time comes first, then a nonzero time of the entry, and last the
            // packet time base, so the record still gets a time when the change brought none.
            record.time = c.hasTime ? c.time : entry && entry->time ? entry->time : m_timeBase;
            FireEvent(EvNyseQuote, &record, 0);
        }
    }
    ProfileStop(2);
    return 1;
}

int CQuoteMessageHandlers::OnPkgTimeSale(CPacket& pkt)
{
    SetProfileName(3, "TimeSale");
    ProfileStart(3);
    char name[CSymbolData::kNameSize];
    CSymbolData* const early = ReadEarlySymbol(pkt, name);
    if (early)
        early->PrefetchTmSale();
    double previous = 0;
    const st_TmSale print = ReadPrint(pkt, previous, m_timeBase);
    if (pkt.HasError())
        return Refuse(net::pkgTimeSale);
    CSymbolData* symbol = early ? early : HaveSymbol(name);
    if (!symbol)
        return 0;

    // Must come before FireTmSale below, which passes on m_newestPrint and expects it to be this
    // print.
    symbol->AddTmSale(print);
    int mask = 0;
    // Flag 0x40 adds the print to the day's volume and 0x20 makes its price the last price. A
    // print with neither still reaches the print lists and the chart engine but leaves the mask
    // zero, so no level 1 change is announced.
    if (print.flags & 0x40)
    {
        // Unsigned, so that a day's volume past 2^31 wraps as the server's field would.
        symbol->m_quantity = static_cast<int>(static_cast<uint32_t>(symbol->m_quantity) +
                                              static_cast<uint32_t>(print.size));
        mask = CSymbolData::kQuantity;
    }
    if (print.flags & 0x20)
    {
        symbol->SetLast(print.price);
        mask = CSymbolData::kLast;
    }
    FireTmSale(symbol, symbol->m_newestPrint);
    // Counted after the lists saw the print: the 25th of a burst is still drawn.
    g_tmSaleBurst.Count();
    if (mask)
    {
        if (MarketWindowHooks* hooks = GetInstalledMarketWindowHooks())
            hooks->SetChartLevel1(*symbol, mask);
        FireLv1(symbol, mask);
    }
    // Without an engine nothing takes the print, so its minute stamp is not worked out.
    if (platform::ChartEngine* engine = platform::GetInstalledChartEngine())
        engine->AddTimeSale(symbol->m_symbol, print.price, print.size,
                            static_cast<int>(PrintMinuteStamp(print.time)));
    ProfileStop(3);
    return 1;
}

int CQuoteMessageHandlers::OnPkgTmSaleRfsh(CPacket& pkt)
{
    char name[CSymbolData::kNameSize];
    pkt.GetStrWhole(name, sizeof name);
    const int count = pkt.GetByte();
    st_TmSale prints[255];
    double previous = 0;
    for (int i = 0; i < count && !pkt.HasError(); ++i)
        prints[i] = ReadPrint(pkt, previous, m_timeBase);
    if (pkt.HasError())
        return Refuse(net::pkgTmSaleRfsh);
    CSymbolData* symbol = HaveSymbol(name);
    if (!symbol)
        return 0;
    // The history replaces what the symbol held, so a packet with a count of zero empties it.
    // Unlike a live print, an entry does not go to the volume, the last price or the chart engine
    // from here.
    symbol->ClearTmSales();
    for (int i = 0; i < count; ++i)
        symbol->AddTmSale(prints[i]);
    // The history comes again after a reconnect or a new subscription: the print lists start
    // over, so the prints fired below are shown once.
    GetMarketWindowHooks().ClearTmSaleLists(*symbol);
    // Walks the symbol's own list, not the local array, since listeners are handed a pointer to
    // the print and the array is gone once this returns.
    for (st_TmSale* print = symbol->m_oldestPrint; print; print = print->newer)
        FireTmSale(symbol, print);
    return 1;
}

int CQuoteMessageHandlers::OnPkgTopList(CPacket& pkt)
{
    struct Entry
    {
        uint8_t list;
        uint8_t position;
        char symbol[CSymbolData::kNameSize];
    };
    // Every entry takes at least two bytes.
    Entry entries[CPacket::kMaxPacket / 2];
    int count = 0;
    int badId = 0;
    for (;;)
    {
        const int id = pkt.GetByte();
        // The packet is a run of groups, each a list id, a count and that many pairs of position
        // and symbol. An id of zero ends the run.
        if (id == 0 || pkt.HasError())
            break;
        // An unknown id ends the reading, as does a missing store, but the groups before it are
        // still applied. Any entry collected thus has a valid list, so the store can be used below
        // without a test.
        if (!MarketInfoStore || !MarketInfoStore->GetTopListTitle(id))
        {
            badId = id;
            break;
        }
        const int n = pkt.GetByte();
        for (int i = 0; i < n && !pkt.HasError(); ++i)
        {
            if (count == static_cast<int>(std::size(entries)))
                return Refuse(net::pkgTopList);
            Entry& e = entries[count++];
            e.list = static_cast<uint8_t>(id);
            e.position = pkt.GetByte();
            pkt.GetStrBuf(e.symbol, sizeof e.symbol);
        }
    }
    if (pkt.HasError())
        return Refuse(net::pkgTopList);

    constexpr int kSlots = 20;
    // A list is one block of 20 equal slots, so position 3 starts at 3 * kSlotBytes.
    constexpr int kSlotBytes = CMarketInfo::kTopListBytes / kSlots;
    for (int i = 0; i < count; ++i)
    {
        const Entry& e = entries[i];
        const std::size_t length = std::strlen(e.symbol);
        // A symbol must be shorter than its slot to keep a closing zero. A misfit is dropped alone
        // and the rest of the packet still counts.
        if (e.position >= kSlots || length >= kSlotBytes)
        {
            GetSystem().WriteLog(0, LOG_ERROR,
                                 "Top list %d: %s at position %d does not fit, dropped", e.list,
                                 e.symbol, e.position);
            continue;
        }
        char* slot = MarketInfoStore->GetTopListTitle(e.list) + e.position * kSlotBytes;
        // Cleared first, so that a short symbol written over a longer one leaves no tail and ends
        // in a zero.
        std::memset(slot, 0, kSlotBytes);
        std::memcpy(slot, e.symbol, length);
    }
    if (badId)
    {
        GetSystem().WriteLog(0, LOG_ERROR, "Error:toplist id Invalid! (%d)", badId);
        // Inside a drain the box waits for the drain's end (the drain holds the prompts).
        platform::MessageBox("Error:toplist id Invalid!");
    }
    GetMarketWindowHooks().RefreshTopLists();
    FireEvent(EvTopList, nullptr, 0);
    return 1;
}

int CQuoteMessageHandlers::OnPkgHiLowHit(CPacket& pkt)
{
    SetProfileName(13, "HiLowHit");
    ProfileStart(13);
    HiLowHitRecord record{};
    // The wire byte is folded into two values: nonzero becomes 1 and zero becomes 2.
    record.flags = pkt.GetByte() != 0 ? 1 : 2;
    record.time = pkt.GetInt();
    record.price = pkt.GetDoublePrice();
    record.volume = pkt.GetInt();
    record.price2 = pkt.GetDoublePrice();
    record.reference = pkt.GetDoublePrice();
    pkt.GetStrWhole(record.symbol, sizeof record.symbol);
    if (pkt.HasError())
        return Refuse(net::pkgHiLowHit);
    // The record lives on this stack frame, so a listener has to copy what it keeps. No symbol
    // record is looked up or created; the name travels in the event.
    FireEvent(EvHiLowHit, &record, 0);
    ProfileStop(13);
    return 1;
}

int CQuoteMessageHandlers::OnPkgChart(CPacket& pkt)
{
    SetProfileName(4, "chart");
    ProfileStart(4);
    struct Series
    {
        char symbol[CSymbolData::kNameSize];
        int first;
        int count;
    };
    const int unit = pkt.GetByte();
    // This field is not used but must be consumed to reach the range that follows.
    pkt.GetInt();
    int32_t from = pkt.GetInt();
    int32_t to = pkt.GetInt();
    const int mask = pkt.GetByte();
    const int symbols = pkt.GetByte();
    // For unit 1 the times count steps of 2048, so 3 on the wire becomes 6144. The shift is done
    // unsigned, as shifting a large or negative signed value could be undefined.
    auto scale = [unit](int32_t t) {
        return unit == 1 ? static_cast<int32_t>(static_cast<uint32_t>(t) << 11) : t;
    };
    Series series[255];
    int bars = 0;
    // These running values are set up once per packet and carry over from the last bar of one
    // symbol to the first of the next.
    double previousPrice = 0;
    int32_t previousVolume = 0;
    int32_t previousTime = 0;
    for (int s = 0; s < symbols && !pkt.HasError(); ++s)
    {
        Series& one = series[s];
        pkt.GetStrWhole(one.symbol, sizeof one.symbol);
        one.count = pkt.GetWord();
        one.first = bars;
        // Every bar takes at least a byte: a count beyond the bytes left is a lie.
        if (pkt.HasError() || one.count > static_cast<int>(pkt.GetLength()) - pkt.GetLen() ||
            bars + one.count > kMaxChartBars)
            return Refuse(net::pkgChart);
        for (int b = 0; b < one.count; ++b)
        {
            // m_bars is scratch space, so filling it before the packet is known to be good changes
            // nothing outside. The bars of all symbols lie one after another, and first marks
            // where each symbol's begin.
            platform::ChartBar& bar = m_bars[bars++];
            bar = platform::ChartBar{};
            for (int p = 0; p < 4; ++p)
            {
                // Bits 0x02 to 0x10 select the four prices in turn, and 0x20 the volume. A mask of
                // 0x32 brings price[0], price[3] and the volume; the other prices stay zero.
                if (mask & (0x02 << p))
                    bar.price[p] = pkt.GetPrice(previousPrice);
            }
            if (mask & 0x20)
                previousVolume = bar.volume = pkt.GetWideDelta(previousVolume);
            // The running time is kept as it came and only the bar's copy is scaled, because the
            // next difference is taken against the unscaled value.
            previousTime = pkt.GetWideDelta(previousTime);
            bar.time = scale(previousTime);
        }
    }
    if (pkt.HasError())
        return Refuse(net::pkgChart);
    from = scale(from);
    to = scale(to);
    // The engine gets a pointer into m_bars, which the next chart packet overwrites, so the bars
    // are good only until then.
    for (int s = 0; s < symbols; ++s)
        platform::GetChartEngine().GetData(series[s].symbol, unit, mask, from, to,
                                           &m_bars[series[s].first], series[s].count);
    ProfileStop(4);
    return 1;
}

int CQuoteMessageHandlers::OnPkgSecInfo(CPacket& pkt)
{
    SetProfileName(19, "pkgSecInfo");
    ProfileStart(19);
    struct Entry
    {
        char symbol[CSymbolData::kNameSize];
        bool fits;
        int32_t info;
    };
    pkt.GetByte();
    const int count = pkt.GetByte();
    Entry entries[255];
    for (int i = 0; i < count && !pkt.HasError(); ++i)
    {
        char text[100];
        pkt.GetStrBuf(text, sizeof text);
        // Measured on the full text, before CopyName cuts it; afterwards a name that is too long
        // would look like one that fits.
        entries[i].fits = std::strlen(text) < sizeof entries[i].symbol;
        CopyName(entries[i].symbol, text);
        entries[i].info = pkt.GetInt();
    }
    if (pkt.HasError())
        return Refuse(net::pkgSecInfo);
    for (int i = 0; i < count; ++i)
    {
        // A name longer than a symbol's would alias a shorter symbol: it ends the message.
        CSymbolData* symbol = entries[i].fits ? HaveSymbol(entries[i].symbol) : nullptr;
        // An empty name ends the message in the same way. Entries before it have already been
        // applied and announced.
        if (!symbol)
            return 1;
        symbol->m_info = entries[i].info;
        // The mask is zero because none of the level 1 quote fields changed, only m_info.
        FireLv1(symbol, 0);
    }
    ProfileStop(19);
    return 1;
}

int CQuoteMessageHandlers::OnPkgSync(CPacket& pkt)
{
    const int flag = pkt.GetByte();
    // The request number is on the wire only when the flag is zero. Any other flag is accepted and
    // calls nothing.
    const int32_t request = flag == 0 ? pkt.GetInt() : 0;
    if (pkt.HasError())
        return Refuse(net::pkgSync);
    if (flag == 0)
        OnSyncReply(request);
    return 1;
}

int CQuoteMessageHandlers::OnPkgSymbolDesc(CPacket& pkt)
{
    const int flag = pkt.GetWord();
    // Other flags are ignored without reading on, but a packet too short to hold the flag is still
    // refused.
    if (flag != 1)
        return pkt.HasError() ? Refuse(net::pkgSymbolDesc) : 0;
    char name[CSymbolData::kNameSize];
    pkt.GetStrWhole(name, sizeof name);
    char description[200];
    pkt.GetStrBuf(description, sizeof description);
    if (pkt.HasError())
        return Refuse(net::pkgSymbolDesc);
    CSymbolData* symbol = HaveSymbol(name);
    if (!symbol)
        return 0;
    std::memcpy(symbol->m_companyName, description, sizeof symbol->m_companyName);
    FireEvent(EvCompanyName, symbol, 0);
    return 1;
}

int CQuoteMessageHandlers::OnPkgImbalance(CPacket& pkt)
{
    SetProfileName(14, "ImBlalance");
    ProfileStart(14);
    // Room for five characters and the closing zero. A longer name puts the packet in error, so it
    // is refused, not matched to a shortened symbol.
    char name[6];
    pkt.GetStrWhole(name, sizeof name);
    const int64_t shares = pkt.GetInt64();
    if (pkt.HasError())
        return Refuse(net::pkgImbalance);
    CSymbolData* symbol = HaveSymbol(name);
    if (!symbol)
        return 0;
    symbol->m_imbalance = shares;
    FireEvent(EvImbalance, symbol, 0);
    ProfileStop(14);
    return 1;
}

int CQuoteMessageHandlers::OnPkgVWAP(CPacket& pkt)
{
    SetProfileName(23, "pkgVWAP");
    ProfileStart(23);
    // The price comes before the name in this message, so the two reads cannot be swapped to match
    // the other handlers.
    const double vwap = pkt.GetDoublePrice();
    char name[6];
    pkt.GetStrWhole(name, sizeof name);
    if (pkt.HasError())
        return Refuse(net::pkgVWAP);
    CSymbolData* symbol = HaveSymbol(name);
    if (!symbol)
        return 0;
    // The same field that a level 1 packet sets under kVwap, so the later of the two messages
    // wins.
    symbol->m_vwap = vwap;
    FireEvent(EvVWAP, symbol, 0);
    ProfileStop(23);
    return 1;
}

int CQuoteMessageHandlers::OnPkgNOII(CPacket& pkt)
{
    SetProfileName(18, "pkgNOII");
    ProfileStart(18);
    char name[6];
    pkt.GetStrWhole(name, sizeof name);
    // Prices and flags are gathered in locals so that nothing reaches the record until all have
    // been read. The copies below take the size of these arrays, so the record's arrays must be at
    // least as large.
    double prices[3];
    for (double& price : prices)
        price = pkt.GetDoublePrice();
    const int64_t paired = pkt.GetInt64();
    const int64_t imbalance = pkt.GetInt64();
    char flags[3];
    for (char& flag : flags)
        flag = static_cast<char>(pkt.GetByte());
    if (pkt.HasError())
        return Refuse(net::pkgNOII);
    CSymbolData* symbol = HaveSymbol(name);
    if (!symbol)
        return 0;
    std::memcpy(symbol->m_noiiPrices, prices, sizeof prices);
    symbol->m_noiiShares = paired;
    // The plain imbalance message writes this field too, so it holds whichever value came last.
    symbol->m_imbalance = imbalance;
    std::memcpy(symbol->m_noiiFlags, flags, sizeof flags);
    FireEvent(EvNOII, symbol, 0);
    ProfileStop(18);
    return 1;
}

uint32_t CQuoteMessageHandlers::PrintMinuteStamp(int32_t time)
{
    CServerClock& clock = GetSystem().GetServerClock();
    // A print time of zero stands for none, and the server clock's present time is used in its
    // place.
    const std::time_t wall = clock.ToServerWall(time != 0 ? time : clock.GetNow());
    // Local time only changes its minute on whole minutes of the epoch, so one conversion
    // serves every print of a minute.
    const int64_t minute = wall >= 0 ? wall / 60 : (wall - 59) / 60;
    // The minute is rounded down on both sides of zero: 125 gives 2, and -61 gives -120 / 60 = -2,
    // where plain division would give -1 and put two different minutes together.
    if (minute != m_stampMinute)
    {
        // The stamp and its minute are replaced together, since a later print of the same minute
        // reuses the stamp on the strength of the minute alone.
        m_stamp = CMinuteStamp::FromTime(wall);
        m_stampMinute = minute;
    }
    return m_stamp;
}
