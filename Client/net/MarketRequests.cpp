/*
 * Builds request packets on the stack and hands them to a quote server, picked by symbol and kind
 * of data, or to the order server, which must be logged on. Each packet is started, filled field
 * by field in wire order, then finished and queued; a flush follows the last one. Long name lists
 * are split over several packets that share one flush. The bool results report what was queued
 * here, not a server's answer.
 */
#include "MarketRequests.h"

#include "CMarketInfo.h"
#include "CPacket.h"
#include "CSymbolData.h"
#include "st_Option.h"

#include <cmath>
#include <cstring>

namespace {

// Message types.
constexpr int kQuoteSymbolInfo = 31; // one-byte type
// Also written as a single byte, while the types below go out as words.
constexpr int kQuoteFullSingleBook = 40;
constexpr int kQuoteBulkFeed = 60;
constexpr int kOrderShortableQuery = 2002;
constexpr int kOrderShortable = 2004;
constexpr int kOrderSecInfo = 2006;
constexpr int kOrderOptionInfo = 1026;

constexpr int kMaxShortableNames = 255;

// Bytes a packet string of the text takes.
int StrBytes(const char* text)
{
    // 254 characters take 255 bytes, 255 take 257, and an empty text takes 1.
    std::size_t n = std::strlen(text);
    return static_cast<int>(n + (n >= 255 ? 2 : 1));
}

} // namespace

MarketRequests::MarketRequests(net::ServerLinks& links, std::function<std::time_t()> serverNow)
    : m_links(links), m_serverNow(std::move(serverNow))
{
}

bool MarketRequests::Queue(net::RequestTarget& target, CPacket& packet)
{
    // A null from Finish means there is no packet to send, and nothing is queued. SendBulkList and
    // RequestShortable restart the same buffer right after this call, so QueuePkg must be done
    // with the bytes when it returns.
    char* bytes = packet.Finish();
    return bytes && target.QueuePkg(bytes);
}

bool MarketRequests::Send(net::RequestTarget& target, CPacket& packet)
{
    if (!Queue(target, packet))
        return false;
    target.Flush();
    return true;
}

net::RequestTarget* MarketRequests::LoggedOnOrderServer()
{
    // Looked up for every request, so a changed server or a lost logon is noticed; callers get
    // null for both no server and one not logged on.
    net::RequestTarget* server = m_links.GetOrderServer();
    return server && server->IsLoggedOn() ? server : nullptr;
}

bool MarketRequests::IsOrderLoggedOn()
{
    return LoggedOnOrderServer() != nullptr;
}

bool MarketRequests::RequestSymbolInfo(const char* symbol)
{
    net::QuoteTarget* server = m_links.GetServerFor(symbol, kSymbolInfo);
    if (!server)
        return false;
    char buffer[CPacket::kMaxPacket];
    CPacket packet;
    packet.Start(buffer, 0);
    packet.PutByte(kQuoteSymbolInfo);
    packet.PutByte(1);
    packet.PutStr(symbol);
    return Send(*server, packet);
}

bool MarketRequests::RequestFullSingleBook(const char* symbol)
{
    net::QuoteTarget* server = m_links.GetServerFor(symbol, kSingleBook);
    if (!server)
        return false;
    char buffer[CPacket::kMaxPacket];
    CPacket packet;
    packet.Start(buffer, 0);
    packet.PutByte(kQuoteFullSingleBook);
    packet.PutStr(symbol);
    packet.PutByte(0);
    return Send(*server, packet);
}

bool MarketRequests::RequestCompanyName(const char* symbol)
{
    net::QuoteTarget* server = m_links.GetServerFor(symbol, kLevel1);
    // The server object makes this request itself, so no packet is built or flushed here.
    return server && server->RequestSymbolDesc(symbol, 1) != 0;
}

bool MarketRequests::RequestSecInfo(const char* name)
{
    net::RequestTarget* server = LoggedOnOrderServer();
    if (!server)
        return false;
    char buffer[CPacket::kMaxPacket];
    CPacket packet;
    packet.Start(buffer, 0);
    packet.PutWord(kOrderSecInfo);
    packet.PutByte(1);
    packet.PutStr(name);
    return Send(*server, packet);
}

// Queues the names under one sub-code in as many packets as they need, each ended by an empty
// name. It leaves the flush to the caller and returns true if at least one packet was queued; an
// empty list queues none.
bool MarketRequests::SendBulkList(net::QuoteTarget& server, int subCode,
                                  std::span<const char* const> names)
{
    char buffer[CPacket::kMaxPacket];
    CPacket packet;
    bool open = false;
    bool queued = false;
    for (const char* name : names)
    {
        // Room for the name and the empty name that ends the list, checked before appending.
        int need = StrBytes(name) + 1;
        // The open packet is full for this name: end it and let the block below start another. The
        // byte reserved in need guarantees that the ending empty name still fits.
        if (open && packet.GetRoom() < need)
        {
            packet.PutStr("");
            queued |= Queue(server, packet);
            open = false;
        }
        if (!open)
        {
            packet.Start(buffer, 0);
            packet.PutWord(kQuoteBulkFeed);
            packet.PutByte(subCode);
            open = true;
            // The packet stays open with just its header, so a following name that fits is added
            // to it.
            if (packet.GetRoom() < need)
                continue; // a name no packet can hold
        }
        packet.PutStr(name);
    }
    if (open)
    {
        packet.PutStr("");
        queued |= Queue(server, packet);
    }
    return queued;
}

