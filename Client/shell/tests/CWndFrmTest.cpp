/*
 * Tests the common base of the child windows through TestWnd, which records the symbols, commands
 * and idle updates it is given. Most tests make a frame, dock one or more windows and then act on
 * them by script, drag and drop, keys or layout blocks. A window sits in a host frame or stands
 * alone when popped out, and its number, link and subscriptions must survive the change. Deletion
 * is often deferred, so tests run the event loop before they look for a window that should be
 * gone, and hold it by QPointer.
 */
#include "CWndFrm.h"

#include "LeWriter.h"
#include "QtGdi.h"
#include "ShellFixture.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <memory>

namespace {

using WindowBase = ShellFixture;

// Lays out a record as two 32-bit numbers followed by the symbol, in a zero-filled buffer. Up to
// 12 symbol bytes are copied, so a symbol of 12 letters leaves no terminator in its field. The
// size argument cuts the record short afterwards.
std::unique_ptr<QMimeData> DragRecord(int kind, int number, const char* symbol, size_t size)
{
    QByteArray bytes(static_cast<int>(st_SymDrag::kSize), '\0');
    platform::LeWriter w(bytes.data(), st_SymDrag::kSize);
    w.I32(kind);
    w.I32(number);
    w.Bytes(symbol, std::min<size_t>(std::strlen(symbol), 12));
    auto mime = std::make_unique<QMimeData>();
    mime->setData(CWndFrm::kSymDragFormat, bytes.left(static_cast<int>(size)));
    return mime;
}

} // namespace

TEST_F(WindowBase, SubscriptionsAreCountedPerWindowAndReleasedOnce)
{
    MakeFrame();
    TestWnd* a = Docked();
    TestWnd* b = Docked();
    // The first subscription of a window for a symbol and type goes to the quote server, a
    // repeated one is merely counted. Window b sends its own, which is why "sub MSFT 0" appears
    // twice.
    a->SubscribeSymbol("MSFT", 0);
    a->SubscribeSymbol("MSFT", 0);
    a->SubscribeSymbol("MSFT", 1);
    b->SubscribeSymbol("MSFT", 0);
    EXPECT_EQ(a->GetSubscribeCount("MSFT", 0), 2);
    EXPECT_EQ(a->GetSubscribeCount("MSFT", 2), 0);
    EXPECT_EQ(quotes.calls, (std::vector<std::string>{"sub MSFT 0", "sub MSFT 1", "sub MSFT 0"}));

    quotes.calls.clear();
    // The count falls from 2 to 1, so nothing is sent. IBM was never subscribed and is ignored;
    // the next release of MSFT reaches 0 and goes out.
    a->UnsubscribeSymbol("MSFT", 0);
    EXPECT_TRUE(quotes.calls.empty());
    a->UnsubscribeSymbol("IBM", 0);
    a->UnsubscribeSymbol("MSFT", 0);
    EXPECT_EQ(quotes.calls, (std::vector<std::string>{"unsub MSFT 0"}));

    // Closing a window releases what it still holds; the other window keeps its own.
    quotes.calls.clear();
    a->GetHostFrame()->close();
    // The closed window is deleted from the event loop, and its release of type 1 is seen after
    // that.
    QTest::qWait(0);
    EXPECT_EQ(quotes.calls, (std::vector<std::string>{"unsub MSFT 1"}));
    EXPECT_EQ(b->GetSubscribeCount("MSFT", 0), 1);
    EXPECT_EQ(CWndFrm::GetRegistered(&TestWnd::kClass).size(), 1u);
}

TEST_F(WindowBase, SymbolsFollowWindowNumbers)
{
    MakeFrame();
    TestWnd* master = Docked();
    TestWnd* follower = Docked();
    TestWnd* other = Docked();
    // A link is the number of the window to follow. The third window has no link set and must stay
    // untouched in both directions.
    follower->SetLinkNumber(master->GetWndNumber());

    master->SendSymbolToLinked("IBM");
    EXPECT_EQ(follower->symbol, "IBM");
    EXPECT_EQ(other->symbol, "");

    follower->SendSymbolToMaster("DELL");
    EXPECT_EQ(master->symbol, "DELL");
    EXPECT_EQ(other->symbol, "");
}

