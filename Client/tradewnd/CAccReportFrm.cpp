/*
 * Wraps a CAccReportWnd in a frame window and names it after the account. Open builds the frame,
 * creates its window and gives back null if that fails.
 */
#include "CAccReportFrm.h"

#include "CAccReportWnd.h"
#include "st_Account.h"

#include <cstdio>

CAccReportFrm::CAccReportFrm(int accountId)
    : m_accountId(accountId), m_report(new CAccReportWnd(accountId, this))
{
    m_report->setObjectName(QString::number(kPaneId));
    char name[16] = {};
    GetAccountName(accountId, name);
    char title[64];
    std::snprintf(title, sizeof title, "Account Report  --- %s", name);
    SetTitle(title, true);
    RegisterWnd();
}

CAccReportFrm::~CAccReportFrm()
{
    UnregisterWnd();
}

CAccReportFrm* CAccReportFrm::Open(int accountId)
{
    return Open(accountId, kIconId, true);
}

CAccReportFrm* CAccReportFrm::Open(int accountId, int iconId, bool popup)
{
    auto* frame = new CAccReportFrm(accountId);
    // The caption is copied before CreateWnd, because a failed call deletes the frame; it is set
    // again once the window exists.
    const std::string title = frame->GetBaseCaption();
    // CreateWnd deletes the window when it fails.
    if (!frame->CreateWnd(iconId, popup))
        return nullptr;
    frame->SetTitle(title.c_str(), true);
    return frame;
}

QSize CAccReportFrm::sizeHint() const
{
    return {760, 420};
}

void CAccReportFrm::OnDestroy()
{
    // The report drops its timer and popup before the base class handles the destruction.
    m_report->OnClose();
    CWndFrm::OnDestroy();
}
