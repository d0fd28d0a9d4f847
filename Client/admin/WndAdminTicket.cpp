/*
 * Builds the ticket list window: the panel is attached to EvTicket before the window registers,
 * and destruction starts by unregistering.
 */
#include "WndAdminTicket.h"

#include "CTicketMgmtDlg.h"
#include "EventBuses.h"

const WndClass WndAdminTicket::kClass{"WndAdminTicket",
                                      []() -> CWndFrm* { return new WndAdminTicket; }};

WndAdminTicket::WndAdminTicket() : m_tickets(new CTicketMgmtDlg(this))
{
    Attach(m_tickets, EvTicket);
    RegisterWnd();
}

WndAdminTicket::~WndAdminTicket()
{
    UnregisterWnd();
}
