// The market clock: its faces drawn through a recording device, the timer and the topmost
// re-raise, dragging by the face, the dialog, "MKTCLOCK"/"INIT" and the desktop block.
#include "frmMktClock.h"

#include "CMktClockCfgDlg.h"
#include "CWndMdiFrm.h"
#include "MarketWndFixture.h"
#include "RecordingDC.h"
#include "frmIsldBook.h"

#include <QCheckBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

#include <cstring>

namespace {

using marketwndtest::MarketWndFixture;

class MktClock : public MarketWndFixture
{
protected:
    frmMktClock* MakeClock()
    {
        auto* clock = new frmMktClock;
        clock->show();
        // The size is read right after this by several tests, so the pending events have to run
        // first.
        Settle();
        return clock;
    }
    // Server time hh:mm:ss of the fixture's day.
    void SetServerTime(int hour, int minute, int second)
    {
        // Ties the fixed moment kNow to the given time of day, so the faces can be tested at a
        // chosen time without waiting.
        GetSystem().GetServerClock().SetServerTime(kNow, 2023, 11, 14, hour, minute, second);
    }
    // Runs the events that size a new window.
    static void Settle()
    {
        // Handling one round of events can post further ones, hence more than one pass.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    // Paints into a fresh device as large as the client area and returns the calls in drawing
    // order. Tests may therefore address records by index, and nothing is left over from an
    // earlier paint.
    static std::vector<DcRecord> Draw(const frmMktClock* clock)
    {
        RecordingDC dc(CRect(0, 0, clock->width(), clock->height()));
        clock->Paint(dc);
        return dc.Records();
    }
    // Whether text in the digital face's font of that height fits a client area of width x
    // height: its whole width, and its ascent, on which the digits stand.
    static bool Fits(const std::string& text, int fontHeight, int width, int height)
    {
        LOGFONT lf{};
        // Callers pass negative heights, which in GDI ask for a character height instead of a cell
        // height; the more negative the number, the larger the font.
        lf.lfHeight = fontHeight;
        lf.lfWeight = 300;
        lf.lfPitchAndFamily = 0x20;
        std::strcpy(lf.lfFaceName, "Arial");
        CFont font;
        font.CreateFontIndirect(lf);
        CDC dc;
        dc.SelectFont(&font);
        TEXTMETRIC metrics{};
        dc.GetTextMetrics(&metrics);
        return dc.GetTextExtent(text).cx <= width && metrics.tmAscent <= height;
    }
    static void Send(QWidget* to, QEvent::Type type, Qt::MouseButton button, QPoint at)
    {
        // A release reports no button as still held, as Qt does for real events. The global
        // position is worked out at the moment of sending, so it follows a window that has moved
        // in between.
        QMouseEvent event(type, at, to->mapToGlobal(at), button,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton
                                                             : Qt::MouseButtons(button),
                          Qt::NoModifier);
        QApplication::sendEvent(to, &event);
    }
};

TEST_F(MktClock, TheAnalogFaceDrawsItsMarksAndTheHandsOfThreeFiftyNine)
{
    // The entry lists left, top, right and bottom, then the flags, the mode and the date option.
    // Here that is a 100 by 100 window in mode 1, the analog face.
    GetSystem().WriteCfgStr("MKTCLOCK", "INIT", "0,0,100,100,0,1,0");
    frmMktClock* clock = MakeClock();
    ASSERT_EQ(clock->size(), QSize(100, 100));
    SetServerTime(3, 59, 30);
    const auto records = Draw(clock);
    // Sixty minute marks come first, then the three hands; the index ranges below depend on that
    // order.
    ASSERT_EQ(records.size(), 63u);
    std::map<int, int> widths;
    for (size_t i = 0; i < 60; ++i)
        ++widths[records[i].penWidth];
    // The four quarter marks are 3 wide, the other eight hours 2, and the remaining 48 minutes 1.
    EXPECT_EQ(widths, (std::map<int, int>{{1, 48}, {2, 8}, {3, 4}}));
    EXPECT_EQ(records[1].colour, 0x464646u);
    for (size_t i = 60; i < 63; ++i)
    {
        EXPECT_EQ(records[i].penWidth, 0) << "the hands use the pen the device had";
        EXPECT_EQ(records[i].from, CPoint(50, 50));
    }
    // The 59 minutes do not carry the hour hand towards four: it runs level from the centre at 50
    // to 85.
    EXPECT_EQ(records[60].to, CPoint(85, 50)) << "the hour hand exactly at three";
    Grab(clock, "-clock-analog");
}

TEST_F(MktClock, TheDigitalFaceShowsTheTimeOrTheCountdownInTheClientHeight)
{
    frmMktClock* clock = MakeClock();
    EXPECT_EQ(clock->size(), QSize(200, 60)) << "the size without an INIT entry";
    clock->resize(400, 60);
    // Returns the first text drawn, by value, since the records last only as long as the loop.
    // Without any text it returns an empty record, on which the expectations fail.
    auto text = [&] {
        for (const DcRecord& record : Draw(clock))
        {
            if (record.op == "text")
                return record;
        }
        return DcRecord{};
    };
    EXPECT_EQ(text().text, "15:00:00");
    EXPECT_EQ(text().colour, 0xFF0000u);
    EXPECT_EQ(text().fontWeight, 300);
    // Guards against digits cut off at the right or at their feet: the text is as high as the
    // window unless it would not fit it whole, and then the largest size that fits.
    const std::pair<int, int> sizes[] = {{400, 60}, {180, 60}, {400, 20}};
    for (const auto& [width, height] : sizes)
    {
        // 1 turns on both the date option and the countdown, so each size is tried with the short
        // time and with the much longer countdown text.
        for (int showDate : {0, 1})
        {
            clock->SetOptions(2, showDate, showDate != 0);
            clock->resize(width, height);
            const DcRecord drawn = text();
            EXPECT_TRUE(Fits(drawn.text, drawn.fontHeight, width, height))
                << drawn.text << " at " << drawn.fontHeight << " in " << width << "x" << height;
            // Either the font has the full height of the window, or the next larger one would not
            // fit. If 60 is too high and the clock drew at -40, then -41 must fail, which proves
            // that -40 was the largest.
            EXPECT_TRUE(drawn.fontHeight == -height ||
                        !Fits(drawn.text, drawn.fontHeight - 1, width, height))
                << drawn.text << " at " << drawn.fontHeight << " in " << width << "x" << height;
        }
    }
    clock->resize(400, 60);
    clock->SetOptions(2, 1, false);
    EXPECT_EQ(text().text, "11/14/23 15:00:00");
    // With the date option and the countdown both on, the countdown wins. The fixture's time is
    // 15:00:00, so one hour to the close means 16:00.
    clock->SetOptions(2, 1, true);
    EXPECT_EQ(text().text, "01:00:00 To Market Close");
    Grab(clock, "-clock-countdown");
    clock->SetOptions(2, 0, false);
    Grab(clock, "-clock-digital");
    clock->SetOptions(7, 0, false);
    EXPECT_TRUE(Draw(clock).empty()) << "an unknown mode paints nothing";
}

TEST_F(MktClock, TheTimerRepaintsEachServerSecondAndATopmostClockComesBackOnTop)
{
    MakeFrame();
    auto* clock = new frmMktClock;
    // Set before CreateWnd, so that the window is created as a topmost one.
    clock->SetFlags(clock->GetFlags() | CWndFrm::kFlagTopMost);
    ASSERT_TRUE(clock->CreateWnd(frmMktClock::kIconId, false));
    EXPECT_TRUE(clock->IsTimerRunning());
    // A second window is needed to cover the clock; created later, it starts on top.
    auto* book = new frmIsldBook;
    ASSERT_TRUE(book->CreateWnd(frmIsldBook::kIconId, false));
    QMdiArea* area = frame->GetMdiClient();
    auto top = [&] { return area->subWindowList(QMdiArea::StackingOrder).last(); };
    ASSERT_EQ(top(), book->GetMdiFrame());
    clock->OnTimer();
    ASSERT_EQ(top(), clock->GetMdiFrame());
    // The book is raised again without moving the time, so the next tick finds the second it has
    // already shown and must not touch the stacking.
    book->GetMdiFrame()->raise();
    clock->OnTimer();
    EXPECT_EQ(top(), book->GetMdiFrame()) << "the same second: nothing to do";
    // One second on, the tick has work to do again, and the raise comes with it.
    fixedClock.Advance(1);
    clock->OnTimer();
    EXPECT_EQ(top(), clock->GetMdiFrame());
    // Without the flag a new second must leave the stacking alone, which shows that the raise
    // depends on the flag and not on the repaint.
    clock->SetFlags(clock->GetFlags() & ~CWndFrm::kFlagTopMost);
    book->GetMdiFrame()->raise();
    fixedClock.Advance(1);
    clock->OnTimer();
    EXPECT_EQ(top(), book->GetMdiFrame());
}

TEST_F(MktClock, TheFaceDragsTheWindowAndARightClickConfiguresIt)
{
    frmMktClock* clock = MakeClock();
    clock->move(100, 100);
    const QPoint before = clock->pos();
    // The drag goes from (20, 20) to (50, 35), a move of 30 by 15.
    Send(clock, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(20, 20));
    EXPECT_EQ(clock->cursor().shape(), Qt::SizeAllCursor);
    Send(clock, QEvent::MouseMove, Qt::LeftButton, QPoint(50, 35));
    // The window has already moved, so the same local point now lies 30 by 15 further on the
    // screen. The release must not count that as another move.
    Send(clock, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(50, 35));
    EXPECT_EQ(clock->pos() - before, QPoint(30, 15));

    // Prepared before the right click, because the dialog runs inside the handling of that click.
    prompts.AnswerModal(IDOK, [](void* dialog) {
        auto* dlg = static_cast<CMktClockCfgDlg*>(dialog);
        QCheckBox* showDate = dlg->GetCheck(CMktClockCfgDlg::IDC_SHOW_DATE);
        EXPECT_TRUE(showDate->isEnabled());
        showDate->setChecked(true);
        // click() also sends the clicked signal, which setChecked would not.
        dlg->GetRadio(CMktClockCfgDlg::IDC_ANALOG)->click();
        EXPECT_FALSE(showDate->isEnabled()) << "a date belongs to the digital face";
        EXPECT_FALSE(dlg->GetCheck(CMktClockCfgDlg::IDC_COUNT_TO_OPEN)->isEnabled());
        dlg->GetCheck(CMktClockCfgDlg::IDC_COUNTDOWN)->setChecked(true);
        for (QPushButton* button : dlg->findChildren<QPushButton*>())
        {
            if (button->text() == "Commit")
                button->click();
        }
    });
    Send(clock, QEvent::MouseButtonPress, Qt::RightButton, QPoint(20, 20));
    Send(clock, QEvent::MouseButtonRelease, Qt::RightButton, QPoint(20, 20));
    // Press and release together open the dialog just once.
    ASSERT_EQ(prompts.Texts(), std::vector<std::string>{"Market Clock Config"});
    EXPECT_EQ(clock->GetMode(), 1);
    EXPECT_EQ(clock->GetShowDate(), 1) << "kept while the face is analog";
    // 0x10 is the countdown option, the only flag that was ticked.
    EXPECT_EQ(clock->GetClockFlags(), 0x10);
}

// A hand-edited entry was subtracted before it was clamped: right - left overflowed.
TEST_F(MktClock, AnInitOfExtremeNumbersGivesAClampedSize)
{
    MakeFrame();
    // The width would be 2147483647 + 10, more than an int can hold; it has to end at the upper
    // limit of 4000 while the height stays 60.
    GetSystem().WriteCfgStr("MKTCLOCK", "INIT", "-10,0,2147483647,60,0,2,0");
    auto* wide = new frmMktClock;
    EXPECT_EQ(wide->size(), QSize(4000, 60));
    delete wide;
    // Right lies far left of left, and bottom far above top. Both differences are negative beyond
    // the range of an int and end at the lower limit of 1.
    GetSystem().WriteCfgStr("MKTCLOCK", "INIT", "2147483647,10,-2147483648,-2147483648,0,2,0");
    auto* backwards = new frmMktClock;
    EXPECT_EQ(backwards->size(), QSize(1, 1));
    delete backwards;
}

TEST_F(MktClock, InitComesBackAndTheDesktopBlockWinsOverIt)
{
    MakeFrame();
    // 155 - 5 by 55 - 5 gives the 150 by 50 checked below, and the flags value 3 turns on both
    // topmost and the missing title bar.
    GetSystem().WriteCfgStr("MKTCLOCK", "INIT", "5,5,155,55,3,1,0");
    auto* clock = new frmMktClock;
    EXPECT_EQ(clock->GetMode(), 1);
    EXPECT_EQ(clock->GetFlags() & (CWndFrm::kFlagTopMost | CWndFrm::kFlagNoTitleBar),
              CWndFrm::kFlagTopMost | CWndFrm::kFlagNoTitleBar);
    ASSERT_TRUE(clock->CreateWnd(frmMktClock::kIconId, false));
    Settle();
    EXPECT_EQ(clock->size(), QSize(150, 50));
    clock->SetFlags(clock->GetFlags() & ~CWndFrm::kFlagNoTitleBar);
    clock->SetOptions(2, 1, true);
    char block[64] = {};
    ASSERT_EQ(clock->SaveLayout(block, sizeof block), CWndFrm::kLayoutSize + 12);
    // Three little-endian numbers of four bytes: mode 2, date option 1, flags 0x13.
    EXPECT_EQ(std::string(block + CWndFrm::kLayoutSize, 12),
              std::string("\x02\0\0\0\x01\0\0\0\x13\0\0\0", 12));
    // Deleting the clock writes its state back to INIT. The 17 there is 0x10 for the countdown
    // plus 0x01 for topmost, with the title bar flag gone after the change above.
    delete clock->GetHostFrame();
    EXPECT_STREQ(GetSystem().ReadCfgStr("MKTCLOCK", "INIT"), "0,0,150,50,17,2,1");

    std::string own;
    platform::LeAppender w(own);
    // Mode, date option and flags, each chosen to differ from the 2, 1 and 17 that INIT holds by
    // now.
    for (int value : {1, 0, 0})
        w.I32(value);
    std::string desktop =
        Desktop("frmMktClock", {Layout(frmMktClock::kIconId, 0, 40, own, CRect(10, 10, 250, 90))});
    AppDesktop reader;
    ASSERT_EQ(reader.LoadDesktop(desktop), 1);
    const auto clocks = CWndFrm::GetRegistered(&frmMktClock::kClass);
    ASSERT_EQ(clocks.size(), 1u);
    auto* restored = static_cast<frmMktClock*>(clocks[0]);
    EXPECT_EQ(restored->GetMode(), 1) << "the block's values, not INIT's";
    EXPECT_EQ(restored->GetShowDate(), 0);
    EXPECT_EQ(restored->GetClockFlags(), 0);
    Settle();
    EXPECT_EQ(restored->GetMdiFrame()->geometry(), QRect(10, 10, 240, 80))
        << "the desktop's size, not INIT's";

    // A block that ends early keeps what INIT gave.
    delete restored->GetHostFrame();
    // Written after the deletion, since the clock going away saves its own values over the entry.
    GetSystem().WriteCfgStr("MKTCLOCK", "INIT", "0,0,100,40,0,2,1");
    // Cuts off the date option and the flags, four bytes each, and leaves the mode as the last
    // value. The number after the desktop header is then set to 0x34, 52, to go with the shorter
    // data.
    desktop.resize(desktop.size() - 8);
    desktop.replace(AppDesktop::kDesktopHeader, 4, std::string("\x34\0\0\0", 4));
    ASSERT_EQ(reader.LoadDesktop(desktop), 1);
    auto* shortened = static_cast<frmMktClock*>(CWndFrm::GetRegistered(&frmMktClock::kClass)[0]);
    // The mode still comes from the block, as INIT says 2; only what the block lacks is taken from
    // INIT.
    EXPECT_EQ(shortened->GetMode(), 1);
    EXPECT_EQ(shortened->GetShowDate(), 1) << "from INIT";
}

} // namespace
