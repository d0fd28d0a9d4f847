// Where the running program puts its windows: the main window maximised with the demo desktop
// inside a full HD screen, every window the menus open at its default size inside the visible
// part of the MDI area, the hotkey window centred on the main window, and Cascade and Tile
// arranging the windows without resizing the main window.
#include "AppFixture.h"
#include "CGridCtrl.h"
#include "DemoDesktop.h"
#include "MdiGeometry.h"
#include "QtGdi.h"
#include "TraderConnection.h"
#include "frmAdmFilter.h"
#include "frmAdmManualOrder.h"
#include "frmHotkeyCfg.h"
#include "tests/TestClient.h"
#include "viewAdmFilter.h"
#include "viewAdmManualOrder.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>

#include <map>
#include <set>

namespace {

using namespace e2e;

class WindowPlacementEndToEnd : public AppFixture
{
protected:
    CMainFrame& Frame() { return *app->GetMainFrame(); }

    // The main window as it is maximised on a full HD screen without a window manager.
    void FullHdFrame()
    {
        Frame().showNormal();
        Frame().setGeometry(0, 0, DemoDesktop::kScreenWidth, DemoDesktop::kScreenHeight);
        ASSERT_TRUE(RunIdlePasses(2));
    }

    static std::set<CWndFrm*> OpenWindows()
    {
        const std::vector<CWndFrm*> open = CWndFrm::GetRegistered();
        return {open.begin(), open.end()};
    }

    // The frame lies inside the visible part of the MDI area and shows its whole form, as far
    // as the area allows.
    void ExpectPlaced(QMdiSubWindow* frame, const std::string& name)
    {
        const QRect area = platform::ToQRect(Frame().GetVisibleMdiArea());
        EXPECT_TRUE(area.contains(frame->geometry()))
            << name << " at " << frame->x() << "," << frame->y() << " " << frame->width() << "x"
            << frame->height();
        QWidget* form = frame->widget();
        ASSERT_NE(form, nullptr) << name;
        const QSize margins = frame->size() - frame->contentsRect().size();
        const QSize needed =
            form->sizeHint().expandedTo(form->minimumSizeHint()).boundedTo(area.size() - margins);
        EXPECT_GE(form->width(), needed.width()) << name;
        EXPECT_GE(form->height(), needed.height()) << name;
    }

    // Every docked window lies inside the visible part of the MDI area.
    void ExpectAllInside(const char* when)
    {
        const QRect area = platform::ToQRect(Frame().GetVisibleMdiArea());
        for (QMdiSubWindow* child : Frame().GetMdiClient()->subWindowList())
        {
            EXPECT_TRUE(area.contains(child->geometry()))
                << when << ": " << child->windowTitle().toStdString() << " at " << child->x() << ","
                << child->y() << " " << child->width() << "x" << child->height();
        }
    }
};

} // namespace

