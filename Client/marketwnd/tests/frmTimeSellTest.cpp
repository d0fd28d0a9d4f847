// The time and sale window: its symbol and subscriptions, live prints and how they are
// drawn, batch mode and the idle catch-up, NYSE quote lines, the history sent again, the
// scroll bar and header, the settings dialog and the desktop block.
#include "frmTimeSell.h"

#include "CColorSwatch.h"
#include "CColumnChooser.h"
#include "CQuoteMessageHandlers.h"
#include "CTmSaleCfgDlg.h"
#include "Clock.h"
#include "QuoteEventRecords.h"
#include "TmSaleFixture.h"
#include "WireWriter.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPaintEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <cstring>

namespace {

using tmsaletest::TmSaleFixture;

// Adds to the shared fixture a way to send prints as wire packets. Fire hands a print straight to
// the listeners, while Dispatch goes through the quote handler and with it through the batch mode.
class TimeSale : public TmSaleFixture
{
protected:
    // A print of IBM through the quote handler, as the server sends it.
    static void Dispatch(CQuoteMessageHandlers& handlers, double price)
    {
        simserver::WireWriter w = simserver::WireWriter::ByteType(15);
        // The time is written as its distance from the base 1700000000, here 0, so the handler
        // must be given the same base with SetTimeBase.
        w.Str("IBM").Price(price).Qty(100).Word(0x4001).Delta(1700000000, 1700000000).Byte('t');
        const std::vector<uint8_t> packet = w.Finish();
        handlers.DispatchQuote(reinterpret_cast<const char*>(packet.data()),
                               static_cast<int>(packet.size()));
    }
};

// Catches the rectangles a widget paints.
class PaintLog : public QObject
{
public:
    // Install it after pending paints have been processed, or they are logged too. Qt takes the
    // filter away when the log is destroyed.
    explicit PaintLog(QWidget* widget) { widget->installEventFilter(this); }
    std::vector<QRect> rects;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            rects.push_back(static_cast<QPaintEvent*>(event)->rect());
        // False passes the event on, so the widget still paints as usual.
        return false;
    }
};

TEST_F(TimeSale, ASymbolIsSubscribedShownInTheCaptionAndReleased)
{
    // Fired before the window exists, so the row counted below can come only from the stored
    // prints.
    Fire("IBM", Print(10.5, 300));
    frmTimeSell* wnd = MakeTimeSale("IBM");
    EXPECT_EQ(quotes.Take(), "+IBM/0 +IBM/2");
    EXPECT_EQ(wnd->windowTitle(), "       IBM");
    EXPECT_EQ(wnd->GetList()->GetRows().GetCount(), 1) << "the stored prints are shown";
    // The same symbol again returns 0 and sends nothing.
    EXPECT_EQ(wnd->SetSymbol("IBM"), 0);
    EXPECT_EQ(quotes.Take(), "");
    wnd->SetSymbol("MSFT");
    // The old symbol is released before the new one is subscribed, and its rows are gone from the
    // list.
    EXPECT_EQ(quotes.Take(), "-IBM/0 -IBM/2 +MSFT/0 +MSFT/2");
    EXPECT_EQ(wnd->GetList()->GetRows().GetCount(), 0);
    wnd->close();
    // The order of the releases on closing is not part of the check, so the log is sorted. They
    // are expected from close() itself, with no event processing in between.
    std::sort(quotes.log.begin(), quotes.log.end());
    EXPECT_EQ(quotes.Take(), "-MSFT/0 -MSFT/2");
}

TEST_F(TimeSale, BothWindowsOpenWithAClientAreaOfTwoHundredByThreeHundred)
{
    MakeFrame();
    auto* prints = new frmTimeSell;
    ASSERT_EQ(prints->CreateWnd(frmTimeSell::kIconId, false), 1);
    auto* venues = new wndEcnTmSell;
    ASSERT_EQ(venues->CreateWnd(wndEcnTmSell::kIconId, false), 1);
    // The size is read after the waiting layout and resize events have run.
    QApplication::processEvents();
    EXPECT_EQ(prints->size(), QSize(200, 300));
    EXPECT_EQ(venues->size(), QSize(200, 300));
}

// Paints into a recording context and reads the fills and texts back, so colours, widths and
// wording are checked without comparing pixels.
TEST_F(TimeSale, ADefaultListIsBlackWithWhiteRowsAndFourColumns)
{
    frmTimeSell* wnd = MakeTimeSale();
    CTmSaleList* list = wnd->GetList();
    Fire("IBM", Print(10.25, 200, 0x0105, 'n'));
    RecordingDC dc(CRect(0, 0, list->width(), list->height()));
    list->Paint(dc, CRect(0, 0, list->width(), list->height()));
    const std::vector<DcRecord> fills = dc.Of("fill");
    ASSERT_FALSE(fills.empty());
    // The first fill is the background, laid before anything else is drawn.
    EXPECT_EQ(fills.front().colour, 0u) << "black background";
    std::string header;
    for (const DcRecord& record : dc.Of("text"))
    {
        // Texts that start above one row height belong to the header; those below are cells and
        // have to be white.
        if (record.rect.top < list->GetRowHeight())
            header += record.text + "@" + std::to_string(record.rect.Width()) + " ";
        else
            EXPECT_EQ(record.colour, 0xFFFFFFu) << record.text;
    }
    EXPECT_EQ(header, "Price@30 Qty@40 Time@60 Exch@30 ");
    // "NYSE" may be cut with an ellipsis to fit its 30 pixels.
    const std::string texts = "10.25|200|" + TimeText(1700000000) + "|N";
    // Compares only up to the N of the exchange name, because the rest may have been cut.
    EXPECT_EQ(RowTexts(list).substr(0, texts.size()), texts);
}

