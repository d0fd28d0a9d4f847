/*
 * Registers the trading windows' classes and titles and passes the order session's calls on to the
 * windows that are open. Start makes the single object and installs it as the hooks; Stop
 * withdraws the hooks and the allocation command before destroying it. The list windows are looked
 * up by class through ForEach at the time of each call, so no pointers to them are kept here. The
 * mail, risk control and report windows are reached through static functions of their own classes.
 */
#include "TradeWindows.h"

#include "AppCommands.h"
#include "CAccPnlHistory.h"
#include "CAccReportFrm.h"
#include "CAllocationDlg.h"
#include "CWndMdiFrm.h"
#include "CommandRegistry.h"
#include "WndClass.h"
#include "frmMessage.h"
#include "frmMsgEdit.h"
#include "frmRiskCtrl.h"
#include "st_Account.h"
#include "wndAccount.h"
#include "wndEventLog.h"
#include "wndOrders.h"
#include "wndPosition.h"
#include "wndRouteStat.h"
#include "wndStatistic.h"
#include "wndSymbol.h"
#include "wndTradeLog.h"
#include "wndTrades.h"

#include <memory>

namespace {

// Set from Start to Stop and null outside that time, which is also what Get then returns.
std::unique_ptr<TradeWindows> g_windows;

const MdiFrameClass kMailClass{frmMessage::kClassName, &frmMessage::Create};
const MdiFrameClass kMailEditClass{frmMsgEdit::kClassName, &frmMsgEdit::Create};
const MdiFrameClass kRiskClass{frmRiskCtrl::kClass, &frmRiskCtrl::CreateFrame};

// Runs visit on each window registered under Wnd::kClass. The cast is unchecked and relies on
// those windows being Wnd objects; with none open nothing happens.
template <class Wnd, class Visit> void ForEach(Visit visit)
{
    for (CWndFrm* wnd : CWndFrm::GetRegistered(&Wnd::kClass))
        visit(*static_cast<Wnd*>(wnd));
}

} // namespace

void TradeWindows::Start()
{
    // A repeated call returns here, so the classes and hooks are not registered twice.
    if (g_windows)
        return;
    g_windows = std::make_unique<TradeWindows>();
    RegisterWndClass(wndOrders::kClass);
    RegisterWndClass(wndTrades::kClass);
    CWndMdiFrm::SetResourceTitle(wndOrders::kIconId, "Orders");
    CWndMdiFrm::SetResourceTitle(wndTrades::kIconId, "Trades");
    RegisterMdiFrameClass(kMailClass);
    RegisterMdiFrameClass(kMailEditClass);
    CWndMdiFrm::SetResourceTitle(frmMessage::kResource, "Mail");
    CWndMdiFrm::SetResourceTitle(frmMsgEdit::kResource, "Compose New Message");
    RegisterWndClass(wndEventLog::kClass);
    RegisterWndClass(wndTradeLog::kClass);
    RegisterWndClass(wndSymbol::kClass);
    RegisterWndClass(wndRouteStat::kClass);
    RegisterWndClass(wndStatistic::kClass);
    CWndMdiFrm::SetResourceTitle(wndEventLog::kIconId, "Event Log");
    CWndMdiFrm::SetResourceTitle(wndTradeLog::kIconId, "Trade Log");
    CWndMdiFrm::SetResourceTitle(wndSymbol::kIconId, "Short List");
    CWndMdiFrm::SetResourceTitle(wndRouteStat::kIconId, "Route Status");
    CWndMdiFrm::SetResourceTitle(wndStatistic::kIconId, "Statistic");
    RegisterMdiFrameClass(kRiskClass);
    CWndMdiFrm::SetResourceTitle(frmRiskCtrl::kResource, "Risk Control");
    RegisterWndClass(wndAccount::kClass);
    RegisterWndClass(wndPosition::kClass);
    CWndMdiFrm::SetResourceTitle(wndAccount::kIconId, "Accounts");
    CWndMdiFrm::SetResourceTitle(wndPosition::kIconId, "Positions");
    // Installed after the classes are registered, by which time the object that answers the calls
    // exists.
    SetTradingWindowHooks(g_windows.get());
    CommandRegistry::Get().Set(AppCommands::ID_ALLOCATION, &CAllocationDlg::RunCommand);
}

