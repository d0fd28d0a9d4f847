/*
 * Puts prints and quotes into a last-ticker strip under a clock that moves only when a test
 * advances it, then compares the recorded drawing calls and the bucket weights. The weights are
 * worked out while painting, so a test paints before it reads them. A print counts 15 when fresh
 * and one less for each second of age, and falls into one of 15 buckets by its price relative to
 * the quote. The last test shows the real window instead and logs which regions Qt repaints.
 */
#include "CLastTickerWnd.h"

#include "Clock.h"
#include "MenuTesting.h"
#include "RecordingDC.h"
#include "ScreenTesting.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kWidth = 100;
constexpr int kHeight = 30;

// A strip of 100 x 30 pixels on the quote 10.00 - 10.02, its clock standing still.
class LastTicker : public ::testing::Test
{
protected:
    LastTicker()
    {
        // Create() comes before any print, because a strip without a window drops them.
        strip.Create(&host, CRect(0, 0, kWidth, kHeight), 1611);
        strip.SetQuote(10.00, 10.02);
    }

    std::string Painted()
    {
        RecordingDC dc(CRect(0, 0, kWidth, kHeight));
        strip.Paint(dc);
        return dc.Dump();
    }

    std::string Weights() const
    {
        std::string out;
        for (int weight : strip.GetActivity().GetWeights())
            out += std::to_string(weight) + " ";
        return out;
    }

    platform::FixedClock clock{1'700'000'000};
    // The order of these members matters, since they are destroyed in reverse: the strip goes
    // before its parent, which would otherwise delete a child that is not on the heap, and both go
    // before the clock they were run on.
    platform::ScopedClock scoped{clock};
    QWidget host;
    CLastTickerWnd strip;
};

} // namespace

TEST_F(LastTicker, TheBandsMarkTheQuoteAndAFreshPrintAtTheAskFillsBucketTen)
{
    strip.AddPrint(10.02, 100, 0);
    // The bar of bucket 10 spans 10 * 100 / 15 = 66 to 11 * 100 / 15 = 73 in whole pixels.
    EXPECT_EQ(Painted(), "fill 0,0,30,30 #C8C8FF\n"
                         "fill 70,0,100,30 #C8FFC8\n"
                         "fill 30,0,70,30 #FFFFFF\n"
                         "fill 66,27,73,30 #C0C0C0\n");
    EXPECT_EQ(Weights(), "0 0 0 0 0 0 0 0 0 0 15 0 0 0 0 ");
}

TEST_F(LastTicker, PricesOutsideTheWindowCountAtItsEnds)
{
    strip.AddPrint(10.09, 100, 0);
    strip.AddPrint(9.0, 100, 0);
    // Far beyond the range of an int, so the bucket has to be bounded without the price wrapping
    // round to the wrong end. Each end then holds two fresh prints, 2 * 15 = 30.
    strip.AddPrint(1e300, 100, 0);
    strip.AddPrint(-1e300, 100, 0);
    Painted();
    EXPECT_EQ(Weights(), "30 0 0 0 0 0 0 0 0 0 0 0 0 0 30 ");
}

TEST_F(LastTicker, PrintsWeighLessWithAgeAndTheWalkFreesThoseBehindTheFirstTooOld)
{
    strip.AddPrint(10.01, 100, 0);
    clock.Advance(1);
    strip.AddPrint(10.01, 100, 0);
    clock.Advance(1);
    strip.AddPrint(10.01, 100, 0);
    Painted();
    // Ages 2, 1 and 0 give 13 + 14 + 15 = 42; eight seconds later the same prints give 5 + 6 + 7 =
    // 18.
    EXPECT_EQ(Weights(), "0 0 0 0 0 0 0 42 0 0 0 0 0 0 0 ");
    clock.Advance(8);
    Painted();
    EXPECT_EQ(Weights(), "0 0 0 0 0 0 0 18 0 0 0 0 0 0 0 "); // 8, 9 and 10 seconds old

    // At 15 seconds a print adds nothing; the one at 16 ends the walk, the one behind it goes.
    clock.Advance(7);
    Painted();
    EXPECT_EQ(Weights(), "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 ");
    EXPECT_EQ(strip.GetActivity().GetCount(), 2u);
}

