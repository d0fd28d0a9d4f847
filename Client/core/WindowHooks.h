#pragma once

#include <span>

class CSymbolData;
struct st_BookEntry;
struct st_Shortable;

// What the market-data stores tell the windows. Each window subsystem registers one
// implementation when it starts and walks its own open windows; until then the empty defaults
// stand for "no window open". GUI thread only.

// Montage windows.
class MontageHooks
{
public:
    virtual ~MontageHooks() = default;
    // One side (0 bid, 1 ask) of the symbol's level 2 book changed at entry (null when the
    // entry was removed): every montage showing the symbol with its level 2 book shown
    // redraws that side.
    virtual void UpdateLv2Book(CSymbolData& /*symbol*/, int /*side*/, st_BookEntry* /*entry*/) {}
    // The access store was emptied: every trade panel clears its account list.
    virtual void ClearAccountLists() {}
};

// Market data windows.
class MarketWindowHooks
{
public:
    virtual ~MarketWindowHooks() = default;
    // Every single-venue book window showing the symbol refills the side ('B' = bid).
    virtual void RefillIsldBook(CSymbolData& /*symbol*/, char /*side*/) {}
    // Every chart window of the symbol takes its level 1 values under the update mask.
    virtual void SetChartLevel1(CSymbolData& /*symbol*/, int /*mask*/) {}
};

// Trading windows.
class TradingWindowHooks
{
public:
    virtual ~TradingWindowHooks() = default;
    // Every risk-control window refreshes the accounts holding one of the symbols.
    virtual void OnBulkQuote(std::span<CSymbolData* const> /*symbols*/) {}
    // The open symbol-list window rewrites the record's row.
    virtual void UpdateSymbolRow(const st_Shortable& /*record*/) {}
};

// Administration windows.
class AdminHooks
{
public:
    virtual ~AdminHooks() = default;
    // The open security-control dialog shows the record when it shows its symbol.
    virtual void OnShortableChanged(const st_Shortable& /*record*/) {}
    // The access store was emptied: the open access-rights view refills its grid. 1 when
    // one is open.
    virtual int RefillAccessView() { return 0; }
};

// Registration; null restores the empty default. The getters never return null.
void SetMontageHooks(MontageHooks* hooks);
void SetMarketWindowHooks(MarketWindowHooks* hooks);
void SetTradingWindowHooks(TradingWindowHooks* hooks);
void SetAdminHooks(AdminHooks* hooks);
MontageHooks& GetMontageHooks();
MarketWindowHooks& GetMarketWindowHooks();
TradingWindowHooks& GetTradingWindowHooks();
AdminHooks& GetAdminHooks();
