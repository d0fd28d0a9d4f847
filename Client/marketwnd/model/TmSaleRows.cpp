/*
 * Keeps prints and quote lines as a doubly linked list from newest to oldest, with rows taken from
 * a pool, and tracks which row is first in view. A new row is filled, linked at the newest end and
 * then either followed by the view or, while the thumb is held, left above it. Following also
 * trims the list to kMaxRows; a held list may grow past that until Scroll releases the thumb. In
 * batch mode prints are merely counted, and CatchUp later replays that many from the symbol's own
 * list.
 */
#include "TmSaleRows.h"

#include "CSymbolData.h"

#include <cstdio>

namespace {

constexpr double kPriceEpsilon = 0.00001;

} // namespace

TmSaleRows::TmSaleRows()
{
    m_pool.Init(sizeof(st_TmSaleRow), kChunkBytes);
}

TmSaleRows::~TmSaleRows()
{
    Clear();
}

st_TmSaleRow* TmSaleRows::NewRow()
{
    auto* row = static_cast<st_TmSaleRow*>(m_pool.Alloc());
    // Pool memory may carry an earlier row's links and values, so the row is reset before use.
    if (row != nullptr)
        *row = st_TmSaleRow{};
    return row;
}

void TmSaleRows::LinkNewest(st_TmSaleRow* row)
{
    row->older = m_newest;
    if (m_newest != nullptr)
        m_newest->newer = row;
    m_newest = row;
    if (m_oldest == nullptr)
        m_oldest = row;
    ++m_count;
}

TmSaleRows::Outcome TmSaleRows::AddPrint(CSymbolData* symbol, const st_TmSale& print,
                                         const TmSaleSettings& settings, bool force, bool batchMode)
{
    // Counting comes before the filters, so the count matches the prints received and CatchUp can
    // walk back by it.
    if (!force && batchMode)
    {
        ++m_batchCount;
        return kCounted;
    }
    if (!settings.PassesSizeFilter(print.size))
        return kDropped;
    // The tick is updated before the exchange mask is applied, so hidden 'n' prints still steer
    // the direction shown on later ones. Prints dropped for size do not.
    if (print.exchange == 'n')
        UpdateTick(print.price);
    const unsigned bit = TmSaleExchangeBit(print.exchange);
    if (bit != 0 && (settings.exchangeMask & bit) == 0)
        return kDropped;
    st_TmSaleRow* row = NewRow();
    if (row == nullptr)
        return kDropped;
    row->kind = 0;
    row->price = print.price;
    row->size = print.size;
    row->flags = print.flags;
    row->exchange = print.exchange;
    row->time = print.time;
    row->tick = print.exchange == 'n' ? m_tickDirection : 0;
    row->symbol = symbol;
    if (symbol != nullptr)
    {
        // The quote is copied so the row keeps the bid and ask as they stood when it was added.
        row->bid = symbol->m_bid;
        row->ask = symbol->m_ask;
        row->bidSize = symbol->m_bidSize;
        row->askSize = symbol->m_askSize;
    }
    LinkNewest(row);
    if (m_thumbTracking && m_firstVisible != nullptr)
    {
        // The visible row stays put, but it is now one step further from the newest.
        ++m_scrollPos;
        return kHeld;
    }
    Follow();
    return kShown;
}

TmSaleRows::Outcome TmSaleRows::AddQuoteLine(CSymbolData* symbol, double bid, double ask,
                                             int bidSize, int askSize, int time)
{
    st_TmSaleRow* row = NewRow();
    if (row == nullptr)
        return kDropped;
    row->kind = 1;
    row->bid = bid;
    row->ask = ask;
    row->bidSize = bidSize;
    row->askSize = askSize;
    row->symbol = symbol;
    row->time = time;
    LinkNewest(row);
    // A quote line must not move the rows under a held thumb any more than a print does.
    if (m_thumbTracking && m_firstVisible != nullptr)
    {
        ++m_scrollPos;
        return kHeld;
    }
    Follow();
    return kShown;
}

void TmSaleRows::Follow()
{
    // The new row is already linked, so m_newest->older is the former newest: a view that stood at
    // the top stays at the top. Otherwise the view moves one row newer, which keeps its distance
    // from the top and leaves m_scrollPos unchanged.
    if (m_firstVisible == nullptr || m_firstVisible == m_newest->older)
    {
        m_firstVisible = m_newest;
        m_scrollPos = 0;
    }
    else
    {
        m_firstVisible = m_firstVisible->newer;
    }
    Trim();
}