void TradeWindows::Stop()
{
    if (!g_windows)
        return;
    // The hooks go first, so that the pointer installed by Start is withdrawn before the object it
    // points to is destroyed.
    SetTradingWindowHooks(nullptr);
    CommandRegistry::Get().Remove(AppCommands::ID_ALLOCATION);
    g_windows.reset();
}

TradeWindows* TradeWindows::Get()
{
    return g_windows.get();
}

void TradeWindows::UpdateOrderRow(const st_Order& order, std::uint32_t mask)
{
    ForEach<wndOrders>([&](wndOrders& wnd) { wnd.UpdateOrderRow(order, mask); });
}

void TradeWindows::MarkTriggerRow(int action, const st_TriggerOrder& record)
{
    ForEach<wndOrders>([&](wndOrders& wnd) { wnd.MarkTriggerRow(action, record); });
}

void TradeWindows::OnTradeDataCleared()
{
    // The windows read the stores again, so this has to run after the stores were emptied. The
    // last step has the risk control windows reload their accounts as well.
    ForEach<wndOrders>([](wndOrders& wnd) { wnd.Rebuild(); });
    ForEach<wndTrades>([](wndTrades& wnd) { wnd.Rebuild(); });
    ForEach<wndAccount>([](wndAccount& wnd) { wnd.Rebuild(); });
    ForEach<wndPosition>([](wndPosition& wnd) { wnd.Reload(); });
    OnSessionDataLoaded();
}

void TradeWindows::OnSessionDataLoaded()
{
    // The account monitor lists the accounts it found when it loaded them: the previous
    // session's go, the new session's come.
    for (frmRiskCtrl* monitor : frmRiskCtrl::OpenWindows())
        monitor->LoadAccounts();
}

void TradeWindows::UpdateAccountRow(const st_Account* account, std::uint32_t accountMask,
                                    const st_AccBalance* balance, std::uint32_t balanceMask)
{
    // Both masks go through unchanged; each window decides what to rewrite from them.
    ForEach<wndAccount>(
        [&](wndAccount& wnd) { wnd.UpdateAccountRow(account, accountMask, balance, balanceMask); });
}

void TradeWindows::OnAccAccessChanged(const st_AccAccess& entry, int action)
{
    ForEach<wndAccount>([&](wndAccount& wnd) { wnd.OnAccAccessChanged(entry, action); });
    ForEach<wndPosition>([&](wndPosition& wnd) { wnd.OnAccAccessChanged(entry, action); });
}

void TradeWindows::RefreshMailList()
{
    // Does nothing while no mail window is open. Null will do for the mail, because
    // RefreshMailList ignores its argument and rebuilds the whole tree.
    if (frmMessage* mail = frmMessage::GetOpen())
        mail->RefreshMailList(nullptr);
}

void TradeWindows::AddOrderEvent(const st_OrderEvent& event)
{
    ForEach<wndTradeLog>([&](wndTradeLog& wnd) { wnd.AddOrderEvent(event); });
}

void TradeWindows::UpdateSymbolRow(const st_Shortable& record)
{
    ForEach<wndSymbol>([&](wndSymbol& wnd) { wnd.UpdateSymbolRow(record); });
}

void TradeWindows::RepaintRouteStatus()
{
    // QWidget's update only schedules a paint, so a burst of calls ends in few repaints.
    ForEach<wndRouteStat>([](wndRouteStat& wnd) { wnd.update(); });
}

void TradeWindows::OpenAccountReport(const st_Account* account)
{
    // Account id 0 asks for the report of all accounts.
    CAccReportFrm::Open(account != nullptr ? account->AccountId : 0);
}

void TradeWindows::OnBulkQuote(std::span<CSymbolData* const> symbols)
{
    frmRiskCtrl::OnBulkQuoteAll(symbols);
}

// The leading :: in the body picks the free function of the same name; without it the method would
// call itself without end.
void TradeWindows::AddMinutePnlAccount(int accountId)
{
    ::AddMinutePnlAccount(accountId);
}

// Needs the leading :: for the same reason as AddMinutePnlAccount.
void TradeWindows::ClearMinutePnl()
{
    ::ClearMinutePnl();
}
