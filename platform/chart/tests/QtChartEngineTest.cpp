/*
 * Drives the chart engine through its real widget: menu choices, key presses, paints and the
 * destruction of the parent window. The fixture creates one five-minute candle chart of XAA under
 * a fixed clock, with prompts answered by a script instead of a user. What the engine tells its
 * host is kept as strings, so a test can compare both the content and the order of the messages.
 * Paint tests have to run the event loop, because repaints arrive as events.
 */
#include "QtChartEngine.h"

#include "ChartView.h"
#include "Clock.h"
#include "MenuTesting.h"
#include "ScriptedPrompts.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace platform {
namespace {

struct Host : ChartHost
{
    int OnChartMessage(int code, const ChartDataRequest* r) override
    {
        // The request is read only for kChartDataRequest; other codes are logged as "changed"
        // without touching the pointer.
        messages.push_back(code == kChartDataRequest ? std::string("request ") + r->symbol + " " +
                                                           std::to_string(r->period)
                                                     : "changed");
        return 0;
    }
    std::vector<std::string> messages;
};

// Counts the paints a widget gets.
struct PaintCounter : QObject
{
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // False lets the event go on to the widget, so counting does not stop the painting.
        return false;
    }
    int paints = 0;
};

// Runs the event loop in slices of up to 10 ms until done() holds, and gives up after five
// seconds. QElapsedTimer measures real time, which the fixture's FixedClock does not stop.
bool RunUntil(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done())
    {
        if (timer.elapsed() > 5000)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

QAction* Find(QMenu& menu, const QString& text)
{
    // findChildren searches recursively, so actions owned by submenus are found too. The text must
    // match exactly, and the result is null when nothing does.
    for (QAction* action : menu.findChildren<QAction*>())
    {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

class QtChartEngineTest : public ::testing::Test
{
protected:
    QtChartEngineTest()
    {
        parent->resize(400, 300);
        id = engine.Create(parent.get(), 0xE900, &host);
        engine.SetType(id, "XAA", kChartCandle, 5);
        // Drops what creating the chart and setting its type sent, so each test sees just its own
        // messages.
        host.messages.clear();
    }

    FixedClock clock{1700000000};
    ScopedClock scoped{clock};
    ScriptedPrompts prompts;
    ScopedPrompts scopedPrompts{prompts};
    Host host;
    QtChartEngine engine;
    // Declared after the engine and so destroyed before it: the view goes with its parent while
    // the engine still exists.
    std::unique_ptr<QWidget> parent = std::make_unique<QWidget>();
    int id = 0;
};

TEST_F(QtChartEngineTest, MenuChangesTheChartAsksAgainAndTellsTheWindow)
{
    ChartView* view = engine.GetView(id);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->objectName(), QString::number(0xE900));
    view->ShowMenu(QPoint());
    QMenu* menu = view->GetContextMenu();
    ChooseAction(Find(*menu, "Daily"));
    EXPECT_EQ(host.messages, (std::vector<std::string>{"request XAA 100", "changed"}));
    ChooseAction(Find(*menu, "Line"));
    EXPECT_EQ(engine.FindChart(id)->settings.kind, kChartLine);
    EXPECT_EQ(engine.FindChart(id)->settings.interval, kIntervalDaily);

    // "Symbol..." asks through the prompt service; a symbol the chart cannot show is refused.
    host.messages.clear();
    // The answer is queued before the action is chosen, because the dialog is modal and must find
    // its answer when it opens.
    prompts.AnswerModal(
        IDOK, [](void* dialog) { static_cast<QInputDialog*>(dialog)->setTextValue("xab"); });
    ChooseAction(Find(*menu, "Symbol..."));
    EXPECT_STREQ(engine.FindChart(id)->symbol, "XAB");
    EXPECT_EQ(host.messages, (std::vector<std::string>{"request XAB 100", "changed"}));
    prompts.AnswerModal(
        IDOK, [](void* dialog) { static_cast<QInputDialog*>(dialog)->setTextValue("+XAB^A10"); });
    ChooseAction(Find(*menu, "Symbol..."));
    EXPECT_STREQ(engine.FindChart(id)->symbol, "XAB");
    EXPECT_EQ(prompts.Texts().back(), "Not a symbol a chart can show: +XAB^A10");
    menu->close();
}

TEST_F(QtChartEngineTest, ABurstOfPrintsRepaintsOncePerFrame)
{
    parent->show();
    ChartView* view = engine.GetView(id);
    PaintCounter counter;
    view->installEventFilter(&counter);
    // The first paint comes from showing the window; it is waited for and then cleared so that it
    // is not counted with the burst.
    ASSERT_TRUE(RunUntil([&] { return counter.paints > 0; }));
    counter.paints = 0;
    for (int i = 0; i < 1000; ++i)
        engine.AddTimeSale("XAA", 10 + (i % 7) * 0.01, 100, 0);
    // No events have run since the loop began, so a paint here would mean that a print repainted
    // the view directly.
    EXPECT_EQ(counter.paints, 0);
    ASSERT_TRUE(RunUntil([&] { return counter.paints > 0; }));
    // Gives a second repaint already in the queue the chance to show up before the count is
    // checked.
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, 1);
    // The clock stands still, so 1000 prints of 100 all land in the last bar: 100000.
    EXPECT_EQ(engine.BarsOf(*engine.FindChart(id)).Bars().back().volume, 100000);
}

TEST_F(QtChartEngineTest, KeysZoomAndScrollAndTheChartGoesWithItsView)
{
    std::vector<ChartBar> bars(100);
    for (int i = 0; i < 100; ++i)
    {
        bars[static_cast<std::size_t>(i)].price[3] = 10 + i * 0.01;
        // Bars 300 seconds apart each fall in a five-minute bucket of their own, so 100 bars must
        // remain 100.
        bars[static_cast<std::size_t>(i)].time = 1700000000 - 3 * 86400 + 300 * i;
    }
    const uint32_t from = 1700000000 - 5 * 86400;
    engine.GetData("XAA", 0, 0x10, static_cast<int32_t>(from), 1700000000, bars.data(), 100);
    ChartState& chart = *engine.FindChart(id);
    ASSERT_EQ(engine.BarsOf(chart).Size(), 100u);

    ChartView* view = engine.GetView(id);
    const int width = chart.settings.barWidth;
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(view, &up);
    EXPECT_GT(chart.settings.barWidth, width);
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QApplication::sendEvent(view, &left);
    QApplication::sendEvent(view, &left);
    EXPECT_EQ(chart.scroll, 2);
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    QApplication::sendEvent(view, &end);
    EXPECT_EQ(chart.scroll, 0);

    // Deleting the parent deletes the view, and the engine must drop the chart and its symbol data
    // with it. The chart reference above is dangling from here on.
    parent.reset();
    EXPECT_EQ(engine.FindChart(id), nullptr);
    EXPECT_EQ(engine.SymbolCount(), 0u);
}

} // namespace
} // namespace platform
