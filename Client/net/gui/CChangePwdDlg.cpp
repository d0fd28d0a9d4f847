/*
 * Lets the logged-on trader replace the password. OnOK scrambles the typed texts, compares the old
 * one with the logon record, checks the new one against its confirmation, then builds the request,
 * queues it on the order connection and starts sending. The dialog is accepted once the request is
 * queued; it does not wait for the server's answer.
 */
#include "CChangePwdDlg.h"

#include "CPacket.h"
#include "CPwdScrambler.h"
#include "CSystem.h"
#include "OrderServerLink.h"
#include "OwnedDialog.h"
#include "Prompts.h"
#include "QtPrompts.h"
#include "st_Trader.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cstring>

namespace {

QLineEdit* PasswordEdit(int id, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(id));
    edit->setEchoMode(QLineEdit::Password);
    edit->setMaxLength(19);
    return edit;
}

// The scrambled form of at most 19 typed characters.
void Scramble(const QLineEdit* edit, char* scrambled)
{
    char clear[21] = {};
    // The buffer starts zeroed and at most 19 bytes are copied, so the text stays terminated and
    // the rest stays zero.
    std::strncpy(clear, edit->text().toLatin1().constData(), 19);
    CPwdScrambler().Scramble(clear, scrambled);
}

} // namespace

CChangePwdDlg::CChangePwdDlg(QWidget* parent)
    : QDialog(parent), m_old(PasswordEdit(kOldId, this)), m_new(PasswordEdit(kNewId, this)),
      m_confirm(PasswordEdit(kConfirmId, this))
{
    setWindowTitle("Change Password");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setObjectName(QString::number(kOkId));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QString::number(kCancelId));
    // OK goes to OnOK instead of accept, so a failed check can keep the dialog open.
    connect(m_ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QFormLayout(this);
    layout->addRow("Old Password", m_old);
    layout->addRow("New Password", m_new);
    layout->addRow("Password Confirm", m_confirm);
    layout->addRow(buttons);
}

const char* CChangePwdDlg::BuildChangePkg(const st_Trader& trader, const char* scrambledNew,
                                          char* buffer, uint16_t size)
{
    // Works on a copy, so building the request leaves the logged-on trader's record unchanged.
    st_Trader changed = trader;
    // Clearing first keeps the tail of a longer old password out of the request. The copy below is
    // bounded by the field, as a scrambled text that fills it has no terminator inside.
    std::memset(changed.TraderPassword, 0, sizeof changed.TraderPassword);
    std::memcpy(changed.TraderPassword, scrambledNew,
                strnlen(scrambledNew, sizeof changed.TraderPassword));
    CPacket pkt;
    pkt.Start(buffer, size);
    pkt.PutWord(kChangePwdType);
    pkt.PutByte(2);
    changed.Encode(pkt, 5);
    pkt.PutByte(0);
    return pkt.Finish();
}

void CChangePwdDlg::OnOK()
{
    char oldScrambled[21] = {};
    char newScrambled[21] = {};
    Scramble(m_old, oldScrambled);
    Scramble(m_new, newScrambled);
    const st_Trader& trader = GetSystem().GetLogonTrader();
    // The record holds the scrambled password, so the typed one is compared in scrambled form.
    if (std::strncmp(oldScrambled, trader.TraderPassword, sizeof trader.TraderPassword) != 0)
    {
        platform::MessageBox("Invalid old Passwd");
        // The pause slows down guessing; the GUI thread keeps running meanwhile.
        setEnabled(false);
        // With this as the context object, the timer does nothing if the dialog is destroyed
        // before the pause ends.
        QTimer::singleShot(kWrongOldPwdPauseMs, this, [this] { done(QDialog::Rejected); });
        return;
    }
    if (m_new->text() != m_confirm->text())
    {
        platform::MessageBox("New Password and New Password confirm is not the same!");
        return;
    }
    // Tested after the old password was accepted and the confirmation matched. Nothing is sent,
    // yet the dialog closes as accepted.
    if (m_new->text() == m_old->text())
    {
        platform::MessageBox("Same Password, remain unchang!");
        accept();
        return;
    }
    char buffer[CPacket::kMaxPacket];
    // The packet is built in the local buffer, which must live until QueuePkg returns.
    const char* packet = BuildChangePkg(trader, newScrambled, buffer, sizeof buffer);
    net::OrderServerLink& order = net::GetOrderServerLink();
    // The null test has to come first, since BuildChangePkg returns null when the record does not
    // fit.
    if (packet == nullptr || !order.QueuePkg(packet))
    {
        // Closing as if it were done would leave the trader believing the password changed.
        platform::MessageBox("Not connected to the order server: the password was not changed.");
        return;
    }
    order.StartSend();
    accept();
}

int RunChangePwdDlg()
{
    return platform::OwnedDialog<CChangePwdDlg>(nullptr).Exec();
}
