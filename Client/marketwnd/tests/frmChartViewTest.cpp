/*
 * Draws a chart window with the real engine and inspects the pixels, once for each chart kind. The
 * engine's own request for minute data is answered with simulated bars, then an order and two
 * fills are placed around the last close and the mouse is moved over the view. The picture is
 * grabbed after that, and the chart geometry is laid out a second time to find where each thing
 * should have been drawn. The clock is fixed, so the bars and their times do not depend on when
 * this runs.
 */
#include "CSymbolData.h"
#include "ChartGeometry.h"
#include "ChartView.h"
#include "Clock.h"
#include "Market.h"
#include "QtChartEngine.h"
#include "ShellFixture.h"
#include "frmChart.h"
#include "st_Account.h"
#include "st_Order.h"
#include "st_Trade.h"

#include <QImage>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr std::time_t kNow = 1700000000; // 2023-11-14 22:13:20 UTC

// The name labels the case and the saved picture; the command is the script word that selects the
// kind.
struct KindCase
{
    const char* name;
    const char* command;
};

class ChartPicture : public ShellFixture, public ::testing::WithParamInterface<KindCase>
{
protected:
    ChartPicture()
    {
        InitSymbolStore(50);
        // The date and time given here are the same instant as kNow, so the server clock agrees
        // with the fixed clock below.
        GetSystem().GetServerClock().SetServerTime(kNow, 2023, 11, 14, 22, 13, 20);
        platform::SetChartEngine(&engine);
        RegisterWndClass(frmChart::kClass);
        MakeFrame().resize(900, 600);
    }
    ~ChartPicture() override
    {
        // Windows are removed before the engine, and the orders, trades, accounts and symbols are
        // freed only when no window is left to draw them.
        DeleteAll();
        platform::SetChartEngine(nullptr);
        FreeOrders();
        FreeTrades();
        FreeAccountObjects();
        FreeSymbolStore();
    }

    // The simulator's minute history of the symbol, as its answer brings it.
    void FeedHistory(const char* symbol)
    {
        // Needs a chart of the symbol to be open already: setting the symbol is what leaves the
        // pending request that is answered here.
        const platform::ChartSymbolData* data = engine.FindSymbol(symbol);
        ASSERT_NE(data, nullptr);
        ASSERT_TRUE(data->pending[0].valid);
        // Bars are made for exactly the range asked for, and the same range is handed back with
        // them.
        const auto& asked = data->pending[0];
        simserver::Market market;
        std::vector<platform::ChartBar> bars;
        for (const simserver::SimBar& sim : market.MinuteBars(
                 symbol, static_cast<int32_t>(asked.from), static_cast<int32_t>(asked.to), kNow))
        {
            platform::ChartBar bar;
            // The engine's price order is high, low, open, close, so index 3 is the close that is
            // read for last below.
            bar.price[0] = sim.high;
            bar.price[1] = sim.low;
            bar.price[2] = sim.open;
            bar.price[3] = sim.close;
            bar.volume = static_cast<int32_t>(sim.volume);
            bar.time = sim.time;
            bars.push_back(bar);
        }
        ASSERT_FALSE(bars.empty());
        // Order and fills are priced from this close, so the history has to be fed before they are
        // placed.
        last = bars.back().price[3];
        engine.GetData(symbol, 0, 0x3E, static_cast<int32_t>(asked.from),
                       static_cast<int32_t>(asked.to), bars.data(), static_cast<int>(bars.size()));
    }

    // An open buy order a little under the market and two fills of the last half hour.
    void PlaceOrderAndFills(const char* symbol)
    {
        auto* account = new st_Account{};
        account->AccountId = 11;
        std::strcpy(account->AccName, "ACC1");
        AccountStore.Add(11, account);
        st_Order open{};
        open.OrderID = 501;
        open.Account = 11;
        open.StatusBit = st_Order::kOpen | st_Order::kBuy;
        std::strcpy(open.symb, symbol);
        open.qty = open.lvsqty = 200;
        // Rounds to whole cents. A last close of 20.123 gives 20.073, then 2007.3, then 2007, and
        // so 20.07. The case repeats this expression to find the row of the order's line.
        open.price = std::round((last - 0.05) * 100) / 100;
        open.c_date = static_cast<int32_t>(kNow - 600);
        StoreOrder(open, st_Order::kFullMask);
        // The first fill is a buy 25 minutes ago, 0.03 under the last close; the second has no buy
        // bit, is 10 minutes old and lies 0.03 above. Their order numbers 400 and 401 differ from
        // the open order's 501.
        for (int i = 0; i < 2; ++i)
        {
            st_Trade trade{};
            trade.TradeID = 901 + i;
            trade.OrderID = 400 + i;
            trade.Account = 11;
            trade.StatusBit = i == 0 ? st_Trade::kBuy : 0;
            std::strcpy(trade.symb, symbol);
            trade.qty = 100;
            trade.e_date = static_cast<int32_t>(kNow - (i == 0 ? 1500 : 600));
            trade.price = last + (i == 0 ? -0.03 : 0.03);
            trade.Upsert(st_Trade::kFullMask);
        }
        // Comes last, when the order and both fills are stored, so that the marks include them.
        platform::GetChartEngine().RunCmd(0, "RefreshMarkers");
    }