TEST_F(WindowBase, DroppedSymbolRecordsAndTexts)
{
    MakeFrame();
    TestWnd* wnd = Docked();
    // Starts from a link other than those in the records, so the change to 42 can be told from no
    // change.
    wnd->SetLinkNumber(9);

    // A whole record links to its source window.
    auto record = DragRecord(1, 42, "MSFT", st_SymDrag::kSize);
    EXPECT_EQ(wnd->OnDragEnter(record.get()), DROPEFFECT_LINK);
    EXPECT_EQ(wnd->OnDrop(record.get()), 1);
    EXPECT_EQ(wnd->symbol, "MSFT");
    EXPECT_EQ(wnd->GetLinkNumber(), 42);

    // Regression: a short record was read past its end.
    wnd->symbol.clear();
    // One byte less than a full record is refused as a whole, so the link stays 42 as well as the
    // symbol.
    auto shortRecord = DragRecord(1, 7, "IBM", st_SymDrag::kSize - 1);
    EXPECT_EQ(wnd->OnDrop(shortRecord.get()), 0);
    EXPECT_EQ(wnd->symbol, "");
    EXPECT_EQ(wnd->GetLinkNumber(), 42);

    // Regression: a symbol without terminator was read on into whatever followed.
    auto unterminated = DragRecord(1, 7, "ABCDEFGHIJKL", st_SymDrag::kSize);
    EXPECT_EQ(wnd->OnDrop(unterminated.get()), 1);
    // Twelve letters fill the field, and the last is given up for the terminator: eleven remain.
    EXPECT_EQ(wnd->symbol, "ABCDEFGHIJK");

    QMimeData text;
    // Blanks and the tilde are dropped and the rest is made upper case when shown, but the stored
    // symbol keeps the letters as sent.
    text.setText(" ab~c ");
    EXPECT_EQ(wnd->OnDragEnter(&text), DROPEFFECT_COPY);
    EXPECT_EQ(wnd->OnDrop(&text), 1);
    EXPECT_EQ(wnd->symbol, "abc");
    // Plain text names no source window, so the drop clears the link.
    EXPECT_EQ(wnd->GetLinkNumber(), 0);

    // Ten letters are too many for a dropped text, although a record may carry eleven.
    text.setText("ABCDEFGHIJ");
    EXPECT_EQ(wnd->OnDrop(&text), 0);
    QMimeData other;
    other.setData("image/png", "x");
    EXPECT_EQ(wnd->OnDragEnter(&other), DROPEFFECT_NONE);
    EXPECT_EQ(wnd->OnDrop(&other), 0);
    EXPECT_EQ(wnd->symbol, "abc");

    // MakeSymDrag hands over a bare pointer, which the test takes into ownership.
    std::unique_ptr<QMimeData> made(CWndFrm::MakeSymDrag(5, "QQQ"));
    EXPECT_EQ(wnd->OnDrop(made.get()), 1);
    EXPECT_EQ(wnd->symbol, "QQQ");
    EXPECT_EQ(wnd->GetLinkNumber(), 5);
}

