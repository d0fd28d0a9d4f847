/*
 * Catches Ctrl+X and Delete on a valid focus cell and runs them between the view's bulk edit
 * calls; other keys go to the base grid.
 */
#include "CDealPathGrid.h"

#include "viewDeal.h"

#include <QKeyEvent>

void CDealPathGrid::keyPressEvent(QKeyEvent* event)
{
    const bool cut = event->key() == Qt::Key_X && (event->modifiers() & Qt::ControlModifier);
    const bool erase = event->key() == Qt::Key_Delete;
    if (!IsValid(GetFocusCell()) || (!cut && !erase))
    {
        CGridCtrl::keyPressEvent(event);
        return;
    }
    event->accept();
    m_view->BeginBulkEdit();
    if (cut)
        OnEditCut();
    else
        CutSelectedText();
    m_view->EndBulkEdit();
}