// One case of the cell test: the grid flags, the print, and the texts expected in the row, each
// followed by a bar.
struct CellRow
{
    const char* name;
    int grid;
    st_TmSale print;
    const char* texts;
};

class PrintCells : public TimeSale, public ::testing::WithParamInterface<CellRow>
{
};

// Shows one print under nine columns and compares the texts drawn. A column with nothing to show
// adds no text, so the expected line can be shorter than the column list.
TEST_P(PrintCells, ShowWhatTheColumnsAndFlagsAsk)
{
    frmTimeSell* wnd = MakeTimeSale();
    TmSaleSettings settings = wnd->GetList()->GetSettings();
    // The last id, 12, is no known column: it is drawn empty and leaves no text in any of the
    // cases.
    settings.columns = {kTsColPrice, kTsColQty, kTsColExch, kTsColFlag, kTsColSymb,
                        kTsColBid,   kTsColAsk, kTsColBxA,  12};
    // Wider than the default 30, so that names and quotes are not cut.
    settings.widths = {60, 60, 60, 60, 60, 60, 60, 60, 60};
    settings.grid = GetParam().grid;
    wnd->GetList()->SetSettings(settings);
    CSymbolData* ibm = GetSymbol("IBM", 1);
    // The quote columns read these fields, which gives "10", "10.5" and "3 x 4" at the end of each
    // expected row.
    ibm->m_bid = 10;
    ibm->m_ask = 10.5;
    ibm->m_bidSize = 3;
    ibm->m_askSize = 4;
    Fire("IBM", GetParam().print);
    EXPECT_EQ(RowTexts(wnd->GetList()), GetParam().texts);
}

// The high byte of the print's flags is its condition letter: 0x4601 carries 0x46, an 'F', which
// is shown, while 0x40 is '@' and leaves the cell without text. With grid flag 0x04 the 250 shares
// are shown as 2 hundreds.
INSTANTIATE_TEST_SUITE_P(
    Table, PrintCells,
    ::testing::Values(CellRow{"Plain",
                              0,
                              {10.5, 250, 0x4601, 1700000000, 't', nullptr, nullptr},
                              "10.5|250|NASD|F|IBM|10|10.5|3 x 4|"},
                      CellRow{"SharesInHundreds",
                              0x04,
                              {10.5, 250, 0x4001, 1700000000, 't', nullptr, nullptr},
                              "10.5|2|NASD|IBM|10|10.5|3 x 4|"},
                      CellRow{"AtSignIsNoCondition",
                              0x08,
                              {10.5, 1, 0x4000, 1700000000, 'p', nullptr, nullptr},
                              "10.5|1|P|IBM|10|10.5|3 x 4|"},
                      CellRow{"IndexPrint",
                              0,
                              {10.5, 0, 0, 1700000000, '$', nullptr, nullptr},
                              "10.5|0|XXX$|IBM|10|10.5|3 x 4|"}),
    [](const auto& row) { return std::string(row.param.name); });

// One case of the colour test: the print's flags and the colour number its texts must have.
struct ColourRow
{
    const char* name;
    int flags;
    uint32_t colour;
};

class PrintColours : public TimeSale, public ::testing::WithParamInterface<ColourRow>
{
};

// Draws one print and compares the colour of its texts, so the table shows which flag wins when a
// print carries two.
TEST_P(PrintColours, FollowThePlaceAgainstTheQuote)
{
    frmTimeSell* wnd = MakeTimeSale();
    TmSaleSettings settings = wnd->GetList()->GetSettings();
    // Each colour is its position plus one, so a recorded colour tells which entry was used: 1 is
    // the background at position 0, and 6 is position 5.
    settings.colours = {0x000001, 0x000002, 0x000003, 0x000004, 0x000005, 0x000006, 0x000007};
    wnd->GetList()->SetSettings(settings);
    Fire("IBM", Print(10, 100, GetParam().flags));
    RecordingDC dc(CRect(0, 0, 300, 300));
    wnd->GetList()->DrawRow(dc, *wnd->GetList()->GetRows().GetNewest(), 20);
    for (const DcRecord& text : dc.Of("text"))
        EXPECT_EQ(text.colour, GetParam().colour) << text.text;
    EXPECT_EQ(dc.Of("fill").front().colour, 1u);
}

