/*
 * Shows a TriggerOrderForm for one primary order and keeps the two in step while the dialog runs.
 * Input follows one path: ReadControls copies the widgets into m_form, a form method applies its
 * rule, and ShowForm writes the form back; OnSend, the connected controls and the script commands
 * go this way. Server answers enter through OnTriggerOrderEvent, which callers reach by way of
 * GetOpen, so the dialog registers itself in g_open from OnInitDialog until Run ends. OnSend
 * closes the dialog only once the form reports kSent.
 */
#include "CTriggerOrderDlg.h"

#include "CMsgLine.h"
#include "DlgItem.h"
#include "OrderServerLink.h"
#include "Prompts.h"
#include "ScriptRunner.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

// Set in OnInitDialog and cleared when Run returns or the dialog is destroyed; not owned.
CTriggerOrderDlg* g_open = nullptr;

QString Latin(const std::string& text)
{
    return QString::fromLatin1(text.c_str());
}

std::string Text(const QString& text)
{
    return text.toLatin1().toStdString();
}

QLabel* Caption(QWidget* parent, const char* text, int x, int y, int id = 0)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setGeometry(x, y, 90, 20);
    if (id != 0)
        controls::SetDlgCtrlID(label, id);
    return label;
}

} // namespace

CTriggerOrderDlg::CTriggerOrderDlg(const st_Order& primary, QWidget* parent)
    : QDialog(parent), m_form(primary)
{
    setWindowTitle(QStringLiteral("Trigger Order"));
    setFixedSize(520, 280);
    auto* intro = new QLabel(QStringLiteral("This is to configure an order to be triggered when "
                                            "the primary order fully filled."),
                             this);
    intro->setGeometry(8, 6, 504, 20);

    Caption(this, "Account", 8, 32);
    AddCombo(IDC_ACCOUNT, m_form.account, true, 100, 32);
    Caption(this, "Action", 240, 32);
    AddCombo(IDC_ACTION, m_form.action, false, 330, 32);

    Caption(this, "Symbol", 8, 60);
    m_symbol = AddEdit(IDC_SYMBOL, 100, 60);
    Caption(this, "Share", 240, 60);
    // Narrowed from 130 to 100 to make room for the "P" button: the box ends at 430, and the
    // button runs from 434 to 460, where the other boxes of the column end.
    AddCombo(IDC_SHARES, m_form.shares, true, 330, 60)->setFixedWidth(100);
    auto* position = new QPushButton(QStringLiteral("P"), this);
    position->setGeometry(434, 60, 26, 22);
    controls::SetDlgCtrlID(position, IDC_POSITION);

    Caption(this, "Route", 8, 88);
    QComboBox* route = AddCombo(IDC_ROUTE, m_form.route, true, 100, 88);
    Caption(this, "Price", 240, 88);
    m_price = AddEdit(IDC_PRICE, 330, 88);

    Caption(this, "TIF", 8, 116);
    AddCombo(IDC_TIF, m_form.tif, true, 100, 116);
    Caption(this, "Stop Type", 240, 116);
    QComboBox* stopType = AddCombo(IDC_STOP_TYPE, m_form.stopType, false, 330, 116);

    m_stopLabel = Caption(this, "Trigger Price", 8, 144, IDC_STOP_LABEL);
    m_stopPrice = AddEdit(IDC_STOP_PRICE, 100, 144);
    m_trailLabel = Caption(this, "", 240, 144, IDC_TRAIL_LABEL);
    m_trailPrice = AddEdit(IDC_TRAIL_PRICE, 330, 144);

    Caption(this, "Script:", 8, 176);
    m_script = new QLineEdit(this);
    m_script->setReadOnly(true);
    m_script->setGeometry(100, 176, 360, 22);
    controls::SetDlgCtrlID(m_script, IDC_SCRIPT);

    auto* placeholder = new QLabel(QStringLiteral("Trigger order status output box"), this);
    placeholder->setGeometry(8, 206, 454, 22);
    // The label's id has to be set before Create below, which is given only that id and the
    // parent.
    controls::SetDlgCtrlID(placeholder, IDC_MESSAGE);
    m_msgLine = new CMsgLine;
    m_msgLine->Create(IDC_MESSAGE, this);

    m_send = new QPushButton(QStringLiteral("Send Order"), this);
    m_send->setGeometry(8, 240, 140, 28);
    controls::SetDlgCtrlID(m_send, IDC_SEND);
    m_delete = new QPushButton(QStringLiteral("Delete Order"), this);
    m_delete->setGeometry(160, 240, 140, 28);
    controls::SetDlgCtrlID(m_delete, IDC_DELETE);
    auto* close = new QPushButton(QStringLiteral("Close without Change"), this);
    close->setGeometry(312, 240, 150, 28);
    // Carries the id IDOK, yet its click ends the dialog with IDCANCEL, so an IDOK from Run still
    // means that an order was sent.
    controls::SetDlgCtrlID(close, IDOK);

    // Reading first keeps what the trader has typed: the rule works on current values, and
    // ShowForm would otherwise overwrite the boxes with older ones.
    auto rule = [this](void (TriggerOrderForm::*call)()) {
        ReadControls();
        (m_form.*call)();
        ShowForm();
    };
    connect(route, &QComboBox::activated, this, [rule] { rule(&TriggerOrderForm::OnRouteChange); });
    // A route typed by hand takes effect when Enter is pressed or the box loses the focus, besides
    // the choice from the list above.
    connect(route->lineEdit(), &QLineEdit::editingFinished, this,
            [rule] { rule(&TriggerOrderForm::OnRouteChange); });
    connect(stopType, &QComboBox::activated, this,
            [rule] { rule(&TriggerOrderForm::OnStopTypeChange); });
    connect(position, &QPushButton::clicked, this, [rule] { rule(&TriggerOrderForm::OnPosition); });
    connect(m_send, &QPushButton::clicked, this, [this] { OnSend(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(close, &QPushButton::clicked, this, [this] { done(IDCANCEL); });
}

CTriggerOrderDlg::~CTriggerOrderDlg()
{
    if (g_open == this)
        g_open = nullptr;
}

CTriggerOrderDlg* CTriggerOrderDlg::GetOpen()
{
    return g_open;
}

// Pairs the new box with its form list in m_combos, through which ReadControls and ShowForm serve
// the boxes in a loop. The pair keeps the address of combo, so callers pass a member of m_form,
// which lives as long as the dialog.
QComboBox* CTriggerOrderDlg::AddCombo(int id, FormCombo& combo, bool editable, int x, int y)
{
    auto* box = new QComboBox(this);
    box->setEditable(editable);
    if (editable)
        box->setInsertPolicy(QComboBox::NoInsert);
    box->setGeometry(x, y, 130, 22);
    controls::SetDlgCtrlID(box, id);
    m_combos.emplace_back(box, &combo);
    return box;
}

QLineEdit* CTriggerOrderDlg::AddEdit(int id, int x, int y)
{
    auto* edit = new QLineEdit(this);
    edit->setGeometry(x, y, 130, 22);
    controls::SetDlgCtrlID(edit, id);
    return edit;
}

int CTriggerOrderDlg::Run()
{
    platform::ModalRequest request;
    request.title = "Trigger Order";
    request.exec = [this] { return exec(); };
    request.dialog = this;
    OnInitDialog();
    const int answer = platform::GetPrompts().RunModal(request);
    // Unregistered as soon as the modal loop ends, so later server answers no longer reach this
    // dialog even while the object lives on.
    if (g_open == this)
        g_open = nullptr;
    return answer;
}

void CTriggerOrderDlg::OnInitDialog()
{
    g_open = this;
    m_form.Open(net::GetOrderServerLink().GetServerVersion(), TriggerOrderForm::RouteList(),
                TriggerOrderForm::AccountList());
    ShowForm();
    ShowMessage();
}

void CTriggerOrderDlg::ShowMessage()
{
    // An empty message leaves the line's last text standing.
    if (m_form.message.empty())
        return;
    if (m_form.messageKind == TriggerOrderForm::kNormal)
        m_msgLine->ShowMsg(m_form.message);
    else
        m_msgLine->ShowMsgColor(m_form.message, m_form.messageKind);
}

void CTriggerOrderDlg::OnSend()
{
    ReadControls();
    // Cleared so that ShowMessage reports only what this attempt wrote.
    m_form.message.clear();
    const int sent = m_form.Send();
    ShowForm();
    ShowMessage();
    if (sent == TriggerOrderForm::kSent)
        done(IDOK);
}

// Leaves the dialog open and the boxes alone: the input is neither read nor redrawn, so what the
// trader is typing stays.
void CTriggerOrderDlg::OnDelete()
{
    m_form.message.clear();
    m_form.Delete();
    ShowMessage();
}

void CTriggerOrderDlg::OnTriggerOrderEvent(int action, int id, const st_TriggerOrder& record,
                                           std::uint32_t mask)
{
    m_form.message.clear();
    // On false neither the controls nor the message line are touched, so input in progress stays.
    if (!m_form.OnTriggerOrderEvent(action, id, record, mask))
        return;
    ShowForm();
    ShowMessage();
}

TriggerOrderForm::Focus CTriggerOrderDlg::FocusOf() const
{
    using Focus = TriggerOrderForm::Focus;
    // On a window this gives the child that last had the focus, even while another window is
    // active, so a script started elsewhere still finds its box.
    const QWidget* focus = focusWidget();
    if (focus == nullptr)
        return Focus::Other;
    if (focus == m_price)
        return Focus::Price;
    if (focus == m_stopPrice)
        return Focus::Stop;
    if (focus == m_trailPrice)
        return Focus::Trail;
    // The focus may be on the combo box or on its inner line edit; lineEdit() is not null because
    // the constructor made this box editable.
    QComboBox* shares = GetCombo(IDC_SHARES);
    if (focus == shares || focus == shares->lineEdit())
        return Focus::Shares;
    return Focus::Other;
}

bool CTriggerOrderDlg::event(QEvent* event)
{
    if (event->type() == ScriptCmdEvent::kType)
    {
        ReadControls();
        if (m_form.RunScript(static_cast<ScriptCmdEvent*>(event)->GetStatement(), FocusOf()))
        {
            ShowForm();
            event->accept();
        }
        // A script command ends here whether or not the form took it; accept() is called only for
        // the ones it took.
        return true;
    }
    return QDialog::event(event);
}

void CTriggerOrderDlg::ReadControls()
{
    m_form.symbol = Text(m_symbol->text());
    m_form.price = Text(m_price->text());
    m_form.stopPrice = Text(m_stopPrice->text());
    m_form.trailPrice = Text(m_trailPrice->text());
    for (auto [box, combo] : m_combos)
    {
        combo->text = Text(box->currentText());
        const int index = box->currentIndex();
        // Typing in an editable box leaves currentIndex where it was: with item 2 chosen and a
        // letter added, the index is still 2 but the texts differ, so selected becomes -1 and only
        // the text counts.
        combo->selected = index >= 0 && box->itemText(index) == box->currentText() ? index : -1;
    }
}

void CTriggerOrderDlg::ShowForm()
{
    m_symbol->setText(Latin(m_form.symbol));
    m_price->setText(Latin(m_form.price));
    m_price->setEnabled(m_form.priceEnabled);
    m_stopPrice->setText(Latin(m_form.stopPrice));
    m_stopPrice->setEnabled(m_form.stopEnabled);
    m_trailPrice->setText(Latin(m_form.trailPrice));
    m_trailPrice->setEnabled(m_form.trailEnabled);
    m_script->setText(Latin(m_form.script));
    for (auto [box, combo] : m_combos)
    {
        const QSignalBlocker quiet(box);
        box->clear();
        for (const std::string& item : combo->items)
            box->addItem(Latin(item));
        // Index before text: setCurrentIndex puts the item's text, or nothing for -1, into an
        // editable box, so a typed value has to be written after it.
        box->setCurrentIndex(combo->selected);
        if (box->isEditable())
            box->setEditText(Latin(combo->text));
        box->setEnabled(combo->enabled);
    }
    m_stopLabel->setText(Latin(m_form.triggerLabel));
    m_trailLabel->setText(Latin(m_form.trailerLabel));
    m_send->setText(Latin(m_form.sendText));
    m_send->setEnabled(m_form.sendEnabled);
    m_delete->setEnabled(m_form.deleteEnabled);
}

QComboBox* CTriggerOrderDlg::GetCombo(int id) const
{
    return qobject_cast<QComboBox*>(controls::GetDlgItem(this, id));
}

QLineEdit* CTriggerOrderDlg::GetEdit(int id) const
{
    return qobject_cast<QLineEdit*>(controls::GetDlgItem(this, id));
}

QLabel* CTriggerOrderDlg::GetLabel(int id) const
{
    return qobject_cast<QLabel*>(controls::GetDlgItem(this, id));
}

QPushButton* CTriggerOrderDlg::GetButton(int id) const
{
    return qobject_cast<QPushButton*>(controls::GetDlgItem(this, id));
}
