#pragma once

#include "CLockedStrMap.h"

#include <cstdint>
#include <string>

// One exchange's quote on one side of an option (side 0 ascending by price, side 1
// descending; the larger size first at an equal price).
struct st_OptQuote
{
    char exch;
    char flag;
    double price;
    int size;
    st_OptQuote* next;
};

// An option contract of the registry. Owned by OptionStore's contract map; GUI thread. The
// record's symbol is its registry key: the option symbol without its leading '+'.
struct st_Option
{
    static constexpr int kStandardContractSize = 100;

    char symbol[20];
    char underlying[20];
    int strike; // strike x 1,000, truncated toward zero
    char rootByte;
    int contractSize;
    int32_t expiry; // seconds
    int openInterest;
    double bid;
    int bidSize;
    char bidExch;
    double ask;
    int askSize;
    char askExch;
    double last;
    int volume;
    double high;
    double low;
    double open;
    double close; // today's
    double prevClose;
    st_OptQuote* quotes[2];

    st_Option();
    virtual ~st_Option();
    st_Option(const st_Option&) = delete;
    st_Option& operator=(const st_Option&) = delete;

    // Empties both texts and the quotes; contract size 100.
    void Clear();
    // 1 when the symbol contains '^'.
    int IsCallPutSym() const;
    // Sets (price above 0) or removes one exchange's quote on a side.
    void SetSideQuote(int side, char exch, char flag, double price, int size);
    // The symbol quotes are subscribed under: the key with its '+'.
    std::string QuoteSymbol() const;
    // Flag 1 drops the symbol's level 1 subscription, flag 2 its level 2; returns 1.
    int Unsubscribe(int flags);
    // Builds the order-server information message (1026) into buffer (2,048 bytes): 1, or 0
    // when it could not be built.
    int WriteInfo(char* buffer) const;
};

// An option root: its underlying and the values new contracts copy.
struct st_OptRoot
{
    char underlying[11];
    char root[11];
    char rootByte;
    uint16_t contractSize;
};

// The option registry: contracts by symbol (owned) and by underlying, roots by root (owned)
// and by underlying. Global, sized by InitOptionStore; single operations take the maps' locks.
struct OptionMaps
{
    CLockedStrMap<st_Option*> contracts;
    CLockedStrMap<st_Option*> contractsByUnderlying;
    CLockedStrMap<st_OptRoot*> roots;
    CLockedStrMap<st_OptRoot*> rootsByUnderlying;
};
extern OptionMaps OptionStore;

// The registry key of an option symbol: the symbol without its leading '+'. Every lookup
// goes through it, so "+ABC^0BK5" and "ABC^0BK5" name one contract.
const char* OptionKey(const char* symbol);

int InitOptionStore();
int FreeOptionStore();
// The contract of the symbol ('+' first or not); with create, a new one parsed from the
// symbol and registered, or null when the symbol does not parse or its root is unknown.
st_Option* GetOption(const char* symbol, int create);
// The contract of the symbol, or a new unparsed one registered under the symbol and, when
// not empty, the underlying.
st_Option* GetOptionFor(const char* symbol, const char* underlying);
st_OptRoot* GetOptRoot(const char* root, const char* underlying, int create);
// Midnight of the third Friday counted from the date (the date itself counting when it is a
// Friday), local time.
int32_t OptionExpiry(int year, int month, int day);
