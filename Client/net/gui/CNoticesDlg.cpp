/*
 * Joins the notices in NoticeTable into one read-only text when the dialog is built, and on
 * OnClose stores the wish not to be prompted again. The text is a snapshot: notices that arrive
 * while the dialog is open do not appear in it.
 */
#include "CNoticesDlg.h"

#include "CMsgCenterSocket.h"
#include "CSystem.h"
#include "Clock.h"
#include "OwnedDialog.h"
#include "QtPrompts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>
#include <ctime>

CNoticesDlg::CNoticesDlg(QWidget* parent)
    : QDialog(parent), m_text(new QPlainTextEdit(this)),
      m_noPrompt(new QCheckBox("No longer prompt for today", this))
{
    setWindowTitle("Notices:");
    m_text->setObjectName(QString::number(kTextId));
    m_text->setReadOnly(true);
    m_noPrompt->setObjectName(QString::number(kNoPromptId));
    auto* close = new QPushButton("Close", this);
    close->setObjectName(QString::number(kCloseId));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, [this] { OnClose(); });

    QString text = QString::fromLatin1(BuildNoticeText());
    // The built text has CR LF line ends, while the text box works with LF alone.
    text.replace("\r\n", "\n");
    m_text->setPlainText(text);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_noPrompt);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addLayout(buttons);
    resize(420, 300);
}

std::string CNoticesDlg::BuildNoticeText()
{
    std::string text;
    // The lock is held for the whole walk, since each step depends on the current node. The
    // strings are copied, so the result does not refer to the table after Unlock.
    NoticeTable.Lock();
    for (auto* node = NoticeTable.GetFirst(); node != nullptr; node = NoticeTable.GetNext(node))
    {
        text += node->value.title;
        text += ":\r\n";
        text += node->value.text;
        text += "\r\n\r\n";
    }
    NoticeTable.Unlock();
    return text;
}

void CNoticesDlg::OnClose()
{
    if (m_noPrompt->isChecked())
    {
        CSystem& system = GetSystem();
        // The flag covers the present run; the date written below carries the choice beyond it.
        system.GetSettings().noticePromptAllowed = false;
        const std::time_t now = platform::Now();
        std::tm utc{};
        gmtime_r(&now, &utc);
        char date[32];
        // The year is counted from 1900 and the month from 0, so 100 is written as 2000 and month
        // 0 as 1, without leading zeros.
        std::snprintf(date, sizeof date, "%d,%d,%d", utc.tm_year + 1900, utc.tm_mon + 1,
                      utc.tm_mday);
        system.WriteCfgStr("MSGNOPROMPT", "", date);
        system.CommitCfg();
    }
    accept();
}

bool HasNotices()
{
    return NoticeTable.GetCount() > 0;
}

int RunNoticesDlg()
{
    return platform::OwnedDialog<CNoticesDlg>(nullptr).Exec();
}
