#include "CSymbolData.h"

#include "CBlockPool.h"
#include "CSystem.h"
#include "EventBuses.h"
#include "MarketLink.h"
#include "Prompts.h"
#include "WindowHooks.h"
#include "st_IsldOrder.h"

#include <cstddef>
#include <cstring>
#include <new>

CLockedStrMap<CSymbolData*> SymbolStore;

namespace {

constexpr double kPositive = 1e-6;

} // namespace

namespace {

static_assert(CSymbolData::kMaxPrints % CSymbolData::kPrintRun == 0,
              "a full history fills its last run");

CBlockPool& PrintRunPool()
{
    // Never destroyed, so records freed late at exit can still return their prints.
    static CBlockPool* pool =
        new CBlockPool(sizeof(CSymbolData::PrintRun), 256 * sizeof(CSymbolData::PrintRun));
    return *pool;
}

double FirstPositive(std::initializer_list<double> prices)
{
    for (double price : prices)
    {
        if (price > kPositive)
            return price;
    }
    return 0;
}

constexpr std::size_t kRecordsPerChunk = 32;

// Never destroyed: records deleted by other globals' destructors at exit still return here.
CBlockPool& RecordPool()
{
    static CBlockPool* pool =
        new CBlockPool(sizeof(CSymbolData), sizeof(void*) + kRecordsPerChunk * sizeof(CSymbolData));
    return *pool;
}

} // namespace

