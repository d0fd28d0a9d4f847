/*
 * Opens the mail window as an MDI child and tracks the open one and its placement. Create sets the
 * view, applies the stored placement, shows the frame and then runs the view's initial update. The
 * event filter keeps m_rect current through moves and resizes, and the destructor stores it.
 */
#include "frmMessage.h"

#include "CMainFrame.h"
#include "CWndMdiFrm.h"
#include "MailFramePlacement.h"
#include "viewMessage.h"

#include <QEvent>

namespace {

frmMessage* g_open = nullptr;

} // namespace

QWidget* frmMessage::Create(int iconId)
{
    CMainFrame* main = CMainFrame::GetMainFrame();
    if (main == nullptr)
        return nullptr;
    CWndMdiFrm* frame = main->CreateNewChild(iconId);
    auto* wnd = new frmMessage(frame);
    wnd->CreateClient();
    wnd->PreCreateWindow();
    frame->show();
    wnd->m_rect = frame->geometry();
    wnd->m_view->OnInitialUpdate();
    return frame;
}

frmMessage* frmMessage::GetOpen()
{
    return g_open;
}

frmMessage::frmMessage(QMdiSubWindow* frame) : QObject(frame), m_frame(frame)
{
    g_open = this;
    frame->installEventFilter(this);
}

frmMessage::~frmMessage()
{
    // Uses m_rect because the frame, as parent, deletes this object during its own destruction.
    MailFramePlacement::Save(m_rect, kCfgId);
    // If a later window has taken g_open, its pointer must stay.
    if (g_open == this)
        g_open = nullptr;
}

void frmMessage::PreCreateWindow()
{
    MailFramePlacement::Apply(m_frame, kCfgId);
}

void frmMessage::CreateClient()
{
    m_view = new viewMessage;
    m_frame->setWidget(m_view);
    m_frame->resize(m_frame->sizeHint());
}

void frmMessage::RefreshMailList(const st_Mail* /*mail*/)
{
    m_view->RefreshTree();
}

bool frmMessage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_frame && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        m_rect = m_frame->geometry();
    return QObject::eventFilter(watched, event);
}
