/*
 * Wraps one account's risk limits dialog in a window of its own: Open stores the account id,
 * Create builds the contents and then the window, and OnDestroy frees the dialog.
 */
#include "CAccInfoFrm.h"

#include "CSymRiskLimitDlg.h"
#include "ContextMenu.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

void CAccInfoFrm::SetAccount(std::int32_t accountId)
{
    m_accountId = accountId;
}

int CAccInfoFrm::Create(bool popup)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The dialog takes the account id here, so SetAccount must come before Create; otherwise it is
    // built for account 0.
    m_dialog = new CSymRiskLimitDlg(m_accountId, this);
    layout->addWidget(m_dialog);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(6, 0, 6, 6);
    buttons->addStretch();
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setAutoDefault(false);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // The window goes after the button's click has returned.
    connect(close, &QPushButton::clicked, this,
            [this] { platform::RunAfterEvent(this, [this] { GetHostFrame()->close(); }); });
    return CreateWnd(kIconId, popup);
}

void CAccInfoFrm::OnDestroy()
{
    delete m_dialog;
    // Nulled so that Dialog() does not return a deleted object.
    m_dialog = nullptr;
    CWndFrm::OnDestroy();
}

CAccInfoFrm* CAccInfoFrm::Open(std::int32_t accountId)
{
    auto* window = new CAccInfoFrm;
    window->SetAccount(accountId);
    return window->Create(true) == 1 ? window : nullptr;
}
