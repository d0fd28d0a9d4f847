#include "CWndMdiFrm.h"

#include "CWndFrm.h"
#include "ContextMenu.h"
#include "MdiGeometry.h"
#include "QtGdi.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>

#include <map>
#include <utility>
#include <vector>

namespace {

std::map<int, std::string>& ResourceTitles()
{
    static std::map<int, std::string> titles;
    return titles;
}

int g_titleHolds = 0;
// The frames whose titles wait for the holds to end.
std::vector<QPointer<CWndMdiFrm>>& HeldFrames()
{
    static std::vector<QPointer<CWndMdiFrm>> frames;
    return frames;
}

} // namespace

CWndMdiFrm::CWndMdiFrm(int iconId, QWidget* viewport) : QMdiSubWindow(viewport), m_iconId(iconId)
{
    setAttribute(Qt::WA_DeleteOnClose);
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

void CWndMdiFrm::SetTitle(const QString& title)
{
    if (g_titleHolds > 0)
    {
        if (!m_titleHeld)
            HeldFrames().emplace_back(this);
        m_titleHeld = true;
        m_heldTitle = title;
        return;
    }
    // The pane first: QMdiSubWindow takes a pane's new title as its own.
    if (CWndFrm* pane = GetPane())
        pane->setWindowTitle(title);
    setWindowTitle(title);
}

QString CWndMdiFrm::Title() const
{
    return m_titleHeld ? m_heldTitle : windowTitle();
}

void CWndMdiFrm::HoldTitles(bool hold)
{
    if (hold)
    {
        ++g_titleHolds;
        return;
    }
    if (g_titleHolds == 0 || --g_titleHolds > 0)
        return;
    for (const QPointer<CWndMdiFrm>& frame : std::exchange(HeldFrames(), {}))
    {
        if (frame.isNull())
            continue;
        frame->m_titleHeld = false;
        frame->SetTitle(std::exchange(frame->m_heldTitle, QString()));
    }
}

void CWndMdiFrm::SetResourceTitle(int iconId, const std::string& title)
{
    ResourceTitles()[iconId] = title;
}

std::string CWndMdiFrm::GetResourceTitle(int iconId)
{
    auto it = ResourceTitles().find(iconId);
    return it == ResourceTitles().end() ? std::string() : it->second;
}

void CWndMdiFrm::SetPane(CWndFrm* pane)
{
    if (m_titleHeld)
        pane->setWindowTitle(QString());
    setWidget(pane);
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

    QString title = Title();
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

void CWndMdiFrm::contextMenuEvent(QContextMenuEvent* event)
{
    // The system menu pops up and the right-click returns at once, as every menu of the
    // program does: QMdiSubWindow runs it in a loop of its own inside this handler, where its
    // "Close" deletes the frame that is still handling the click.
    QMenu* menu = systemMenu();
    const QWidget* pane = widget();
    if (menu == nullptr || (pane != nullptr && pane->geometry().contains(event->pos())))
    {
        QMdiSubWindow::contextMenuEvent(event);
        return;
    }
    menu->popup(event->globalPos());
    event->accept();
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

QSize CWndMdiFrm::FrameSizeFor(QSize client) const
{
    return client + (size() - contentsRect().size());
}

void CWndMdiFrm::PlaceInVisibleArea(QSize client)
{
    QMdiArea* mdi = mdiArea();
    if (mdi == nullptr)
        return;
    const QSize frame = FrameSizeFor(client);
    const CSize wanted(frame.width(), frame.height());
    // Windows lie in the coordinates of the area's visible part, whatever it is scrolled to.
    // Before the main window is shown the area has no size to go by.
    const QSize visible = mdi->viewport()->size();
    const CRect area = mdi->isVisible() ? CRect(0, 0, visible.width(), visible.height())
                                        : CRect(0, 0, wanted.cx, wanted.cy);
    std::vector<CPoint> taken;
    for (QMdiSubWindow* other : mdi->subWindowList())
    {
        if (other != this && other->isVisible())
            taken.emplace_back(other->x(), other->y());
    }
    setGeometry(platform::ToQRect(MdiGeometry::PlaceNew(area, wanted, taken)));
}

void CWndMdiFrm::KeepInVisibleArea()
{
    QMdiArea* mdi = mdiArea();
    const QWidget* pane = widget();
    if (mdi == nullptr || pane == nullptr || !mdi->isVisible())
        return;
    const QSize client = pane->sizeHint().expandedTo(pane->minimumSizeHint());
    // A pane without a minimum of its own still shows more than a title bar.
    const QSize least = pane->minimumSizeHint().expandedTo(kLeastPane).boundedTo(client);
    const QRect area(QPoint(0, 0), mdi->viewport()->size());
    const QSize needed = FrameSizeFor(least).boundedTo(area.size());
    if (area.contains(geometry()) && width() >= needed.width() && height() >= needed.height())
        return;
    PlaceInVisibleArea(client);
}
