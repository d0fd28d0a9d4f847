// The quote server's prints: the time and sale stream with its history, and the venue
// executions with theirs.
#include "QuoteRole.h"
#include "QuoteSessionState.h"
#include "WireWriter.h"

#include <algorithm>

namespace simserver {

// Encodes one print as message type 15. The time is written relative to `base`, so the caller has
// to pass the time base of the connection that will receive the packet.
std::vector<uint8_t> QuoteRole::Print(const std::string& symbol, const TradePrint& p, int32_t base)
{
    WireWriter w = WireWriter::ByteType(15);
    w.Str(symbol).Price(p.price).Qty(p.size).Word(p.flags).Delta(p.time, base);
    w.Byte(static_cast<uint8_t>(p.exchange));
    return w.Finish();
}

std::vector<uint8_t> QuoteRole::PrintHistory(const SymbolQuote& q, int32_t base)
{
    WireWriter w = WireWriter::ByteType(16);
    // Only the tail of `q.prints` is sent, in stored order: with 250 prints held, n is 100 and
    // indexes 150 to 249 go out. Since n never exceeds the size, the start index cannot wrap, and
    // an empty list gives a count of 0 with no entries.
    std::size_t n = std::min<std::size_t>(q.prints.size(), 100);
    w.Str(q.symbol).Byte(static_cast<uint8_t>(n));
    for (std::size_t i = q.prints.size() - n; i < q.prints.size(); ++i)
    {
        const TradePrint& p = q.prints[i];
        w.Price(p.price).Qty(p.size).Word(p.flags).Delta(p.time, base);
        w.Byte(static_cast<uint8_t>(p.exchange));
    }
    return w.Finish();
}

// The venue form of a single print, type 58. It differs from Print in field order and in writing
// the price with Double instead of Price.
std::vector<uint8_t> QuoteRole::VenueExecution(const std::string& symbol, const TradePrint& p,
                                               int32_t base)
{
    WireWriter w = WireWriter::ByteType(58);
    w.Byte(p.venue).Byte(p.venueFlags).Delta(p.time, base).Str(symbol).Qty(p.size);
    w.Double(p.price);
    return w.Finish();
}

std::vector<uint8_t> QuoteRole::VenueHistory(const SymbolQuote& q, int32_t base)
{
    WireWriter w = WireWriter::ByteType(60);
    std::size_t n = std::min<std::size_t>(q.prints.size(), 20);
    w.Str(q.symbol).Byte(static_cast<uint8_t>(n));
    for (std::size_t i = q.prints.size() - n; i < q.prints.size(); ++i)
    {
        const TradePrint& p = q.prints[i];
        // Venue and flags share one word, venue in the high byte: venue 3 with flags 5 gives
        // 0x0305.
        w.Word(static_cast<uint16_t>(p.venue << 8 | p.venueFlags))
            .Price(p.price)
            .Qty(p.size)
            .Delta(p.time, base);
    }
    return w.Finish();
}

// Answers a feed with the history that fits its type. False means the feed is not a plain one of
// the two print types, and nothing was sent.
bool QuoteRole::PrintSnapshot(const Feed& feed)
{
    if (!feed.Plain())
        return false;
    switch (feed.type)
    {
    case kTimeSale:
        feed.session.Send(PrintHistory(*feed.quote, feed.base));
        break;
    case kVenueTimeSale:
        feed.session.Send(VenueHistory(*feed.quote, feed.base));
        break;
    default:
        return false;
    }
    // The history counts as seen up to the symbol's current print count, so the stream continues
    // after it. Without this, SendNewPrints would ask for prints the history has just covered.
    feed.sub->printsSeen = feed.quote->printCount;
    return true;
}

// The session must already hold a QuoteSessionState, as its pointer is used unchecked. Both
// callers pass only the two print types, so whatever is not kTimeSale here is a venue
// subscription.
void QuoteRole::SendNewPrints(Session& session, QuoteSubscription& sub, int32_t now)
{
    const int32_t base = QuoteStateOf(session)->timeBase;
    for (const TradePrint& p : m_market->PrintsSince(sub.symbol, sub.printsSeen, now))
        session.Send(sub.type == kTimeSale ? Print(sub.symbol, p, base)
                                           : VenueExecution(sub.symbol, p, base));
}

void QuoteRole::SyncPrints(Session& session, const std::string& symbol, int32_t now)
{
    for (QuoteSubscription& sub : QuoteStateOf(session)->subs)
        if ((sub.type == kTimeSale || sub.type == kVenueTimeSale) && sub.symbol == symbol)
            SendNewPrints(session, sub, now);
}

bool QuoteRole::PrintStream(const Feed& feed)
{
    if (!feed.Plain())
        return false;
    // The type has to be tested before StepPrint, or a feed of another type would move the market.
    if (feed.type != kTimeSale && feed.type != kVenueTimeSale)
        return false;
    // A new print, and those that other feeds made since the connection was last sent any.
    m_market->StepPrint(feed.symbol, feed.now);
    SendNewPrints(feed.session, *feed.sub, feed.now);
    // Last, high, low and volume follow the prints at once.
    SyncLevel1(feed.session, feed.symbol, feed.now);
    return true;
}

} // namespace simserver
