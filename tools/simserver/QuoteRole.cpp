#include "QuoteRole.h"

#include "Session.h"
#include "SimServer.h"
#include "WireReader.h"
#include "WireWriter.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace simserver {

namespace {

struct Subscription
{
    std::string symbol;
    uint8_t type = 0;
};

struct QuoteSessionState : SessionState
{
    int32_t trader = 0;
    int32_t timeBase = 0;
    std::vector<Subscription> subs;
    std::size_t cursor = 0;
    double credit = 0;
};

// Quote data types of subscriptions.
constexpr uint8_t kLevel1 = 0, kLevel2 = 1, kTimeSale = 2, kSingleBook = 3, kOption = 5,
                  kVenueTimeSale = 6, kSymbolInfo = 16;
// With an empty symbol: 0 top lists, 1 news, 2 high/low hits, 16 bulk feed.
constexpr uint8_t kTopLists = 0, kNews = 1, kHiLow = 2, kBulk = 16;

// Backlog above which a connection gets no more stream packets until it reads.
constexpr std::size_t kMaxBacklog = 4 * 1024 * 1024;

int32_t PackId(const std::string& mmid)
{
    uint32_t v = 0;
    for (std::size_t i = 0; i < 4 && i < mmid.size(); ++i)
        v |= static_cast<uint32_t>(static_cast<uint8_t>(mmid[i])) << (8 * i);
    return static_cast<int32_t>(v);
}

// Venue of the venue-book data types 7 to 10.
uint8_t VenueOf(uint8_t type)
{
    static const uint8_t venues[] = {1, 2, 3, 5};
    return venues[type - 7];
}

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

QuoteSessionState* StateOf(Session& s)
{
    return s.State<QuoteSessionState>();
}

} // namespace

QuoteRole::QuoteRole(std::shared_ptr<const FixtureBroker> broker, std::shared_ptr<Market> market,
                     QuoteServerOptions options)
    : m_broker(std::move(broker)), m_market(std::move(market)), m_options(std::move(options)),
      m_rate(m_options.rate)
{
}

int32_t QuoteRole::Now() const
{
    return m_options.fixedTime ? m_options.fixedTime : static_cast<int32_t>(std::time(nullptr));
}

void QuoteRole::OnStart(SimServer& server, asio::io_context& io)
{
    m_server = &server;
    m_timer = std::make_unique<asio::steady_timer>(io);
    m_lastTick = std::chrono::steady_clock::now();
    Schedule();
}

void QuoteRole::Schedule()
{
    m_timer->expires_after(m_options.tick);
    m_timer->async_wait([this](const asio::error_code& ec) {
        if (ec || !m_timer)
            return;
        Tick();
        Schedule();
    });
}

void QuoteRole::OnStop()
{
    // The timer must go before the I/O context it was made on.
    m_timer.reset();
}

std::vector<uint8_t> QuoteRole::LogonReply(bool accepted, std::string_view text, bool withMasks,
                                           uint32_t maskA, uint32_t maskB)
{
    WireWriter w = WireWriter::ByteType(2);
    w.Byte(accepted ? 1 : 0).Str(text);
    if (accepted && withMasks)
        w.Int(static_cast<int32_t>(maskA)).Int(static_cast<int32_t>(maskB));
    return w.Finish();
}

std::vector<uint8_t> QuoteRole::TimeBase(int32_t base)
{
    return WireWriter::ByteType(9).Int(base).Finish();
}

std::vector<uint8_t> QuoteRole::Level1(const SymbolQuote& q, uint16_t mask)
{
    WireWriter w = WireWriter::ByteType(10);
    w.Str(q.symbol).Word(mask);
    if (mask & 0x0001)
        w.Int(q.time);
    if (mask & 0x0002)
        w.Price(q.ask);
    if (mask & 0x0004)
        w.Qty(q.askSize);
    if (mask & 0x0008)
        w.Price(q.bid);
    if (mask & 0x0010)
        w.Qty(q.bidSize);
    if (mask & 0x0020)
        w.Qty(q.volume);
    if (mask & 0x0040)
        w.Price(q.last);
    if (mask & 0x0080)
        w.Price(q.high);
    if (mask & 0x0100)
        w.Price(q.low);
    if (mask & 0x0200)
        w.Price(q.open);
    if (mask & 0x0400)
        w.Price(q.prevClose);
    if (mask & 0x0800)
        w.Byte(static_cast<uint8_t>(q.typeLetter));
    return w.Finish();
}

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
        w.Byte(side | 0x80).Price(c.entry.price).Qty(c.entry.size).Byte(0);
        w.Delta(c.entry.time, base);
    }
    return w.Finish();
}

