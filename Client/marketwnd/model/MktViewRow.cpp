#include "MktViewRow.h"

#include "CSymbolData.h"
#include "MktViewColumns.h"
#include "NumberFormat.h"
#include "st_Option.h"

#include <cmath>
#include <cstdio>

namespace {

std::string Stripped(double value, int decimals)
{
    std::string text = core::FormatDouble(value, 'f', decimals);
    StripZeros(text.data());
    text.resize(std::char_traits<char>::length(text.c_str()));
    return text;
}

std::string Price(double value)
{
    char buffer[kNumTextSize];
    return PriceToStr(value, buffer);
}

std::string Comma(int value)
{
    char buffer[kNumTextSize];
    return IntToStrComma(value, buffer);
}

bool Flashes(int mask, int bits)
{
    return (mask & 0xFFFF) != MktViewRow::kFullRefresh && (mask & bits) != 0;
}

// The tick glyphs of the system image list (bitmap 191): small arrows (0, 1) for bid ticks,
// large ones (6, 7) for last sale ticks.
int TickImage(int tick)
{
    static constexpr int kImages[] = {-1, 0, 1, 6, 7};
    return tick >= 1 && tick <= 4 ? kImages[tick] : -1;
}

void ChangeCell(const MktViewChange& change, bool percent, MktViewCell& cell)
{
    cell.text = change.present ? (percent ? change.percent : change.change) : std::string();
    cell.direction = change.present ? change.direction : 0;
}

} // namespace

MktViewChange MktViewRow::Change(double value, double base)
{
    MktViewChange result;
    if (base > -0.0000001 && base < 0.000001)
        return result;
    const double change = value - base;
    const double percent = change / base * 100;
    result.present = true;
    result.change = Stripped(change, 3);
    result.percent = Stripped(percent, percent > 1 || percent < -1 ? 1 : 2);
    result.direction = change > 0.0000001 ? 1 : (change < -0.000001 ? -1 : 0);
    return result;
}

bool MktViewRow::AtHigh(const CSymbolData& q)
{
    return std::fabs(q.m_high - q.m_last) <= 0.000001;
}

bool MktViewRow::AtLow(const CSymbolData& q)
{
    return std::fabs(q.m_low - q.m_last) <= 0.000001;
}

bool MktViewRow::QuoteCell(int id, CSymbolData& q, int mask, MktViewCell& cell)
{
    switch (id)
    {
    case kColTick:
        cell.image = TickImage(q.GetTick());
        cell.text.clear();
        return true;
    case kColChange:
    case kColPctChange:
        ChangeCell(Change(q.GetLastOrClose(), q.m_prevClose), id == kColPctChange, cell);
        return true;
    case kColChgFromOpen:
    case kColPctChgFromOpen:
        ChangeCell(Change(q.GetLastOrClose(), q.m_open), id == kColPctChgFromOpen, cell);
        return true;
    case kColLast:
        cell.text = Price(q.GetLastOrClose());
        return true;
    case kColBid:
        cell.text = Price(q.m_bid);
        cell.flash = Flashes(mask, kQuoteBid);
        return true;
    case kColAsk:
        cell.text = Price(q.m_ask);
        cell.flash = Flashes(mask, kQuoteAsk);
        return true;
    case kColSize: {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%d x %d", q.m_bidSize, q.m_askSize);
        cell.text = buffer;
        cell.flash = Flashes(mask, kQuoteSizes);
        return true;
    }
    case kColVolume:
        // The level 1 quantity that prints add to is the day's volume.
        cell.text = Comma(q.m_quantity);
        return true;
    case kColHigh:
        cell.text = Price(q.m_high);
        return true;
    case kColLow:
        cell.text = Price(q.m_low);
        return true;
    case kColOpen:
        cell.text = Price(q.m_open);
        return true;
    case kColTodayClose:
        // The further price of the level 1 message carries today's close.
        cell.text = Price(q.m_price2);
        return true;
    case kColPrevClose:
        cell.text = Price(q.m_prevClose);
        return true;
    case kColRange:
        cell.text = Price(q.m_high - q.m_low);
        return true;
    case kColImbalance: {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(q.m_imbalance));
        cell.text = buffer;
        return true;
    }
    case kColCompanyName: {
        char name[sizeof q.m_companyName];
        q.GetCompanyName(name, sizeof name);
        cell.text = name;
        return true;
    }
    default:
        return false;
    }
}

bool MktViewRow::OptionCell(int id, const st_Option& o, int mask, MktViewCell& cell)
{
    switch (id)
    {
    case kColTick:
        cell.image = -1;
        cell.text.clear();
        return true;
    case kColChange:
    case kColPctChange: {
        MktViewChange change;
        if (o.last >= 0.0000001 && o.prevClose >= 0.000001)
            change = Change(o.last, o.prevClose);
        ChangeCell(change, id == kColPctChange, cell);
        return true;
    }
    case kColLast:
        cell.text = Price(o.last);
        return true;
    case kColBid:
        cell.text = Price(o.bid);
        cell.flash = Flashes(mask, kOptionBid);
        return true;
    case kColAsk:
        cell.text = Price(o.ask);
        cell.flash = Flashes(mask, kOptionAsk);
        return true;
    case kColSize: {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%d x %d", o.bidSize, o.askSize);
        cell.text = buffer;
        cell.flash = Flashes(mask, kOptionSizes);
        return true;
    }
    case kColVolume:
        cell.text = Comma(o.volume);
        return true;
    case kColHigh:
        cell.text = Price(o.high);
        return true;
    case kColLow:
        cell.text = Price(o.low);
        return true;
    case kColOpen:
        cell.text = Price(o.open);
        return true;
    case kColTodayClose:
        cell.text = Price(o.close);
        return true;
    case kColPrevClose:
        cell.text = Price(o.prevClose);
        return true;
    case kColRange:
        cell.text = Price(o.high - o.low);
        return true;
    default:
        return false;
    }
}
