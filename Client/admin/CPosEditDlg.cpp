/*
 * Edits one position through a form whose rules live in m_editor. User changes mostly follow one
 * path: ReadControls copies the widgets into a PositionForm, the editor adjusts it, and ShowForm
 * writes it back. Account, symbol and type form the key, which ShowForm rewrites only when asked,
 * so the field being typed in is left alone. Since ShowForm sets widgets itself, m_settingAccount
 * and the choice of signals keep its writes from being taken as user input.
 */
#include "CPosEditDlg.h"

#include "CChooseDlg.h"
#include "DlgItem.h"
#include "OwnedDialog.h"
#include "Prompts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using F = PositionForm;

// The model works on byte strings, so text passes through Latin-1 here and back through fromLatin1
// in ShowForm; characters outside that set are not preserved.
std::string Text(const QLineEdit* edit)
{
    return edit->text().toLatin1().toStdString();
}

} // namespace

CPosEditDlg::CPosEditDlg(const st_Position& position, QWidget* parent)
    : QDialog(parent), m_editor(position)
{
    setWindowTitle(QStringLiteral("Position Edit"));
    auto* grid = new QGridLayout;
    struct Field
    {
        const char* label;
        int id;
        bool readOnly;
        int maxLength;
    };
    // A maximum length of 0 means that no limit is set on the field.
    const Field fields[] = {
        {"Account", F::IDC_ACCOUNT, false, 10},
        {"Secsym", F::IDC_SYMBOL, false, 20},
        {"Init Shares", F::IDC_INIT_SHARES, false, 0},
        {"Init Price", F::IDC_INIT_PRICE, false, 0},
        {"Current Shares", F::IDC_CURRENT, true, 0},
        {"Average Cost", F::IDC_AVG_COST, true, 0},
        {"Create", F::IDC_CREATE, true, 0},
        {"Modify", F::IDC_MODIFY, true, 0},
    };
    int row = 0;
    for (const Field& field : fields)
    {
        QWidget* widget;
        // Which read-only fields become labels depends on the order of the ids: Create and Modify
        // must not be below IDC_CREATE, Current Shares and Average Cost must be. ReadControls and
        // ShowForm cast to these widget types without a null check, so a changed id order would
        // break them.
        if (field.readOnly && field.id >= F::IDC_CREATE)
        {
            widget = new QLabel(this);
        }
        else
        {
            auto* edit = new QLineEdit(this);
            edit->setReadOnly(field.readOnly);
            if (field.maxLength > 0)
                edit->setMaxLength(field.maxLength);
            widget = edit;
        }
        controls::SetDlgCtrlID(widget, field.id);
        grid->addWidget(new QLabel(QString::fromLatin1(field.label), this), row, 0);
        grid->addWidget(widget, row, 1);
        if (field.id == F::IDC_ACCOUNT)
        {
            auto* choose = new QPushButton(QStringLiteral("..."), this);
            choose->setAutoDefault(false);
            controls::SetDlgCtrlID(choose, F::IDC_CHOOSE);
            connect(choose, &QPushButton::clicked, this, [this] { OnChooseAccount(); });
            grid->addWidget(choose, row, 2);
        }
        if (field.id == F::IDC_SYMBOL)
        {
            // The type has no entry in the table and takes an extra row under the symbol: Account
            // is row 0, Secsym 1, Type 2 and Init Shares 3.
            ++row;
            auto* type = new QComboBox(this);
            controls::SetDlgCtrlID(type, F::IDC_TYPE);
            grid->addWidget(new QLabel(QStringLiteral("Type"), this), row, 0);
            grid->addWidget(type, row, 1);
        }
        ++row;
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (const auto& [id, text] :
         {std::pair{IDC_COMMIT, "Commit"}, std::pair{IDC_NEW, "New"}, std::pair{IDC_QUIT, "Quit"}})
    {
        auto* button = new QPushButton(QString::fromLatin1(text), this);
        button->setAutoDefault(false);
        controls::SetDlgCtrlID(button, id);
        buttons->addWidget(button);
        if (id == IDC_COMMIT)
            connect(button, &QPushButton::clicked, this, [this] { OnCommit(); });
        else if (id == IDC_NEW)
            connect(button, &QPushButton::clicked, this, [this] { OnNew(); });
        else
            connect(button, &QPushButton::clicked, this, &QDialog::reject);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // Filled before the signals are connected, so the first fill does not reach the handlers
    // below.
    FillForm(true);
    // textChanged also fires when code sets the text, which is why this handler needs the
    // m_settingAccount check.
    connect(Edit(F::IDC_ACCOUNT), &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_settingAccount)
            return;
        PositionForm form = ReadControls();
        m_editor.SetAccountText(text.toLatin1().toStdString(), form);
        ShowForm(form, false);
    });
    // textEdited fires for the user's typing only, so ShowForm can set the symbol without calling
    // this handler.
    connect(Edit(F::IDC_SYMBOL), &QLineEdit::textEdited, this, [this](const QString& text) {
        PositionForm form = ReadControls();
        m_editor.SetSymbol(text.toLatin1().toStdString(), form);
        ShowForm(form, false);
    });
    // textActivated reports only a choice by the user; ShowForm clearing and refilling the list
    // does not trigger it.
    connect(dynamic_cast<QComboBox*>(Item(F::IDC_TYPE)), &QComboBox::textActivated, this,
            [this](const QString& text) {
                PositionForm form = ReadControls();
                m_editor.SetType(text.toLatin1().toStdString(), form);
                ShowForm(form, false);
            });
    // Updates the one dependent field directly, without a trip through the whole form, so the
    // share count being typed is not rewritten.
    connect(Edit(F::IDC_INIT_SHARES), &QLineEdit::textEdited, this, [this](const QString& text) {
        Edit(F::IDC_CURRENT)
            ->setText(QString::fromLatin1(
                m_editor.PreviewCurrent(text.toLatin1().toStdString()).c_str()));
    });
}

