/*
 * Shows one trade as a form and leaves the decisions about committing, new trades and copies to
 * m_editor. kControls builds the widgets, while kTexts and kChecks tie their ids to members of
 * TradeForm, so ReadControls and ShowForm mirror each other. An action usually reads the controls
 * into a form, lets the editor work on it, and shows the result. UpdateButtons has to follow each
 * editor action, because the editor's state decides which buttons are enabled.
 */
#include "CTradeModifyDlg.h"

#include "DlgItem.h"
#include "Prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <span>

namespace {

using F = TradeForm;

enum class Kind
{
    Edit,
    Upper, // typed letters become capitals
    List,
    DropDown, // a list that also takes typed text
    Date,
    Time,
    Check,
};

// Describes one widget to build; the value it holds is tied to the form separately, in kTexts or
// kChecks.
struct Control
{
    int id;
    const char* label;
    Kind kind;
    // Used by List and DropDown only. The span does not own the texts, so they must outlive the
    // table.
    std::span<const char* const> entries = {};
};

// Order here is screen order. A new text control also needs a line in kTexts and a new check box
// one in kChecks, or its value is neither shown nor read. Date and time are not in those tables;
// they go through m_date and m_time.
const Control kControls[] = {
    {F::IDC_SIDE, "B/S", Kind::List, F::kSides},
    {F::IDC_QTY, "QTY", Kind::Edit},
    {F::IDC_SYMBOL, "Secsym", Kind::Upper},
    {F::IDC_PRICE, "Price", Kind::Edit},
    {F::IDC_ROUTE, "Route", Kind::DropDown, F::kRoutes},
    {F::IDC_BROKER, "Broker", Kind::Edit},
    {F::IDC_TYPE, "Type", Kind::List, F::kTypes},
    {F::IDC_DATE, "Date", Kind::Date},
    {F::IDC_TIME, "Time", Kind::Time},
    {F::IDC_RRNO, "Rrno", Kind::Edit},
    {F::IDC_SOLICIT, "Solicit", Kind::List, F::kSolicits},
    {F::IDC_CAPACITY, "Capacity", Kind::List, F::kCapacities},
    {F::IDC_COMMISSION, "Commission", Kind::Edit},
    {F::IDC_ACCOUNT, "Account", Kind::Upper},
    {F::IDC_TRADER, "Trader", Kind::Upper},
    {F::IDC_ORIG_ACCOUNT, "OrigAccount", Kind::Upper},
    {F::IDC_ORIG_TRADER, "OrigTrader", Kind::Upper},
    {F::IDC_ENTER_TRADER, "EnterTrader", Kind::Upper},
    {F::IDC_PHONE, "Phone", Kind::List, F::kPhones},
    {F::IDC_EXCH, "Exch", Kind::Edit},
    {F::IDC_EXEC_ID, "Excution Id", Kind::Edit},
    {F::IDC_STATUS, "Status", Kind::List, F::kStatuses},
    {F::IDC_ORDER_ID, "Order ID", Kind::Edit},
    {F::IDC_LIQUIDITY, "+Liquidity", Kind::Check},
    {F::IDC_ROUTE_OUT, "RouteOut", Kind::Check},
    {F::IDC_BOX, "BoxPosition", Kind::Check},
    {F::IDC_COVER, "Cover", Kind::Check},
};

// Where each text of the form lives.
struct TextField
{
    int id;
    std::string TradeForm::*text;
};

const TextField kTexts[] = {
    {F::IDC_SIDE, &F::side},
    {F::IDC_QTY, &F::qty},
    {F::IDC_SYMBOL, &F::symbol},
    {F::IDC_PRICE, &F::price},
    {F::IDC_ROUTE, &F::route},
    {F::IDC_BROKER, &F::broker},
    {F::IDC_TYPE, &F::type},
    {F::IDC_RRNO, &F::rrno},
    {F::IDC_SOLICIT, &F::solicit},
    {F::IDC_CAPACITY, &F::capacity},
    {F::IDC_COMMISSION, &F::commission},
    {F::IDC_ACCOUNT, &F::account},
    {F::IDC_TRADER, &F::trader},
    {F::IDC_ORIG_ACCOUNT, &F::origAccount},
    {F::IDC_ORIG_TRADER, &F::origTrader},
    {F::IDC_ENTER_TRADER, &F::enterTrader},
    {F::IDC_PHONE, &F::phone},
    {F::IDC_EXCH, &F::exch},
    {F::IDC_EXEC_ID, &F::execId},
    {F::IDC_STATUS, &F::status},
    {F::IDC_ORDER_ID, &F::orderId},
};

struct CheckField
{
    int id;
    bool TradeForm::*flag;
};

const CheckField kChecks[] = {
    {F::IDC_LIQUIDITY, &F::liquidity},
    {F::IDC_ROUTE_OUT, &F::routeOut},
    {F::IDC_BOX, &F::boxPosition},
    {F::IDC_COVER, &F::cover},
};

// Creates the bare widget with parent as its owner. The caller gives it the id and, except for
// check boxes, a label.
QWidget* MakeControl(const Control& control, QWidget* parent)
{
    switch (control.kind)
    {
    case Kind::Edit:
        return new QLineEdit(parent);
    case Kind::Upper: {
        auto* edit = new QLineEdit(parent);
        // textEdited reports typing but not setText, so the call inside does not trigger the
        // handler again, and texts set by the program are not capitalised.
        QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
            // setText moves the cursor to the end. Restoring it lets the user type in the middle:
            // an x typed after the b of "abc" leaves the cursor at 3.
            const int at = edit->cursorPosition();
            edit->setText(text.toUpper());
            edit->setCursorPosition(at);
        });
        return edit;
    }
    case Kind::List:
    case Kind::DropDown: {
        auto* box = new QComboBox(parent);
        for (const char* entry : control.entries)
            box->addItem(QString::fromLatin1(entry));
        if (control.kind == Kind::DropDown)
        {
            box->setEditable(true);
            // Typed text counts as the value but is not added to the list when the user presses
            // Enter.
            box->setInsertPolicy(QComboBox::NoInsert);
        }
        // Adding the first entry to a combo box selects it, so the selection is cleared to show
        // that nothing was chosen.
        box->setCurrentIndex(-1);
        return box;
    }
    case Kind::Date: {
        auto* date = new QDateEdit(parent);
        date->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
        date->setCalendarPopup(true);
        return date;
    }
    case Kind::Time: {
        auto* time = new QTimeEdit(parent);
        time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        return time;
    }
    case Kind::Check:
        return new QCheckBox(QString::fromLatin1(control.label), parent);
    }
    return nullptr;
}

