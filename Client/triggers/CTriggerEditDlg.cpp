#include "CTriggerEditDlg.h"

#include "DlgItem.h"
#include "Prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

QString Latin(const std::string& text)
{
    return QString::fromLatin1(text.c_str());
}

QLabel* Caption(QWidget* parent, const char* text, int x, int y)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setGeometry(x, y, 90, 20);
    return label;
}

// Typed text in upper case, as the account and symbol boxes take it.
void UpperCase(QLineEdit* edit)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const int at = edit->cursorPosition();
        edit->setText(text.toUpper());
        edit->setCursorPosition(at);
    });
}

} // namespace

CTriggerEditDlg::CTriggerEditDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Trigger Editting"));
    setFixedSize(470, 250);

    Caption(this, "Order Name", 8, 8);
    m_name = new QLineEdit(this);
    m_name->setMaxLength(19);
    m_name->setGeometry(100, 8, 130, 22);
    controls::SetDlgCtrlID(m_name, IDC_NAME);
    Caption(this, "Basket Name", 240, 8);
    AddCombo(IDC_BASKET, m_form.basket, true, 330, 8, 130);

    Caption(this, "Account", 8, 36);
    UpperCase(AddCombo(IDC_ACCOUNT, m_form.account, true, 100, 36, 130)->lineEdit());
    Caption(this, "Action", 240, 36);
    AddCombo(IDC_ACTION, m_form.action, false, 330, 36, 130);

    Caption(this, "Symb", 8, 64);
    m_symbol = new QLineEdit(this);
    m_symbol->setMaxLength(19);
    m_symbol->setGeometry(100, 64, 130, 22);
    controls::SetDlgCtrlID(m_symbol, IDC_SYMBOL);
    UpperCase(m_symbol);
    Caption(this, "Share", 240, 64);
    AddCombo(IDC_SHARES, m_form.shares, true, 330, 64, 130);

    Caption(this, "Route", 8, 92);
    QComboBox* route = AddCombo(IDC_ROUTE, m_form.route, true, 100, 92, 130);
    Caption(this, "Price", 240, 92);
    AddCombo(IDC_PRICE, m_form.price, true, 330, 92, 130);

    Caption(this, "Stop Type", 8, 120);
    QComboBox* stopType = AddCombo(IDC_STOP_TYPE, m_form.stopType, true, 100, 120, 130);
    m_triggerLabel = Caption(this, "Trigger Price", 240, 120);
    controls::SetDlgCtrlID(m_triggerLabel, IDC_TRIGGER_LABEL);
    AddCombo(IDC_TRIGGER_PRICE, m_form.triggerPrice, true, 330, 120, 130);
    m_trailerLabel = Caption(this, "Trailer Price", 240, 148);
    controls::SetDlgCtrlID(m_trailerLabel, IDC_TRAILER_LABEL);
    AddCombo(IDC_TRAILER_PRICE, m_form.trailerPrice, true, 330, 148, 130);

    Caption(this, "TriggerType", 8, 148);
    QComboBox* triggerType = AddCombo(IDC_TRIGGER_TYPE, m_form.triggerType, true, 100, 148, 130);
    Caption(this, "Triggers", 8, 176);
    AddCombo(IDC_TRIGGERS, m_form.triggerList, true, 100, 176, 130);
    auto* plus = new QPushButton(QStringLiteral("+"), this);
    plus->setGeometry(236, 176, 26, 22);
    controls::SetDlgCtrlID(plus, IDC_ADD_TRIGGER);

    static constexpr std::pair<int, const char*> kChecks[] = {
        {IDC_ENABLE, "Enable"}, {IDC_AUTO_DELETE, "Auto Delete"}, {IDC_TRIGGERED, "Triggered"}};
    for (int i = 0; i < 3; ++i)
    {
        m_checks[i] = new QCheckBox(QString::fromLatin1(kChecks[i].second), this);
        m_checks[i]->setGeometry(8 + 100 * i, 212, 95, 22);
        controls::SetDlgCtrlID(m_checks[i], kChecks[i].first);
    }
    m_ok = new QPushButton(QStringLiteral("Add"), this);
    m_ok->setGeometry(300, 210, 76, 26);
    m_ok->setDefault(true);
    controls::SetDlgCtrlID(m_ok, IDOK);
    auto* done = new QPushButton(QStringLiteral("Done"), this);
    done->setGeometry(384, 210, 76, 26);
    controls::SetDlgCtrlID(done, IDCANCEL);

    auto rule = [this](void (PerDefOrderForm::*call)()) {
        ReadControls();
        (m_form.*call)();
        ShowForm();
    };
    connect(route, &QComboBox::activated, this, [rule] { rule(&PerDefOrderForm::OnRouteChange); });
    connect(stopType, &QComboBox::activated, this,
            [rule] { rule(&PerDefOrderForm::OnStopTypeChange); });
    connect(triggerType, &QComboBox::activated, this,
            [rule] { rule(&PerDefOrderForm::OnTriggerTypeChange); });
    connect(plus, &QPushButton::clicked, this, [rule] { rule(&PerDefOrderForm::OnAddTrigger); });
    connect(m_ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(done, &QPushButton::clicked, this, [this] { reject(); });
}

QComboBox* CTriggerEditDlg::AddCombo(int id, FormCombo& combo, bool editable, int x, int y,
                                     int width)
{
    auto* box = new QComboBox(this);
    box->setEditable(editable);
    if (editable)
        box->setInsertPolicy(QComboBox::NoInsert);
    box->setGeometry(x, y, width, 22);
    controls::SetDlgCtrlID(box, id);
    m_combos.emplace_back(box, &combo);
    return box;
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
    m_result = stored == PerDefOrderForm::kUpdated ? kUpdated : kAdded;
    m_orderId = m_form.GetOrderId();
    QDialog::done(IDOK);
}

void CTriggerEditDlg::reject()
{
    QDialog::done(IDCANCEL);
}

void CTriggerEditDlg::ReadControls()
{
    m_form.name = m_name->text().toStdString();
    m_form.symbol = m_symbol->text().toLatin1().toStdString();
    for (auto [box, combo] : m_combos)
    {
        combo->text = box->currentText().toLatin1().toStdString();
        const int index = box->currentIndex();
        combo->selected = index >= 0 && box->itemText(index) == box->currentText() ? index : -1;
    }
    m_form.enable = m_checks[0]->isChecked();
    m_form.autoDelete = m_checks[1]->isChecked();
    m_form.triggered = m_checks[2]->isChecked();
}

void CTriggerEditDlg::ShowForm()
{
    m_name->setText(Latin(m_form.name));
    m_symbol->setText(Latin(m_form.symbol));
    for (auto [box, combo] : m_combos)
    {
        const QSignalBlocker quiet(box);
        box->clear();
        for (size_t i = 0; i < combo->items.size(); ++i)
            box->addItem(Latin(combo->items[i]), combo->data[i]);
        box->setCurrentIndex(combo->selected);
        if (box->isEditable())
            box->setEditText(Latin(combo->text));
        box->setEnabled(combo->enabled);
    }
    m_triggerLabel->setText(Latin(m_form.triggerLabel));
    m_trailerLabel->setText(Latin(m_form.trailerLabel));
    m_checks[0]->setChecked(m_form.enable);
    m_checks[1]->setChecked(m_form.autoDelete);
    m_checks[2]->setChecked(m_form.triggered);
    m_ok->setText(Latin(m_form.button));
}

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
