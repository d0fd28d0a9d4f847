/*
 * Lets the user pick one order or one basket from a two-column grid, with radio buttons switching
 * between the two lists. ShowList rebuilds the grid from the order manager for the current mode,
 * and SelectedId reads the id back from the focused row. Edit opens the prepare dialog on a copy
 * of the chosen order and writes the result back to the live one. Ok records the id; callers
 * should read it after Run has returned IDOK, since cancelling leaves the former value in place.
 */
#include "CSelOrdBasketDlg.h"

#include "CGridCtrl.h"
#include "CPdoPrepareDlg.h"
#include "CPerDefOrderManager.h"
#include "DlgItem.h"
#include "OwnedDialog.h"
#include "Prompts.h"
#include "QtPrompts.h"
#include "TextHelpers.h"
#include "WriteBack.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <map>
#include <string>

namespace {

template <class W> W* Place(W* widget, int id, int x, int y, int w, int h)
{
    widget->setGeometry(x, y, w, h);
    controls::SetDlgCtrlID(widget, id);
    return widget;
}

} // namespace

CSelOrdBasketDlg::CSelOrdBasketDlg(QWidget* parent)
    : QDialog(parent), m_single(Place(new QRadioButton(QStringLiteral("Single Order"), this),
                                      IDC_SINGLE, 10, 8, 110, 22)),
      m_basket(Place(new QRadioButton(QStringLiteral("Basket"), this), IDC_BASKET, 130, 8, 100, 22))
{
    setWindowTitle(QStringLiteral("Select Order or Basket."));
    setFixedSize(330, 300);
    // The label is a placeholder that carries the grid's id and position until ReplaceDlgItem puts
    // the real grid in its place.
    Place(new QLabel(this), IDC_GRID, 10, 36, 310, 220);
    auto* edit = Place(new QPushButton(QStringLiteral("Edit"), this), IDC_EDIT, 10, 266, 80, 26);
    auto* ok = Place(new QPushButton(QStringLiteral("Ok"), this), 1, 150, 266, 80, 26);
    auto* cancel = Place(new QPushButton(QStringLiteral("Cancel"), this), 2, 240, 266, 80, 26);
    ok->setDefault(true);
    connect(edit, &QPushButton::clicked, this, [this] { OnEdit(); });
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // clicked is used because it does not fire for setChecked, so the calls in ShowList cannot
    // start ShowList again.
    connect(m_single, &QRadioButton::clicked, this, [this] { ShowList(0); });
    connect(m_basket, &QRadioButton::clicked, this, [this] { ShowList(1); });

    m_grid = new CGridCtrl;
    m_grid->Create(CRect(0, 0, 310, 220), this, IDC_GRID);
    controls::ReplaceDlgItem(this, IDC_GRID, m_grid);
    m_grid->SetOwner(this);
    m_grid->SetListMode(true);
    m_grid->SetSingleRowSelection(true);
    m_grid->SetEditable(false);
}

int CSelOrdBasketDlg::Run()
{
    // The list is rebuilt for each run in the mode last used, so orders or groups added in the
    // meantime appear.
    ShowList(m_mode);
    m_accepted = false;
    const int answer = platform::ExecModal(*this);
    return answer == IDOK && m_accepted ? IDOK : IDCANCEL;
}

void CSelOrdBasketDlg::ShowList(int mode)
{
    m_mode = mode;
    m_single->setChecked(mode == 0);
    m_basket->setChecked(mode == 1);
    m_grid->SetColumnCount(2);
    // Shrinking to one row drops the former entries. That row then becomes the fixed heading, so
    // it has to exist before the fixed count is set.
    m_grid->SetRowCount(1);
    m_grid->SetFixedRowCount(1);
    m_grid->SetItemText(0, 0, "ID");
    m_grid->SetItemText(0, 1, mode == 0 ? "Order Name" : "Group Name");
    if (CPerDefOrderManager* manager = CPerDefOrderManager::GetInstance())
    {
        auto add = [this](int id, const char* name) {
            const int row = m_grid->InsertRow(std::to_string(id).c_str());
            // The id is stored as a number besides its text in the cell, so SelectedId does not
            // have to parse what is displayed.
            m_grid->SetItemData(row, 0, id);
            m_grid->SetItemText(row, 1, name);
        };
        if (mode == 0)
        {
            for (auto* node = manager->m_orders.GetFirst(); node;
                 node = manager->m_orders.GetNext(node))
                add(node->value->id, node->value->name);
        }
        else
        {
            for (auto* node = manager->m_groups.GetFirst(); node;
                 node = manager->m_groups.GetNext(node))
                add(node->value->id, node->value->name);
        }
    }
    m_grid->AutoSizeColumns();
    m_grid->Refresh();
}

int CSelOrdBasketDlg::SelectedId() const
{
    const int row = m_grid->GetFocusCell().row;
    // Row 0 is the heading. With three entries the grid has four rows and 1 to 3 are valid;
    // anything else gives 0, which callers take as no selection.
    if (row < 1 || row >= m_grid->GetRowCount())
        return 0;
    return static_cast<int>(m_grid->GetItemData(row, 0));
}

void CSelOrdBasketDlg::OnEdit()
{
    CPerDefOrderManager* manager = CPerDefOrderManager::GetInstance();
    const int id = SelectedId();
    // Baskets cannot be edited from here: in group mode the button does nothing.
    if (m_mode != 0 || manager == nullptr || id == 0)
        return;
    const st_PerDefOrder* order = manager->GetOrder(id);
    if (order == nullptr)
        return;
    platform::OwnedDialog<CPdoPrepareDlg> prepare(this);
    // The pointer is used just for this copy and not after the modal dialog, during which the
    // order may go away.
    prepare->SetOrder(*order);
    if (prepare.Run() != IDOK)
        return;
    // The order is looked up afresh by id after the dialog has closed, and the lambda works on
    // that live object.
    const bool written =
        triggers::WriteBack(manager->GetOrder(id), triggers::kPerDefOrderWhat,
                            FieldText(prepare->GetOrder().name), [&](st_PerDefOrder& live) {
                                // The edited values go in first, so that the save, the renewed
                                // subscription and the grid cell all work from them.
                                live = prepare->GetOrder();
                                live.SaveCfg();
                                manager->Resubscribe();
                                m_grid->SetItemText(m_grid->GetFocusCell().row, 1, live.name);
                                m_grid->Refresh();
                            });
    // When nothing was written the list may be out of date, so it is rebuilt from what the manager
    // holds now.
    if (!written)
        ShowList(m_mode);
}

void CSelOrdBasketDlg::OnOK()
{
    const int id = SelectedId();
    // Without a selected row Ok is ignored and the dialog stays open.
    if (id == 0)
        return;
    m_chosenId = id;
    m_accepted = true;
    done(IDOK);
}