TEST_F(LastTicker, PrintsBeforeTheWindowExistsAreDropped)
{
    CLastTickerWnd unmade;
    unmade.AddPrint(10.01, 100, 0);
    EXPECT_EQ(unmade.GetActivity().GetCount(), 0u);
}

// A strip that is never painted (a style-4 montage, a minimised one) used to keep every print
// of the day.
TEST_F(LastTicker, AStripThatIsNeverPaintedKeepsOnlyTheLastSeconds)
{
    for (int i = 0; i < 60; ++i)
    {
        strip.AddPrint(10.01, 100, 0);
        clock.Advance(1);
    }
    // Adding a print trims the list as well. At the last one the ages 0 to 15 make 16 prints, and
    // the one aged 16, which ends the walk, stays as the seventeenth.
    EXPECT_EQ(strip.GetActivity().GetCount(), 17u);
}

TEST_F(LastTicker, TheMenuSwitchesToTheVwap)
{
    // Six decimals go in and the strip rounds to five, hence 10.12346 below.
    strip.SetVwap(10.123456);
    QTest::mousePress(&strip, Qt::RightButton, {}, QPoint(20, 10));
    auto* menu = strip.findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), "Last Ticker");
    EXPECT_EQ(menu->actions()[1]->text(), "VWAP");
    ChooseAction(menu->actions()[1]);
    EXPECT_EQ(strip.GetMode(), CLastTickerWnd::kModeVwap);
    menu->close();

    RecordingDC dc(CRect(0, 0, kWidth, kHeight));
    strip.Paint(dc);
    ASSERT_EQ(dc.Records().size(), 3u);
    EXPECT_EQ(dc.Records()[0].ToString(), "fill 0,0,100,30 #C0C0C0");
    EXPECT_EQ(dc.Records()[1].ToString(), "frame 0,0,100,30 #FFFFFF");
    EXPECT_EQ(dc.Records()[2].text, "VWAP :   10.12346");
    EXPECT_EQ(dc.Records()[2].format, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    EXPECT_EQ(dc.Records()[2].fontHeight, -11);

    strip.OnCommand(CLastTickerWnd::kCmdLastTicker);
    EXPECT_EQ(strip.GetMode(), CLastTickerWnd::kModeLastTicker);
}

// A quote repaints the strip only when it would look different: a repaint skipped wrongly would
// leave the bands or the bars as an older quote or second drew them.
TEST_F(LastTicker, RefreshRepaintsOnlyWhatWouldLookDifferent)
{
    PaintLog log(strip);
    host.resize(kWidth, kHeight);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    // Discards the repaints that came from showing the window, so the log starts empty.
    log.Take();
    const QRegion all(0, 0, kWidth, kHeight);

    // Both sides rise by a cent, so the spread is still 0.02, and with no prints there are no bars
    // that could move.
    strip.SetQuote(10.01, 10.03); // the bands stay where they were
    strip.Refresh();
    EXPECT_TRUE(log.Take().isEmpty());

    strip.SetQuote(10.01, 10.02);
    strip.Refresh();
    EXPECT_EQ(log.Take(), all) << "the bands moved";

    strip.AddPrint(10.01, 100, 0);
    // Drops the repaint that the print itself asked for; Refresh() within the same second must add
    // none.
    log.Take();
    strip.Refresh();
    EXPECT_TRUE(log.Take().isEmpty());
    clock.Advance(1);
    strip.Refresh();
    EXPECT_EQ(log.Take(), all) << "the print aged";

    strip.SetVwap(10.5);
    strip.Refresh();
    EXPECT_TRUE(log.Take().isEmpty()) << "the strip shows no VWAP";
    strip.OnCommand(CLastTickerWnd::kCmdVwap);
    strip.Refresh();
    EXPECT_EQ(log.Take(), all);
    strip.SetVwap(10.6);
    strip.Refresh();
    EXPECT_EQ(log.Take(), all);
    EXPECT_TRUE(ShowsAsFullRepaint(strip));
}
