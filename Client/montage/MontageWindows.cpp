#include "MontageWindows.h"

#include "AppCommands.h"
#include "CDefOrderDlg.h"
#include "CHotKeyMap.h"
#include "COrderEntryPanel.h"
#include "CSymbolData.h"
#include "CSystem.h"
#include "CTradePanel.h"
#include "CTradingSettingsDlg.h"
#include "CommandRegistry.h"
#include "Lv2Panel.h"
#include "WndClass.h"
#include "frmHotkeyCfg.h"
#include "frmTrade.h"
#include "st_Option.h"

#include <cstring>
#include <memory>

namespace {

std::unique_ptr<MontageWindows> g_windows;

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
    SetMontageHooks(g_windows.get());
    RegisterWndClass(frmTrade::kClass);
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
    for (frmTrade* montage : OpenMontages())
    {
        if (std::strcmp(montage->GetSymbolText(), symbol.m_symbol) == 0)
            montage->GetLv2Panel()->UpdateBook(side == 0 ? 1 : 0, &symbol);
    }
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
    for (frmTrade* montage : OpenMontages())
        montage->SetOptionQuote(&option, mask);
}

void MontageWindows::UpdateOptionBook(st_Option& option)
{
    for (frmTrade* montage : OpenMontages())
    {
        if (std::strcmp(OptionKey(montage->GetSymbolText()), option.symbol) == 0)
        {
            montage->GetLv2Panel()->UpdateOptionBook(1, &option);
            montage->GetLv2Panel()->UpdateOptionBook(0, &option);
        }
    }
}

void MontageWindows::SetTradePanelHints(bool disabled)
{
    for (CTradePanel* panel : OpenTradePanels())
    {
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
