/*
 * Makes a viewDeal for the frame and keeps it in m_view.
 */
#include "frmDealEdit.h"

#include "viewDeal.h"

QWidget* frmDealEdit::MakeView()
{
    m_view = new viewDeal;
    return m_view;
}
