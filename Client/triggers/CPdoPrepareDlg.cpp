/*
 * Edits a private copy of one predefined order in a fixed-size modal dialog. SetOrder takes the
 * copy and fills the controls through PdoPrepareForm; OnOK collects the controls into a new form
 * and lets it apply itself to the copy. The caller runs SetOrder, then Run, and reads GetOrder
 * after an IDOK. Nothing here writes to the order manager, so putting the result back is the
 * caller's task.
 */
#include "CPdoPrepareDlg.h"

#include "CBasketDefineDlg.h"
#include "CPerDefOrderManager.h"
#include "CSystem.h"
#include "DlgItem.h"
#include "OwnedDialog.h"
#include "PdoPrepareForm.h"
#include "Prompts.h"
#include "QtPrompts.h"
#include "st_Account.h"
#include "st_Trader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Returns the widget with its own type, so a control can be created, placed and kept in one
// expression.
template <class W> W* Place(W* widget, int id, int x, int y, int w, int h)
{
    widget->setGeometry(x, y, w, h);
    controls::SetDlgCtrlID(widget, id);
    return widget;
}

// Going through c_str ends the text at the first zero byte.
QString Latin1(const std::string& text)
{
    return QString::fromLatin1(text.c_str());
}

// Characters outside Latin-1 do not survive this conversion.
std::string Text(const QString& text)
{
    return text.toLatin1().toStdString();
}

} // namespace

CPdoPrepareDlg::CPdoPrepareDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Order Prepare"));
    setFixedSize(360, 300);
    struct Field
    {
        const char* label;
        int id;
        int x, y;
    };
    const Field fields[] = {{"Name", IDC_NAME, 10, 10},       {"Basket", IDC_BASKET, 10, 40},
                            {"Account", IDC_ACCOUNT, 10, 70}, {"Action", IDC_ACTION, 10, 100},
                            {"Symbol", IDC_SYMBOL, 10, 130},  {"Shares", IDC_SHARES, 10, 160},
                            {"Price", IDC_PRICE, 10, 190},    {"Route", IDC_ROUTE, 10, 220}};
    for (const Field& field : fields)
    {
        (new QLabel(QString::fromLatin1(field.label), this))->setGeometry(field.x, field.y, 60, 22);
        QWidget* control = nullptr;
        // Name and symbol are plain edits limited to 19 characters; the other fields are combo
        // boxes. Action alone is not editable, so its text can only come from its list.
        if (field.id == IDC_NAME || field.id == IDC_SYMBOL)
        {
            auto* edit = new QLineEdit(this);
            edit->setMaxLength(19);
            control = edit;
        }
        else
        {
            auto* combo = new QComboBox(this);
            combo->setEditable(field.id != IDC_ACTION);
            control = combo;
        }
        Place(control, field.id, 80, field.y, 180, 22);
    }
    Place(new QPushButton(QStringLiteral("..."), this), IDC_BASKETS, 266, 40, 30, 22);
    const std::pair<int, const char*> boxes[] = {
        {IDC_ENABLE, "Enable"}, {IDC_AUTODELETE, "Auto Delete"}, {IDC_TRIGGERED, "Triggered"}};
    int x = 10;
    // The boxes land at 10, 120 and 230.
    for (const auto& [id, caption] : boxes)
    {
        Place(new QCheckBox(QString::fromLatin1(caption), this), id, x, 250, 100, 22);
        x += 110;
    }
    auto* ok = Place(new QPushButton(QStringLiteral("OK"), this), IDOK, 180, 272, 80, 24);
    auto* cancel =
        Place(new QPushButton(QStringLiteral("Cancel"), this), IDCANCEL, 270, 272, 80, 24);
    ok->setDefault(true);
    GetCombo(IDC_ACTION)->addItems({"BUY", "SELL", "SHORT"});
    // These entries are suggestions: shares and price are editable and also take typed text.
    GetCombo(IDC_SHARES)->addItem(QStringLiteral("Position"));
    GetCombo(IDC_PRICE)->addItems({"Ask+", "Bid+"});
    // OK goes to OnOK rather than straight to accept, because the form's rules may refuse and keep
    // the dialog open.
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(qobject_cast<QPushButton*>(controls::GetDlgItem(this, IDC_BASKETS)),
            &QPushButton::clicked, this, [this] { OnBaskets(); });
    connect(GetCombo(IDC_ROUTE), &QComboBox::currentTextChanged, this, [this] { OnRouteChange(); });
    // textEdited is emitted for the user's typing but not for setText, so writing the upper-case
    // text back does not call this handler again.
    connect(GetEdit(IDC_SYMBOL), &QLineEdit::textEdited, this,
            [this](const QString& text) { GetEdit(IDC_SYMBOL)->setText(text.toUpper()); });
}

void CPdoPrepareDlg::SetOrder(const st_PerDefOrder& order)
{
    m_order = order;
    FillForm();
}

