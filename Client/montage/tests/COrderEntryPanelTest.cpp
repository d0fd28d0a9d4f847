/*
 * Drives the order entry panel through a recording host window, a recording market link and a real
 * market info store, and checks what the panel shows and what it sends out. The fixture installs
 * the store and the link as globals before it builds the panel and takes them away after deleting
 * it. Stocks go in through ShowLv1, with a mask of the fields to refresh, while prints and
 * shortable answers arrive as fired events. What comes out is read from the field texts, the
 * host's log, the link's list of queries, a recorded drawing or a count of paint events.
 */
#include "COrderEntryPanel.h"

#include "CMarketInfo.h"
#include "CSymbolData.h"
#include "Clock.h"
#include "EventBuses.h"
#include "MarketLink.h"
#include "OrderEntryIds.h"
#include "PanelHost.h"
#include "RecordingDC.h"
#include "ScriptRunner.h"
#include "SystemImages.h"
#include "st_Option.h"

#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace orderentry;

namespace {

// The window around the panel: it notes each request as "<code> <text>".
class RecordingHost : public QWidget, public PanelHost
{
public:
    int OnPanelMsg(int code, int /*argument*/, const std::string& text) override
    {
        // The blank is added even when the text is empty, so a request without text is logged as
        // "4 ".
        log.push_back(std::to_string(code) + " " + text);
        return 0;
    }
    std::vector<std::string> log;
};

// Notes the shortable queries instead of sending them.
class RecordingMarketLink : public MarketLink
{
public:
    bool RequestShortable(std::span<const char* const> names) override
    {
        for (const char* name : names)
            asked.push_back(name);
        return true;
    }
    std::vector<std::string> asked;
};

// A trade panel that takes the statements offered to it.
class StatementTaker : public QWidget
{
public:
    std::vector<std::string> taken;

protected:
    bool event(QEvent* event) override
    {
        // The type is checked before the cast in GetStatement's line, since the static_cast itself
        // verifies nothing.
        if (event->type() != ScriptCmdEvent::kType)
            return QWidget::event(event);
        taken.push_back(static_cast<ScriptCmdEvent*>(event)->GetStatement());
        event->accept();
        return true;
    }
};

// Counts the paint events each widget receives while it lives.
class PaintCounter : public QObject
{
public:
    // A filter on the application sees the events of every widget in this thread, so one counter
    // can compare the panel, its children and the host. QObject's destructor takes the filter off
    // again.
    PaintCounter() { qApp->installEventFilter(this); }
    int Of(const QObject* widget) const
    {
        // A widget that was never painted has no entry and counts as 0; find() keeps this method
        // const.
        const auto found = m_counts.find(widget);
        return found == m_counts.end() ? 0 : found->second;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_counts[watched];
        // Returning false lets the paint event go on to its widget, so counting does not change
        // what is drawn.
        return false;
    }

private:
    std::map<const QObject*, int> m_counts;
};

class OrderEntryPanel : public ::testing::Test
{
protected:
    OrderEntryPanel()
    {
        // The store and the link are in place before the panel is built, so it can use them from
        // its constructor on.
        MarketInfoStore = &info;
        SetMarketLink(&link);
        panel = new COrderEntryPanel(&host);
        host.resize(400, 80);
    }
    ~OrderEntryPanel() override
    {
        // The panel goes first, while the link and the store are still set; the objects behind
        // them are members and outlive this body.
        delete panel;
        SetMarketLink(nullptr);
        MarketInfoStore = nullptr;
    }

    // A Nasdaq stock on 10.01 - 10.02, its bid up from 10.
    static void Quote(CSymbolData& s, double bid = 10.01)
    {
        s.m_type = 'Q';
        // The previous bid of 10 lies below the default bid of 10.01, which is what makes the tick
        // arrow appear.
        s.m_prevBid = 10.0;
        s.m_bid = bid;
        s.m_ask = 10.02;
        s.m_prevClose = 10.0;
        s.m_last = 10.5;
    }

