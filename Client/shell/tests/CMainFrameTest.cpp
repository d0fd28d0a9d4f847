/*
 * Exercises the main frame as a whole: menus that depend on role and configuration, status panes,
 * the one-second timer work, tool bar persistence, quitting and the tiled background. The tests
 * set fake session, order and quote objects from the shared fixture, make a frame, call its update
 * or timer methods and read back the widgets and the counters of the fakes. Configuration that a
 * frame reads while it is built has to be written before MakeFrame. Handlers put into the shared
 * CommandRegistry are taken out again, because it outlives the single test.
 */
#include "CMainFrame.h"

#include "CMdiBackground.h"
#include "CStatusIndicator.h"
#include "CommandRegistry.h"
#include "FileSave.h"
#include "MenuTesting.h"
#include "RecordingDC.h"
#include "ShellFixture.h"
#include "SysColors.h"

#include <QFile>
#include <QMenu>
#include <QTest>

#include <cstring>

namespace {

using MainFrame = ShellFixture;

// Gives an empty string when the file cannot be opened, so a caller has to check the size before
// it looks at the bytes.
std::string ReadFile(const std::string& path)
{
    QFile file(QString::fromLocal8Bit(path.c_str()));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

} // namespace

TEST_F(MainFrame, AdminMenuFollowsRoleAndRights)
{
    // Without a role the Admin menu is absent, which GetMenuPosition reports as -1, and Tools
    // stands at 4. Once Admin is inserted at 3, Tools moves on to 5.
    session.flags = 0;
    CMainFrame& main = MakeFrame();
    EXPECT_EQ(main.GetMenuPosition(MainMenu::kAdmin), -1);
    EXPECT_EQ(main.GetMenuPosition(MainMenu::kTools), 4);
    EXPECT_EQ(main.GetMenuPosition(MainMenu::kHelp), 6);

    session.flags = FrameSession::kRoleManager;
    main.UpdateAdminMenu();
    EXPECT_EQ(main.GetMenuPosition(MainMenu::kAdmin), 3);
    EXPECT_EQ(main.GetMenuPosition(MainMenu::kTools), 5);

    session.flags = FrameSession::kRoleAdmin;
    session.rights = CMainFrame::kRightTrimAdmin;
    main.UpdateAdminMenu();
    int shown = 0;
    // Each action is compared with the trim list by its command id, while the count leaves out
    // separators, which are visible but are no commands.
    for (QAction* item : main.GetMenu().popups[MainMenu::kAdmin]->actions())
    {
        int id = item->data().toInt();
        bool trimmed =
            std::find(std::begin(CMainFrame::kTrimmedAdmin), std::end(CMainFrame::kTrimmedAdmin),
                      id) != std::end(CMainFrame::kTrimmedAdmin);
        EXPECT_EQ(item->isVisible(), !trimmed) << id;
        shown += item->isVisible() && !item->isSeparator();
    }
    EXPECT_EQ(shown, 10); // the 17 window items and Load OM Log, less the eight
}

TEST_F(MainFrame, UserMenusTakeTheirConfiguredTitles)
{
    // Title n belongs to the menu command 33004 + n: section 3 with its empty title hides 33007,
    // and section 4 names 33008 "Run 4".
    CSystem& system = GetSystem();
    for (int n = 0; n < 10; ++n)
    {
        std::string section = "USERDEFMENU" + std::to_string(n);
        system.WriteCfgStr(section.c_str(), "Title",
                           n == 3 ? "" : ("Run " + std::to_string(n)).c_str());
    }
    system.WriteCfgStr("USERDEFMENU0", "Cmd", "NewWindow Montage");
    system.WriteCfgStr("Link", "HomeTitle", "Broker Home");
    CMainFrame& main = MakeFrame();
    main.LoadUserMenus();
    EXPECT_FALSE(main.GetMenu().Find(33007)->isVisible());
    EXPECT_EQ(main.GetMenu().Find(33008)->text(), "Run 4");
    EXPECT_EQ(main.GetMenu().Find(32924)->text(), "Broker Home");

    // The runner writes to this local, so it has to be cleared before the test ends; otherwise the
    // registry would keep a reference to a dead string.
    std::string ran;
    CommandRegistry::Get().SetScriptRunner([&](const char* script, QWidget*) {
        ran = script;
        return 1;
    });
    ChooseAction(main.GetMenu().Find(33004));
    EXPECT_EQ(ran, "NewWindow Montage");
    CommandRegistry::Get().SetScriptRunner({});
}

TEST_F(MainFrame, StatusPanesShowTraderRoleAndServerTime)
{
    session.flags = FrameSession::kRoleManager;
    CMainFrame& main = MakeFrame();
    EXPECT_EQ(main.GetPaneText(CMainFrame::ID_PANE_TRADER), "ACME.joe");
    EXPECT_EQ(main.GetPaneText(CMainFrame::ID_PANE_ROLE), "Manager");
    EXPECT_EQ(main.GetPaneText(CMainFrame::ID_PANE_TIME), "14:30:15");
    // Nobody is shown once the session has ended (a logout or a refused logon).
    session.sessionFlags = 0;
    main.UpdateStatusPanes();
    EXPECT_EQ(main.GetPaneText(CMainFrame::ID_PANE_TRADER), "");
    EXPECT_EQ(main.GetPaneText(CMainFrame::ID_PANE_ROLE), "");
    session.sessionFlags = CSystem::kSessionActive;
    main.UpdateStatusPanes();

    // The indicator: order and quote icons, and the mail icon in front while mail waits.
    CStatusIndicator* indicator = main.GetIndicator();
    using Icon = CStatusIndicator::Icon;
    // The first number is the horizontal offset in steps of 16, the last is the number GetTip
    // takes. Waiting mail takes offset 0 and moves the order icon to 16 and the quote icon to 32,
    // so the width becomes 3 * 16 = 48. The middle number picks the picture and changes with the
    // logon, from 0 to 1 and from 5 to 6.
    EXPECT_EQ(indicator->GetIcons(), (std::vector<Icon>{{0, 0, 1}, {16, 5, 2}}));
    EXPECT_EQ(indicator->GetTip(1), "No Connection to OrderServer!");
    session.mail = true;
    order.loggedOn = true;
    quotes.loggedOn = true;
    // One tick is enough to refresh the indicator; the test makes no separate update call after
    // changing the fakes.
    main.OnTimer(1000);
    EXPECT_EQ(indicator->GetIndicatorWidth(), 48);
    EXPECT_EQ(indicator->GetIcons(), (std::vector<Icon>{{0, 10, 3}, {16, 1, 1}, {32, 6, 2}}));
    EXPECT_EQ(indicator->GetTip(3), "Double Click to Check the Internal Mail Message!");
}

TEST_F(MainFrame, TimerReconnectsOncePerIntervalAndNeverInsideAWalk)
{
    CMainFrame& main = MakeFrame();
    // The first tick connects at once. After that more than the interval must pass: at t0 + 30000
    // exactly 30000 ms have gone by, which is not yet enough.
    session.interval = 30000;
    const uint64_t t0 = 10'000'000'000; // beyond 32 bits of milliseconds
    main.OnTimer(t0);
    EXPECT_EQ(order.heartBeats, 1);
    EXPECT_EQ(quotes.heartBeats, 1);
    EXPECT_EQ(order.connects, 1);
    EXPECT_EQ(order.restarts, 1);

    main.OnTimer(t0 + 1000);
    main.OnTimer(t0 + 30000);
    EXPECT_EQ(order.connects, 1);

    // Regression: a walk in progress went back to the first server at every interval.
    order.attached = true;
    main.OnTimer(t0 + 30001);
    EXPECT_EQ(order.connects, 1);
    EXPECT_EQ(order.restarts, 1);
    order.attached = false;
    main.OnTimer(t0 + 45000);
    EXPECT_EQ(order.connects, 1);
    main.OnTimer(t0 + 60002);
    EXPECT_EQ(order.connects, 2);
    EXPECT_EQ(order.restarts, 2);

    // Logged on: the quote servers come back once per interval.
    order.loggedOn = true;
    main.OnTimer(t0 + 61000);
    main.OnTimer(t0 + 62000);
    EXPECT_EQ(quotes.connects, 1);
    quotes.loggedOn = true;
    main.OnTimer(t0 + 100000);
    EXPECT_EQ(quotes.connects, 1);

    // Without automatic reconnect the quote servers are logged out instead.
    order.loggedOn = false;
    session.sessionFlags = CSystem::kSessionActive | CSystem::kSessionNoAutoReconnect;
    main.OnTimer(t0 + 200000);
    EXPECT_EQ(quotes.logouts, 1);
    EXPECT_EQ(order.connects, 2);
    // Ten calls of OnTimer were made in this test, and each one handled the traffic of both
    // connections once, whatever it decided about connecting.
    EXPECT_EQ(order.traffic, 10);
    EXPECT_EQ(quotes.traffic, 10);
}

TEST_F(MainFrame, MissedHeartBeatIsShownWithoutAModalBoxAndTheTimerIsNotReentered)
{
    CMainFrame& main = MakeFrame();
    order.loggedOn = true;
    order.missed = true;
    int inner = 0;
    // The callback runs inside the outer OnTimer. The nested tick has to return without work, or
    // both heart beat counters would reach 2; the inner counter keeps the callback from nesting
    // more than once.
    order.duringHeartBeat = [&](uint64_t now) {
        // A nested event loop delivering the next tick.
        if (inner++ == 0)
            main.OnTimer(now + 1000);
    };
    main.OnTimer(5000);
    EXPECT_EQ(order.heartBeats, 1);
    EXPECT_EQ(quotes.heartBeats, 1);
    // The message goes to pane 0 instead of a box, since a modal box would run an event loop in
    // the middle of the timer handler.
    EXPECT_TRUE(prompts.Records().empty());
    EXPECT_EQ(main.GetPaneText(0).toStdString(), FrameTimer::kMissedHeartBeat);
    // Still not logged on: the message stays. Logged on again: it goes.
    order.missed = false;
    order.loggedOn = false;
    main.OnTimer(9000);
    EXPECT_EQ(main.GetPaneText(0).toStdString(), FrameTimer::kMissedHeartBeat);
    order.loggedOn = true;
    main.OnTimer(10000);
    EXPECT_EQ(main.GetPaneText(0).toStdString(), "");
}

TEST_F(MainFrame, ToolBarFileRoundTripsAndIsWrittenEvenWhenQuitIsCancelled)
{
    {
        CMainFrame& main = MakeFrame();
        main.GetToolBar(2)->hide();
        main.GetToolBar(1)->LoadToolBar({{32989, "Montage", ""}, {0, "Go", "Symbol MSFT"}});
        // The refused quit leaves the frame open with its timer running, but the tool bar file has
        // been written by then.
        prompts.Answer(IDCANCEL);
        EXPECT_FALSE(main.close());
        EXPECT_TRUE(main.IsTimerRunning());
        ASSERT_EQ(prompts.Texts(), std::vector<std::string>{"Do you want to Quit?"});
    }
    std::string bytes = ReadFile(temp.Path() + "DEFTLB.tlb");
    ASSERT_GE(bytes.size(), 12u);
    // The explicit length of 12 is needed because the expected header contains zero bytes; built
    // from the literal alone the string would end after five characters.
    EXPECT_EQ(bytes.substr(0, 12), std::string("PTLB\x01\0\0\0\0\0\0\0", 12));

    CMainFrame& again = MakeFrame();
    EXPECT_TRUE(again.GetToolBar(2)->isHidden());
    EXPECT_EQ(again.GetToolBar(1)->GetButtons().size(), 2u);
    EXPECT_EQ(again.GetToolBar(1)->GetButtons()[1].script, "Symbol MSFT");

    // A foreign file leaves the bars as their resources define them.
    ASSERT_TRUE(platform::SaveFileAtomic(temp.Path() + "DEFTLB.tlb", "XXXXsomething else"));
    CMainFrame& fresh = MakeFrame();
    EXPECT_FALSE(fresh.GetToolBar(2)->isHidden());
    EXPECT_GT(fresh.GetToolBar(1)->GetButtons().size(), 2u);
}

// A viewer section renamed while the program runs shows its new name the next time the menu
// opens.
TEST_F(MainFrame, ViewerMenuTextsFollowTheirNames)
{
    CMainFrame& main = MakeFrame();
    QAction* first = main.GetMenu().Find(32965);
    EXPECT_EQ(first->text(), "Viewer 1");
    session.viewer0 = "Tech";
    // The signal is raised directly, which refreshes the texts without showing a popup.
    emit main.GetMenu().popups[MainMenu::kQuotes]->aboutToShow();
    EXPECT_EQ(first->text(), "Tech");
    EXPECT_EQ(main.GetMenu().Find(32966)->text(), "Viewer 2");
}

TEST_F(MainFrame, QuitListsAccountsOverOvernightBuyingPower)
{
    CMainFrame& main = MakeFrame();
    // Both accounts and the question share one box: each account adds its own text ending in a
    // line break, and the question comes last.
    session.overBp = {{"A1", 10}, {"B2", 20}};
    prompts.Answer(IDOK);
    EXPECT_TRUE(main.close());
    ASSERT_EQ(prompts.Texts().size(), 1u);
    std::string text = prompts.Texts()[0];
    // Searching backwards from position 0 can match only at the start, so this checks what the
    // text begins with.
    EXPECT_EQ(text.rfind("Account A1 has exceeded Overnight Buying Power.", 0), 0u);
    EXPECT_NE(text.find("assistance.\r\nAccount B2 has"), std::string::npos);
    EXPECT_NE(text.find("assistance.\r\nDo you want to Quit?"), std::string::npos);
    EXPECT_FALSE(main.IsTimerRunning());
    EXPECT_EQ(session.pnlCleared, 1);
}

TEST_F(MainFrame, CommandsWithoutHandlersAreDisabledAndToolBarTogglesAreChecked)
{
    CMainFrame& main = MakeFrame();
    main.UpdateCommandUI();
    // No handler is registered for this command, so it is greyed; the tool bar command below is
    // enabled without the test registering anything.
    EXPECT_FALSE(main.GetMenu().Find(32989)->isEnabled());
    QAction* bar2 = main.GetMenu().Find(CMainFrame::ID_TOOLBAR2);
    EXPECT_TRUE(bar2->isEnabled());
    EXPECT_TRUE(bar2->isChecked());
    ChooseAction(bar2);
    main.UpdateCommandUI();
    EXPECT_TRUE(main.GetToolBar(2)->isHidden());
    EXPECT_FALSE(bar2->isChecked());

    bool ran = false;
    CommandRegistry::Get().Set(32989, [&] { ran = true; });
    main.UpdateCommandUI();
    EXPECT_TRUE(main.GetMenu().Find(32989)->isEnabled());
    // Button 3 of bar 1 carries command 32989, so a click on it must reach the handler just
    // registered.
    ChooseAction(main.GetToolBar(1)->actions().at(3));
    EXPECT_TRUE(ran);
    CommandRegistry::Get().Remove(32989);

    // Buttons made again from saved settings (a desktop's tool bar block) keep the state of
    // their commands instead of coming back all enabled.
    std::string settings;
    main.GetToolBar(1)->SaveSetting(settings);
    platform::LeReader in(settings.data(), settings.size());
    // SaveSetting writes a lead of kSettingLead bytes that LoadSetting expects to have been
    // consumed already.
    in.Skip(CToolBarEx::kSettingLead);
    ASSERT_TRUE(main.GetToolBar(1)->LoadSetting(in));
    // The test calls no update after Remove, so the disabled state has to be worked out while the
    // buttons are rebuilt.
    EXPECT_FALSE(main.GetToolBar(1)->actions().at(3)->isEnabled()) << "no Montage handler";
}

TEST_F(MainFrame, ToolBarsFollowTheCommandsAtEveryWaitAndAMenuAsItOpens)
{
    CMainFrame& main = MakeFrame();
    main.UpdateCommandUI();
    QAction* item = main.GetMenu().Find(32989);
    QAction* button = main.GetToolBar(1)->actions().at(3);
    ASSERT_EQ(button->data().toInt(), 32989);
    ASSERT_FALSE(item->isEnabled());
    ASSERT_FALSE(button->isEnabled());

    CommandRegistry::Get().Set(32989, [] {});
    // UpdateToolBars brings the button up to date; the menu item is checked after its menu has
    // opened.
    main.UpdateToolBars();
    EXPECT_TRUE(button->isEnabled());
    QMenu* menu = nullptr;
    // The action may also belong to widgets that are not menus, so the first holder that is a
    // QMenu is taken.
    for (QObject* holder : item->associatedObjects())
        menu = menu != nullptr ? menu : qobject_cast<QMenu*>(holder);
    ASSERT_NE(menu, nullptr);
    menu->popup(QPoint(0, 0));
    EXPECT_TRUE(item->isEnabled());
    menu->close();

    CommandRegistry::Get().Remove(32989);
    // No update is called after Remove: opening the menu is what has to disable the item.
    menu->popup(QPoint(0, 0));
    EXPECT_FALSE(item->isEnabled());
    menu->close();
}

TEST(MdiBackground, TilesItsPictureAndKeepsTheColourForABadFile)
{
    platform::TempFolder temp;
    QPixmap picture(100, 50);
    picture.fill(Qt::red);
    std::string bmp = temp.Path() + "back.bmp";
    ASSERT_TRUE(picture.save(QString::fromLocal8Bit(bmp.c_str()), "BMP"));
    std::string bad = temp.Path() + "bad.bmp";
    ASSERT_TRUE(platform::SaveFileAtomic(bad, "not a picture"));

    CMdiBackground background;
    // An unreadable picture is refused with 0, and painting falls back to one fill in the system's
    // workspace colour.
    EXPECT_EQ(background.LoadPicture(bad.c_str()), 0);
    RecordingDC dc(CRect(0, 0, 250, 120));
    background.Paint(dc, CRect(0, 0, 250, 120));
    ASSERT_EQ(dc.Of("fill").size(), 1u);
    EXPECT_EQ(dc.Of("fill")[0].colour, GetSysColor(COLOR_APPWORKSPACE));

    ASSERT_EQ(background.LoadPicture(bmp.c_str()), 1);
    dc.Clear();
    background.Paint(dc, CRect(0, 0, 250, 120));
    std::vector<DcRecord> images = dc.Of("image");
    // Tiles of 100 by 50 need three columns and three rows to cover 250 by 120, hence 9. The last
    // starts at 200, 100 and runs past the edge at full size.
    ASSERT_EQ(images.size(), 9u);
    EXPECT_EQ(images.back().rect, CRect(200, 100, 300, 150));
    EXPECT_TRUE(dc.Of("fill").empty());
}

TEST_F(MainFrame, GrabShowsDockedAndPoppedOutWindows)
{
    // Both the setting and the picture file must be in place before MakeFrame, which loads the
    // background.
    GetSystem().WriteCfgStr("MainWnd", "Background", (temp.Path() + "tile.bmp").c_str());
    QPixmap tile(40, 40);
    tile.fill(QColor(0, 96, 128));
    ASSERT_TRUE(tile.save(QString::fromLocal8Bit((temp.Path() + "tile.bmp").c_str()), "BMP"));
    CWndMdiFrm::SetResourceTitle(184, "Orders");
    CMainFrame& main = MakeFrame();
    ASSERT_NE(main.GetBackground(), nullptr);
    EXPECT_TRUE(main.GetBackground()->HasPicture());
    Docked(10, 10, 260, 160);
    Docked(300, 60, 260, 160);
    TestWnd* popped = Docked(40, 240, 200, 120);
    popped->PopOut();
    // Lets pending events run, so that the popped-out window's former frame is gone and two
    // subwindows remain.
    QTest::qWait(0);

    EXPECT_EQ(main.GetMdiClient()->subWindowList().size(), 2);
    EXPECT_TRUE(popped->isWindow() && popped->isVisible());
    QImage shot = main.grab().toImage();
    // When the variable is set, the picture is also saved to that path for viewing; the checks do
    // not depend on it.
    const char* out = std::getenv("PELMORA_GRAB");
    if (out != nullptr)
        shot.save(out);
    // The background shows between the windows.
    QMdiArea* client = main.GetMdiClient();
    // The grab covers the whole main window, so the point near the client's lower right corner is
    // translated into its coordinates. The tile has a single colour, so its offset does not
    // matter.
    QPoint free = client->mapTo(&main, QPoint(client->width() - 5, client->height() - 5));
    EXPECT_EQ(shot.pixelColor(free), QColor(0, 96, 128));
}
