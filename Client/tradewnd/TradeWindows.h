#pragma once
// The trading windows' classes and their answers to the order session's calls: Start
// registers the classes and installs this object as the TradingWindowHooks, which walk the
// open trading windows. One object, made by Start and kept until Stop; GUI thread.

#include "WindowHooks.h"

class TradeWindows : public TradingWindowHooks
{
public:
    // Registers the subsystem's window classes and hooks; called once at start-up.
    static void Start();
    // Uninstalls the hooks; called at exit after the windows have closed.
    static void Stop();
    static TradeWindows* Get();

    // Every open orders window.
    void UpdateOrderRow(const st_Order& order, std::uint32_t mask) override;
    void MarkTriggerRow(int action, const st_TriggerOrder& record) override;
    // Every open orders and trades window refills from the emptied stores.
    void OnTradeDataCleared() override;
    void OnSessionDataLoaded() override;
    // The open mail window rebuilds its tree.
    void RefreshMailList() override;
    // The open trade log adds the event.
    void AddOrderEvent(const st_OrderEvent& event) override;
    // The open short list rewrites the record's rows.
    void UpdateSymbolRow(const st_Shortable& record) override;
    // Every open route status window repaints.
    void RepaintRouteStatus() override;
    // Every open account window rewrites the account's row.
    void UpdateAccountRow(const st_Account* account, std::uint32_t accountMask,
                          const st_AccBalance* balance, std::uint32_t balanceMask) override;
    // Every open account and position window follows the trader's access change.
    void OnAccAccessChanged(const st_AccAccess& entry, int action) override;
    // The report of the account, or of all accounts for null, popped out.
    void OpenAccountReport(const st_Account* account) override;
    // Every open risk control window.
    void OnBulkQuote(std::span<CSymbolData* const> symbols) override;
    // The per-account P/L minute histories (CAccPnlHistory.h).
    void AddMinutePnlAccount(int accountId) override;
    void ClearMinutePnl() override;
};
