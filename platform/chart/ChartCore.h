#pragma once
// The chart engine without its widgets: the charts by handle, the market data of the symbols
// they show (minute bars, daily bars, pushed series, level 1), the data requests with their
// hold and send, the settings and defaults, and the orders and trades read through the
// callbacks. Intraday charts are built from a symbol's minute bars and weekly charts from its
// daily bars, so one answer serves every chart of a symbol. A symbol no chart shows costs one
// hash look-up per level 1 change or print. GUI thread; owns the charts and the symbol data.

#include "ChartEngine.h"
#include "ChartSeries.h"
#include "ChartSettings.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

// An open order or a fill, as callbacks 1 and 2 give them.
struct ChartMark
{
    int kind = 0; // 0 buy, 1 sell, 2 short
    char symbol[kChartEnumSymbolSize] = {};
    char account[kChartAccountSize] = {};
    int32_t minute = 0; // wall minute, or ChartTime::kNoTime
    int quantity = 0;
    double price = 0;
    int firstId = 0;
    int secondId = 0;
};

struct ChartSymbolData;

struct ChartState
{
    int id = 0;
    ChartHost* host = nullptr;
    char symbol[kChartSymbolSize] = {};
    ChartSettings settings;
    ChartSeries bars;   // at the chart's interval; rebuilt when stale
    bool stale = true;  // bars must be built again from the symbol's data
    bool dirty = false; // the look changed since the last frame
    int scroll = 0;     // bars hidden past the right edge
    // The price scale last shown: kept while the visible bars fit it well, so the picture
    // does not jump with every new high or low.
    double scaleLow = 0;
    double scaleHigh = 0;
    ChartSymbolData* data = nullptr;
};

// The market data of one symbol that charts show.
struct ChartSymbolData
{
    struct Pending
    {
        bool valid = false;
        uint8_t flags = 0;
        uint32_t from = 0;
        uint32_t to = 0;
    };

    std::string name;
    bool pseudo = false; // a "!" series the program pushes itself
    ChartSeries minutes;
    ChartSeries days;
    Pending pending[2]; // minute request, daily request
    ChartLevel1 level1;
    bool hasLevel1 = false;
    std::vector<ChartState*> charts;
};

class ChartCore : public ChartEngine
{
public:
    // How much history a request asks for, and how much a symbol keeps.
    static constexpr int kMinuteDays = 5;
    static constexpr int kDailyDays = 370;
    static constexpr std::size_t kMaxMinuteBars = 20 * 1440;
    static constexpr std::size_t kMaxDailyBars = 5000;
    // A walk of the callbacks stops after this many items.
    static constexpr int kMaxWalk = 1000000;

    ChartCore();
    ~ChartCore() override;
    ChartCore(const ChartCore&) = delete;
    ChartCore& operator=(const ChartCore&) = delete;

    void SetDefPath(const char* path) override;
    void SetCallBack(int number, ChartCallback callback) override;
    int Create(QWidget* parent, int childId, ChartHost* host) override;
    int RunCmd(int chart, const char* command) override;
    void GetType(int chart, char* symbol, int* kind, int* interval) override;
    void SetType(int chart, const char* symbol, int kind, int interval) override;
    void RemoveData(int chart) override;
    void GetTitle(int chart, char* text) override;
    void SetLevel1Info(const char* symbol, const ChartLevel1& block, uint16_t mask) override;
    void SetCurrMktTime(int year, int month, int day, int hour, int minute) override;
    void AddTimeSale(const char* symbol, double price, int quantity, int minuteStamp) override;
    void GetData(const char* symbol, int unit, int mask, int32_t from, int32_t to,
                 const ChartBar* bars, int count) override;
    int LoadSetting(int chart, LeReader& in) override;
    int SaveSetting(int chart, std::string& out) override;

    // The engine's own services, for its views and menus.
    void DestroyChart(int chart);
    ChartState* FindChart(int chart);
    std::vector<int> ChartIds() const;
    // The chart's bars, built again first when stale.
    const ChartSeries& BarsOf(ChartState& chart);
    const ChartLevel1* Level1Of(const ChartState& chart) const;
    // The open orders and the fills in the chart's symbol and account; the callbacks are
    // walked again first when the program told of changes since the last walk.
    void MarksOf(const ChartState& chart, std::vector<ChartMark>& orders,
                 std::vector<ChartMark>& trades);
    std::vector<std::string> AccountNames();
    // Changes made inside a chart: each asks for data again where it needs to and tells the
    // window that the chart changed. ChangeSymbol refuses an empty, option or overlong symbol
    // (0).
    void ChangeType(ChartState& chart, int kind, int interval);
    int ChangeSymbol(ChartState& chart, const char* symbol);
    void SetAccount(ChartState& chart, const std::string& account);
    void Zoom(ChartState& chart, int steps);
    void Scroll(ChartState& chart, int bars);
    void SetCrosshair(ChartState& chart, bool on);
    void SetVolumePane(ChartState& chart, bool on);
    // Writes the chart's settings as the defaults of new charts; false when the file could
    // not be written.
    bool SaveAsDefault(ChartState& chart);

    const ChartSettings& Defaults() const { return m_defaults; }
    int32_t ZoneShift() const { return m_zoneShift; }
    int32_t NowMinute() const;
    bool IsHolding() const { return m_hold; }
    std::size_t SymbolCount() const { return m_symbols.size(); }
    const ChartSymbolData* FindSymbol(std::string_view name) const;
    static const char* KindName(int kind);
    static std::string IntervalName(int interval);
    void Log(const char* text);

protected:
    // A chart was made; the widget engine gives it its view here.
    virtual void OnChartCreated(ChartState& /*chart*/, QWidget* /*parent*/, int /*childId*/) {}
    // The chart's look changed; the widget engine repaints it at its next frame.
    virtual void OnChartDirty(ChartState& /*chart*/) {}
    void MarkDirty(ChartState& chart);

private:
    struct Queued
    {
        int chart;
        ChartDataRequest request;
    };
    struct NameHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const
        {
            return std::hash<std::string_view>{}(s);
        }
    };

    void Attach(ChartState& chart, const char* symbol);
    void Detach(ChartState& chart);
    void Request(ChartState& chart);
    void Send(const Queued& queued);
    void SendHeld();
    void TellWindow(ChartState& chart);
    void MarkCharts(ChartSymbolData& data, int period);
    void TakeBars(ChartSymbolData& data, int period, int unit, int mask, const ChartBar* bars,
                  int count);
    void TakeSeries(ChartSymbolData& data, const ChartBar* bars, int count);
    void WalkMarks(ChartCallback callback, std::vector<ChartMark>& out);
    int ChartCommand(ChartState& chart, const char* command);

    std::map<int, std::unique_ptr<ChartState>> m_charts;
    std::unordered_map<std::string, std::unique_ptr<ChartSymbolData>, NameHash, std::equal_to<>>
        m_symbols;
    int m_nextId = 1;
    bool m_hold = false;
    std::vector<Queued> m_held;
    ChartSettings m_defaults;
    std::string m_defPath;
    std::string m_defaultsNote; // a problem with the defaults file, logged once a log exists
    ChartCallback m_callbacks[5] = {};
    bool m_marksStale = true;
    std::vector<ChartMark> m_orders;
    std::vector<ChartMark> m_trades;
    int32_t m_zoneShift = 0;
};

} // namespace platform
