#pragma once

#include "CLockedList.h"
#include "EventBuses.h"
#include "Prompts.h"

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

class CSymbolData;
struct st_AccAccess;
struct st_AccBalance;
struct st_Account;
struct st_Address;
struct st_Alert;
struct st_BookEntry;
struct st_Branch;
struct st_Deal;
struct st_ManualOrder;
struct st_Order;
struct st_OrderEvent;
struct st_Person;
struct st_Shortable;
struct st_Trader;
struct st_TriggerOrder;
struct st_Option;

// The last bid and ask pair of an option book message.
struct OptionBookPair
{
    double bid;
    int bidSize;
    double ask;
    int askSize;
};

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
    // Every open manual-order entry dialog takes the echoed manual order under the mask.
    virtual void OnManualOrder(const st_ManualOrder& /*record*/, std::uint32_t /*mask*/) {}
    // The route table in "RouteEquity" changed: every trade panel refills its route list for
    // its market.
    virtual void RefreshRouteLists() {}
    // An option's quote changed under mask: every montage showing the option takes it.
    virtual void SetOptionQuote(st_Option& /*option*/, int /*mask*/) {}
    // An option's book lists changed: every montage showing the option redraws its book.
    virtual void UpdateOptionBook(st_Option& /*option*/) {}
    // Every open trade panel clears its hints (disabled) or sets them again.
    virtual void SetTradePanelHints(bool /*disabled*/) {}
    // Every trade panel takes the bid/ask display mode and the option display.
    virtual void ApplyDisplayMode(bool /*bidAsk*/, bool /*option*/) {}
    // Every trade panel relabels its side buttons (the one-sided cover mode changed).
    virtual void UpdateSideButtons() {}

    // The stop-order dialog over a stop order without prices: IDOK with the order edited,
    // IDCANCEL to send nothing.
    virtual int RunStopOrderDialog(st_Order& /*order*/) { return IDCANCEL; }

    // Order-entry services on an account, used by the menu and script commands.
    // Cancels the account's open orders (mask 1 those that are not market orders, 2 market
    // orders); the count sent.
    virtual int CancelOpenOrders(int /*accountId*/, int /*mask*/) { return 0; }
    // The account's net shares per symbol (short negative).
    virtual std::vector<std::pair<std::string, int>> GetNetPositions(int /*accountId*/)
    {
        return {};
    }
    // The net open-order quantity of the account in the symbol.
    virtual int GetOpenOrderNet(int /*accountId*/, const char* /*symbol*/) { return 0; }
    // Sends an order that closes netShares of the symbol on route (short negative); 1 when
    // sent, else 0 with the reason in the "TradeErr" log. confirmed: the trader has confirmed
    // it already, so it asks no confirmation of its own.
    virtual int SendFlattenOrder(int /*accountId*/, const char* /*symbol*/, int /*netShares*/,
                                 const char* /*route*/, bool /*confirmed*/)
    {
        return 0;
    }
};

// One open montage trade panel as the order session tells it of its orders. A panel puts
// itself on TradePanelList when it opens and takes itself off when it closes.
class TradePanelHooks
{
public:
    virtual ~TradePanelHooks() = default;
    // 1 when the order is the panel's pending sent order (the panel takes the masked fields);
    // the walk over the panels stops there.
    virtual int OnOrderNotice(const st_Order& /*order*/, std::uint32_t /*mask*/) { return 0; }
    // 1 when the event belongs to the panel's order; the walk stops there.
    virtual int OnOrderEvent(const st_OrderEvent& /*event*/) { return 0; }
    // Adds the entry to the panel's account list or takes it off, keeping the selection;
    // action 2 added or changed, 3 removed.
    virtual void OnAccAccessChanged(const st_AccAccess& /*entry*/, int /*action*/) {}
};

// The open trade panels in the order they opened; walked under its lock.
extern CLockedList<TradePanelHooks*> TradePanelList;

