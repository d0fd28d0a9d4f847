/*
 * Keeps the charts, the market data of their symbols and the requests for that data. A chart is
 * attached to a symbol, whose minute and day bars are shared by its charts and dropped with the
 * last of them. Request asks the chart's host for a time range, GetData matches the answer to the
 * pending request and merges its bars, and AddTimeSale adds live trades. Changes only mark charts
 * stale or dirty; BarsOf rebuilds a chart's own bars when they are next needed. Detach must come
 * before Attach and before a chart is erased, since symbols hold plain pointers to charts.
 */
#include "ChartCore.h"

#include "ChartTime.h"
#include "Clock.h"
#include "FileSave.h"
#include "LeReader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <strings.h>

namespace platform {

namespace {

// A longer defaults file is not refused: only this many bytes of it are read.
constexpr std::size_t kMaxDefaultsFile = 64 * 1024;
constexpr int kMinute = 0; // index of ChartSymbolData::pending
// These two also serve as the period argument of TakeBars and MarkCharts. They are not the period
// codes sent in a request, which are kPeriodMinute and kPeriodDaily.
constexpr int kDaily = 1;

// Copies at most size - 1 bytes and always ends the text, so size must be at least 1. With size
// 20, a text of 25 characters keeps its first 19. A null source gives an empty text.
void CopyBounded(char* to, std::size_t size, const char* from)
{
    const std::size_t n = from ? strnlen(from, size - 1) : 0;
    std::memcpy(to, from ? from : "", n);
    to[n] = '\0';
}

bool IsDailyInterval(int interval)
{
    // Weekly charts count as daily here and are built from day bars. This needs every interval
    // code in minutes to be below kIntervalDaily and the weekly code not to be.
    return interval >= kIntervalDaily;
}

int PeriodOf(const ChartState& chart)
{
    return IsDailyInterval(chart.settings.interval) ? kDaily : kMinute;
}

// A bar from its wire form: the prices the mask names (all four in the P/L layout, mask 0),
// the missing ones made up from the present ones. False for prices that are not numbers.
bool FromWire(const ChartBar& in, int mask, SeriesBar& out)
{
    const bool all = mask == 0;
    bool has[4];
    for (int p = 0; p < 4; ++p)
    {
        // Prices lie in the order high, low, open, close, so their mask bits are 0x02, 0x04, 0x08
        // and 0x10. Only named prices are checked, as the others may hold anything.
        has[p] = all || (mask & (0x02 << p)) != 0;
        if (has[p] && !std::isfinite(in.price[p]))
            return false;
    }
    // A mask with no price bit, such as 0x20 for volume alone, makes no bar.
    if (!has[0] && !has[1] && !has[2] && !has[3])
        return false;
    // A missing close is taken from the open, then the high, then the low.
    const double close = has[3]   ? in.price[3]
                         : has[2] ? in.price[2]
                         : has[0] ? in.price[0]
                                  : in.price[1];
    out.close = close;
    out.open = has[2] ? in.price[2] : close;
    // High and low are widened to enclose open and close. With mask 0x18, open 10 and close 12,
    // the high becomes 12 and the low 10; a sent high of 11 would also be raised to 12.
    out.high = std::max({has[0] ? in.price[0] : close, out.open, close});
    out.low = std::min({has[1] ? in.price[1] : close, out.open, close});
    // Without the volume bit the volume is 0, which includes the mask 0 layout. Negative volumes
    // also become 0.
    out.volume = (mask & 0x20) ? std::max<int32_t>(0, in.volume) : 0;
    return true;
}

std::string Upper(std::string text)
{
    // The cast to unsigned char matters because toupper is undefined for negative values, which a
    // plain char above 127 may have.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Y sets, N clears, anything else (or nothing) toggles.
bool YesNo(const std::string& word, bool current)
{
    if (strcasecmp(word.c_str(), "Y") == 0)
        return true;
    if (strcasecmp(word.c_str(), "N") == 0)
        return false;
    return !current;
}

} // namespace

ChartCore::ChartCore() = default;

ChartCore::~ChartCore() = default;

void ChartCore::Log(const char* text)
{
    // The slot keeps a general callback type, so the function set under this number must really be
    // a ChartLogFn. Until one is set, log lines are dropped.
    if (auto log = reinterpret_cast<ChartLogFn>(m_callbacks[kChartLogLine]))
        log(text);
}

void ChartCore::SetDefPath(const char* path)
{
    // Remembered even when the file is missing, so that SaveAsDefault can create it later.
    m_defPath = path ? path : "";
    std::ifstream file(m_defPath, std::ios::binary);
    if (!file)
        return;
    std::string bytes(kMaxDefaultsFile, '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    LeReader in(bytes.data(), bytes.size());
    // Read into a separate object, so a damaged file leaves the defaults in force as they were.
    // The note about it waits until SetCallBack installs a log function, as none may be set yet.
    ChartSettings defaults;
    if (defaults.Read(in))
        m_defaults = defaults;
    else
        m_defaultsNote = "Chart defaults " + m_defPath + " are damaged; the built-in ones apply";
}

void ChartCore::SetCallBack(int number, ChartCallback callback)
{
    // The number is used directly as an index, so anything outside 1 to 4 is ignored.
    if (number < 1 || number > 4)
        return;
    m_callbacks[number] = callback;
    if (number == kChartLogLine && !m_defaultsNote.empty())
    {
        Log(m_defaultsNote.c_str());
        m_defaultsNote.clear();
    }
}

// Makes a chart with the default settings and no symbol; SetType or ChangeSymbol gives it one.
int ChartCore::Create(QWidget* parent, int childId, ChartHost* host)
{
    auto chart = std::make_unique<ChartState>();
    // Numbers are counted up and not given again after a chart is destroyed, so an old number
    // cannot reach a newer chart.
    chart->id = m_nextId++;
    chart->host = host;
    chart->settings = m_defaults;
    // Taken before the pointer is moved into the map. The chart itself stays at one address for
    // life, which the pointers in ChartSymbolData::charts rely on.
    ChartState& made = *chart;
    m_charts.emplace(made.id, std::move(chart));
    // Comes after the insertion, so FindChart already finds the chart during this call.
    OnChartCreated(made, parent, childId);
    return made.id;
}

void ChartCore::DestroyChart(int id)
{
    auto it = m_charts.find(id);
    if (it == m_charts.end())
        return;
    // Takes the chart out of its symbol's list first; the list would otherwise keep a pointer to
    // freed memory.
    Detach(*it->second);
    m_charts.erase(it);
}

ChartState* ChartCore::FindChart(int id)
{
    auto it = m_charts.find(id);
    return it == m_charts.end() ? nullptr : it->second.get();
}

std::vector<int> ChartCore::ChartIds() const
{
    // Returns a copy, so the caller may create or destroy charts while walking the numbers.
    std::vector<int> ids;
    for (const auto& [id, chart] : m_charts)
        ids.push_back(id);
    return ids;
}

const ChartSymbolData* ChartCore::FindSymbol(std::string_view name) const
{
    auto it = m_symbols.find(name);
    return it == m_symbols.end() ? nullptr : it->second.get();
}

void ChartCore::MarkDirty(ChartState& chart)
{
    // OnChartDirty runs only on the change from clean to dirty. A burst of trades therefore gives
    // one call until the flag is cleared.
    if (chart.dirty)
        return;
    chart.dirty = true;
    OnChartDirty(chart);
}

// Expects a chart that has been detached: it neither leaves an old symbol's list nor clears
// chart.data, which an empty symbol relies on being null.
void ChartCore::Attach(ChartState& chart, const char* symbol)
{
    CopyBounded(chart.symbol, sizeof chart.symbol, symbol);
    chart.bars.Clear();
    chart.stale = true;
    chart.scroll = 0;
    if (chart.symbol[0] == '\0')
        return;
    // Looks up the text as stored in the chart, so a name cut to fit the field gets data under its
    // cut form.
    auto it = m_symbols.find(std::string_view(chart.symbol));
    if (it == m_symbols.end())
    {
        auto data = std::make_unique<ChartSymbolData>();
        data->name = chart.symbol;
        // A leading '!' marks a symbol whose series is pushed in whole. Nothing is requested for
        // it and trades are ignored.
        data->pseudo = chart.symbol[0] == '!';
        it = m_symbols.emplace(data->name, std::move(data)).first;
    }
    chart.data = it->second.get();
    chart.data->charts.push_back(&chart);
}

void ChartCore::Detach(ChartState& chart)
{
    // The symbol text and the settings stay; only the bars and the link to the shared data go.
    chart.bars.Clear();
    chart.stale = true;
    ChartSymbolData* data = chart.data;
    chart.data = nullptr;
    if (data == nullptr)
        return;
    std::erase(data->charts, &chart);
    if (!data->charts.empty())
        return;
    // The last chart of the symbol: its data and its held requests go with it.
    std::erase_if(m_held, [&](const Queued& q) { return data->name == q.request.symbol; });
    // Frees the object that data points to. chart.data was cleared above, so nothing in the chart
    // refers to it any longer.
    m_symbols.erase(data->name);
}

int32_t ChartCore::NowMinute() const
{
    return ChartTime::FromEpoch(Now(), m_zoneShift);
}

void ChartCore::Request(ChartState& chart)
{
    // Charts without a symbol or host ask for nothing, and neither do pseudo symbols.
    ChartSymbolData* data = chart.data;
    if (data == nullptr || data->pseudo || chart.host == nullptr)
        return;
    const bool daily = IsDailyInterval(chart.settings.interval);
    // Holds the chart's number and not a pointer, since the chart may be destroyed while the
    // request is held.
    Queued queued{chart.id, {}};
    ChartDataRequest& r = queued.request;
    r.flags = daily ? kChartUnit2048 : 0;
    CopyBounded(r.symbol, sizeof r.symbol, chart.symbol);
    r.period = static_cast<uint8_t>(daily ? kPeriodDaily : kPeriodMinute);
    const int64_t now = Now();
    r.from = static_cast<uint32_t>(now - int64_t{86400} * (daily ? kDailyDays : kMinuteDays));
    r.to = static_cast<uint32_t>(now);
    // Recorded before sending, so an answer that arrives within the host call is already expected.
    // Each period has one slot: a newer request replaces the older one, whose answer then matches
    // only if its range is the same.
    data->pending[daily ? kDaily : kMinute] = {true, r.flags, r.from, r.to};
    if (m_hold)
    {
        // One request per symbol and period goes out when the hold ends.
        std::erase_if(m_held, [&](const Queued& q) {
            return q.request.period == r.period && std::strcmp(q.request.symbol, r.symbol) == 0;
        });
        // The newest request must be the one kept, because its range is the one recorded in
        // pending and the one GetData compares with.
        m_held.push_back(queued);
        return;
    }
    Send(queued);
}

void ChartCore::Send(const Queued& queued)
{
    ChartState* chart = FindChart(queued.chart);
    if (chart == nullptr || chart->data == nullptr || chart->data->name != queued.request.symbol)
    {
        // The chart that asked moved on: any other chart of the symbol carries the request.
        chart = nullptr;
        if (const ChartSymbolData* data = FindSymbol(queued.request.symbol))
            chart = data->charts.empty() ? nullptr : data->charts.front();
    }
    // No chart of the symbol is left to carry the request, so it is dropped.
    if (chart == nullptr || chart->host == nullptr)
        return;
    char line[300];
    std::snprintf(line, sizeof line, "Chart data request %s period %d from %u to %u",
                  queued.request.symbol, queued.request.period, queued.request.from,
                  queued.request.to);
    Log(line);
    // The pointer leads into the caller's local queue entry, so the host may use it only during
    // this call.
    chart->host->OnChartMessage(kChartDataRequest, &queued.request);
}

void ChartCore::SendHeld()
{
    // The list is swapped out first: a host that triggers a new request or closes a chart while
    // being called then changes m_held, not the vector being walked.
    std::vector<Queued> held;
    held.swap(m_held);
    for (const Queued& queued : held)
        Send(queued);
}

// Follows a change of kind, interval, symbol or account made through ChangeType, ChangeSymbol or
// SetAccount. Zooming, scrolling and SetType only mark the chart dirty.
void ChartCore::TellWindow(ChartState& chart)
{
    if (chart.host != nullptr)
        chart.host->OnChartMessage(kChartChanged, nullptr);
}

int ChartCore::RunCmd(int chart, const char* command)
{
    if (command == nullptr)
        return 0;
    // Number 0 stands for no single chart and takes the commands that concern all of them. Here
    // the whole text must match, so a trailing blank makes a command unknown and returns 0.
    if (chart == 0)
    {
        if (strcasecmp(command, "HoldChartRequest") == 0)
        {
            m_hold = true;
            return 1;
        }
        if (strcasecmp(command, "SendChartRequest") == 0)
        {
            // Cleared before sending, so requests raised while the held ones go out are sent at
            // once and not held again.
            m_hold = false;
            SendHeld();
            return 1;
        }
        if (strcasecmp(command, "RefreshMarkers") == 0)
        {
            // Orders and trades are not read here but once, by the next MarksOf.
            m_marksStale = true;
            for (auto& [id, state] : m_charts)
                MarkDirty(*state);
            return 1;
        }
        return 0;
    }
    ChartState* state = FindChart(chart);
    return state ? ChartCommand(*state, command) : 0;
}

// Takes the first two words, split at white space and compared without regard to case; further
// words are ignored. Returns 1 when the command was carried out and 0 when the word or its
// argument is unknown.
int ChartCore::ChartCommand(ChartState& chart, const char* command)
{
    std::istringstream in(command);
    std::string word;
    std::string argument;
    in >> word >> argument;
    auto is = [&](const char* name) { return strcasecmp(word.c_str(), name) == 0; };
    auto arg = [&](const char* name) { return strcasecmp(argument.c_str(), name) == 0; };
    if (is("ChartKind"))
    {
        int kind = arg("Line")     ? kChartLine
                   : arg("Bar")    ? kChartOhlc
                   : arg("Candle") ? kChartCandle
                                   : -1;
        if (kind < 0)
            return 0;
        ChangeType(chart, kind, chart.settings.interval);
        return 1;
    }
    if (is("ChartInterval"))
    {
        // Text that is not a number reaches the IsInterval check as 0, because atoi reports no
        // errors.
        int interval = arg("Daily")    ? kIntervalDaily
                       : arg("Weekly") ? kIntervalWeekly
                                       : std::atoi(argument.c_str());
        if (!ChartSettings::IsInterval(interval))
            return 0;
        ChangeType(chart, chart.settings.kind, interval);
        return 1;
    }
    if (is("ChartZoom"))
    {
        if (arg("In"))
            Zoom(chart, 1);
        else if (arg("Out"))
            Zoom(chart, -1);
        else
            return 0;
        return 1;
    }
    if (is("ChartCrosshair"))
    {
        // A missing argument is an empty word, so "ChartCrosshair" alone toggles, while
        // "ChartCrosshair Y" sets it whatever it was.
        SetCrosshair(chart, YesNo(argument, chart.settings.crosshair));
        return 1;
    }
    if (is("ChartVolume"))
    {
        SetVolumePane(chart, YesNo(argument, chart.settings.volumePane));
        return 1;
    }
    return 0;
}

// An unknown number gives an empty symbol and the default kind and interval. Each output may be
// null; the symbol buffer must hold kChartTypeSymbolSize bytes.
void ChartCore::GetType(int id, char* symbol, int* kind, int* interval)
{
    const ChartState* chart = FindChart(id);
    if (symbol != nullptr)
        CopyBounded(symbol, kChartTypeSymbolSize, chart ? chart->symbol : "");
    if (kind != nullptr)
        *kind = chart ? chart->settings.kind : m_defaults.kind;
    if (interval != nullptr)
        *interval = chart ? chart->settings.interval : m_defaults.interval;
}

// An invalid kind or interval leaves the chart's own value, but the symbol is always replaced.
// Unlike ChangeSymbol it takes the text as given, so pseudo symbols can be set here.
void ChartCore::SetType(int id, const char* symbol, int kind, int interval)
{
    ChartState* chart = FindChart(id);
    if (chart == nullptr)
        return;
    // Done even when the symbol stays the same. If this is the symbol's only chart, its bars are
    // dropped and requested anew.
    Detach(*chart);
    if (kind >= kChartLine && kind <= kChartCandle)
        chart->settings.kind = kind;
    if (ChartSettings::IsInterval(interval))
        chart->settings.interval = interval;
    Attach(*chart, symbol);
    // Needs the new interval and the data pointer from Attach, so it has to follow both.
    Request(*chart);
    MarkDirty(*chart);
}

// The chart stays open and keeps its symbol text; the shared data goes only if no other chart uses
// it.
void ChartCore::RemoveData(int id)
{
    if (ChartState* chart = FindChart(id))
    {
        Detach(*chart);
        MarkDirty(*chart);
    }
}

const char* ChartCore::KindName(int kind)
{
    return kind == kChartLine ? "Line" : kind == kChartOhlc ? "Bar" : "Candle";
}

std::string ChartCore::IntervalName(int interval)
{
    if (interval == kIntervalDaily)
        return "Daily";
    if (interval == kIntervalWeekly)
        return "Weekly";
    return std::to_string(interval) + " Min";
}

void ChartCore::GetTitle(int id, char* text)
{
    if (text == nullptr)
        return;
    const ChartState* chart = FindChart(id);
    if (chart == nullptr || chart->symbol[0] == '\0')
    {
        CopyBounded(text, kChartTitleSize, "Chart");
        return;
    }
    // Gives, for example, "XYZ  5 Min Bar", cut to the title size if needed.
    std::snprintf(text, kChartTitleSize, "%s  %s %s", chart->symbol,
                  IntervalName(chart->settings.interval).c_str(), KindName(chart->settings.kind));
}

void ChartCore::SetLevel1Info(const char* symbol, const ChartLevel1& block, uint16_t /*mask*/)
{
    if (symbol == nullptr)
        return;
    auto it = m_symbols.find(std::string_view(symbol));
    // Symbols that no chart shows have no data object, and their quotes are dropped.
    if (it == m_symbols.end())
        return;
    ChartSymbolData& data = *it->second;
    data.level1 = block;
    data.hasLevel1 = true;
    for (ChartState* chart : data.charts)
        MarkDirty(*chart);
}

const ChartLevel1* ChartCore::Level1Of(const ChartState& chart) const
{
    // Points into the symbol's shared data: the next quote overwrites it in place, and it ends
    // when the last chart of the symbol is detached.
    return chart.data && chart.data->hasLevel1 ? &chart.data->level1 : nullptr;
}

void ChartCore::SetCurrMktTime(int year, int month, int day, int hour, int minute)
{
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59)
        return;
    // The market's wall clock counted as if it were UTC, so its difference from Now() is the
    // zone's shift in seconds.
    const int64_t wall =
        ChartTime::DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60;
    // The server's zone is a whole quarter hour off; rounding absorbs the clocks' drift.
    const int64_t shift = wall - Now();
    // With the market four hours behind and clocks 20 seconds apart, the shift of -14420 is -16.02
    // quarters, rounds to -16 and gives -14400. Clocks must agree to within 450 seconds, or the
    // result lands on another quarter.
    m_zoneShift = static_cast<int32_t>(std::llround(static_cast<double>(shift) / 900.0) * 900);
}

void ChartCore::AddTimeSale(const char* symbol, double price, int quantity, int minuteStamp)
{
    if (symbol == nullptr)
        return;
    auto it = m_symbols.find(std::string_view(symbol));
    if (it == m_symbols.end())
        return;
    ChartSymbolData& data = *it->second;
    if (data.pseudo || !std::isfinite(price) || price <= 0)
        return;
    // A trade without a usable time stamp is booked at the present market minute.
    int32_t minute = ChartTime::FromStamp(static_cast<uint32_t>(minuteStamp));
    if (minute == ChartTime::kNoTime)
        minute = NowMinute();
    const int64_t size = std::max(0, quantity);
    data.minutes.AddTrade(minute, price, size);
    // Day bars are kept only once they were requested or received, so a symbol charted in minutes
    // alone collects none.
    if (!data.days.Empty() || data.pending[kDaily].valid)
        data.days.AddTrade(ChartTime::BucketOf(minute, kIntervalDaily), price, size);
    for (ChartState* chart : data.charts)
    {
        // A stale chart is skipped because its rebuild will take this trade from the shared
        // series. A current one is updated in place, unless the trade falls into an earlier bar;
        // then the chart is marked stale and rebuilt.
        if (!chart->stale &&
            chart->bars.AddTrade(ChartTime::BucketOf(minute, chart->settings.interval), price,
                                 size) == ChartSeries::Touch::Earlier)
            chart->stale = true;
        MarkDirty(*chart);
    }
}

void ChartCore::MarkCharts(ChartSymbolData& data, int period)
{
    for (ChartState* chart : data.charts)
    {
        // A pseudo symbol has one series for all intervals, so all its charts are affected.
        if (data.pseudo || PeriodOf(*chart) == period)
        {
            chart->stale = true;
            MarkDirty(*chart);
        }
    }
}

void ChartCore::TakeBars(ChartSymbolData& data, int period, int unit, int mask,
                         const ChartBar* bars, int count)
{
    ChartSeries& series = period == kDaily ? data.days : data.minutes;
    for (int i = 0; i < count; ++i)
    {
        SeriesBar bar;
        // A bar with unusable prices is skipped alone; the rest of the answer still counts.
        if (!FromWire(bars[i], mask, bar))
            continue;
        // A time in units of 2,048 seconds stands for its whole unit; its last second keeps
        // a day's bar on its own day.
        const int64_t epoch = static_cast<uint32_t>(bars[i].time) + (unit == 1 ? 2047 : 0);
        const int32_t minute = ChartTime::FromEpoch(epoch, m_zoneShift);
        bar.time = period == kDaily ? ChartTime::BucketOf(minute, kIntervalDaily) : minute;
        series.Merge(bar);
    }
    const std::size_t max = period == kDaily ? kMaxDailyBars : kMaxMinuteBars;
    // Trimming waits until the series is a quarter over its limit, so it does not run on every
    // answer. A limit of 1000 would be passed at 1251 bars and cut back to 1000.
    if (series.Size() > max + max / 4)
        series.Trim(max);
    MarkCharts(data, period);
}

void ChartCore::TakeSeries(ChartSymbolData& data, const ChartBar* bars, int count)
{
    // A pushed series replaces the last one whole; its times are minute stamps of the
    // machine's clock.
    data.minutes.Clear();
    for (int i = 0; i < count; ++i)
    {
        SeriesBar bar;
        // Mask 0 means that all four prices are present and the volume is 0.
        if (!FromWire(bars[i], 0, bar))
            continue;
        bar.time = ChartTime::FromLocalStamp(static_cast<uint32_t>(bars[i].time), m_zoneShift);
        if (bar.time != ChartTime::kNoTime)
            data.minutes.Merge(bar);
    }
    MarkCharts(data, kMinute);
}

void ChartCore::GetData(const char* symbol, int unit, int mask, int32_t from, int32_t to,
                        const ChartBar* bars, int count)
{
    // Null bars are accepted with a count of 0, the form of an empty answer.
    if (symbol == nullptr || (bars == nullptr && count > 0) || count < 0)
        return;
    auto it = m_symbols.find(std::string_view(symbol));
    if (it == m_symbols.end())
        return;
    ChartSymbolData& data = *it->second;
    if (data.pseudo)
    {
        TakeSeries(data, bars, count);
        return;
    }
    // Answers carry no period: the request they answer has the same time scale and range
    // (a daily range without the bits below its unit).
    const uint32_t f = static_cast<uint32_t>(from);
    const uint32_t t = static_cast<uint32_t>(to);
    for (int period : {kMinute, kDaily})
    {
        const ChartSymbolData::Pending& p = data.pending[period];
        // An answer is compared only with a request of the same time scale, which keeps minute and
        // daily ranges apart.
        if (!p.valid || ((p.flags & kChartUnit2048) != 0) != (unit == 1))
            continue;
        // Shifting by 11 divides by 2048. A request from 1000000 and an answer from 999424 both
        // give 488 and so match.
        const bool same = unit == 1 ? (p.from >> 11) == (f >> 11) && (p.to >> 11) == (t >> 11)
                                    : p.from == f && p.to == t;
        if (same)
        {
            // The request stays valid after a match, so further answers for the same range are
            // merged too. An answer that matches neither period is dropped.
            TakeBars(data, period, unit, mask, bars, count);
            return;
        }
    }
}

// Rebuilds the chart's bars only if something marked them stale; otherwise it returns them as they
// are. Pseudo symbols use the minute series even at a daily interval.
const ChartSeries& ChartCore::BarsOf(ChartState& chart)
{
    if (chart.stale)
    {
        chart.stale = false;
        if (chart.data == nullptr)
            chart.bars.Clear();
        else
            chart.bars.Rebuild(PeriodOf(chart) == kDaily && !chart.data->pseudo
                                   ? chart.data->days
                                   : chart.data->minutes,
                               chart.settings.interval);
        // The new series may be shorter, so the scroll is brought back to 0 up to the last bar, or
        // to 0 when there are none.
        chart.scroll =
            std::clamp(chart.scroll, 0, std::max(0, static_cast<int>(chart.bars.Size()) - 1));
    }
    return chart.bars;
}

void ChartCore::WalkMarks(ChartCallback callback, std::vector<ChartMark>& out)
{
    auto walk = reinterpret_cast<ChartEnumFn>(callback);
    if (walk == nullptr)
        return;
    // The cursor belongs to the callback: it is null to start with, and null again after a
    // successful call means that this mark was the last.
    void* position = nullptr;
    // The limit ends the walk even if the callback never reports an end.
    for (int n = 0; n < kMaxWalk; ++n)
    {
        ChartMark mark;
        int time = 0;
        if (!walk(&position, &mark.kind, mark.symbol, mark.account, &time, &mark.quantity,
                  &mark.price, &mark.firstId, &mark.secondId))
            break;
        // The callback fills these arrays, so the end of the text is forced before they are
        // compared as strings.
        mark.symbol[sizeof mark.symbol - 1] = '\0';
        mark.account[sizeof mark.account - 1] = '\0';
        mark.minute = ChartTime::FromStamp(static_cast<uint32_t>(time));
        out.push_back(mark);
        if (position == nullptr)
            break;
    }
}

void ChartCore::MarksOf(const ChartState& chart, std::vector<ChartMark>& orders,
                        std::vector<ChartMark>& trades)
{
    orders.clear();
    trades.clear();
    // One reading of the callbacks serves all charts until RefreshMarkers asks for another; each
    // chart then filters the shared lists.
    if (m_marksStale)
    {
        m_marksStale = false;
        m_orders.clear();
        m_trades.clear();
        WalkMarks(m_callbacks[kChartEnumOrders], m_orders);
        WalkMarks(m_callbacks[kChartEnumTrades], m_trades);
    }
    if (chart.symbol[0] == '\0')
        return;
    // An empty account in the settings stands for all accounts.
    auto mine = [&](const ChartMark& mark) {
        return std::strcmp(mark.symbol, chart.symbol) == 0 &&
               (chart.settings.account.empty() || chart.settings.account == mark.account);
    };
    for (const ChartMark& mark : m_orders)
    {
        // Orders with no quantity left are not shown. Trades have no such condition.
        if (mark.quantity > 0 && mine(mark))
            orders.push_back(mark);
    }
    for (const ChartMark& mark : m_trades)
    {
        if (mine(mark))
            trades.push_back(mark);
    }
}

std::vector<std::string> ChartCore::AccountNames()
{
    std::vector<std::string> names;
    auto next = reinterpret_cast<ChartAccountFn>(m_callbacks[kChartNextAccount]);
    if (next == nullptr)
        return names;
    void* position = nullptr;
    char buffer[kChartAccountSize];
    for (int n = 0; n < kMaxWalk; ++n)
    {
        // Cleared on each round, so nothing of a longer name remains behind a shorter one.
        std::memset(buffer, 0, sizeof buffer);
        if (!next(&position, buffer))
            break;
        buffer[sizeof buffer - 1] = '\0';
        names.emplace_back(buffer);
        if (position == nullptr)
            break;
    }
    return names;
}

void ChartCore::ChangeType(ChartState& chart, int kind, int interval)
{
    // The scroll counts bars, which cover another span of time at another interval, so the old
    // position would mean nothing.
    if (interval != chart.settings.interval)
        chart.scroll = 0;
    chart.settings.kind = kind;
    chart.settings.interval = interval;
    chart.stale = true;
    Request(chart);
    MarkDirty(chart);
    TellWindow(chart);
}

int ChartCore::ChangeSymbol(ChartState& chart, const char* symbol)
{
    // The text is put in upper case and trimmed, so " abc " becomes "ABC". A text that is then
    // refused returns 0 and leaves the chart unchanged.
    std::string text = Upper(symbol ? symbol : "");
    const auto first = text.find_first_not_of(" \t");
    const auto last = text.find_last_not_of(" \t");
    text = first == std::string::npos ? "" : text.substr(first, last - first + 1);
    // A quote symbol has at most 19 characters; options are not charted.
    if (text.empty() || text[0] == '+' || text[0] == '!' || text.size() >= 20 ||
        text.find_first_of(" \t") != std::string::npos)
        return 0;
    // Entering the same symbol again keeps its data and sends no request, but the window is still
    // told.
    if (text != chart.symbol)
    {
        Detach(chart);
        Attach(chart, text.c_str());
        Request(chart);
    }
    MarkDirty(chart);
    TellWindow(chart);
    return 1;
}

void ChartCore::SetAccount(ChartState& chart, const std::string& account)
{
    // MarksOf compares this text exactly, so an account name cut here matches only marks with the
    // same cut name.
    chart.settings.account = account.substr(0, ChartSettings::kMaxAccount);
    MarkDirty(chart);
    TellWindow(chart);
}

void ChartCore::Zoom(ChartState& chart, int steps)
{
    // The step is worked out anew each time: 4 goes to 5, while 20 goes to 24 and then 28. Zooming
    // out does not always undo zooming in, as 25 goes to 30 and back to 24.
    int width = chart.settings.barWidth;
    // Narrow bars change a pixel at a time, wide ones faster.
    for (int i = 0; i < std::abs(steps); ++i)
        width += (steps > 0 ? 1 : -1) * std::max(1, width / 5);
    chart.settings.barWidth =
        std::clamp(width, ChartSettings::kMinBarWidth, ChartSettings::kMaxBarWidth);
    MarkDirty(chart);
}

void ChartCore::Scroll(ChartState& chart, int bars)
{
    // BarsOf runs first, so a stale chart is rebuilt and the limit comes from its present number
    // of bars.
    const int count = static_cast<int>(BarsOf(chart).Size());
    chart.scroll = std::clamp(chart.scroll + bars, 0, std::max(0, count - 1));
    MarkDirty(chart);
}

void ChartCore::SetCrosshair(ChartState& chart, bool on)
{
    chart.settings.crosshair = on;
    MarkDirty(chart);
}

void ChartCore::SetVolumePane(ChartState& chart, bool on)
{
    chart.settings.volumePane = on;
    MarkDirty(chart);
}

bool ChartCore::SaveAsDefault(ChartState& chart)
{
    std::string bytes;
    chart.settings.Write(bytes);
    if (m_defPath.empty() || !SaveFileAtomic(m_defPath, bytes))
    {
        Log(("Chart defaults could not be saved to " + m_defPath).c_str());
        return false;
    }
    // Changed only after the file is written, so a failed save leaves the old defaults in use.
    // Open charts keep their settings; charts created later copy these.
    m_defaults = chart.settings;
    return true;
}

int ChartCore::LoadSetting(int id, LeReader& in)
{
    ChartState* chart = FindChart(id);
    // Works on a copy, so damaged input leaves the chart as it was. The settings are read even for
    // an unknown chart, which moves the reader past them.
    ChartSettings settings = chart ? chart->settings : m_defaults;
    if (!settings.Read(in))
    {
        Log("Chart settings in the desktop file are damaged");
        return 0;
    }
    if (chart == nullptr)
        return 1;
    chart->settings = settings;
    // The interval may have changed, so the bars must be built again. No data is requested here.
    chart->stale = true;
    MarkDirty(*chart);
    return 1;
}

int ChartCore::SaveSetting(int id, std::string& out)
{
    // An unknown number writes the defaults, so the output holds a settings block in either case,
    // as LoadSetting expects.
    const ChartState* chart = FindChart(id);
    (chart ? chart->settings : m_defaults).Write(out);
    return 1;
}

} // namespace platform
