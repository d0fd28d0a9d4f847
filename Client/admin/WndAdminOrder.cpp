/*
 * Builds the order list window: the panel is attached to EvOrder before the window registers, and
 * destruction starts by unregistering.
 */
#include "WndAdminOrder.h"

#include "COrderMgmtDlg.h"
#include "EventBuses.h"

const WndClass WndAdminOrder::kClass{"WndAdminOrder",
                                     []() -> CWndFrm* { return new WndAdminOrder; }};

WndAdminOrder::WndAdminOrder() : m_orders(new COrderMgmtDlg(this))
{
    Attach(m_orders, EvOrder);
    RegisterWnd();
}

WndAdminOrder::~WndAdminOrder()
{
    UnregisterWnd();
}
