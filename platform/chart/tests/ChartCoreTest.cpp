/*
 * Drives the chart engine without widgets, under a fixed clock, and checks what it asks for, what
 * bars it builds and what it reports. The bar tests share one path: a Host records the engine's
 * messages, Chart makes a chart, Answer replies to the range last requested, and Dump turns the
 * resulting bars into text to compare. Times in that text are relative to kNowMinute. The order
 * and trade callbacks work on static lists, which the test that uses them fills and resets itself.
 */
#include "ChartCore.h"

#include "ChartTime.h"
#include "Clock.h"
#include "LeAppender.h"
#include "LeReader.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace platform {
namespace {

constexpr std::time_t kNow = 1700000000; // 2023-11-14 22:13:20 UTC, a Tuesday
// 28333333: the 20 seconds past 22:13 are cut off.
constexpr int32_t kNowMinute = static_cast<int32_t>(kNow / 60);

struct Host : ChartHost
{
    int OnChartMessage(int code, const ChartDataRequest* r) override
    {
        char line[300];
        if (code == kChartDataRequest)
            std::snprintf(line, sizeof line, "request %s flags %d period %d from %u to %u",
                          r->symbol, r->flags, r->period, r->from, r->to);
        else
            std::snprintf(line, sizeof line, "message %d", code);
        calls.emplace_back(line);
        // Copies the request, since Answer needs its range after this call has returned.
        if (code == kChartDataRequest)
            last = *r;
        return 0;
    }
    std::vector<std::string> calls;
    ChartDataRequest last;
};

// Bars as "time open/high/low/close volume", time in minutes before or after kNowMinute.
std::string Dump(const ChartSeries& series)
{
    std::string out;
    for (const SeriesBar& bar : series.Bars())
    {
        char line[120];
        std::snprintf(line, sizeof line, "%+d %g/%g/%g/%g %lld\n", bar.time - kNowMinute, bar.open,
                      bar.high, bar.low, bar.close, static_cast<long long>(bar.volume));
        out += line;
    }
    return out;
}

// A wire bar in the quote layout: high, low, open, close, volume, epoch time.
ChartBar Wire(double open, double high, double low, double close, int volume, int64_t epoch)
{
    ChartBar bar;
    // The arguments come as open, high, low, close but the wire has high and low first; mixing
    // them up here would still compile and give wrong bars.
    bar.price[0] = high;
    bar.price[1] = low;
    bar.price[2] = open;
    bar.price[3] = close;
    bar.volume = volume;
    bar.time = static_cast<int32_t>(epoch);
    return bar;
}

class ChartCoreTest : public ::testing::Test
{
protected:
    ChartCoreTest()
    {
        // The server's wall clock is UTC here: bars and prints meet on kNowMinute.
        engine.SetCurrMktTime(2023, 11, 14, 22, 13);
    }

    int Chart(Host& host, const char* symbol, int kind = kChartCandle, int interval = 1)
    {
        int id = engine.Create(nullptr, 0xE900, &host);
        engine.SetType(id, symbol, kind, interval);
        return id;
    }

    const ChartSeries& Bars(int id) { return engine.BarsOf(*engine.FindChart(id)); }

    // The answer to the last request host saw, with the bars given.
    void Answer(const Host& host, const std::vector<ChartBar>& bars, int mask = 0x3E)
    {
        const ChartDataRequest& r = host.last;
        const int unit = (r.flags & kChartUnit2048) ? 1 : 0;
        // The connection scales daily ranges back up: their low bits are gone.
        auto scale = [unit](uint32_t t) {
            // Shifting down and up again clears the low 11 bits: 1668032000 becomes 1668030464,
            // 1536 seconds earlier. The engine has to match the answer to its request all the
            // same.
            return static_cast<int32_t>(unit ? (t >> 11) << 11 : t);
        };
        engine.GetData(r.symbol, unit, mask, scale(r.from), scale(r.to), bars.data(),
                       static_cast<int>(bars.size()));
    }

