#pragma once
// The chart engine as the rest of the program drives it: charts made in a window, their
// symbol, kind and interval, market data pushed to them (level 1, prints, bars), text
// commands, settings kept in desktop files, and the callbacks through which it reads orders,
// trades and account names. Chart windows and the application install the real engine; until
// one is installed every call is accepted and does nothing. GUI thread.

#include <cstddef>
#include <cstdint>
#include <string>

class QWidget;

namespace platform {

class LeReader;

// One bar as the quote server sends it. Quote bars and the P/L series carry high, low, open
// and close in that order (field-mask bits 0x02, 0x04, 0x08, 0x10), then the volume (0x20)
// and the bar's time.
struct ChartBar
{
    double price[4] = {};
    int32_t volume = 0;
    int32_t time = 0;
};
static_assert(sizeof(ChartBar) == 40);

// Chart kinds.
constexpr int kChartLine = 0;
constexpr int kChartOhlc = 1;
constexpr int kChartCandle = 2;
// Intervals are minutes per bar (1, 5, 15, 30, 60), or one of these.
constexpr int kIntervalDaily = 1440;
constexpr int kIntervalWeekly = 10080;
// Period codes of a data request: minute bars, and daily bars (sent with flag kChartUnit2048).
constexpr int kPeriodMinute = 1;
constexpr int kPeriodDaily = 100;
// Request flag bit 0: times travel in units of 2,048 seconds.
constexpr int kChartUnit2048 = 0x01;

// The engine's message to its window (0x4C8) and its codes.
constexpr int kChartMsg = 0x4C8;
constexpr int kChartDataRequest = 1;
constexpr int kChartChanged = 3;

// Buffer sizes the interface fixes.
constexpr std::size_t kChartTypeSymbolSize = 100; // GetType's symbol buffer
constexpr std::size_t kChartTitleSize = 5000;     // GetTitle's text buffer
constexpr std::size_t kChartSymbolSize = 50;      // a chart's own symbol, terminator included
constexpr std::size_t kChartEnumSymbolSize = 20;  // callbacks 1 and 2: symbol buffer
constexpr std::size_t kChartAccountSize = 24;     // callbacks 1 to 3: account name buffer

#pragma pack(push, 1)
// A symbol's level 1 values as the chart takes them. Times are minute stamps of the server's
// wall clock.
struct ChartLevel1
{
    char type = 0;
    char unused1[7] = {};
    double bid = 0;
    int32_t bidSize = 0;
    char unused2[4] = {};
    double ask = 0;
    int32_t askSize = 0;
    uint32_t lastTime = 0;
    double last = 0;
    double high = 0;
    double low = 0;
    double close = 0;
    int32_t volume = 0;
    char unused3[4] = {};
    double prevClose = 0;
    double open = 0;
    double prevBid = 0;
    double prevLast = 0;
};

// What a chart asks its window to fetch.
struct ChartDataRequest
{
    uint8_t flags = 0;
    char symbol[200] = {};
    uint8_t period = 0;
    char unused[2] = {};
    uint32_t from = 0;
    uint32_t to = 0;
};
#pragma pack(pop)
static_assert(sizeof(ChartLevel1) == 112);
static_assert(offsetof(ChartLevel1, lastTime) == 36 && offsetof(ChartLevel1, volume) == 72);
static_assert(offsetof(ChartLevel1, prevLast) == 104);
static_assert(sizeof(ChartDataRequest) == 212);
static_assert(offsetof(ChartDataRequest, period) == 201 && offsetof(ChartDataRequest, from) == 204);

// The window that hosts a chart: the engine's message 0x4C8 with code kChartDataRequest (and
// the request) or kChartChanged (the user changed symbol, kind or interval in the chart).
class ChartHost
{
public:
    virtual ~ChartHost() = default;
    virtual int OnChartMessage(int code, const ChartDataRequest* request) = 0;
};

// The callbacks, registered by number. Each step of 1 to 3 advances an opaque position (null
// to start) and returns 1 with the next item, or 0 and a null position at the end.
using ChartCallback = void (*)();
// 1 orders, 2 trades: kind (0 buy, 1 sell, 2 short), symbol (kChartEnumSymbolSize), account
// (kChartAccountSize), minute stamp of the server's wall clock, quantity (leaves for orders),
// price, then the order id and -1 (orders) or the order id and the trade id (trades).
using ChartEnumFn = int (*)(void** position, int* kind, char* symbol, char* account, int* time,
                            int* quantity, double* price, int* firstId, int* secondId);
// 3: the next account name into buffer (kChartAccountSize).
using ChartAccountFn = int (*)(void** position, char* buffer);
// 4: one line of the chart log; returns 1.
using ChartLogFn = int (*)(const char* text);
constexpr int kChartEnumOrders = 1;
constexpr int kChartEnumTrades = 2;
constexpr int kChartNextAccount = 3;
constexpr int kChartLogLine = 4;

class ChartEngine
{
public:
    virtual ~ChartEngine() = default;

