/*
 * Connects the montage windows to the rest of the program. Start creates the one MontageWindows
 * object and installs it as the montage hooks, along with the panel makers, window classes, dialog
 * handlers and the hot key command; Stop clears the hooks, makers and handlers again. In between,
 * the hook calls fan out to the open windows, by symbol where a book changed, or go on to the
 * flatten helpers and the stop order dialog. g_windows is the shared state and doubles as the
 * started mark, so a repeated Start or Stop does nothing and Get returns null while stopped.
 */
#include "MontageWindows.h"

#include "AppCommands.h"
#include "CDefOrderDlg.h"
#include "CHotKeyMap.h"
#include "CLv2Panel.h"
#include "CManualOrderDlg.h"
#include "COrderEntryPanel.h"
#include "CStopOrderDlg.h"
#include "CSymbolData.h"
#include "CSystem.h"
#include "CTradePanel.h"
#include "CTradingSettingsDlg.h"
#include "CommandRegistry.h"
#include "Lv2Panel.h"
#include "PositionFlatten.h"
#include "WndClass.h"
#include "frmHotkeyCfg.h"
#include "frmTrade.h"
#include "st_Option.h"
#include "wndManualOrder.h"

#include <cstring>
#include <memory>

namespace {

std::unique_ptr<MontageWindows> g_windows;

// The cast relies on the lookup listing only windows registered under frmTrade's class. The
// pointers are not owned, and the list is a snapshot for one call.
std::vector<frmTrade*> OpenMontages()
{
    std::vector<frmTrade*> montages;
    for (CWndFrm* wnd : CWndFrm::GetRegistered(&frmTrade::kClass))
        montages.push_back(static_cast<frmTrade*>(wnd));
    return montages;
}

} // namespace

void MontageWindows::Start()
{
    if (g_windows)
        return;
    g_windows = std::make_unique<MontageWindows>();
    // The hooks get a bare pointer to the object g_windows owns, so Stop must clear them before it
    // destroys the object.
    SetMontageHooks(g_windows.get());
    RegisterWndClass(frmTrade::kClass);
    Lv2Panel::SetMaker([](QWidget* parent) -> Lv2Panel* { return new CLv2Panel(parent); });
    RegisterWndClass(wndManualOrder::kClass);
    Lv1Panel::SetMaker([](QWidget* parent) -> Lv1Panel* { return new COrderEntryPanel(parent); });
    CWndFrm::SetFirstMontageLookup([]() -> CWndFrm* { return frmTrade::GetFirstMontage(); });
    AppCommands::SetTradingSettingsDialog(&CTradingSettingsDlg::RunCommand);
    AppCommands::SetDefOrderDialog(&CDefOrderDlg::RunGlobal);
    CHotKeyMap::SetWndFactory(&frmHotkeyCfg::Make);
    RegisterWndClass(frmHotkeyCfg::kClass);
    CommandRegistry::Get().Set(AppCommands::ID_HOT_KEY,
                               [] { GetSystem().GetHotKeyMap().ShowHotKeyWnd(); });
}

void MontageWindows::Stop()
{
    if (!g_windows)
        return;
    CWndFrm::SetFirstMontageLookup(nullptr);
    Lv2Panel::SetMaker(nullptr);
    Lv1Panel::SetMaker(nullptr);
    SetMontageHooks(nullptr);
    AppCommands::SetTradingSettingsDialog({});
    AppCommands::SetDefOrderDialog({});
    CHotKeyMap::SetWndFactory({});
    CommandRegistry::Get().Remove(AppCommands::ID_HOT_KEY);
    g_windows.reset();
}

MontageWindows* MontageWindows::Get()
{
    return g_windows.get();
}

void MontageWindows::UpdateLv2Book(CSymbolData& symbol, int side, st_BookEntry* /*entry*/)
{
    // The store numbers the sides 0 bid, 1 ask; the panel takes 1 for the bid side.
    const int bidFlag = side == 0 ? 1 : 0;
    for (frmTrade* montage : OpenMontages())
    {
        Lv2Panel* panel = montage->GetLv2Panel();
        // Montages on other symbols are passed over, and so are panels that do not show book type
        // 1; the blank panel answers 0 to that.
        if (std::strcmp(montage->GetSymbolText(), symbol.m_symbol) == 0 && panel->IsBookShown(1))
            panel->UpdateBook(bidFlag, &symbol);
    }
}

void MontageWindows::OnManualOrder(const st_ManualOrder& record, std::uint32_t /*mask*/)
{
    for (wndManualOrder* wnd : wndManualOrder::GetOpen())
        wnd->GetForm()->OnManualOrder(record);
}

void MontageWindows::ClearAccountLists()
{
    for (CTradePanel* panel : OpenTradePanels())
        panel->ClearAccounts();
}

void MontageWindows::RefreshRouteLists()
{
    for (CTradePanel* panel : OpenTradePanels())
        panel->RefreshRouteList();
}

void MontageWindows::SetOptionQuote(st_Option& option, int mask)
{
    // No symbol test is made here: each open montage is handed the quote, unlike the option book
    // below.
    for (frmTrade* montage : OpenMontages())
        montage->SetOptionQuote(&option, mask);
}

void MontageWindows::UpdateOptionBook(st_Option& option)
{
    for (frmTrade* montage : OpenMontages())
    {
        if (std::strcmp(OptionKey(montage->GetSymbolText()), option.symbol) == 0)
        {
            // The call does not say which side changed, so both are updated: 1 is the bid, 0 the
            // ask.
            montage->GetLv2Panel()->UpdateOptionBook(1, &option);
            montage->GetLv2Panel()->UpdateOptionBook(0, &option);
        }
    }
}

void MontageWindows::SetTradePanelHints(bool disabled)
{
    for (CTradePanel* panel : OpenTradePanels())
    {
        // The argument says disabled, so true clears the hints.
        if (disabled)
            panel->ClearHints();
        else
            panel->SetHints();
    }
}

void MontageWindows::ApplyDisplayMode(bool bidAsk, bool tooltips)
{
    for (CTradePanel* panel : OpenTradePanels())
    {
        panel->SetPriceSideMode(bidAsk ? 1 : 0);
        panel->ActivateTooltips(tooltips);
    }
}

void MontageWindows::UpdateSideButtons()
{
    for (CTradePanel* panel : OpenTradePanels())
        panel->UpdateSideButtons(0);
}

int MontageWindows::RunStopOrderDialog(st_Order& order)
{
    return CStopOrderDlg::RunFor(order);
}

int MontageWindows::CancelOpenOrders(int accountId, int mask)
{
    return flatten::CancelOpenOrders(accountId, nullptr, mask);
}

std::vector<std::pair<std::string, int>> MontageWindows::GetNetPositions(int accountId)
{
    std::map<std::string, int> net;
    flatten::GetNetPositions(accountId, net);
    // Built from a map, so each symbol appears once and the pairs come sorted by symbol.
    return {net.begin(), net.end()};
}

int MontageWindows::GetOpenOrderNet(int accountId, const char* symbol)
{
    return flatten::GetOpenOrderNet(accountId, symbol);
}

int MontageWindows::SendFlattenOrder(int accountId, const char* symbol, int netShares,
                                     const char* route, bool confirmed)
{
    return flatten::SendFlattenOrder(accountId, symbol, netShares, route, confirmed);
}
