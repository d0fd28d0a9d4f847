// GUI-thread time per simulated second of chart traffic: prints over the charted symbols at
// 1,000 or 10,000 a second, 20,000 level 1 updates a second of symbols no chart shows, and
// offscreen repaints of the charts that changed, at up to 60 frames a second. 1, 10 and 30
// charts of 1,440 minute candles with volume. Ours: the chart engine and its painter. Peers:
// each frame drawn as one QPainterPath polyline through all the chart's points ("Path"), and
// Qt Charts: a QChartView with a candlestick series updated on each print ("QtCharts").
#include "ChartCore.h"
#include "ChartPainter.h"
#include "ChartTime.h"
#include "Clock.h"

#include <QAbstractAxis>
#include <QApplication>
#include <QCandlestickSeries>
#include <QCandlestickSet>
#include <QChart>
#include <QChartView>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// Frames per simulated second. It divides the traffic into batches and paces nothing: the frames
// run back to back.
constexpr int kFrames = 60;
constexpr int kLevel1PerSecond = 20000;
constexpr int kBars = 1440;
constexpr int kUncharted = 200;
constexpr int kWidth = 480;
constexpr int kHeight = 300;
// Held fixed so the candle times, the engine's clock and the print stamp agree from run to run. It
// lies 20 seconds past a full minute, hence the divisions by 60 that round down.
constexpr std::time_t kNow = 1700000000;

