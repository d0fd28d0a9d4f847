#pragma once
// The commission deal editor's path grid: a grid that sends a cut or a delete of its cells
// through its view's edit rules as one bulk edit, so the rows are rebuilt once at the end.
// GUI thread; a child of its view.

#include "CGridCtrl.h"

class viewDeal;

class CDealPathGrid : public CGridCtrl
{
public:
    explicit CDealPathGrid(viewDeal* view) : m_view(view) {}

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    viewDeal* m_view;
};