// Market data windows.
class MarketWindowHooks
{
public:
    virtual ~MarketWindowHooks() = default;
    // Every single-venue book window showing the symbol refills the side ('B' = bid).
    virtual void RefillIsldBook(CSymbolData& /*symbol*/, char /*side*/) {}
    // Every chart window of the symbol takes its level 1 values under the update mask.
    virtual void SetChartLevel1(CSymbolData& /*symbol*/, int /*mask*/) {}
    // A level 1 update carried a bid or an ask: every level 1 ticker holding the symbol adds
    // a row, given the bid and ask before the update.
    virtual void AddLevel1Row(CSymbolData& /*symbol*/, double /*bidBefore*/, double /*askBefore*/)
    {
    }
    // The top lists were rewritten: the open top-list window refreshes its columns.
    virtual void RefreshTopLists() {}
    // An option changed under mask: every option-chain window of its underlying updates.
    virtual void OnOptionUpdate(st_Option& /*option*/, int /*mask*/) {}
    // An option's book lists changed: the option-chain windows showing it refill their book;
    // last is the message's only pair, null when it carried several.
    virtual void OnOptionBook(st_Option& /*option*/, const OptionBookPair* /*last*/) {}
    // A news packet (whole, length bytes) for the news windows; 0.
    virtual int OnPkgNews(const char* /*packet*/, int /*length*/) { return 0; }
    // The symbol's print history arrived whole and its prints are about to be fired again
    // from the oldest: every print list of the symbol empties itself first.
    virtual void ClearTmSaleLists(CSymbolData& /*symbol*/) {}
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
    // The open orders window adds or rewrites the order's row when it passes the filter.
    virtual void UpdateOrderRow(const st_Order& /*order*/, std::uint32_t /*mask*/) {}
    // The open orders window adds or removes the trigger marks of the primary order's row.
    virtual void MarkTriggerRow(int /*action*/, const st_TriggerOrder& /*record*/) {}
    // The open trade log window adds a row.
    virtual void AddOrderEvent(const st_OrderEvent& /*event*/) {}
    // The open account window rewrites the row of the account (or of the balance's account
    // when account is null) under the masks.
    virtual void UpdateAccountRow(const st_Account* /*account*/, std::uint32_t /*accountMask*/,
                                  const st_AccBalance* /*balance*/, std::uint32_t /*balanceMask*/)
    {
    }
    // Every open account window adds, updates or removes the account's row (action 2 added
    // or changed, 3 removed; a removal is told before the store drops the entry).
    virtual void OnAccAccessChanged(const st_AccAccess& /*entry*/, int /*action*/) {}
    // Every open route-status window repaints the route statuses.
    virtual void RepaintRouteStatus() {}
    // The per-account P/L minute history takes the account (at its head).
    virtual void AddMinutePnlAccount(int /*accountId*/) {}
    // The open mail window rebuilds its list from the system object's mail list.
    virtual void RefreshMailList() {}
    // A new logon starts: the per-account P/L minute history is emptied.
    virtual void ClearMinutePnl() {}
    // Opens the account report window popped out, of the account or of none (null).
    virtual void OpenAccountReport(const st_Account* /*account*/) {}
    // The order and trade stores were emptied for a new logon: every window that lists
    // their records drops its rows and refills from what the stores hold now.
    virtual void OnTradeDataCleared() {}
    // The order server has answered every request of the session's start: windows that list
    // the accounts take the new session's.
    virtual void OnSessionDataLoaded() {}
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
    // The stores were emptied for a new logon: every open administrator window drops the
    // previous session's rows and refills from what the stores hold now.
    virtual void OnTradeDataCleared() {}
    // The open account editor takes the new values when it shows that account.
    virtual void OnAccountChanged(const st_Account& /*account*/, std::uint32_t /*mask*/) {}
    virtual void OnAccBalanceChanged(const st_AccBalance& /*balance*/) {}
    // The open access-rights view applies the change (2 added or changed, 3 removed).
    virtual void OnAccessChanged(const st_AccAccess& /*entry*/, int /*action*/) {}
    // The trader list and the trader editor showing the trader.
    virtual void OnTraderChanged(const st_Trader& /*trader*/) {}
    // The open branch window rewrites the affected branch-list rows.
    virtual void OnBranchChanged(const st_Branch& /*branch*/) {}
    virtual void OnPersonChanged(const st_Person& /*person*/) {}
    virtual void OnAddressChanged(const st_Address& /*address*/) {}
    // Every open deal view, walked under the deal-view table's lock; null when a deal was
    // removed.
    virtual void OnDealChanged(const st_Deal* /*deal*/) {}
    // The administrator's manual-order view: whether it is open, opening it, and telling it.
    virtual bool HasManualOrderView() { return false; }
    virtual void OpenManualOrderView() {}
    virtual void OnManualOrderChanged(const st_ManualOrder& /*record*/, std::uint32_t /*mask*/) {}
    // The open online-trader window adds a row; the addresses are IPv4 in network order.
    virtual void AddOnlineTrader(int /*traderId*/, int /*logonTime*/, int /*clientVersion*/,
                                 std::uint32_t /*publicIp*/, std::uint32_t /*internalIp*/)
    {
    }
    // The open tradable-list dialog adds the symbol when it shows list number list.
    virtual void OnTradableListEntry(int /*list*/, const char* /*symbol*/) {}
    // The open security-control dialog shows one allocated-short entry.
    virtual void OnAllocShort(int /*accountId*/, const char* /*symbol*/, int /*shares*/) {}
    // A new administrator order window over the orders of the account (by name).
    virtual void OpenAdminOrders(const char* /*accountName*/) {}
    // A new window over the account's risk limits, popped out.
    virtual void OpenRiskLimitFrame(int /*accountId*/) {}
};

