#pragma once
// The montage subsystem's window classes and its answers to the stores' calls: Start registers
// the classes and installs this object as the MontageHooks, which walk the open montages and
// trade panels. One object, made by Start and kept until Stop; GUI thread.

#include "WindowHooks.h"

class MontageWindows : public MontageHooks
{
public:
    // Registers the subsystem's window classes, commands and hooks; called once at start-up.
    static void Start();
    // Uninstalls the hooks; called at exit after the windows have closed.
    static void Stop();
    static MontageWindows* Get();

    void UpdateLv2Book(CSymbolData& symbol, int side, st_BookEntry* entry) override;
    void ClearAccountLists() override;
    // Every open manual order window hears the record.
    void OnManualOrder(const st_ManualOrder& record, std::uint32_t mask) override;
    void RefreshRouteLists() override;
    void SetOptionQuote(st_Option& option, int mask) override;
    void UpdateOptionBook(st_Option& option) override;
    void SetTradePanelHints(bool disabled) override;
    void ApplyDisplayMode(bool bidAsk, bool tooltips) override;
    void UpdateSideButtons() override;
    int RunStopOrderDialog(st_Order& order) override;
    int CancelOpenOrders(int accountId, int mask) override;
    std::vector<std::pair<std::string, int>> GetNetPositions(int accountId) override;
    int GetOpenOrderNet(int accountId, const char* symbol) override;
    int SendFlattenOrder(int accountId, const char* symbol, int netShares, const char* route,
                         bool confirmed) override;
};
