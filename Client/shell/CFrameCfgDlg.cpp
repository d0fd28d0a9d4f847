/*
 * Offers two check boxes for a window's flags and a column of buttons that each close the dialog
 * with their own answer. The boxes start from the window's current flags; after Run returns the
 * answer, GetFlags gives what the user chose.
 */
#include "CFrameCfgDlg.h"

#include "CWndFrm.h"
#include "Prompts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QPushButton>

// The window is both parent and source of the initial state, so it must not be null.
CFrameCfgDlg::CFrameCfgDlg(CWndFrm* wnd)
    : QDialog(wnd), m_topMost(new QCheckBox(QStringLiteral("Always on top"), this)),
      m_noTitleBar(new QCheckBox(QStringLiteral("No Title Bar"), this))
{
    setWindowTitle(QStringLiteral("Frame Window Configure"));
    SetFlags(wnd->GetFlags());
    auto* layout = new QGridLayout(this);
    layout->addWidget(m_topMost, 0, 0);
    layout->addWidget(m_noTitleBar, 1, 0);
    struct Button
    {
        const char* text;
        int answer;
    };
    const Button buttons[] = {
        {"Commit", kCommit}, {wnd->IsPoppedOut() ? "MDI child" : "Popup", kPopup},
        {"Close", kClose},   {"Move", kMove},
        {"Config", kConfig}, {"Cancel", Rejected},
    };
    int row = 0;
    for (const Button& b : buttons)
    {
        auto* button = new QPushButton(QString::fromLatin1(b.text), this);
        // Copied for the lambda, since the table is gone by the time a button is clicked.
        int answer = b.answer;
        connect(button, &QPushButton::clicked, this, [this, answer] { done(answer); });
        layout->addWidget(button, row++, 1);
    }
}

int CFrameCfgDlg::Run()
{
    platform::ModalRequest request;
    request.title = "Frame Window Configure";
    request.exec = [this] { return exec(); };
    request.dialog = this;
    return platform::GetPrompts().RunModal(request);
}

// The result holds these two bits only, whatever other flags the window had.
int CFrameCfgDlg::GetFlags() const
{
    return (m_topMost->isChecked() ? CWndFrm::kFlagTopMost : 0) |
           (m_noTitleBar->isChecked() ? CWndFrm::kFlagNoTitleBar : 0);
}

void CFrameCfgDlg::SetFlags(int flags)
{
    m_topMost->setChecked((flags & CWndFrm::kFlagTopMost) != 0);
    m_noTitleBar->setChecked((flags & CWndFrm::kFlagNoTitleBar) != 0);
}
