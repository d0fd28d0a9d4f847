/*
 * Connects the administration windows to the rest of the client. Start makes the one AdminWindows
 * object, registers the window classes with their titles, installs the object as the hooks and
 * binds the commands; Stop takes the hooks and commands away before it frees the object. In
 * between, a hook call is passed on to the view, dialog or frame class it concerns. Some handlers
 * check here that a window is open and drop the call if not; the others leave that to the class
 * they call.
 */
#include "AdminWindows.h"

#include "CAccInfoFrm.h"
#include "CMgmtPanel.h"
#include "COrderMgmtDlg.h"
#include "CPosCheckDlg.h"
#include "CReportDlg.h"
#include "CSecCtrlCfgDlg.h"
#include "CTradableListDlg.h"
#include "CWndMdiFrm.h"
#include "CommandRegistry.h"
#include "WndAdmin.h"
#include "WndClass.h"
#include "frmAcclist.h"
#include "frmAcct_Access.h"
#include "frmAdmFilter.h"
#include "frmAdmManualOrder.h"
#include "frmAdmOrderFlow.h"
#include "frmBranch.h"
#include "frmDealEdit.h"
#include "frmOnlineTrader.h"
#include "frmTraderlist.h"
#include "viewAccInfo.h"
#include "viewAcct_Access.h"
#include "viewAdmFilter.h"
#include "viewAdmManualOrder.h"
#include "viewBranch.h"
#include "viewDeal.h"
#include "viewTrader.h"

#include <QPointer>

#include <memory>
#include <vector>

namespace {

// Owns the object and also marks the subsystem as started: Start returns early when it is set,
// Stop when it is null.
std::unique_ptr<AdminWindows> g_windows;
// Admin > Manual Order.
constexpr int kManualOrderCommand = 32998;

// Each entry pairs a class name with the function that makes its frame. They sit at namespace
// scope, so they last as long as the program and not just for the Start call that registers them.
const MdiFrameClass kAccountFrame{frmAcclist::kClass, &frmAcclist::CreateFrame};
const MdiFrameClass kAccessFrame{frmAcct_Access::kClass, &frmAcct_Access::CreateFrame};
const MdiFrameClass kTraderFrame{frmTraderlist::kClass, &frmTraderlist::CreateFrame};
const MdiFrameClass kDealFrame{frmDealEdit::kClass, &frmDealEdit::CreateFrame};
const MdiFrameClass kBranchFrame{frmBranch::kClass, &frmBranch::CreateFrame};
const MdiFrameClass kOnlineTraderFrame{frmOnlineTrader::kClass, &frmOnlineTrader::CreateFrame};
const MdiFrameClass kOrderFlowFrame{frmAdmOrderFlow::kClass, &frmAdmOrderFlow::CreateFrame};

} // namespace

void AdminWindows::Start()
{
    // Without this, a second call would destroy the object the hooks still point at and register
    // the classes again.
    if (g_windows)
        return;
    g_windows = std::make_unique<AdminWindows>();
    RegisterWndClass(WndAdminOrder::kClass);
    // The title is filed under the icon id, the same number OpenAdminOrders hands to CreateWnd, so
    // both constants must come from the same class.
    CWndMdiFrm::SetResourceTitle(WndAdminOrder::kIconId, WndAdminOrder::kTitle);
    RegisterWndClass(WndAdminTrade::kClass);
    CWndMdiFrm::SetResourceTitle(WndAdminTrade::kIconId, WndAdminTrade::kTitle);
    RegisterWndClass(WndAdminTicket::kClass);
    CWndMdiFrm::SetResourceTitle(WndAdminTicket::kIconId, WndAdminTicket::kTitle);
    RegisterWndClass(WndAdminPosition::kClass);
    CWndMdiFrm::SetResourceTitle(WndAdminPosition::kIconId, WndAdminPosition::kTitle);
    RegisterMdiFrameClass(kAccountFrame);
    CWndMdiFrm::SetResourceTitle(frmAcclist::kIconId, frmAcclist::kTitle);
    CWndMdiFrm::SetResourceTitle(CAccInfoFrm::kIconId, CAccInfoFrm::kTitle);
    RegisterMdiFrameClass(kAccessFrame);
    CWndMdiFrm::SetResourceTitle(frmAcct_Access::kIconId, frmAcct_Access::kTitle);
    RegisterMdiFrameClass(kTraderFrame);
    CWndMdiFrm::SetResourceTitle(frmTraderlist::kIconId, frmTraderlist::kTitle);
    RegisterMdiFrameClass(kDealFrame);
    CWndMdiFrm::SetResourceTitle(frmDealEdit::kIconId, frmDealEdit::kTitle);
    RegisterMdiFrameClass(kBranchFrame);
    CWndMdiFrm::SetResourceTitle(frmBranch::kIconId, frmBranch::kTitle);
    RegisterMdiFrameClass(kOnlineTraderFrame);
    RegisterMdiFrameClass(kOrderFlowFrame);
    // The hooks go in after the classes and titles above, so a hook call that opens a window finds
    // them in place.
    SetAdminHooks(g_windows.get());
    CommandRegistry::Get().Set(CPosCheckDlg::ID_POSITION_CHECK, &CPosCheckDlg::RunCommand);
    CommandRegistry::Get().Set(CReportDlg::ID_TRADE_REPORT, &CReportDlg::RunCommand);
    StartManualAndFilter();
}

