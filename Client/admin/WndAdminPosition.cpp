/*
 * Builds the position list window: the panel is attached to EvPosition before the window
 * registers, and destruction starts by unregistering.
 */
#include "WndAdminPosition.h"

#include "CPosMgmtDlg.h"
#include "EventBuses.h"

const WndClass WndAdminPosition::kClass{"WndAdminPosition",
                                        []() -> CWndFrm* { return new WndAdminPosition; }};

WndAdminPosition::WndAdminPosition() : m_positions(new CPosMgmtDlg(this))
{
    Attach(m_positions, EvPosition);
    RegisterWnd();
}

WndAdminPosition::~WndAdminPosition()
{
    UnregisterWnd();
}
