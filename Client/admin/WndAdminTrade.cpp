/*
 * Builds the trade list window: the panel is attached to EvTrade before the window registers, and
 * destruction starts by unregistering.
 */
#include "WndAdminTrade.h"

#include "CTradeMgmtDlg.h"
#include "EventBuses.h"

const WndClass WndAdminTrade::kClass{"WndAdminTrade",
                                     []() -> CWndFrm* { return new WndAdminTrade; }};

WndAdminTrade::WndAdminTrade() : m_trades(new CTradeMgmtDlg(this))
{
    Attach(m_trades, EvTrade);
    RegisterWnd();
}

WndAdminTrade::~WndAdminTrade()
{
    UnregisterWnd();
}