void AdminWindows::Stop()
{
    if (!g_windows)
        return;
    // The hooks are cleared first so that no call can reach the object through them once it is
    // freed below.
    SetAdminHooks(nullptr);
    CommandRegistry::Get().Remove(CPosCheckDlg::ID_POSITION_CHECK);
    CommandRegistry::Get().Remove(CReportDlg::ID_TRADE_REPORT);
    StopManualAndFilter();
    g_windows.reset();
}

AdminWindows* AdminWindows::Get()
{
    return g_windows.get();
}

void AdminWindows::OpenAdminOrders(const char* accountName)
{
    // The panel is taken before the window is created but queried only if CreateWnd answers 1; on
    // another answer neither pointer is used again.
    auto* window = new WndAdminOrder;
    COrderMgmtDlg* panel = window->GetPanel();
    if (window->CreateWnd(WndAdminOrder::kIconId, false) != 1)
        return;
    panel->QueryFor("", accountName, 0);
}

void AdminWindows::OpenRiskLimitFrame(int accountId)
{
    CAccInfoFrm::Open(accountId);
}

void AdminWindows::OnAccountChanged(const st_Account& account, std::uint32_t mask)
{
    viewAccInfo::OnAccountChanged(account, mask);
}

void AdminWindows::OnAccBalanceChanged(const st_AccBalance& balance)
{
    viewAccInfo::OnAccBalanceChanged(balance);
}

void AdminWindows::OnAccessChanged(const st_AccAccess& entry, int action)
{
    viewAcct_Access::OnAccessChanged(entry, action);
}

int AdminWindows::RefillAccessView()
{
    return viewAcct_Access::RefillOpenView();
}

// Works in two passes: first the open lists are emptied or refilled, then the registered windows
// are walked to refill their management panels and to gather the account windows to close. A list
// whose frame is not open is skipped.
void AdminWindows::OnTradeDataCleared()
{
    // Each list follows the new session's records as they come; none keeps the previous
    // session's rows or the record its form showed.
    if (viewTrader* traders = frmTraderlist::OpenView())
    {
        traders->OnClear();
        traders->OnFilter();
    }
    if (viewAccInfo* accounts = frmAcclist::OpenView())
    {
        accounts->OnClear();
        accounts->OnFilter();
    }
    if (viewBranch* branches = frmBranch::OpenView())
        branches->List().Fill();
    viewAcct_Access::RefillOpenView();
    if (frmAdmManualOrder* manual = frmAdmManualOrder::Get(); manual && manual->GetView())
        manual->GetView()->Refill();
    // Frames are gathered here and closed after the walk, so that no close can change the
    // registered list while it is being iterated. A QPointer turns null if closing one frame
    // deletes another.
    std::vector<QPointer<QWidget>> accountControls;
    for (CWndFrm* wnd : CWndFrm::GetRegistered())
    {
        // The panels are no QObject classes of their own: found by their C++ type.
        for (QWidget* child : wnd->findChildren<QWidget*>())
        {
            // The cast gives null for other widgets, so only panels refill. findChildren searches
            // the whole subtree, so a nested panel is found too.
            if (auto* panel = dynamic_cast<CMgmtPanel*>(child))
                panel->FillGrid();
        }
        // A window over one account of the previous session.
        if (dynamic_cast<CAccInfoFrm*>(wnd) != nullptr)
            accountControls.emplace_back(wnd->GetHostFrame());
    }
    for (const QPointer<QWidget>& frame : accountControls)
    {
        if (!frame.isNull())
            frame->close();
    }
}