// The outer place wins over the touching one: 0x5 takes the above-ask colour 2, and 0xA the
// below-bid colour 6. With ask and bid both set, 0x3 gives 3 and not the 5 of the bid alone. No
// flag gives the middle colour 4.
INSTANTIATE_TEST_SUITE_P(Table, PrintColours,
                         ::testing::Values(ColourRow{"AskAndAboveAsk", 0x5, 2},
                                           ColourRow{"BidAndBelowBid", 0xA, 6},
                                           ColourRow{"AskAndBid", 0x3, 3}, ColourRow{"Bid", 0x2, 5},
                                           ColourRow{"None", 0x0, 4}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(TimeSale, MonitoredRowsTakeTheMonitorColoursFromTheExchOn)
{
    frmTimeSell* wnd = MakeTimeSale();
    CTmSaleList* list = wnd->GetList();
    TmSaleSettings settings = list->GetSettings();
    // Exch comes second, so the row has a cell before it and cells after it, and the place where
    // the colours change can be seen.
    settings.columns = {kTsColPrice, kTsColExch, kTsColQty, kTsColTime};
    settings.grid = TmSaleSettings::kNyseTape;
    settings.colours[kTsTape] = 0x0000AA;
    // Holds two names, and a print from either is monitored: 'p' matches ARCA and 'n' matches NYSE
    // below.
    settings.monitor = "NYSE ARCA";
    settings.monitorText = 0x00FF00;
    settings.monitorBack = 0x404040;
    list->SetSettings(settings);
    // Turns a drawn row into a line of its fills and texts in drawing order, each with its colour
    // in decimal and texts cut to two characters. 16777215 is white, 4210752 is 0x404040, 65280 is
    // 0x00FF00 and 170 is 0xAA.
    auto draw = [&](const st_TmSaleRow& row) {
        RecordingDC dc(CRect(0, 0, 300, 300));
        list->DrawRow(dc, row, 20);
        std::string out;
        for (const DcRecord& record : dc.Records())
        {
            if (record.op == "fill")
                out += "fill#" + std::to_string(record.colour) + " ";
            if (record.op == "text")
                out += record.text.substr(0, 2) + "#" + std::to_string(record.colour) + " ";
        }
        return out;
    };
    Fire("IBM", Print(10, 100, 0, 'p'));
    // The price keeps the black background and white text; the monitor background is then filled,
    // and the cells from Exch on are in the monitor's text colour.
    EXPECT_EQ(draw(*list->GetRows().GetNewest()),
              "fill#0 10#16777215 fill#4210752 AR#65280 10#65280 " +
                  TimeText(1700000000).substr(0, 2) + "#65280 ");
    // Fault: a quote line has no exchange name and was drawn as monitored.
    NyseQuoteRecord quote{GetSymbol("IBM", 0), 10, 10.5, 5, 6, 1700000000};
    FireEvent(EvNyseQuote, &quote, 0);
    EXPECT_EQ(draw(*list->GetRows().GetNewest()),
              "fill#0 " + TimeText(1700000000).substr(0, 2) + "#170 ");

    settings.monitorWholeRow = true;
    list->SetSettings(settings);
    Fire("IBM", Print(10, 100, 0, 'n'));
    // Now the first fill is already the monitor background, and the price takes the monitor colour
    // as well. The 31 characters cover the fill, the price and the exchange.
    EXPECT_EQ(draw(*list->GetRows().GetNewest()).substr(0, 31), "fill#4210752 10#65280 NY#65280 ");
}

TEST_F(TimeSale, APrintScrollsTheRowsAndPaintsOnlyTheNewTopRow)
{
    frmTimeSell* wnd = MakeTimeSale();
    CTmSaleList* list = wnd->GetList();
    for (int i = 0; i < 30; ++i)
        Fire("IBM", Print(10 + i * 0.01));
    // Flushes the paints of the first 30 prints, so the log starts empty.
    QApplication::processEvents();
    PaintLog log(list);
    Fire("IBM", Print(11));
    QApplication::processEvents();
    ASSERT_EQ(log.rects.size(), 1u);
    const int h = list->GetRowHeight();
    // The new row lies directly below the header, at y = h, and ends 10 pixels before the right
    // edge, where the scroll bar is. The older rows are moved and not painted again.
    EXPECT_EQ(log.rects.front(), QRect(0, h, list->width() - 10, h));
    EXPECT_EQ(RowTexts(list).substr(0, 3), "11|");
}

// Drives the handler with a fixed clock, so the spacing of the prints and not the speed of the
// machine decides on batch mode. The phases are a fast burst, an idle catch-up, a small second
// batch and slow prints that end the mode.
TEST_F(TimeSale, ABurstIsCountedAndCaughtUpAtIdleNewestOnTop)
{
    platform::FixedClock clock(1700000000);
    // The clock is global and this one is local to the test, so it has to be taken out again at
    // the end.
    platform::SetClock(&clock);
    frmTimeSell* wnd = MakeTimeSale();
    CQuoteMessageHandlers handlers;
    handlers.SetTimeBase(1700000000);
    // Prints 1 ms apart: the batch mode sets within the first 50 and holds.
    for (int i = 1; i <= 120; ++i)
    {
        clock.SetTicks(5'000'000 + static_cast<uint64_t>(i));
        Dispatch(handlers, 10 + i * 0.01);
    }
    ASSERT_EQ(net::GetTmSaleBatchMode(), 1);
    const TmSaleRows& rows = wnd->GetList()->GetRows();
    // At most 50 of the 120 prints were shown one by one before the mode set in, which leaves at
    // least 70 counted.
    EXPECT_GE(rows.GetBatchCount(), 70);
    EXPECT_EQ(rows.GetCount() + rows.GetBatchCount(), 120);
    // The idle pass brings the counted prints into the rows; the last, 10 + 120 * 0.01 = 11.2,
    // must be on top.
    CWndFrm::ProcessIdleUpdates(0);
    EXPECT_EQ(rows.GetBatchCount(), 0);
    EXPECT_EQ(rows.GetCount(), 120);
    EXPECT_EQ(RowTexts(wnd->GetList()).substr(0, 5), "11.2|");
    EXPECT_EQ(RowTexts(wnd->GetList(), 1).substr(0, 6), "11.19|");
    QApplication::processEvents();

    // A few prints of a later pass: the rows move down and only the new top rows are painted,
    // as for one print; the header and the scroll bar stay.
    CTmSaleList* list = wnd->GetList();
    PaintLog log(list);
    PaintLog bar(list->GetScrollBar());
    for (int i = 1; i <= 3; ++i)
    {
        // Goes on from tick 5,000,120 without a gap, so the batch mode still holds and the three
        // prints are only counted.
        clock.SetTicks(5'000'120 + static_cast<uint64_t>(i));
        Dispatch(handlers, 12 + i * 0.01);
    }
    ASSERT_EQ(rows.GetBatchCount(), 3);
    CWndFrm::ProcessIdleUpdates(0);
    QApplication::processEvents();
    const int h = list->GetRowHeight();
    // One rectangle three rows high, below the header and left of the scroll bar.
    EXPECT_EQ(log.rects, std::vector<QRect>{QRect(0, h, list->width() - 10, 3 * h)});
    EXPECT_TRUE(bar.rects.empty());
    EXPECT_EQ(RowTexts(list).substr(0, 6), "12.03|");
    // The row under the three new ones is the newest of the first burst.
    EXPECT_EQ(RowTexts(list, 3).substr(0, 5), "11.2|");

    // Slow prints end the batch mode for the tests that follow in this process.
    for (int i = 1; i <= 50; ++i)
    {
        // 10 ms apart instead of 1, which is slow enough to leave the batch mode within these 50
        // prints.
        clock.SetTicks(6'000'000 + static_cast<uint64_t>(i) * 10);
        Dispatch(handlers, 10);
    }
    EXPECT_EQ(net::GetTmSaleBatchMode(), 0);
    // Puts the normal clock back before the local one goes out of scope.
    platform::SetClock(nullptr);
}

// Fault: the history sent again after a reconnect was appended to the rows already shown.
TEST_F(TimeSale, TheHistorySentAgainIsShownOnce)
{
    frmTimeSell* wnd = MakeTimeSale();
    CQuoteMessageHandlers handlers;
    handlers.SetTimeBase(1700000000);
    // Message type 16 carries a symbol, a count and that many prints, where type 15 carries a
    // single one.
    simserver::WireWriter w = simserver::WireWriter::ByteType(16);
    w.Str("IBM").Byte(3);
    for (int i = 1; i <= 3; ++i)
        w.Price(10 + i).Qty(100).Word(0).Delta(1700000000, 1700000000).Byte('t');
    const std::vector<uint8_t> packet = w.Finish();
    // The very same packet goes out twice, as after a reconnect; the second must not add rows.
    for (int round = 0; round < 2; ++round)
        handlers.DispatchQuote(reinterpret_cast<const char*>(packet.data()),
                               static_cast<int>(packet.size()));
    // The prints are listed newest first, so the last one in the packet, at 13, leads.
    EXPECT_EQ(wnd->GetList()->GetRows().Dump(), ">P13/100/0/t/0\nP12/100/0/t/0\nP11/100/0/t/0\n");
}

TEST_F(TimeSale, NyseQuoteLinesComeWithTheTapeOnly)
{
    CSymbolData* ibm = GetSymbol("IBM", 1);
    // The name is packed into one number with its first letter in the lowest byte: N, Y, S, E
    // become 0x4553594E.
    const uint32_t nyse = 'N' | 'Y' << 8 | 'S' << 16 | static_cast<uint32_t>('E') << 24;
    ibm->m_lv2Bid.Update(0, nyse, st_BookEntry::kFull, 9.5, 7, 100);
    // Written before the window is made, because a new list takes its settings from the
    // configuration.
    GetSystem().WriteCfgInt("TimeSell", "Grid", TmSaleSettings::kNyseTape);
    frmTimeSell* wnd = MakeTimeSale();
    // The first line comes from the book as it stood when the window opened: bid 9.5 with size 7,
    // and nothing on the ask side.
    EXPECT_EQ(wnd->GetList()->GetRows().Dump(), ">Q9.5/0/7x0\n") << "no ask entry: zeros";

    NyseQuoteRecord quote{ibm, 9.75, 10.25, 5, 6, 1700000000};
    FireEvent(EvNyseQuote, &quote, 0);
    NyseQuoteRecord other{GetSymbol("MSFT", 1), 1, 2, 3, 4, 5};
    // A quote of another symbol must not add a line.
    FireEvent(EvNyseQuote, &other, 0);
    EXPECT_EQ(wnd->GetList()->GetRows().Dump(), ">Q9.75/10.25/5x6\nQ9.5/0/7x0\n");
    EXPECT_EQ(quotes.Take(), "+IBM/0 +IBM/2") << "no level 2 of its own";

    TmSaleSettings settings = wnd->GetList()->GetSettings();
    settings.grid = 0;
    wnd->GetList()->SetSettings(settings);
    // With the tape off a new quote is not added, while the two lines already there stay, so the
    // count remains 2.
    FireEvent(EvNyseQuote, &quote, 0);
    EXPECT_EQ(wnd->GetList()->GetRows().GetCount(), 2);
}

TEST_F(TimeSale, NysePrintsCarryTheirTickArrowWithTheTape)
{
    GetSystem().WriteCfgInt("TimeSell", "Grid", TmSaleSettings::kNyseTape);
    frmTimeSell* wnd = MakeTimeSale();
    CTmSaleList* list = wnd->GetList();
    // Lists the corner of each image drawn in a row, which is how the tick arrows appear in the
    // recording; an empty text means no arrow.
    auto arrows = [&](const st_TmSaleRow& row) {
        RecordingDC dc(CRect(0, 0, 300, 300));
        list->DrawRow(dc, row, 20);
        std::string out;
        for (const DcRecord& image : dc.Of("image"))
            out += std::to_string(image.rect.left) + "," + std::to_string(image.rect.top) + " ";
        return out;
    };
    Fire("IBM", Print(10.00, 100, 0, 'n'));
    EXPECT_EQ(arrows(*list->GetRows().GetNewest()), "") << "no tick yet";
    Fire("IBM", Print(10.02, 100, 0, 'n'));
    // The Exch cell starts after Price, Qty and Time, at 30 + 40 + 60 = 130, and the row was drawn
    // at 20.
    EXPECT_EQ(arrows(*list->GetRows().GetNewest()), "130,20 ") << "at the Exch cell's corner";
    Fire("IBM", Print(10.01, 100, 0, 't'));
    // The price did move, from 10.02 to 10.01, but a print of another exchange gets no arrow.
    EXPECT_EQ(arrows(*list->GetRows().GetNewest()), "");
    TmSaleSettings settings = list->GetSettings();
    settings.grid = 0;
    list->SetSettings(settings);
    // This is the NYSE print at 10.02 that had its arrow before; the same row is drawn without it
    // once the tape is off.
    EXPECT_EQ(arrows(*list->GetRows().GetNewest()->older), "") << "only with the tape";
}

TEST_F(TimeSale, TheScrollBarAndTheHeaderEdgesMoveTheView)
{
    frmTimeSell* wnd = MakeTimeSale();
    CTmSaleList* list = wnd->GetList();
    for (int i = 1; i <= 40; ++i)
        Fire("IBM", Print(i));
    QScrollBar* bar = list->GetScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->geometry(), QRect(list->width() - 10, 0, 10, list->height()));
    // The range of the bar stays at 300 although there are 40 rows; the limit is applied when the
    // bar is moved.
    EXPECT_EQ(bar->maximum(), 300);
    EXPECT_EQ(bar->pageStep(), list->GetPage());
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(list->GetRows().GetScrollPos(), 2);
    EXPECT_EQ(bar->value(), 2);
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    // The jump asks for 300, and the list sets the bar back to 40, the number of its rows.
    EXPECT_EQ(bar->value(), 40) << "no further than the rows";
    bar->triggerAction(QAbstractSlider::SliderToMinimum);

    // The Qty column's right edge is at 70 in the header.
    const int y = list->GetRowHeight() / 2;
    // One pixel beside the edge still counts as a hit and gives column 1. The same x one row lower
    // is outside the header and gives -1.
    EXPECT_EQ(list->HitTestColumnEdge(CPoint(71, y)), 1);
    EXPECT_EQ(list->HitTestColumnEdge(CPoint(71, y + list->GetRowHeight())), -1);
    QTest::mousePress(list, Qt::LeftButton, {}, QPoint(70, y));
    QTest::mouseMove(list, QPoint(100, y));
    QTest::mouseRelease(list, Qt::LeftButton, {}, QPoint(100, y));
    // The edge was dragged from 70 to 100, so the width grows by 30, from 40 to 70.
    EXPECT_EQ(list->GetSettings().widths[1], 70);
}

class TmSaleDialog : public TimeSale
{
protected:
    // Presses the button with the given text, as a user would. When no button has that text
    // nothing is pressed, and the checks that follow fail.
    static void Click(CTmSaleCfgDlg& dialog, const char* text)
    {
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
        {
            if (button->text() == text)
                button->click();
        }
    }
};

TEST_F(TmSaleDialog, CancelLeavesTheListAsItWasAfterLegendClicks)
{
    frmTimeSell* wnd = MakeTimeSale();
    // The settings are kept as their written block, so one comparison covers all the fields that
    // are saved.
    const std::string before = wnd->GetList()->GetSettings().WriteBlock();
    // Two answers are queued: this one for the settings dialog, and the next for the colour dialog
    // that the legend click opens from inside it.
    prompts.AnswerModal(IDCANCEL, [](void* d) {
        auto& dialog = *static_cast<CTmSaleCfgDlg*>(d);
        CTmSaleCfgDlg::Legend* legend = dialog.GetLegend();
        legend->OnClick(legend->StripRect(kTsAboveAsk).CenterPoint().y);
        // Red is the low byte of these colour values, so Qt::red arrives as 0x0000FF.
        EXPECT_EQ(dialog.GetSettings().colours[kTsAboveAsk], 0x0000FFu);
        dialog.GetGridCheck(TmSaleSettings::kHorzLines)->setChecked(true);
        dialog.GetMonitorEdit()->setText("NYSE");
    });
    prompts.AnswerModal(IDOK,
                        [](void* d) { static_cast<QColorDialog*>(d)->setCurrentColor(Qt::red); });
    // A right click in the list opens the dialog too.
    QTest::mouseClick(wnd->GetList(), Qt::RightButton, {}, QPoint(50, 100));
    EXPECT_EQ(wnd->GetList()->GetSettings().WriteBlock(), before);
    // The colour dialog was opened second but ends first, so it is listed first.
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>({"Select Color", "Time & Sale Config"}));
}

