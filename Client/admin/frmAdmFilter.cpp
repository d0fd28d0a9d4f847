/*
 * Makes the filter frame's view and keeps it in m_view.
 */
#include "frmAdmFilter.h"

#include "viewAdmFilter.h"

QWidget* frmAdmFilter::MakeView()
{
    m_view = new viewAdmFilter;
    return m_view;
}
