/*
 * Shows the ECN codes of the system object as one editable text and writes the edited list back to
 * the configuration. Commit passes the text through CommitText, which normalizes it, and then
 * closes the dialog; Cancel leaves the stored list alone.
 */
#include "CEcnListDlg.h"

#include "CSystem.h"
#include "OwnedDialog.h"
#include "QtPrompts.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

CEcnListDlg::CEcnListDlg(QWidget* parent) : QDialog(parent), m_edit(new QPlainTextEdit(this))
{
    setWindowTitle("ECN List");
    m_edit->setObjectName(QString::number(kEditId));
    std::string text;
    // Each code gets a comma, the last one too; CommitText drops the empty piece this leaves at
    // the end.
    for (const std::string& code : GetSystem().GetEcnCodes())
        text += code + ",";
    m_edit->setPlainText(QString::fromLatin1(text));

    auto* commit = new QPushButton("Commit", this);
    commit->setObjectName(QString::number(kCommitId));
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName(QString::number(kCancelId));
    connect(commit, &QPushButton::clicked, this, [this] { OnCommit(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(commit);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_edit, 1);
    layout->addLayout(buttons);
}

void CEcnListDlg::CommitText(const std::string& text)
{
    std::string list;
    size_t start = 0;
    // The test includes start equal to the size, where the piece is empty. After the last piece
    // start becomes size + 1, which ends the loop.
    while (start <= text.size())
    {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos)
            comma = text.size();
        std::string name = text.substr(start, comma - start);
        const size_t first = name.find_first_not_of(" \t\r\n");
        name = first == std::string::npos
                   ? ""
                   : name.substr(first, name.find_last_not_of(" \t\r\n") - first + 1);
        // Cut after trimming, so leading blanks do not use up the 10 characters. As a whole, " ab
        // ,,cd" becomes "ab,cd,".
        name = name.substr(0, 10);
        if (!name.empty())
            list += name + ",";
        start = comma + 1;
    }
    CSystem& system = GetSystem();
    // The new text must be written before the list is loaded again.
    system.WriteCfgStr("ECNLST", "ECN", list.c_str());
    system.LoadEcnList();
    system.SaveEcnList();
    system.CommitCfg();
}

void CEcnListDlg::OnCommit()
{
    CommitText(m_edit->toPlainText().toLatin1().toStdString());
    accept();
}

int RunEcnListDlg()
{
    return platform::OwnedDialog<CEcnListDlg>(nullptr).Exec();
}
