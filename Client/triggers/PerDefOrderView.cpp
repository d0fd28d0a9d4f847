/*
 * Copies between a host's widgets and a PerDefOrderForm in both directions and runs the form's
 * rules on the trader's choices. The host creates its controls through Caption, AddEdit and
 * AddCombo, then calls Bind and ConnectRules; ReadControls and ShowForm rely on the pointers Bind
 * stores. Combo boxes need no binding, since AddCombo records each with its form list.
 */
#include "PerDefOrderView.h"

#include "DlgItem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

// Typed text in upper case, as the account and symbol boxes take it.
void UpperCase(QLineEdit* edit)
{
    // textEdited fires for user input only, so the setText below does not call this again. setText
    // moves the cursor to the end, hence the saved position: typing b in the middle of AC gives
    // ABC with the cursor at 2, not 3.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const int at = edit->cursorPosition();
        edit->setText(text.toUpper());
        edit->setCursorPosition(at);
    });
}

} // namespace

QString PerDefOrderView::Latin(const std::string& text)
{
    return QString::fromLatin1(text.c_str());
}

QLabel* PerDefOrderView::Caption(const char* text, int x, int y, int width)
{
    auto* label = new QLabel(QString::fromLatin1(text), m_host);
    label->setGeometry(x, y, width, 20);
    return label;
}

QLineEdit* PerDefOrderView::AddEdit(int id, int x, int y, int width, bool upperCase)
{
    auto* edit = new QLineEdit(m_host);
    edit->setMaxLength(19);
    edit->setGeometry(x, y, width, 22);
    controls::SetDlgCtrlID(edit, id);
    if (upperCase)
        UpperCase(edit);
    return edit;
}

QComboBox* PerDefOrderView::AddCombo(int id, FormCombo& combo, bool editable, int x, int y,
                                     int width)
{
    auto* box = new QComboBox(m_host);
    box->setEditable(editable);
    // Keeps Qt from adding text confirmed with Enter to the box, which would then hold an item the
    // form's list lacks.
    if (editable)
        box->setInsertPolicy(QComboBox::NoInsert);
    box->setGeometry(x, y, width, 22);
    controls::SetDlgCtrlID(box, id);
    m_combos.emplace_back(box, &combo);
    // The account list is recognised by its address, and lineEdit() exists only on an editable
    // box, so the account combo has to be added with editable set.
    if (&combo == &m_form.account)
        UpperCase(box->lineEdit());
    return box;
}

void PerDefOrderView::Bind(QLineEdit* name, QLineEdit* symbol, QLabel* triggerLabel,
                           QLabel* trailerLabel, QCheckBox* const (&checks)[3], QPushButton* ok)
{
    m_name = name;
    m_symbol = symbol;
    m_triggerLabel = triggerLabel;
    m_trailerLabel = trailerLabel;
    for (int i = 0; i < 3; ++i)
        m_checks[i] = checks[i];
    m_ok = ok;
}

void PerDefOrderView::ConnectRules(QComboBox* route, QComboBox* stopType, QComboBox* triggerType,
                                   QPushButton* plus)
{
    auto rule = [this](void (PerDefOrderForm::*call)()) {
        ReadControls();
        (m_form.*call)();
        ShowForm();
    };
    // activated comes only from a user's choice, so the ShowForm inside a rule cannot set off
    // another rule.
    QObject::connect(route, &QComboBox::activated, m_host,
                     [rule] { rule(&PerDefOrderForm::OnRouteChange); });
    QObject::connect(stopType, &QComboBox::activated, m_host,
                     [rule] { rule(&PerDefOrderForm::OnStopTypeChange); });
    QObject::connect(triggerType, &QComboBox::activated, m_host,
                     [rule] { rule(&PerDefOrderForm::OnTriggerTypeChange); });
    QObject::connect(plus, &QPushButton::clicked, m_host,
                     [rule] { rule(&PerDefOrderForm::OnAddTrigger); });
}

void PerDefOrderView::ReadControls()
{
    m_form.name = m_name->text().toStdString();
    m_form.symbol = m_symbol->text().toLatin1().toStdString();
    for (auto [box, combo] : m_combos)
    {
        combo->text = box->currentText().toLatin1().toStdString();
        const int index = box->currentIndex();
        // The index counts only while the box still shows that item's text; otherwise -1 tells the
        // form that the text was typed.
        combo->selected = index >= 0 && box->itemText(index) == box->currentText() ? index : -1;
    }
    m_form.enable = m_checks[0]->isChecked();
    m_form.autoDelete = m_checks[1]->isChecked();
    m_form.triggered = m_checks[2]->isChecked();
}

void PerDefOrderView::ShowForm()
{
    m_name->setText(Latin(m_form.name));
    m_symbol->setText(Latin(m_form.symbol));
    for (auto [box, combo] : m_combos)
    {
        // Clearing and refilling moves the current index; the blocker keeps the box's signals
        // about that from any listener.
        const QSignalBlocker quiet(box);
        box->clear();
        // data runs parallel to items and needs at least as many entries.
        for (size_t i = 0; i < combo->items.size(); ++i)
            box->addItem(Latin(combo->items[i]), combo->data[i]);
        // Has to precede setEditText, because it replaces the edit text with the chosen item's, or
        // clears it for -1.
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