void* CSymbolData::operator new(std::size_t size)
{
    void* block = size == sizeof(CSymbolData) ? RecordPool().Alloc() : ::operator new(size);
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

void CSymbolData::operator delete(void* block, std::size_t size)
{
    if (block == nullptr)
        return;
    if (size == sizeof(CSymbolData))
        RecordPool().Free(block);
    else
        ::operator delete(block);
}

CSymbolData::CSymbolData(const char* name)
{
    if (name)
        std::strncpy(m_symbol, name, kNameSize - 1);
}

CSymbolData::~CSymbolData()
{
    ClearTmSales();
    ClearIsldOrders();
}

int CSymbolData::UpdateIndexQuote(int mask)
{
    if (m_type != '$')
        return mask;
    double mid = (m_bid + m_ask) / 2;
    if (mid != m_last)
    {
        SetLast(mid);
        mask |= kLast | kPrevLast;
    }
    if (m_high < m_ask)
        m_high = m_ask;
    // The day's low follows the bid down (or starts at it), never up.
    if (m_low <= 0 || m_bid < m_low)
        m_low = m_bid;
    AddTmSale(st_TmSale{m_last, 0, 0, m_time, m_type, nullptr, nullptr});
    return mask;
}

void CSymbolData::AddTmSaleGrowing(const st_TmSale& print)
{
    if (m_lastPrintRun == nullptr || m_printRunUsed == kPrintRun)
    {
        auto* run = static_cast<PrintRun*>(PrintRunPool().Alloc());
        if (!run)
            return;
        run->next = nullptr;
        (m_lastPrintRun ? m_lastPrintRun->next : m_printRuns) = run;
        m_lastPrintRun = run;
        m_printRunUsed = 0;
    }
    st_TmSale* const node = &m_lastPrintRun->nodes[m_printRunUsed++];
    if (++m_printCount == kMaxPrints)
    {
        // Full: the runs close into a ring. The oldest is still the first run's first node.
        m_lastPrintRun->next = m_printRuns;
        m_nextOldestRun = m_printRuns->next;
    }
    *node = print;
    node->newer = nullptr;
    node->older = m_newestPrint;
    if (m_newestPrint)
        m_newestPrint->newer = node;
    m_newestPrint = node;
    if (!m_oldestPrint)
        m_oldestPrint = node;
}

void CSymbolData::ClearTmSales()
{
    // The runs that hold the history; the last links back to the first when it is full.
    for (int runs = (m_printCount + kPrintRun - 1) / kPrintRun; runs > 0; --runs)
    {
        PrintRun* next = m_printRuns->next;
        PrintRunPool().Free(m_printRuns);
        m_printRuns = next;
    }
    m_printRuns = nullptr;
    m_lastPrintRun = nullptr;
    m_printRunUsed = 0;
    m_oldestPrintSlot = 0;
    m_nextOldestRun = nullptr;
    m_oldestPrint = nullptr;
    m_newestPrint = nullptr;
    m_printCount = 0;
}

double CSymbolData::GetPrice(int kind) const
{
    switch (kind)
    {
    case 1:
        return m_bid;
    case 2:
        return m_ask;
    case 3:
    case 4: {
        const CBookLevelList& list = kind == 3 ? m_lv2Bid : m_lv2Ask;
        for (const st_BookEntry* entry = list.GetFirst(); entry; entry = entry->next)
        {
            if (entry->IsLive())
            {
                if (entry->price >= 0.00001)
                    return entry->price;
                break;
            }
        }
        return GetPrice(kind + 4);
    }
    case 5:
        return m_last;
    case 7:
    case 8: {
        const CIsldBookSide& side = kind == 7 ? m_isldBid : m_isldAsk;
        if (const st_IsldBookEntry* top = side.GetFirst())
            return top->price;
        if (const st_IsldOrder* order = m_isldOrders[kind == 7 ? 0 : 1])
            return order->GetPrice();
        return kind == 7 ? m_bid : m_ask;
    }
    case 11:
        return FirstPositive({m_bid, m_last, m_low, m_prevClose});
    case 12:
        return FirstPositive({m_ask, m_last, m_high, m_prevClose});
    case 15:
        return FirstPositive({m_last, m_prevClose});
    default:
        return 0;
    }
}

int CSymbolData::GetTick() const
{
    bool byBid = m_type == 'Q';
    double before = byBid ? m_prevBid : m_prevLast;
    double now = byBid ? m_bid : m_last;
    if (before == 0 || before == now)
        return 0;
    if (before < now)
        return byBid ? 1 : 3;
    return byBid ? 2 : 4;
}

double CSymbolData::GetLastOrClose() const
{
    return m_last >= 0.000001 || m_last <= -0.000001 ? m_last : m_prevClose;
}

CEcnBook* CSymbolData::GetEcnBook(int type)
{
    return type >= 1 && type <= 5 ? &m_ecnBooks[type - 1] : nullptr;
}

int CSymbolData::GetCompanyName(char* buffer, int size)
{
    // Only a request that went out counts: one made before the quote link is up would
    // otherwise leave the name empty for good.
    if (m_companyName[0] == '\0' && m_companyNameRequests == 0 &&
        GetMarketLink().RequestCompanyName(m_symbol))
        ++m_companyNameRequests;
    if (!buffer || size <= 0)
        return 0;
    int length = static_cast<int>(strnlen(m_companyName, sizeof m_companyName));
    if (length > size - 1)
        length = size - 1;
    std::memcpy(buffer, m_companyName, static_cast<std::size_t>(length));
    buffer[length] = '\0';
    return length;
}

int CSymbolData::RequestInfo()
{
    if (m_info != 0)
        return 0;
    GetMarketLink().RequestSymbolInfo(m_symbol);
    return 1;
}

void CSymbolData::AddIsldOrder(st_IsldOrder* order)
{
    int side = order->askSide ? 1 : 0;
    order->symbol = this;
    st_IsldOrder* prev = nullptr;
    st_IsldOrder* at = m_isldOrders[side];
    while (at && (side ? at->price < order->price : at->price > order->price))
    {
        prev = at;
        at = at->next;
    }
    order->prev = prev;
    order->next = at;
    (prev ? prev->next : m_isldOrders[side]) = order;
    if (at)
        at->prev = order;
    IsldOrderIndex.Add(order->ref, order);
}

void CSymbolData::RemoveIsldOrder(st_IsldOrder* order)
{
    int side = order->askSide ? 1 : 0;
    (order->prev ? order->prev->next : m_isldOrders[side]) = order->next;
    if (order->next)
        order->next->prev = order->prev;
    IsldOrderIndex.RemovePair(order->ref, order);
    FreeIsldOrder(order);
}

void CSymbolData::DropIsldOrder(st_IsldOrder* order)
{
    CSymbolData* symbol = order->symbol;
    const int side = order->askSide ? 1 : 0;
    const bool linked =
        order->prev ? order->prev->next == order : symbol && symbol->m_isldOrders[side] == order;
    FireEvent(EvSingleBook, order, 2);
    if (linked)
    {
        symbol->RemoveIsldOrder(order);
        return;
    }
    GetSystem().WriteLog(0, LOG_ERROR, "SingleBook Link broken (order %d)", order->ref);
    // Inside a drain the box waits for the drain's end (the drain holds the prompts).
    platform::MessageBox("SingleBook Link broken");
    if (order->next && order->next->prev == order)
        order->next->prev = nullptr;
    IsldOrderIndex.RemovePair(order->ref, order);
    FreeIsldOrder(order);
}

void CSymbolData::ClearIsldOrders()
{
    for (st_IsldOrder*& head : m_isldOrders)
    {
        while (head)
        {
            st_IsldOrder* next = head->next;
            IsldOrderIndex.RemovePair(head->ref, head);
            FreeIsldOrder(head);
            head = next;
        }
    }
}

void CSymbolData::NotifyLv2(int side, st_BookEntry* entry)
{
    if (MontageHooks* hooks = GetInstalledMontageHooks())
        hooks->UpdateLv2Book(*this, side, entry);
}

void CSymbolData::NotifyIsldBook(int /*kind*/, char side)
{
    GetMarketWindowHooks().RefillIsldBook(*this, side);
}

int CSymbolData::NotifyCharts(int update)
{
    if (MarketWindowHooks* hooks = GetInstalledMarketWindowHooks())
        hooks->SetChartLevel1(*this, update);
    return 0;
}

int InitSymbolStore(int buckets)
{
    SymbolStore.InitHashTable(buckets > 0 ? static_cast<std::size_t>(buckets) : 0);
    InitBookEntryPool();
    InitIsldOrders();
    return 1;
}

CSymbolData* GetSymbol(const char* name, int create)
{
    if (!name)
        return nullptr;
    // Symbols leave the store only all together (FreeSymbolStore, which also ends every record
    // handed out) and a symbol's node keeps its record, so the look-up every packet makes needs
    // no lock; only a miss is confirmed under it.
    const core::StrMapKey key(name);
    if (auto* node = SymbolStore.FindLockFree(key))
        return node->value;
    ScopedLock<CLockedStrMap<CSymbolData*>> hold(SymbolStore);
    if (auto* node = SymbolStore.Find(key))
        return node->value;
    if (!create)
        return nullptr;
    auto* record = new CSymbolData(name);
    if (!SymbolStore.Add(key, record))
    {
        delete record;
        return nullptr;
    }
    // Keeps chains at about one symbol when far more symbols arrive than the store was sized
    // for; only the creation of a symbol can re-spread the store, never a look-up. Doubling
    // keeps the table near the symbol count: a table four times larger spends the cache a
    // look-up needs for its nodes.
    std::size_t buckets = SymbolStore.GetBucketCount();
    if (buckets && static_cast<std::size_t>(SymbolStore.GetCount()) > buckets)
        SymbolStore.InitHashTable(buckets * 2 + 1);
    return record;
}

CSymbolData* FindSymbolLocked(const core::StrMapKey& key)
{
    ScopedLock<CLockedStrMap<CSymbolData*>> hold(SymbolStore);
    auto* node = SymbolStore.Find(key);
    return node ? node->value : nullptr;
}

int FreeSymbolStore()
{
    ScopedLock<CLockedStrMap<CSymbolData*>> hold(SymbolStore);
    for (auto* node = SymbolStore.GetFirst(); node; node = SymbolStore.GetNext(node))
        delete node->value;
    SymbolStore.RemoveAll();
    // The records took their orders with them; emptying the index as well lets go of the
    // bucket arrays it kept for lock-free readers, which a later InitSymbolStore would
    // otherwise add to.
    IsldOrderIndex.RemoveAll();
    return 1;
}

int RefreshRiskWindows(std::span<CSymbolData* const> symbols)
{
    GetTradingWindowHooks().OnBulkQuote(symbols);
    return 1;
}
