/*
 * Gives windows their common base: numbers and links between them, quote subscriptions,
 * typed-ahead symbols, docking, symbol drops, script commands and the layout record. CreateWnd
 * puts a window into a docked frame; PopOut and Dock move it out and back. Registered windows find
 * each other through one registry keyed by class, and a symbol travels along the link numbers by
 * SetSymbol, whose base version does nothing. Deferred work waits in a second list that
 * ProcessIdleUpdates empties pass by pass. Closing runs OnDestroy, which drops the subscriptions,
 * and the destructor takes the window out of both lists.
 */
#include "CWndFrm.h"

#include "CDC.h"
#include "CFrameCfgDlg.h"
#include "CLockedIntMap.h"
#include "CLockedList.h"
#include "CMainFrame.h"
#include "CSystem.h"
#include "CWndMdiFrm.h"
#include "LeWriter.h"
#include "MdiGeometry.h"
#include "OwnedDialog.h"
#include "QtGdi.h"
#include "QuoteManagerLink.h"
#include "TextHelpers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QWindow>

#include <cctype>
#include <cstring>
#include <sstream>
#include <strings.h>

// The version of the blocks LoadLayout reads; below 3 they carry no variant.
int CWndFrm::s_layoutVersion = CWndFrm::kLayoutVersion;
// While true, CreateWnd skips the default placing and LoadLayout does not apply the frame style.
bool CWndFrm::s_desktopLoading = false;
int CWndFrm::s_montageRepaints = 0;

namespace {

// Set on a window host whose close waits for a modal dialog to go.
constexpr const char* kCloseAfterModal = "pelmoraCloseAfterModal";

// The number SetWndNumber(0) hands out next, kept above the numbers set so far.
int g_nextWndNumber = 1;
// Empty until SetFirstMontageLookup is called, so it is tested before each call.
std::function<CWndFrm*()> g_firstMontage;

// Windows by class. Several windows can share a key, which is why removal goes by key and window
// together.
CLockedIntMap<CWndFrm*, const WndClass*>& Registry()
{
    static CLockedIntMap<CWndFrm*, const WndClass*> registry(20);
    return registry;
}

// (window, pass) pairs waiting for the idle handler.
CLockedList<int, CWndFrm*>& IdleRegistry()
{
    static CLockedList<int, CWndFrm*> registry;
    return registry;
}

// Offers every key press to the window base that contains the focused widget, the way
// messages were pre-translated before they reached their window.
class KeyRouter : public QObject
{
public:
    // Each window's constructor comes here, and the static pointer keeps it to one filter; a
    // second could offer the same key press twice. Before the application object exists nothing is
    // installed, and a later call makes up for it.
    static void Install()
    {
        static KeyRouter* router = nullptr;
        if (router == nullptr && qApp != nullptr)
        {
            router = new KeyRouter;
            router->setParent(qApp);
            qApp->installEventFilter(router);
        }
    }

protected:
    // An application filter sees an event before its receiver does, so true from the nearest
    // enclosing window base keeps the key press from the focused widget.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        for (auto* w = static_cast<QWidget*>(watched); w != nullptr; w = w->parentWidget())
        {
            if (auto* frame = dynamic_cast<CWndFrm*>(w))
                return frame->PreTranslateMessage(static_cast<QKeyEvent*>(event));
        }
        return false;
    }
};

// A script argument: Y sets, N clears, anything else toggles.
bool YesNoToggle(const std::string& argument, bool current)
{
    if (argument == "Y" || argument == "y")
        return true;
    if (argument == "N" || argument == "n")
        return false;
    return !current;
}

} // namespace

CWndFrm::CWndFrm()
{
    // 0 asks for a fresh number; LoadLayout replaces it with the saved one.
    SetWndNumber(0);
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    KeyRouter::Install();
}

CWndFrm::~CWndFrm()
{
    // closeEvent may have run OnDestroy already. The call is qualified because the subclass part
    // is gone by now and just the base cleanup can run.
    if (!m_destroyed)
        CWndFrm::OnDestroy();
    // A waiting idle entry points at this window, so it has to go before the memory does.
    auto& idle = IdleRegistry();
    while (auto* node = idle.Find(this))
        idle.RemoveAt(node);
    // A class that forgot to leave the registry must not leave a dangling entry behind.
    UnregisterWnd();
}

void CWndFrm::InstallKeyRouter()
{
    KeyRouter::Install();
}

int CWndFrm::RegisterWnd()
{
    Registry().Add(GetRuntimeClass(), this);
    return 1;
}

int CWndFrm::UnregisterWnd()
{
    auto& registry = Registry();
    registry.Lock();
    // The keys are collected first and removed after the walk, as removing a pair could take away
    // the node the walk stands on. The search goes by value, so it needs no class to find this
    // window's entries.
    std::vector<const WndClass*> keys;
    for (auto* node = registry.GetFirst(); node; node = registry.GetNext(node))
    {
        if (node->value == this)
            keys.push_back(node->key);
    }
    for (const WndClass* key : keys)
        registry.RemovePair(key, this);
    registry.Unlock();
    return 1;
}