// The form keeps Latin-1 bytes, and ShowForm converts them back with fromLatin1. Characters
// outside that set do not survive.
std::string Latin1(const QString& text)
{
    return text.toLatin1().toStdString();
}

} // namespace

CTradeModifyDlg::CTradeModifyDlg(const st_Trade& trade, bool prefilled, QWidget* parent)
    : QDialog(parent), m_editor(trade, prefilled)
{
    setWindowTitle(QStringLiteral("Trade Modify"));
    auto* grid = new QGridLayout;
    int at = 0;
    auto* checkRow = new QHBoxLayout;
    for (const Control& control : kControls)
    {
        QWidget* widget = MakeControl(control, this);
        controls::SetDlgCtrlID(widget, control.id);
        if (control.kind == Kind::Check)
        {
            checkRow->addWidget(widget);
            // Check boxes carry their own text and sit in a separate row, so they use up no grid
            // cell.
            continue;
        }
        // Three label and widget pairs fill a row. Route has index 4, which puts its label in row
        // 1, column 2 and its box in column 3.
        grid->addWidget(new QLabel(QString::fromLatin1(control.label), this), at / 3, at % 3 * 2);
        grid->addWidget(widget, at / 3, at % 3 * 2 + 1);
        ++at;
    }
    checkRow->addStretch(1);
    // Possible only after the loop, since Item finds the widgets by the ids given there.
    // ReadControls and ShowForm use both pointers without a test.
    m_date = dynamic_cast<QDateEdit*>(Item(F::IDC_DATE));
    m_time = dynamic_cast<QTimeEdit*>(Item(F::IDC_TIME));

    auto* properties = new QPlainTextEdit(this);
    properties->setReadOnly(true);
    properties->setFixedHeight(110);
    controls::SetDlgCtrlID(properties, F::IDC_PROPERTIES);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    const struct
    {
        const char* text;
        int id;
    } kButtons[] = {
        {"Commit", IDC_COMMIT}, {"New", IDC_NEW}, {"New Copy", IDC_NEW_COPY}, {"Exit", IDC_EXIT}};
    for (const auto& item : kButtons)
    {
        auto* button = new QPushButton(QString::fromLatin1(item.text), this);
        // Enter commits nothing: no button is the default.
        button->setAutoDefault(false);
        controls::SetDlgCtrlID(button, item.id);
        buttons->addWidget(button);
    }
    connect(static_cast<QPushButton*>(Item(IDC_COMMIT)), &QPushButton::clicked, this,
            [this] { OnCommit(); });
    connect(static_cast<QPushButton*>(Item(IDC_NEW)), &QPushButton::clicked, this,
            [this] { OnNew(); });
    connect(static_cast<QPushButton*>(Item(IDC_NEW_COPY)), &QPushButton::clicked, this,
            [this] { OnNewCopy(); });
    connect(static_cast<QPushButton*>(Item(IDC_EXIT)), &QPushButton::clicked, this,
            [this] { done(IDCANCEL); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(checkRow);
    layout->addWidget(properties);
    layout->addLayout(buttons);

    // Runs last because it reads and writes the controls and sets the state of the buttons.
    FillForm();
}

void CTradeModifyDlg::FillForm()
{
    // Starting from the current controls means that a member the editor does not set is shown
    // again unchanged.
    TradeForm form = ReadControls();
    m_editor.FillForm(form);
    ShowForm(form);
    UpdateButtons();
}

// Hands exec over as a callback, so the prompt layer starts the modal loop. The callback holds
// this, so the dialog must live until RunModal returns.
int CTradeModifyDlg::Run()
{
    platform::ModalRequest request;
    request.title = "Trade Modify";
    request.exec = [this] { return exec(); };
    request.dialog = this;
    return platform::GetPrompts().RunModal(request);
}

QWidget* CTradeModifyDlg::Item(int id) const
{
    return controls::GetDlgItem(this, id);
}

TradeForm CTradeModifyDlg::ReadControls() const
{
    TradeForm form;
    for (const TextField& field : kTexts)
    {
        QWidget* widget = Item(field.id);
        // The widget's type decides how it is read. A combo box gives its visible text, whether
        // chosen or typed.
        if (auto* edit = dynamic_cast<QLineEdit*>(widget))
            form.*field.text = Latin1(edit->text());
        else if (auto* box = dynamic_cast<QComboBox*>(widget))
            form.*field.text = Latin1(box->currentText());
    }
    for (const CheckField& field : kChecks)
        form.*field.flag = static_cast<QCheckBox*>(Item(field.id))->isChecked();
    const QDate date = m_date->date();
    form.year = date.year();
    form.month = date.month();
    form.day = date.day();
    const QTime time = m_time->time();
    form.hour = time.hour();
    form.minute = time.minute();
    form.second = time.second();
    // The user can't edit this text, but it is read back so that a form passed through the
    // controls keeps it.
    form.properties = Latin1(static_cast<QPlainTextEdit*>(Item(F::IDC_PROPERTIES))->toPlainText());
    return form;
}

// The reverse of ReadControls. It also renews the caption, which comes from the editor and not
// from the form, so the editor must be up to date before the call.
void CTradeModifyDlg::ShowForm(const TradeForm& form)
{
    for (const TextField& field : kTexts)
    {
        const QString text = QString::fromLatin1((form.*field.text).c_str());
        QWidget* widget = Item(field.id);
        if (auto* edit = dynamic_cast<QLineEdit*>(widget))
            edit->setText(text);
        else if (auto* box = dynamic_cast<QComboBox*>(widget))
        {
            // An empty or unknown text selects nothing. A plain list then shows a blank, and an
            // editable box still gets the text below.
            const int at = text.isEmpty() ? -1 : box->findText(text);
            box->setCurrentIndex(at);
            // This comes after setCurrentIndex, which replaces the text in the edit line.
            if (box->isEditable())
                box->setEditText(text);
        }
    }
    for (const CheckField& field : kChecks)
        static_cast<QCheckBox*>(Item(field.id))->setChecked(form.*field.flag);
    // QDateEdit ignores an invalid date, such as one with month 0, and keeps the one it shows.
    m_date->setDate(QDate(form.year, form.month, form.day));
    m_time->setTime(QTime(form.hour, form.minute, form.second));
    static_cast<QPlainTextEdit*>(Item(F::IDC_PROPERTIES))
        ->setPlainText(QString::fromLatin1(form.properties.c_str()));
    setWindowTitle(QString::fromLatin1(m_editor.Caption().c_str()));
}

void CTradeModifyDlg::UpdateButtons()
{
    Item(IDC_COMMIT)->setEnabled(m_editor.CommitEnabled());
    Item(IDC_NEW)->setEnabled(m_editor.Editable());
    Item(IDC_NEW_COPY)->setEnabled(m_editor.Editable());
}

// Passes the controls to the editor and acts on its verdict. Only NoChange closes the dialog; the
// other results leave it open with the typed values in place.
void CTradeModifyDlg::OnCommit()
{
    TradeEditor::Refusal refusal;
    switch (m_editor.Commit(ReadControls(), refusal))
    {
    case TradeEditor::CommitResult::Refused:
    case TradeEditor::CommitResult::NotSent:
        // Zero means that no single control is to blame. Otherwise the control gets the focus
        // before the box opens, so the user is back at it afterwards.
        if (refusal.focus != 0)
            Item(refusal.focus)->setFocus();
        platform::MessageBox(refusal.message);
        break;
    case TradeEditor::CommitResult::NoChange:
        platform::MessageBox("no change!");
        done(IDOK);
        break;
    case TradeEditor::CommitResult::Sent:
    case TradeEditor::CommitResult::Locked:
        break;
    }
    // A commit can change what the editor allows next, so the buttons are set again whatever the
    // result.
    UpdateButtons();
}

void CTradeModifyDlg::OnNew()
{
    TradeForm form = ReadControls();
    // The editor changes the form in place, and the changed form is then shown.
    m_editor.New(form);
    ShowForm(form);
    UpdateButtons();
}

// The controls are neither read nor refilled, so the values on screen stay as the start of the
// copy; just the caption and the buttons follow the editor.
void CTradeModifyDlg::OnNewCopy()
{
    m_editor.NewCopy();
    setWindowTitle(QString::fromLatin1(m_editor.Caption().c_str()));
    UpdateButtons();
}

// Stops Enter from reaching QDialog, which would look for a default button to press. Other keys
// keep their usual effect, so Escape still closes the dialog.
void CTradeModifyDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
    {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