// Saves the defaults and then cancels: the configuration has to hold the new values while the open
// list keeps its old ones, and the next window must start from what was saved.
TEST_F(TmSaleDialog, SaveAsDefaultWritesTheEntriesWhileTheListWaitsForOk)
{
    frmTimeSell* wnd = MakeTimeSale();
    prompts.AnswerModal(IDCANCEL, [](void* d) {
        auto& dialog = *static_cast<CTmSaleCfgDlg*>(d);
        dialog.GetCheck(CTmSaleCfgDlg::IDC_USE_FILTER)->setChecked(true);
        dialog.GetSignList()->setCurrentIndex(TmSaleSettings::kAtLeast);
        dialog.GetSharesEdit()->setText("-300");
        dialog.GetMonitorEdit()->setText("NASD");
        dialog.GetSwatch(CTmSaleCfgDlg::IDC_MONITOR_BACK)->SetColor(0x123456);
        Click(dialog, "Save as Default");
        // Saving has already moved the controls into the dialog's own settings, though not into
        // the list's.
        EXPECT_TRUE(dialog.GetSettings().sizeFilterOn);
    });
    wnd->OnCommand(CWndFrm::ID_WND_CONFIG);
    EXPECT_FALSE(wnd->GetList()->GetSettings().sizeFilterOn) << "Cancel: the list is unchanged";
    // The minus sign is kept in the entry and read back as -300 by the next window.
    EXPECT_STREQ(GetSystem().ReadCfgStr("TimeSell", "FilterShares"), "-300");
    EXPECT_STREQ(GetSystem().ReadCfgStr("TimeSell", "FilterSign"), "3");
    EXPECT_STREQ(GetSystem().ReadCfgStr("TSColor", "MonMMID"), "NASD");
    // Colours are written in decimal: 0x123456 is stored as 1193046.
    EXPECT_STREQ(GetSystem().ReadCfgStr("TSColor", "MonBg"), std::to_string(0x123456).c_str());
    // Ten entries are written every time, with zeros for the places not in use.
    EXPECT_STREQ(GetSystem().ReadCfgStr("TimeSell", "Column"), "1,2,3,4,0,0,0,0,0,0");

    frmTimeSell* next = MakeTimeSale("MSFT");
    EXPECT_TRUE(next->GetList()->GetSettings().sizeFilterOn);
    EXPECT_EQ(next->GetList()->GetSettings().filterShares, -300);
    EXPECT_EQ(next->GetList()->GetSettings().monitorBack, 0x123456u);
}