// The result is a snapshot taken under the lock, so a caller may create and register windows while
// it walks the list. A null cls selects every class.
std::vector<CWndFrm*> CWndFrm::GetRegistered(const WndClass* cls)
{
    std::vector<CWndFrm*> windows;
    auto& registry = Registry();
    registry.Lock();
    for (auto* node = registry.GetFirst(); node; node = registry.GetNext(node))
    {
        if (cls == nullptr || node->key == cls)
            windows.push_back(node->value);
    }
    registry.Unlock();
    return windows;
}

std::vector<CWndFrm*> CWndFrm::GetRegistered(const char* className)
{
    const WndClass* cls = FindWndClass(className);
    // An unknown name must not be passed on as a null class, which would select every window.
    return cls ? GetRegistered(cls) : std::vector<CWndFrm*>{};
}

CWndFrm* CWndFrm::FindWndByVariant(const WndClass* cls, int variant)
{
    for (CWndFrm* wnd : GetRegistered(cls))
    {
        if (wnd->m_variant == variant)
            return wnd;
    }
    return nullptr;
}

// The window must come from new: without a main frame it deletes itself, and after a 0 the caller
// must not touch it again.
int CWndFrm::CreateWnd(int iconId, bool popup)
{
    CMainFrame* main = CMainFrame::GetMainFrame();
    if (main == nullptr)
    {
        GetSystem().WriteLog(0, LOG_ERROR, "Failed to create view window");
        delete this;
        return 0;
    }
    m_iconId = iconId;
    CWndMdiFrm* host = main->CreateNewChild(iconId);
    host->SetPane(this);
    // The object name by which FitPane and focusInEvent look for a pane among a window's direct
    // children.
    setObjectName(QString::number(kPaneId));
    m_autoDelete = 1;
    host->SetTitle(host->Title());
    // During desktop loading LoadLayout sets the saved rectangle right after this call, so default
    // placing is skipped here and for popped-out windows below.
    if (!s_desktopLoading)
        PlaceNewDocked(host);
    host->ActivateFrame(true);
    if (popup)
    {
        host->OnPopUp();
        if (!s_desktopLoading)
            PlaceNewPoppedOut();
    }
    return 1;
}

QSize CWndFrm::sizeHint() const
{
    // A window laid out by a layout asks for what its layout needs.
    if (layout() != nullptr)
        return QWidget::sizeHint();
    return {kDefaultWidth, kDefaultHeight};
}

void CWndFrm::PlaceNewDocked(CWndMdiFrm* host)
{
    host->PlaceInVisibleArea(sizeHint().expandedTo(minimumSizeHint()));
}

void CWndFrm::PlaceNewPoppedOut()
{
    CMainFrame* main = CMainFrame::GetMainFrame();
    if (main == nullptr || !isWindow())
        return;
    const QSize client = sizeHint().expandedTo(minimumSizeHint());
    // The title bar and borders: a 400 by 300 client in a 408 by 331 frame gives 8 by 31. FitSize
    // and CentreOn work with the whole frame, so this is added for them and taken off again for
    // resize, which counts the client alone; move takes the frame's corner.
    const QSize frame = frameGeometry().size() - size();
    const CRect screen = platform::FromQRect(main->screen()->availableGeometry());
    const CSize wanted = MdiGeometry::FitSize(
        CSize(client.width() + frame.width(), client.height() + frame.height()), screen);
    const CRect r =
        MdiGeometry::CentreOn(platform::FromQRect(main->frameGeometry()), wanted, screen);
    resize(r.Width() - frame.width(), r.Height() - frame.height());
    move(r.left, r.top);
}

// With the next number at 5, SetWndNumber(0) gives 5 and leaves 6, SetWndNumber(9) leaves 10, and
// SetWndNumber(3) leaves the counter alone. A number read from a desktop is therefore not handed
// out again to a new window.
int CWndFrm::SetWndNumber(int n)
{
    if (n == 0)
    {
        m_wndNumber = g_nextWndNumber++;
        return 1;
    }
    m_wndNumber = n;
    if (n >= g_nextWndNumber)
        g_nextWndNumber = n + 1;
    return 1;
}

CWndMdiFrm* CWndFrm::GetMdiFrame() const
{
    for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget())
    {
        if (auto* frame = dynamic_cast<CWndMdiFrm*>(w))
            return frame;
    }
    return nullptr;
}

// The widget to move, size, restyle or close: the MDI frame while docked, the window itself when
// there is none.
QWidget* CWndFrm::GetHostFrame()
{
    CWndMdiFrm* frame = GetMdiFrame();
    return frame ? static_cast<QWidget*>(frame) : this;
}

