#include "MontageWindows.h"

#include "AppCommands.h"
#include "CDefOrderDlg.h"
#include "CTradingSettingsDlg.h"

#include <memory>

namespace {

std::unique_ptr<MontageWindows> g_windows;

} // namespace

void MontageWindows::Start()
{
    if (g_windows)
        return;
    g_windows = std::make_unique<MontageWindows>();
    SetMontageHooks(g_windows.get());
    AppCommands::SetTradingSettingsDialog(&CTradingSettingsDlg::RunCommand);
    AppCommands::SetDefOrderDialog(&CDefOrderDlg::RunGlobal);
}

void MontageWindows::Stop()
{
    if (!g_windows)
        return;
    SetMontageHooks(nullptr);
    AppCommands::SetTradingSettingsDialog({});
    AppCommands::SetDefOrderDialog({});
    g_windows.reset();
}

MontageWindows* MontageWindows::Get()
{
    return g_windows.get();
}
