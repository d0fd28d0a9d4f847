// The quote server's level 1: level 1 quotes, and symbol information and descriptions.
#include "QuoteRole.h"
#include "QuoteSessionState.h"
#include "WireReader.h"
#include "WireWriter.h"

namespace simserver {

namespace {

// What a subscription keeps of a quote it was sent: the level-1 fields.
SymbolQuote Level1Fields(const SymbolQuote& q)
{
    SymbolQuote fields = q;
    fields.bids.clear();
    fields.asks.clear();
    fields.prints.clear();
    return fields;
}

} // namespace

void QuoteRole::SyncLevel1(Session& session, QuoteSubscription& sub, const SymbolQuote& q,
                           bool always)
{
    uint16_t mask = Level1Changes(sub.level1, q);
    if (mask == 0 && !always)
        return;
    if (mask == 0)
        mask = 0x0010; // a stream packet always carries something
    session.Send(Level1(q, mask));
    sub.level1 = Level1Fields(q);
}

void QuoteRole::SyncLevel1(Session& session, const std::string& symbol, int32_t now)
{
    QuoteSessionState* st = QuoteStateOf(session);
    for (QuoteSubscription& sub : st->subs)
    {
        if (sub.type == kLevel1 && sub.symbol == symbol)
            SyncLevel1(session, sub, m_market->Snapshot(symbol, now), false);
    }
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

bool QuoteRole::Level1Snapshot(const Feed& feed)
{
    if (!feed.Plain())
        return false;
    const SymbolQuote& q = *feed.quote;
    switch (feed.type)
    {
    case kLevel1:
        feed.session.Send(Level1(q, 0x0FFF));
        feed.sub->level1 = Level1Fields(q);
        return true;
    case kSymbolInfo: {
        WireWriter w = WireWriter::ByteType(32);
        w.Byte(0).Byte(1).Str(feed.symbol).Int(1);
        feed.session.Send(w.Finish());
        return true;
    }
    default:
        return false;
    }
}

bool QuoteRole::Level1Stream(const Feed& feed)
{
    if (!feed.Plain())
        return false;
    switch (feed.type)
    {
    case kLevel1: {
        // The step's own mask is not enough: other feeds and connections moved the market
        // since this one was last sent it.
        SymbolQuote q;
        m_market->StepQuote(feed.symbol, feed.now, q);
        // A trade the step made is printed before the level 1 that carries its last and
        // volume.
        SyncPrints(feed.session, feed.symbol, feed.now);
        SyncLevel1(feed.session, *feed.sub, q, true);
        // The books the new quote passed through stepped back: the montage's books follow
        // at once.
        SyncBooks(feed.session, feed.symbol, feed.now);
        return true;
    }
    default:
        return false;
    }
}

bool QuoteRole::Level1Packet(Session& session, uint16_t type, std::span<const uint8_t> packet)
{
    if (type != 101)
        return false;
    // Symbol description.
    WireReader r(packet, 4);
    r.Word();
    std::string symbol = r.Text(20);
    WireWriter w(101);
    w.Word(1).Str(symbol).Str("Simulated " + symbol + " Inc");
    session.Send(w.Finish());
    return true;
}

} // namespace simserver
