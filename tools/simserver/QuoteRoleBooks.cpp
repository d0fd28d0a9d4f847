// The quote server's books: level 2 by market maker (sizes in lots of 100 shares, one market
// maker's quotes closed), the single-venue book with its market makers' orders, and the venue
// books of data types 7 to 10.
#include "QuoteRole.h"
#include "QuoteSessionState.h"
#include "WireReader.h"
#include "WireWriter.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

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

int64_t CentsOf(double price)
{
    return std::llround(price * 100.0);
}

// The market makers' quotes that stand, by side and market maker (its place on the side).
SentBook MakerBook(const SymbolQuote& q)
{
    SentBook book;
    for (bool ask : {false, true})
    {
        const auto& side = ask ? q.asks : q.bids;
        for (std::size_t i = 0; i < side.size(); ++i)
        {
            if (side[i].size != 0)
                book[{ask, static_cast<int64_t>(i)}] = {CentsOf(side[i].price), side[i].size};
        }
    }
    return book;
}

SentBook VenueOrders(const VenueBook& venue)
{
    SentBook book;
    for (const auto* side : {&venue.bids, &venue.asks})
    {
        for (const VenueOrder& o : *side)
            book[{o.side != 'B', o.ref}] = {o.priceCents, o.shares};
    }
    return book;
}

SentBook SingleBookOrders(const std::vector<SingleBookOrder>& orders)
{
    SentBook book;
    for (const SingleBookOrder& o : orders)
        book[{o.ask, o.ref}] = {o.cents, o.shares};
    return book;
}

// The packets of one book update of a connection. Those that take entries away from the
// inside or only resize them go first, those that bring entries toward it after: a client
// that applies them one at a time never holds a crossed book in between.
struct BookPackets
{
    std::vector<std::vector<uint8_t>> away, toward;
};

// One entry that differs between what the connection was sent and the book now: was or now
// is null for an entry that is new or gone.
struct EntryChange
{
    bool ask;
    int64_t id;
    const SentEntry* was;
    const SentEntry* now;

    bool Moves() const { return was != nullptr && now != nullptr && was->cents != now->cents; }
    // New, or a price nearer the inside.
    bool Toward() const
    {
        if (now == nullptr)
            return false;
        if (was == nullptr)
            return true;
        return ask ? now->cents < was->cents : now->cents > was->cents;
    }
};

// Calls change for every entry in which sent and current differ, then makes sent the current.
template <class Change> void Diff(SentBook& sent, const SentBook& current, Change change)
{
    auto a = sent.begin();
    auto b = current.begin();
    while (a != sent.end() || b != current.end())
    {
        if (b == current.end() || (a != sent.end() && a->first < b->first))
        {
            change(EntryChange{a->first.first, a->first.second, &a->second, nullptr});
            ++a;
        }
        else if (a == sent.end() || b->first < a->first)
        {
            change(EntryChange{b->first.first, b->first.second, nullptr, &b->second});
            ++b;
        }
        else
        {
            if (a->second.cents != b->second.cents || a->second.size != b->second.size)
                change(EntryChange{a->first.first, a->first.second, &a->second, &b->second});
            ++a;
            ++b;
        }
    }
    sent = current;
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
    QuoteSubscription& sub = *feed.sub;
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
        sub.book = MakerBook(q);
    }
    else if (feed.type == kSingleBook)
    {
        const VenueBook venue = m_market->SingleVenueBook(symbol, feed.now);
        feed.session.Send(VenueBookSnapshot(symbol, venue));
        sub.book = VenueOrders(venue);
        // The best single-book orders of each side; the rest wait for a request for all.
        std::vector<SingleBookOrder> sides[2];
        sub.singleBook.clear();
        sub.singleBookHeld.clear();
        for (const SingleBookOrder& o : m_market->SingleBook(symbol, feed.now))
        {
            if (sides[o.ask ? 1 : 0].size() < kSingleBookShown)
            {
                sides[o.ask ? 1 : 0].push_back(o);
                sub.singleBook[{o.ask, o.ref}] = {o.cents, o.shares};
            }
            else
            {
                sub.singleBookHeld.insert(o.ref);
            }
        }
        for (const auto& orders : sides)
        {
            if (!orders.empty())
                feed.session.Send(SingleBookAdd(symbol, orders));
        }
    }
    else if (IsVenueBook(feed.type))
    {
        // The market makers' quotes that stand, as orders of the venue.
        const SentBook book = MakerBook(q);
        const auto count = [&](bool ask) {
            return static_cast<uint8_t>(std::count_if(
                book.begin(), book.end(), [&](const auto& e) { return e.first.first == ask; }));
        };
        WireWriter w = WireWriter::ByteType(59);
        w.Byte(VenueOf(feed.type)).Str(symbol).Byte(count(false)).Byte(count(true));
        for (const auto& [key, entry] : book)
        {
            const auto maker = static_cast<std::size_t>(key.second);
            w.Int(OrderRef(symbol, key.first, maker)).Price(entry.cents / 100.0).Qty(entry.size);
        }
        feed.session.Send(w.Finish());
        sub.book = book;
    }
    else
    {
        return false;
    }
    // The connection's other books of the symbol come to the same moment of the market.
    SyncBooks(feed.session, symbol, feed.now);
    return true;
}