void EnsureApp()
{
    // Kept to the end of the process: Qt's teardown at exit trips over what Qt Charts left.
    static QApplication* app = [] {
        // Must come before the QApplication is constructed, since Qt picks its platform plugin
        // there.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // QApplication keeps a reference to argc and the argv pointer, so these have to live as
        // long as it does.
        static int argc = 1;
        static char name[] = "bench_chart";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    (void)app;
}

std::string Name(const char* prefix, int i)
{
    char text[16];
    std::snprintf(text, sizeof text, "%s%03d", prefix, i);
    return text;
}

// The same traffic for every side: a walk of prices, charted and uncharted names.
struct Traffic
{
    explicit Traffic(int charts)
    {
        for (int i = 0; i < charts; ++i)
            charted.push_back(Name("C", i));
        for (int i = 0; i < kUncharted; ++i)
            uncharted.push_back(Name("U", i));
    }
    // Steps a 64-bit linear congruential generator, whose unsigned overflow wraps by design, and
    // takes its top three bits. Those give 0 to 7, so a step is -0.03 to +0.04: top bits of 6 add
    // 0.03. The price never goes below 1. History and the prints draw from the same walk, so the
    // sides see equal prices only while each constructor calls History once per charted symbol, in
    // the same order.
    double NextPrice()
    {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        price += static_cast<double>(static_cast<int>(seed >> 61) - 3) * 0.01;
        price = std::max(price, 1.0);
        return price;
    }
    // 1,440 minute candles ending at the minute before now.
    std::vector<platform::ChartBar> History()
    {
        std::vector<platform::ChartBar> bars(kBars);
        for (int i = 0; i < kBars; ++i)
        {
            const double open = NextPrice();
            const double close = NextPrice();
            platform::ChartBar& bar = bars[static_cast<std::size_t>(i)];
            // The slots are high, low, open, close. The 0.02 gives each candle a wick at both
            // ends, even when open equals close.
            bar.price[0] = std::max(open, close) + 0.02;
            bar.price[1] = std::min(open, close) - 0.02;
            bar.price[2] = open;
            bar.price[3] = close;
            bar.volume = 100 * (1 + i % 37);
            // The last candle, i = 1439, starts one minute before the minute that holds kNow. The
            // times are in seconds and still fit 32 bits.
            bar.time = static_cast<int32_t>((kNow / 60 - kBars + i) * 60);
        }
        return bars;
    }

    std::vector<std::string> charted;
    std::vector<std::string> uncharted;
    uint64_t seed = 7;
    double price = 50;
};

// Look-up by string_view without building a std::string needs both this is_transparent and the
// map's std::equal_to<>.
struct NameHash
{
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// What the peers share: their charts by symbol, a level 1 look-up that finds none, and the
// frame's redraw of the charts that changed.
template <class Chart> struct PeerBase
{
    std::unordered_map<std::string, Chart, NameHash, std::equal_to<>> charts;

    Chart* Find(const std::string& symbol)
    {
        auto it = charts.find(std::string_view(symbol));
        return it == charts.end() ? nullptr : &it->second;
    }
    // The result is otherwise unused, so DoNotOptimize keeps the compiler from dropping the
    // look-up.
    void Level1(const std::string& symbol) { benchmark::DoNotOptimize(Find(symbol)); }
    // The flag folds all the prints of a frame into one draw per chart, and a chart with no print
    // costs only the test.
    template <class Draw> void Redraw(Draw draw)
    {
        for (auto& [symbol, chart] : charts)
        {
            if (!chart.dirty)
                continue;
            chart.dirty = false;
            draw(chart);
        }
    }
};

// One simulated second: the prints and level 1 updates of each frame, then the frame.
template <class Side> void SimulatedSecond(Side& side, Traffic& traffic, int printsPerSecond)
{
    // Both counters run on across the frames but start again at 0 each simulated second, so every
    // second deals its prints from the first symbol.
    int print = 0;
    int level1 = 0;
    for (int frame = 0; frame < kFrames; ++frame)
    {
        // Taking each end from the running total keeps rounding from piling up: 1,000 prints give
        // ends of 16, 33, 50 and at last exactly 1,000. Symbols take turns, so with 30 charts the
        // first frame touches only charts 0 to 15, while with 1 or 10 charts every chart changes
        // in every frame. The charted list must not be empty, because its size is the divisor.
        for (int end = printsPerSecond * (frame + 1) / kFrames; print < end; ++print)
            side.Print(traffic.charted[static_cast<std::size_t>(print) % traffic.charted.size()],
                       traffic.NextPrice());
        for (int end = kLevel1PerSecond * (frame + 1) / kFrames; level1 < end; ++level1)
            side.Level1(traffic.uncharted[static_cast<std::size_t>(level1) % kUncharted]);
        side.Frame();
    }
}

struct NoHost : platform::ChartHost
{
    // Does nothing with the engine's requests; the constructor of Ours answers them itself from
    // the symbol's pending entry.
    int OnChartMessage(int, const platform::ChartDataRequest*) override { return 0; }
};

struct Ours
{
    explicit Ours(Traffic& traffic)
    {
        for (const std::string& symbol : traffic.charted)
        {
            // SetType has to come before the pending request is read, and GetData then answers
            // with the very range that was asked for.
            const int id = engine.Create(nullptr, 0xE900, &host);
            engine.SetType(id, symbol.c_str(), platform::kChartCandle, 1);
            const platform::ChartSymbolData::Pending& asked = engine.FindSymbol(symbol)->pending[0];
            std::vector<platform::ChartBar> bars = traffic.History();
            engine.GetData(symbol.c_str(), 0, 0x3E, static_cast<int32_t>(asked.from),
                           static_cast<int32_t>(asked.to), bars.data(), kBars);
            // images, backdrops and ids grow together: index i means the same chart in all three,
            // and Frame relies on it.
            images.emplace_back(kWidth, kHeight, QImage::Format_RGB32);
            backdrops.emplace_back();
            ids.push_back(id);
        }
        // Worked out once, so all prints carry the same minute and the conversion stays out of the
        // measured time.
        stamp = static_cast<int>(platform::ChartTime::ToStamp(static_cast<int32_t>(kNow / 60)));
        // Paints the charts already marked dirty before Run starts its clock; the peers'
        // constructors do the same.
        Frame();
    }
    void Print(const std::string& symbol, double price)
    {
        engine.AddTimeSale(symbol.c_str(), price, 100, stamp);
    }
    void Level1(const std::string& symbol)
    {
        platform::ChartLevel1 block;
        block.last = 10;
        engine.SetLevel1Info(symbol.c_str(), block, 0x48);
    }
    void Frame()
    {
        for (std::size_t i = 0; i < ids.size(); ++i)
        {
            platform::ChartState& chart = *engine.FindChart(ids[i]);
            if (!chart.dirty)
                continue;
            chart.dirty = false;
            QPainter painter(&images[i]);
            platform::ChartPainter::Paint(painter, engine, chart, QSize(kWidth, kHeight),
                                          QPoint(-1, -1), &backdrops[i]);
        }
    }

    // Members are built in this order and destroyed in reverse: scoped needs clock, and the engine
    // holds charts created with the address of host, so both clocks and host come before engine.
    platform::FixedClock clock{kNow};
    platform::ScopedClock scoped{clock};
    NoHost host;
    platform::ChartCore engine;
    std::vector<int> ids;
    std::vector<QImage> images;
    std::vector<platform::ChartBackdrop> backdrops;
    int stamp = 0;
};

struct PathChart
{
    std::vector<platform::ChartBar> bars;
    // Starts true so that the constructor's Frame draws every chart once.
    bool dirty = true;
    QImage image{kWidth, kHeight, QImage::Format_RGB32};
};

struct PeerPath : PeerBase<PathChart>
{
    explicit PeerPath(Traffic& traffic)
    {
        for (const std::string& symbol : traffic.charted)
            charts[symbol].bars = traffic.History();
        Frame();
    }
    void Print(const std::string& symbol, double price)
    {
        PathChart* chart = Find(symbol);
        if (chart == nullptr)
            return;
        // A print only reshapes the newest candle and never adds one, so the number of points
        // stays at 1,440. back() relies on the history being loaded.
        platform::ChartBar& last = chart->bars.back();
        last.price[0] = std::max(last.price[0], price);
        last.price[1] = std::min(last.price[1], price);
        last.price[3] = price;
        last.volume += 100;
        chart->dirty = true;
    }
    void Frame()
    {
        Redraw([](PathChart& chart) {
            // The vertical scale covers closes only, as the line passes through nothing else, and
            // is found anew at each draw.
            double low = chart.bars.front().price[3];
            double high = low;
            for (const platform::ChartBar& bar : chart.bars)
            {
                low = std::min(low, bar.price[3]);
                high = std::max(high, bar.price[3]);
            }
            // With all closes equal the span would be 0; 1 avoids the division by zero and puts
            // the line at the top edge.
            const double span = high > low ? high - low : 1;
            QPainterPath path;
            for (std::size_t i = 0; i < chart.bars.size(); ++i)
            {
                // x is i * 480 / 1440, so three candles share a pixel column. y runs from 0 at the
                // highest close to 299 at the lowest.
                const QPointF at(static_cast<double>(i) * kWidth / chart.bars.size(),
                                 (high - chart.bars[i].price[3]) / span * (kHeight - 1));
                if (i == 0)
                    path.moveTo(at);
                else
                    path.lineTo(at);
            }
            QPainter painter(&chart.image);
            painter.fillRect(0, 0, kWidth, kHeight, Qt::black);
            painter.setPen(Qt::cyan);
            painter.drawPath(path);
        });
    }
};

struct QtChart
{
    // The view owns its chart, the chart its series and the series its sets, so last is a borrowed
    // pointer that is valid only as long as view.
    std::unique_ptr<QChartView> view;
    QCandlestickSet* last = nullptr;
    bool dirty = true;
    QImage image{kWidth, kHeight, QImage::Format_RGB32};
};

struct PeerQtCharts : PeerBase<QtChart>
{
    explicit PeerQtCharts(Traffic& traffic)
    {
        for (const std::string& symbol : traffic.charted)
        {
            QtChart& chart = charts[symbol];
            auto* series = new QCandlestickSeries;
            // QCandlestickSet takes open, high, low, close, hence slots 2, 0, 1, 3. Its timestamp
            // is in milliseconds, and multiplying by a double avoids overflowing the 32-bit time.
            for (const platform::ChartBar& bar : traffic.History())
                series->append(new QCandlestickSet(bar.price[2], bar.price[0], bar.price[1],
                                                   bar.price[3], bar.time * 1000.0));
            chart.last = series->sets().back();
            auto* qchart = new QChart;
            // The series must be added first, as createDefaultAxes makes axes to suit the series
            // the chart already has.
            qchart->addSeries(series);
            qchart->createDefaultAxes();
            // 1,440 category labels would be unreadable and cost the peer most of its time.
            for (QAbstractAxis* axis : qchart->axes(Qt::Horizontal))
            {
                axis->setLabelsVisible(false);
                axis->setGridLineVisible(false);
            }
            qchart->legend()->hide();
            qchart->setAnimationOptions(QChart::NoAnimation);
            chart.view = std::make_unique<QChartView>(qchart);
            chart.view->resize(kWidth, kHeight);
            chart.view->show();
        }
        // Lets the shown views handle their waiting events before the first render, outside the
        // measured time.
        QApplication::processEvents();
        Frame();
    }
    void Print(const std::string& symbol, double price)
    {
        QtChart* chart = Find(symbol);
        if (chart == nullptr)
            return;
        // The set has no volume, so a print changes prices only. The setters signal their changes,
        // so this side does work at each print as well as at each frame.
        QCandlestickSet& last = *chart->last;
        last.setHigh(std::max(last.high(), price));
        last.setLow(std::min(last.low(), price));
        last.setClose(price);
        chart->dirty = true;
    }
    void Frame()
    {
        Redraw([](QtChart& chart) {
            QPainter painter(&chart.image);
            // Draws the scene into the image at once, with no need for the event loop to run.
            chart.view->render(&painter);
        });
    }
};

// Seconds simulated simulated seconds, reported as the GUI time of one.
template <class Side, int Seconds> void Run(benchmark::State& state)
{
    // Comes first because PeerQtCharts creates widgets, which need an application.
    EnsureApp();
    Traffic traffic(static_cast<int>(state.range(0)));
    // Built outside the loop, so loading the history and the first paint are not measured.
    Side side(traffic);
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        for (int second = 0; second < Seconds; ++second)
            SimulatedSecond(side, traffic, static_cast<int>(state.range(1)));
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        // The mean over the simulated seconds: 40 ms spent on 5 of them is reported as 8 ms.
        state.SetIterationTime(spent.count() / Seconds);
    }
    state.counters["prints/s"] = static_cast<double>(state.range(1));
}

// Its initializer registers the cases before main runs them; the value itself only gives the
// lambda something to return.
const bool kRegistered = [] {
    for (int charts : {1, 10, 30})
    {
        for (int rate : {1000, 10000})
        {
            // Gives names such as "Charts10_Prints1000/PeerPath". RatioReporter pairs the sides by
            // what is left once "Ours" or "Peer" and its letters are replaced, so the rest of the
            // name and the arguments must be the same for all three.
            const std::string name =
                "Charts" + std::to_string(charts) + "_Prints" + std::to_string(rate) + "/";
            // Qt Charts takes seconds per simulated second: it gets one.
            for (auto [side, run] :
                 {std::pair{"Ours", &Run<Ours, 5>}, std::pair{"PeerPath", &Run<PeerPath, 5>},
                  std::pair{"PeerQtCharts", &Run<PeerQtCharts, 1>}})
                benchmark::RegisterBenchmark((name + side).c_str(), run)
                    ->Args({charts, rate})
                    ->Iterations(1)
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond);
        }
    }
    return true;
}();

} // namespace
