/*
 * Runs the main window: it builds the menus, tool bars, status panes and timer, arranges the
 * docked windows and asks before quitting. The constructor makes only the MDI area and the timer
 * hooks; OnCreate must succeed before the panes, tool bar files or commands are used, because the
 * pointers behind them are null until then. Menu items and buttons reach the frame through
 * CommandRegistry, where RegisterCommands puts lambdas that hold this, so the destructor takes
 * them out again. Each timer tick goes through FrameTimer, which decides whether the panes are
 * refreshed. Session, configuration and link data are read anew at each update rather than kept
 * here, apart from the user menu titles.
 */
#include "CMainFrame.h"

#include "CCfgFile.h"
#include "CDiagDlg.h"
#include "CMdiBackground.h"
#include "CStatusIndicator.h"
#include "CSystem.h"
#include "CWndMdiFrm.h"
#include "Clock.h"
#include "CommandRegistry.h"
#include "FileSave.h"
#include "Folders.h"
#include "FrameSession.h"
#include "LeWriter.h"
#include "MdiGeometry.h"
#include "OrderServerLink.h"
#include "Prompts.h"
#include "QtGdi.h"
#include "QuoteManagerLink.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

// Set by the first frame constructed and cleared by that same frame's destructor; a second frame
// would leave it alone.
CMainFrame* g_mainFrame = nullptr;

// The tool bar file starts with this tag and two 4-byte integers, 4 + 4 + 4 = 12 bytes, before the
// settings of the two bars. SaveToolBars and LoadToolBars must agree on this.
constexpr char kFileTag[4] = {'P', 'T', 'L', 'B'};
constexpr size_t kFileHeader = 12;

// The buttons of tool bar 1 (resource 128) and tool bar 2 (resource 282).
const std::vector<ToolBarButton> kToolBar1 = {{32857, "Logon", ""},
                                              {32858, "Logout", ""},
                                              {0, "", ""},
                                              {32989, "Montage", ""},
                                              {32987, "Time/Sale", ""},
                                              {32961, "Chart", ""},
                                              {32965, "Viewer", ""},
                                              {0, "", ""},
                                              {32935, "Orders", ""},
                                              {32936, "Positions", ""},
                                              {32947, "Trades", ""},
                                              {32931, "Accounts", ""},
                                              {32933, "Event Log", ""},
                                              {0, "", ""},
                                              {32920, "Alerts", ""},
                                              {32925, "Messages", ""}};
const std::vector<ToolBarButton> kToolBar2 = {{32988, "Top List", ""},     {32963, "L1 Ticker", ""},
                                              {32985, "Options", ""},      {32927, "News", ""},
                                              {32922, "Market Clock", ""}, {32928, "Basket", ""},
                                              {32803, "Hot Key", ""}};

constexpr int ID_APP_EXIT = 57665;
constexpr int ID_NOTHING = 57600;
constexpr int ID_WINDOW_ARRANGE = 57649;
constexpr int ID_WINDOW_CASCADE = 57650;
constexpr int ID_WINDOW_TILE = 57651;
constexpr int ID_REMOTE_HELP = 32814;
constexpr int ID_HOME = 32924;
// First ids of consecutive runs that UpdateMenuTexts fills: viewers take 32965 to 32984, ending
// just before Options at 32985, and positions take 32936 and 32937.
constexpr int ID_FIRST_VIEWER = 32965;
constexpr int ID_FIRST_POSITION = 32936;

// The roles are tested from the highest down, so flags with both the admin and the manager bit
// give "Admin"; neither bit gives "Trader".
const char* RoleName(int flags)
{
    if (flags & FrameSession::kRoleAdmin)
        return "Admin";
    if (flags & FrameSession::kRoleManager)
        return "Manager";
    return "Trader";
}

} // namespace

// Returns 0 for a button without script text and 1 once the text went to the script runner. The
// focused widget is looked up at the click, so the same button acts on whichever window has the
// focus then.
int CMainToolBar::OnButtonText(const std::string& text)
{
    if (text.empty())
        return 0;
    CommandRegistry::Get().RunScript(text.c_str(), QApplication::focusWidget());
    return 1;
}