std::vector<uint8_t> QuoteRole::Print(const std::string& symbol, const TradePrint& p, int32_t base)
{
    WireWriter w = WireWriter::ByteType(15);
    // Flags 0x20 (sets the last) and 0x40 (adds to the volume).
    w.Str(symbol).Price(p.price).Qty(p.size).Word(0x60).Delta(p.time, base);
    w.Byte(static_cast<uint8_t>(p.condition));
    return w.Finish();
}

std::vector<uint8_t> QuoteRole::PrintHistory(const SymbolQuote& q, int32_t base)
{
    WireWriter w = WireWriter::ByteType(16);
    std::size_t n = std::min<std::size_t>(q.prints.size(), 100);
    w.Str(q.symbol).Byte(static_cast<uint8_t>(n));
    for (std::size_t i = q.prints.size() - n; i < q.prints.size(); ++i)
    {
        const TradePrint& p = q.prints[i];
        w.Price(p.price).Qty(p.size).Word(0x60).Delta(p.time, base);
        w.Byte(static_cast<uint8_t>(p.condition));
    }
    return w.Finish();
}

void QuoteRole::OnLogon(Session& session, std::span<const uint8_t> packet)
{
    WireReader r(packet, 4);
    int32_t trader = r.Int();
    r.Str(); // "firm.user"
    std::string credential = r.Str();
    const FixtureUser* u = m_broker->FindUserById(trader);
    if (r.Bad() || !u || u->quoteCredential != credential)
    {
        session.Send(LogonReply(false, "Invalid quote credential", false, 0, 0));
        return;
    }
    auto st = std::make_unique<QuoteSessionState>();
    st->trader = trader;
    st->timeBase = Now();
    int32_t base = st->timeBase;
    session.SetState(std::move(st));
    session.Send(
        LogonReply(true, m_options.message, m_options.sendMasks, m_options.maskA, m_options.maskB));
    session.Send(TimeBase(base));
}

void QuoteRole::OnPacket(Session& session, uint16_t type, std::span<const uint8_t> packet)
{
    if (type == 1)
    {
        OnLogon(session, packet);
        return;
    }
    if (type == 3)
    {
        session.Close();
        return;
    }
    if (type == 7)
    {
        WireReader r(packet, 4);
        session.Send(WireWriter::ByteType(8).Int(r.Int()).Finish());
        return;
    }
    QuoteSessionState* st = StateOf(session);
    if (!st)
        return; // not logged on
    switch (type)
    {
    case 20:
        OnSubscribe(session, packet);
        return;
    case 35: {
        WireReader r(packet, 4);
        if (r.Byte() == 2)
            SendOption(session, r.Str(), true);
        return;
    }
    case 70: {
        WireReader r(packet, 3);
        r.Int();
        int32_t request = r.Int();
        uint8_t sub = r.Byte();
        std::vector<int32_t> ids;
        if (sub == 1)
        {
            r.Byte();
            r.Str();
            r.Int();
            r.Int();
        }
        else
        {
            uint8_t n = r.Byte();
            for (uint8_t i = 0; i < n && !r.Bad(); ++i)
                ids.push_back(r.Int());
        }
        if (!r.Bad())
            SendNews(session, request, sub, ids);
        return;
    }
    case 100: {
        WireReader r(packet, 3);
        r.Byte();
        session.Send(WireWriter::ByteType(100).Byte(0).Int(r.Int()).Finish());
        return;
    }
    case 101: {
        WireReader r(packet, 4);
        r.Word();
        std::string symbol = r.Text(20);
        WireWriter w(101);
        w.Word(1).Str(symbol).Str("Simulated " + symbol + " Inc");
        session.Send(w.Finish());
        return;
    }
    default:
        return; // captured only
    }
}

