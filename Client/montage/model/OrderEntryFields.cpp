/*
 * Turns a quote into a list of field writes that the panel carries out. Stock compares the record
 * with the values kept from its last call and returns the differences, while Option returns a full
 * set and remembers nothing. Because of that, Forget must be called when the fields go from an
 * option back to a stock, or a value equal to the last stock's would leave the option's text
 * standing.
 */
#include "OrderEntryFields.h"

#include "CMarketInfo.h"
#include "CSymbolData.h"
#include "NumberFormat.h"
#include "OrderEntryIds.h"
#include "st_Option.h"

#include <cstdio>
#include <cstring>

namespace orderentry {

namespace {

// Prices this close to zero count as absent, which also keeps ChangeText from dividing by them.
constexpr double kZero = 1e-8;

std::string NoTrailingZeros(const std::string& text)
{
    char buffer[kNumTextSize];
    std::snprintf(buffer, sizeof buffer, "%s", text.c_str());
    return StripZeros(buffer);
}

std::string Price(double value)
{
    char buffer[kNumTextSize];
    return PriceToStr(value, buffer);
}

// Up to ten significant digits without trailing zeros, unlike Price, which leaves the format to
// PriceToStr.
std::string Quote(double value)
{
    return core::FormatDouble(value, 'g', 10);
}

std::string HighLow(double high, double low)
{
    return "H " + Price(high) + " - L " + Price(low);
}

std::string Volume(int volume)
{
    char buffer[kNumTextSize];
    return IntToStrComma(volume, buffer);
}

} // namespace

std::string ChangeText(double last, double close, std::uint32_t& colour)
{
    colour = kFlatColour;
    if (close <= kZero && close >= -kZero)
        return {};
    colour = last > close ? kRiseColour : last < close ? kFallColour : kFlatColour;
    const double percent = (last - close) / close * 100;
    const std::string change = NoTrailingZeros(core::FormatDouble(last - close, 'f', 3));
    const std::string pct =
        NoTrailingZeros(core::FormatDouble(percent, 'f', percent > 1 || percent < -1 ? 1 : 2));
    return change + "   (" + pct + "%)";
}

// The letter 'Q' with flags 0x6 gives "Qrs".
std::string MarketText(char letter, int flags)
{
    if (letter == 0)
        return {};
    std::string text(1, letter);
    if (flags & 0x2)
        text += 'r';
    if (flags & 0x4)
        text += 's';
    return text;
}

std::uint32_t TickColour(int tick)
{
    if (tick == 1 || tick == 3)
        return kRiseColour;
    if (tick == 2 || tick == 4)
        return kFallColour;
    return kFlatColour;
}

const char* ShortableMark(const st_Shortable& record)
{
    return record.GetQty() > 0 ? "S" : "";
}

std::string ShortableTip(const CSymbolData* symbol, const st_Shortable* record)
{
    if (symbol == nullptr)
        return {};
    std::string tip;
    if (record != nullptr)
        tip = record->GetQty() > 0 ? "Shortable:" + std::to_string(record->GetQty())
                                   : "Not shortable";
    if (symbol->m_type == 'Q' && (symbol->m_info & 0x8))
        tip += "\r\nNo downtick short rule!";
    return tip;
}

std::vector<FieldWrite> OrderEntryFields::Stock(const CSymbolData& s)
{
    std::vector<FieldWrite> writes;
    // On the first call, or after Forget, the kept values mean nothing, so each comparison below
    // is overridden.
    const bool all = !m_valid;
    m_valid = true;

    if (all || s.m_ask != m_ask)
    {
        m_ask = s.m_ask;
        writes.push_back({kIdAsk, Quote(s.m_ask), {}});
    }
    // Colour and text share one write but are tested apart: a new tick direction at the same bid
    // sends a colour alone, and a new bid in the same colour sends a text alone.
    FieldWrite bid{kIdBid, {}, {}};
    const std::uint32_t colour = TickColour(s.GetTick());
    if (all || colour != m_bidColour)
    {
        m_bidColour = colour;
        bid.colour = colour;
    }
    if (all || s.m_bid != m_bid)
    {
        m_bid = s.m_bid;
        bid.text = Quote(s.m_bid);
    }
    if (bid.text || bid.colour)
        writes.push_back(bid);
    if (all || s.m_high != m_high || s.m_low != m_low)
    {
        m_high = s.m_high;
        m_low = s.m_low;
        writes.push_back({kIdHighLow, HighLow(s.m_high, s.m_low), {}});
    }
    const bool closeChanged = all || s.m_prevClose != m_close;
    if (closeChanged)
    {
        m_close = s.m_prevClose;
        writes.push_back({kIdClose, Price(s.m_prevClose), {}});
    }
    const bool lastChanged = all || s.m_last != m_last;
    if (lastChanged)
    {
        m_last = s.m_last;
        writes.push_back({kIdLast, Price(s.m_last), {}});
    }
    // A previous close that arrives or is corrected after the last sale changes the change too.
    if (lastChanged || closeChanged)
    {
        // ChangeText sets the colour along with the text, so it must run before the write is put
        // together.
        std::uint32_t changeColour = kFlatColour;
        std::string text = ChangeText(s.m_last, s.m_prevClose, changeColour);
        writes.push_back({kIdChange, std::move(text), changeColour});
    }
    if (all || s.m_quantity != m_volume)
    {
        m_volume = s.m_quantity;
        writes.push_back({kIdVolume, Volume(s.m_quantity), {}});
    }
    // Letter and flags make up one text, so a change in either rewrites it.
    if (all || s.m_type != m_market || s.m_info != m_flags)
    {
        m_market = s.m_type;
        m_flags = s.m_info;
        writes.push_back({kIdMarket, MarketText(s.m_type, s.m_info), {}});
    }
    return writes;
}

std::vector<FieldWrite> OrderEntryFields::Option(const st_Option& o)
{
    std::uint32_t changeColour = kFlatColour;
    std::string change;
    // Without both a last sale and a previous close the change stays empty in the flat colour.
    if (o.last > kZero && o.prevClose > kZero)
        change = ChangeText(o.last, o.prevClose, changeColour);
    char market[3] = {o.rootByte != 0 ? o.rootByte : '?', 'O', '\0'};
    // The bid gets the flat colour explicitly, which clears a tick colour left by a stock.
    return {
        {kIdAsk, Quote(o.ask), {}},
        {kIdBid, Quote(o.bid), kFlatColour},
        {kIdHighLow, HighLow(o.high, o.low), {}},
        {kIdClose, Price(o.prevClose), {}},
        {kIdLast, Price(o.last), {}},
        {kIdChange, std::move(change), changeColour},
        {kIdVolume, Volume(o.volume), {}},
        {kIdMarket, market, {}},
    };
}

// The tick is kept apart from the quote fields, and Forget does not reset it.
bool OrderEntryFields::TakeTick(int tick)
{
    if (tick == m_tick)
        return false;
    m_tick = tick;
    return true;
}

} // namespace orderentry