    std::string Box() const { return panel->GetSymbolBox()->currentText().toStdString(); }
    std::string List() const
    {
        // Each item is followed by a blank, so an expected list ends in one too, as in "XAB XAA ".
        std::string items;
        for (int i = 0; i < panel->GetSymbolBox()->count(); ++i)
            items += panel->GetSymbolBox()->itemText(i).toStdString() + " ";
        return items;
    }

    CMarketInfo info;
    RecordingMarketLink link;
    RecordingHost host;
    COrderEntryPanel* panel = nullptr;
    CSymbolData xaa{"XAA"};
    CSymbolData xab{"XAB"};
};

} // namespace

TEST_F(OrderEntryPanel, EnterSendsWhatWasTypedInUpperCaseWithoutBlanks)
{
    QLineEdit* edit = panel->GetSymbolBox()->lineEdit();
    QTest::keyClicks(edit, " xaa ");
    EXPECT_EQ(Box(), " XAA ");
    // The box keeps the blanks as typed and only the request drops them: " XAA " is sent as "1
    // XAA".
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(host.log, (std::vector<std::string>{"1 XAA"}));

    edit->clear();
    QTest::keyClicks(edit, "abcdefghijklmnopqrstuvwxyz");
    // Of the 26 letters typed the first 19, A to S, stay; the rest are not taken.
    EXPECT_EQ(Box(), "ABCDEFGHIJKLMNOPQRS");
}

TEST_F(OrderEntryPanel, AStockShownGoesOnTopOfTheListOnceAndPickingOneSendsIt)
{
    Quote(xaa);
    Quote(xab);
    panel->ShowLv1(&xaa, 0xFFFF);
    panel->ShowLv1(&xab, 0xFFFF);
    panel->ShowLv1(&xaa, 0xFFFF);
    // XAB went above XAA when it was shown. Showing XAA again neither adds a second entry nor
    // moves the first one.
    EXPECT_EQ(List(), "XAB XAA ");
    EXPECT_EQ(Box(), "XAA");
    EXPECT_EQ(panel->GetSymbolBox()->lineEdit()->selectedText(), "XAA");
    EXPECT_EQ(panel->GetSymbolName(), "XAA");

    // The wheel would step through the list.
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), {}, QPoint(0, 120), Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(panel->GetSymbolBox(), &wheel);
    EXPECT_EQ(Box(), "XAA");
    EXPECT_TRUE(host.log.empty());

    // XAA is the second entry, so Up picks XAB above it, and the pick is sent as if it had been
    // entered.
    QTest::keyClick(panel->GetSymbolBox()->lineEdit(), Qt::Key_Up);
    EXPECT_EQ(host.log, (std::vector<std::string>{"1 XAB"}));

    st_Option option;
    std::strcpy(option.symbol, "XAA^0BK5");
    panel->ShowOptLv1(&option, 0xFFFF);
    // An option appears in the box with a leading "+", but it leaves the stock name empty.
    EXPECT_EQ(Box(), "+XAA^0BK5");
    EXPECT_EQ(panel->GetSymbolName(), "");
}

