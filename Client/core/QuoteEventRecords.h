#pragma once
// The records the quote handlers fire on the event channels. A record lives on the firing
// handler's stack: a listener copies what it keeps.

#include <cstdint>

class CSymbolData;

// Channel EvHiLowHit: a new high or low of a symbol (56 bytes).
struct HiLowHitRecord
{
    char symbol[20];
    int32_t flags; // 1 new high, 2 new low
    double reference;
    double price2;
    double price;
    int32_t volume;
    int32_t time; // seconds since 1970
};
static_assert(sizeof(HiLowHitRecord) == 56);

// Channel EvLv2Entry: a level 2 entry as it now stands, or the received values when the
// change deleted it.
struct Lv2EntryRecord
{
    char symbol[20];
    uint32_t code; // market maker, four characters packed
    uint32_t flags;
    double price;
    int32_t size;
    int32_t time;
};

// Channel EvNyseQuote: the "NYSE" entries of both sides of a symbol's level 2 book.
struct NyseQuoteRecord
{
    CSymbolData* symbol;
    double bid;
    double ask;
    int32_t bidSize;
    int32_t askSize;
    int32_t time;
};

// Channel EvIsldBook: one order added to (letter 'A') or changed on (letter 'C', shares then
// being the change) a single-venue book side.
struct IsldBookRecord
{
    char symbol[20];
    char letter;
    int32_t bidSide; // 1 for the bid side, else 0
    int32_t ref;
    double price;
    int32_t shares;
    int32_t time;
};