// With keep the text also becomes the base caption, which typed-ahead text replaces for a while
// and which Enter, Escape or deleting the last character brings back.
int CWndFrm::SetTitle(const char* text, bool keep)
{
    QString title = QString::fromLatin1(text ? text : "");
    // A frame titles its pane along with itself.
    CWndMdiFrm* frame = GetMdiFrame();
    if (frame == nullptr || frame->GetPane() != this)
        setWindowTitle(title);
    if (frame != nullptr)
        frame->SetTitle(title);
    if (keep)
        CopyText(m_baseCaption, sizeof m_baseCaption, text);
    return 1;
}

int CWndFrm::ActivateWnd()
{
    if (CWndMdiFrm* frame = GetMdiFrame())
    {
        frame->ActivateFrame(true);
        frame->raise();
    }
    else
    {
        activateWindow();
        raise();
    }
    setFocus();
    return 1;
}

void CWndFrm::ApplyFrameStyle()
{
    QWidget* host = GetHostFrame();
    Qt::WindowFlags flags = host->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, (m_flags & kFlagTopMost) != 0);
    flags.setFlag(Qt::FramelessWindowHint, (m_flags & kFlagNoTitleBar) != 0);
    // setWindowFlags hides the widget and can lose its place, so it runs only on a change and the
    // geometry is put back after it.
    if (flags != host->windowFlags())
    {
        QRect geometry = host->geometry();
        host->setWindowFlags(flags);
        host->setGeometry(geometry);
    }
    // The style is applied last to a frame read from a desktop, which was made hidden: this is
    // where it shows.
    if (!host->isVisible())
        host->show();
    // Without a title bar the window paints its own border and grip, so the contents start below
    // the grip and 2 pixels in from the other edges. FitPane reads these margins through
    // contentsRect and must follow.
    if (m_flags & kFlagNoTitleBar)
        setContentsMargins(2, kGrip.bottom, 2, 2);
    else
        setContentsMargins(0, 0, 0, 0);
    FitPane();
    // The style is the last step of placing a window, so it also shows it: a window read from
    // a desktop stays hidden until here.
    host->show();
    update();
}

// Just the size of r counts; the position stays as it is.
int CWndFrm::SetClientSize(const CRect& r)
{
    QWidget* host = GetHostFrame();
    // The frame's title bar and borders, known before the frame is first laid out.
    QSize extra = host == this ? QSize(0, 0) : host->size() - host->contentsRect().size();
    host->resize(r.Width() + extra.width(), r.Height() + extra.height());
    return 1;
}

int CWndFrm::PopOut()
{
    if (IsPoppedOut())
        return 0;
    if (CWndMdiFrm* frame = GetMdiFrame())
        frame->OnPopUp();
    return 1;
}

int CWndFrm::Dock()
{
    CMainFrame* main = CMainFrame::GetMainFrame();
    if (!IsPoppedOut() || main == nullptr)
        return 0;
    // Read before hide, which takes the focus away.
    bool focused = hasFocus();
    QSize client = size();
    // Qt deletes a widget with this attribute once its close is accepted; a docked pane belongs to
    // its frame instead.
    setAttribute(Qt::WA_DeleteOnClose, false);
    hide();
    setWindowFlags(Qt::Widget);
    CWndMdiFrm* host = main->CreateNewChild(m_iconId);
    host->setWidget(this);
    host->SetTitle(windowTitle());
    m_flags &= ~kFlagPoppedOut;
    ApplyFrameStyle();
    // A remembered docked rectangle is used as it stands. Without one, the new frame is sized so
    // that the client area keeps the size it had popped out.
    if (!m_dockRect.IsRectEmpty())
        host->setGeometry(m_dockRect.left, m_dockRect.top, m_dockRect.Width(), m_dockRect.Height());
    else
        SetClientSize(CRect(0, 0, client.width(), client.height()));
    host->ActivateFrame(true);
    show();
    if (focused)
        setFocus();
    return 1;
}

// Switching on or off drops whatever was typed so far.
void CWndFrm::EnableTypeAhead(int on)
{
    m_typeAheadOn = on;
    m_typeAhead[0] = '\0';
}

// Typing i, b, Backspace, c shows "I", "IB", "I" and "IC" in the title; Enter then calls
// SetSymbol("IC") and the base caption returns.
void CWndFrm::OnTypeAheadChar(int ch)
{
    size_t length = std::strlen(m_typeAhead);
    if (ch >= 'a' && ch <= 'z')
        ch = ch - 'a' + 'A';
    // After upper-casing this takes '!' to 'Z', so digits, capitals and signs such as '.' count,
    // while a space (32) does not.
    if (ch >= 33 && ch <= 90)
    {
        // At length 48 one more character still goes in, which makes 49 and the terminator;
        // further ones are dropped.
        if (length <= 48)
        {
            m_typeAhead[length] = static_cast<char>(ch);
            m_typeAhead[length + 1] = '\0';
            SetTitle(m_typeAhead, false);
        }
        return;
    }
    switch (ch)
    {
    case '\r':
        if (length > 0)
        {
            // A copy, so that nothing SetSymbol does to m_typeAhead can change its argument.
            std::string symbol = m_typeAhead;
            SetSymbol(symbol.c_str());
            // A symbol entered by hand ends the link to the master window, as dropping plain text
            // does.
            m_linkNumber = 0;
        }
        m_typeAhead[0] = '\0';
        SetTitle(m_baseCaption, false);
        break;
    case 27:
        m_typeAhead[0] = '\0';
        SetTitle(m_baseCaption, false);
        break;
    case 8:
        // Deleting the only character leaves nothing to show, so the base caption returns instead
        // of an empty title.
        if (length >= 2)
        {
            m_typeAhead[length - 1] = '\0';
            SetTitle(m_typeAhead, false);
        }
        else
        {
            m_typeAhead[0] = '\0';
            SetTitle(m_baseCaption, false);
        }
        break;
    default:
        break;
    }
}

