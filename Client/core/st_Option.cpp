/*
 * Stores option contracts and option roots, each in a map by symbol that owns the objects and a
 * second map by underlying that shares the pointers. GetOption builds a contract by parsing its
 * symbol and needs the root to be stored already, so GetOptRoot has to create that first.
 * GetOptionFor stores a contract without parsing. Each contract also keeps two sorted lists of
 * quotes, one entry per exchange, which SetSideQuote maintains.
 */
#include "st_Option.h"

#include "CSystem.h"
#include "MarketLink.h"
#include "NodePool.h"
#include "OptionCode.h"

#include <cmath>
#include <cstring>
#include <ctime>

OptionMaps OptionStore;

namespace {

void CopyText(char* dest, std::size_t size, const char* text)
{
    // Null text counts as empty and longer text is cut to size - 1 characters, so size must be at
    // least 1.
    std::size_t n = text ? strnlen(text, size - 1) : 0;
    if (n)
        std::memcpy(dest, text, n);
    dest[n] = '\0';
}

} // namespace

st_Option::st_Option()
{
    // Clear does not touch the quote lists, so the heads need their null here before the first
    // insert walks them.
    quotes[0] = quotes[1] = nullptr;
    Clear();
}

st_Option::~st_Option()
{
    for (st_OptQuote*& head : quotes)
    {
        while (head)
        {
            st_OptQuote* next = head->next;
            core::DeleteNode(head);
            head = next;
        }
    }
}

// Resets the contract's fields but keeps its exchange quotes; those go only through SetSideQuote
// or the destructor.
void st_Option::Clear()
{
    symbol[0] = underlying[0] = '\0';
    strike = 0;
    rootByte = 0;
    contractSize = kStandardContractSize;
    expiry = 0;
    openInterest = 0;
    bid = ask = last = 0;
    bidSize = askSize = volume = 0;
    bidExch = askExch = 0;
    high = low = open = close = prevClose = 0;
}

int st_Option::IsCallPutSym() const
{
    return std::strchr(symbol, '^') ? 1 : 0;
}

// Takes the exchange's entry out of the list and puts it back at its sorted place, since a new
// price or size can move it. Side 0 runs from the lowest price up, any other side from the highest
// down.
void st_Option::SetSideQuote(int side, char exch, char flag, double price, int size)
{
    side = side ? 1 : 0;
    st_OptQuote* entry = nullptr;
    // Walking the links rather than the nodes lets the head be unlinked like any other entry.
    for (st_OptQuote** link = &quotes[side]; *link; link = &(*link)->next)
    {
        if ((*link)->exch == exch)
        {
            entry = *link;
            *link = entry->next;
            break;
        }
    }
    // Written as a negation so that a NaN price is caught too. Without a positive price the
    // exchange has no quote, and its unlinked entry is freed.
    if (!(price > 0))
    {
        if (entry)
            core::DeleteNode(entry);
        return;
    }
    if (!entry)
    {
        entry = core::NewNode<st_OptQuote>(exch, flag, price, size, nullptr);
        if (!entry)
            return;
    }
    entry->flag = flag;
    entry->price = price;
    entry->size = size;
    st_OptQuote** link = &quotes[side];
    for (; *link; link = &(*link)->next)
    {
        const st_OptQuote& at = **link;
        // True when the entry at hand belongs behind the new one. On side 0 with 1.20 x 5 and 1.25
        // x 10, a new 1.22 goes between them, while 1.20 x 8 goes to the front: at equal prices
        // the larger size leads, and at equal sizes the newer entry.
        bool after =
            at.price == price ? at.size <= size : (side == 0 ? at.price > price : at.price < price);
        if (after)
            break;
    }
    entry->next = *link;
    *link = entry;
}

std::string st_Option::QuoteSymbol() const
{
    // The key form has any leading plus removed first, so a symbol that already carries one does
    // not get two.
    return std::string("+") + OptionKey(symbol);
}

int st_Option::Unsubscribe(int flags)
{
    const std::string quoted = QuoteSymbol();
    if (flags & 1)
        GetMarketLink().Unsubscribe(quoted.c_str(), 0);
    if (flags & 2)
        GetMarketLink().Unsubscribe(quoted.c_str(), 1);
    return 1;
}

int st_Option::WriteInfo(char* buffer) const
{
    return GetMarketLink().WriteOptionInfo(*this, buffer) ? 1 : 0;
}

int32_t OptionExpiry(int year, int month, int day)
{
    std::tm date{};
    date.tm_year = year - 1900;
    date.tm_mon = month - 1;
    date.tm_mday = day;
    date.tm_isdst = -1;
    std::mktime(&date); // fills the weekday
    int w = date.tm_wday;
    // Steps to the first Friday on or after the given day, then two weeks further. Given the 1st
    // of a month this is the third Friday: a 1st on a Wednesday (w = 3) adds 16 and gives the
    // 17th. Saturday needs its own value because its next Friday is six days away.
    date.tm_mday += w == 6 ? 20 : 19 - w;
    date.tm_hour = date.tm_min = date.tm_sec = 0;
    // The first mktime settled this flag for the starting day; daylight saving may differ on the
    // target day, so it is left open again.
    date.tm_isdst = -1;
    // Calendar days, not multiples of 86,400 s, so a clock change on the way keeps midnight.
    return static_cast<int32_t>(std::mktime(&date));
}