TEST_F(TmSaleDialog, OkTakesTheFiltersAndColumnsAndKeepsUnknownExchangeBits)
{
    frmTimeSell* wnd = MakeTimeSale();
    TmSaleSettings settings = wnd->GetList()->GetSettings();
    // The low nine bits have boxes to tick and are all on; the bits from 0x1000 up stand for
    // exchanges the dialog does not know and must come through unchanged.
    settings.exchangeMask = 0xFFFFF000 | 0x1FF;
    wnd->GetList()->SetSettings(settings);
    prompts.AnswerModal(IDOK, [](void* d) {
        auto& dialog = *static_cast<CTmSaleCfgDlg*>(d);
        EXPECT_TRUE(dialog.GetExchangeCheck(0x002)->isChecked());
        dialog.GetExchangeCheck(0x002)->setChecked(false);
        dialog.GetGridCheck(TmSaleSettings::kShare100)->setChecked(true);
        QListWidget* available = dialog.GetChooser()->AvailableList();
        // Column ids start at 1 and list rows at 0.
        available->setCurrentRow(kTsColBxA - 1);
        dialog.GetChooser()->OnAdd();
        dialog.TakeValues();
    });
    wnd->OnCommand(CWndFrm::ID_WND_CONFIG);
    const TmSaleSettings& taken = wnd->GetList()->GetSettings();
    // Clearing 0x002 turns 0x1FF into 0x1FD; the high bits are as before.
    EXPECT_EQ(taken.exchangeMask, 0xFFFFF000u | 0x1FD);
    EXPECT_EQ(taken.grid, TmSaleSettings::kShare100);
    // The four default columns keep places 0 to 3, so the added one is at place 4.
    EXPECT_EQ(taken.columns[4], kTsColBxA);
    EXPECT_EQ(taken.widths[4], 30) << "a new column gets the default width";
    EXPECT_EQ(taken.widths[2], 60);
}

