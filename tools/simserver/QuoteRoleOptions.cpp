// The quote server's options: chains of an underlying, contract descriptions, option quotes
// and per-exchange option books.
#include "QuoteRole.h"
#include "QuoteSessionState.h"
#include "WireReader.h"
#include "WireWriter.h"

#include <cmath>

namespace simserver {

// Serves options from the market's contracts in two ways: a plain option feed names an underlying
// and covers its whole chain, while an option feed names one contract. OptionSnapshot sends the
// starting state, and OptionStream moves the market a step and sends the values read after it.
// OptionPacket answers a client's contract request through SendOption, which the snapshot uses as
// well. The remaining methods only lay out packets from a contract and its day values or book.
bool QuoteRole::OptionSnapshot(const Feed& feed)
{
    if (feed.Plain() && feed.type == kOption)
    {
        // The chain: every contract's description, then every contract's quote and day.
        const std::vector<OptionContract> chain = m_market->Chain(feed.symbol);
        for (const OptionContract& o : chain)
            feed.session.Send(OptionInfo(o, m_market->OptionValues(o)));
        for (const OptionContract& o : chain)
            feed.session.Send(OptionQuote(o, m_market->OptionValues(o)));
        return true;
    }
    if (!feed.Option())
        return false;
    const OptionContract* o = m_market->FindOption(feed.symbol);
    if (o && feed.type == kLevel2)
        feed.session.Send(OptionBookPacket(*o, m_market->OptionBook(*o)));
    else if (o && (feed.type == kLevel1 || feed.type == kOption))
        SendOption(feed.session, feed.symbol, feed.type == kOption);
    // An option feed counts as handled even when the contract is unknown and nothing was sent.
    return true;
}

bool QuoteRole::OptionStream(const Feed& feed)
{
    if (feed.Plain() && feed.type == kOption)
    {
        // Each call updates a single contract, so the chain is refreshed over many calls and not
        // in one burst.
        const OptionContract* o = m_market->NextChainOption(feed.symbol);
        if (!o)
            return false;
        // Stepped before the values are read, so that the quote is taken after the move.
        m_market->StepOptionBook(*o);
        feed.session.Send(OptionQuote(*o, m_market->OptionValues(*o)));
        return true;
    }
    // Watch lists and montages subscribe an option's quotes as level 1.
    if (!feed.Option() || (feed.type != kOption && feed.type != kLevel1 && feed.type != kLevel2))
        return false;
    const OptionContract* o = m_market->FindOption(feed.symbol);
    if (!o)
        return false;
    if (feed.type == kLevel2)
    {
        // The whole book each time: a book of one exchange would stand for the option's
        // quote in the client's chain.
        feed.session.Send(OptionBookPacket(*o, m_market->StepOptionBook(*o)));
        return true;
    }
    // The option follows its underlying, which trades on.
    SymbolQuote after;
    // The stepped quote itself is not used; the call is made to move the underlying. Quote, print
    // and option book are all stepped before the option's values are read for sending.
    m_market->StepQuote(o->underlying, feed.now, after);
    m_market->StepPrint(o->underlying, feed.now);
    m_market->StepOptionBook(*o);
    feed.session.Send(OptionQuote(*o, m_market->OptionValues(*o)));
    // The underlying was moved on behalf of the option, so this session's feeds of that stock have
    // to be brought up to date too.
    FollowMarket(feed.session, o->underlying, feed.now);
    return true;
}

// Type 35 packets begin with a kind byte: 1 for this quote, 2 for the book in OptionBookPacket and
// 3 for the contract in SendOption. The fields are read by position, so their order must not
// change.
std::vector<uint8_t> QuoteRole::OptionQuote(const OptionContract& o, const OptionDay& day)
{
    WireWriter w = WireWriter::ByteType(35);
    w.Byte(1).Str(o.symbol).Byte(0xFD).Byte(0xFF);
    w.Price(day.bid).Qty(day.bidSize).Byte(static_cast<uint8_t>(day.bidExchange));
    w.Price(day.ask).Qty(day.askSize).Byte(static_cast<uint8_t>(day.askExchange));
    w.Price(day.high).Price(day.low).Price(day.last).Qty(day.volume);
    w.Price(day.open).Price(day.todayClose).Price(day.prevClose).Qty(day.openInterest);
    return w.Finish();
}

std::vector<uint8_t> QuoteRole::OptionInfo(const OptionContract& o, const OptionDay& day)
{
    // The body starts after a byte of its own, as the option requests' after their sub-type.
    WireWriter w = WireWriter::ByteType(63);
    w.Byte(0).Str(o.symbol).Word(0x07);
    w.Str(o.underlying).Byte(static_cast<uint8_t>(o.root[0]));
    // The strike travels in thousandths: 42.5 becomes 42500. Rounding matters because the product
    // can fall just below the whole number, and a plain cast would then lose a thousandth.
    w.Int(static_cast<int32_t>(std::lround(o.strike * 1000))).Int(o.expiry);
    // Contract size and open interest.
    w.Byte(0x03)
        .Word(static_cast<uint16_t>(o.contractSize))
        .Int(static_cast<int32_t>(o.openInterest));
    // Ask comes before bid here, the reverse of OptionQuote, and prices are written as doubles.
    w.Double(day.ask).Int(static_cast<int32_t>(day.askSize));
    w.Double(day.bid).Int(static_cast<int32_t>(day.bidSize));
    return w.Finish();
}

std::vector<uint8_t> QuoteRole::OptionBookPacket(const OptionContract& o,
                                                 const std::vector<OptionExchangeQuote>& book)
{
    WireWriter w = WireWriter::ByteType(35);
    // The count is a single byte, so a book may list at most 255 exchanges. An empty book is sent
    // with a count of 0.
    w.Byte(2).Str(o.symbol).Byte(static_cast<uint8_t>(book.size()));
    for (const OptionExchangeQuote& e : book)
    {
        w.Byte(static_cast<uint8_t>(e.exchange)).Byte(0);
        w.Price(e.bid).Qty(e.bidSize).Price(e.ask).Qty(e.askSize);
    }
    return w.Finish();
}

bool QuoteRole::OptionPacket(Session& session, uint16_t type, std::span<const uint8_t> packet)
{
    if (type != 35)
        return false;
    // Contract request (sub-type 2).
    WireReader r(packet, 4);
    // Other sub-types are accepted without an answer, as is a request for a contract the market
    // does not know.
    if (r.Byte() == 2)
        SendOption(session, r.Str(), true);
    return true;
}

void QuoteRole::SendOption(Session& session, const std::string& symbol, bool contract)
{
    const OptionContract* o = m_market->FindOption(symbol);
    if (!o)
        return;
    // Read once for both packets, so the description and the quote after it carry the same ask and
    // bid.
    const OptionDay day = m_market->OptionValues(*o);
    // The description goes out before the quote, the same order the chain snapshot keeps.
    if (contract)
    {
        WireWriter c = WireWriter::ByteType(35);
        c.Byte(3)
            .Str(o->symbol)
            .Str(o->underlying)
            .Int(static_cast<int32_t>(std::lround(o->strike * 1000)));
        c.Byte(static_cast<uint8_t>(o->root[0])).Int(static_cast<int32_t>(o->contractSize));
        c.Int(o->expiry).Int(static_cast<int32_t>(o->openInterest)).Price(day.ask).Price(day.bid);
        session.Send(c.Finish());
    }
    session.Send(OptionQuote(*o, day));
}

} // namespace simserver
