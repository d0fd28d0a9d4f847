/*
 * Turns the fields of a quote or an option into the content of one grid cell. QuoteCell and
 * OptionCell handle the columns that differ between the two, then pack the shared prices, sizes
 * and mask bits into a PriceFields for PriceCell. The change columns go through Change, which does
 * the arithmetic, and ChangeCell, which picks the amount or the percentage. A false result means
 * that the column has no content here and its cell should be left alone.
 */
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
    // StripZeros shortens the text in place with a terminator, but the string keeps its old size
    // until it is cut here.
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
    // Mask 0x0A flashes a quote's bid (0x08) and ask (0x02) but not its sizes (0x14). The full
    // refresh has all these bits set, so it must be ruled out first.
    return (mask & 0xFFFF) != MktViewRow::kFullRefresh && (mask & bits) != 0;
}

// The tick glyphs of the system image list (bitmap 191): small arrows (0, 1) for bid ticks,
// large ones (6, 7) for last sale ticks.
int TickImage(int tick)
{
    static constexpr int kImages[] = {-1, 0, 1, 6, 7};
    // Ticks outside 1 to 4 give no image, which also keeps the index inside the table.
    return tick >= 1 && tick <= 4 ? kImages[tick] : -1;
}

void ChangeCell(const MktViewChange& change, bool percent, MktViewCell& cell)
{
    // Without a usable base the text and direction are reset, so an earlier change does not stay
    // in the cell.
    cell.text = change.present ? (percent ? change.percent : change.change) : std::string();
    cell.direction = change.present ? change.direction : 0;
}

// The fields that quote rows and option rows show alike, with the mask bits of the changes
// that flash them.
struct PriceFields
{
    // Both callers fill this struct by position. Reordering these doubles would still compile but
    // show prices in the wrong columns.
    double last, bid, ask, high, low, open, close, prevClose;
    int bidSize, askSize, volume;
    int bidBit, askBit, sizeBits;
};

// Writes text and, for bid, ask and size, the flash; image and direction stay as the caller passed
// them.
bool PriceCell(int id, const PriceFields& f, int mask, MktViewCell& cell)
{
    switch (id)
    {
    case kColLast:
        cell.text = Price(f.last);
        return true;
    case kColBid:
        cell.text = Price(f.bid);
        cell.flash = Flashes(mask, f.bidBit);
        return true;
    case kColAsk:
        cell.text = Price(f.ask);
        cell.flash = Flashes(mask, f.askBit);
        return true;
    case kColSize: {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%d x %d", f.bidSize, f.askSize);
        cell.text = buffer;
        cell.flash = Flashes(mask, f.sizeBits);
        return true;
    }
    case kColVolume:
        cell.text = Comma(f.volume);
        return true;
    case kColHigh:
        cell.text = Price(f.high);
        return true;
    case kColLow:
        cell.text = Price(f.low);
        return true;
    case kColOpen:
        cell.text = Price(f.open);
        return true;
    case kColTodayClose:
        cell.text = Price(f.close);
        return true;
    case kColPrevClose:
        cell.text = Price(f.prevClose);
        return true;
    case kColRange:
        cell.text = Price(f.high - f.low);
        return true;
    default:
        return false;
    }
}

} // namespace

MktViewChange MktViewRow::Change(double value, double base)
{
    MktViewChange result;
    // Keeps a base of practically 0 out of the division below; the result then stays not present.
    if (base > -0.0000001 && base < 0.000001)
        return result;
    const double change = value - base;
    const double percent = change / base * 100;
    result.present = true;
    result.change = Stripped(change, 3);
    // From 10 to 10.55 is 5.5 %, shown with one decimal; from 10 to 10.025 is 0.25 %, which needs
    // two.
    result.percent = Stripped(percent, percent > 1 || percent < -1 ? 1 : 2);
    // Tiny differences left by floating-point subtraction count as no direction.
    result.direction = change > 0.0000001 ? 1 : (change < -0.000001 ? -1 : 0);
    return result;
}

bool MktViewRow::AtHigh(const CSymbolData& q)
{
    // The prices are doubles, so a small tolerance stands in for an exact match.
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
    case kColImbalance: {
        char buffer[32];
        // The cast makes the argument match %lld whatever integer type the field has.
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
        // The level 1 quantity that prints add to is the day's volume, and the further
        // price of the level 1 message carries today's close.
        return PriceCell(id,
                         {q.GetLastOrClose(), q.m_bid, q.m_ask, q.m_high, q.m_low, q.m_open,
                          q.m_price2, q.m_prevClose, q.m_bidSize, q.m_askSize, q.m_quantity,
                          kQuoteBid, kQuoteAsk, kQuoteSizes},
                         mask, cell);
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
        // Both prices must be above practically 0. An option without a last sale would otherwise
        // show a fall of 100 %.
        if (o.last >= 0.0000001 && o.prevClose >= 0.000001)
            change = Change(o.last, o.prevClose);
        ChangeCell(change, id == kColPctChange, cell);
        return true;
    }
    default:
        // The Symbol id passes this test too, but PriceCell has no case for it and answers false.
        return id <= kColRange &&
               PriceCell(id,
                         {o.last, o.bid, o.ask, o.high, o.low, o.open, o.close, o.prevClose,
                          o.bidSize, o.askSize, o.volume, kOptionBid, kOptionAsk, kOptionSizes},
                         mask, cell);
    }
}