TEST_F(OrderEntryPanel, TheFieldsFollowTheQuoteAndAreWrittenAgainAfterAClear)
{
    Quote(xaa);
    panel->ShowLv1(&xaa, 0xFFFF);
    EXPECT_EQ(panel->GetText(kIdBid), "10.01");
    // The change comes from the last price and the previous close: 10.5 - 10 = 0.5, which is 5% of
    // 10.
    EXPECT_EQ(panel->GetText(kIdChange), "0.5   (5%)");
    xaa.m_bid = 10.015;
    panel->ShowLv1(&xaa, CSymbolData::kBid);
    EXPECT_EQ(panel->GetText(kIdBid), "10.015");

    // The montage clears the fields when its symbol goes and shows the same stock again when
    // it comes back; the fields used to stay empty until each value changed.
    panel->ClearLv1();
    EXPECT_EQ(panel->GetText(kIdBid), "");
    // No value has changed since the clear, so the fields must be written again even though the
    // panel has shown these same values before.
    panel->ShowLv1(&xaa, 0xFFFF);
    EXPECT_EQ(panel->GetText(kIdBid), "10.015");
    EXPECT_EQ(panel->GetText(kIdAsk), "10.02");
    EXPECT_EQ(panel->GetText(kIdLast), "10.5");

    // Nothing to show keeps what the trader typed.
    panel->GetSymbolBox()->setEditText("XZZ");
    panel->ShowLv1(nullptr, 0xFFFF);
    EXPECT_EQ(Box(), "XZZ");
    EXPECT_EQ(panel->GetSymbolName(), "");
}

TEST_F(OrderEntryPanel, TheShortableMarkerComesFromTheRecordOrTheOrderServersAnswer)
{
    // The record is changed in place in the store. With its flags set and a quantity of 0 it
    // already answers the question, so showing XAB gives no marker and sends no query.
    st_Shortable* none = info.GetShortable("XAB");
    none->flags = 1;
    none->qty = 0;
    panel->ShowLv1(&xab, 0xFFFF);
    EXPECT_EQ(panel->GetText(kIdShortable), "");
    EXPECT_TRUE(link.asked.empty());

    // Nothing was filled in for XAA, so showing it sends one query, and the marker and the tip
    // stay empty until the answer comes.
    panel->ShowLv1(&xaa, 0xFFFF);
    EXPECT_EQ(link.asked, (std::vector<std::string>{"XAA"}));
    EXPECT_EQ(panel->GetText(kIdShortable), "");
    EXPECT_EQ(panel->GetShortableTip(), "");

    // The answer for another symbol changes nothing; the shown one's shows "S".
    none->qty = 200;
    FireEvent(EvShortable, none, 0);
    EXPECT_EQ(panel->GetText(kIdShortable), "");
    st_Shortable* xaaRecord = info.GetShortable("XAA");
    xaaRecord->flags = 1;
    xaaRecord->qty = 5000;
    FireEvent(EvShortable, xaaRecord, 0);
    EXPECT_EQ(panel->GetText(kIdShortable), "S");

    // The tooltip is asked for when it shows.
    xaa.m_type = 'Q';
    // Type and info are set after the last ShowLv1, so the second line of the tip shows that the
    // text is built from the stock as it stands at that moment.
    xaa.m_info = 0x8;
    QWidget* marker = panel->Item(kIdShortable);
    host.show();
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), marker->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(marker, &help);
    EXPECT_EQ(QToolTip::text(), "Shortable:5000\nNo downtick short rule!");
    // The tip is global to the application, so it is hidden before the next test.
    QToolTip::hideText();
}

