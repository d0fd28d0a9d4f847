#include "AdminWindows.h"

#include "COrderMgmtDlg.h"
#include "CPosCheckDlg.h"
#include "CWndMdiFrm.h"
#include "CommandRegistry.h"
#include "WndAdminOrder.h"

#include <memory>

namespace {

std::unique_ptr<AdminWindows> g_windows;

} // namespace

void AdminWindows::Start()
{
    if (g_windows)
        return;
    g_windows = std::make_unique<AdminWindows>();
    RegisterWndClass(WndAdminOrder::kClass);
    CWndMdiFrm::SetResourceTitle(WndAdminOrder::kIconId, WndAdminOrder::kTitle);
    SetAdminHooks(g_windows.get());
    CommandRegistry::Get().Set(CPosCheckDlg::ID_POSITION_CHECK, &CPosCheckDlg::RunCommand);
}

void AdminWindows::Stop()
{
    if (!g_windows)
        return;
    SetAdminHooks(nullptr);
    CommandRegistry::Get().Remove(CPosCheckDlg::ID_POSITION_CHECK);
    g_windows.reset();
}

AdminWindows* AdminWindows::Get()
{
    return g_windows.get();
}

void AdminWindows::OpenAdminOrders(const char* accountName)
{
    auto* window = new WndAdminOrder;
    COrderMgmtDlg* panel = window->GetOrderPanel();
    if (window->CreateWnd(WndAdminOrder::kIconId, false) != 1)
        return;
    panel->QueryFor("", accountName, 0);
}
