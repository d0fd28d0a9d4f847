/*
 * Shows one child widget in a tool window and remembers where the window was. SetName has to come
 * before CreatePopup for a stored rectangle to be used, and SetChild then fits the child to the
 * client area, as does each resize.
 */
#include "CGridPopupFrame.h"

#include "CMainFrame.h"
#include "CSystem.h"
#include "DlgItem.h"
#include "Prompts.h"

#include <QCloseEvent>

CGridPopupFrame::CGridPopupFrame() = default;

CGridPopupFrame::~CGridPopupFrame()
{
    // A closed window has already stored its position in closeEvent; this covers one destroyed
    // while still open.
    if (isVisible())
        SavePosition();
}

int CGridPopupFrame::CreatePopup(QWidget* parent)
{
    CRect rect = kDefaultRect;
    if (!m_name.empty())
    {
        int pos[4] = {};
        if (GetSystem().ReadCfgIntList(m_name.c_str(), "WndPos", pos, 4) == 4)
        {
            // The stored order is left, right, top, bottom: 100, 200, 100, 300 gives a window 100
            // wide and 200 high. Empty or inverted rectangles fall back to the default.
            const CRect stored{pos[0], pos[2], pos[1], pos[3]};
            if (stored.Width() > 0 && stored.Height() > 0)
                rect = stored;
        }
    }
    if (parent == nullptr)
        parent = CMainFrame::GetMainFrame();
    setParent(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint);
    setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    // Changing the parent hides a QWidget, so it must be shown afterwards.
    show();
    if (!isVisible())
    {
        platform::MessageBox("Create Popup Frame Fail");
        return 0;
    }
    return 1;
}

void CGridPopupFrame::SetChild(QWidget* child)
{
    m_child = child;
    if (child == nullptr)
        return;
    child->setParent(this);
    controls::SetDlgCtrlID(child, kChildId);
    child->setGeometry(rect());
    child->show();
}

void CGridPopupFrame::SavePosition()
{
    if (m_name.empty())
        return;
    const QRect r = geometry();
    // QRect::right() is one less than left plus width, so the edges are computed to give back the
    // same size on reading.
    const int pos[4] = {r.left(), r.left() + r.width(), r.top(), r.top() + r.height()};
    GetSystem().WriteCfgIntList(m_name.c_str(), "WndPos", pos, 4);
}

void CGridPopupFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_child != nullptr)
        m_child->setGeometry(rect());
}

void CGridPopupFrame::closeEvent(QCloseEvent* event)
{
    SavePosition();
    QWidget::closeEvent(event);
}
