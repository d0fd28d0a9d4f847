// The quote server's market-wide feeds: top lists, high/low hits, the bulk feed and news.
#include "QuoteRole.h"
#include "QuoteSessionState.h"
#include "WireReader.h"
#include "WireWriter.h"

#include <algorithm>

namespace simserver {

// Builds and sends the feeds that span the whole market, and keeps the news desk behind them.
// ListSnapshot sends a feed's first state and leaves in the session's state the point where
// ListStream carries on: the next top-list time or the last headline sent. ListStream then does
// one step per call and returns whether it sent a packet of that feed. ListPacket takes client
// requests: bulk ones change the session's symbol set, which StreamBulk reads, and news ones are
// answered from the desk. The desk and its publishing deadline belong to the role, so sessions
// share them, while cursors and sent values are kept per session.
std::vector<uint8_t> QuoteRole::TopLists(Market& market, int32_t now)
{
    constexpr std::size_t kPositions = 20;
    WireWriter w = WireWriter::ByteType(18);
    for (uint8_t list = 1; list <= 6; ++list)
    {
        // Each list goes out as its number, a count and then position and symbol pairs. Positions
        // start at 0, so a list of two symbols has positions 0 and 1.
        const std::vector<std::string> symbols = market.TopList(list, now, kPositions);
        w.Byte(list).Byte(static_cast<uint8_t>(symbols.size()));
        for (std::size_t i = 0; i < symbols.size(); ++i)
            w.Byte(static_cast<uint8_t>(i)).Str(symbols[i]);
    }
    // Lists are numbered from 1, so a zero where the next list number would stand closes the
    // packet.
    w.Byte(0);
    return w.Finish();
}

// Both extremes come from the quote passed in, so the caller must hand over the quote taken after
// the move that made the hit.
std::vector<uint8_t> QuoteRole::HiLowHit(const SymbolQuote& q, bool high, int32_t now)
{
    WireWriter w = WireWriter::ByteType(19);
    // The second header byte, then high or low, time, price, volume, the day's other
    // extreme and the reference price.
    w.Byte(0).Byte(high ? 1 : 0).Int(now).Double(high ? q.high : q.low);
    w.Int(static_cast<int32_t>(q.volume)).Double(high ? q.low : q.high).Double(q.prevClose);
    w.Str(q.symbol);
    return w.Finish();
}

bool QuoteRole::ListSnapshot(const Feed& feed)
{
    if (!feed.MarketWide())
        return false;
    switch (feed.type)
    {
    case kTopLists:
        feed.session.Send(TopLists(*m_market, feed.now));
        // Without this the stream could repeat the lists at once. The interval runs on the steady
        // clock, not on the feed's own time.
        QuoteStateOf(feed.session)->nextTopLists =
            std::chrono::steady_clock::now() + m_options.topListInterval;
        return true;
    case kNews: {
        // The newest headline first; the live feed carries on from it.
        NewsDesk& desk = Desk();
        for (auto& packet : desk.Live(*desk.Find(desk.NewestId())))
            feed.session.Send(std::move(packet));
        // The stream sends ids above this one, so headlines older than the newest are not sent
        // live.
        QuoteStateOf(feed.session)->newsSent = desk.NewestId();
        return true;
    }
    case kBulk: {
        auto universe = m_market->Universe();
        // The inner loop advances i, so the outer one has no step of its own. A universe of 95
        // symbols goes out as packets of 40, 40 and 15, and an empty one sends nothing.
        for (std::size_t i = 0; i < universe.size();)
        {
            WireWriter w = WireWriter::ByteType(61);
            std::size_t n = std::min<std::size_t>(40, universe.size() - i);
            w.Word(static_cast<uint16_t>(n));
            for (std::size_t k = 0; k < n; ++k, ++i)
            {
                SymbolQuote q = m_market->Snapshot(universe[i], feed.now);
                w.Str(q.symbol).Byte(0x87).Price(q.ask).Price(q.bid).Price(q.last);
                w.Int(static_cast<int32_t>(q.volume));
            }
            feed.session.Send(w.Finish());
        }
        return true;
    }
    default:
        return false; // high/low hits have no snapshot
    }
}

bool QuoteRole::ListStream(const Feed& feed)
{
    if (!feed.MarketWide())
        return false;
    switch (feed.type)
    {
    case kNews: {
        PublishDueNews();
        QuoteSessionState* st = QuoteStateOf(feed.session);
        // Takes the one headline after the last sent, so a session that is three behind catches up
        // over three calls, in id order.
        const NewsItem* item =
            st->newsSent < Desk().NewestId() ? Desk().Find(st->newsSent + 1) : nullptr;
        if (item == nullptr)
            return false;
        st->newsSent = item->id;
        for (auto& packet : Desk().Live(*item))
            feed.session.Send(std::move(packet));
        return true;
    }
    case kTopLists: {
        QuoteSessionState* st = QuoteStateOf(feed.session);
        const auto now = std::chrono::steady_clock::now();
        if (now < st->nextTopLists)
            return false;
        // Counted from now and not from the old deadline, so a late call does not cause a burst of
        // packets to catch up.
        st->nextTopLists = now + m_options.topListInterval;
        feed.session.Send(TopLists(*m_market, feed.now));
        return true;
    }
    case kHiLow: {
        // The feed walks the market one symbol at a time and reports the new highs and
        // lows the walk makes.
        QuoteSessionState* st = QuoteStateOf(feed.session);
        const auto universe = m_market->Universe();
        // The cursor is the session's own and only grows; the remainder wraps it. With three
        // symbols the walk goes 0, 1, 2, 0.
        const std::string& s = universe[st->hitCursor++ % universe.size()];
        const SymbolQuote before = m_market->Snapshot(s, feed.now);
        SymbolQuote after;
        m_market->StepQuote(s, feed.now, after);
        m_market->StepPrint(s, feed.now);
        // StepQuote filled this before the print was made, so it is read again to include a high
        // or low set by the trade.
        after = m_market->Snapshot(s, feed.now);
        // Done before the hit is judged, because the step has moved the market whether or not it
        // made a new extreme.
        FollowMarket(feed.session, s, feed.now);
        // Strict comparisons: touching the old high or low again is no hit. One call reports at
        // most one hit, and the high is tested first.
        if (after.high > before.high)
            feed.session.Send(HiLowHit(after, true, feed.now));
        else if (after.low < before.low)
            feed.session.Send(HiLowHit(after, false, feed.now));
        else
            return false;
        return true;
    }
    default:
        return false;
    }
}

// Creates the desk on first use and returns the same one afterwards. Go through this method rather
// than m_desk, which is empty until then.
NewsDesk& QuoteRole::Desk()
{
    if (!m_desk)
    {
        m_desk = std::make_unique<NewsDesk>(m_options.newsSeed, m_market->Universe(), Now(),
                                            m_options.hostileNews);
        // Set together with the desk, so the first timed headline comes a full interval after the
        // desk is made.
        m_nextNews = std::chrono::steady_clock::now() + m_options.newsInterval;
    }
    return *m_desk;
}

void QuoteRole::PublishDueNews()
{
    // Must come before the deadline is read, since creating the desk is what sets it.
    NewsDesk& desk = Desk();
    const auto now = std::chrono::steady_clock::now();
    if (now < m_nextNews)
        return;
    // The deadline is shared, so more sessions polling for news do not speed up publishing.
    // Intervals missed while nobody polled are not made up: one call publishes once at most.
    m_nextNews = now + m_options.newsInterval;
    desk.Publish(Now());
}

// Sub-type 3 stores the flags, 1 adds the listed symbols and 2 removes them. Nothing is sent from
// here; StreamBulk picks the changes up.
void QuoteRole::OnBulkFeed(Session& session, std::span<const uint8_t> packet)
{
    QuoteSessionState* st = QuoteStateOf(session);
    WireReader r(packet, 4);
    const uint8_t sub = r.Byte();
    if (sub == 3)
    {
        const uint8_t flags = r.Byte();
        if (!r.Bad())
            st->bulkFlags = flags;
        return;
    }
    // An empty name ends the list. A read failure ends it too, but names read before the failure
    // stay applied.
    for (std::string name = r.Str(); !name.empty() && !r.Bad(); name = r.Str())
    {
        if (sub == 1)
            st->bulkSymbols.insert(name);
        else if (sub == 2)
        {
            st->bulkSymbols.erase(name);
            // Forgetting the last sent values makes a symbol that is added again go out even if
            // its quote has not moved.
            st->bulkSent.erase(name);
        }
    }
}

// Works in two passes: it first collects the symbols whose values differ from those last sent to
// this session, then packs only these into packets.
void QuoteRole::StreamBulk(Session& session, int32_t now)
{
    QuoteSessionState* st = QuoteStateOf(session);
    using Values = QuoteSessionState::BulkValues;
    std::vector<std::pair<std::string, Values>> changed;
    for (const std::string& symbol : st->bulkSymbols)
    {
        Values values;
        if (const OptionContract* option = m_market->FindOption(symbol))
        {
            // An option is sent as its own record's quote, never as a stock of that name.
            const OptionDay day = m_market->OptionValues(*option);
            values = {{day.bid, day.ask, day.last}, static_cast<int32_t>(day.openInterest)};
        }
        else
        {
            // With no quote rate the market stands still: the feed sends each quote as it is.
            SymbolQuote after;
            if (m_rate.load() != 0)
                m_market->StepQuote(symbol, now, after);
            // Read from the market in both cases, because the stepped quote stays empty when the
            // step is skipped.
            const SymbolQuote q = m_market->Snapshot(symbol, now);
            values = {{q.ask, q.bid, q.last}, static_cast<int32_t>(q.volume)};
        }
        auto it = st->bulkSent.find(symbol);
        // A symbol with no entry yet counts as changed, so a newly added one is sent on the next
        // pass.
        if (it != st->bulkSent.end() && it->second == values)
            continue;
        st->bulkSent[symbol] = values;
        changed.emplace_back(symbol, values);
    }
    // With 85 changes the packets hold 40, 40 and 5 symbols; with none, no packet is sent.
    for (std::size_t i = 0; i < changed.size();)
    {
        WireWriter w = WireWriter::ByteType(61);
        const std::size_t n = std::min<std::size_t>(40, changed.size() - i);
        w.Word(static_cast<uint16_t>(n));
        for (std::size_t k = 0; k < n; ++k, ++i)
        {
            const auto& [symbol, values] = changed[i];
            w.Str(symbol).Byte(0x87);
            for (double price : values.prices)
                w.Price(price);
            w.Int(values.quantity);
        }
        session.Send(w.Finish());
    }
}

// The result says whether the type belongs here, not whether the request was good: a damaged
// request of type 60 or 70 still returns true.
bool QuoteRole::ListPacket(Session& session, uint16_t type, std::span<const uint8_t> packet)
{
    if (type == 60)
    {
        OnBulkFeed(session, packet);
        return true;
    }
    if (type != 70)
        return false;
    // News requests: a headline query (1), stories (2) or headlines (3) of listed ids.
    WireReader r(packet, 3);
    r.Int();
    const int32_t request = r.Int();
    const uint8_t sub = r.Byte();
    if (sub == 1)
    {
        // The value is not used, but it must be read to reach the symbol behind it.
        r.Byte();
        const std::string symbol = r.Str();
        const int32_t category = r.Int();
        const auto lowest = static_cast<uint32_t>(r.Int());
        if (!r.Bad())
            session.Send(Desk().IdList(request, symbol, category, lowest));
        return true;
    }
    if (sub != 2 && sub != 3)
        return true;
    std::vector<uint32_t> ids;
    const uint8_t n = r.Byte();
    for (uint8_t i = 0; i < n && !r.Bad(); ++i)
        ids.push_back(static_cast<uint32_t>(r.Int()));
    // One damaged id drops the whole request, since the last id collected may not be real.
    if (r.Bad())
        return true;
    auto packets = sub == 2 ? Desk().Stories(request, ids) : Desk().Headlines(request, ids);
    for (auto& p : packets)
        session.Send(std::move(p));
    return true;
}

} // namespace simserver
