/*
 * Shows the margin calculation of one account as a list of text lines. The constructor builds the
 * controls, fills in the account name and calculates once, so the dialog opens with a result; the
 * Calculate button repeats the same step. The account is fixed at construction and its field is
 * read-only.
 */
#include "CMarginCalcDlg.h"

#include "DlgItem.h"
#include "MarginCalc.h"
#include "Prompts.h"
#include "QtPrompts.h"
#include "st_Account.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CMarginCalcDlg::CMarginCalcDlg(QWidget* parent, std::int32_t accountId)
    : QDialog(parent), m_accountId(accountId), m_account(new QLineEdit(this)),
      m_lines(new QListWidget(this))
{
    setWindowTitle(QStringLiteral("Dialog"));
    resize(520, 300);
    m_account->setReadOnly(true);
    controls::SetDlgCtrlID(m_account, IDC_ACCOUNT);
    controls::SetDlgCtrlID(m_lines, IDC_LINES);
    auto* calculate = new QPushButton(QStringLiteral("Calculate"), this);
    auto* quit = new QPushButton(QStringLiteral("Quit"), this);
    controls::SetDlgCtrlID(calculate, IDC_CALCULATE);
    controls::SetDlgCtrlID(quit, IDC_QUIT);
    // Without auto-default, Enter does not press either button.
    calculate->setAutoDefault(false);
    quit->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Account"), this));
    top->addWidget(m_account);
    top->addWidget(calculate);
    top->addStretch();
    top->addWidget(quit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_lines);
    connect(calculate, &QPushButton::clicked, this, [this] { OnCalculate(); });
    connect(quit, &QPushButton::clicked, this, [this] { done(IDOK); });

    char name[16] = {};
    GetAccountName(accountId, name);
    m_account->setText(QString::fromLatin1(name));
    // Runs before the dialog is shown, so the message for an unknown account can appear ahead of
    // it.
    OnCalculate();
}

int CMarginCalcDlg::Run()
{
    return platform::ExecModal(*this);
}

void CMarginCalcDlg::OnCalculate()
{
    // The list is emptied first, so a failed calculation leaves no lines of an earlier one.
    m_lines->clear();
    std::vector<std::string> lines;
    if (!margincalc::Calculate(m_accountId, lines))
    {
        platform::MessageBox("can't find this account!");
        return;
    }
    for (const std::string& line : lines)
        m_lines->addItem(QString::fromLatin1(line.c_str()));
}