void TmSaleRows::Trim()
{
    while (m_count > kMaxRows && m_oldest != nullptr)
    {
        st_TmSaleRow* gone = m_oldest;
        m_oldest = gone->newer;
        // This needs a newer neighbour to exist, so kMaxRows must be at least 1.
        m_oldest->older = nullptr;
        --m_count;
        if (m_firstVisible == gone)
        {
            m_firstVisible = m_oldest;
            m_scrollPos = m_count - 1;
        }
        m_pool.Free(gone);
    }
}

void TmSaleRows::Clear()
{
    while (m_oldest != nullptr)
    {
        // The link is read before the row goes back to the pool.
        st_TmSaleRow* newer = m_oldest->newer;
        m_pool.Free(m_oldest);
        m_oldest = newer;
    }
    m_newest = nullptr;
    m_firstVisible = nullptr;
    m_count = 0;
    m_scrollPos = 0;
    m_batchCount = 0;
    m_tickDirection = 0;
    m_lastNysePrice = 0;
}

int TmSaleRows::CatchUp(CSymbolData* symbol, const TmSaleSettings& settings)
{
    const int counted = m_batchCount;
    m_batchCount = 0;
    if (symbol == nullptr || counted <= 0)
        return 0;
    st_TmSale* first = symbol->m_newestPrint;
    // With three counted prints, two steps back from the newest reach the third newest; replaying
    // from there adds them in order of arrival. A shorter list starts at its oldest print.
    for (int i = 1; i < counted && first != nullptr && first->older != nullptr; ++i)
        first = first->older;
    int added = 0;
    for (st_TmSale* print = first; print != nullptr; print = print->newer)
        added += AddPrint(symbol, *print, settings, true, false) != kDropped ? 1 : 0;
    return added;
}

void TmSaleRows::UpdateTick(double price)
{
    // Changes within the epsilon keep both the price and the direction: 10.00, 10.01, 10.01, 10.00
    // give 0, 1, 1, 2.
    if (price + kPriceEpsilon < m_lastNysePrice)
    {
        m_tickDirection = 2;
        m_lastNysePrice = price;
    }
    else if (price - kPriceEpsilon > m_lastNysePrice)
    {
        // A last price of zero means there is nothing to compare with yet, so the first print has
        // no direction.
        m_tickDirection = m_lastNysePrice < kPriceEpsilon ? 0 : 1;
        m_lastNysePrice = price;
    }
}

bool TmSaleRows::Scroll(ScrollCode code, int thumb, int page)
{
    int pos = m_scrollPos;
    bool released = false;
    switch (code)
    {
    case kLineUp:
        --pos;
        break;
    case kLineDown:
        ++pos;
        break;
    case kPageUp:
        pos -= page;
        break;
    case kPageDown:
        pos += page;
        break;
    case kThumbPosition:
        pos = thumb;
        break;
    case kThumbTrack:
        pos = thumb;
        m_thumbTracking = true;
        break;
    case kTop:
        pos = 0;
        break;
    case kBottom:
        pos = m_count;
        released = m_thumbTracking;
        m_thumbTracking = false;
        break;
    case kEndScroll:
        released = m_thumbTracking;
        m_thumbTracking = false;
        break;
    }
    // Rows added while the thumb was held were kept so the view stood still; they go now.
    if (released)
        Trim();
    // Trim may have moved m_scrollPos, so ending a scroll uses the current value rather than the
    // copy taken at the start.
    SetScrollPos(code == kEndScroll ? m_scrollPos : pos);
    return true;
}

void TmSaleRows::SetScrollPos(int pos)
{
    pos = pos < 0 ? 0 : pos > m_count ? m_count : pos;
    st_TmSaleRow* row = m_newest;
    for (int i = 0; i < pos && row != nullptr; ++i)
        row = row->older;
    // Position m_count lies one past the oldest row, so the walk runs out and the view falls back
    // to the oldest, or to null in an empty list.
    m_firstVisible = row != nullptr ? row : m_oldest;
    m_scrollPos = pos;
}

std::string TmSaleRows::Dump() const
{
    std::string text;
    char line[96];
    for (const st_TmSaleRow* row = m_newest; row != nullptr; row = row->older)
    {
        // A print at 10.5 of size 100 with flags 1, exchange 'n' and tick 1 reads
        // "P10.5/100/0x1/n/1"; '>' marks the first visible row.
        if (row->kind == 0)
            std::snprintf(line, sizeof line, "%sP%g/%d/%#x/%c/%d\n",
                          row == m_firstVisible ? ">" : "", row->price, row->size, row->flags,
                          row->exchange != 0 ? row->exchange : '-', row->tick);
        else
            std::snprintf(line, sizeof line, "%sQ%g/%g/%dx%d\n", row == m_firstVisible ? ">" : "",
                          row->bid, row->ask, row->bidSize, row->askSize);
        text += line;
    }
    return text;
}
