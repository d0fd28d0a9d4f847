// The quote server's books: level 2 by market maker (sizes in lots of 100 shares, one market
// maker's quotes closed), the single-venue book with its market makers' orders, and the venue
// books of data types 7 to 10.
#include "QuoteRole.h"
#include "QuoteSessionState.h"
#include "WireReader.h"
#include "WireWriter.h"

#include <algorithm>

namespace simserver {

namespace {

int32_t PackId(const std::string& mmid)
{
    uint32_t v = 0;
    for (std::size_t i = 0; i < 4 && i < mmid.size(); ++i)
        v |= static_cast<uint32_t>(static_cast<uint8_t>(mmid[i])) << (8 * i);
    return static_cast<int32_t>(v);
}

bool IsVenueBook(uint8_t type)
{
    return type >= 7 && type <= 10;
}

// Venue book of the data types 7 to 10: "BUB", "ACB", "INB" and "OPB".
uint8_t VenueOf(uint8_t type)
{
    static const uint8_t venues[] = {3, 4, 2, 5};
    return venues[type - 7];
}

// The market maker whose level-2 quotes are closed ('C').
constexpr const char* kClosedMaker = "MMC3";

// The single book's orders a subscription starts with on each side.
constexpr std::size_t kSingleBookShown = 5;
// Orders of one single-book refresh, well within a packet.
constexpr std::size_t kRefreshOrders = 100;

// Single-book orders of one side added (type 40): count, market makers, prices in 1/10,000.
std::vector<uint8_t> SingleBookAdd(const std::string& symbol,
                                   const std::vector<SingleBookOrder>& orders)
{
    const bool ask = !orders.empty() && orders.front().ask;
    WireWriter w = WireWriter::ByteType(40);
    w.Byte(static_cast<uint8_t>(0x04 | 0x08 | (ask ? 0x02 : 0)))
        .Word(static_cast<uint16_t>(orders.size()))
        .Str(symbol);
    for (const SingleBookOrder& o : orders)
        w.Int(o.ref)
            .Int(PackId(o.mmid))
            .Int(static_cast<int32_t>(o.cents * 100))
            .Int(static_cast<int32_t>(o.shares));
    return w.Finish();
}

} // namespace

std::vector<uint8_t> QuoteRole::SingleBookRefresh(const std::string& symbol,
                                                  const std::vector<SingleBookOrder>& orders)
{
    WireWriter w = WireWriter::ByteType(42);
    w.Str(symbol);
    for (const SingleBookOrder& o : orders)
    {
        w.Byte(static_cast<uint8_t>(0x08 | 0x20 | (o.ask ? 0x02 : 0)));
        w.Int(o.ref).Int(PackId(o.mmid)).Int(static_cast<int32_t>(o.cents * 100));
        w.Int(static_cast<int32_t>(o.shares));
    }
    return w.Byte(0x01).Finish();
}

namespace {

int32_t OrderRef(const std::string& symbol, bool ask, std::size_t maker)
{
    uint32_t h = 2166136261u;
    for (char c : symbol)
        h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return static_cast<int32_t>((h & 0xFFFFF) * 64 + (ask ? 32 : 0) + maker);
}

// Position of the changed entry's market maker on its side: part of its order reference.
std::size_t MakerIndex(const SymbolQuote& q, const BookChange& c)
{
    const auto& side = c.ask ? q.asks : q.bids;
    std::size_t maker = 0;
    while (maker < side.size() && side[maker].mmid != c.entry.mmid)
        ++maker;
    return maker;
}

} // namespace

std::vector<uint8_t> QuoteRole::Level2(const std::string& symbol,
                                       const std::vector<BookChange>& changes, int32_t base)
{
    WireWriter w = WireWriter::ByteType(11);
    w.Str(symbol).Byte(static_cast<uint8_t>(changes.size()));
    for (const auto& c : changes)
    {
        uint8_t side = c.ask ? 0x01 : 0x00;
        w.Int(PackId(c.entry.mmid));
        if (c.entry.size == 0)
        {
            // Only the size, at zero: the market maker's entry goes.
            w.Byte(side | 0x04).Qty(0);
            continue;
        }
        w.Byte(side | 0x80).Price(c.entry.price).Qty(c.entry.size / 100);
        w.Byte(c.entry.mmid == kClosedMaker ? 'C' : 0);
        w.Delta(c.entry.time, base);
    }
    return w.Finish();
}

std::vector<uint8_t> QuoteRole::VenueBookSnapshot(const std::string& symbol, const VenueBook& book)
{
    WireWriter w = WireWriter::ByteType(52);
    w.Str(symbol).Byte(static_cast<uint8_t>(book.bids.size() + book.asks.size()));
    for (const auto* side : {&book.bids, &book.asks})
    {
        for (const VenueOrder& o : *side)
            w.Byte(static_cast<uint8_t>(o.side)).Int(o.ref).Price(o.Price()).Qty(o.shares);
    }
    return w.Finish();
}

std::vector<uint8_t> QuoteRole::VenueBookChange(const std::string& symbol,
                                                const VenueChange& change)
{
    const VenueOrder& o = change.order;
    if (change.add)
    {
        WireWriter w = WireWriter::ByteType(50);
        w.Str(symbol).Byte(1);
        w.Byte(static_cast<uint8_t>(o.side)).Int(o.ref).Price(o.Price()).Qty(o.shares).Int(o.time);
        return w.Finish();
    }
    WireWriter w = WireWriter::ByteType(51);
    w.Str(symbol).Int(o.ref).Byte(0).Qty(o.shares).Int(o.time);
    return w.Finish();
}

bool QuoteRole::BookSnapshot(const Feed& feed)
{
    if (!feed.Plain())
        return false;
    const SymbolQuote& q = *feed.quote;
    const std::string& symbol = feed.symbol;
    if (feed.type == kLevel2)
    {
        std::vector<BookChange> all;
        for (const auto& e : q.bids)
            if (e.size)
                all.push_back({false, e});
        for (const auto& e : q.asks)
            if (e.size)
                all.push_back({true, e});
        feed.session.Send(Level2(symbol, all, feed.base));
        return true;
    }
    if (feed.type == kSingleBook)
    {
        feed.session.Send(VenueBookSnapshot(symbol, m_market->SingleVenueBook(symbol, feed.now)));
        // The best single-book orders of each side; the rest wait for a request for all.
        std::vector<SingleBookOrder> sides[2];
        for (const SingleBookOrder& o : m_market->SingleBook(symbol, feed.now))
        {
            if (sides[o.ask ? 1 : 0].size() < kSingleBookShown)
                sides[o.ask ? 1 : 0].push_back(o);
        }
        for (const auto& orders : sides)
        {
            if (!orders.empty())
                feed.session.Send(SingleBookAdd(symbol, orders));
        }
        return true;
    }
    if (IsVenueBook(feed.type))
    {
        WireWriter w = WireWriter::ByteType(59);
        w.Byte(VenueOf(feed.type)).Str(symbol);
        w.Byte(static_cast<uint8_t>(q.bids.size())).Byte(static_cast<uint8_t>(q.asks.size()));
        for (std::size_t i = 0; i < q.bids.size(); ++i)
            w.Int(OrderRef(symbol, false, i)).Price(q.bids[i].price).Qty(q.bids[i].size);
        for (std::size_t i = 0; i < q.asks.size(); ++i)
            w.Int(OrderRef(symbol, true, i)).Price(q.asks[i].price).Qty(q.asks[i].size);
        feed.session.Send(w.Finish());
        return true;
    }
    return false;
}

bool QuoteRole::BookStream(const Feed& feed)
{
    if (!feed.Plain())
        return false;
    const std::string& symbol = feed.symbol;
    const int32_t now = feed.now;
    if (feed.type == kLevel2)
    {
        feed.session.Send(Level2(symbol, {m_market->StepBook(symbol, now)}, feed.base));
        return true;
    }
    if (feed.type == kSingleBook)
    {
        SingleBookChange order;
        if (m_market->StepSingleBook(symbol, now, order))
        {
            if (order.added)
            {
                feed.session.Send(SingleBookAdd(symbol, {order.order}));
                return true;
            }
            WireWriter w = WireWriter::ByteType(41);
            w.Byte(order.order.shares == 0 ? 0x01 : 0x00).Int(order.order.ref);
            if (order.order.shares != 0)
                w.Int(static_cast<int32_t>(order.order.shares));
            feed.session.Send(w.Finish());
            return true;
        }
        for (const VenueChange& change : m_market->StepSingleVenueBook(symbol, now))
            feed.session.Send(VenueBookChange(symbol, change));
        return true;
    }
    if (!IsVenueBook(feed.type))
        return false;
    BookChange c = m_market->StepBook(symbol, now);
    std::size_t maker = MakerIndex(m_market->Snapshot(symbol, now), c);
    const int32_t ref = OrderRef(symbol, c.ask, maker);
    const uint8_t side = c.ask ? 0x01 : 0x00;
    if (c.entry.size == 0)
    {
        // The market maker left the side: its order goes.
        WireWriter w = WireWriter::ByteType(57);
        w.Byte(VenueOf(feed.type)).Byte(side).Int(ref).Str(symbol);
        feed.session.Send(w.Finish());
        return true;
    }
    // Flag 0x04: the order takes the new price as well as the new size.
    WireWriter w = WireWriter::ByteType(56);
    w.Byte(VenueOf(feed.type)).Byte(side | 0x04).Int(ref).Str(symbol);
    w.Qty(c.entry.size).Double(c.entry.price);
    feed.session.Send(w.Finish());
    return true;
}

bool QuoteRole::BookPacket(Session& session, uint16_t type, std::span<const uint8_t> packet)
{
    if (type != 40)
        return false;
    // The whole single book, as refreshes.
    WireReader r(packet, 3);
    const std::string symbol = r.Text(20);
    if (r.Bad() || symbol.empty() || symbol[0] == '+')
        return true;
    const std::vector<SingleBookOrder> book = m_market->SingleBook(symbol, Now());
    for (std::size_t at = 0; at < book.size(); at += kRefreshOrders)
    {
        const auto end =
            book.begin() + static_cast<std::ptrdiff_t>(std::min(book.size(), at + kRefreshOrders));
        session.Send(SingleBookRefresh(
            symbol,
            std::vector<SingleBookOrder>(book.begin() + static_cast<std::ptrdiff_t>(at), end)));
    }
    return true;
}

} // namespace simserver
