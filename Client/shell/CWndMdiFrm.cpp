#include "CWndMdiFrm.h"

#include "CWndFrm.h"
#include "ContextMenu.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>

#include <map>

namespace {

std::map<int, std::string>& ResourceTitles()
{
    static std::map<int, std::string> titles;
    return titles;
}

} // namespace

CWndMdiFrm::CWndMdiFrm(int iconId) : m_iconId(iconId)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromLatin1(GetResourceTitle(iconId).c_str()));
    QMenu* menu = systemMenu();
    if (menu != nullptr)
    {
        auto* popUp = new QAction(QStringLiteral("PopUp"), menu);
        // Popping out closes this frame, the system menu's owner: after the menu has returned.
        platform::BindCommand(popUp, this, [this] { OnPopUp(); });
        QList<QAction*> actions = menu->actions();
        menu->insertAction(actions.isEmpty() ? nullptr : actions.first(), popUp);
    }
}

CWndMdiFrm::~CWndMdiFrm() = default;

void CWndMdiFrm::SetResourceTitle(int iconId, const std::string& title)
{
    ResourceTitles()[iconId] = title;
}

std::string CWndMdiFrm::GetResourceTitle(int iconId)
{
    auto it = ResourceTitles().find(iconId);
    return it == ResourceTitles().end() ? std::string() : it->second;
}

CWndFrm* CWndMdiFrm::GetPane() const
{
    return dynamic_cast<CWndFrm*>(widget());
}

void CWndMdiFrm::ActivateFrame(bool show)
{
    if (!show || CWndFrm::IsDesktopLoading())
    {
        hide();
        return;
    }
    showNormal();
    if (mdiArea() != nullptr)
        mdiArea()->setActiveSubWindow(this);
}

void CWndMdiFrm::OnPopUp()
{
    CWndFrm* pane = GetPane();
    if (pane == nullptr)
        return;
    QPoint at =
        parentWidget() ? parentWidget()->mapToGlobal(geometry().topLeft()) : geometry().topLeft();
    QSize size = pane->size();
    CRect dock(geometry().left(), geometry().top(), geometry().right() + 1,
               geometry().bottom() + 1);

    QString title = windowTitle();
    setWidget(nullptr);
    pane->setParent(nullptr, Qt::Window);
    pane->m_flags |= CWndFrm::kFlagPoppedOut;
    pane->m_dockRect = dock;
    if (pane->m_autoDelete)
        pane->setAttribute(Qt::WA_DeleteOnClose);
    pane->setWindowTitle(title);
    pane->move(at);
    pane->resize(size);
    pane->ApplyFrameStyle();
    pane->show();
    pane->activateWindow();
    pane->setFocus();
    close();
}

void CWndMdiFrm::closeEvent(QCloseEvent* event)
{
    if (CWndFrm::DeferCloseWhileModal(this, event))
        return;
    CWndFrm* pane = GetPane();
    if (pane != nullptr)
        pane->OnDestroy();
    QMdiSubWindow::closeEvent(event);
}

void CWndMdiFrm::focusInEvent(QFocusEvent* event)
{
    QMdiSubWindow::focusInEvent(event);
    if (CWndFrm* pane = GetPane())
        pane->setFocus();
}

void CWndMdiFrm::mousePressEvent(QMouseEvent* event)
{
    // A right click on the frame outside the pane opens the pane's frame settings.
    CWndFrm* pane = GetPane();
    if (pane != nullptr && event->button() == Qt::RightButton &&
        !pane->geometry().contains(event->position().toPoint()))
    {
        pane->OnCommand(CWndFrm::ID_FRAME_CONFIG);
        event->accept();
        return;
    }
    QMdiSubWindow::mousePressEvent(event);
}
