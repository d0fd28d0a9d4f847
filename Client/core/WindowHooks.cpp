/*
 * Keeps the current implementation of each window hook interface in one pointer per type. The
 * setters write that pointer through Slot; the reference getters go through Get, which substitutes
 * a default object for null, while the two GetInstalled functions hand back the raw pointer.
 */
#include "WindowHooks.h"

namespace {

// Each Hooks type gets its own static, so the slots are independent. The pointer is not owned: the
// object must outlive its registration.
template <class Hooks> Hooks*& Slot()
{
    static Hooks* installed = nullptr;
    return installed;
}

template <class Hooks> Hooks& Get()
{
    static Hooks none;
    Hooks* installed = Slot<Hooks>();
    return installed ? *installed : none;
}

} // namespace

CLockedList<TradePanelHooks*> TradePanelList;

void SetMontageHooks(MontageHooks* hooks)
{
    Slot<MontageHooks>() = hooks;
}
void SetMarketWindowHooks(MarketWindowHooks* hooks)
{
    Slot<MarketWindowHooks>() = hooks;
}
void SetTradingWindowHooks(TradingWindowHooks* hooks)
{
    Slot<TradingWindowHooks>() = hooks;
}
void SetAdminHooks(AdminHooks* hooks)
{
    Slot<AdminHooks>() = hooks;
}
void SetShellHooks(ShellHooks* hooks)
{
    Slot<ShellHooks>() = hooks;
}
MontageHooks* GetInstalledMontageHooks()
{
    return Slot<MontageHooks>();
}
MarketWindowHooks* GetInstalledMarketWindowHooks()
{
    return Slot<MarketWindowHooks>();
}
MontageHooks& GetMontageHooks()
{
    return Get<MontageHooks>();
}
MarketWindowHooks& GetMarketWindowHooks()
{
    return Get<MarketWindowHooks>();
}
TradingWindowHooks& GetTradingWindowHooks()
{
    return Get<TradingWindowHooks>();
}
AdminHooks& GetAdminHooks()
{
    return Get<AdminHooks>();
}
void SetTriggerHooks(TriggerHooks* hooks)
{
    Slot<TriggerHooks>() = hooks;
}
TriggerHooks& GetTriggerHooks()
{
    return Get<TriggerHooks>();
}
ShellHooks& GetShellHooks()
{
    return Get<ShellHooks>();
}
