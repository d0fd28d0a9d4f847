// The quote server's options: contract descriptions and option quotes.
#include "QuoteRole.h"
#include "QuoteSessionState.h"
#include "WireReader.h"
#include "WireWriter.h"

#include <cmath>

namespace simserver {

bool QuoteRole::OptionSnapshot(const Feed& feed)
{
    if (!feed.Option())
        return false;
    SendOption(feed.session, feed.symbol, feed.type == kOption);
    return true;
}

bool QuoteRole::OptionStream(const Feed& feed)
{
    // Watch lists subscribe an option's quotes as level 1.
    if (!feed.Option() || (feed.type != kOption && feed.type != kLevel1))
        return false;
    const OptionContract* o = m_market->FindOption(feed.symbol);
    if (!o)
        return false;
    // The option follows its underlying, which trades on.
    SymbolQuote after;
    m_market->StepQuote(o->underlying, feed.now, after);
    m_market->StepPrint(o->underlying, feed.now);
    feed.session.Send(OptionQuote(*o, m_market->OptionValues(*o)));
    return true;
}

std::vector<uint8_t> QuoteRole::OptionQuote(const OptionContract& o, const OptionDay& day)
{
    WireWriter w = WireWriter::ByteType(35);
    w.Byte(1).Str(o.symbol).Byte(0xFD).Byte(0x7F);
    w.Price(day.bid).Qty(1000).Byte('C').Price(day.ask).Qty(1000).Byte('C');
    w.Price(day.high).Price(day.low).Price(day.last).Qty(day.volume);
    w.Price(day.open).Price(day.todayClose).Price(day.prevClose);
    return w.Finish();
}

bool QuoteRole::OptionPacket(Session& session, uint16_t type, std::span<const uint8_t> packet)
{
    if (type != 35)
        return false;
    // Contract request (sub-type 2).
    WireReader r(packet, 4);
    if (r.Byte() == 2)
        SendOption(session, r.Str(), true);
    return true;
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
    session.Send(OptionQuote(*o, m_market->OptionValues(*o)));
}

} // namespace simserver
