// The chart window in the running program against the simulated broker: Quotes > Chart with a
// typed symbol, the history the simulator answers, prints that move the newest bar, the
// chart's menu, orders and fills as lines and markers, and the subscriptions closing releases.

#include "AppFixture.h"
#include "COrderSession.h"
#include "ChartView.h"
#include "Clock.h"
#include "MenuTesting.h"
#include "QtChartEngine.h"
#include "frmChart.h"
#include "st_Order.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>

#include <cstring>
#include <fstream>

namespace {

using namespace e2e;

// The servers' clock stands still here, and so does the program's: every print falls in the
// same minute, and the history ends just before it.
constexpr int32_t kNow = 1700000000; // 2023-11-14 22:13:20 UTC
constexpr const char* kSymbol = "XAC";

class ChartEndToEnd : public AppFixture
{
protected:
    void StartAtFixedTime()
    {
        StartBroker(kNow);
        ScriptLogon();
        app = std::make_unique<CPelmoraApp>();
        ASSERT_TRUE(app->InitInstance(folder.Path().c_str()));
        ASSERT_TRUE(RunUntil(LoggedOn));
    }

    static platform::QtChartEngine& Engine()
    {
        return dynamic_cast<platform::QtChartEngine&>(platform::GetChartEngine());
    }

    // Quotes > Chart, then the symbol typed into the new window and Enter.
    frmChart* OpenChartAndType(const char* symbol)
    {
        CommandRegistry::Get().Run(AppCommands::ID_CHART);
        std::vector<CWndFrm*> charts = CWndFrm::GetRegistered("frmChart");
        if (charts.size() != 1)
            return nullptr;
        auto* wnd = static_cast<frmChart*>(charts[0]);
        QWidget* view = Engine().GetView(wnd->GetChartHandle());
        for (const char* c = symbol; *c; ++c)
        {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_A + (*c - 'A'), Qt::NoModifier, QString(*c));
            QApplication::sendEvent(view, &key);
        }
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(view, &enter);
        return wnd;
    }

    int ChartRequests() const
    {
        int count = 0;
        for (const auto& r : broker->QuoteServer1()->Requests())
            count += r.type == 27 ? 1 : 0;
        return count;
    }

    static const platform::ChartSymbolData* Data() { return Engine().FindSymbol(kSymbol); }

    platform::FixedClock clock{kNow};
    platform::ScopedClock scoped{clock};
};

