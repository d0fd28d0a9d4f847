/*
 * Lets the user edit one trader's list of codes as plain text and exchanges it with the order
 * server. The constructor builds the controls, subscribes to EvAccRisk and sends the query;
 * OnBranchList later puts the answer into the edit, and OnOK turns the text back into ids and
 * sends them. The destructor ends the subscription.
 */
#include "CTraderBranchDlg.h"

#include "COrderSession.h"
#include "DlgItem.h"
#include "EventBuses.h"
#include "Prompts.h"
#include "TraderEditor.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

CTraderBranchDlg::CTraderBranchDlg(std::int32_t traderId, QWidget* parent)
    : QDialog(parent), m_traderId(traderId)
{
    setWindowTitle(QStringLiteral("Branch List for Trader"));
    resize(260, 300);
    auto* trader = new QLabel(this);
    trader->setGeometry(10, 8, 240, 20);
    controls::SetDlgCtrlID(trader, IDC_TRADER);
    auto* lines = new QPlainTextEdit(this);
    lines->setGeometry(10, 32, 240, 220);
    controls::SetDlgCtrlID(lines, IDC_BRANCHES);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setGeometry(60, 262, 80, 26);
    controls::SetDlgCtrlID(ok, IDOK);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setGeometry(150, 262, 80, 26);
    controls::SetDlgCtrlID(cancel, IDCANCEL);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });

    // For an unknown trader the dialog is still built, but with OK disabled and no query sent, so
    // no list can go out under that id.
    const st_Trader* known = GetTrader(m_traderId);
    if (known == nullptr)
    {
        platform::MessageBox("Invalid trader!");
        ok->setEnabled(false);
    }
    else
    {
        trader->setText(QString::fromLatin1(
            known->LoginName,
            static_cast<int>(strnlen(known->LoginName, sizeof known->LoginName))));
    }
    // Subscribing comes before the query, so an answer cannot arrive while the dialog is not
    // listening; it is done for an unknown trader too, which keeps the destructor's removal
    // matched.
    AddEventListener(EvAccRisk, this, &CTraderBranchDlg::OnBranchList);
    if (known != nullptr)
        COrderSession().QueryTraderBranches(m_traderId);
}

CTraderBranchDlg::~CTraderBranchDlg()
{
    RemoveEventListener(EvAccRisk, this, &CTraderBranchDlg::OnBranchList);
}

QWidget* CTraderBranchDlg::Item(int id) const
{
    return controls::GetDlgItem(this, id);
}

int CTraderBranchDlg::Run()
{
    platform::ModalRequest request;
    request.title = "Branch List for Trader";
    request.exec = [this] { return exec(); };
    request.dialog = this;
    return platform::GetPrompts().RunModal(request);
}

// Static, so the dialog comes back through context. The argument is tested before the block is
// read, since data is taken as a branch block only for part 3. A matching answer replaces the
// whole text, typed edits included.
int CTraderBranchDlg::OnBranchList(int, void* context, void* data, int argument)
{
    auto* dialog = static_cast<CTraderBranchDlg*>(context);
    const auto* block = static_cast<const st_TraderBranches*>(data);
    if (argument != 3 || block == nullptr || block->TraderId != dialog->m_traderId)
        return 0;
    static_cast<QPlainTextEdit*>(dialog->Item(IDC_BRANCHES))
        ->setPlainText(QString::fromLatin1(TraderBranchList::Lines(*block).c_str()));
    return 0;
}

void CTraderBranchDlg::OnOK()
{
    const std::string text =
        static_cast<QPlainTextEdit*>(Item(IDC_BRANCHES))->toPlainText().toLatin1().toStdString();
    std::vector<std::int32_t> ids;
    std::string message;
    if (!TraderBranchList::Read(text, ids, message))
    {
        platform::MessageBox(message);
        return;
    }
    COrderSession().SendTraderBranches(m_traderId, ids);
    accept();
}
