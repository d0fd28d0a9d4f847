/*
 * Sets up a grid that is selected by whole rows and whose rows the branch list model writes
 * through m_sink. Grid notifications come back through OnGridNotify and become a selection in the
 * form or a context menu. The form is borrowed, so it must live as long as selections can arrive.
 */
#include "viewBranchlst.h"

#include "AdminGridMenu.h"
#include "CGridCtrl.h"
#include "viewBranch.h"

#include <QCursor>
#include <QResizeEvent>

#include <cstdlib>

// The members are built in the order of their declaration: the sink needs the grid, and the list
// needs the sink.
viewBranchlst::viewBranchlst(viewBranch* form)
    : m_form(form), m_grid(new CGridCtrl), m_sink(m_grid), m_list(m_sink)
{
    resize(250, 100);
    m_grid->Create(CRect(0, 0, 250, 100), this, 1);
    m_grid->SetOwner(this);
    m_grid->SetEditable(false);
    m_grid->SetListMode(true);
    m_grid->SetSingleRowSelection(true);
    m_grid->SetColumnCount(BranchList::kColumnCount);
    m_grid->SetFixedRowCount(1);
    m_grid->SetFixedColumnCount(1);
    m_grid->SetRowCount(1);
    for (int col = 0; col < BranchList::kColumnCount; ++col)
        m_grid->SetItemText(0, col, BranchList::kHeadings[col]);
}

void viewBranchlst::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_grid->setGeometry(rect());
}

void viewBranchlst::OnSelChanged()
{
    const CGridCellSpan range = m_grid->GetSelectedCellRange();
    // An empty selection or one that starts in the heading row leaves the form as it is.
    if (!range.IsValid() || range.minRow < m_grid->GetFixedRowCount())
        return;
    // The branch id is read from the text of column 0, so that column must keep holding it.
    m_form->SelectBranch(std::atoi(m_grid->GetItemText(range.minRow, 0).c_str()));
}

long viewBranchlst::OnGridNotify(const st_GridNotify& notify)
{
    if (notify.hwndFrom != m_grid)
        return 0;
    if (notify.code == controls::kGridNotifySelChanged)
        OnSelChanged();
    else if (notify.code == controls::kGridNotifyRClick)
        m_menu.Popup(AdminGridMenu::Entries(m_grid), QCursor::pos() - QPoint(3, 3));
    return 0;
}
