/*
 * Puts the manual order form in a frame window and keeps that window registered from construction
 * to destruction, so that GetOpen can find it.
 */
#include "wndManualOrder.h"

#include "CManualOrderDlg.h"
#include "DlgItem.h"

#include <QVBoxLayout>

const WndClass wndManualOrder::kClass{"wndManualOrder",
                                      []() -> CWndFrm* { return new wndManualOrder; }};

wndManualOrder::wndManualOrder() : m_form(new CManualOrderDlg(this))
{
    controls::SetDlgCtrlID(m_form, CManualOrderDlg::IDD);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_form);
    m_form->show();
    RegisterWnd();
}

wndManualOrder::~wndManualOrder()
{
    UnregisterWnd();
}

void wndManualOrder::OnDestroy()
{
    UnregisterWnd();
    CWndFrm::OnDestroy();
}

std::vector<wndManualOrder*> wndManualOrder::GetOpen()
{
    std::vector<wndManualOrder*> open;
    // The request names kClass, so what comes back are windows of this class and the downcast
    // holds.
    for (CWndFrm* wnd : CWndFrm::GetRegistered(&kClass))
        open.push_back(static_cast<wndManualOrder*>(wnd));
    return open;
}
