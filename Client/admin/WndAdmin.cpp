/*
 * Builds an administrator list window around its panel: the panel is made, attached to its
 * channel, and then the window registers itself.
 */
#include "WndAdmin.h"

#include "COrderMgmtDlg.h"
#include "CPosMgmtDlg.h"
#include "CTicketMgmtDlg.h"
#include "CTradeMgmtDlg.h"

template <class Panel, int Bus, const AdminWndKind& Kind>
WndAdminOf<Panel, Bus, Kind>::WndAdminOf() : m_list(new Panel(this))
{
    Attach(m_list, Bus);
    RegisterWnd();
}

template <class Panel, int Bus, const AdminWndKind& Kind>
WndAdminOf<Panel, Bus, Kind>::~WndAdminOf()
{
    // Called here because virtual calls still reach this class's overrides; in the base destructor
    // they no longer would.
    UnregisterWnd();
}

template class WndAdminOf<COrderMgmtDlg, EvOrder, kAdminOrderWnd>;
template class WndAdminOf<CTradeMgmtDlg, EvTrade, kAdminTradeWnd>;
template class WndAdminOf<CTicketMgmtDlg, EvTicket, kAdminTicketWnd>;
template class WndAdminOf<CPosMgmtDlg, EvPosition, kAdminPositionWnd>;