TEST_F(ChartEndToEnd, TypedSymbolFillsFromHistoryFollowsPrintsAndReleasesItsDataOnClose)
{
    ASSERT_NO_FATAL_FAILURE(StartAtFixedTime());
    frmChart* wnd = OpenChartAndType(kSymbol);
    ASSERT_NE(wnd, nullptr);
    EXPECT_STREQ(wnd->GetChartSymbol(), kSymbol);

    // 1. The request goes out and the answer brings the seed's history.
    ASSERT_TRUE(RunUntil([&] { return ChartRequests() == 1; }));
    const int32_t from = kNow - platform::ChartCore::kMinuteDays * 86400;
    const std::vector<simserver::SimBar> seeded =
        simserver::Market(1, 10).MinuteBars(kSymbol, from, kNow, kNow);
    const std::size_t history = seeded.size() - (seeded.back().time == kNow / 60 * 60 ? 1 : 0);
    ASSERT_TRUE(RunUntil([&] { return Data() && Data()->minutes.Size() >= history; }));
    const auto& bars = Data()->minutes.Bars();
    for (std::size_t i = 0; i < history; i += 331)
    {
        EXPECT_EQ(bars[i].time, seeded[i].time / 60);
        EXPECT_NEAR(bars[i].close, seeded[i].close, 1e-6);
        EXPECT_EQ(bars[i].volume, seeded[i].volume);
    }

    // 2. Streamed prints extend the newest bar, the one of the servers' minute.
    ASSERT_TRUE(RunUntil([&] { return Data()->minutes.Bars().back().time == kNow / 60; }));
    const int64_t volume = Data()->minutes.Bars().back().volume;
    ASSERT_TRUE(RunUntil([&] { return Data()->minutes.Bars().back().volume > volume; }));
    EXPECT_TRUE(RunUntil(
        [&] { return Data()->minutes.Bars().back().close == GetSymbol(kSymbol, 0)->m_last; }));

    // 4. The chart's menu changes interval and kind: a new caption, and a new request.
    platform::ChartView* view = Engine().GetView(wnd->GetChartHandle());
    view->ShowMenu(QPoint());
    QMenu* menu = view->GetContextMenu();
    for (QAction* action : menu->actions())
    {
        if (action->text() == "15 Min")
            ChooseAction(action);
    }
    EXPECT_EQ(wnd->windowTitle().toStdString(), "XAC  15 Min Candle");
    EXPECT_TRUE(RunUntil([&] { return ChartRequests() == 2; }));
    for (QAction* action : menu->actions())
    {
        if (action->text() == "Bar")
            ChooseAction(action);
    }
    EXPECT_EQ(wnd->windowTitle().toStdString(), "XAC  15 Min Bar");
    menu->close();

    // 5. Closing gives back level 1 (0), prints (2) and chart data (4).
    wnd->GetHostFrame()->close();
    const auto released = [&](int type) {
        const std::string text = std::string("remove ") + kSymbol + " type " + std::to_string(type);
        for (const auto& r : broker->QuoteServer1()->Requests())
        {
            if (r.text == text)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(RunUntil([&] { return released(0) && released(2) && released(4); }));
    EXPECT_TRUE(RunUntil([] { return Engine().SymbolCount() == 0; }));
}

TEST_F(ChartEndToEnd, AnOpenOrderShowsAsALineAndAFillAsAMarker)
{
    ASSERT_NO_FATAL_FAILURE(StartAtFixedTime());
    frmChart* wnd = OpenChartAndType(kSymbol);
    ASSERT_NE(wnd, nullptr);
    ASSERT_TRUE(RunUntil([&] { return Data() && Data()->minutes.Size() > 1000; }));
    platform::ChartState& chart = *Engine().FindChart(wnd->GetChartHandle());
    // The chart has walked the stores once already, before any order of the symbol.
    Engine().GetView(chart.id)->grab();
    std::vector<platform::ChartMark> orders;
    std::vector<platform::ChartMark> trades;
    Engine().MarksOf(chart, orders, trades);
    ASSERT_TRUE(orders.empty() && trades.empty());

    const double bid = GetSymbol(kSymbol, 0)->m_bid;
    auto buy = [&](double price) {
        st_Order order{};
        order.Trader = 101;
        order.Account = 1001;
        std::strcpy(order.route, "SIMX");
        std::strcpy(order.symb, kSymbol);
        order.qty = 100;
        order.price = price;
        order.StatusBit = st_Order::kBuy;
        return COrderSession().NewOrder(order);
    };
    ASSERT_EQ(buy(std::round((bid - 2.0) * 100) / 100), 1); // rests below the market
    ASSERT_EQ(buy(std::round((bid + 2.0) * 100) / 100), 1); // fills at the offer

    // The window tells the chart of the new orders and trades; the chart walks them again.
    ASSERT_TRUE(RunUntil([&] {
        Engine().MarksOf(chart, orders, trades);
        return orders.size() == 1 && trades.size() == 1;
    }));
    EXPECT_EQ(orders[0].kind, 0);
    EXPECT_EQ(orders[0].quantity, 100);
    EXPECT_STREQ(orders[0].account, "ACC1001");
    EXPECT_EQ(trades[0].kind, 0);
    EXPECT_EQ(trades[0].quantity, 100);
    EXPECT_EQ(trades[0].minute, kNow / 60);
}

TEST_F(ChartEndToEnd, TheDemoDesktopOpensAChartThatFillsFromHistory)
{
    ASSERT_NO_FATAL_FAILURE(UseDemoDesktop());
    ASSERT_NO_FATAL_FAILURE(StartAtFixedTime());
    ASSERT_TRUE(RunUntil([] { return CWndFrm::GetRegistered("frmChart").size() == 1; }));
    auto* wnd = static_cast<frmChart*>(CWndFrm::GetRegistered("frmChart")[0]);
    EXPECT_STREQ(wnd->GetChartSymbol(), "XAA");
    // The request held while the desktop was read went out when it ended.
    EXPECT_TRUE(RunUntil([] {
        const platform::ChartSymbolData* data = Engine().FindSymbol("XAA");
        return data != nullptr && data->minutes.Size() > 1000;
    }));
    EXPECT_EQ(CWndFrm::GetRegistered("frmTrade").size(), 2u);
    for (const std::string& text : prompts.Texts())
        EXPECT_EQ(text.find("damaged"), std::string::npos) << text;
}

} // namespace