// Builds the dialog directly from a settings object, with no window or list, and reads its
// controls back.
TEST_F(TmSaleDialog, TheDialogStartsFromTheListsSettings)
{
    TmSaleSettings settings;
    settings.grid = TmSaleSettings::kLessFlicker | TmSaleSettings::kAbbreviation;
    // All bits but 0x100, so one box must start empty and its neighbours ticked.
    settings.exchangeMask = ~0x100u;
    settings.filterSign = TmSaleSettings::kAtMost;
    settings.filterShares = 500;
    settings.monitorText = 0xABCDEF;
    settings.monitorWholeRow = true;
    CTmSaleCfgDlg dialog(nullptr, settings);
    EXPECT_TRUE(dialog.GetGridCheck(TmSaleSettings::kLessFlicker)->isChecked());
    EXPECT_TRUE(dialog.GetGridCheck(TmSaleSettings::kAbbreviation)->isChecked());
    EXPECT_FALSE(dialog.GetGridCheck(TmSaleSettings::kNyseTape)->isChecked());
    EXPECT_FALSE(dialog.GetExchangeCheck(0x100)->isChecked());
    EXPECT_TRUE(dialog.GetExchangeCheck(0x001)->isChecked());
    EXPECT_EQ(dialog.GetSignList()->currentText(), "<=");
    EXPECT_EQ(dialog.GetSharesEdit()->text(), "500");
    EXPECT_EQ(dialog.GetSwatch(CTmSaleCfgDlg::IDC_MONITOR_TEXT)->GetColor(), 0xABCDEFu);
    EXPECT_TRUE(dialog.GetCheck(CTmSaleCfgDlg::IDC_MONITOR_ROW)->isChecked());
    EXPECT_EQ(dialog.GetChooser()->GetChosen(), (std::vector<int>{1, 2, 3, 4}));
}