TEST_F(WindowBase, ScriptStatements)
{
    MakeFrame();
    TestWnd* wnd = Docked();
    EXPECT_EQ(wnd->OnScriptCmd(""), 0);
    EXPECT_EQ(wnd->OnScriptCmd("Launch now"), 0);

    // The return value tells whether the statement was recognised, and the word is accepted in
    // lower case.
    EXPECT_EQ(wnd->OnScriptCmd("symbol GOOG"), 1);
    EXPECT_EQ(wnd->symbol, "GOOG");
    EXPECT_EQ(wnd->OnScriptCmd("Config"), 1);
    EXPECT_EQ(wnd->commands.back(), CWndFrm::ID_WND_CONFIG);

    // Without an argument the statement toggles the title bar; with N it sets the flag, so a
    // repeat changes nothing.
    EXPECT_EQ(wnd->OnScriptCmd("TitleBar"), 1);
    EXPECT_EQ(wnd->GetFlags() & CWndFrm::kFlagNoTitleBar, CWndFrm::kFlagNoTitleBar);
    EXPECT_EQ(wnd->OnScriptCmd("TitleBar"), 1);
    EXPECT_EQ(wnd->GetFlags() & CWndFrm::kFlagNoTitleBar, 0);
    wnd->OnScriptCmd("TitleBar N");
    wnd->OnScriptCmd("TitleBar N");
    EXPECT_EQ(wnd->GetFlags() & CWndFrm::kFlagNoTitleBar, CWndFrm::kFlagNoTitleBar);

    EXPECT_EQ(wnd->OnScriptCmd("SetPopOut Y"), 1);
    ASSERT_TRUE(wnd->IsPoppedOut());
    EXPECT_EQ(wnd->parentWidget(), nullptr);
    // Y asks for a state and leaves an already popped-out window alone, while the bare word
    // toggles and docks it again.
    wnd->OnScriptCmd("SetPopOut Y");
    EXPECT_TRUE(wnd->IsPoppedOut());
    wnd->OnScriptCmd("SetPopOut");
    EXPECT_FALSE(wnd->IsPoppedOut());
    EXPECT_NE(wnd->GetMdiFrame(), nullptr);

    wnd->OnScriptCmd("WSize 150 90");
    wnd->OnScriptCmd("WPos 7 9");
    EXPECT_EQ(wnd->geometry(), QRect(7, 9, 150, 90));
    // Missing numbers once made the window 0 by 0: the placement stays as it was.
    for (const char* statement : {"WSize", "WSize 40", "WPos", "WPos 3", "WSize x y"})
    {
        // A statement with missing or unreadable numbers still counts as recognised and returns 1.
        EXPECT_EQ(wnd->OnScriptCmd(statement), 1) << statement;
        EXPECT_EQ(wnd->geometry(), QRect(7, 9, 150, 90)) << statement;
    }
}

TEST_F(WindowBase, LayoutBlockRoundTripsByteForByte)
{
    MakeFrame();
    TestWnd* wnd = Docked(30, 40, 220, 150);
    wnd->SetWndNumber(57);
    wnd->SetLinkNumber(3);
    wnd->SetVariant(1);
    wnd->SetFlags(CWndFrm::kFlagTopMost);
    char saved[64] = {};
    ASSERT_EQ(wnd->SaveLayout(saved, sizeof saved), CWndFrm::kLayoutSize);
    // A buffer one byte too small gives 0 instead of a partial block.
    EXPECT_EQ(wnd->SaveLayout(saved, CWndFrm::kLayoutSize - 1), 0);

    auto* loaded = new TestWnd;
    ASSERT_EQ(loaded->LoadLayout(saved, CWndFrm::kLayoutSize), CWndFrm::kLayoutSize);
    char again[64] = {};
    ASSERT_EQ(loaded->SaveLayout(again, sizeof again), CWndFrm::kLayoutSize);
    EXPECT_EQ(std::memcmp(saved, again, CWndFrm::kLayoutSize), 0);
    // Number 57 has been used, so a new window must be numbered from 58 on.
    EXPECT_GE(TestWnd().GetWndNumber(), 58);

    // A block of a version-2 desktop has no variant and is 32 bytes; a shorter one is refused.
    CWndFrm::SetLayoutVersion(2);
    char old[CWndFrm::kLayoutSizeV2] = {};
    platform::LeWriter w(old, sizeof old);
    // Eight values of four bytes make the 32. The corners 10, 20 and 210, 140 give a frame of 200
    // by 120, and 70 becomes the window number.
    for (int value : {0, 184, 10, 20, 210, 140, 70, 0})
        w.I32(value);
    auto* v2 = new TestWnd;
    EXPECT_EQ(v2->LoadLayout(old, sizeof old), CWndFrm::kLayoutSizeV2);
    EXPECT_EQ(v2->GetHostFrame()->geometry(), QRect(10, 20, 200, 120));
    EXPECT_EQ(v2->GetWndNumber(), 70);
    TestWnd shortBlock;
    EXPECT_EQ(shortBlock.LoadLayout(old, sizeof old - 1), 0);
    // The layout version is shared by all windows, so it has to be put back for the tests that
    // follow.
    CWndFrm::SetLayoutVersion(CWndFrm::kLayoutVersion);
}

