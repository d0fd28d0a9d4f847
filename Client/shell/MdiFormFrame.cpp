/*
 * Puts a form view into an MDI child frame and keeps its placement from one run to the next under
 * the class name. Create ties the object's life to the frame, and the event filter it installs
 * saves the position on close, which a later Create reads back.
 */
#include "MdiFormFrame.h"

#include "CMainFrame.h"
#include "CSystem.h"
#include "CWndMdiFrm.h"
#include "ContextMenu.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QWidget>

MdiFormFrame::MdiFormFrame(const char* className) : m_className(className) {}

// The object must come from new: on failure it deletes itself as well as view, so a caller that
// gets false may touch neither.
bool MdiFormFrame::Create(int iconId, QWidget* view)
{
    CMainFrame* main = CMainFrame::GetMainFrame();
    if (main == nullptr)
    {
        GetSystem().WriteLog(0, LOG_ERROR, "Failed to create view window");
        delete view;
        delete this;
        return false;
    }
    CWndMdiFrm* frame = main->CreateNewChild(iconId);
    m_frame = frame;
    m_view = view;
    setParent(frame);
    frame->setWidget(view);
    frame->installEventFilter(this);
    // Without a saved placement the size is the larger of hint and minimum in each direction:
    // 300x200 and 320x150 give 320x200.
    if (GetSystem().LoadWindowPos(m_className.c_str(), frame))
        frame->KeepInVisibleArea();
    else
        frame->PlaceInVisibleArea(view->sizeHint().expandedTo(view->minimumSizeHint()));
    frame->ActivateFrame(true);
    return true;
}

CWndMdiFrm* MdiFormFrame::Frame() const
{
    return static_cast<CWndMdiFrm*>(m_frame.data());
}

bool MdiFormFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_frame && event->type() == QEvent::Close)
        GetSystem().SaveWindowPos(m_className.c_str(), Frame());
    // The base filter returns false, so the close goes on to the frame.
    return QObject::eventFilter(watched, event);
}

void MdiFormFrame::AddExportToSystemMenu(std::function<void()> run)
{
    CWndMdiFrm* frame = Frame();
    QMenu* menu = frame != nullptr ? frame->systemMenu() : nullptr;
    if (menu == nullptr)
        return;
    auto* exportList = new QAction(QStringLiteral("Export"), menu);
    platform::BindCommand(exportList, this, std::move(run));
    menu->addAction(exportList);
}
