/*
 * Edits the predefined-order groups held by CPerDefOrderManager through a grid with one row per
 * group. Fill builds the grid, and each group row carries its group's id as the item data of
 * column 0, which ties the row to the manager. A click or a grid command copies that id into
 * m_groupId. Rename and Delete work on this id: they change the manager first and then patch the
 * matching rows, so the grid needs no refill. Without a manager the grid shows its header alone
 * and the three edit buttons do nothing.
 */
#include "CBasketDefineDlg.h"

#include "CGridCtrl.h"
#include "CInputBox.h"
#include "CPerDefOrderManager.h"
#include "CommaRefusal.h"
#include "DlgItem.h"
#include "PdoPrepareForm.h"
#include "Prompts.h"
#include "QtPrompts.h"

#include <QLabel>
#include <QPushButton>

#include <string>

namespace {

// Returns the widget with its own type, so a call can wrap the new expression and still connect
// signals on the result.
template <class W> W* Place(W* widget, int id, int x, int y, int w, int h)
{
    widget->setGeometry(x, y, w, h);
    controls::SetDlgCtrlID(widget, id);
    return widget;
}

// A basket name goes into the lines of a basket template, which are cut at commas.
bool RefusedName(const std::string& name)
{
    // An empty refusal means the name is accepted; otherwise the text is shown and the caller must
    // drop the name.
    const std::string refusal = triggers::CommaRefusal(name, "Basket name");
    if (!refusal.empty())
        platform::MessageBox(refusal);
    return !refusal.empty();
}

} // namespace

CBasketDefineDlg::CBasketDefineDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Basket define"));
    setFixedSize(330, 280);
    // The label only holds the id and the place until ReplaceDlgItem puts the grid there.
    Place(new QLabel(this), IDC_GRID, 10, 10, 310, 220);
    const std::pair<int, const char*> buttons[] = {
        {IDC_ADD, "Add"}, {IDC_RENAME, "Modify Name"}, {IDC_DELETE, "Delete"}, {1, "Quit"}};
    int x = 10;
    for (const auto& [id, caption] : buttons)
    {
        auto* button =
            Place(new QPushButton(QString::fromLatin1(caption), this), id, x, 244, 74, 26);
        // A button is 74 wide plus a gap of 4, so the four start at 10, 88, 166 and 244 and end at
        // 318, inside the width of 330.
        x += 78;
        switch (id)
        {
        case IDC_ADD:
            connect(button, &QPushButton::clicked, this, [this] { OnAdd(); });
            break;
        case IDC_RENAME:
            connect(button, &QPushButton::clicked, this, [this] { OnRename(); });
            break;
        case IDC_DELETE:
            connect(button, &QPushButton::clicked, this, [this] { OnDelete(); });
            break;
        default:
            connect(button, &QPushButton::clicked, this, &QDialog::accept);
            break;
        }
    }
    m_grid = new CGridCtrl;
    m_grid->Create(CRect(0, 0, 310, 220), this, IDC_GRID);
    controls::ReplaceDlgItem(this, IDC_GRID, m_grid);
    m_grid->SetOwner(this);
    m_grid->SetListMode(true);
    m_grid->SetSingleRowSelection(true);
    m_grid->SetEditable(false);
    Fill();
}

int CBasketDefineDlg::Run()
{
    return platform::ExecModal(*this);
}

void CBasketDefineDlg::Fill()
{
    m_grid->SetColumnCount(3);
    // Cutting back to the header row drops the group rows of an earlier Fill, so a second call
    // does not list them twice.
    m_grid->SetRowCount(1);
    m_grid->SetFixedRowCount(1);
    m_grid->SetFixedColumnCount(1);
    m_grid->SetItemText(0, 1, "Name");
    m_grid->SetItemText(0, 2, "Orders");
    if (CPerDefOrderManager* manager = CPerDefOrderManager::GetInstance())
    {
        for (auto* node = manager->m_groups.GetFirst(); node;
             node = manager->m_groups.GetNext(node))
        {
            const int row = m_grid->InsertRow(std::to_string(node->value->id).c_str());
            // Remember, OnRename and OnDelete find the group through this data, not through the
            // text shown.
            m_grid->SetItemData(row, 0, node->value->id);
            m_grid->SetItemText(row, 1, node->value->name);
        }
    }
    m_grid->AutoSizeColumns();
    m_grid->Refresh();
}

void CBasketDefineDlg::Remember(int row)
{
    // Row 0 is the header. A click there or outside the rows keeps the group chosen before.
    if (row >= 1 && row < m_grid->GetRowCount())
        m_groupId = static_cast<int>(m_grid->GetItemData(row, 0));
}

long CBasketDefineDlg::OnGridNotify(const st_GridNotify& notify)
{
    if (notify.code == controls::kGridNotifyClick)
        Remember(notify.iRow);
    return 0;
}

void CBasketDefineDlg::OnGridCommand(int /*controlId*/, CGridCtrl* grid)
{
    // The command brings no row, so the focused cell tells which group is meant.
    Remember(grid->GetFocusCell().row);
}

void CBasketDefineDlg::OnAdd()
{
    CPerDefOrderManager* manager = CPerDefOrderManager::GetInstance();
    CInputBox box;
    // The manager is tested first, so no prompt opens without one; a cancelled or refused name
    // leaves everything unchanged.
    if (manager == nullptr || box.DoModal(this, "Add Basket", "Basket Name", "", false) != IDOK ||
        RefusedName(box.GetResult()))
        return;
    const st_PerDefOrderGroup& group =
        triggers::AddPdoGroup(*manager, box.GetResult().substr(0, triggers::kGroupNameRead));
    const int row = m_grid->InsertRow(std::to_string(group.id).c_str());
    m_grid->SetItemData(row, 0, group.id);
    // The text comes from the group returned, not from the box, so the row shows the name as
    // stored after the cut to kGroupNameRead.
    m_grid->SetItemText(row, 1, group.name);
    m_grid->Refresh();
}

void CBasketDefineDlg::OnRename()
{
    CPerDefOrderManager* manager = CPerDefOrderManager::GetInstance();
    CInputBox box;
    if (manager == nullptr ||
        box.DoModal(this, "Modify Basket", "Modify group name", "", false) != IDOK ||
        m_groupId == 0 || RefusedName(box.GetResult()))
        return;
    // When the manager does not take the new name, the grid must keep the old one.
    if (!triggers::RenamePdoGroup(*manager, m_groupId,
                                  box.GetResult().substr(0, triggers::kGroupNameRead)))
        return;
    const st_PerDefOrderGroup* group = manager->GetGroup(m_groupId);
    for (int row = 1; row < m_grid->GetRowCount(); ++row)
    {
        if (m_grid->GetItemData(row, 0) == m_groupId)
            m_grid->SetItemText(row, 1, group->name);
    }
    m_grid->Refresh();
}

void CBasketDefineDlg::OnDelete()
{
    CPerDefOrderManager* manager = CPerDefOrderManager::GetInstance();
    if (manager == nullptr || m_groupId == 0)
        return;
    triggers::DeletePdoGroup(*manager, m_groupId);
    // Runs from the bottom up, because deleting a row shifts those below it; the rows still to be
    // visited keep their indexes.
    for (int row = m_grid->GetRowCount() - 1; row >= 1; --row)
    {
        if (m_grid->GetItemData(row, 0) == m_groupId)
            m_grid->DeleteRow(row);
    }
    // The id no longer names a group; 0 makes a further Delete return early until another row is
    // chosen.
    m_groupId = 0;
    m_grid->Refresh();
}
