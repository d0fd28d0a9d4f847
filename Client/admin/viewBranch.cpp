#include "viewBranch.h"

#include "CAddressPanel.h"
#include "CPersonPanel.h"
#include "DlgItem.h"
#include "Prompts.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr int kLeft = 8;
constexpr int kField = 70;

struct Control
{
    int id;
    const char* label;
    QRect rect;
};

const Control kControls[] = {
    {viewBranch::IDC_ID, "ID", QRect(kField, 8, 100, 22)},
    {viewBranch::IDC_CODE, "Short", QRect(kField, 36, 80, 22)},
    {viewBranch::IDC_NAME, "Name", QRect(kField, 64, 330, 22)},
    {viewBranch::IDC_STATUS, "Status", QRect(kField, 92, 120, 22)},
    {viewBranch::IDC_PERSON, "Contact", QRect(kField, 120, 330, 26)},
    {viewBranch::IDC_ADDRESS, "Address", QRect(kField, 150, 330, 26)},
    {viewBranch::IDC_NOTE, "Note", QRect(kField, 180, 330, 34)},
};

QString Q(const std::string& text)
{
    return QString::fromLatin1(text.c_str());
}

std::string Latin1(const QString& text)
{
    return text.toLatin1().toStdString();
}

} // namespace

viewBranch::viewBranch()
{
    resize(kWidth, kHeight);
    for (const Control& c : kControls)
    {
        QWidget* widget = nullptr;
        if (c.id == IDC_STATUS)
            widget = new QComboBox(this);
        else if (c.id == IDC_NOTE)
            widget = new QPlainTextEdit(this);
        else if (c.id == IDC_PERSON || c.id == IDC_ADDRESS)
            widget = new QWidget(this);
        else
            widget = new QLineEdit(this);
        widget->setGeometry(c.rect);
        controls::SetDlgCtrlID(widget, c.id);
        auto* label = new QLabel(QString::fromLatin1(c.label), this);
        label->setGeometry(kLeft, c.rect.top(), kField - kLeft - 4, 22);
    }
    static_cast<QLineEdit*>(Item(IDC_ID))->setReadOnly(true);
    static_cast<QLineEdit*>(Item(IDC_CODE))->setMaxLength(BranchForm::kMaxCode);
    static_cast<QLineEdit*>(Item(IDC_NAME))->setMaxLength(BranchForm::kMaxName);
    const std::pair<int, const char*> buttons[] = {{IDC_NEW, "New"}, {IDC_COMMIT, "Commit"}};
    int x = kField;
    for (const auto& [id, text] : buttons)
    {
        auto* button = new QPushButton(QString::fromLatin1(text), this);
        button->setGeometry(x, 220, 80, 26);
        controls::SetDlgCtrlID(button, id);
        x += 90;
    }
    connect(static_cast<QPushButton*>(Item(IDC_NEW)), &QPushButton::clicked, this,
            [this] { OnNew(); });
    connect(static_cast<QPushButton*>(Item(IDC_COMMIT)), &QPushButton::clicked, this,
            [this] { OnCommit(); });
    m_person = new CPersonPanel;
    m_person->CreateFromDlgItem(IDC_PERSON, this);
    m_address = new CAddressPanel;
    m_address->CreateFromDlgItem(IDC_ADDRESS, this);
    OnNew();
}

QWidget* viewBranch::Item(int id) const
{
    return controls::GetDlgItem(this, id);
}

QSize viewBranch::sizeHint() const
{
    return {kWidth, kHeight};
}

void viewBranch::FillForm()
{
    Item(IDC_COMMIT)->setEnabled(BranchEditor::MayCommit());
    const BranchForm form = m_editor.FillForm();
    static_cast<QLineEdit*>(Item(IDC_ID))->setText(Q(form.id));
    static_cast<QLineEdit*>(Item(IDC_CODE))->setText(Q(form.code));
    static_cast<QLineEdit*>(Item(IDC_NAME))->setText(Q(form.name));
    static_cast<QPlainTextEdit*>(Item(IDC_NOTE))->setPlainText(Q(form.note));
    auto* status = static_cast<QComboBox*>(Item(IDC_STATUS));
    status->clear();
    for (const char* text : BranchForm::kStatuses)
        status->addItem(QString::fromLatin1(text));
    status->setCurrentIndex(std::max(0, status->findText(Q(form.status))));
    m_address->SetAddress(m_editor.LoadAddress());
    m_person->SetPerson(m_editor.LoadPerson());
}

BranchForm viewBranch::ReadForm() const
{
    BranchForm form;
    form.id = Latin1(static_cast<QLineEdit*>(Item(IDC_ID))->text());
    form.code = Latin1(static_cast<QLineEdit*>(Item(IDC_CODE))->text());
    form.name = Latin1(static_cast<QLineEdit*>(Item(IDC_NAME))->text());
    form.status = Latin1(static_cast<QComboBox*>(Item(IDC_STATUS))->currentText());
    form.note = Latin1(static_cast<QPlainTextEdit*>(Item(IDC_NOTE))->toPlainText());
    return form;
}

void viewBranch::OnNew()
{
    m_editor.Clear();
    FillForm();
}

void viewBranch::OnCommit()
{
    st_Person person{};
    m_person->GetPerson(person);
    st_Address address{};
    m_address->GetAddress(address);
    std::string message;
    m_editor.Commit(ReadForm(), person, address, message);
    if (!message.empty())
        platform::MessageBox(message);
}

void viewBranch::SelectBranch(std::int32_t branchId)
{
    m_editor.Select(branchId);
    FillForm();
}

void viewBranch::TakeBranch(const st_Branch& branch)
{
    if (m_editor.Take(branch))
        FillForm();
}