// The hooks capture this, which is sound because the frame timer is a member and ends with the
// frame. The tick source starts as the platform's counter and SetTickSource can replace it later,
// as the timer's handler reads m_ticks on each tick.
CMainFrame::CMainFrame()
    : m_mdi(new QMdiArea(this)),
      m_frameTimer(FrameTimer::Hooks{
          [this](bool mail) { OnMailChanged(mail); },
          [this](const char* text) { statusBar()->showMessage(QString::fromLatin1(text)); },
          [this](const char* text) {
              // Clears the message only while it is still the one this hook was given, so a newer
              // text from elsewhere is not wiped.
              if (statusBar()->currentMessage() == QString::fromLatin1(text))
                  statusBar()->clearMessage();
          }}),
      m_ticks(platform::TickCount)
{
    if (g_mainFrame == nullptr)
        g_mainFrame = this;
    setCentralWidget(m_mdi);
    m_mdi->setObjectName(QStringLiteral("MDICLIENT"));
    // Windows beyond the visible part stay reachable.
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

// The order matters: ticks stop first, then the child windows go while GetMainFrame still returns
// this frame, then the pointer is cleared and the commands are removed. The loop walks a list
// returned by value, so deleting children does not disturb it.
CMainFrame::~CMainFrame()
{
    if (m_timer != nullptr)
        m_timer->stop();
    // Windows of the frame go first, while the frame they ask for still answers.
    for (QMdiSubWindow* child : m_mdi->subWindowList())
        delete child;
    if (g_mainFrame == this)
        g_mainFrame = nullptr;
    // The frame's commands refer to it.
    CommandRegistry& commands = CommandRegistry::Get();
    // These ids, together with the user menu range below, must match what RegisterCommands sets;
    // one left behind would keep a lambda with a dangling this.
    for (int id : {ID_TOOLBAR1, ID_TOOLBAR2, ID_NOTHING, ID_PANE_INDICATOR, ID_APP_EXIT,
                   ID_WINDOW_ARRANGE, ID_WINDOW_CASCADE, ID_WINDOW_TILE})
        commands.Remove(id);
    for (int n = 0; n < kUserMenus; ++n)
        commands.Remove(ID_USER_MENU + n);
}

CMainFrame* CMainFrame::GetMainFrame()
{
    return g_mainFrame;
}

// Call once, before the frame is used. A failing tool bar returns early, with no panes, commands
// or timer made, which is why the destructor and IsTimerRunning test m_timer for null.
bool CMainFrame::OnCreate()
{
    // The menus come first, since the later update calls look up items and popups in them.
    m_menu.Build(menuBar());

    m_toolBar1 = new CMainToolBar;
    m_toolBar2 = new CMainToolBar;
    if (!m_toolBar1->CreateEx(this, ID_TOOLBAR1) || !m_toolBar1->LoadToolBar(kToolBar1) ||
        !m_toolBar2->CreateEx(this, ID_TOOLBAR2) || !m_toolBar2->LoadToolBar(kToolBar2))
        return false;
    m_toolBar1->setWindowTitle(QStringLiteral("ToolBar1"));
    m_toolBar2->setWindowTitle(QStringLiteral("ToolBar2"));
    addToolBar(Qt::TopToolBarArea, m_toolBar1);
    addToolBar(Qt::LeftToolBarArea, m_toolBar2);
    for (CMainToolBar* bar : {m_toolBar1, m_toolBar2})
    {
        bar->SetToolBarInfoForCustomization(nullptr);
        // Marked before LoadToolBars reads the file, so the state at this point is the built-in
        // button set and not the user's saved layout.
        bar->MarkDefaultState();
        bar->SetBitmapPath(GetSystem().GetConfigFolder());
        // Both handlers go through the registry by id at the time of the call, so they can be
        // installed before RegisterCommands has run.
        bar->SetCommandHandler([](int id) { CommandRegistry::Get().Run(id); });
        bar->SetCommandState([](int id) { return CommandRegistry::Get().IsEnabled(id); });
    }
    // Needs both bars with their buttons loaded. The result is ignored on purpose: without a
    // usable file the program starts with the bars as built.
    LoadToolBars();

    QStatusBar* status = statusBar();
    status->setObjectName(QString::number(ID_STATUSBAR));
    m_trader = new QLabel(status);
    m_role = new QLabel(status);
    m_time = new QLabel(status);
    m_indicator = new CStatusIndicator(status);
    status->addPermanentWidget(m_trader);
    status->addPermanentWidget(m_role);
    status->addPermanentWidget(m_time);
    status->addPermanentWidget(m_indicator);

    // Registered before UpdateCommandUI below, which refreshes menus and bars from the commands'
    // state.
    RegisterCommands();
    CDiagDlg::InstallOpener(this);
    // The viewer and position names may change while the program runs: the menus that show
    // them take them as they open.
    for (MainMenu::Popup popup : {MainMenu::kTrade, MainMenu::kQuotes})
        connect(m_menu.popups[popup], &QMenu::aboutToShow, this, [this] { UpdateMenuTexts(); });
    UpdateAdminMenu();
    UpdateMenuTexts();
    UpdateStatusPanes();
    UpdateCommandUI();

    // The frame is the timer's parent, so Qt deletes it with the frame; the destructor only has to
    // stop it.
    m_timer = new QTimer(this);
    m_timer->setInterval(kTimerMs);
    connect(m_timer, &QTimer::timeout, this, [this] { OnTimer(m_ticks()); });
    m_timer->start();

    const char* background = GetSystem().ReadCfgStr("MainWnd", "Background");
    // No configured picture means no background object at all, and the MDI area paints itself.
    // With one configured, a file that fails to load still leaves the object installed, painting
    // its solid colour.
    if (background != nullptr && *background != '\0')
    {
        m_background = std::make_unique<CMdiBackground>();
        m_background->SubclassWindow(m_mdi->viewport());
        std::string path = platform::ToSlashes(background);
        m_background->LoadPicture(path.c_str());
    }
    UpdateCaption();
    return true;
}

// Binds this frame's command ids to its methods. An id added here must also be added to the
// destructor's removal.
void CMainFrame::RegisterCommands()
{
    CommandRegistry& commands = CommandRegistry::Get();
    // The toggle uses isHidden, which tells whether the bar itself was hidden. isVisible would
    // also be false while the frame is not shown, and the toggle and its shown state would then be
    // wrong.
    commands.Set(
        ID_TOOLBAR1, [this] { m_toolBar1->setVisible(m_toolBar1->isHidden()); },
        [this] { return !m_toolBar1->isHidden(); });
    commands.Set(
        ID_TOOLBAR2, [this] { m_toolBar2->setVisible(m_toolBar2->isHidden()); },
        [this] { return !m_toolBar2->isHidden(); });
    commands.Set(ID_NOTHING, [] {});
    commands.Set(ID_PANE_INDICATOR, [this] { m_indicator->Refresh(0); });
    // Exit goes through close, so it takes the same questions and saving in closeEvent as the
    // window's close button.
    commands.Set(ID_APP_EXIT, [this] { close(); });
    commands.Set(ID_WINDOW_CASCADE, [this] { CascadeWindows(); });
    commands.Set(ID_WINDOW_TILE, [this] { TileWindows(); });
    commands.Set(ID_WINDOW_ARRANGE, [this] { ArrangeIcons(); });
    // n is captured by value, so each lambda keeps its own index: id 33006 runs user menu 2.
    for (int n = 0; n < kUserMenus; ++n)
        commands.Set(ID_USER_MENU + n, [this, n] { RunUserMenu(n); });
}

// Section names count from 0, so n = 2 reads "USERDEFMENU2". The script is read when the item is
// chosen, whereas the title is read in LoadUserMenus.
void CMainFrame::RunUserMenu(int n)
{
    char section[32];
    std::snprintf(section, sizeof section, "USERDEFMENU%d", n);
    std::string script = GetSystem().ReadCfgStr(section, "Cmd");
    CommandRegistry::Get().RunScript(script.c_str(), QApplication::focusWidget());
}

// The area takes the frame over, so it appears in the window list that the arranging methods and
// the destructor walk; the caller gets a pointer to use, not to delete. The frame is not
// explicitly shown here.
CWndMdiFrm* CMainFrame::CreateNewChild(int iconId)
{
    auto* frame = new CWndMdiFrm(iconId, m_mdi->viewport());
    m_mdi->addSubWindow(frame);
    // Titled once it is in the area: a titled frame shortens its title to fit again on every
    // step of being added.
    frame->SetTitle(QString::fromLatin1(CWndMdiFrm::GetResourceTitle(iconId).c_str()));
    return frame;
}

// Works out visibility from the session's present role and rights, so it has to be called again
// when these change. The whole menu depends on the role; the trimmed items depend on the rights
// bit and come back when the bit is clear.
void CMainFrame::UpdateAdminMenu()
{
    FrameSession& session = GetFrameSession();
    m_menu.popups[MainMenu::kAdmin]->menuAction()->setVisible(session.HoldsAdminRole());
    bool trim = (session.GetRights() & kRightTrimAdmin) != 0;
    for (int id : kTrimmedAdmin)
    {
        // An id without a menu item is passed over.
        if (QAction* item = m_menu.Find(id))
            item->setVisible(!trim);
    }
    menuBar()->update();
    UpdateCommandUI();
}

// Counts the visible actions ahead of the wanted one. With the second of four menus hidden, the
// fourth gets position 2, not 3. A hidden menu gives -1, so callers must test for that before
// using the result as an index.
int CMainFrame::GetMenuPosition(MainMenu::Popup popup) const
{
    int position = 0;
    for (QAction* action : menuBar()->actions())
    {
        if (action == m_menu.popups[popup]->menuAction())
            return action->isVisible() ? position : -1;
        if (action->isVisible())
            ++position;
    }
    return -1;
}

// Rereads the configured titles, so it can be called again after the configuration changes. A user
// menu with an empty title is hidden, and one that gains a title is shown again.
void CMainFrame::LoadUserMenus()
{
    CSystem& system = GetSystem();
    for (int n = 0; n < kUserMenus; ++n)
    {
        char section[32];
        std::snprintf(section, sizeof section, "USERDEFMENU%d", n);
        m_userTitles[n] = system.ReadCfgStr(section, "Title");
        QAction* item = m_menu.Find(ID_USER_MENU + n);
        item->setText(QString::fromLatin1(m_userTitles[n].c_str()));
        item->setVisible(!m_userTitles[n].empty());
    }
    // One buffer serves both link titles. An empty result leaves the item's present text in place.
    char text[301];
    system.ReadCfgBuf("Link", "RemoteHelpTitle", text, sizeof text);
    if (text[0] != '\0')
        m_menu.Find(ID_REMOTE_HELP)->setText(QString::fromLatin1(text));
    system.ReadCfgBuf("Link", "HomeTitle", text, sizeof text);
    if (text[0] != '\0')
        m_menu.Find(ID_HOME)->setText(QString::fromLatin1(text));
    UpdateCaption();
    UpdateCommandUI();
}

// An empty name falls back to a numbered text that counts from 1, so index 0 becomes "Viewer 1" or
// "Position 1". The fallback is set on every call, so a name that has been removed does not linger
// in the menu.
void CMainFrame::UpdateMenuTexts()
{
    FrameSession& session = GetFrameSession();
    for (int n = 0; n < 20; ++n)
    {
        std::string name = session.GetViewerName(n);
        m_menu.Find(ID_FIRST_VIEWER + n)
            ->setText(name.empty() ? QStringLiteral("Viewer %1").arg(n + 1)
                                   : QString::fromLatin1(name.c_str()));
    }
    for (int n = 0; n < 2; ++n)
    {
        std::string name = session.GetPositionName(n);
        m_menu.Find(ID_FIRST_POSITION + n)
            ->setText(name.empty() ? QStringLiteral("Position %1").arg(n + 1)
                                   : QString::fromLatin1(name.c_str()));
    }
}

// Builds the caption from the session's title each time, so the delay notice cannot pile up and
// disappears once the feed is no longer delayed.
void CMainFrame::UpdateCaption()
{
    std::string caption = GetFrameSession().GetFrameTitle();
    if (net::GetQuoteManagerLink().IsDelayedFeed())
        caption += " (At least 20 minutes delayed feed)";
    setWindowTitle(QString::fromLatin1(caption.c_str()));
}

void CMainFrame::UpdateCommandUI()
{
    m_menu.UpdateCommandUI();
    UpdateToolBars();
}

// The null test allows a call before OnCreate has made the bars.
void CMainFrame::UpdateToolBars()
{
    for (CMainToolBar* bar : {m_toolBar1, m_toolBar2})
    {
        if (bar != nullptr)
            bar->UpdateCommandState();
    }
}

// Writes left, top, right and bottom, 4 bytes each, with right and bottom one past the last pixel:
// a frame at (100, 50) of 800 by 600 gives 100, 50, 900, 650. The frame geometry includes the
// title bar and borders, which LoadFrameState takes off again. A null buffer or one under 16 bytes
// is left untouched.
int CMainFrame::SaveFrameState(void* buffer, int max) const
{
    if (buffer == nullptr || max < 16)
        return 0;
    QRect r = frameGeometry();
    platform::LeWriter w(buffer, static_cast<size_t>(max));
    w.I32(r.left());
    w.I32(r.top());
    w.I32(r.left() + r.width());
    w.I32(r.top() + r.height());
    return 16;
}

// Returns 16 on both paths, the length of the record that SaveFrameState writes.
int CMainFrame::LoadFrameState(const CRect& rect)
{
    // A rectangle that covers the whole of its screen is that of a maximised window.
    const QPoint centre(rect.left + rect.Width() / 2, rect.top + rect.Height() / 2);
    // The centre picks the screen, so a rectangle that overlaps two screens goes by its middle.
    // When the centre lies on no screen, for example after a monitor was removed, the window's
    // present screen is used.
    QScreen* screen = QGuiApplication::screenAt(centre);
    if (screen == nullptr)
        screen = this->screen();
    if (MdiGeometry::CoversScreen(rect, platform::FromQRect(screen->availableGeometry())))
    {
        ShowMaximized(screen);
        return 16;
    }
    // Left maximised before measuring, so the frame size below is that of a normal window.
    if (isMaximized())
        showNormal();
    // Qt's move counts the window frame but resize does not, so the borders are subtracted. With a
    // frame 8 wider and 31 higher than the inside, a rectangle of 800 by 600 gives resize(792,
    // 569).
    QSize frame = frameGeometry().size() - size();
    move(rect.left, rect.top);
    resize(rect.Width() - frame.width(), rect.Height() - frame.height());
    update();
    return 16;
}

void CMainFrame::ShowMaximized(QScreen* on)
{
    // Without a window manager a maximised window keeps its normal geometry: the normal
    // geometry is the screen's available area then, which also takes the window there.
    if (on == nullptr)
        on = screen();
    // Skipped when the window is already maximised on that screen. Otherwise the geometry has to
    // be set before showMaximized, so that the window is on the wanted screen first.
    if (!isMaximized() || on != screen())
        setGeometry(on->availableGeometry());
    showMaximized();
}

// Hidden windows are left out, and a maximised window counts as not minimised. Callers rely on the
// order, since they pair window n with rectangle n.
std::vector<QMdiSubWindow*> CMainFrame::ArrangedWindows(bool minimised, bool stacked) const
{
    std::vector<QMdiSubWindow*> windows;
    for (QMdiSubWindow* child :
         m_mdi->subWindowList(stacked ? QMdiArea::StackingOrder : QMdiArea::CreationOrder))
    {
        if (child->isVisible() && child->isMinimized() == minimised)
            windows.push_back(child);
    }
    return windows;
}

CRect CMainFrame::GetVisibleMdiArea() const
{
    return CRect(0, 0, m_mdi->viewport()->width(), m_mdi->viewport()->height());
}

// Walks the stack from the bottom up and raises each window in turn, so the one that was on top
// ends on top again.
void CMainFrame::CascadeWindows()
{
    std::vector<QMdiSubWindow*> windows = ArrangedWindows(false, true);
    std::vector<CSize> sizes;
    for (QMdiSubWindow* child : windows)
    {
        // Restored before it is measured, so its normal size and not the size of the whole area
        // goes into the cascade.
        if (child->isMaximized())
            child->showNormal();
        sizes.emplace_back(child->width(), child->height());
    }
    const std::vector<CRect> placed = MdiGeometry::Cascade(GetVisibleMdiArea(), sizes);
    for (size_t n = 0; n < windows.size(); ++n)
    {
        windows[n]->setGeometry(platform::ToQRect(placed[n]));
        windows[n]->raise();
    }
}

// Unlike the cascade this sets the size as well as the place, so only the number of windows is
// needed beforehand and the stacking is not touched.
void CMainFrame::TileWindows()
{
    // The windows go into the grid in the order they were opened.
    std::vector<QMdiSubWindow*> windows = ArrangedWindows(false, false);
    const std::vector<CRect> placed =
        MdiGeometry::Tile(GetVisibleMdiArea(), static_cast<int>(windows.size()));
    for (size_t n = 0; n < windows.size(); ++n)
    {
        // A maximised window is restored first so that the tile's geometry applies to a normal
        // window.
        if (windows[n]->isMaximized())
            windows[n]->showNormal();
        windows[n]->setGeometry(platform::ToQRect(placed[n]));
    }
}

void CMainFrame::ArrangeIcons()
{
    std::vector<QMdiSubWindow*> icons = ArrangedWindows(true, false);
    // Needed before front() below, which is undefined on an empty list.
    if (icons.empty())
        return;
    // The first icon's size stands for them all; the icons are then moved but not resized.
    const std::vector<CRect> placed = MdiGeometry::ArrangeIcons(
        GetVisibleMdiArea(), CSize(icons.front()->width(), icons.front()->height()),
        static_cast<int>(icons.size()));
    for (size_t n = 0; n < icons.size(); ++n)
        icons[n]->move(placed[n].left, placed[n].top);
}

// Writes the tag, the integers 1 and 0, then bar 1 and bar 2. The order is part of the format,
// because LoadToolBars reads the bars back in sequence. Needs the bars made by OnCreate.
bool CMainFrame::SaveToolBars() const
{
    std::string bytes(kFileTag, sizeof kFileTag);
    char numbers[8];
    platform::LeWriter w(numbers, sizeof numbers);
    w.I32(1);
    w.I32(0);
    bytes.append(numbers, sizeof numbers);
    m_toolBar1->SaveSetting(bytes);
    m_toolBar2->SaveSetting(bytes);
    return platform::SaveFileAtomic(GetSystem().GetPath(0, kToolBarFile), bytes);
}

bool CMainFrame::LoadToolBars()
{
    QFile file(QString::fromLocal8Bit(GetSystem().GetPath(0, kToolBarFile).c_str()));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    // The length is tested first, so the comparison cannot read past a short file; 11 bytes are
    // refused even with the right tag. The two integers after the tag are skipped, not compared.
    if (static_cast<size_t>(bytes.size()) < kFileHeader ||
        std::memcmp(bytes.constData(), kFileTag, sizeof kFileTag) != 0)
        return false;
    platform::LeReader in(bytes.constData(), static_cast<size_t>(bytes.size()));
    in.Skip(kFileHeader);
    bool ok = true;
    for (CMainToolBar* bar : {m_toolBar1, m_toolBar2})
    {
        in.Skip(CToolBarEx::kSettingLead);
        // The call stands left of && so that the second bar is still read when the first one
        // fails; the other way round, a failure would skip it.
        ok = bar->LoadSetting(in) && ok;
    }
    return ok;
}

// Id 0 asks for the temporary message of the status bar, and an unknown id gives an empty string.
// The labels exist only after OnCreate.
QString CMainFrame::GetPaneText(int id) const
{
    switch (id)
    {
    case ID_PANE_TRADER:
        return m_trader->text();
    case ID_PANE_ROLE:
        return m_role->text();
    case ID_PANE_TIME:
        return m_time->text();
    case 0:
        return statusBar()->currentMessage();
    default:
        return {};
    }
}

void CMainFrame::UpdateStatusPanes()
{
    FrameSession& session = GetFrameSession();
    // The trader of the session in force: none after a logout or a refused logon, the same
    // one while a lost connection is being restored.
    const bool signedIn = net::GetOrderServerLink().IsLoggedOn() ||
                          (session.GetSessionFlags() & CSystem::kSessionActive) != 0;
    // The trader pane joins firm and login with a dot, so firm "ABC" and login "joe" show as
    // "ABC.joe". Signed out, both panes are cleared so that no earlier trader stays on show, while
    // the time below is set either way.
    if (signedIn)
    {
        std::string firm = session.GetFirm();
        std::string login = session.GetLogin();
        m_trader->setText(QString::fromLatin1((firm + "." + login).c_str()));
        m_role->setText(QString::fromLatin1(RoleName(session.GetTraderFlags())));
    }
    else
    {
        m_trader->clear();
        m_role->clear();
    }
    // The server's wall clock, as every time the program shows.
    m_time->setText(
        QString::fromLatin1(GetSystem().GetServerClock().FmtTime(session.GetServerTime()).c_str()));
}

void CMainFrame::OnMailChanged(bool mail)
{
    m_indicator->SetMail(mail);
}

// Tick runs on every call, but the panes and the indicator are redrawn only when it returns true.
// The time comes in as a parameter, so a caller can drive the frame with its own clock.
void CMainFrame::OnTimer(uint64_t nowMs)
{
    if (!m_frameTimer.Tick(nowMs))
        return;
    UpdateStatusPanes();
    m_indicator->update();
}

bool CMainFrame::IsTimerRunning() const
{
    return m_timer != nullptr && m_timer->isActive();
}

// Every way of closing the window ends here. Cancel leaves the timer running and the session's
// figures as they were; only after OK are they cleared and the program ended.
void CMainFrame::closeEvent(QCloseEvent* event)
{
    // The tool bars and the configuration are written whatever the answer.
    SaveToolBars();
    Tovalin_GetCfg()->SaveCfg(nullptr);

    FrameSession& session = GetFrameSession();
    std::string text;
    for (const FrameSession::OvernightBpExcess& over : session.GetOvernightBpAccounts())
    {
        // One line for each account over its limit, with the break put ahead of all but the first.
        // The quit question then follows on its own line, or stands alone when no account is
        // listed.
        if (!text.empty())
            text += "\r\n";
        text += "Account " + over.account +
                " has exceeded Overnight Buying Power.This will generate a Reg T margin call "
                "which can only be met by depositing funds.However, if you sold an overnight "
                "position today, additional OverNight Buying Power may be availabe. Call your "
                "broker for assistance.";
    }
    text += text.empty() ? "Do you want to Quit?" : "\r\nDo you want to Quit?";
    if (platform::MessageBox(text, "Pelmora", MB_OKCANCEL) != IDOK)
    {
        event->ignore();
        return;
    }
    // Stopped before the session is touched, so no further tick starts while the program shuts
    // down.
    if (m_timer != nullptr)
        m_timer->stop();
    session.ClearMinutePnl();
    event->accept();
    // Closing the main frame ends the program, even while popped-out windows, which are
    // top-level windows of their own, are still open.
    QCoreApplication::exit(0);
}
