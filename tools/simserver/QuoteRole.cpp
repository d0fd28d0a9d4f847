/*
 * Answers a quote client's packets and feeds it stream packets from a timer. OnPacket handles
 * logon, close and echo requests itself, then passes other types to the feed families once the
 * session carries a QuoteSessionState, which is what being logged on means here. A subscription is
 * stored in that state and answered at once with a snapshot; from then on Tick visits it in turn
 * and lets StreamOne send one step. Tick also paces the imbalance items and the bulk feed. OnStart
 * must run before the first Tick, as it sets the server, the timer and the starting time.
 */
#include "QuoteRole.h"

#include "QuoteSessionState.h"
#include "Session.h"
#include "SimServer.h"
#include "WireReader.h"
#include "WireWriter.h"

#include <algorithm>
#include <ctime>

namespace simserver {

namespace {

// Backlog above which a connection gets no more stream packets until it reads.
constexpr std::size_t kMaxBacklog = 4 * 1024 * 1024;

} // namespace

// m_rate is read from m_options, which is already filled because the header declares m_options
// before m_rate; keep that order.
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
    // The first Tick measures its elapsed time from here; left at the clock's epoch, it would see
    // a huge interval.
    m_lastTick = std::chrono::steady_clock::now();
    Schedule();
}

// The wait is armed again only after Tick returns, so ticks never overlap but come later than the
// nominal interval when work is slow. Tick therefore measures the real elapsed time.
void QuoteRole::Schedule()
{
    m_timer->expires_after(m_options.tick);
    m_timer->async_wait([this](const asio::error_code& ec) {
        // Resetting the timer cancels a pending wait and sets ec. A wait that had already expired
        // may still arrive without an error, and the null check stops that one from using the
        // timer.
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

bool QuoteRole::IsLoggedOn(Session& session) const
{
    return QuoteStateOf(session) != nullptr;
}

// A refused logon stores no state, so the session stays not logged on but open, and the client may
// try again.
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
    // Copied because st is empty once SetState has taken it.
    int32_t base = st->timeBase;
    session.SetState(std::move(st));
    session.Send(
        LogonReply(true, m_options.message, m_options.sendMasks, m_options.maskA, m_options.maskB));
    session.Send(TimeBase(base));
}

// Types 1, 3 and 7 are answered before the logon check, so a client can log on, close or get its
// integer echoed without any state.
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
    if (!QuoteStateOf(session))
        return; // not logged on
    if (type == 20)
    {
        OnSubscribe(session, packet);
        return;
    }
    if (type == 100)
    {
        WireReader r(packet, 3);
        r.Byte();
        session.Send(WireWriter::ByteType(100).Byte(0).Int(r.Int()).Finish());
        return;
    }
    // Anything no family answers is only captured.
    Level1Packet(session, type, packet) || BookPacket(session, type, packet) ||
        ListPacket(session, type, packet) || OptionPacket(session, type, packet) ||
        ChartPacket(session, type, packet);
}

// Op 1 subscribes and op 2 removes; other values are ignored. The state is used without a null
// check, so call this only for a logged-on session, as OnPacket does.
void QuoteRole::OnSubscribe(Session& session, std::span<const uint8_t> packet)
{
    WireReader r(packet, 4);
    r.Byte();
    uint8_t op = r.Byte();
    uint8_t type = r.Byte();
    std::string symbol = r.Text(20);
    if (r.Bad())
        return;
    QuoteSessionState* st = QuoteStateOf(session);
    // Symbol and type together identify a subscription, so one symbol can have several, one for
    // each data type.
    auto it = std::find_if(st->subs.begin(), st->subs.end(), [&](const QuoteSubscription& s) {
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
    {
        st->subs.push_back(QuoteSubscription{});
        st->subs.back().symbol = symbol;
        st->subs.back().type = type;
        // push_back may have moved the vector's storage, so the iterator is taken afresh.
        it = st->subs.end() - 1;
    }
    SendSnapshot(session, *it);
}

// The feed keeps references and pointers to sub and to the local quote, so they hold only for this
// call. The first family that returns true ends the chain.
void QuoteRole::SendSnapshot(Session& session, QuoteSubscription& sub)
{
    const std::string& symbol = sub.symbol;
    Feed feed{session, symbol, sub.type, QuoteStateOf(session)->timeBase, Now()};
    feed.sub = &sub;
    SymbolQuote q;
    if (feed.Plain())
    {
        q = m_market->Snapshot(symbol, feed.now);
        if (q.time == 0)
            q.time = feed.now; // not quoted since the market began
        feed.quote = &q;
    }
    // Chart requests and others have their own request packets and no snapshot.
    Level1Snapshot(feed) || PrintSnapshot(feed) || BookSnapshot(feed) || ListSnapshot(feed) ||
        OptionSnapshot(feed) || ChartSnapshot(feed);
}

// feed.quote stays null here, so a stream function must not read it. False means that no family
// streams this type, which Tick counts as idle.
bool QuoteRole::StreamOne(Session& session, QuoteSubscription& sub)
{
    Feed feed{session, sub.symbol, sub.type, QuoteStateOf(session)->timeBase, Now()};
    feed.sub = &sub;
    return Level1Stream(feed) || PrintStream(feed) || BookStream(feed) || ListStream(feed) ||
           OptionStream(feed);
}

// A rate of 0 stops only the subscription streams; imbalance items and the bulk feed are handled
// before that check.
void QuoteRole::Tick()
{
    auto now = std::chrono::steady_clock::now();
    double elapsed = std::chrono::duration<double>(now - m_lastTick).count();
    m_lastTick = now;
    PushNoii(elapsed);
    for (auto& s : m_server->Sessions())
    {
        QuoteSessionState* st = QuoteStateOf(*s);
        if (st == nullptr || st->bulkFlags == 0 || st->bulkSymbols.empty() || now < st->nextBulk)
            continue;
        // Counted from this tick and not from the missed due time, so a late tick does not cause
        // several bulk sends in a row.
        st->nextBulk = now + m_options.bulkInterval;
        StreamBulk(*s, Now());
    }
    // Read once, so a SetRate from another thread takes effect at the next tick and not between
    // two sessions.
    uint32_t rate = m_rate.load();
    if (rate == 0)
        return;
    auto sessions = m_server->Sessions();
    for (auto& s : sessions)
    {
        QuoteSessionState* st = QuoteStateOf(*s);
        if (!st || st->subs.empty())
            continue;
        // Credit for at most 50 ms, so a stall is not paid back in one burst.
        st->credit = std::min(st->credit + rate * elapsed, rate * 0.05 + 1);
        // Only whole packets are spent and the fraction carries over. At rate 200 with 2 ms ticks
        // the credit grows by 0.4: after 0.4 and 0.8 it reaches 1.2, which sends one packet and
        // leaves 0.2. The cap there is 200 * 0.05 + 1 = 11; the added 1 lets a rate such as 10,
        // capped at 1.5 and not 0.5, reach a whole packet.
        int budget = static_cast<int>(st->credit);
        if (budget == 0 || s->Backlog() > kMaxBacklog)
            continue;
        // The whole budget is charged up front, so what the loop leaves unused is dropped.
        st->credit -= budget;
        int idle = 0;
        // A full round of subscriptions without a packet ends the loop; otherwise a connection
        // with only unstreamed types would spin here forever.
        while (budget > 0 && s->Open() && idle < static_cast<int>(st->subs.size()))
        {
            // The cursor lasts across ticks, so each turn resumes where the last one ended. The
            // modulo wraps it and also brings it back in range after a removal.
            st->cursor %= st->subs.size();
            if (StreamOne(*s, st->subs[st->cursor++]))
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

std::vector<uint8_t> QuoteRole::Noii(const NoiiItem& item)
{
    // The body starts after a byte of its own, as in the other imbalance packets.
    WireWriter w = WireWriter::ByteType(104);
    w.Byte(0).Str(item.symbol).Double(item.farPrice).Double(item.nearPrice).Double(item.reference);
    w.Int64(item.paired).Int64(item.imbalance);
    w.Byte(static_cast<uint8_t>(item.direction))
        .Byte(static_cast<uint8_t>(item.crossType))
        .Byte(static_cast<uint8_t>(item.variation));
    return w.Finish();
}

// Every item sent steps the market once more, so connections receive successive items and not
// copies of the same one. A backlogged connection is skipped before it earns credit.
void QuoteRole::PushNoii(double elapsed)
{
    const uint32_t rate = m_options.noiiRate;
    if (rate == 0)
        return;
    for (auto& s : m_server->Sessions())
    {
        QuoteSessionState* st = QuoteStateOf(*s);
        if (!st || s->Backlog() > kMaxBacklog)
            continue;
        st->noiiCredit = std::min(st->noiiCredit + rate * elapsed, rate * 0.05 + 1);
        for (; st->noiiCredit >= 1 && s->Open(); st->noiiCredit -= 1)
            s->Send(Noii(m_market->StepNoii(Now())));
    }
}

// Types without a case, and news packets that read badly, fall back to the base class's text.
std::string QuoteRole::Describe(uint16_t type, std::span<const uint8_t> packet) const
{
    switch (type)
    {
    case 1: {
        WireReader r(packet, 4);
        // Read in its own statement because the operands of + have no fixed evaluation order, and
        // the reader must take the fields in packet order.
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
    case 40: {
        WireReader r(packet, 3);
        return "single book " + r.Text(20);
    }
    case 27:
        return DescribeChartRequest(packet);
    case 70: {
        // "news headlines REQ SYMBOL CATEGORY LOWEST", "news stories REQ IDS...",
        // "news listed REQ IDS...".
        WireReader r(packet, 3);
        r.Int();
        const int32_t request = r.Int();
        const uint8_t sub = r.Byte();
        std::string text = std::string("news ") +
                           (sub == 1   ? "headlines "
                            : sub == 2 ? "stories "
                                       : "listed ") +
                           std::to_string(request);
        if (sub == 1)
        {
            r.Byte();
            text += " '" + r.Str() + "'";
            text += " " + std::to_string(r.Int());
            text += " " + std::to_string(static_cast<uint32_t>(r.Int()));
        }
        else
        {
            const uint8_t n = r.Byte();
            // The count comes from the packet, so a short packet ends the loop at the first failed
            // read.
            for (uint8_t i = 0; i < n && !r.Bad(); ++i)
                text += " " + std::to_string(static_cast<uint32_t>(r.Int()));
        }
        return r.Bad() ? Role::Describe(type, packet) : text;
    }
    case 35: {
        WireReader r(packet, 4);
        if (r.Byte() == 2)
            return "option contract " + r.Str();
        return Role::Describe(type, packet);
    }
    default:
        return Role::Describe(type, packet);
    }
}

} // namespace simserver