const char* OptionKey(const char* symbol)
{
    return symbol && symbol[0] == '+' ? symbol + 1 : symbol;
}

int InitOptionStore()
{
    OptionStore.contracts.InitHashTable(1000);
    OptionStore.contractsByUnderlying.InitHashTable(500);
    OptionStore.roots.InitHashTable(1000);
    OptionStore.rootsByUnderlying.InitHashTable(500);
    return 1;
}

int FreeOptionStore()
{
    OptionMaps& store = OptionStore;
    {
        // The inner block releases this lock before the roots are locked, so the two are not held
        // together. Only the owning map's values are deleted; the map by underlying holds the same
        // pointers and is just emptied.
        ScopedLock<CLockedStrMap<st_Option*>> hold(store.contracts);
        for (auto* node = store.contracts.GetFirst(); node; node = store.contracts.GetNext(node))
            delete node->value;
        store.contracts.RemoveAll();
        store.contractsByUnderlying.RemoveAll();
    }
    ScopedLock<CLockedStrMap<st_OptRoot*>> hold(store.roots);
    for (auto* node = store.roots.GetFirst(); node; node = store.roots.GetNext(node))
        delete node->value;
    store.roots.RemoveAll();
    store.rootsByUnderlying.RemoveAll();
    return 1;
}

namespace {

// Fills a new contract from its symbol and its root; false when either is missing.
bool ParseOption(st_Option& option)
{
    char root[20];
    int side = 0;
    int year = 0;
    int month = 0;
    int day = 0;
    double strike = 0;
    if (!ParseOptionCode(option.QuoteSymbol().c_str(), root, sizeof root, side, year, month, day,
                         strike))
        return false;
    // Looks up without creating, so a contract whose root is not stored yet is refused.
    st_OptRoot* record = GetOptRoot(root, nullptr, 0);
    if (!record)
        return false;
    CopyText(option.underlying, sizeof option.underlying, record->underlying);
    option.rootByte = record->rootByte;
    // Truncated toward zero, past the binary noise of the product (0.285 x 1,000 is
    // 284.99999999999997 in doubles).
    double scaled = strike * 1000;
    option.strike = static_cast<int>(std::trunc(scaled + (scaled < 0 ? -1e-6 : 1e-6)));
    option.contractSize = record->contractSize;
    option.expiry = OptionExpiry(year, month, day);
    return true;
}

} // namespace

st_Option* GetOption(const char* symbol, int create)
{
    if (!symbol)
    {
        // Runs inside packet handlers, so no message box here.
        GetSystem().WriteLog(0, LOG_ERROR, "GetOption: no option symbol");
        return nullptr;
    }
    const char* key = OptionKey(symbol);
    if (auto* node = OptionStore.contracts.Find(key))
        return node->value;
    if (!create)
        return nullptr;
    auto* option = new st_Option;
    CopyText(option->symbol, sizeof option->symbol, key);
    // Parsed before it enters either map, so a refused contract can be deleted without leaving a
    // pointer behind.
    if (!ParseOption(*option))
    {
        delete option;
        return nullptr;
    }
    OptionStore.contracts.Add(key, option);
    OptionStore.contractsByUnderlying.Add(option->underlying, option);
    return option;
}

// Always gives a contract for a non-null symbol, but a new one has only its symbol and underlying
// filled; strike and expiry stay 0. A later GetOption finds this same contract and does not parse
// it. An existing contract is returned unchanged, whatever underlying is passed.
st_Option* GetOptionFor(const char* symbol, const char* underlying)
{
    if (!symbol)
        return nullptr;
    const char* key = OptionKey(symbol);
    if (auto* node = OptionStore.contracts.Find(key))
        return node->value;
    auto* option = new st_Option;
    CopyText(option->symbol, sizeof option->symbol, key);
    OptionStore.contracts.Add(key, option);
    // Without an underlying the contract can be found by symbol only.
    if (underlying && underlying[0])
    {
        CopyText(option->underlying, sizeof option->underlying, underlying);
        OptionStore.contractsByUnderlying.Add(option->underlying, option);
    }
    return option;
}

st_OptRoot* GetOptRoot(const char* root, const char* underlying, int create)
{
    if (!root)
        return nullptr;
    // A known root keeps its stored underlying; the argument counts only when a record is created.
    if (auto* node = OptionStore.roots.Find(root))
        return node->value;
    if (!create)
        return nullptr;
    auto* record = new st_OptRoot{};
    CopyText(record->root, sizeof record->root, root);
    CopyText(record->underlying, sizeof record->underlying, underlying);
    OptionStore.roots.Add(record->root, record);
    OptionStore.rootsByUnderlying.Add(record->underlying, record);
    return record;
}
