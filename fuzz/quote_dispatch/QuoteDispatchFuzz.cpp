// Feeds the input to the quote handlers as a received stream: each packet starts with its u16
// length (a length the input cannot back is passed as the bytes left, so lying lengths are
// tried too). Afterwards every store the handlers touch must still be consistent: the
// single-book lists linked both ways, sorted and all indexed, and the print histories whole.
#include "../PacketStream.h"
#include "../SilentPrompts.h"
#include "CMarketInfo.h"
#include "CQuoteMessageHandlers.h"
#include "CSymbolData.h"
#include "st_IsldOrder.h"
#include "st_Option.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void Check(bool holds)
{
    if (!holds)
        std::abort();
}

void CheckSymbol(const CSymbolData& symbol, int& orders)
{
    for (int side = 0; side < 2; ++side)
    {
        const st_IsldOrder* prev = nullptr;
        for (const st_IsldOrder* o = symbol.m_isldOrders[side]; o; o = o->next)
        {
            Check(o->prev == prev && o->symbol == &symbol && (o->askSide != 0) == (side == 1));
            if (prev)
                Check(side ? prev->price <= o->price : prev->price >= o->price);
            Check(IsldOrderIndex.FindPair(o->ref, const_cast<st_IsldOrder*>(o)) != nullptr);
            prev = o;
            ++orders;
        }
    }
    int prints = 0;
    for (const st_TmSale* p = symbol.m_oldestPrint; p; p = p->newer)
        ++prints;
    Check(prints == symbol.m_printCount && prints <= CSymbolData::kMaxPrints);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzz::SilentPrompts prompts;
    platform::SetPrompts(&prompts);
    InitSymbolStore(64);
    InitOptionStore();
    MarketInfoStore = new CMarketInfo;
    {
        CQuoteMessageHandlers handlers;
        fuzz::ForEachPacket(data, size, [&handlers](const char* packet, size_t length) {
            handlers.DispatchQuote(packet, static_cast<int>(length));
        });
        int orders = 0;
        for (auto* n = SymbolStore.GetFirst(); n; n = SymbolStore.GetNext(n))
            CheckSymbol(*n->value, orders);
        Check(orders == IsldOrderIndex.GetCount());
    }
    FreeSymbolStore();
    FreeOptionStore();
    delete MarketInfoStore;
    MarketInfoStore = nullptr;
    Check(IsldOrderIndex.GetCount() == 0);
    platform::SetPrompts(nullptr);
    return 0;
}
