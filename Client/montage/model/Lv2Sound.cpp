/*
 * Decides whether a watched book has changed by comparing a few remembered numbers, not the lists
 * themselves. CheckSound reduces the book to price and size pairs per side, and Compare tests a
 * pair against its memory and stores the new values in the same step. The memory belongs to one
 * symbol and one choice of maker, so Clear has to come before another is watched, or the next
 * check would compare unrelated values.
 */
#include "Lv2Sound.h"

#include "CSymbolData.h"
#include "st_IsldOrder.h"

namespace {

bool QuoteSet(double price)
{
    return price >= 0.0000001;
}

bool OrderSet(double price)
{
    return price > 0.00001;
}

bool SumSet(double price)
{
    return price > 0.000001;
}

} // namespace

bool Lv2Sound::Compare(double price, long long size, double& rememberedPrice,
                       long long& rememberedSize, bool (*priceCounts)(double))
{
    bool changed = false;
    // Price and size are both stored whatever the outcome, so one change is not reported twice.
    // With the size unchanged, a price of 10.00 against a memory of 0 returns false, and 10.01
    // after it returns true.
    if (price != rememberedPrice)
    {
        changed = priceCounts(rememberedPrice);
        rememberedPrice = price;
    }
    if (size != rememberedSize)
    {
        changed = changed || rememberedSize != 0;
        rememberedSize = size;
    }
    return changed;
}

bool Lv2Sound::CheckSound(const CSymbolData& symbol, std::uint32_t maker)
{
    if (maker != 0)
    {
        auto first = [maker](const CBookLevelList& list) -> const st_BookEntry* {
            for (const st_BookEntry* e = list.GetFirst(); e != nullptr; e = e->next)
            {
                if (e->code == maker)
                    return e;
            }
            return nullptr;
        };
        if (const st_BookEntry* bid = first(symbol.m_lv2Bid))
        {
            if (Compare(bid->price, bid->size, m_bidPrice, m_bidSize, QuoteSet))
                return true;
        }
        if (const st_BookEntry* ask = first(symbol.m_lv2Ask))
        {
            if (Compare(ask->price, ask->size, m_askPrice, m_askSize, QuoteSet))
                return true;
        }
        for (int side = 0; side < 2; ++side)
        {
            for (const st_IsldOrder* o = symbol.m_isldOrders[side]; o != nullptr; o = o->next)
            {
                if (static_cast<std::uint32_t>(o->extra) == maker &&
                    Compare(o->GetPrice(), o->shares, m_orderPrices[side], m_orderSizes[side],
                            OrderSet))
                    return true;
            }
        }
        return false;
    }
    bool changed = false;
    for (int side = 0; side < 2; ++side)
    {
        // The sums serve as a fingerprint compared with its own earlier value, so the units need
        // not match; changes that cancel out in both sums go unnoticed.
        double prices = 0;
        long long sizes = 0;
        for (const st_BookEntry* e = (side == 0 ? symbol.m_lv2Bid : symbol.m_lv2Ask).GetFirst(); e;
             e = e->next)
        {
            prices += e->price;
            sizes += e->size;
        }
        for (const st_IsldOrder* o = symbol.m_isldOrders[side]; o != nullptr; o = o->next)
        {
            prices += o->price;
            sizes += o->shares;
        }
        double& price = side == 0 ? m_bidPrice : m_askPrice;
        long long& size = side == 0 ? m_bidSize : m_askSize;
        // Compare stands first so that the ask memory is updated even when the bid has already
        // changed.
        changed = Compare(prices, sizes, price, size, SumSet) || changed;
    }
    return changed;
}
