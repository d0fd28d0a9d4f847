#pragma once
// The administration windows' classes and their answers to the stores' and other windows'
// calls: Start registers the classes and installs this object as the AdminHooks. One object,
// made by Start and kept until Stop; GUI thread.

#include "WindowHooks.h"

class AdminWindows : public AdminHooks
{
public:
    // Registers the subsystem's window classes, titles and hooks; called once at start-up.
    static void Start();
    // Uninstalls the hooks; called at exit after the windows have closed.
    static void Stop();
    static AdminWindows* Get();

    // A new order window showing the account's orders.
    void OpenAdminOrders(const char* accountName) override;
    void OpenRiskLimitFrame(int accountId) override;
    void OnAccountChanged(const st_Account& account, std::uint32_t mask) override;
    void OnAccBalanceChanged(const st_AccBalance& balance) override;
    void OnAccessChanged(const st_AccAccess& entry, int action) override;
    int RefillAccessView() override;
    void OnTradeDataCleared() override;
    void OnTraderChanged(const st_Trader& trader) override;
    void OnDealChanged(const st_Deal* deal) override;
    void OnBranchChanged(const st_Branch& branch) override;
    void OnPersonChanged(const st_Person& person) override;
    void OnAddressChanged(const st_Address& address) override;
    void AddOnlineTrader(int traderId, int logonTime, int clientVersion, std::uint32_t publicIp,
                         std::uint32_t internalIp) override;

    // The manual order view, the security-control dialogs and the filter.
    bool HasManualOrderView() override;
    // Runs Admin > Manual Order, which keeps its permission check.
    void OpenManualOrderView() override;
    void OnManualOrderChanged(const st_ManualOrder& record, std::uint32_t mask) override;
    void OnShortableChanged(const st_Shortable& record) override;
    void OnAllocShort(int accountId, const char* symbol, int shares) override;
    void OnTradableListEntry(int list, const char* symbol) override;

private:
    static void StartManualAndFilter();
    static void StopManualAndFilter();
};