TEST_F(WindowBase, PoppedOutWindowKeepsItsStateAndDocksWhereItWas)
{
    MakeFrame();
    TestWnd* wnd = Docked(100, 80, 240, 160);
    wnd->SetLinkNumber(4);
    wnd->SubscribeSymbol("MSFT", 0);
    wnd->SetTitle("Orders", true);
    // Popping out discards this frame but not the window inside it, and docking makes another.
    QPointer<CWndMdiFrm> firstHost = wnd->GetMdiFrame();

    ASSERT_EQ(wnd->PopOut(), 1);
    QTest::qWait(0);
    EXPECT_TRUE(firstHost.isNull());
    EXPECT_TRUE(wnd->isWindow());
    EXPECT_TRUE(wnd->isVisible());
    // The dock rectangle holds corners, not a size: 100 + 240 = 340 and 80 + 160 = 240.
    EXPECT_EQ(wnd->GetDockRect(), CRect(100, 80, 340, 240));
    // No release and no second subscription: the window moved between parents without letting go
    // of its quotes.
    EXPECT_TRUE(quotes.calls == std::vector<std::string>{"sub MSFT 0"});

    ASSERT_EQ(wnd->Dock(), 1);
    EXPECT_FALSE(wnd->IsPoppedOut());
    ASSERT_NE(wnd->GetMdiFrame(), nullptr);
    EXPECT_EQ(wnd->GetMdiFrame()->geometry(), QRect(100, 80, 240, 160));
    EXPECT_EQ(wnd->GetMdiFrame()->windowTitle(), "Orders");
    EXPECT_EQ(wnd->GetSubscribeCount("MSFT", 0), 1);
    EXPECT_EQ(wnd->GetLinkNumber(), 4);
    EXPECT_EQ(quotes.calls.size(), 1u);
}

// Guards the frame's system menu run in a loop of its own inside the right-click on its title
// bar, where its "Close" deleted the frame that was still handling the click.
TEST_F(WindowBase, TheSystemMenuPopsUpAndTheRightClickReturnsAtOnce)
{
    CMainFrame& main = MakeFrame();
    CWndMdiFrm* host = main.CreateNewChild(184);
    host->setWidget(new QWidget);
    host->setGeometry(0, 0, 200, 120);
    host->show();
    QTest::qWait(0);
    QMenu* menu = host->systemMenu();
    ASSERT_NE(menu, nullptr);
    // A nested loop would run this, closing the menu before the click returns.
    bool nested = false;
    QTimer::singleShot(0, menu, [&] {
        nested = true;
        menu->close();
    });
    // Halfway between the top of the frame and the top of its content lies the title bar.
    const QPoint title(host->width() / 2, host->widget()->geometry().top() / 2);
    QContextMenuEvent click(QContextMenuEvent::Mouse, title, host->mapToGlobal(title));
    // sendEvent returns after the handler has finished. The zero timer needs an event loop, so it
    // stays pending unless the handler runs one; the qWait further down then lets it fire and
    // close the menu.
    QApplication::sendEvent(host, &click);
    EXPECT_FALSE(nested);
    EXPECT_TRUE(menu->isVisible());
    QTest::qWait(0);
    EXPECT_TRUE(nested);
    delete host;
}