class TimeSaleDesktop : public TimeSale
{
protected:
    // The settings block of a default list with a few fields set, written by hand.
    static std::string OwnBlock(const char* symbol, int field)
    {
        // The symbol field is 20 bytes in version 14 and 11 in version 13; the rest of the block
        // is the same for both.
        std::string out(static_cast<size_t>(field), '\0');
        std::memcpy(out.data(), symbol, std::strlen(symbol));
        platform::LeAppender w(out);
        // The first four widths are stored here and again in the list of ten further down; both
        // places hold the same values.
        for (int width : {30, 40, 60, 33})
            w.I32(width);
        for (int colour : {0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF})
            w.I32(colour);
        w.I32(0x40);
        w.Text("Arial,-12,0,400,0,0,0");
        // Ten ids and then ten widths, with zeros in the unused places.
        for (int id : {1, 2, 3, 4, 0, 0, 0, 0, 0, 0})
            w.I32(id);
        for (int width : {30, 40, 60, 33, 0, 0, 0, 0, 0, 0})
            w.I32(width);
        w.U32(0xFFFFFFFD);
        w.I32(0xFFFFFF);
        // The filter's sign, its share count and its switch, in that order.
        for (int value : {3, 500, 1})
            w.I32(value);
        w.Text("NYSE");
        for (int value : {0x00FF00, 0x404040, 0})
            w.I32(value);
        return out;
    }
};

// Gives a list the values written by hand in OwnBlock and compares the saved bytes, so a change in
// the order or size of a field shows at once.
TEST_F(TimeSaleDesktop, TheBlockIsTheLayoutTheSymbolAndTheSettings)
{
    MakeFrame();
    frmTimeSell* wnd = MakeTimeSale("IBM");
    TmSaleSettings settings = wnd->GetList()->GetSettings();
    settings.grid = 0x40;
    settings.font = "Arial,-12,0,400,0,0,0";
    settings.widths[3] = 33;
    settings.exchangeMask = 0xFFFFFFFD;
    settings.sizeFilterOn = true;
    settings.filterSign = 3;
    settings.filterShares = 500;
    settings.monitor = "NYSE";
    settings.monitorText = 0x00FF00;
    settings.monitorBack = 0x404040;
    wnd->GetList()->SetSettings(settings);
    char block[1000];
    const std::string own = OwnBlock("IBM", 20);
    ASSERT_EQ(wnd->SaveLayout(block, sizeof block),
              CWndFrm::kLayoutSize + static_cast<int>(own.size()));
    EXPECT_EQ(std::string(block + CWndFrm::kLayoutSize, own.size()), own);
    // One byte less than the block needs gives 0.
    EXPECT_EQ(wnd->SaveLayout(block, CWndFrm::kLayoutSize + static_cast<int>(own.size()) - 1), 0);
}