// True stops the key press, false lets it go on to the focused widget. Apart from the keys mapped
// here, a key needs exactly one character of text, so arrows and function keys pass through.
bool CWndFrm::PreTranslateMessage(QKeyEvent* event)
{
    if (!m_typeAheadOn)
        return false;
    int ch = 0;
    switch (event->key())
    {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        ch = '\r';
        break;
    case Qt::Key_Escape:
        ch = 27;
        break;
    case Qt::Key_Backspace:
        ch = 8;
        break;
    default:
        if (event->text().size() == 1)
            ch = event->text().at(0).toLatin1();
        break;
    }
    // toLatin1 gives 0 for a character outside Latin-1, so such a key is passed on as well.
    if (ch == 0)
        return false;
    OnTypeAheadChar(ch);
    return true;
}

// A node's value holds the data type in the upper 16 bits and the count in the lower 16: type 3
// held twice is 0x00030002. A symbol has one node per type, so the nodes with the same key are
// tried in turn.
st_StrMapNode<uint32_t>* CWndFrm::FindSubscription(const char* symbol, int type) const
{
    core::StrMapKey key(symbol);
    for (auto* node = m_subscriptions.FindFirst(key); node;
         node = m_subscriptions.FindNextSame(key, node))
    {
        if (static_cast<int>(node->value >> 16) == type)
            return node;
    }
    return nullptr;
}

// The quote link hears of the first request for a symbol and type; repeated ones just raise the
// count.
int CWndFrm::SubscribeSymbol(const char* symbol, int type)
{
    if (auto* node = FindSubscription(symbol, type))
    {
        // The count has 16 bits; one more would spill into the data type.
        if ((node->value & 0xFFFF) != 0xFFFF)
            ++node->value;
        return 1;
    }
    net::GetQuoteManagerLink().Subscribe(symbol, type);
    m_subscriptions.Add(symbol, (static_cast<uint32_t>(type) << 16) + 1);
    return 1;
}

// Takes back one SubscribeSymbol. The last one removes the node and tells the quote link; a symbol
// and type not held also answers 1.
int CWndFrm::UnsubscribeSymbol(const char* symbol, int type)
{
    auto* node = FindSubscription(symbol, type);
    if (node == nullptr)
        return 1;
    if ((node->value & 0xFFFF) > 1)
    {
        --node->value;
        return 1;
    }
    core::StrMapKey key(symbol);
    m_subscriptions.RemovePair(key, node->value);
    net::GetQuoteManagerLink().Unsubscribe(key.text, type);
    return 1;
}

// Sends one Unsubscribe per symbol and type whatever the count, since the link was told of each
// pair once.
void CWndFrm::UnsubscribeAll()
{
    m_subscriptions.Lock();
    for (auto* node = m_subscriptions.GetFirst(); node; node = m_subscriptions.GetNext(node))
    {
        if ((node->value & 0xFFFF) > 0)
        {
            net::GetQuoteManagerLink().Unsubscribe(node->key, static_cast<int>(node->value >> 16));
            // A count of 0 marks the node as given back, and the test above skips such nodes.
            node->value &= 0xFFFF0000u;
        }
    }
    m_subscriptions.RemoveAll();
    m_subscriptions.Unlock();
}

int CWndFrm::GetSubscribeCount(const char* symbol, int type) const
{
    auto* node = FindSubscription(symbol, type);
    return node ? static_cast<int>(node->value & 0xFFFF) : 0;
}

// Followers are the windows whose link number equals this window's number: from window 4 the
// symbol goes to the registered windows with link 4.
int CWndFrm::SendSymbolToLinked(const char* symbol)
{
    for (CWndFrm* wnd : GetRegistered())
    {
        if (wnd != this && wnd->m_linkNumber == m_wndNumber)
            wnd->SetSymbol(symbol);
    }
    return 1;
}

// The opposite direction, to the window this one follows. Link number 0 means no master, so
// nothing is sent.
int CWndFrm::SendSymbolToMaster(const char* symbol)
{
    for (CWndFrm* wnd : GetRegistered())
    {
        if (wnd != this && m_linkNumber != 0 && wnd->m_wndNumber == m_linkNumber)
            wnd->SetSymbol(symbol);
    }
    return 1;
}

void CWndFrm::SetFirstMontageLookup(std::function<CWndFrm*()> lookup)
{
    g_firstMontage = std::move(lookup);
}

