/*
 * Lets a test compare the outcome of quote messages as plain strings. A Stores object sets up the
 * global stores and must exist before messages are handled; a Recorder registers itself with the
 * global hooks and buses and collects their calls in lines, in order of arrival. TestHandlers
 * stands in for the connection side and counts its hooks. After the messages, Recorder::Text()
 * gives what was announced and DumpStore() what was stored, and the two can be checked separately.
 */
#pragma once
// A store and a listener set for the quote handler tests: sets up the symbol store, the
// option registry and the market information, records every bus fire, channel fire, window
// hook and chart call as a text line, and dumps the whole store as text.

#include "CMarketInfo.h"
#include "CQuoteMessageHandlers.h"
#include "CSymbolData.h"
#include "EventBuses.h"
#include "QuoteEventRecords.h"
#include "WindowHooks.h"
#include "st_IsldOrder.h"
#include "st_Option.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace quotetest {

// The attribute lets the compiler check arguments against the format at each call. It sits on a
// separate declaration because GCC doesn't accept it after the parameter list of a definition.
inline std::string Fmt(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline std::string Fmt(const char* format, ...)
{
    // Text beyond 511 characters is cut, so output of open length has to be put together from
    // several calls, as DumpStore() does.
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// The handlers with the connection hooks recorded.
class TestHandlers : public CQuoteMessageHandlers
{
public:
    int syncReplies = 0;
    int32_t lastSync = 0;
    int packets = 0;

protected:
    // Replaces the base hook without calling it. Only the latest request value is kept; the count
    // tells whether there were more.
    void OnSyncReply(int32_t request) override
    {
        ++syncReplies;
        lastSync = request;
    }
    void OnQuotePacket() override { ++packets; }
};

// Turns each call it receives into one line, so a test sees the order of events as well as their
// content. The destructor clears the hooks whichever object set them last, so only one Recorder
// should be alive at a time. A copy would not be registered on the buses, yet its destructor would
// still clear the hooks.
class Recorder : public MarketWindowHooks,
                 public MontageHooks,
                 public TradingWindowHooks,
                 public platform::ChartEngine
{
public:
    // The buses are given this object's address, so it has to stay where it is until the
    // destructor has removed it.
    Recorder()
    {
        SetMarketWindowHooks(this);
        SetMontageHooks(this);
        SetTradingWindowHooks(this);
        platform::SetChartEngine(this);
        AddLv1Listener(this, &Recorder::OnLv1);
        AddTmSaleListener(this, &Recorder::OnTmSale);
        AddOptionListener(this, &Recorder::OnOption);
        AddEcnBookListener(this, &Recorder::OnEcnBook);
        AddEcnExeListener(this, &Recorder::OnEcnExe);
        for (int channel : kChannels)
            AddEventListener(channel, this, &Recorder::OnEvent);
    }
    // Removes each listener with the same object and function it was added with. Without this a
    // later fire would call into a destroyed object.
    ~Recorder() override
    {
        SetMarketWindowHooks(nullptr);
        SetMontageHooks(nullptr);
        SetTradingWindowHooks(nullptr);
        platform::SetChartEngine(nullptr);
        RemoveLv1Listener(this, &Recorder::OnLv1);
        RemoveTmSaleListener(this, &Recorder::OnTmSale);
        RemoveOptionListener(this, &Recorder::OnOption);
        RemoveEcnBookListener(this, &Recorder::OnEcnBook);
        RemoveEcnExeListener(this, &Recorder::OnEcnExe);
        for (int channel : kChannels)
            RemoveEventListener(channel, this, &Recorder::OnEvent);
    }

    std::string Text() const
    {
        std::string text;
        for (const auto& line : lines)
            text += line + "\n";
        return text;
    }

    // Window hooks.
    void RefillIsldBook(CSymbolData& s, char side) override
    {
        lines.push_back(Fmt("isldbook %s %c", s.m_symbol, side));
    }
    void SetChartLevel1(CSymbolData& s, int mask) override
    {
        lines.push_back(Fmt("chartlv1 %s %#x", s.m_symbol, mask));
    }
    void AddLevel1Row(CSymbolData& s, double bid, double ask) override
    {
        // %g keeps six significant digits: 1234.567 is recorded as 1234.57, and a smaller
        // difference in price doesn't show.
        lines.push_back(Fmt("ticker %s %g %g", s.m_symbol, bid, ask));
    }
    void RefreshTopLists() override { lines.push_back("toplists"); }
    void ClearTmSaleLists(CSymbolData& s) override
    {
        lines.push_back(Fmt("clearprints %s", s.m_symbol));
    }
    void OnOptionUpdate(st_Option& o, int mask) override
    {
        lines.push_back(Fmt("chain %s %#x", o.symbol, mask));
    }
    void OnOptionBook(st_Option& o, const OptionBookPair* last) override
    {
        // A null pair is a valid call and is recorded as "none", so that it can be told from a
        // pair of zeros.
        lines.push_back(last ? Fmt("chainbook %s %g/%d %g/%d", o.symbol, last->bid, last->bidSize,
                                   last->ask, last->askSize)
                             : Fmt("chainbook %s none", o.symbol));
    }
    // Only the length is recorded, so a test can't check the news text through this line.
    int OnPkgNews(const char*, int length) override
    {
        lines.push_back(Fmt("news %d", length));
        return 0;
    }
    void UpdateLv2Book(CSymbolData& s, int side, st_BookEntry* entry) override
    {
        // Only the presence of the entry is recorded; its price and size have to be checked
        // through DumpStore().
        lines.push_back(Fmt("lv2 %s %d %s", s.m_symbol, side, entry ? "entry" : "gone"));
    }
    void SetOptionQuote(st_Option& o, int mask) override
    {
        lines.push_back(Fmt("montage %s %#x", o.symbol, mask));
    }
    void UpdateOptionBook(st_Option& o) override
    {
        lines.push_back(Fmt("montagebook %s", o.symbol));
    }
    void OnBulkQuote(std::span<CSymbolData* const> symbols) override
    {
        // The whole batch goes on one line in the order of the span, so a test also sees how
        // symbols were grouped into calls.
        std::string line = "risk";
        for (CSymbolData* s : symbols)
            line += std::string(" ") + s->m_symbol;
        lines.push_back(line);
    }
    // Chart engine.
    void AddTimeSale(const char* symbol, double price, int quantity, int stamp) override
    {
        lines.push_back(Fmt("chartprint %s %g %d %#x", symbol, price, quantity, stamp));
    }
    void GetData(const char* symbol, int unit, int mask, int32_t from, int32_t to,
                 const platform::ChartBar* bars, int count) override
    {
        // The bars are turned into text during the call, so the array need not outlive it. With a
        // count of 0 only the header part is recorded.
        std::string line = Fmt("chartdata %s %d %#x %d %d", symbol, unit, mask, from, to);
        for (int i = 0; i < count; ++i)
            line += Fmt(" [%g %g %g %g %d %d]", bars[i].price[0], bars[i].price[1],
                        bars[i].price[2], bars[i].price[3], bars[i].volume, bars[i].time);
        lines.push_back(line);
    }

    std::vector<std::string> lines;

private:
    // The constructor and the destructor both loop over this array, so a channel added here is
    // also removed. If its data isn't a CSymbolData, it needs its own case in OnEvent(), because
    // the default case casts to that type.
    static constexpr int kChannels[] = {EvLv2Entry, EvIsldBook,    EvNyseQuote, EvSingleBook,
                                        EvHiLowHit, EvCompanyName, EvImbalance, EvTopList,
                                        EvVWAP,     EvNOII};

    // The bus callbacks are static and get the recorder back through c, the pointer given at
    // registration.
    static int OnLv1(void* c, CSymbolData* s, int mask)
    {
        static_cast<Recorder*>(c)->lines.push_back(Fmt("lv1bus %s %#x", s->m_symbol, mask));
        return 0;
    }
    static int OnTmSale(void* c, CSymbolData* s, st_TmSale* p)
    {
        // An exchange of 0 is shown as '-'. Printed with %c it would put a zero byte into the
        // text, and the string made from it would end there.
        static_cast<Recorder*>(c)->lines.push_back(Fmt("printbus %s %g %d %#x %d %c", s->m_symbol,
                                                       p->price, p->size, p->flags, p->time,
                                                       p->exchange ? p->exchange : '-'));
        return 0;
    }
    static int OnOption(void* c, st_Option* o, int mask)
    {
        static_cast<Recorder*>(c)->lines.push_back(Fmt("optionbus %s %#x", o->symbol, mask));
        return 0;
    }
    static int OnEcnBook(void* c, CSymbolData* s, uint8_t venue, uint8_t side, int ref)
    {
        static_cast<Recorder*>(c)->lines.push_back(
            Fmt("ecnbus %s %d %d %d", s->m_symbol, venue, side, ref));
        return 0;
    }
    static int OnEcnExe(void* c, CSymbolData* s, uint8_t venue, uint8_t flags, double price,
                        int shares, int time)
    {
        static_cast<Recorder*>(c)->lines.push_back(
            Fmt("exebus %s %d %d %g %d %d", s->m_symbol, venue, flags, price, shares, time));
        return 0;
    }
    // The type behind data depends on the channel, so each case must cast to the record that its
    // channel carries. A wrong cast would compile and read the wrong bytes.
    static int OnEvent(int channel, void* c, void* data, int argument)
    {
        auto* self = static_cast<Recorder*>(c);
        switch (channel)
        {
        case EvLv2Entry: {
            auto* r = static_cast<Lv2EntryRecord*>(data);
            // The bytes of code are printed as characters. The precision of 4 stops the read
            // there, as no terminator is needed within them.
            self->lines.push_back(Fmt("ev lv2entry %s %.4s %#x %g %d %d", r->symbol,
                                      reinterpret_cast<const char*>(&r->code), r->flags, r->price,
                                      r->size, r->time));
            break;
        }
        case EvNyseQuote: {
            auto* r = static_cast<NyseQuoteRecord*>(data);
            self->lines.push_back(Fmt("ev nyse %s %g %g %d %d %d", r->symbol->m_symbol, r->bid,
                                      r->ask, r->bidSize, r->askSize, r->time));
            break;
        }
        case EvIsldBook: {
            auto* r = static_cast<IsldBookRecord*>(data);
            self->lines.push_back(Fmt("ev isld %s %c %d %d %g %d %d", r->symbol, r->letter,
                                      r->bidSide, r->ref, r->price, r->shares, r->time));
            break;
        }
        case EvSingleBook: {
            auto* o = static_cast<st_IsldOrder*>(data);
            // The line starts with the event's argument, and the price is printed as the unscaled
            // integer that the order holds.
            self->lines.push_back(
                Fmt("ev single %d %d %u %d", argument, o->ref, o->price, o->shares));
            break;
        }
        case EvHiLowHit: {
            auto* r = static_cast<HiLowHitRecord*>(data);
            self->lines.push_back(Fmt("ev hilo %s %d %g %g %g %d %d", r->symbol, r->flags,
                                      r->reference, r->price2, r->price, r->volume, r->time));
            break;
        }
        case EvTopList:
            self->lines.push_back("ev toplist");
            break;
        // Company name, imbalance, VWAP and NOII events end here and are told apart by channel
        // number alone. Null data is shown as "-".
        default:
            self->lines.push_back(
                Fmt("ev %d %s", channel, data ? static_cast<CSymbolData*>(data)->m_symbol : "-"));
            break;
        }
        return 0;
    }
};

// The stores, set up empty for a test and freed after it.
class Stores
{
public:
    // These stores are global, so two Stores objects must not overlap: the first one destroyed
    // would free what the other still uses.
    Stores()
    {
        InitSymbolStore(64);
        InitOptionStore();
        MarketInfoStore = new CMarketInfo;
    }
    ~Stores()
    {
        FreeSymbolStore();
        FreeOptionStore();
        delete MarketInfoStore;
        // DumpStore() checks this pointer for null before it reads the top lists.
        MarketInfoStore = nullptr;
    }
    // The destructor of a copy would free the global stores a second time.
    Stores(const Stores&) = delete;
    Stores& operator=(const Stores&) = delete;
};

// Everything the handlers can change, as text, in a stable order.
inline std::string DumpStore()
{
    // Holds one string for each symbol and option. They are sorted at the end, so the order in
    // which the stores are walked doesn't affect the text.
    std::vector<std::string> symbols;
    for (auto* n = SymbolStore.GetFirst(); n; n = SymbolStore.GetNext(n))
    {
        const CSymbolData& s = *n->value;
        std::string t =
            Fmt("%s t%d a%g/%d b%g/%d q%d l%g h%g lo%g o%g pc%g ty%d pb%g p2%g pl%g "
                "vw%g info%d imb%lld noii%g/%g/%g/%lld/%d%d%d name'%s'",
                s.m_symbol, s.m_time, s.m_ask, s.m_askSize, s.m_bid, s.m_bidSize, s.m_quantity,
                s.m_last, s.m_high, s.m_low, s.m_open, s.m_prevClose, s.m_type, s.m_prevBid,
                s.m_price2, s.m_prevLast, s.m_vwap, s.m_info, static_cast<long long>(s.m_imbalance),
                s.m_noiiPrices[0], s.m_noiiPrices[1], s.m_noiiPrices[2],
                static_cast<long long>(s.m_noiiShares), s.m_noiiFlags[0], s.m_noiiFlags[1],
                s.m_noiiFlags[2], s.m_companyName);
        // Levels are written in list order, bids before asks, so a level put in the wrong place
        // changes the dump.
        for (const CBookLevelList* list : {&s.m_lv2Bid, &s.m_lv2Ask})
        {
            t += " |";
            for (const st_BookEntry* e = list->GetFirst(); e; e = e->next)
                t += Fmt(" %.4s:%g/%d/%d/%#x", reinterpret_cast<const char*>(&e->code), e->price,
                         e->size, e->time, e->flags);
        }
        // The stored count is printed beside the walked list, so a count that disagrees with the
        // list can be seen.
        t += Fmt(" | prints %d", s.m_printCount);
        for (const st_TmSale* p = s.m_oldestPrint; p; p = p->newer)
            t += Fmt(" %g/%d/%#x/%d/%d", p->price, p->size, p->flags, p->time, p->exchange);
        // Venues count from 1 and the array from 0, so venue 5 is m_ecnBooks[4]. An empty book
        // still gets its heading.
        for (int venue = 1; venue <= 5; ++venue)
        {
            t += Fmt(" | ecn%d", venue);
            for (int side = 0; side < 2; ++side)
                for (const st_EcnBookEntry* e = s.m_ecnBooks[venue - 1].GetFirst(side); e;
                     e = e->next)
                    t += Fmt(" %d:%d/%g/%d", side, e->ref, e->price, e->shares);
        }
        for (const CIsldBookSide* side : {&s.m_isldBid, &s.m_isldAsk})
        {
            t += " | isld";
            for (const st_IsldBookEntry* e = side->GetFirst(); e; e = e->next)
                t += Fmt(" %c%d/%g/%d/%d", e->side, e->ref, e->price, e->shares, e->time);
        }
        // The heading is written for an empty list too, so the position of a "single" part tells
        // which list it is.
        for (const st_IsldOrder* head : s.m_isldOrders)
        {
            t += " | single";
            for (const st_IsldOrder* o = head; o; o = o->next)
                t += Fmt(" %d/%u/%d/%d", o->ref, o->price, o->shares, o->extra);
        }
        symbols.push_back(t);
    }
    for (auto* n = OptionStore.contracts.GetFirst(); n; n = OptionStore.contracts.GetNext(n))
    {
        const st_Option& o = *n->value;
        std::string t =
            Fmt("option %s u'%s' k%d r%d cs%d x%d q%d b%g/%d/%d a%g/%d/%d l%g/%d", o.symbol,
                o.underlying, o.strike, o.rootByte, o.contractSize, o.expiry, o.openInterest, o.bid,
                o.bidSize, o.bidExch, o.ask, o.askSize, o.askExch, o.last, o.volume);
        for (double p : {o.high, o.low, o.open, o.close, o.prevClose})
            t += Fmt(" %g", p);
        // The separator is written for an empty quote list as well, which keeps the lists apart by
        // position.
        for (const st_OptQuote* q : o.quotes)
        {
            t += " |";
            for (; q; q = q->next)
                t += Fmt(" %c%g/%d", q->exch ? q->exch : '-', q->price, q->size);
        }
        symbols.push_back(t);
    }
    std::sort(symbols.begin(), symbols.end());
    std::string text;
    for (const auto& line : symbols)
        text += line + "\n";
    // Top lists come after the sort and so stay in order of id and slot. A list is read as 20
    // cells of 10 bytes: slot 3 starts at byte 30. A cell that starts with a zero byte is left
    // out, and %.10s stops at the end of a cell that has no terminator.
    for (int id = 1; id <= CMarketInfo::kTopLists; ++id)
    {
        const char* list = MarketInfoStore ? MarketInfoStore->GetTopListTitle(id) : nullptr;
        for (int slot = 0; list && slot < 20; ++slot)
        {
            if (list[slot * 10])
                text += Fmt("top%d[%d] %.10s\n", id, slot, list + slot * 10);
        }
    }
    // The index is counted on its own, so an order that left its symbol's list but stayed in the
    // index still shows.
    text += Fmt("orders %d\n", IsldOrderIndex.GetCount());
    return text;
}

} // namespace quotetest
