/*
 * Fills a widget with one read-only grid, keeps the two the same size and passes right clicks on
 * to the owner's callback.
 */
#include "GridView.h"

#include "CGridCtrl.h"

#include <QCursor>
#include <QResizeEvent>

GridView::GridView(const char* const* headings, int columns) : m_grid(new CGridCtrl)
{
    resize(600, 300);
    m_grid->Create(CRect(0, 0, 600, 300), this, 0xE900);
    m_grid->SetOwner(this);
    m_grid->SetEditable(false);
    m_grid->SetListMode(true);
    m_grid->SetFocusFrame(false);
    m_grid->EnableTitleTips(false);
    m_grid->SetColumnCount(columns);
    m_grid->SetFixedRowCount(1);
    // Row 0 holds the headings, so one row means an empty list.
    m_grid->SetRowCount(1);
    for (int col = 0; col < columns; ++col)
        m_grid->SetItemText(0, col, headings[col]);
    m_grid->AutoSize();
}

void GridView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_grid->setGeometry(rect());
}

long GridView::OnGridNotify(const st_GridNotify& notify)
{
    // The callback is tested because calling an empty std::function throws.
    if (notify.hwndFrom == m_grid && notify.code == controls::kGridNotifyRClick && m_popup)
        m_popup(QCursor::pos());
    return 0;
}