    // Declared before scoped, which refers to it and must be destroyed first.
    platform::FixedClock clock{kNow};
    platform::ScopedClock scoped{clock};
    platform::QtChartEngine engine;
    double last = 0;
};

TEST_P(ChartPicture, ShowsBarsVolumeCrosshairOrderLineAndFills)
{
    auto* wnd = static_cast<frmChart*>(frmChart::kClass.create());
    ASSERT_EQ(wnd->CreateWnd(frmChart::kIconId, false), 1);
    wnd->GetHostFrame()->setGeometry(0, 0, 760, 460);
    wnd->SetSymbol("XAA");
    ASSERT_EQ(wnd->OnScriptCmd(GetParam().command), 1);
    FeedHistory("XAA");
    PlaceOrderAndFills("XAA");

    platform::ChartView* view = engine.GetView(wnd->GetChartHandle());
    ASSERT_NE(view, nullptr);
    QMouseEvent move(QEvent::MouseMove, QPointF(300, 150), QPointF(300, 150), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    // Delivered synchronously, so the crosshair is at 300, 150 before the picture is taken and no
    // real pointer is involved.
    QApplication::sendEvent(view, &move);
    const QImage shot = view->grab().toImage();
    // Saves the picture only when the environment variable is set. The kind goes in front of the
    // extension, so "shot.png" becomes "shot-line.png"; a path without ".png" gets it at the end.
    if (const char* out = std::getenv("PELMORA_GRAB"))
    {
        std::string path = out;
        const std::size_t dot = path.rfind(".png");
        path.insert(dot == std::string::npos ? path.size() : dot,
                    std::string("-") + GetParam().name);
        shot.save(QString::fromStdString(path));
    }

    platform::ChartState& chart = *engine.FindChart(wnd->GetChartHandle());
    platform::ChartGeometry g;
    // Uses the view's size and the chart's own settings and bars, so the positions computed here
    // match those in the picture.
    g.Layout(view->width(), view->height(), chart.settings, engine.BarsOf(chart).Bars(), 0);
    ASSERT_TRUE(g.HasBars());
    // The order's dashed line in the buy colour, left of its label and away from the bars'
    // own colours, somewhere along its row.
    const int y = g.YOf(std::round((last - 0.05) * 100) / 100);
    int blue = 0;
    for (int x = g.price.left + 120; x < g.price.right - 4; ++x)
        blue += shot.pixelColor(x, y) == QColor(66, 133, 244) ? 1 : 0;
    // The line is dashed, so only part of the row can have the colour; the limit asks for a good
    // number of pixels rather than a full row.
    EXPECT_GT(blue, 40);
    // The crosshair's price label on the axis, and volume bars in their pane.
    EXPECT_EQ(shot.pixelColor(g.priceAxis.left + 1, 150), QColor(220, 220, 220));
    // Looks at the lowest pixel row of the pane, where even a short bar shows, and counts whatever
    // is not background.
    int volume = 0;
    for (int x = g.volume.left; x < g.volume.right; ++x)
        volume += shot.pixelColor(x, g.volume.bottom - 1) != QColor(16, 22, 30) ? 1 : 0;
    EXPECT_GT(volume, 100);
    std::vector<platform::ChartMark> orders;
    std::vector<platform::ChartMark> trades;
    engine.MarksOf(chart, orders, trades);
    EXPECT_EQ(orders.size(), 1u);
    EXPECT_EQ(trades.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ChartPicture,
                         ::testing::Values(KindCase{"line", "ChartKind Line"},
                                           KindCase{"bar", "ChartKind Bar"},
                                           KindCase{"candle", "ChartKind Candle"}),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