CWndFrm* CWndFrm::GetFirstMontage()
{
    return g_firstMontage ? g_firstMontage() : nullptr;
}

// Tries in turn a montage that follows this window, the one this window follows, and the first
// montage, and creates one as the last resort.
CWndFrm* CWndFrm::FindLinkedMontage()
{
    std::vector<CWndFrm*> montages = GetRegistered("frmTrade");
    for (CWndFrm* wnd : montages)
    {
        if (wnd->m_linkNumber == m_wndNumber)
            return wnd;
    }
    for (CWndFrm* wnd : montages)
    {
        if (m_linkNumber != 0 && wnd->m_wndNumber == m_linkNumber)
            return wnd;
    }
    if (g_firstMontage)
    {
        if (CWndFrm* first = g_firstMontage())
            return first;
    }
    const WndClass* cls = FindWndClass("frmTrade");
    if (cls == nullptr)
        return nullptr;
    CWndFrm* wnd = cls->create();
    // After a failed CreateWnd the window has deleted itself, so the pointer is simply dropped.
    return wnd->CreateWnd(135, false) ? wnd : nullptr;
}

// Reuses a window of the class that already follows this one, otherwise creates one. A new window
// is not linked yet; OnCommand does that for its targets.
CWndFrm* CWndFrm::LinkedOfClass(const char* className, int iconId)
{
    for (CWndFrm* wnd : GetRegistered(className))
    {
        if (wnd->m_linkNumber == m_wndNumber)
            return wnd;
    }
    const WndClass* cls = FindWndClass(className);
    if (cls == nullptr)
        return nullptr;
    CWndFrm* wnd = cls->create();
    return wnd->CreateWnd(iconId, false) ? wnd : nullptr;
}

// Keeps the symbol and value for the next link command; OnCommand clears both once it has handled
// one.
void CWndFrm::SetContext(const char* symbol, int value)
{
    CopyText(m_contextSymbol, sizeof m_contextSymbol, symbol);
    m_contextValue = value;
}

bool CWndFrm::OnCommand(int id)
{
    CWndFrm* target = nullptr;
    switch (id)
    {
    case ID_FRAME_CONFIG:
        OnConfig();
        return true;
    case ID_LINK_MONTAGE:
        // The symbol is tested first because FindLinkedMontage may create a window, which an empty
        // context must not cause.
        if (m_contextSymbol[0] != '\0' && (target = FindLinkedMontage()) != nullptr)
        {
            target->SetSymbol(m_contextSymbol);
            if (m_contextValue != 0)
                target->ReceiveContextValue(m_contextValue);
        }
        break;
    case ID_LINK_TIMESALE:
        target = LinkedOfClass("frmTimeSell", 136);
        break;
    case ID_LINK_CHART:
        target = LinkedOfClass("frmChart", 133);
        break;
    case ID_LINK_NEWS:
        break;
    default:
        return false;
    }
    if (target != nullptr)
    {
        // The montage received its symbol above, ahead of the context value that goes with it.
        if (id != ID_LINK_MONTAGE)
            target->SetSymbol(m_contextSymbol);
        // From here on the target follows this window, so SendSymbolToLinked reaches it and the
        // next link command finds it again.
        target->m_linkNumber = m_wndNumber;
        target->ActivateWnd();
    }
    m_contextSymbol[0] = '\0';
    m_contextValue = 0;
    return true;
}

// A window waits for one pass at a time: while it is queued a further request is dropped, even one
// for another pass.
int CWndFrm::QueueIdleUpdate(int pass)
{
    if (m_idleQueued)
        return 1;
    m_idleQueued = 1;
    IdleRegistry().AddTail(this, pass);
    return 1;
}

int CWndFrm::ProcessIdleUpdates(int pass)
{
    // Take the pass's windows out first: an update may queue its window again, or close
    // another window of the list.
    std::vector<QPointer<CWndFrm>> due;
    auto& registry = IdleRegistry();
    registry.Lock();
    for (auto* node = registry.GetHead(); node;)
    {
        // Read before RemoveAt, which may take the node away.
        auto* next = node->next;
        if (node->value == pass)
        {
            // Cleared before the update runs, so that OnIdleUpdate can queue the window again; it
            // then waits for a later call.
            node->key->m_idleQueued = 0;
            due.emplace_back(node->key);
            registry.RemoveAt(node);
        }
        node = next;
    }
    registry.Unlock();
    // A QPointer turns null when its window is destroyed, so a window closed by an earlier update
    // is passed over.
    for (const QPointer<CWndFrm>& wnd : due)
    {
        if (wnd)
            wnd->OnIdleUpdate(pass);
    }
    return pass < 2 ? 1 : 0;
}

int CWndFrm::OnIdleUpdate(int pass)
{
    (void)pass;
    return 0;
}

