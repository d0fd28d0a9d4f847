/*
 * Makes the manual order frame's view and keeps it in m_view.
 */
#include "frmAdmManualOrder.h"

#include "viewAdmManualOrder.h"

QWidget* frmAdmManualOrder::MakeView()
{
    m_view = new viewAdmManualOrder;
    return m_view;
}