void QuoteRole::OnSubscribe(Session& session, std::span<const uint8_t> packet)
{
    WireReader r(packet, 4);
    r.Byte();
    uint8_t op = r.Byte();
    uint8_t type = r.Byte();
    std::string symbol = r.Text(20);
    if (r.Bad())
        return;
    QuoteSessionState* st = StateOf(session);
    auto it = std::find_if(st->subs.begin(), st->subs.end(), [&](const Subscription& s) {
        return s.symbol == symbol && s.type == type;
    });
    if (op == 2)
    {
        if (it != st->subs.end())
            st->subs.erase(it);
        return;
    }
    if (op != 1)
        return;
    // A repeated subscription (the client repeats them after every logon) gets a fresh
    // snapshot but no second stream.
    if (it == st->subs.end())
        st->subs.push_back(Subscription{symbol, type});
    SendSnapshot(session, symbol, type);
}

void QuoteRole::SendSnapshot(Session& session, const std::string& symbol, uint8_t type)
{
    QuoteSessionState* st = StateOf(session);
    const int32_t base = st->timeBase;
    const int32_t now = Now();
    if (symbol.empty())
    {
        switch (type)
        {
        case kTopLists: {
            auto universe = m_market->Universe();
            WireWriter w = WireWriter::ByteType(18);
            for (uint8_t list = 1; list <= 2; ++list)
            {
                uint8_t n = static_cast<uint8_t>(std::min<std::size_t>(10, universe.size()));
                w.Byte(list).Byte(n);
                for (uint8_t i = 0; i < n; ++i)
                    w.Byte(i).Str(universe[(i + list * 5u) % universe.size()]);
            }
            w.Byte(0);
            session.Send(w.Finish());
            return;
        }
        case kNews:
            SendNews(session, 0, 2, {});
            return;
        case kBulk: {
            auto universe = m_market->Universe();
            for (std::size_t i = 0; i < universe.size();)
            {
                WireWriter w = WireWriter::ByteType(61);
                std::size_t n = std::min<std::size_t>(40, universe.size() - i);
                w.Word(static_cast<uint16_t>(n));
                for (std::size_t k = 0; k < n; ++k, ++i)
                {
                    SymbolQuote q = m_market->Snapshot(universe[i], now);
                    w.Str(q.symbol).Byte(0x87).Price(q.ask).Price(q.bid).Price(q.last);
                    w.Int(static_cast<int32_t>(q.volume));
                }
                session.Send(w.Finish());
            }
            return;
        }
        default:
            return; // high/low hits have no snapshot
        }
    }
    if (symbol[0] == '+')
    {
        SendOption(session, symbol, type == kOption);
        return;
    }
    SymbolQuote q = m_market->Snapshot(symbol, now);
    if (q.time == 0)
        q.time = now; // not quoted since the market began
    switch (type)
    {
    case kLevel1:
        session.Send(Level1(q, 0x0FFF));
        return;
    case kLevel2: {
        std::vector<BookChange> all;
        for (const auto& e : q.bids)
            if (e.size)
                all.push_back({false, e});
        for (const auto& e : q.asks)
            if (e.size)
                all.push_back({true, e});
        session.Send(Level2(symbol, all, base));
        return;
    }
    case kTimeSale:
        session.Send(PrintHistory(q, base));
        return;
    case kSingleBook: {
        WireWriter w = WireWriter::ByteType(52);
        w.Str(symbol).Byte(static_cast<uint8_t>(q.bids.size() + q.asks.size()));
        for (std::size_t i = 0; i < q.bids.size(); ++i)
            w.Byte('B').Int(OrderRef(symbol, false, i)).Price(q.bids[i].price).Qty(q.bids[i].size);
        for (std::size_t i = 0; i < q.asks.size(); ++i)
            w.Byte('S').Int(OrderRef(symbol, true, i)).Price(q.asks[i].price).Qty(q.asks[i].size);
        session.Send(w.Finish());
        return;
    }
    case kVenueTimeSale: {
        WireWriter w = WireWriter::ByteType(60);
        std::size_t n = std::min<std::size_t>(q.prints.size(), 20);
        w.Str(symbol).Byte(static_cast<uint8_t>(n));
        for (std::size_t i = q.prints.size() - n; i < q.prints.size(); ++i)
            w.Word(1 << 8)
                .Price(q.prints[i].price)
                .Qty(q.prints[i].size)
                .Delta(q.prints[i].time, base);
        session.Send(w.Finish());
        return;
    }
    case 7:
    case 8:
    case 9:
    case 10: {
        WireWriter w = WireWriter::ByteType(59);
        w.Byte(VenueOf(type)).Str(symbol);
        w.Byte(static_cast<uint8_t>(q.bids.size())).Byte(static_cast<uint8_t>(q.asks.size()));
        for (std::size_t i = 0; i < q.bids.size(); ++i)
            w.Int(OrderRef(symbol, false, i)).Price(q.bids[i].price).Qty(q.bids[i].size);
        for (std::size_t i = 0; i < q.asks.size(); ++i)
            w.Int(OrderRef(symbol, true, i)).Price(q.asks[i].price).Qty(q.asks[i].size);
        session.Send(w.Finish());
        return;
    }
    case kSymbolInfo: {
        WireWriter w = WireWriter::ByteType(32);
        w.Byte(0).Byte(1).Str(symbol).Int(1);
        session.Send(w.Finish());
        return;
    }
    default:
        return; // chart requests and others have their own request packets
    }
}

