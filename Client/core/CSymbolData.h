#pragma once

#include "CBookLevelList.h"
#include "CEcnBook.h"
#include "CIsldBookSide.h"
#include "CLockedStrMap.h"

#include <cstddef>
#include <cstdint>
#include <span>

struct st_IsldOrder;

// A time and sale print. The flag word's low byte places the print against the quote (0x1 at
// the ask, 0x2 at the bid, 0x4 above the ask, 0x8 below the bid; 0x20 sets the last, 0x40
// adds to the volume), its high byte is the sale-condition character. In a symbol's history
// the links run to the next newer and the next older print.
struct st_TmSale
{
    double price;
    int size;
    int flags;
    int time;
    char exchange; // the exchange letter ('n' NYSE, 't' NASD...); the type letter for indexes
    st_TmSale* newer;
    st_TmSale* older;
};

// The market record of one symbol: level 1 quote, level 2 lists, venue books, single-venue
// books and orders, the last 200 prints and the company name. Lives in SymbolStore, which owns
// it; written by the quote handlers and read by windows and plug-ins, all on the GUI thread.
class CSymbolData
{
public:
    static constexpr int kMaxPrints = 200;
    static constexpr int kNameSize = 20; // a symbol name is at most 19 characters

    // Level 1 mask bits (also the mask of the level 1 bus).
    enum : int
    {
        kTime = 0x0001,
        kAsk = 0x0002,
        kAskSize = 0x0004,
        kBid = 0x0008,
        kBidSize = 0x0010,
        kQuantity = 0x0020,
        kLast = 0x0040,
        kHigh = 0x0080,
        kLow = 0x0100,
        kOpen = 0x0200,
        kPrevClose = 0x0400,
        kType = 0x0800,
        kPrevBid = 0x1000,
        kPrice2 = 0x2000,
        kPrevLast = 0x4000,
        kVwap = 0x8000,
    };

    explicit CSymbolData(const char* name);
    virtual ~CSymbolData();
    CSymbolData(const CSymbolData&) = delete;
    // Records come from a pool of their own, so the symbol store's small nodes, made one per
    // record, lie together instead of each between two large records: a look-up in a store of
    // many symbols then touches a few pages of nodes rather than one page per symbol.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size);
    CSymbolData& operator=(const CSymbolData&) = delete;

    // Level 1 writes that keep the previous values: a new bid first moves the old one to the
    // previous bid; a last that differs first moves the old last to the previous last.
    void SetBid(double bid)
    {
        m_prevBid = m_bid;
        m_bid = bid;
    }
    void SetLast(double last)
    {
        if (last != m_last)
        {
            m_prevLast = m_last;
            m_last = last;
        }
    }
    // The index rule, run after a level 1 update of a '$' symbol: the last becomes the bid
    // and ask midpoint, the high and low follow the quote, and a print of the last is added.
    // Returns the mask with kLast | kPrevLast added when the last changed.
    int UpdateIndexQuote(int mask);

    // Stores a copy of the print as the newest; at 200 prints the oldest node is reused.
    inline void AddTmSale(const st_TmSale& print);
    // Starts loading the lines the next AddTmSale writes, so that a caller with other work to
    // do first does not wait for them there. Reads only the record.
    [[gnu::always_inline]] inline void PrefetchTmSale() const;
    void ClearTmSales();

    double GetPrice(int kind) const;
    // 1 up / 2 down by the bid for 'Q' symbols, 3 up / 4 down by the last for others, 0 for
    // no change or no previous value.
    int GetTick() const;
    // The last sale when it is not 0 (at least 0.000001 either way), else the previous close.
    double GetLastOrClose() const;
    CEcnBook* GetEcnBook(int type);
    // Copies the company name into buffer (size bytes, at least 1) and returns its length.
    // An empty name is asked of the quote server once.
    int GetCompanyName(char* buffer, int size);
    // Asks for the symbol information unless it is known: 0 when known, else 1.
    int RequestInfo();

    // Single-venue order lists: an order goes in front of the orders of equal price and into
    // IsldOrderIndex; RemoveIsldOrder unlinks, unindexes and frees it.
    void AddIsldOrder(st_IsldOrder* order);
    void RemoveIsldOrder(st_IsldOrder* order);
    // Takes a single-book order away as the book's own removals do: EvSingleBook fires (order,
    // 2) first, then the order leaves its list, the index and the pool. An order that is not
    // where its links say ("SingleBook Link broken") leaves only the index, so the list it
    // claims stays intact.
    static void DropIsldOrder(st_IsldOrder* order);
    void ClearIsldOrders();

    void NotifyLv2(int side, st_BookEntry* entry);
    void NotifyIsldBook(int kind, char side);
    int NotifyCharts(int update);

    // AddTmSale while the history is not full: the node comes from the last run or a new one.
    void AddTmSaleGrowing(const st_TmSale& print);

    // The fields each quote packet writes come first, together, so that a packet touches two
    // or three cache lines of its record: the name, the quote, the print history's ends and
    // the level 2 lists' heads. The rest follows.
    char m_symbol[kNameSize] = {};
    char m_type = 0;
    int m_info = 0; // symbol information word, 0 until the server sends it

    // Level 1.
    int m_time = 0;
    double m_ask = 0;
    int m_askSize = 0;
    int m_bidSize = 0;
    double m_bid = 0;
    double m_prevBid = 0;
    double m_last = 0;
    double m_prevLast = 0;
    int m_quantity = 0;