TEST_F(TimeSaleDesktop, WindowsComeBackFromVersionFourteenAndThirteen)
{
    MakeFrame();
    // Two prints are stored before any window is read, so that a restored window has something to
    // replay.
    Fire("IBM", Print(10, 100, 0, 'n'));
    Fire("IBM", Print(11, 100, 0, 't'));
    AppDesktop desktop;
    for (int version : {14, 13})
    {
        // The same content is laid out with the symbol field each version uses.
        const int field = version == 14 ? 20 : 11;
        const std::string block = BaseLayout(136, 7) + OwnBlock("IBM", field);
        ASSERT_EQ(desktop.LoadDesktop(Desktop({{"frmTimeSell", block}}, version)), 1);
        const std::vector<frmTimeSell*> windows = Windows<frmTimeSell>();
        ASSERT_EQ(windows.size(), 1u);
        frmTimeSell* wnd = windows.front();
        EXPECT_EQ(wnd->GetSymbol(), "IBM");
        EXPECT_EQ(wnd->GetList()->GetSettings().monitor, "NYSE");
        EXPECT_EQ(wnd->GetList()->GetSettings().exchangeMask, 0xFFFFFFFDu);
        EXPECT_EQ(wnd->GetList()->GetRows().GetCount(), 2)
            << "replayed under the settings the window had before its block";
        // Takes the window away with its frame, so the next pass again finds exactly one.
        delete wnd->GetHostFrame();
    }
    EXPECT_TRUE(Messages().empty());

    // Written and read back through a whole desktop.
    frmTimeSell* made = MakeTimeSale("MSFT");
    made->CreateWnd(frmTimeSell::kIconId, false);
    std::string written;
    desktop.WriteDesktop(written);
    // The original goes before the desktop is read, so the one window found afterwards is the one
    // read back.
    delete made->GetHostFrame();
    ASSERT_EQ(desktop.LoadDesktop(written), 1);
    ASSERT_EQ(Windows<frmTimeSell>().size(), 1u);
    EXPECT_EQ(Windows<frmTimeSell>().front()->GetSymbol(), "MSFT");
}

// Loads six blocks at once: a good one, two with senseless values, one with an unfinished font,
// one cut short and another good one. The first four must give windows that can be drawn, and
// reading stops at the cut.
TEST_F(TimeSaleDesktop, HostileBlocksLoseNothingAlreadyLoaded)
{
    MakeFrame();
    AppDesktop desktop;
    const std::string good = BaseLayout(136, 3) + OwnBlock("IBM", 20);
    // Column ids outside 1-9 and widths that make no sense are drawn as empty cells.
    std::string odd = good;
    // Where the column ids start: after the 20-byte symbol, 16 bytes of widths, 28 of colours and
    // grid flags, and 22 of font text with its terminator.
    const size_t ids = CWndFrm::kLayoutSize + 20 + 16 + 28 + 22;
    for (size_t i = 0; i < 10; ++i)
    {
        // Alternates a number far too large with a negative one, so both ends of the range are
        // tried.
        const int32_t id = i % 2 ? -7 : 4000;
        std::memcpy(odd.data() + ids + i * 4, &id, 4);
    }
    // Widths no column can take come back as the default: two of 2147483647 overflowed the
    // sums of the header, the rows and the hit test.
    std::string wide = good;
    const size_t firstWidths = CWndFrm::kLayoutSize + 20;
    // The ten ids of 4 bytes each take 40, and the ten widths follow.
    const size_t columnWidths = ids + 40;
    const int32_t huge = INT32_MAX;
    for (size_t at : {firstWidths, firstWidths + 4, columnWidths, columnWidths + 4})
        std::memcpy(wide.data() + at, &huge, 4);
    const int32_t negative = -3;
    std::memcpy(wide.data() + columnWidths + 8, &negative, 4);
    // A font text without its terminator ends the block; the window is still made.
    std::string unterminated = BaseLayout(136, 4) + OwnBlock("IBM", 20).substr(0, 20 + 44 + 10);
    desktop.LoadDesktop(Desktop({{"frmTimeSell", good},
                                 {"frmTimeSell", odd},
                                 {"frmTimeSell", wide},
                                 {"frmTimeSell", unterminated},
                                 {"frmTimeSell", good.substr(0, CWndFrm::kLayoutSize + 20 + 15)},
                                 {"frmTimeSell", good}}));
    // The fifth block stops one byte short of its first four widths, so it makes no window, and
    // the good block after it is not read either.
    EXPECT_EQ(Windows<frmTimeSell>().size(), 4u) << "the windows before the damage stay";
    EXPECT_EQ(Messages().size(), 1u) << "the damage is reported";
    std::vector<std::vector<int>> shown;
    for (frmTimeSell* wnd : Windows<frmTimeSell>())
    {
        CTmSaleList* list = wnd->GetList();
        Fire("IBM", Print(10));
        RecordingDC dc(CRect(0, 0, 300, 300));
        // Drawn twice, into the recording context and by grab() through the real paint path, so
        // the odd ids and widths go through both.
        list->Paint(dc, CRect(0, 0, 300, 300));
        list->grab();
        const auto& widths = list->GetSettings().widths;
        shown.push_back(std::vector<int>(widths.begin(), widths.begin() + 4));
    }
    // The two huge widths and the -3 each became 30, while the fourth, 33, was valid and stayed.
    // One window of the four must show this set.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), std::vector<int>{30, 30, 30, 33}), 1)
        << "the hostile widths as the default";
}

} // namespace