// Guards against new windows that opened as bare title bars, or partly below the visible part
// of the MDI area, and a popped-out one far off the main window.
TEST_F(WindowBase, NewWindowsOpenAtTheirDefaultSizeInsideTheVisibleArea)
{
    struct LargeWnd : TestWnd
    {
        QSize sizeHint() const override { return {3000, 2000}; }
    };
    MakeFrame();
    const QRect area = platform::ToQRect(frame->GetVisibleMdiArea());
    for (int n = 0; n < 3; ++n)
    {
        auto* wnd = new TestWnd;
        ASSERT_EQ(wnd->CreateWnd(184, false), 1);
        // New windows step 24 pixels right and down: 0, 24 and 48.
        EXPECT_EQ(wnd->GetHostFrame()->pos(), QPoint(24 * n, 24 * n));
        EXPECT_EQ(wnd->size(), QSize(CWndFrm::kDefaultWidth, CWndFrm::kDefaultHeight));
    }
    auto* large = new LargeWnd;
    ASSERT_EQ(large->CreateWnd(184, false), 1);
    // A size hint larger than the area is cut to it, and the window starts at the area's corner
    // instead of the next step.
    EXPECT_EQ(large->GetHostFrame()->geometry(), area);

    auto* popped = new TestWnd;
    ASSERT_EQ(popped->CreateWnd(184, true), 1);
    ASSERT_TRUE(popped->isWindow());
    EXPECT_EQ(popped->size(), QSize(CWndFrm::kDefaultWidth, CWndFrm::kDefaultHeight));
    // Centres are whole pixels, so odd sizes may shift them slightly; a total distance of 2 is
    // allowed.
    EXPECT_LE(
        (popped->frameGeometry().center() - frame->frameGeometry().center()).manhattanLength(), 2);
}

TEST_F(WindowBase, CreateWithoutMainFrameFailsAndDeletesTheWindow)
{
    // CreateWnd deletes the window when it fails, so the plain pointer must not be used
    // afterwards. The QPointer shows this by becoming null.
    QPointer<TestWnd> wnd = new TestWnd;
    EXPECT_EQ(wnd->CreateWnd(184, false), 0);
    EXPECT_TRUE(wnd.isNull());
    EXPECT_TRUE(CWndFrm::GetRegistered(&TestWnd::kClass).empty());
}

TEST_F(WindowBase, TypeAheadSetsAnUpperCaseSymbolAndUnlinks)
{
    MakeFrame();
    TestWnd* wnd = Docked();
    wnd->SetTitle("Time/Sale", true);
    wnd->SetLinkNumber(2);
    wnd->EnableTypeAhead(1);
    // Typed letters appear in the title until Return sends them as the symbol, clears the link and
    // restores the title.
    QTest::keyClicks(wnd, "msft");
    EXPECT_EQ(wnd->windowTitle(), "MSFT");
    QTest::keyClick(wnd, Qt::Key_Return);
    EXPECT_EQ(wnd->symbol, "MSFT");
    EXPECT_EQ(wnd->GetLinkNumber(), 0);
    EXPECT_EQ(wnd->windowTitle(), "Time/Sale");

    QTest::keyClicks(wnd, "ab");
    QTest::keyClick(wnd, Qt::Key_Backspace);
    EXPECT_EQ(wnd->windowTitle(), "A");
    // Removing the last letter ends the entry and brings the old title back.
    QTest::keyClick(wnd, Qt::Key_Backspace);
    EXPECT_EQ(wnd->windowTitle(), "Time/Sale");
    EXPECT_STREQ(wnd->GetTypeAhead(), "");
}

TEST_F(WindowBase, IdleUpdatesRunOncePerQueueingInTheirPass)
{
    MakeFrame();
    TestWnd* a = Docked();
    TestWnd* b = Docked();
    // Two requests for the same pass collapse into one update. Pass 0 runs nothing but returns 1
    // while passes 1 and 2 still have work.
    a->QueueIdleUpdate(1);
    a->QueueIdleUpdate(1);
    b->QueueIdleUpdate(2);
    EXPECT_EQ(CWndFrm::ProcessIdleUpdates(0), 1);
    EXPECT_EQ(CWndFrm::ProcessIdleUpdates(1), 1);
    EXPECT_EQ(a->idle, std::vector<int>{1});
    EXPECT_TRUE(b->idle.empty());
    // Deleting the frame takes b with it, and its queued update must go too, or pass 2 would call
    // a deleted window.
    delete b->GetMdiFrame();
    EXPECT_EQ(CWndFrm::ProcessIdleUpdates(2), 0);
    CWndFrm::ProcessIdleUpdates(1);
    EXPECT_EQ(a->idle, std::vector<int>{1});
}