TEST_F(WindowPlacementEndToEnd, TheDemoDesktopOpensMaximisedAndFitsAFullHdScreen)
{
    ASSERT_NO_FATAL_FAILURE(UseDemoDesktop());
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    ASSERT_TRUE(RunUntil([] { return CWndFrm::GetRegistered().size() >= 15; }));
    ASSERT_TRUE(RunIdlePasses(2));
    EXPECT_TRUE(Frame().isMaximized());
    // The test screen is smaller than the desktop: what lies beyond is reached by scrolling.
    QMdiArea* mdi = Frame().GetMdiClient();
    EXPECT_TRUE(mdi->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(mdi->verticalScrollBar()->isVisible());

    ASSERT_NO_FATAL_FAILURE(FullHdFrame());
    ExpectAllInside("demo desktop");
    EXPECT_FALSE(mdi->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(mdi->verticalScrollBar()->isVisible());
    // Let the data flow, then show the whole desktop.
    ASSERT_TRUE(QuotesFlow("XAA"));
    Grab(&Frame(), "-demo");
}

TEST_F(WindowPlacementEndToEnd, MenuWindowsOpenAtTheirDefaultSizeInsideTheVisibleArea)
{
    ASSERT_NO_FATAL_FAILURE(UseDemoHotkeys());
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    EXPECT_TRUE(Frame().isMaximized());

    // Setup > Hot Key: a top-level window centred on the main window, showing every row.
    ChooseAction(Frame().GetMenu().Find(AppCommands::ID_HOT_KEY));
    ASSERT_TRUE(RunIdlePasses(2));
    ASSERT_NE(frmHotkeyCfg::GetOpen(), nullptr);
    frmHotkeyCfg& hotkeys = *frmHotkeyCfg::GetOpen();
    ASSERT_TRUE(hotkeys.isWindow());
    const QPoint centre = hotkeys.frameGeometry().center();
    EXPECT_LE((centre - Frame().frameGeometry().center()).manhattanLength(), 4);
    CGridCtrl* rows = hotkeys.findChild<CGridCtrl*>(QString::number(CHotKeyCfgDlg::kListId));
    ASSERT_NE(rows, nullptr);
    ASSERT_GE(rows->GetRowCount(), 6);
    EXPECT_GE(rows->viewport()->height(), rows->GetTotalHeight());
    Grab(&hotkeys, "-hotkeys");
    hotkeys.close();

    ASSERT_NO_FATAL_FAILURE(FullHdFrame());
    const QRect area = platform::ToQRect(Frame().GetVisibleMdiArea());
    // The commands of the Trade, Quotes and Tools menus that open a docked window; those whose
    // window class is not built yet are disabled and passed over.
    const int commands[] = {AppCommands::ID_MONTAGE,
                            AppCommands::ID_MANUAL_ORDER,
                            AppCommands::ID_ACCOUNTS,
                            AppCommands::ID_POSITIONS,
                            AppCommands::ID_ORDERS,
                            AppCommands::ID_TRADES,
                            AppCommands::ID_SHORT_LIST,
                            AppCommands::ID_TRADE_LOG,
                            AppCommands::ID_STATISTIC,
                            32941,
                            AppCommands::ID_TIME_SALE,
                            AppCommands::ID_VIEWER_FIRST,
                            AppCommands::ID_VIEWER_FIRST + 1,
                            AppCommands::ID_HIGH_LOW,
                            AppCommands::ID_TOP_LIST,
                            AppCommands::ID_L1_TICKER,
                            32909,
                            AppCommands::ID_OPTION_CHAIN,
                            AppCommands::ID_CHART,
                            33124,
                            AppCommands::ID_ECN_BOOK,
                            AppCommands::ID_ALERT,
                            AppCommands::ID_BASKET,
                            32922,
                            32927,
                            33106};
    int opened = 0;
    for (int id : commands)
    {
        QAction* item = Frame().GetMenu().Find(id);
        ASSERT_NE(item, nullptr) << id;
        Frame().UpdateCommandUI();
        if (!item->isEnabled())
            continue;
        const std::set<CWndFrm*> before = OpenWindows();
        ChooseAction(item);
        // The size each new window asked for when it opened: a window laid out by a layout
        // asks for more once its data arrives (news headlines, rows).
        std::map<CWndFrm*, QSize> asked;
        for (CWndFrm* wnd : OpenWindows())
            asked.emplace(wnd, wnd->sizeHint());
        ASSERT_TRUE(RunIdlePasses(2));
        for (CWndFrm* wnd : OpenWindows())
        {
            if (before.count(wnd) != 0)
                continue;
            const QSize hint = asked.count(wnd) != 0 ? asked[wnd] : wnd->sizeHint();
            ++opened;
            const std::string name = wnd->GetRuntimeClass() ? wnd->GetRuntimeClass()->name : "?";
            QWidget* host = wnd->GetHostFrame();
            ASSERT_NE(host, wnd) << name << " opened popped out";
            EXPECT_TRUE(area.contains(host->geometry()))
                << name << " at " << host->x() << "," << host->y() << " " << host->width() << "x"
                << host->height();
            EXPECT_GE(wnd->width(), hint.width()) << name;
            EXPECT_GE(wnd->height(), hint.height()) << name;
            // Not a bare title bar, whatever the class asks for; the route status strip is
            // a line or two of cells.
            EXPECT_GE(wnd->width(), 150) << name;
            EXPECT_GE(wnd->height(), name == "wndRouteStat" ? 20 : 50) << name;
        }
    }
    EXPECT_GE(opened, 15);
    Grab(&Frame(), "-menu-windows");
}

TEST_F(WindowPlacementEndToEnd, CascadeAndTileArrangeTheWindowsAndKeepTheMainWindowsSize)
{
    ASSERT_NO_FATAL_FAILURE(UseDemoDesktop());
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    ASSERT_TRUE(RunUntil([] { return CWndFrm::GetRegistered().size() >= 15; }));
    ASSERT_NO_FATAL_FAILURE(FullHdFrame());
    const QSize main = Frame().size();
    QMdiArea* mdi = Frame().GetMdiClient();
    std::map<QMdiSubWindow*, QSize> sizes;
    for (QMdiSubWindow* child : mdi->subWindowList())
        sizes[child] = child->size();

    ChooseAction(Frame().GetMenu().Find(57650)); // Window > Cascade
    ASSERT_TRUE(RunIdlePasses(2));
    EXPECT_EQ(Frame().size(), main);
    ExpectAllInside("cascade");
    for (QMdiSubWindow* child : mdi->subWindowList())
    {
        // Each keeps its size: the demo's windows all fit the area.
        EXPECT_EQ(child->size(), sizes[child]) << child->windowTitle().toStdString();
    }
    Grab(&Frame(), "-cascade");

    ChooseAction(Frame().GetMenu().Find(57651)); // Window > Tile
    ASSERT_TRUE(RunIdlePasses(2));
    EXPECT_EQ(Frame().size(), main);
    const QRect area = platform::ToQRect(Frame().GetVisibleMdiArea());
    // The widest tile is one of the last row's, which may hold fewer windows (one window
    // alone spans the area).
    int widest = 0;
    for (const CRect& tile : MdiGeometry::Tile(Frame().GetVisibleMdiArea(),
                                               static_cast<int>(mdi->subWindowList().size())))
        widest = std::max(widest, tile.Width());
    ASSERT_LE(widest, area.width());
    int covered = 0;
    for (QMdiSubWindow* child : mdi->subWindowList())
    {
        // No window keeps more than its tile asks, bar what its own minimum needs.
        EXPECT_LE(child->width(), std::max(widest, child->minimumSizeHint().width()));
        covered += child->width() * child->height();
    }
    EXPECT_GE(covered, area.width() * area.height() * 9 / 10);
    Grab(&Frame(), "-tile");
}

// Guards the administrator's windows against opening as a bare title bar at the bottom edge or
// past the right edge: every Admin menu window, the Manual Order window the flow opens by
// itself, the Filter window restored from maximised and the mail window.
TEST_F(WindowPlacementEndToEnd, AdministratorWindowsOpenInsideTheVisibleAreaShowingTheirForms)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn({}, "SIM.admin1", "admin"));
    ASSERT_NO_FATAL_FAILURE(FullHdFrame());
    QMdiArea* mdi = Frame().GetMdiClient();

    // A trader's manual order opens its window by itself.
    simserver::test::TestClient trader;
    ASSERT_NO_FATAL_FAILURE(TraderLogOn(trader, broker->OrderServer()->Port()));
    TraderSendsManualOrder(trader);
    ASSERT_TRUE(RunUntil([] { return frmAdmManualOrder::Get() != nullptr; }));
    ASSERT_TRUE(RunIdlePasses(2));
    ExpectPlaced(frmAdmManualOrder::Get()->Frame(), "Manual Order by itself");

    // The Admin menu's windows (its dialogs aside) and the mail window.
    const int commands[] = {32865, 32873, 32866, 32998, 32872, 32861, 32867, 32871,
                            32863, 32862, 32869, 32864, 32773, 32774, 32925};
    int opened = 0;
    for (int id : commands)
    {
        QAction* item = Frame().GetMenu().Find(id);
        ASSERT_NE(item, nullptr) << id;
        Frame().UpdateCommandUI();
        EXPECT_TRUE(item->isEnabled()) << id;
        const QList<QMdiSubWindow*> before = mdi->subWindowList();
        ChooseAction(item);
        ASSERT_TRUE(RunIdlePasses(2));
        for (QMdiSubWindow* frame : mdi->subWindowList())
        {
            if (before.contains(frame))
                continue;
            ++opened;
            ExpectPlaced(frame, item->text().toStdString());
        }
    }
    EXPECT_GE(opened, 14);

    // The Filter window maximised, then restored.
    ASSERT_NE(frmAdmFilter::Get(), nullptr);
    QMdiSubWindow* filter = frmAdmFilter::Get()->Frame();
    filter->showMaximized();
    ASSERT_TRUE(RunIdlePasses(2));
    filter->showNormal();
    ASSERT_TRUE(RunIdlePasses(2));
    ExpectPlaced(filter, "Filter restored");
    Grab(&Frame(), "-admin-windows");
}