bool MarketRequests::SendBulkFeed(std::span<const char* const> adds,
                                  std::span<const char* const> removes, int flags)
{
    net::QuoteTarget* server = m_links.GetServerFor("", kBulkFeed);
    if (!server)
        return false;
    // Adds are queued before removes. The results are joined with |=, which does not
    // short-circuit, so a failed or empty add list does not keep the removes from being queued.
    bool queued = SendBulkList(*server, 1, adds);
    queued |= SendBulkList(*server, 2, removes);
    // Only the low byte is sent, so flags of 0x100 count as none and produce no packet.
    if (flags & 0xFF)
    {
        char buffer[CPacket::kMaxPacket];
        CPacket packet;
        packet.Start(buffer, 0);
        packet.PutWord(kQuoteBulkFeed);
        packet.PutByte(3);
        packet.PutByte(flags);
        queued |= Queue(*server, packet);
    }
    if (queued)
        server->Flush();
    return queued;
}

bool MarketRequests::RequestShortable(std::span<const char* const> names)
{
    net::RequestTarget* server = LoggedOnOrderServer();
    if (!server || names.empty())
        return false;
    char buffer[CPacket::kMaxPacket];
    CPacket packet;
    bool all = true;
    std::size_t next = 0;
    while (next < names.size())
    {
        // The count is one byte and the packet 2,048 bytes: as many names as both allow.
        packet.Start(buffer, 0);
        packet.PutWord(kOrderShortableQuery);
        // The number of names is known only after the loop, so a zero holds its place and this
        // position is kept for filling it in.
        uint16_t countAt = packet.GetLen();
        packet.PutByte(0);
        int count = 0;
        // The first name is taken without a room check, so every packet consumes at least one and
        // the outer loop ends. With short names the count limit can stop it first: 300 names then
        // go as 255 and 45.
        while (next < names.size() && count < kMaxShortableNames &&
               (count == 0 || packet.GetRoom() >= StrBytes(names[next])))
        {
            packet.PutStr(names[next]);
            ++next;
            ++count;
        }
        // Steps back to the count byte, overwrites the placeholder, then restores the length so
        // the names behind it stay in the packet.
        uint16_t end = packet.SetLen(countAt);
        packet.PutByte(count);
        packet.SetLen(end);
        // A packet that fails does not stop the later ones; it only makes the result false.
        all &= Queue(*server, packet);
    }
    server->Flush();
    return all;
}

bool MarketRequests::SendShortable(const st_Shortable& record)
{
    net::RequestTarget* server = LoggedOnOrderServer();
    if (!server)
        return false;
    char buffer[CPacket::kMaxPacket];
    CPacket packet;
    packet.Start(buffer, 0);
    packet.PutWord(kOrderShortable);
    packet.PutStr(record.symbol);
    packet.PutInt(record.flags);
    packet.PutInt(record.qty);
    return Send(*server, packet);
}

// Fills the caller's buffer and does not queue it; the buffer needs the same room as the
// kMaxPacket ones used above. True means the packet was finished.
bool MarketRequests::WriteOptionInfo(const st_Option& option, char* buffer)
{
    // The underlying's last when it has one, else its bid, in thousandths.
    CSymbolData* underlying = GetSymbol(option.underlying, 1);
    // Stays 0 when the underlying is not found, and the record is still written.
    double price = 0;
    if (underlying)
        price = underlying->m_last >= 0.0001 ? underlying->m_last : underlying->m_bid;
    CPacket packet;
    packet.Start(buffer, 0);
    packet.PutWord(kOrderOptionInfo);
    packet.PutByte(1);
    packet.PutStr(option.symbol);
    packet.PutInt(option.expiry);
    packet.PutInt(option.strike);
    packet.PutStr(option.underlying);
    packet.PutInt(option.contractSize);
    packet.PutInt(static_cast<int32_t>(m_serverNow()));
    // The small addition offsets binary rounding before the cut: 1.005 * 1000 comes out just under
    // 1005 and would otherwise be sent as 1004.
    packet.PutInt(static_cast<int32_t>(std::trunc(price * 1000 + 1e-6)));
    return packet.Finish() != nullptr;
}

void MarketRequests::Unsubscribe(const char* symbol, int type)
{
    m_links.Unsubscribe(symbol, type);
}