TEST_F(WindowBase, SymbolLinkCommandShowsTheContextSymbolInTheLinkedWindow)
{
    static const WndClass timeSale{"frmTimeSell", &TestWnd::Create};
    RegisterWndClass(timeSale);
    MakeFrame();
    TestWnd* source = Docked();
    source->SetContext("AAPL", 0);
    source->OnCommand(CWndFrm::ID_LINK_TIMESALE);
    // TestWnd registers under its own class, so a new window is made each time; it follows
    // the source.
    std::vector<CWndFrm*> all = CWndFrm::GetRegistered(&TestWnd::kClass);
    ASSERT_EQ(all.size(), 2u);
    // The order of the registered windows is not assumed; the one that is not the source is the
    // new one.
    auto* made = static_cast<TestWnd*>(all[0] == source ? all[1] : all[0]);
    EXPECT_EQ(made->symbol, "AAPL");
    EXPECT_EQ(made->GetLinkNumber(), source->GetWndNumber());
}

TEST_F(WindowBase, AWindowClosedWhileADialogRunsGoesOnceTheDialogIsDone)
{
    // A hotkey or a desktop switch can close windows while a dialog runs its nested event loop,
    // perhaps on the stack of a handler of the closing window: the window outlives the dialog.
    // Its own dialog is cancelled; a box of the main frame is left to the trader.
    CMainFrame& main = MakeFrame();
    struct Case
    {
        const char* name;
        bool poppedOut;
        bool onMainFrame;
    };
    for (const Case& c : {Case{"docked", false, false}, Case{"popped out", true, false},
                          Case{"box of the main frame", false, true}})
    {
        SCOPED_TRACE(c.name);
        TestWnd* wnd = Docked();
        TestWnd* other = Docked();
        if (c.poppedOut)
        {
            ASSERT_EQ(wnd->PopOut(), 1);
        }
        QTest::qWait(0);
        // These pointers become null when the frames are deleted, which shows when the closing
        // really took place.
        std::vector<QPointer<QWidget>> hosts{wnd->GetHostFrame(), other->GetHostFrame()};
        QPointer<CWndFrm> pane = wnd;
        {
            QDialog dialog(c.onMainFrame ? static_cast<QWidget*>(&main) : wnd);
            // Fires inside exec, as a hotkey would. Closing the hosts cancels a dialog that
            // belongs to the window; one on the main frame is still visible and is ended with 7, a
            // result distinct from Rejected.
            QTimer::singleShot(0, &dialog, [&] {
                EXPECT_TRUE(dialog.isVisible());
                for (const QPointer<QWidget>& host : hosts)
                    host->close();
                QTest::qWait(0);
                if (dialog.isVisible())
                    dialog.done(7);
            });
            EXPECT_EQ(dialog.exec(), c.onMainFrame ? 7 : QDialog::Rejected);
            // The window must still exist here, with its frame. The dialog lives on the stack with
            // the window as parent, so deleting the window first would also delete the dialog.
            ASSERT_FALSE(pane.isNull());
            EXPECT_EQ(pane->GetHostFrame(), hosts[0]);
        }
        // The inner block has destroyed the dialog, so both frames can now go; the wait allows up
        // to ten seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return hosts[0].isNull() && hosts[1].isNull(); }, 10000));
        EXPECT_TRUE(pane.isNull());
        EXPECT_TRUE(CWndFrm::GetRegistered(&TestWnd::kClass).empty());
    }
}