    // Print history, at most kMaxPrints.
    int m_printCount = 0;
    st_TmSale* m_oldestPrint = nullptr;
    st_TmSale* m_newestPrint = nullptr;
    // The history's nodes are taken kPrintRun at a time from one block and handed out in
    // order, and the oldest is the one recycled, so the list runs through the runs in the
    // order they were handed out: a print added at kMaxPrints finds the next oldest beside
    // the recycled node (or at the start of the next run) without reading either.
    static constexpr int kPrintRun = 8;
    struct PrintRun;
    PrintRun* m_lastPrintRun = nullptr; // the run new nodes come from
    int m_printRunUsed = 0;             // nodes handed out from the last run
    int m_oldestPrintSlot = 0;          // the oldest node's place in its run
    PrintRun* m_printRuns = nullptr;    // the first run; each links to the next, the last to
                                        // the first once the history is full
    // Once the history is full: the run after the oldest node's run, where the oldest goes
    // when its run is used up, so that the move reads no run's head then. The head of the
    // run entered is read at the move, for the move after it.
    PrintRun* m_nextOldestRun = nullptr;

    CBookLevelList m_lv2Bid;
    CBookLevelList m_lv2Ask;

    double m_high = 0;
    double m_low = 0;
    double m_open = 0;
    double m_prevClose = 0;
    double m_price2 = 0;
    double m_vwap = 0;
    int64_t m_volume = 0;
    // Imbalance and NOII values.
    int64_t m_imbalance = 0;
    double m_noiiPrices[3] = {};
    int64_t m_noiiShares = 0;
    char m_noiiFlags[3] = {};

    CEcnBook m_ecnBooks[5];
    int m_companyNameRequests = 0;
    char m_companyName[200] = {};

    CIsldBookSide m_isldBid;
    CIsldBookSide m_isldAsk;
    st_IsldOrder* m_isldOrders[2] = {nullptr, nullptr}; // bid list, ask list
};

struct CSymbolData::PrintRun
{
    PrintRun* next;
    st_TmSale nodes[kPrintRun];
};

// Inline: every print takes one. Until the history is full the nodes come from new runs.
inline void CSymbolData::AddTmSale(const st_TmSale& print)
{
    if (m_printCount < kMaxPrints || !m_oldestPrint) [[unlikely]]
    {
        AddTmSaleGrowing(print);
        return;
    }
    st_TmSale* const node = m_oldestPrint;
    // The next oldest follows the node in its run, or starts the next run.
    st_TmSale* next;
    if (++m_oldestPrintSlot < kPrintRun)
    {
        next = node + 1;
    }
    else
    {
        next = m_nextOldestRun->nodes;
        m_nextOldestRun = m_nextOldestRun->next;
        m_oldestPrintSlot = 0;
    }
    m_oldestPrint = next;
    next->older = nullptr;
    *node = st_TmSale{print.price,    print.size, print.flags,  print.time,
                      print.exchange, nullptr,    m_newestPrint};
    m_newestPrint->newer = node;
    m_newestPrint = node;
}

// Always inline: a call that only prefetches counts as free of effects, and the compiler drops
// it whole.
inline void CSymbolData::PrefetchTmSale() const
{
    // Addresses as numbers: no node is read, and a prefetch does not fault.
    const auto at = [](const void* node, std::size_t offset) {
        return reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(node) + offset);
    };
    if (m_printCount < kMaxPrints || !m_oldestPrint)
    {
        if (m_newestPrint)
            __builtin_prefetch(&m_newestPrint->newer, 1);
        return;
    }
    // This print: the node reused, the link of the node before it and the next oldest's link.
    // The next print of the symbol: the link after that. Its lines then have a whole round of
    // other symbols' packets to arrive in; a run's head, read when the oldest moves into its
    // run, is asked for one print ahead in the same way.
    __builtin_prefetch(m_oldestPrint, 1);
    __builtin_prefetch(at(m_oldestPrint, sizeof(st_TmSale) - 1), 1);
    __builtin_prefetch(&m_newestPrint->newer, 1);
    const int slot = m_oldestPrintSlot;
    if (slot + 2 < kPrintRun)
    {
        __builtin_prefetch(at(m_oldestPrint, sizeof(st_TmSale) + offsetof(st_TmSale, older)), 1);
        __builtin_prefetch(at(m_oldestPrint, 2 * sizeof(st_TmSale) + offsetof(st_TmSale, older)),
                           1);
    }
    else if (slot + 2 == kPrintRun)
    {
        __builtin_prefetch(at(m_oldestPrint, sizeof(st_TmSale) + offsetof(st_TmSale, older)), 1);
        __builtin_prefetch(m_nextOldestRun, 1);
        __builtin_prefetch(&m_nextOldestRun->nodes[0].older, 1);
    }
    else
    {
        __builtin_prefetch(&m_nextOldestRun->nodes[0].older, 1);
        __builtin_prefetch(&m_nextOldestRun->nodes[1].older, 1);
    }
}

// Symbol text -> record, owned by the store.
extern CLockedStrMap<CSymbolData*> SymbolStore;

// Sizes the store and sets up the book pools and the single-venue order index; returns 1.
int InitSymbolStore(int buckets);
// The symbol's record; created (all values 0) when absent and create is non-zero.
CSymbolData* GetSymbol(const char* name, int create);
// The symbol's record by its store key when it exists; null otherwise. The look-up every
// packet makes is inline; only a miss is confirmed under the lock.
CSymbolData* FindSymbolLocked(const core::StrMapKey& key);
inline CSymbolData* FindSymbol(const core::StrMapKey& key)
{
    if (auto* node = SymbolStore.FindLockFree(key))
        return node->value;
    return FindSymbolLocked(key);
}
int FreeSymbolStore();
// Passes the symbols to every risk-control window; returns 1.
int RefreshRiskWindows(std::span<CSymbolData* const> symbols);