int CPdoPrepareDlg::Run()
{
    // The flag is cleared for each run, and IDOK needs both the dialog's answer and the flag. A
    // dialog closed by another way than a passed OnOK therefore counts as cancelled.
    m_accepted = false;
    const int answer = platform::ExecModal(*this);
    return answer == IDOK && m_accepted ? IDOK : IDCANCEL;
}

void CPdoPrepareDlg::FillForm()
{
    const PdoPrepareForm form = PdoPrepareForm::Fill(m_order);
    QComboBox* route = GetCombo(IDC_ROUTE);
    GetSystem().FillRouteCombo(route, 0, 'Q', false);
    GetEdit(IDC_NAME)->setText(Latin1(form.name));
    QComboBox* basket = GetCombo(IDC_BASKET);
    if (CPerDefOrderManager* manager = CPerDefOrderManager::GetInstance())
        manager->FillGroupCombo(basket, form.basketId);
    // An action missing from the list gives index -1 and leaves the box without a selection.
    GetCombo(IDC_ACTION)->setCurrentIndex(GetCombo(IDC_ACTION)->findText(Latin1(form.action)));
    GetEdit(IDC_SYMBOL)->setText(Latin1(form.symbol));
    GetCombo(IDC_SHARES)->setEditText(Latin1(form.shares));
    // The index is set first and the text second, so a route that the list lacks is still
    // displayed as the order has it.
    route->setCurrentIndex(route->findText(Latin1(form.route)));
    route->setEditText(Latin1(form.route));
    GetCombo(IDC_PRICE)->setEditText(Latin1(form.price));
    // Called directly because currentTextChanged stays silent when the text is the same as before,
    // and the price box must match the route in that case too.
    OnRouteChange();
    QComboBox* account = GetCombo(IDC_ACCOUNT);
    GetSystem().FillAccountCombo(account, GetSystem().GetLogonTrader().TraderId, 0);
    // Filling the list comes first; the order's own account then replaces whatever text the
    // filling left in the box.
    account->setEditText(Latin1(form.account));
    GetCheck(IDC_ENABLE)->setChecked(form.enable);
    GetCheck(IDC_AUTODELETE)->setChecked(form.autoDelete);
    GetCheck(IDC_TRIGGERED)->setChecked(form.triggered);
}

void CPdoPrepareDlg::OnRouteChange()
{
    // A market route greys out the price but does not clear it, so OnOK still passes the text on.
    GetCombo(IDC_PRICE)->setEnabled(
        !PdoPrepareForm::IsMarketRoute(Text(GetCombo(IDC_ROUTE)->currentText())));
}

void CPdoPrepareDlg::OnBaskets()
{
    // The basket list keeps what it showed: a group added here is listed when the dialog
    // opens again.
    platform::OwnedDialog<CBasketDefineDlg> baskets(this);
    baskets.Run();
}

void CPdoPrepareDlg::OnOK()
{
    PdoPrepareForm form;
    form.name = Text(GetEdit(IDC_NAME)->text());
    QComboBox* basket = GetCombo(IDC_BASKET);
    // The id is looked up from the text and not from the current index, since typing in an
    // editable box can leave the two apart. An empty or unlisted name gives -1, and the text
    // travels along in basketText for the form to judge.
    const int at = basket->findText(basket->currentText());
    form.basketId = at >= 0 && !basket->currentText().isEmpty() ? basket->itemData(at).toInt() : -1;
    form.basketText = Text(basket->currentText());
    form.action = Text(GetCombo(IDC_ACTION)->currentText());
    form.symbol = Text(GetEdit(IDC_SYMBOL)->text());
    form.shares = Text(GetCombo(IDC_SHARES)->currentText());
    form.route = Text(GetCombo(IDC_ROUTE)->currentText());
    form.price = Text(GetCombo(IDC_PRICE)->currentText());
    form.account = Text(GetCombo(IDC_ACCOUNT)->currentText());
    form.enable = GetCheck(IDC_ENABLE)->isChecked();
    form.autoDelete = GetCheck(IDC_AUTODELETE)->isChecked();
    form.triggered = GetCheck(IDC_TRIGGERED)->isChecked();
    std::string error;
    // On failure the message is shown and the dialog stays open with the user's entries, ready for
    // another try.
    if (!form.Apply(m_order, error))
    {
        platform::MessageBox(error);
        return;
    }
    // Set before done, because Run reads the flag once the modal loop has ended.
    m_accepted = true;
    done(IDOK);
}

QComboBox* CPdoPrepareDlg::GetCombo(int id) const
{
    return qobject_cast<QComboBox*>(controls::GetDlgItem(this, id));
}

QLineEdit* CPdoPrepareDlg::GetEdit(int id) const
{
    return qobject_cast<QLineEdit*>(controls::GetDlgItem(this, id));
}

QCheckBox* CPdoPrepareDlg::GetCheck(int id) const
{
    return qobject_cast<QCheckBox*>(controls::GetDlgItem(this, id));
}