// The basket window that takes a market viewer's selected symbols: the window (opaque) and
// its order panel's channel-20 listener with the panel as its context.
struct ViewerBasket
{
    void* window = nullptr;
    void* panel = nullptr;
    EventCallback listener = nullptr;
};

// Alert, trigger and basket windows.
class TriggerHooks
{
public:
    virtual ~TriggerHooks() = default;
    // The basket of group "MktViewer_<view>": the open one brought forward, else a new one
    // at the rectangle (screen or MDI coordinates, as popped says), popped out when popped.
    // An empty answer when there is none.
    virtual ViewerBasket OpenViewerBasket(int /*view*/, int /*left*/, int /*top*/, int /*right*/,
                                          int /*bottom*/, bool /*popped*/)
    {
        return {};
    }
    // Moves the basket window by (dx, dy) when it is popped out.
    virtual void MoveViewerBasket(void* /*window*/, int /*dx*/, int /*dy*/) {}
    // The open "Trigger Order" dialog learns of an accept, update or delete.
    virtual void OnTriggerOrderEvent(int /*action*/, int /*id*/, const st_TriggerOrder& /*record*/,
                                     std::uint32_t /*mask*/)
    {
    }
    // The open trigger-orders window adds, updates or (delete) removes the record's row.
    virtual void UpdateTriggerRow(const st_TriggerOrder& /*record*/, std::uint32_t /*mask*/,
                                  int /*action*/)
    {
    }
    // The trigger order dialog over a trade panel's last order, modal; its answer.
    virtual int RunTriggerOrderDialog(const st_Order& /*primary*/) { return IDCANCEL; }
    // The client-side trigger menu of an order of the orders window, at the global point
    // (x, y).
    virtual void ShowOrderTriggerMenu(int /*orderId*/, int /*x*/, int /*y*/) {}
    // A fired alert item with a pop-up: the modeless "Alert !" window shows it.
    virtual void ShowAlertPopup(const st_Alert& /*alert*/) {}
    // Items fired: the open alert lists show their new state.
    virtual void OnAlertsFired() {}
};

// The application shell: main frame and desktops.
class ShellHooks
{
public:
    virtual ~ShellHooks() = default;
    // The logged-on trader's role changed: the main frame shows or hides its Admin menu, and
    // the windows the new user may not open close.
    virtual void UpdateAdminMenu() {}
    // The trader has no quote service: the default desktop is read at the order logon.
    virtual void LoadDefaultDesktop() {}
};

// Registration; null restores the empty default. The getters never return null.
void SetMontageHooks(MontageHooks* hooks);
void SetMarketWindowHooks(MarketWindowHooks* hooks);
void SetTradingWindowHooks(TradingWindowHooks* hooks);
void SetAdminHooks(AdminHooks* hooks);
void SetTriggerHooks(TriggerHooks* hooks);
void SetShellHooks(ShellHooks* hooks);
MontageHooks& GetMontageHooks();
MarketWindowHooks& GetMarketWindowHooks();
// The installed montage or market-window hooks, or null while the empty defaults stand in:
// the quote handlers then skip what only the windows would use.
MontageHooks* GetInstalledMontageHooks();
MarketWindowHooks* GetInstalledMarketWindowHooks();
TradingWindowHooks& GetTradingWindowHooks();
AdminHooks& GetAdminHooks();
TriggerHooks& GetTriggerHooks();
ShellHooks& GetShellHooks();
