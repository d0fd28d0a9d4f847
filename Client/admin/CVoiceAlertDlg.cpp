/*
 * Edits a copy of the sound path that ManualOrderAlert holds. The constructor loads the path into
 * the edit, OnBrowse may replace it there, and the setting itself changes only in Commit. OK
 * merely accepts the dialog, so the caller must run Commit afterwards, and must not after Cancel.
 */
#include "CVoiceAlertDlg.h"

#include "DlgItem.h"
#include "ManualOrderAlert.h"
#include "Prompts.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CVoiceAlertDlg::CVoiceAlertDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Voice Alert"));
    auto* edit = new QLineEdit(QString::fromLatin1(ManualOrderAlert::GetSound().c_str()), this);
    edit->setMaxLength(static_cast<int>(ManualOrderAlert::kMaxPath));
    edit->setMinimumWidth(320);
    controls::SetDlgCtrlID(edit, IDC_VOICE_ALERT);
    auto* browse = new QPushButton(QStringLiteral("..."), this);
    // Dialog buttons are auto-default otherwise, and Enter in the edit could then open the file
    // chooser instead of accepting.
    browse->setAutoDefault(false);
    controls::SetDlgCtrlID(browse, IDC_BROWSE);
    connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Voice Alert"), this));
    row->addWidget(edit, 1);
    row->addWidget(browse);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
}

QWidget* CVoiceAlertDlg::Item(int id) const
{
    return controls::GetDlgItem(this, id);
}

std::string CVoiceAlertDlg::Text() const
{
    // Latin-1 gives one byte per character, so the edit's limit of kMaxPath characters also bounds
    // this string in bytes.
    return static_cast<QLineEdit*>(Item(IDC_VOICE_ALERT))->text().toLatin1().toStdString();
}

void CVoiceAlertDlg::OnBrowse()
{
    platform::FileRequest request;
    request.title = "Open Sound File";
    request.flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    request.initialFile = Text();
    std::string path;
    if (!platform::ChooseFile(request, path))
        return;
    // Tested here because the edit would silently cut a longer text at kMaxPath and so name
    // another file; a path of exactly kMaxPath still fits.
    if (path.size() > ManualOrderAlert::kMaxPath)
    {
        platform::MessageBox("Filename is too long!");
        return;
    }
    static_cast<QLineEdit*>(Item(IDC_VOICE_ALERT))->setText(QString::fromLatin1(path.c_str()));
}

void CVoiceAlertDlg::Commit() const
{
    ManualOrderAlert::SetSound(Text());
}
