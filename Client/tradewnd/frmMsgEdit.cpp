/*
 * Opens compose windows as MDI children, each with its own frame and view. Open returns the window
 * object, while Create returns just its frame, the form the class table needs.
 */
#include "frmMsgEdit.h"

#include "CMainFrame.h"
#include "CWndMdiFrm.h"
#include "MailFramePlacement.h"
#include "viewMsgEdit.h"

#include <QEvent>

frmMsgEdit* frmMsgEdit::Open(int iconId)
{
    CMainFrame* main = CMainFrame::GetMainFrame();
    if (main == nullptr)
        return nullptr;
    CWndMdiFrm* frame = main->CreateNewChild(iconId);
    auto* wnd = new frmMsgEdit(frame);
    // The view is set before the placement is applied, since Apply measures the frame's widget for
    // its fallback size.
    wnd->CreateClient();
    wnd->PreCreateWindow();
    frame->show();
    wnd->m_rect = frame->geometry();
    wnd->m_view->OnInitialUpdate();
    return wnd;
}

QWidget* frmMsgEdit::Create(int iconId)
{
    frmMsgEdit* wnd = Open(iconId);
    return wnd != nullptr ? wnd->m_frame : nullptr;
}

frmMsgEdit::frmMsgEdit(QMdiSubWindow* frame) : QObject(frame), m_frame(frame)
{
    frame->installEventFilter(this);
}

frmMsgEdit::~frmMsgEdit()
{
    // The windows share one id, so the one destroyed last decides where the next opens.
    MailFramePlacement::Save(m_rect, kCfgId);
}

void frmMsgEdit::PreCreateWindow()
{
    MailFramePlacement::Apply(m_frame, kCfgId);
}

void frmMsgEdit::CreateClient()
{
    m_view = new viewMsgEdit;
    m_frame->setWidget(m_view);
    m_frame->resize(m_frame->sizeHint());
}

bool frmMsgEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_frame && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        m_rect = m_frame->geometry();
    return QObject::eventFilter(watched, event);
}
