/*
 * Builds a modal pick list from ready-made rows and hands back the id of the one chosen. The
 * constructor lays out the controls and fills the grid, Run shows the dialog through the prompt
 * service, and OnOK stores the id that GetChosenId returns. The trader and account dialogs just
 * supply the texts, edit ids, headings and rows.
 */
#include "CChooseDlg.h"

#include "CGridCtrl.h"
#include "DlgItem.h"
#include "Prompts.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CChooseDlg::CChooseDlg(const char* title, const char* noSelection, const std::vector<int>& editIds,
                       const std::array<std::string, 6>& headings,
                       const std::vector<ChooserRow>& rows, QWidget* parent)
    : QDialog(parent), m_title(title), m_noSelection(noSelection)
{
    setWindowTitle(QString::fromLatin1(title));
    auto* band = new QHBoxLayout;
    for (int id : editIds)
    {
        auto* edit = new QLineEdit(this);
        edit->setEnabled(false);
        controls::SetDlgCtrlID(edit, id);
        band->addWidget(edit);
    }
    for (const auto& [id, text] : {std::pair{IDC_OTHER, "..."}, std::pair{IDC_FILTER, "Filter"}})
    {
        auto* button = new QPushButton(QString::fromLatin1(text), this);
        button->setEnabled(false);
        button->setAutoDefault(false);
        controls::SetDlgCtrlID(button, id);
        band->addWidget(button);
    }

    m_grid = new CGridCtrl;
    m_grid->Create(CRect(0, 0, 560, 300), this, IDC_GRID);
    m_grid->SetEditable(false);
    m_grid->SetListMode(true);
    m_grid->SetSingleRowSelection(true);
    m_grid->SetFocusFrame(false);
    // One extra row for the headings: 3 records give 4 grid rows, with the first record at row 1
    // and the last at row 3. An empty list leaves the heading row alone.
    m_grid->SetRowCount(static_cast<int>(rows.size()) + 1);
    m_grid->SetColumnCount(ChooserRows::kColumns);
    m_grid->SetFixedRowCount(1);
    for (int col = 0; col < ChooserRows::kColumns; ++col)
        m_grid->SetItemText(0, col, headings[static_cast<std::size_t>(col)].c_str());
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        const int row = static_cast<int>(i) + 1;
        // The id is kept as the cell's item data, not as text, for OnOK to read back; the text
        // loop starts at column 1, so cells[0] is not shown.
        m_grid->SetItemData(row, 0, rows[i].id);
        for (int col = 1; col < ChooserRows::kColumns; ++col)
            m_grid->SetItemText(row, col, rows[i].cells[static_cast<std::size_t>(col)].c_str());
    }
    m_grid->AutoSize();

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    controls::SetDlgCtrlID(ok, 1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    controls::SetDlgCtrlID(cancel, 2);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(band);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    resize(600, 380);
}

int CChooseDlg::Run()
{
    platform::ModalRequest request;
    request.title = m_title;
    // OnOK's accept() gives IDOK; Cancel, Escape and closing the window all map to IDCANCEL.
    request.exec = [this] { return exec() == QDialog::Accepted ? IDOK : IDCANCEL; };
    request.dialog = this;
    const int answer = platform::GetPrompts().RunModal(request);
    // An IDOK answer counts only if OnOK took a row, so the initial 0 in m_chosen is not passed
    // off as a choice.
    return answer == IDOK && m_took ? IDOK : IDCANCEL;
}

void CChooseDlg::OnOK()
{
    // Starts below the headings and tests column 1 on behalf of the whole row. The return after
    // the first hit keeps the message below for the case where nothing is selected.
    for (int row = m_grid->GetFixedRowCount(); row < m_grid->GetRowCount(); ++row)
    {
        if (!m_grid->IsCellSelected(row, 1))
            continue;
        m_chosen = static_cast<std::int32_t>(m_grid->GetItemData(row, 0));
        m_took = true;
        accept();
        return;
    }
    platform::MessageBox(m_noSelection);
}

CTraderChooseDlg::CTraderChooseDlg(QWidget* parent)
    : CChooseDlg("TRADER CHOOSE", "Please Select Traders", {1023, 1025, 1028},
                 ChooserRows::TraderHeadings(), ChooserRows::Traders(), parent)
{
}

CAccChooseDlg::CAccChooseDlg(QWidget* parent)
    : CChooseDlg("ACCOUNT  CHOOSE", "Please Select Account", {1138, 1316, 1035},
                 ChooserRows::AccountHeadings(), ChooserRows::Accounts(), parent)
{
}
