/*
 * Builds the form for creating or changing a predefined order and carries its input to storage.
 * The constructor lays out the controls and hands them to m_view, which copies between them and
 * m_form; Run fills the form through OnInitDialog before the modal loop starts. OnOK reads, stores
 * and redraws, and closes with IDOK only when the form reports a stored order. SetOrder has to
 * come before Run, and the order id is set only once an order was stored.
 */
#include "CTriggerEditDlg.h"

#include "DlgItem.h"
#include "Prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// m_view keeps a reference to m_form, so m_form has to stay declared ahead of it in the class.
CTriggerEditDlg::CTriggerEditDlg(QWidget* parent) : QDialog(parent), m_view(this, m_form)
{
    setWindowTitle(QStringLiteral("Trigger Editting"));
    setFixedSize(470, 250);

    m_view.Caption("Order Name", 8, 8);
    m_name = m_view.AddEdit(IDC_NAME, 100, 8, 130, false);
    m_view.Caption("Basket Name", 240, 8);
    m_view.AddCombo(IDC_BASKET, m_form.basket, true, 330, 8, 130);

    m_view.Caption("Account", 8, 36);
    m_view.AddCombo(IDC_ACCOUNT, m_form.account, true, 100, 36, 130);
    m_view.Caption("Action", 240, 36);
    m_view.AddCombo(IDC_ACTION, m_form.action, false, 330, 36, 130);

    m_view.Caption("Symb", 8, 64);
    QLineEdit* symbol = m_view.AddEdit(IDC_SYMBOL, 100, 64, 130, true);
    m_view.Caption("Share", 240, 64);
    m_view.AddCombo(IDC_SHARES, m_form.shares, true, 330, 64, 130);

    m_view.Caption("Route", 8, 92);
    QComboBox* route = m_view.AddCombo(IDC_ROUTE, m_form.route, true, 100, 92, 130);
    m_view.Caption("Price", 240, 92);
    m_view.AddCombo(IDC_PRICE, m_form.price, true, 330, 92, 130);

    m_view.Caption("Stop Type", 8, 120);
    QComboBox* stopType = m_view.AddCombo(IDC_STOP_TYPE, m_form.stopType, true, 100, 120, 130);
    // Unlike the other captions, the two price labels carry ids for GetLabel and go to Bind, since
    // ShowForm sets their text from the form.
    QLabel* triggerLabel = m_view.Caption("Trigger Price", 240, 120);
    controls::SetDlgCtrlID(triggerLabel, IDC_TRIGGER_LABEL);
    m_view.AddCombo(IDC_TRIGGER_PRICE, m_form.triggerPrice, true, 330, 120, 130);
    QLabel* trailerLabel = m_view.Caption("Trailer Price", 240, 148);
    controls::SetDlgCtrlID(trailerLabel, IDC_TRAILER_LABEL);
    m_view.AddCombo(IDC_TRAILER_PRICE, m_form.trailerPrice, true, 330, 148, 130);

    m_view.Caption("TriggerType", 8, 148);
    QComboBox* triggerType =
        m_view.AddCombo(IDC_TRIGGER_TYPE, m_form.triggerType, true, 100, 148, 130);
    m_view.Caption("Triggers", 8, 176);
    m_view.AddCombo(IDC_TRIGGERS, m_form.triggerList, true, 100, 176, 130);
    auto* plus = new QPushButton(QStringLiteral("+"), this);
    plus->setGeometry(236, 176, 26, 22);
    controls::SetDlgCtrlID(plus, IDC_ADD_TRIGGER);

    // The order matters: PerDefOrderView reads and sets the boxes by index, 0 for enable, 1 for
    // auto-delete and 2 for triggered.
    static constexpr std::pair<int, const char*> kChecks[] = {
        {IDC_ENABLE, "Enable"}, {IDC_AUTO_DELETE, "Auto Delete"}, {IDC_TRIGGERED, "Triggered"}};
    QCheckBox* checks[3] = {};
    for (int i = 0; i < 3; ++i)
    {
        checks[i] = new QCheckBox(QString::fromLatin1(kChecks[i].second), this);
        checks[i]->setGeometry(8 + 100 * i, 212, 95, 22);
        controls::SetDlgCtrlID(checks[i], kChecks[i].first);
    }
    auto* ok = new QPushButton(QStringLiteral("Add"), this);
    ok->setGeometry(300, 210, 76, 26);
    ok->setDefault(true);
    controls::SetDlgCtrlID(ok, IDOK);
    auto* done = new QPushButton(QStringLiteral("Done"), this);
    done->setGeometry(384, 210, 76, 26);
    controls::SetDlgCtrlID(done, IDCANCEL);

    // ReadControls and ShowForm use the pointers stored here, which are null until then, so Bind
    // precedes any use of either.
    m_view.Bind(m_name, symbol, triggerLabel, trailerLabel, checks, ok);
    m_view.ConnectRules(route, stopType, triggerType, plus);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(done, &QPushButton::clicked, this, [this] { reject(); });
}

int CTriggerEditDlg::Run()
{
    platform::ModalRequest request;
    request.title = "Trigger Editting";
    request.exec = [this] { return exec(); };
    request.dialog = this;
    OnInitDialog();
    return platform::GetPrompts().RunModal(request);
}

void CTriggerEditDlg::OnInitDialog()
{
    m_editMode = m_order != nullptr;
    // Reset takes the lists and the mode first, so that it cannot wipe the values FillForm puts
    // in.
    m_form.Reset(PerDefOrderForm::RouteList(), m_form.AccountList(), m_editMode);
    if (m_order != nullptr)
        m_form.FillForm(*m_order);
    ShowForm();
    m_name->setFocus();
}

void CTriggerEditDlg::OnOK()
{
    ReadControls();
    const int stored = m_form.Store();
    ShowForm();
    if (stored != PerDefOrderForm::kUpdated && stored != PerDefOrderForm::kAdded)
        return;
    // Translates the form's code into the dialog's own; m_result stays kNone as long as nothing
    // was stored.
    m_result = stored == PerDefOrderForm::kUpdated ? kUpdated : kAdded;
    m_orderId = m_form.GetOrderId();
    QDialog::done(IDOK);
}

// Qt calls this for Escape and for the title bar's close button; the override makes both answer
// IDCANCEL instead of Qt's Rejected.
void CTriggerEditDlg::reject()
{
    QDialog::done(IDCANCEL);
}

void CTriggerEditDlg::ReadControls()
{
    m_view.ReadControls();
}

void CTriggerEditDlg::ShowForm()
{
    m_view.ShowForm();
}

// Null when the id belongs to a control of another class, since qobject_cast checks the type; the
// same holds for the three getters below.
QComboBox* CTriggerEditDlg::GetCombo(int id) const
{
    return qobject_cast<QComboBox*>(controls::GetDlgItem(this, id));
}

QLineEdit* CTriggerEditDlg::GetEdit(int id) const
{
    return qobject_cast<QLineEdit*>(controls::GetDlgItem(this, id));
}

QLabel* CTriggerEditDlg::GetLabel(int id) const
{
    return qobject_cast<QLabel*>(controls::GetDlgItem(this, id));
}

QPushButton* CTriggerEditDlg::GetButton(int id) const
{
    return qobject_cast<QPushButton*>(controls::GetDlgItem(this, id));
}