bool QuoteRole::StreamOne(Session& session, const std::string& symbol, uint8_t type)
{
    QuoteSessionState* st = StateOf(session);
    const int32_t base = st->timeBase;
    const int32_t now = Now();
    if (symbol.empty())
    {
        switch (type)
        {
        case kNews:
            SendNews(session, 0, 2, {});
            return true;
        case kHiLow: {
            auto universe = m_market->Universe();
            const std::string& s = universe[static_cast<std::size_t>(now) % universe.size()];
            SymbolQuote q = m_market->Snapshot(s, now);
            WireWriter w = WireWriter::ByteType(19);
            w.Byte(0).Byte(1).Int(now).Double(q.high).Int(static_cast<int32_t>(q.volume));
            w.Double(q.last).Double(q.low).Str(s);
            session.Send(w.Finish());
            return true;
        }
        default:
            return false;
        }
    }
    if (symbol[0] == '+')
    {
        if (type != kOption)
            return false;
        SendOption(session, symbol, false);
        return true;
    }
    switch (type)
    {
    case kLevel1: {
        SymbolQuote q;
        uint16_t mask = m_market->StepQuote(symbol, now, q);
        session.Send(Level1(q, mask));
        return true;
    }
    case kLevel2:
        session.Send(Level2(symbol, {m_market->StepBook(symbol, now)}, base));
        return true;
    case kTimeSale:
        session.Send(Print(symbol, m_market->StepPrint(symbol, now), base));
        return true;
    case kSingleBook: {
        BookChange c = m_market->StepBook(symbol, now);
        std::size_t maker = MakerIndex(m_market->Snapshot(symbol, now), c);
        WireWriter w = WireWriter::ByteType(51);
        w.Str(symbol).Int(OrderRef(symbol, c.ask, maker)).Byte(0).Qty(c.entry.size).Int(now);
        session.Send(w.Finish());
        return true;
    }
    case kVenueTimeSale: {
        TradePrint p = m_market->StepPrint(symbol, now);
        WireWriter w = WireWriter::ByteType(58);
        w.Byte(1).Byte(0).Delta(p.time, base).Str(symbol).Qty(p.size).Double(p.price);
        session.Send(w.Finish());
        return true;
    }
    case 7:
    case 8:
    case 9:
    case 10: {
        BookChange c = m_market->StepBook(symbol, now);
        std::size_t maker = MakerIndex(m_market->Snapshot(symbol, now), c);
        const int32_t ref = OrderRef(symbol, c.ask, maker);
        const uint8_t side = c.ask ? 0x01 : 0x00;
        if (c.entry.size == 0)
        {
            // The market maker left the side: its order goes.
            WireWriter w = WireWriter::ByteType(57);
            w.Byte(VenueOf(type)).Byte(side).Int(ref).Str(symbol);
            session.Send(w.Finish());
            return true;
        }
        // Flag 0x04: the order takes the new price as well as the new size.
        WireWriter w = WireWriter::ByteType(56);
        w.Byte(VenueOf(type)).Byte(side | 0x04).Int(ref).Str(symbol);
        w.Qty(c.entry.size).Double(c.entry.price);
        session.Send(w.Finish());
        return true;
    }
    default:
        return false;
    }
}