void AdminWindows::OnTraderChanged(const st_Trader& trader)
{
    viewTrader::OnTraderChanged(trader);
}

void AdminWindows::OnDealChanged(const st_Deal* deal)
{
    viewDeal::NotifyAll(deal);
}

void AdminWindows::OnBranchChanged(const st_Branch& branch)
{
    frmBranch::OnBranchChanged(branch);
}

void AdminWindows::OnPersonChanged(const st_Person& person)
{
    frmBranch::OnPersonChanged(person);
}

void AdminWindows::OnAddressChanged(const st_Address& address)
{
    frmBranch::OnAddressChanged(address);
}

void AdminWindows::AddOnlineTrader(int traderId, int logonTime, int clientVersion,
                                   std::uint32_t publicIp, std::uint32_t internalIp)
{
    frmOnlineTrader::AddRow(traderId, logonTime, clientVersion, publicIp, internalIp);
}

void AdminWindows::StartManualAndFilter()
{
    // Function statics are built on the first call and then last until the program ends, so the
    // registered entries outlive this function.
    static const MdiFrameClass kManualOrderFrame{frmAdmManualOrder::kClass,
                                                 &frmAdmManualOrder::CreateFrame};
    static const MdiFrameClass kFilterFrame{frmAdmFilter::kClass, &frmAdmFilter::CreateFrame};
    RegisterMdiFrameClass(kManualOrderFrame);
    CWndMdiFrm::SetResourceTitle(frmAdmManualOrder::kIconId, frmAdmManualOrder::kTitle);
    RegisterMdiFrameClass(kFilterFrame);
    CWndMdiFrm::SetResourceTitle(frmAdmFilter::kIconId, frmAdmFilter::kTitle);
    CommandRegistry::Get().Set(CSecCtrlCfgDlg::ID_SHORT_LIST, &CSecCtrlCfgDlg::RunCommand);
    CommandRegistry::Get().Set(CTradableListDlg::ID_SYMBOL_CONTROL, &CTradableListDlg::RunCommand);
}

// Undoes the command bindings made by StartManualAndFilter; the frame classes and titles stay
// registered.
void AdminWindows::StopManualAndFilter()
{
    CommandRegistry::Get().Remove(CSecCtrlCfgDlg::ID_SHORT_LIST);
    CommandRegistry::Get().Remove(CTradableListDlg::ID_SYMBOL_CONTROL);
}

// True as soon as the frame exists, even if its view is gone; OnManualOrderChanged tests the view
// separately.
bool AdminWindows::HasManualOrderView()
{
    return frmAdmManualOrder::Get() != nullptr;
}

void AdminWindows::OpenManualOrderView()
{
    CommandRegistry::Get().Run(kManualOrderCommand);
}

void AdminWindows::OnManualOrderChanged(const st_ManualOrder& record, std::uint32_t mask)
{
    frmAdmManualOrder* frame = frmAdmManualOrder::Get();
    if (frame && frame->GetView())
        frame->GetView()->OnManualOrderChanged(record, mask);
}

void AdminWindows::OnShortableChanged(const st_Shortable& record)
{
    // A record that arrives while the dialog is closed is dropped here; nothing is queued for the
    // next opening.
    if (CSecCtrlCfgDlg* dialog = CSecCtrlCfgDlg::GetOpen())
        dialog->OnShortableChanged(record);
}

void AdminWindows::OnAllocShort(int accountId, const char* symbol, int shares)
{
    if (CSecCtrlCfgDlg* dialog = CSecCtrlCfgDlg::GetOpen())
        dialog->OnAllocShort(accountId, symbol, shares);
}

void AdminWindows::OnTradableListEntry(int list, const char* symbol)
{
    if (CTradableListDlg* dialog = CTradableListDlg::GetOpen())
        dialog->OnListEntry(list, symbol);
}