QWidget* CPosEditDlg::Item(int id) const
{
    return controls::GetDlgItem(this, id);
}

// Gives null when the id belongs to another kind of widget, such as the two date labels or the
// type list.
QLineEdit* CPosEditDlg::Edit(int id) const
{
    return dynamic_cast<QLineEdit*>(Item(id));
}

int CPosEditDlg::Run()
{
    platform::ModalRequest request;
    request.title = "Position Edit";
    // Only an accepted dialog, which here means a sent commit, counts as IDOK; Quit and closing
    // the window give IDCANCEL.
    request.exec = [this] { return exec() == QDialog::Accepted ? IDOK : IDCANCEL; };
    request.dialog = this;
    return platform::GetPrompts().RunModal(request);
}

// Create and Modify are for display only and are not read back into the form.
PositionForm CPosEditDlg::ReadControls() const
{
    PositionForm form;
    form.account = Text(Edit(F::IDC_ACCOUNT));
    form.symbol = Text(Edit(F::IDC_SYMBOL));
    form.type = dynamic_cast<QComboBox*>(Item(F::IDC_TYPE))->currentText().toLatin1().toStdString();
    form.current = Text(Edit(F::IDC_CURRENT));
    form.initShares = Text(Edit(F::IDC_INIT_SHARES));
    form.initPrice = Text(Edit(F::IDC_INIT_PRICE));
    form.avgCost = Text(Edit(F::IDC_AVG_COST));
    return form;
}

// With withKey false the account, symbol and type stay untouched, which keeps the cursor where the
// user is typing; the other fields are always rewritten.
void CPosEditDlg::ShowForm(const PositionForm& form, bool withKey)
{
    if (withKey)
    {
        m_settingAccount = true;
        Edit(F::IDC_ACCOUNT)->setText(QString::fromLatin1(form.account.c_str()));
        m_settingAccount = false;
        Edit(F::IDC_SYMBOL)->setText(QString::fromLatin1(form.symbol.c_str()));
        auto* type = dynamic_cast<QComboBox*>(Item(F::IDC_TYPE));
        type->clear();
        for (const char* entry : F::kTypes)
            type->addItem(QString::fromLatin1(entry));
        // A type that is not in kTypes gives -1 and leaves the list with nothing selected.
        type->setCurrentIndex(type->findText(QString::fromLatin1(form.type.c_str())));
    }
    Edit(F::IDC_CURRENT)->setText(QString::fromLatin1(form.current.c_str()));
    Edit(F::IDC_INIT_SHARES)->setText(QString::fromLatin1(form.initShares.c_str()));
    Edit(F::IDC_INIT_PRICE)->setText(QString::fromLatin1(form.initPrice.c_str()));
    Edit(F::IDC_AVG_COST)->setText(QString::fromLatin1(form.avgCost.c_str()));
    dynamic_cast<QLabel*>(Item(F::IDC_CREATE))->setText(QString::fromLatin1(form.create.c_str()));
    dynamic_cast<QLabel*>(Item(F::IDC_MODIFY))->setText(QString::fromLatin1(form.modify.c_str()));
}

void CPosEditDlg::FillForm(bool withKey)
{
    PositionForm form = ReadControls();
    m_editor.FillForm(form, withKey);
    ShowForm(form, withKey);
}

// Only a sent commit closes the dialog. A refused or unsent one shows the editor's message and
// keeps the input for another try, and an unchanged position stays open without a message.
void CPosEditDlg::OnCommit()
{
    std::string message;
    switch (m_editor.Commit(ReadControls(), message))
    {
    case PositionEditor::CommitResult::Refused:
    case PositionEditor::CommitResult::NotSent:
        platform::MessageBox(message);
        break;
    case PositionEditor::CommitResult::NoChange:
        break;
    case PositionEditor::CommitResult::Sent:
        accept();
        break;
    }
}

void CPosEditDlg::OnNew()
{
    // Starts from an empty form, not from the controls, and is shown with its key so that nothing
    // of the previous position stays on screen.
    PositionForm form;
    m_editor.New(form);
    ShowForm(form, true);
}

void CPosEditDlg::OnChooseAccount()
{
    platform::OwnedDialog<CAccChooseDlg> chooser(this);
    if (chooser.Run() != IDOK)
        return;
    PositionForm form = ReadControls();
    m_editor.SetAccount(chooser->GetChosenId(), form);
    // The flag keeps the textChanged handler from running SetAccountText on top of the SetAccount
    // call just made. The account is written here because ShowForm without the key skips it,
    // leaving symbol and type as they are.
    m_settingAccount = true;
    Edit(F::IDC_ACCOUNT)->setText(QString::fromLatin1(form.account.c_str()));
    m_settingAccount = false;
    ShowForm(form, false);
}