TEST_F(OrderEntryPanel, PrintsOfTheShownStockGoToTheStrip)
{
    platform::FixedClock clock(1'700'000'000);
    platform::ScopedClock scoped(clock);
    Quote(xaa);
    panel->ShowLv1(&xaa, 0xFFFF);
    EXPECT_EQ(panel->GetTicker().GetActivity().GetBid(), 10.01);
    EXPECT_EQ(panel->GetTicker().GetActivity().GetAsk(), 10.02);
    st_TmSale print{10.02, 100, 0, 12345, 0, nullptr, nullptr};
    FireTmSale(&xaa, &print);
    // The same print is fired for both stocks; a count of 1 shows that the one for XAB, which is
    // not on display, was left out.
    FireTmSale(&xab, &print);
    EXPECT_EQ(panel->GetTicker().GetActivity().GetCount(), 1u);
}

TEST_F(OrderEntryPanel, TheHandleAsksTheHostToDragAndTheArrowShowsTheTick)
{
    QWidget* handle = panel->Item(kIdDragHandle);
    QTest::mousePress(handle, Qt::RightButton);
    QTest::mouseRelease(handle, Qt::RightButton);
    // Pressing the left button is enough to ask for the drag, without a release; the right
    // button's press and release before it log nothing.
    QTest::mousePress(handle, Qt::LeftButton);
    EXPECT_EQ(host.log, (std::vector<std::string>{"4 "}));

    CreateSystemImageLists();
    // Each call draws into a new recording, so the dump holds that call's drawing alone.
    auto arrows = [&] {
        RecordingDC dc(CRect(0, 0, 400, 80));
        panel->DrawTick(dc);
        return dc.Dump();
    };
    Quote(xaa);
    panel->ShowLv1(&xaa, 0xFFFF);
    EXPECT_NE(arrows().find("image 67,3,83,19"), std::string::npos) << arrows();
    // With both bids equal there is no tick to show: no image is drawn, and the fill over the same
    // 16 by 16 square wipes the arrow left from before.
    xaa.m_prevBid = xaa.m_bid;
    panel->ShowLv1(&xaa, CSymbolData::kBid);
    EXPECT_EQ(arrows().find("image"), std::string::npos) << arrows();
    EXPECT_EQ(arrows().rfind("fill 67,3,83,19", 0), 0u) << arrows();
    FreeSystemImages();
}

// Fault: every quote painted the panel again under its prices and its strip; they fill their
// places whole, so a quote repaints them alone.
TEST_F(OrderEntryPanel, AQuoteRepaintsThePricesAndTheStripButNotThePanelUnderThem)
{
    Quote(xaa);
    panel->ShowLv1(&xaa, 0xFFFF);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    // The first paints are worked off before the counter exists, so it sees just those caused by
    // the quote.
    QCoreApplication::processEvents();

    PaintCounter painted;
    Quote(xaa, 10.03);
    panel->ShowLv1(&xaa, CSymbolData::kBid);
    QCoreApplication::processEvents();
    EXPECT_EQ(painted.Of(panel->Item(kIdBid)), 1);
    EXPECT_EQ(painted.Of(&panel->GetTicker()), 1);
    EXPECT_EQ(painted.Of(panel), 0);
    EXPECT_EQ(painted.Of(&host), 0);
}

TEST_F(OrderEntryPanel, StatementsGoOnToTheKeyForwardWindowWhileItLives)
{
    auto taker = std::make_unique<StatementTaker>();
    panel->SetKeyForward(taker.get());
    ScriptCmdEvent statement("FOCUS PRICE");
    QApplication::sendEvent(panel, &statement);
    EXPECT_TRUE(statement.isAccepted());
    EXPECT_EQ(taker->taken, (std::vector<std::string>{"FOCUS PRICE"}));

    // The panel still has this window set as its target when it is destroyed. The next statement
    // must not reach it and comes back unaccepted.
    taker.reset();
    ScriptCmdEvent orphan("FOCUS PRICE");
    QApplication::sendEvent(panel, &orphan);
    EXPECT_FALSE(orphan.isAccepted());
}

TEST_F(OrderEntryPanel, FocusSymbolSelectsTheWholeSymbol)
{
    Quote(xaa);
    panel->ShowLv1(&xaa, 0xFFFF);
    // Showing the stock already selects its text, so the selection is dropped first; otherwise the
    // check would pass without FocusSymbol doing anything.
    panel->GetSymbolBox()->lineEdit()->deselect();
    host.show();
    // hasFocus() is true only in the active window, so the host is activated before the focus is
    // asked for.
    QApplication::setActiveWindow(&host);
    panel->FocusSymbol();
    EXPECT_EQ(panel->GetSymbolBox()->lineEdit()->selectedText(), "XAA");
    EXPECT_TRUE(panel->GetSymbolBox()->hasFocus());
    EXPECT_EQ(panel->GetTickerRect(), 55);
}
