// The quote server's level 1 and prints: level 1 quotes, prints and their history, the
// venue time and sale, and symbol information and descriptions.
#include "QuoteRole.h"
#include "QuoteSessionState.h"
#include "WireReader.h"
#include "WireWriter.h"

#include <algorithm>

namespace simserver {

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

bool QuoteRole::Level1Snapshot(const Feed& feed)
{
    if (!feed.Plain())
        return false;
    const SymbolQuote& q = *feed.quote;
    switch (feed.type)
    {
    case kLevel1:
        feed.session.Send(Level1(q, 0x0FFF));
        return true;
    case kTimeSale:
        feed.session.Send(PrintHistory(q, feed.base));
        return true;
    case kVenueTimeSale: {
        WireWriter w = WireWriter::ByteType(60);
        std::size_t n = std::min<std::size_t>(q.prints.size(), 20);
        w.Str(feed.symbol).Byte(static_cast<uint8_t>(n));
        for (std::size_t i = q.prints.size() - n; i < q.prints.size(); ++i)
            w.Word(1 << 8)
                .Price(q.prints[i].price)
                .Qty(q.prints[i].size)
                .Delta(q.prints[i].time, feed.base);
        feed.session.Send(w.Finish());
        return true;
    }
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
        SymbolQuote q;
        uint16_t mask = m_market->StepQuote(feed.symbol, feed.now, q);
        feed.session.Send(Level1(q, mask));
        return true;
    }
    case kTimeSale:
        feed.session.Send(
            Print(feed.symbol, m_market->StepPrint(feed.symbol, feed.now), feed.base));
        return true;
    case kVenueTimeSale: {
        TradePrint p = m_market->StepPrint(feed.symbol, feed.now);
        WireWriter w = WireWriter::ByteType(58);
        w.Byte(1).Byte(0).Delta(p.time, feed.base).Str(feed.symbol).Qty(p.size).Double(p.price);
        feed.session.Send(w.Finish());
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
