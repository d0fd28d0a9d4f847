/*
 * Builds the dialog and hands the connection code a host object whose four calls create, run,
 * close and delete it.
 */
#include "CLostConnDlg.h"

#include "CServerConn.h"
#include "QtPrompts.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CLostConnDlg::CLostConnDlg(const QString& text, QWidget* parent)
    : QDialog(parent), m_text(new QLabel(text, this))
{
    setWindowTitle("Lost connection.");
    m_text->setObjectName(QString::number(kTextId));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(buttons);
}

QString CLostConnDlg::GetText() const
{
    return m_text->text();
}

namespace {

class QtLostConnDlgHost : public net::LostConnDlgHost
{
public:
    CLostConnDlg* Create(const char* text) override
    {
        // A null text becomes an empty line. The dialog has no parent, so Destroy is what deletes
        // it.
        return new CLostConnDlg(QString::fromLatin1(text != nullptr ? text : ""));
    }
    int Run(CLostConnDlg* dialog) override { return platform::ExecModal(*dialog); }
    // Ends a modal run with the same result as the OK button; the object stays alive until
    // Destroy.
    void Close(CLostConnDlg* dialog) override { dialog->accept(); }
    void Destroy(CLostConnDlg* dialog) override { delete dialog; }
};

} // namespace

void InstallLostConnDlg()
{
    // Static, so the address passed on stays valid after this function returns.
    static QtLostConnDlgHost host;
    net::SetLostConnDlgHost(&host);
}
