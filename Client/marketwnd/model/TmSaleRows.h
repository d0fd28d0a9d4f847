#pragma once
// The rows of a time and sale print list: prints and NYSE quote lines, newest first, from the
// list's own block pool and never more than 300 once the view is free to move. Decides what a
// print does (dropped by a filter, counted in batch mode, added under a held thumb, or added
// and shown), keeps the NYSE tick state and the scroll position (the rows between the newest
// row and the first one in view), and catches up with the symbol's history after a batch.
// GUI thread; owns its rows and their pool.

#include "CBlockPool.h"
#include "TmSaleSettings.h"

#include <string>

class CSymbolData;
struct st_TmSale;

// One row of a print list; rows are linked newest first.
struct st_TmSaleRow
{
    int kind; // 0 print, 1 quote line
    double price;
    int size;
    int flags;
    char exchange;
    double bid;
    double ask;
    int bidSize;
    int askSize;
    int tick; // 0 none, 1 up, 2 down: NYSE prints only
    CSymbolData* symbol;
    int time;
    st_TmSaleRow* newer;
    st_TmSaleRow* older;
};

class TmSaleRows
{
public:
    static constexpr int kMaxRows = 300;
    static constexpr size_t kChunkBytes = 36000;

    // What adding a row did.
    enum Outcome
    {
        kDropped, // filtered out, or no memory for a row
        kCounted, // batch mode: counted for the idle catch-up
        kHeld,    // added above a view held by the thumb, which stays put
        kShown,   // added: the view moved down by one row and the first row in view is new
    };

    // Scroll-bar actions.
    enum ScrollCode
    {
        kLineUp,
        kLineDown,
        kPageUp,
        kPageDown,
        kThumbPosition,
        kThumbTrack,
        kTop,
        kBottom,
        kEndScroll,
    };

    TmSaleRows();
    ~TmSaleRows();
    TmSaleRows(const TmSaleRows&) = delete;
    TmSaleRows& operator=(const TmSaleRows&) = delete;

    // A print of the symbol. Without force, batch mode only counts it; then the size filter,
    // the NYSE tick (every 'n' print the size filter passes) and the exchange filter.
    Outcome AddPrint(CSymbolData* symbol, const st_TmSale& print, const TmSaleSettings& settings,
                     bool force, bool batchMode);
    // An NYSE quote line; never batched or filtered.
    Outcome AddQuoteLine(CSymbolData* symbol, double bid, double ask, int bidSize, int askSize,
                         int time);
    // Every row back to the pool; the tick state, batch count and scroll position to 0.
    void Clear();
    // Adds the newest prints of the symbol's history, as many as were counted (fewer when
    // the history is shorter), oldest first; the count is then 0. The rows added.
    int CatchUp(CSymbolData* symbol, const TmSaleSettings& settings);

    // A scroll-bar action; thumb is the thumb's position, page the rows a page moves. Returns
    // whether the view changed.
    bool Scroll(ScrollCode code, int thumb, int page);
    bool IsThumbTracking() const { return m_thumbTracking; }
    int GetScrollPos() const { return m_scrollPos; }

    const st_TmSaleRow* GetNewest() const { return m_newest; }
    const st_TmSaleRow* GetOldest() const { return m_oldest; }
    const st_TmSaleRow* GetFirstVisible() const { return m_firstVisible; }
    int GetCount() const { return m_count; }
    int GetBatchCount() const { return m_batchCount; }
    // The bytes the row pool holds, free rows included: flat once the list is full.
    size_t GetPoolBytes() { return m_pool.GetTotalBytes(); }
    int GetTickDirection() const { return m_tickDirection; }
    double GetLastNysePrice() const { return m_lastNysePrice; }
    // One line per row, newest first ("P" price/size/flags/exchange/tick or "Q" bid/ask), a
    // '>' before the first row in view.
    std::string Dump() const;

private:
    st_TmSaleRow* NewRow();
    void LinkNewest(st_TmSaleRow* row);
    // The view follows a new row; the oldest rows beyond 300 go.
    void Follow();
    void Trim();
    void SetScrollPos(int pos);
    void UpdateTick(double price);

    CBlockPool m_pool;
    st_TmSaleRow* m_newest = nullptr;
    st_TmSaleRow* m_oldest = nullptr;
    st_TmSaleRow* m_firstVisible = nullptr;
    int m_count = 0;
    int m_scrollPos = 0;
    bool m_thumbTracking = false;
    int m_batchCount = 0;
    int m_tickDirection = 0;
    double m_lastNysePrice = 0;
};