// The record holds the number 1, the sender's window number and the symbol, in the order OnDrop
// reads them. The symbol goes along as plain text too, for targets that do not know the format.
// The caller owns the result.
QMimeData* CWndFrm::MakeSymDrag(int wndNumber, const char* symbol)
{
    char record[st_SymDrag::kSize] = {};
    platform::LeWriter w(record, sizeof record);
    w.I32(1);
    w.I32(wndNumber);
    char text[12] = {};
    CopyText(text, sizeof text, symbol);
    w.Text(text);
    auto* data = new QMimeData;
    data->setData(kSymDragFormat, QByteArray(record, sizeof record));
    data->setText(QString::fromLatin1(text));
    return data;
}

int CWndFrm::OnDragEnter(const QMimeData* mime)
{
    if (mime == nullptr)
        return DROPEFFECT_NONE;
    // Tested before the text, because the data from MakeSymDrag has both formats.
    if (mime->hasFormat(kSymDragFormat))
        return DROPEFFECT_LINK;
    if (mime->hasText())
        return DROPEFFECT_COPY;
    return DROPEFFECT_NONE;
}

int CWndFrm::OnDrop(const QMimeData* mime)
{
    if (mime == nullptr)
        return 0;
    if (mime->hasFormat(kSymDragFormat))
    {
        // Only a whole record is read, and the symbol is cut at 11 characters whatever the
        // sender put in its last byte.
        QByteArray bytes = mime->data(kSymDragFormat);
        if (static_cast<size_t>(bytes.size()) < st_SymDrag::kSize)
            return 0;
        platform::LeReader r(bytes.constData(), st_SymDrag::kSize);
        st_SymDrag drag;
        drag.kind = r.I32();
        drag.wndNumber = r.I32();
        r.Text(drag.symbol);
        SetSymbol(drag.symbol);
        // The window now follows the sender. A grid outside any window sends 0, which means no
        // link.
        m_linkNumber = drag.wndNumber;
        return 1;
    }
    if (mime->hasText())
    {
        std::string text = mime->text().toLatin1().toStdString();
        size_t first = text.find_first_not_of(" \t\r\n");
        size_t last = text.find_last_not_of(" \t\r\n");
        // Blanks alone give npos, on which substr would throw, so they become an empty string.
        // Otherwise both ends are trimmed: " ABC\r\n" gives "ABC".
        text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
        // The length is checked before '~' is removed, so "ABCDEFGH~~" with its 10 characters is
        // refused.
        if (text.size() > 9)
            return 0;
        std::erase(text, '~');
        SetSymbol(text.c_str());
        m_linkNumber = 0;
        return 1;
    }
    return 0;
}

// The first word names the command in any letter case and the rest are its arguments. 1 means the
// command is known, even if its arguments were of no use; 0 means this class does not know it.
int CWndFrm::OnScriptCmd(const char* statement)
{
    std::istringstream in(statement ? statement : "");
    std::string word;
    if (!(in >> word))
        return 0;
    auto is = [&](const char* name) { return strcasecmp(word.c_str(), name) == 0; };
    std::string argument;
    if (is("SetPopOut"))
    {
        in >> argument;
        // A missing argument leaves the string empty, which toggles.
        bool out = YesNoToggle(argument, IsPoppedOut());
        if (out && !IsPoppedOut())
            PopOut();
        else if (!out && IsPoppedOut())
            Dock();
        return 1;
    }
    if (is("Config"))
    {
        // The base OnCommand has no case for ID_WND_CONFIG, so this takes effect where a subclass
        // handles it.
        OnCommand(ID_WND_CONFIG);
        return 1;
    }
    if (is("Symbol"))
    {
        in >> argument;
        SetSymbol(argument.c_str());
        return 1;
    }
    if (is("WPos") || is("WSize"))
    {
        int a = 0;
        int b = 0;
        // Both numbers or nothing: a missing one must not make the window 0 by 0.
        if (!(in >> a >> b))
            return 1;
        if (is("WPos"))
            SetWindowPlacement(a, b, width(), height());
        else
            SetWindowPlacement(x(), y(), a, b);
        return 1;
    }
    if (is("TitleBar"))
    {
        in >> argument;
        // The script asks for a title bar while the flag says there is none, so both the current
        // state and the answer are inverted: "TitleBar N" makes noTitle true and sets the flag.
        bool noTitle = !YesNoToggle(argument, (m_flags & kFlagNoTitleBar) == 0);
        m_flags = noTitle ? (m_flags | kFlagNoTitleBar) : (m_flags & ~kFlagNoTitleBar);
        ApplyFrameStyle();
        return 1;
    }
    return 0;
}

void CWndFrm::SetWindowPlacement(int left, int top, int w, int h)
{
    // The window's own placement: a docked window's pane inside its frame.
    setGeometry(left, top, w, h);
}

int CWndFrm::SaveExtra(std::string& out)
{
    (void)out;
    return 0;
}

int CWndFrm::LoadExtra(platform::LeReader& in)
{
    (void)in;
    return 0;
}