    // The order matters: members are built from the top and destroyed from the bottom, so the
    // clock and its scope are there before the engine and outlive it.
    FixedClock clock{kNow};
    ScopedClock scoped{clock};
    ChartCore engine;
};

// Three charts need two requests: the 1-minute and 5-minute charts of XAA are both built from
// minute bars and share one, while the daily chart of XAB needs daily bars.
TEST_F(ChartCoreTest, HeldRequestsGoOutOncePerSymbolAndPeriodWhenSent)
{
    Host a;
    Host b;
    engine.RunCmd(0, "HoldChartRequest");
    Chart(a, "XAA");
    Chart(b, "XAA", kChartLine, 5);
    Chart(b, "XAB", kChartOhlc, kIntervalDaily);
    EXPECT_TRUE(a.calls.empty() && b.calls.empty());

    EXPECT_EQ(engine.RunCmd(0, "SendChartRequest"), 1);
    const uint32_t minuteFrom = static_cast<uint32_t>(kNow - 5 * 86400);
    const uint32_t dailyFrom = static_cast<uint32_t>(kNow - 370 * 86400);
    std::vector<std::string> all = a.calls;
    all.insert(all.end(), b.calls.begin(), b.calls.end());
    EXPECT_EQ(all, (std::vector<std::string>{"request XAA flags 0 period 1 from " +
                                                 std::to_string(minuteFrom) + " to 1700000000",
                                             "request XAB flags 1 period 100 from " +
                                                 std::to_string(dailyFrom) + " to 1700000000"}));

    // Without the hold a request goes out at once.
    Host c;
    Chart(c, "XAC");
    EXPECT_EQ(c.calls.size(), 1u);
}

TEST_F(ChartCoreTest, OneAnswerFillsEveryChartOfTheSymbolAtItsInterval)
{
    Host host;
    const int minute = Chart(host, "XAA", kChartCandle, 1);
    const int five = Chart(host, "XAA", kChartLine, 5);
    // Five minute bars of the five-minute bucket that ends just before now.
    const int64_t start = (kNowMinute / 5 * 5 - 5) * int64_t{60};
    // The bucket starts at minute 28333325, 8 before now: 28333333 / 5 * 5 is 28333330, less 5.
    std::vector<ChartBar> bars;
    for (int i = 0; i < 5; ++i)
        bars.push_back(Wire(10 + i, 10.5 + i, 9.5 + i, 10.25 + i, 100 * (i + 1), start + 60 * i));
    Answer(host, bars);

    EXPECT_EQ(Bars(minute).Size(), 5u);
    // Open comes from the first bar and close from the last; the high is 10.5 + 4, the low 9.5 and
    // the volume 100 + 200 + 300 + 400 + 500.
    EXPECT_EQ(Dump(Bars(five)), "-8 10/14.5/9.5/14.25 1500\n");

    // A print in the newest minute extends the five-minute bar; the next minute opens a bar.
    const int32_t m = static_cast<int32_t>(start / 60) + 4;
    engine.AddTimeSale("XAA", 15.0, 200, static_cast<int>(ChartTime::ToStamp(m)));
    // The print at 15 lifts the high from 14.5, becomes the close and adds its 200 to the volume.
    EXPECT_EQ(Dump(Bars(five)), "-8 10/15/9.5/15 1700\n");
    engine.AddTimeSale("XAA", 14.0, 300, static_cast<int>(ChartTime::ToStamp(m + 1)));
    EXPECT_EQ(Dump(Bars(five)), "-8 10/15/9.5/15 1700\n-3 14/14/14/14 300\n");
    EXPECT_EQ(Bars(minute).Size(), 6u);

    // An answer to no request (another range) is not taken.
    engine.GetData("XAA", 0, 0x3E, 1, 2, bars.data(), 1);
    EXPECT_EQ(Bars(minute).Size(), 6u);
}

TEST_F(ChartCoreTest, DailyAnswersMatchWithoutTheirLowBitsAndWeeksStartOnMonday)
{
    Host host;
    const int weekly = Chart(host, "XAB", kChartOhlc, kIntervalWeekly);
    // Midnights of Friday 10th to Tuesday 14th, as the 2,048-second unit truncates them.
    std::vector<ChartBar> bars;
    for (int day = 0; day < 5; ++day)
    {
        // Cut to 2,048 seconds, a midnight can fall on the evening before: Monday's comes 1,792
        // seconds early, at 23:30:08 on Sunday. The weeks below come out right only if the engine
        // puts such a bar back on its own day.
        const int64_t midnight = (kNow / 86400 - 4 + day) * 86400;
        bars.push_back(Wire(20 + day, 21 + day, 19 + day, 20.5 + day, 1000,
                            static_cast<int64_t>((midnight >> 11) << 11)));
    }
    // Three bars, Friday to Sunday, fall in the first week and two in the second, hence volumes of
    // 3000 and 2000.
    Answer(host, bars);
    // Friday's week started on Monday the 6th; Monday the 13th starts the next.
    EXPECT_EQ(Dump(Bars(weekly)), "-12853 20/23/19/22.5 3000\n-2773 23/25/22/24.5 2000\n");
}

TEST_F(ChartCoreTest, PushedSeriesReplacesItselfWholeAndIsNeverRequested)
{
    Host host;
    const int id = Chart(host, "!ACC1.TOTAL", kChartLine, 1);
    EXPECT_TRUE(host.calls.empty());
    // The P/L history stamps its bars with the machine's clock.
    auto local = [](std::time_t t) {
        std::tm tm{};
        localtime_r(&t, &tm);
        return static_cast<int32_t>(((tm.tm_year) << 20) | ((tm.tm_mon + 1) << 16) |
                                    (tm.tm_mday << 11) | (tm.tm_hour << 6) | tm.tm_min);
    };
    auto pnl = [&](double value, int minutesAgo) {
        ChartBar bar;
        bar.price[0] = value + 1;
        bar.price[1] = value - 1;
        bar.price[2] = value;
        bar.price[3] = value;
        bar.time = local(kNow - 60 * minutesAgo);
        return bar;
    };
    std::vector<ChartBar> first = {pnl(100, 2), pnl(110, 1), pnl(120, 0)};
    engine.GetData("!ACC1.TOTAL", 0, 0, first[0].time, first[2].time, first.data(), 3);
    // The stamps are in the machine's zone, yet the bars must land on the server's minutes,
    // whatever zone the test runs in.
    EXPECT_EQ(Dump(Bars(id)), "-2 100/101/99/100 0\n-1 110/111/109/110 0\n+0 120/121/119/120 0\n");

    // The second push has no bar for two minutes ago. Merging would leave the old one at -2;
    // replacing the series drops it.
    std::vector<ChartBar> second = {pnl(50, 1), pnl(60, 0)};
    engine.GetData("!ACC1.TOTAL", 0, 0, second[0].time, second[1].time, second.data(), 2);
    EXPECT_EQ(Dump(Bars(id)), "-1 50/51/49/50 0\n+0 60/61/59/60 0\n");
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(ChartCoreTest, SymbolsNoChartShowsAreDropped)
{
    Host host;
    const int id = Chart(host, "XAA");
    ChartBar bar = Wire(1, 1, 1, 1, 1, kNow);
    engine.GetData("XZZ", 0, 0x3E, 0, 1, &bar, 1);
    engine.AddTimeSale("XZZ", 10.0, 100, 0);
    engine.SetLevel1Info("XZZ", ChartLevel1{}, 0xFFFF);
    EXPECT_EQ(engine.SymbolCount(), 1u);
    EXPECT_EQ(engine.FindSymbol("XZZ"), nullptr);

    // The last chart of a symbol takes its data with it.
    engine.RemoveData(id);
    EXPECT_EQ(engine.SymbolCount(), 0u);
    engine.AddTimeSale("XAA", 10.0, 100, 0);
    EXPECT_EQ(engine.SymbolCount(), 0u);
}

// Recording callbacks over a fixed list: orders and trades, and the walks made.
struct Book
{
    struct Item
    {
        int kind;
        const char* symbol;
        const char* account;
        int quantity;
        double price;
    };
    // Static, because the callbacks are plain functions that carry no object; what one test leaves
    // here the next one would see.
    static inline std::vector<Item> orders;
    static inline std::vector<Item> trades;
    static inline int walks = 0;

    // One step of a walk. The position holds the index of the next item as a pointer value: null
    // starts at item 0, and the end sets it back to null and returns 0, so the call after that
    // begins a new walk.
    static int Step(const std::vector<Item>& items, void** position, int* kind, char* symbol,
                    char* account, int* time, int* quantity, double* price, int* first, int* second)
    {
        auto next = reinterpret_cast<std::uintptr_t>(*position);
        // Counts starts, not steps, and so counts a walk over an empty list too.
        if (next == 0)
            ++walks;
        if (next >= items.size())
        {
            *position = nullptr;
            return 0;
        }
        const Item& item = items[next];
        *kind = item.kind;
        std::snprintf(symbol, kChartEnumSymbolSize, "%s", item.symbol);
        std::snprintf(account, kChartAccountSize, "%s", item.account);
        *time = static_cast<int>(ChartTime::ToStamp(kNowMinute));
        *quantity = item.quantity;
        *price = item.price;
        *first = static_cast<int>(next) + 1;
        *second = -1;
        *position = reinterpret_cast<void*>(next + 1);
        return 1;
    }
    static int Orders(void** p, int* k, char* s, char* a, int* t, int* q, double* pr, int* f,
                      int* sc)
    {
        return Step(orders, p, k, s, a, t, q, pr, f, sc);
    }
    static int Trades(void** p, int* k, char* s, char* a, int* t, int* q, double* pr, int* f,
                      int* sc)
    {
        return Step(trades, p, k, s, a, t, q, pr, f, sc);
    }
    // Walks the two names in the same way but leaves walks alone, so the counts in the test cover
    // orders and trades only.
    static int Accounts(void** position, char* buffer)
    {
        auto next = reinterpret_cast<std::uintptr_t>(*position);
        const char* names[] = {"ACC1", "ACC2"};
        if (next >= 2)
        {
            *position = nullptr;
            return 0;
        }
        std::snprintf(buffer, kChartAccountSize, "%s", names[next]);
        *position = reinterpret_cast<void*>(next + 1);
        return 1;
    }
};

TEST_F(ChartCoreTest, MarksComeFromTheCallbacksOfTheChartsSymbolAndAccount)
{
    Book::orders = {{0, "XAA", "ACC1", 100, 10.5},
                    {1, "XAA", "ACC2", 200, 11.5},
                    {0, "XAA", "ACC1", 0, 9.5}, // nothing left: not a line
                    {2, "XAB", "ACC1", 100, 20.0}};
    Book::trades = {{0, "XAA", "ACC1", 300, 10.25}, {2, "XAB", "ACC1", 100, 20.0}};
    Book::walks = 0;
    engine.SetCallBack(kChartEnumOrders, reinterpret_cast<ChartCallback>(&Book::Orders));
    engine.SetCallBack(kChartEnumTrades, reinterpret_cast<ChartCallback>(&Book::Trades));
    engine.SetCallBack(kChartNextAccount, reinterpret_cast<ChartCallback>(&Book::Accounts));
    Host host;
    ChartState& chart = *engine.FindChart(Chart(host, "XAA"));

    std::vector<ChartMark> orders;
    std::vector<ChartMark> trades;
    engine.MarksOf(chart, orders, trades);
    ASSERT_EQ(orders.size(), 2u);
    EXPECT_EQ(orders[1].kind, 1);
    EXPECT_EQ(orders[1].firstId, 2);
    ASSERT_EQ(trades.size(), 1u);
    EXPECT_EQ(trades[0].minute, kNowMinute);
    EXPECT_EQ(trades[0].quantity, 300);

    engine.SetAccount(chart, "ACC2");
    engine.MarksOf(chart, orders, trades);
    // Only the order at 11.5 belongs to ACC2, and that account has no trades. The vectors are
    // passed in still holding the last result, so MarksOf has to empty them.
    EXPECT_EQ(orders.size(), 1u);
    EXPECT_TRUE(trades.empty());
    EXPECT_EQ(engine.AccountNames(), (std::vector<std::string>{"ACC1", "ACC2"}));

    // The stores are walked again only when the program told of a change.
    EXPECT_EQ(Book::walks, 2);
    // Two walks so far, one over the orders and one over the trades, although the account changed
    // in between.
    engine.MarksOf(chart, orders, trades);
    EXPECT_EQ(Book::walks, 2);
    EXPECT_EQ(engine.RunCmd(0, "RefreshMarkers"), 1);
    engine.MarksOf(chart, orders, trades);
    EXPECT_EQ(Book::walks, 4);
}

TEST_F(ChartCoreTest, CommandsAndMenuChangesAskAgainAndTellTheWindow)
{
    Host host;
    const int id = Chart(host, "XAA", kChartCandle, 5);
    // Drops the calls made while the chart was set up, so the count below covers the commands
    // alone.
    host.calls.clear();
    EXPECT_EQ(engine.RunCmd(id, "ChartKind Line"), 1);
    // Lower case works as well. Below, 7 is no interval and Symbol is no command here, so both
    // give 0 and cause no call.
    EXPECT_EQ(engine.RunCmd(id, "chartinterval daily"), 1);
    EXPECT_EQ(engine.RunCmd(id, "ChartInterval 7"), 0);
    EXPECT_EQ(engine.RunCmd(id, "Symbol XAB"), 0);
    EXPECT_EQ(host.calls.size(), 4u); // two requests, two changes
    EXPECT_EQ(host.calls[3], "message 3");

    char title[kChartTitleSize];
    engine.GetTitle(id, title);
    EXPECT_STREQ(title, "XAA  Daily Line");

    // A symbol the chart cannot show is refused and changes nothing.
    ChartState& chart = *engine.FindChart(id);
    // Refused here are an empty text, one with signs in it, one of 20 letters and one with a space
    // inside. Spaces around a symbol do no harm: " xab " is trimmed and its letters raised.
    for (const char* bad : {"", "+XAA^A", "ABCDEFGHIJKLMNOPQRST", "X Y"})
        EXPECT_EQ(engine.ChangeSymbol(chart, bad), 0) << bad;
    EXPECT_EQ(engine.ChangeSymbol(chart, " xab "), 1);
    char symbol[kChartTypeSymbolSize];
    int kind = -1;
    int interval = -1;
    engine.GetType(id, symbol, &kind, &interval);
    EXPECT_STREQ(symbol, "XAB");
    EXPECT_EQ(kind, kChartLine);
    EXPECT_EQ(interval, kIntervalDaily);
}

TEST_F(ChartCoreTest, SettingsTravelInsideALargerStream)
{
    Host host;
    const int id = Chart(host, "XAA", kChartOhlc, 15);
    ChartState& chart = *engine.FindChart(id);
    // Zoom, pane and account are moved off their defaults, so the checks below cannot pass on the
    // values of a fresh chart.
    engine.Zoom(chart, 3);
    engine.SetVolumePane(chart, false);
    engine.SetAccount(chart, "ACC1");

    std::string stream = "before";
    ASSERT_EQ(engine.SaveSetting(id, stream), 1);
    stream += "after";

    const int other = Chart(host, "XAB");
    LeReader in(stream.data(), stream.size());
    in.Skip(6);
    ASSERT_EQ(engine.LoadSetting(other, in), 1);
    // Reading must stop right after the block, or whatever follows it in a larger stream would be
    // misread.
    EXPECT_EQ(stream.substr(in.Position()), "after");
    const ChartSettings& read = engine.FindChart(other)->settings;
    EXPECT_EQ(read.kind, kChartOhlc);
    EXPECT_EQ(read.interval, 15);
    EXPECT_EQ(read.barWidth, chart.settings.barWidth);
    EXPECT_FALSE(read.volumePane);
    EXPECT_EQ(read.account, "ACC1");
}

std::vector<std::string> g_logged;

int RecordLog(const char* text)
{
    g_logged.emplace_back(text);
    return 1;
}

TEST_F(ChartCoreTest, SaveAsDefaultGivesNewChartsItsSettingsAndADamagedFileIsLogged)
{
    TempFolder folder;
    const std::string path = folder / "Default.cst";
    engine.SetDefPath(path.c_str());
    Host host;
    ChartState& chart = *engine.FindChart(Chart(host, "XAA", kChartOhlc, 30));
    engine.SetVolumePane(chart, false);
    ASSERT_TRUE(engine.SaveAsDefault(chart));

    // A second engine, so the settings can only have come through the file; its chart gets no
    // SetType call that would cover them.
    ChartCore next;
    next.SetDefPath(path.c_str());
    const ChartState& made = *next.FindChart(next.Create(nullptr, 0xE900, &host));
    EXPECT_EQ(made.settings.kind, kChartOhlc);
    EXPECT_EQ(made.settings.interval, 30);
    EXPECT_FALSE(made.settings.volumePane);

    // The text does not start with the magic, so reading the block fails and the built-in interval
    // of 5 stays.
    WriteWholeFile(path, "not chart settings");
    ChartCore damaged;
    damaged.SetDefPath(path.c_str());
    g_logged.clear();
    // Set after the path and before the defaults are asked for; the one line logged about the file
    // has to reach it.
    damaged.SetCallBack(kChartLogLine, reinterpret_cast<ChartCallback>(&RecordLog));
    EXPECT_EQ(damaged.Defaults().interval, ChartSettings{}.interval);
    ASSERT_EQ(g_logged.size(), 1u);
    EXPECT_NE(g_logged[0].find("damaged"), std::string::npos);
}

} // namespace
} // namespace platform
