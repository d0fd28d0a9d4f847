#include "CMgmtWnd.h"

#include "CMgmtPanel.h"
#include "EventBuses.h"

#include <QApplication>
#include <QKeyEvent>

CMgmtWnd::~CMgmtWnd()
{
    Detach();
}

void CMgmtWnd::Attach(CMgmtPanel* panel, int channel)
{
    m_panel = panel;
    m_channel = channel;
    AddEventListener(m_channel, m_panel, &CMgmtWnd::OnChannel);
    // Enter and Esc reach the window through the key router.
    InstallKeyRouter();
}

void CMgmtWnd::Detach()
{
    if (m_channel < 0)
        return;
    RemoveEventListener(m_channel, m_panel, &CMgmtWnd::OnChannel);
    m_channel = -1;
    m_panel->OnClose();
}

void CMgmtWnd::OnDestroy()
{
    Detach();
    CWndFrm::OnDestroy();
}

int CMgmtWnd::OnChannel(int /*channel*/, void* context, void* data, int /*argument*/)
{
    if (data != nullptr)
        static_cast<CMgmtPanel*>(context)->OnRecordChanged(data);
    return 0;
}

bool CMgmtWnd::OnCommand(int id)
{
    if (m_panel != nullptr && m_panel->OnCommand(id))
        return true;
    return CWndFrm::OnCommand(id);
}

bool CMgmtWnd::PreTranslateMessage(QKeyEvent* event)
{
    // Only keys typed in the window itself: a combo box's open list and the dialogs the panel
    // opens are windows of their own.
    QWidget* focus = QApplication::focusWidget();
    if (m_panel == nullptr || focus == nullptr || !isAncestorOf(focus))
        return CWndFrm::PreTranslateMessage(event);
    switch (event->key())
    {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_panel->OnFilter();
        return true;
    case Qt::Key_Escape:
        return true;
    case Qt::Key_P:
        if (event->modifiers() == Qt::ControlModifier)
        {
            m_panel->OnCommand(CMgmtPanel::ID_FILE_PRINT);
            return true;
        }
        break;
    default:
        break;
    }
    return CWndFrm::PreTranslateMessage(event);
}

int CMgmtWnd::OnIdleUpdate(int /*pass*/)
{
    m_panel->Repaint();
    return 0;
}