int CWndFrm::SaveLayout(void* buffer, int max)
{
    if (buffer == nullptr || max < kLayoutSize)
        return 0;
    QRect r;
    // A docked window saves its frame's rectangle, one without a frame its own outer rectangle
    // with title bar and borders.
    if (CWndMdiFrm* frame = GetMdiFrame())
        r = frame->geometry();
    else
        r = frameGeometry();
    platform::LeWriter w(buffer, static_cast<size_t>(max));
    w.I32(m_flags);
    w.I32(m_iconId);
    w.I32(m_variant);
    w.I32(r.left());
    w.I32(r.top());
    // QRect::right() is left + width - 1, so the exclusive edge is worked out here: left 100 and
    // width 300 give 400, from which LoadLayout gets back 300.
    w.I32(r.left() + r.width());
    w.I32(r.top() + r.height());
    w.I32(m_wndNumber);
    w.I32(m_linkNumber);
    return kLayoutSize;
}

// Creates the window from its record and answers the bytes used. The record is checked before
// CreateWnd, so a bad one makes no window.
int CWndFrm::LoadLayout(const void* block, int length)
{
    // From version 3 on the block carries the variant; an older one leaves m_variant as it is.
    int used = s_layoutVersion >= 3 ? kLayoutSize : kLayoutSizeV2;
    if (block == nullptr || length < used)
        return 0;
    platform::LeReader r(block, static_cast<size_t>(used));
    int flags = r.I32();
    int iconId = r.I32();
    int variant = s_layoutVersion >= 3 ? r.I32() : m_variant;
    CRect rect;
    rect.left = r.I32();
    rect.top = r.I32();
    rect.right = r.I32();
    rect.bottom = r.I32();
    int wndNumber = r.I32();
    int linkNumber = r.I32();
    // 0 takes a new number, as a window that never had one.
    if (!IsScreenRect(rect) || wndNumber < 0 || wndNumber > kMaxWndNumber)
        return 0;

    // CreateWnd starts docked and does the popping out itself, so the flag stays clear until then;
    // the saved flags go in whole afterwards.
    m_flags = flags & ~kFlagPoppedOut;
    m_variant = variant;
    // A failing CreateWnd has deleted this window, so no member may be used on the way out.
    if (!CreateWnd(iconId, (flags & kFlagPoppedOut) != 0))
        return 0;
    m_flags = flags;
    QWidget* host = GetHostFrame();
    if (host == this)
    {
        // The saved rectangle is the outer one while resize counts the client area, so the borders
        // are taken off.
        QSize frame = frameGeometry().size() - size();
        move(rect.left, rect.top);
        resize(rect.Width() - frame.width(), rect.Height() - frame.height());
    }
    else
    {
        host->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    }
    // ApplyFrameStyle also shows the window, so it is left out while a desktop is loading.
    if (!s_desktopLoading)
        ApplyFrameStyle();
    // The saved number replaces the constructor's, so the link numbers other windows saved still
    // match.
    SetWndNumber(wndNumber);
    m_linkNumber = linkNumber;
    return used;
}

// Links, drops, typed-ahead text and scripts all arrive here, so a subclass follows them by
// overriding this one method.
int CWndFrm::SetSymbol(const char* symbol)
{
    (void)symbol;
    return 0;
}

void CWndFrm::OnDestroy()
{
    // Keeps closeEvent and the destructor from running the cleanup a second time.
    m_destroyed = true;
    UnsubscribeAll();
}

void CWndFrm::OnConfig()
{
    platform::OwnedDialog<CFrameCfgDlg> dialog(this, this);
    int answer = dialog.Run();
    if (!dialog)
        return; // it went with this window
    int flags = dialog->GetFlags();
    switch (answer)
    {
    case CFrameCfgDlg::kCommit:
        // Just the top-most and title bar bits are compared and replaced; others such as
        // kFlagPoppedOut stay.
        if (flags != (m_flags & (kFlagTopMost | kFlagNoTitleBar)))
        {
            m_flags = (m_flags & ~(kFlagTopMost | kFlagNoTitleBar)) | flags;
            ApplyFrameStyle();
        }
        break;
    case CFrameCfgDlg::kPopup:
        if (IsPoppedOut())
            Dock();
        else
            PopOut();
        break;
    case CFrameCfgDlg::kClose:
        // Queued, so the close runs after this method and its dialog have left the stack.
        QMetaObject::invokeMethod(GetHostFrame(), &QWidget::close, Qt::QueuedConnection);
        break;
    case CFrameCfgDlg::kConfig:
        OnCommand(ID_WND_CONFIG);
        break;
    case CFrameCfgDlg::kMove:
        // windowHandle is null while the top-level widget has no native window.
        if (QWindow* handle = GetHostFrame()->window()->windowHandle())
            handle->startSystemMove();
        break;
    default:
        break;
    }
}