void QuoteRole::SendOption(Session& session, const std::string& symbol, bool contract)
{
    const OptionContract* o = m_market->FindOption(symbol);
    if (!o)
        return;
    double bid, ask;
    m_market->OptionQuote(*o, bid, ask);
    if (contract)
    {
        WireWriter c = WireWriter::ByteType(35);
        c.Byte(3)
            .Str(o->symbol)
            .Str(o->underlying)
            .Int(static_cast<int32_t>(std::lround(o->strike * 1000)));
        c.Byte(static_cast<uint8_t>(o->underlying[0])).Int(static_cast<int32_t>(o->contractSize));
        c.Int(o->expiry).Int(0).Price(ask).Price(bid);
        session.Send(c.Finish());
    }
    WireWriter w = WireWriter::ByteType(35);
    w.Byte(1).Str(o->symbol).Byte(0xFC);
    w.Price(bid).Qty(1000).Byte('C').Price(ask).Qty(1000).Byte('C');
    session.Send(w.Finish());
}

void QuoteRole::SendNews(Session& session, int32_t requestId, uint8_t sub,
                         const std::vector<int32_t>& ids)
{
    const int32_t now = Now();
    WireWriter w = WireWriter::ByteType(71);
    w.Int(0).Int(requestId);
    if (sub == 2)
    {
        // Story body: one piece per asked item.
        w.Byte(1).Byte(static_cast<uint8_t>(ids.size()));
        for (int32_t id : ids)
        {
            std::string body = "<p>Simulated story " + std::to_string(id) + ".</p>";
            w.Int(id).Int(0).Word(static_cast<uint16_t>(body.size())).Raw(body.data(), body.size());
        }
        session.Send(w.Finish());
        return;
    }
    std::vector<int32_t> items = ids;
    if (items.empty())
        items.push_back(m_nextNewsId++);
    auto universe = m_market->Universe();
    w.Byte(2).Byte(static_cast<uint8_t>(items.size()));
    for (int32_t id : items)
    {
        const std::string& s = universe[static_cast<std::size_t>(id) % universe.size()];
        w.Int(id)
            .Int(now)
            .Int(40)
            .Int(1)
            .Str(s + " simulated headline " + std::to_string(id))
            .Str(s);
    }
    session.Send(w.Finish());
}

void QuoteRole::Tick()
{
    auto now = std::chrono::steady_clock::now();
    double elapsed = std::chrono::duration<double>(now - m_lastTick).count();
    m_lastTick = now;
    uint32_t rate = m_rate.load();
    if (rate == 0)
        return;
    auto sessions = m_server->Sessions();
    for (auto& s : sessions)
    {
        QuoteSessionState* st = StateOf(*s);
        if (!st || st->subs.empty())
            continue;
        // Credit for at most 50 ms, so a stall is not paid back in one burst.
        st->credit = std::min(st->credit + rate * elapsed, rate * 0.05 + 1);
        int budget = static_cast<int>(st->credit);
        if (budget == 0 || s->Backlog() > kMaxBacklog)
            continue;
        st->credit -= budget;
        int idle = 0;
        while (budget > 0 && s->Open() && idle < static_cast<int>(st->subs.size()))
        {
            st->cursor %= st->subs.size();
            const Subscription sub = st->subs[st->cursor++];
            if (StreamOne(*s, sub.symbol, sub.type))
            {
                --budget;
                idle = 0;
                m_streamed.fetch_add(1, std::memory_order_relaxed);
            }
            else
            {
                ++idle;
            }
        }
    }
}

std::string QuoteRole::Describe(uint16_t type, std::span<const uint8_t> packet) const
{
    switch (type)
    {
    case 1: {
        WireReader r(packet, 4);
        int32_t trader = r.Int();
        return "logon trader " + std::to_string(trader) + " " + r.Str();
    }
    case 20: {
        WireReader r(packet, 4);
        r.Byte();
        uint8_t op = r.Byte();
        uint8_t dataType = r.Byte();
        return std::string(op == 1 ? "subscribe " : "remove ") + r.Str() + " type " +
               std::to_string(dataType);
    }
    default:
        return Role::Describe(type, packet);
    }
}

} // namespace simserver
