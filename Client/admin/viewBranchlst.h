#pragma once
// The branch window's list: a grid of every branch that is not deleted, following the order
// server's branch, person and address records; selecting a row shows that branch in the form.
// GUI thread; owns its grid.

#include "BranchEditor.h"
#include "ContextMenu.h"
#include "GridOwner.h"
#include "GridRowSink.h"

#include <QWidget>

class CGridCtrl;
class viewBranch;

class viewBranchlst : public QWidget, public controls::GridOwner
{
public:
    explicit viewBranchlst(viewBranch* form);

    BranchList& List() { return m_list; }
    CGridCtrl* Grid() const { return m_grid; }
    // Shows the focused row's branch in the form.
    void OnSelChanged();

    long OnGridNotify(const st_GridNotify& notify) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    viewBranch* m_form;
    CGridCtrl* m_grid;
    GridRowSink m_sink;
    BranchList m_list;
    platform::ContextMenu m_menu{this};
};