// True means the close was put off and the event ignored; the caller must then return without
// tearing anything down.
bool CWndFrm::DeferCloseWhileModal(QWidget* host, QCloseEvent* event)
{
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr)
        return false;
    event->ignore();
    // Modal dialogs and boxes run from the stack: the host closes from the outer loop once the
    // one on top is gone, and asks again if another runs then.
    if (!host->property(kCloseAfterModal).toBool())
    {
        // The property keeps repeated close requests from connecting again. With host as the
        // connection's context, Qt drops the call if the host is destroyed first.
        host->setProperty(kCloseAfterModal, true);
        QObject::connect(modal, &QObject::destroyed, host, [host] {
            host->setProperty(kCloseAfterModal, false);
            QMetaObject::invokeMethod(host, &QWidget::close, Qt::QueuedConnection);
        });
    }
    // A dialog of the closing window itself is cancelled; another window's is left to its user.
    if (auto* dialog = qobject_cast<QDialog*>(modal))
    {
        for (QObject* up = dialog->parent(); up != nullptr; up = up->parent())
        {
            if (up == host)
            {
                dialog->reject();
                break;
            }
        }
    }
    return true;
}

void CWndFrm::closeEvent(QCloseEvent* event)
{
    // A close that was put off must leave the subscriptions and the frame alone, as the window
    // lives on.
    if (DeferCloseWhileModal(this, event))
        return;
    if (!m_destroyed)
        OnDestroy();
    // A pane closed inside its frame takes the frame with it.
    if (CWndMdiFrm* frame = GetMdiFrame())
        QMetaObject::invokeMethod(frame, &QWidget::close, Qt::QueuedConnection);
    QWidget::closeEvent(event);
}

// Looks among direct children only, so a pane nested deeper is left to its own parent; without a
// pane nothing happens.
void CWndFrm::FitPane()
{
    if (QWidget* pane = findChild<QWidget*>(QString::number(kPaneId), Qt::FindDirectChildrenOnly))
        pane->setGeometry(contentsRect());
}

void CWndFrm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FitPane();
}

void CWndFrm::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (QWidget* pane = findChild<QWidget*>(QString::number(kPaneId), Qt::FindDirectChildrenOnly))
        pane->setFocus();
}

void CWndFrm::DrawFrameBorder(CDC& dc, const CRect& window, bool active)
{
    // COLORREF keeps its bytes as blue, green, red, so the active grip 0xFF0000 is blue.
    COLORREF topLeft = active ? 0x64FF64 : 0xE1E1E1;
    COLORREF bottomRight = active ? 0xFF3232 : 0x646464;
    COLORREF grip = active ? 0xFF0000 : 0xFF8080;
    dc.Draw3dRect(window, topLeft, bottomRight);
    dc.FillRect(kGrip, grip);
}

void CWndFrm::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (!(m_flags & kFlagNoTitleBar))
        return;
    QPainter painter(this);
    CDC dc(&painter, CRect(0, 0, width(), height()));
    QWidget* active = QApplication::activeWindow();
    DrawFrameBorder(dc, CRect(0, 0, width(), height()),
                    active != nullptr && (active == window() || active->isAncestorOf(this)));
}

void CWndFrm::mousePressEvent(QMouseEvent* event)
{
    QPoint at = event->position().toPoint();
    // The grip counts only without a title bar; with Ctrl held, a left press anywhere on the
    // window starts a move.
    bool inGrip = (m_flags & kFlagNoTitleBar) && kGrip.PtInRect(CPoint(at.x(), at.y()));
    if (event->button() == Qt::LeftButton && (inGrip || (event->modifiers() & Qt::ControlModifier)))
    {
        StartMove(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void CWndFrm::StartMove(const QPoint& globalPos)
{
    m_dragFrom = globalPos;
    setCursor(Qt::SizeAllCursor);
}

void CWndFrm::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragFrom.x() >= 0)
    {
        // The host moves by the step since the last event, and the start point moves along: from x
        // 100 to 107 it shifts by 7. Global positions are needed because local ones shift with the
        // window.
        QPoint now = event->globalPosition().toPoint();
        QWidget* host = GetHostFrame();
        host->move(host->pos() + (now - m_dragFrom));
        m_dragFrom = now;
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void CWndFrm::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_dragFrom.x() >= 0)
    {
        m_dragFrom = QPoint(-1, -1);
        unsetCursor();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void CWndFrm::dragEnterEvent(QDragEnterEvent* event)
{
    int effect = OnDragEnter(event->mimeData());
    if (effect == DROPEFFECT_NONE)
        return event->ignore();
    event->setDropAction(effect == DROPEFFECT_LINK ? Qt::LinkAction : Qt::CopyAction);
    event->accept();
}

void CWndFrm::dragMoveEvent(QDragMoveEvent* event)
{
    int effect = OnDragOver(event->mimeData());
    if (effect == DROPEFFECT_NONE)
        return event->ignore();
    event->setDropAction(effect == DROPEFFECT_LINK ? Qt::LinkAction : Qt::CopyAction);
    event->accept();
}

void CWndFrm::dropEvent(QDropEvent* event)
{
    // OnDragEnter accepts by format alone, so content that cannot be used, such as text of more
    // than 9 characters, is turned away here.
    if (OnDrop(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}
