/*
 * Asks for the shares and price at which a manual order is executed. OnOK passes the typed text
 * and the order to m_execution.Read and closes the dialog only when nothing is refused; a refusal
 * is shown and the fields stay open for correction.
 */
#include "CManualExecDlg.h"

#include "DlgItem.h"
#include "Prompts.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CManualExecDlg::CManualExecDlg(const st_ManualOrder& order, QWidget* parent)
    : QDialog(parent), m_order(order)
{
    setWindowTitle(QStringLiteral("Manual Order Execution"));
    auto* description = new QLabel(QString::fromLatin1(m_order.Describe().c_str()), this);
    controls::SetDlgCtrlID(description, IDC_DESCRIPTION);
    auto* shares = new QLineEdit(this);
    controls::SetDlgCtrlID(shares, IDC_SHARE);
    auto* price = new QLineEdit(this);
    controls::SetDlgCtrlID(price, IDC_PRICE);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Share"), shares);
    form->addRow(QStringLiteral("Price"), price);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(description);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

QWidget* CManualExecDlg::Item(int id) const
{
    return controls::GetDlgItem(this, id);
}

void CManualExecDlg::OnOK()
{
    const auto text = [this](int id) {
        // The cast is unchecked, so this may be called only with the ids of the line edits.
        return static_cast<QLineEdit*>(Item(id))->text().toLatin1().toStdString();
    };
    // Null means accepted; otherwise the text says why not. The strings behind both c_str() calls
    // last until this statement ends.
    const char* refused =
        m_execution.Read(m_order, text(IDC_SHARE).c_str(), text(IDC_PRICE).c_str());
    if (refused)
    {
        platform::MessageBox(refused);
        return;
    }
    // Reached only after Read accepted the input; Cancel does not set it.
    m_valid = true;
    accept();
}
