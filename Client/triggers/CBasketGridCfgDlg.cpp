/*
 * Hands a copy of the grid's column list to a chooser and takes the chooser's result back only on
 * OK, so after Cancel GetColumns still gives the list that was passed in.
 */
#include "CBasketGridCfgDlg.h"

#include "BasketGrid.h"
#include "CColumnChooser.h"
#include "DlgItem.h"
#include "Prompts.h"

#include <QLabel>
#include <QPushButton>

CBasketGridCfgDlg::CBasketGridCfgDlg(QWidget* parent, const std::vector<int>& columns)
    : QDialog(parent), m_columns(columns), m_chooser(new CColumnChooser)
{
    setWindowTitle(QStringLiteral("Basket Grid Configuration"));
    setFixedSize(440, 330);
    auto* placeholder = new QLabel(this);
    placeholder->setGeometry(8, 8, 424, 280);
    controls::SetDlgCtrlID(placeholder, IDC_COLUMNS);
    m_chooser->CreateFromDlgItem(IDC_COLUMNS, this);
    std::vector<std::string> names;
    // Headings are indexed from 0 but column ids count from 1: names[0] is the heading of column
    // id 1.
    for (int id = 0; id < BasketGrid::kColumnIds; ++id)
        names.emplace_back(BasketGrid::kHeadings[id]);
    m_chooser->SetColumns(names, m_columns);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setGeometry(270, 296, 76, 26);
    ok->setDefault(true);
    controls::SetDlgCtrlID(ok, IDOK);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setGeometry(354, 296, 76, 26);
    controls::SetDlgCtrlID(cancel, IDCANCEL);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(IDCANCEL); });
}

int CBasketGridCfgDlg::Run()
{
    platform::ModalRequest request;
    request.title = "Basket Grid Configuration";
    request.exec = [this] { return exec(); };
    request.dialog = this;
    return platform::GetPrompts().RunModal(request);
}

void CBasketGridCfgDlg::OnOK()
{
    // The copy comes before done, because the caller reads GetColumns as soon as Run has returned
    // IDOK.
    m_columns = m_chooser->GetChosen();
    done(IDOK);
}