void QuoteRole::SyncBooks(Session& session, const std::string& symbol, int32_t now)
{
    QuoteSessionState* st = QuoteStateOf(session);
    const int32_t base = st->timeBase;
    BookPackets out;
    std::optional<SymbolQuote> quote;
    for (QuoteSubscription& sub : st->subs)
    {
        if (sub.symbol != symbol || sub.symbol.empty() || sub.symbol[0] == '+')
            continue;
        if (sub.type == kLevel2 || IsVenueBook(sub.type))
        {
            if (!quote)
                quote = m_market->Snapshot(symbol, now);
            const SymbolQuote& q = *quote;
            std::vector<BookChange> away, toward;
            Diff(sub.book, MakerBook(q), [&](const EntryChange& c) {
                const auto maker = static_cast<std::size_t>(c.id);
                BookChange change{c.ask, (c.ask ? q.asks : q.bids)[maker]};
                if (sub.type == kLevel2)
                {
                    if (c.now == nullptr)
                        change.entry.size = 0;
                    (c.Toward() ? toward : away).push_back(change);
                    return;
                }
                const int32_t ref = OrderRef(symbol, c.ask, maker);
                const uint8_t side = c.ask ? 0x01 : 0x00;
                if (c.now == nullptr)
                {
                    // The market maker left the side: its order goes.
                    WireWriter w = WireWriter::ByteType(57);
                    w.Byte(VenueOf(sub.type)).Byte(side).Int(ref).Str(symbol);
                    out.away.push_back(w.Finish());
                    return;
                }
                // Flag 0x04: the order takes the new price as well as the new size; an order
                // the client does not hold is added.
                WireWriter w = WireWriter::ByteType(56);
                w.Byte(VenueOf(sub.type)).Byte(side | 0x04).Int(ref).Str(symbol);
                w.Qty(c.now->size).Double(c.now->cents / 100.0);
                (c.Toward() ? out.toward : out.away).push_back(w.Finish());
            });
            if (!away.empty())
                out.away.push_back(Level2(symbol, away, base));
            if (!toward.empty())
                out.toward.push_back(Level2(symbol, toward, base));
            continue;
        }
        if (sub.type != kSingleBook)
            continue;
        // The single-venue book: an order that moves goes and comes back at its new price.
        Diff(sub.book, VenueOrders(m_market->SingleVenueBook(symbol, now)),
             [&](const EntryChange& c) {
                 VenueOrder o;
                 o.ref = static_cast<int32_t>(c.id);
                 o.side = c.ask ? 'S' : 'B';
                 o.time = now;
                 if (c.was != nullptr && (c.now == nullptr || c.Moves()))
                     out.away.push_back(VenueBookChange(symbol, VenueChange{false, o}));
                 if (c.now == nullptr)
                     return;
                 o.priceCents = c.now->cents;
                 o.shares = c.now->size;
                 if (c.was == nullptr || c.Moves())
                     out.toward.push_back(VenueBookChange(symbol, VenueChange{true, o}));
                 else
                     out.away.push_back(VenueBookChange(symbol, VenueChange{false, o}));
             });
        // The market makers' single book, but for the orders the connection was never sent.
        const std::vector<SingleBookOrder> orders = m_market->SingleBook(symbol, now);
        std::set<int32_t> held;
        std::vector<SingleBookOrder> known;
        std::map<int32_t, const SingleBookOrder*> byRef;
        for (const SingleBookOrder& o : orders)
        {
            byRef[o.ref] = &o;
            if (sub.singleBookHeld.count(o.ref) != 0)
                held.insert(o.ref);
            else
                known.push_back(o);
        }
        sub.singleBookHeld = std::move(held);
        Diff(sub.singleBook, SingleBookOrders(known), [&](const EntryChange& c) {
            const auto ref = static_cast<int32_t>(c.id);
            if (c.was != nullptr && (c.now == nullptr || c.Moves()))
                out.away.push_back(WireWriter::ByteType(41).Byte(0x01).Int(ref).Finish());
            if (c.now == nullptr)
                return;
            if (c.was == nullptr || c.Moves())
                out.toward.push_back(SingleBookAdd(symbol, {*byRef[ref]}));
            else
                out.away.push_back(WireWriter::ByteType(41)
                                       .Byte(0x00)
                                       .Int(ref)
                                       .Int(static_cast<int32_t>(c.now->size))
                                       .Finish());
        });
    }
    for (auto* group : {&out.away, &out.toward})
    {
        for (auto& packet : *group)
            session.Send(std::move(packet));
    }
}

bool QuoteRole::BookStream(const Feed& feed)
{
    if (!feed.Plain())
        return false;
    if (feed.type == kLevel2 || IsVenueBook(feed.type))
    {
        m_market->StepBook(feed.symbol, feed.now);
    }
    else if (feed.type == kSingleBook)
    {
        // The market makers' single book and the single-venue book change in turn.
        SingleBookChange order;
        if (!m_market->StepSingleBook(feed.symbol, feed.now, order))
            m_market->StepSingleVenueBook(feed.symbol, feed.now);
    }
    else
    {
        return false;
    }
    SyncBooks(feed.session, feed.symbol, feed.now);
    // The makers at the quote make its sizes: level 1 follows their changes.
    SyncLevel1(feed.session, feed.symbol, feed.now);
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
    if (QuoteSessionState* st = QuoteStateOf(session))
    {
        for (QuoteSubscription& sub : st->subs)
        {
            if (sub.symbol == symbol && sub.type == kSingleBook)
            {
                sub.singleBook = SingleBookOrders(book);
                sub.singleBookHeld.clear();
            }
        }
    }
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