    // Where the defaults for new charts live ("Default.cst"); read at once.
    virtual void SetDefPath(const char* /*path*/) {}
    virtual void SetCallBack(int /*number*/, ChartCallback /*callback*/) {}
    // A chart in parent, as its child of that id; its window is told through host. The chart
    // handle, 0 when none was made. The chart goes when its child widget is destroyed.
    virtual int Create(QWidget* /*parent*/, int /*childId*/, ChartHost* /*host*/) { return 0; }
    // chart 0 addresses the engine itself ("HoldChartRequest", "SendChartRequest"). Non-zero
    // when the engine took the command.
    virtual int RunCmd(int /*chart*/, const char* /*command*/) { return 0; }
    // The chart's symbol (kChartTypeSymbolSize bytes), kind and interval.
    virtual void GetType(int /*chart*/, char* symbol, int* /*kind*/, int* /*interval*/)
    {
        if (symbol)
            symbol[0] = '\0';
    }
    virtual void SetType(int /*chart*/, const char* /*symbol*/, int /*kind*/, int /*interval*/) {}
    virtual void RemoveData(int /*chart*/) {}
    // The chart's caption into text (kChartTitleSize bytes).
    virtual void GetTitle(int /*chart*/, char* text)
    {
        if (text)
            text[0] = '\0';
    }
    virtual void SetLevel1Info(const char* /*symbol*/, const ChartLevel1& /*block*/,
                               uint16_t /*mask*/)
    {
    }
    virtual void SetLevel(int /*flags*/, int /*rights*/, int /*level*/) {}
    virtual void SetCurrMktTime(int /*year*/, int /*month*/, int /*day*/, int /*hour*/,
                                int /*minute*/)
    {
    }
    virtual void AddTimeSale(const char* /*symbol*/, double /*price*/, int /*quantity*/,
                             int /*minuteStamp*/)
    {
    }
    // unit 1: the times came in units of 2,048 seconds (already scaled back).
    virtual void GetData(const char* /*symbol*/, int /*unit*/, int /*mask*/, int32_t /*from*/,
                         int32_t /*to*/, const ChartBar* /*bars*/, int /*count*/)
    {
    }
    // The chart's settings, read from in where a desktop file has them: 1 when read. A damaged
    // block fails in, so the desktop reader stops there.
    virtual int LoadSetting(int /*chart*/, LeReader& /*in*/) { return 0; }
    // Appends the chart's settings to out.
    virtual int SaveSetting(int /*chart*/, std::string& /*out*/) { return 0; }
};

// The installed engine; a default one that does nothing until one is installed.
ChartEngine& GetChartEngine();
// The installed engine, or null while the default one (which does nothing) stands in: a caller
// can then skip preparing what it would pass.
ChartEngine* GetInstalledChartEngine();
// Installs engine (not owned); null restores the default.
void SetChartEngine(ChartEngine* engine);

} // namespace platform
