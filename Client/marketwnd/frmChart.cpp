/*
 * Ties one chart of the chart engine to a window frame and to the quote subscriptions of its
 * symbol. SetSymbol leads to ChangeSymbol, which moves the subscriptions and then tells the
 * engine; when the engine reports a change of its own, OnChartChanged moves only the
 * subscriptions, as the engine already has the symbol. Level 1 values reach the engine through
 * SetLevel1Info in both cases. A layout is restored in two steps: LoadLayout keeps the symbol in
 * m_restored, and LoadExtra applies it after the chart's settings.
 */
#include "frmChart.h"

#include "CSymbolData.h"
#include "ChartCallbacks.h"
#include "ChartFeed.h"
#include "EventBuses.h"
#include "LeAppender.h"

#include <QPointer>

#include <cstring>

namespace {

CWndFrm* MakeChart()
{
    return new frmChart;
}

// Copies at most most characters and never more than the target holds beside its terminator. A
// null source gives an empty string, and the source needs no terminator within that limit, which
// lets LoadLayout read a raw field.
void CopySymbol(char (&to)[frmChart::kSymbolSize], const char* from, size_t most)
{
    const size_t n = from ? strnlen(from, std::min(most, sizeof to - 1)) : 0;
    std::memcpy(to, from ? from : "", n);
    to[n] = '\0';
}

} // namespace

const WndClass frmChart::kClass{"frmChart", &MakeChart};

frmChart::frmChart()
{
    RegisterWnd();
    RegisterChartCallbacks();
    m_chart = platform::GetChartEngine().Create(this, kPaneId, this);
    EnableTypeAhead(1);
    AddEventListener(EvOrder, this, &frmChart::OnTradingEvent);
    AddEventListener(EvTrade, this, &frmChart::OnTradingEvent);
    m_listening = true;
    UpdateCaption();
}

frmChart::~frmChart()
{
    StopListening();
    // Must come before the registry test below, or this window would count itself as an open
    // chart.
    UnregisterWnd();
    // With no chart left, no request is waiting for anyone.
    if (CWndFrm::GetRegistered("frmChart").empty())
        ChartFeed::ClearWaiting();
}

// Called from both OnDestroy and the destructor; the flag makes the second call do nothing.
void frmChart::StopListening()
{
    if (!m_listening)
        return;
    m_listening = false;
    RemoveEventListener(EvOrder, this, &frmChart::OnTradingEvent);
    RemoveEventListener(EvTrade, this, &frmChart::OnTradingEvent);
}

void frmChart::OnDestroy()
{
    StopListening();
    CWndFrm::OnDestroy();
}

int frmChart::OnTradingEvent(int /*channel*/, void* /*context*/, void* /*data*/, int /*argument*/)
{
    // The chart walks the orders and trades again when it next paints.
    platform::GetChartEngine().RunCmd(0, "RefreshMarkers");
    return 0;
}

void frmChart::UpdateCaption()
{
    // Terminated before the call in case the engine writes nothing, and again after it in case the
    // buffer is filled. An empty title becomes "Chart".
    char title[platform::kChartTitleSize];
    title[0] = '\0';
    platform::GetChartEngine().GetTitle(m_chart, title);
    title[sizeof title - 1] = '\0';
    SetTitle(title[0] ? title : "Chart", true);
}

// Returns -1 and changes nothing when the symbol is not accepted. An ordinary symbol keeps the
// chart's present kind and interval; a pseudo symbol is charted as kChartLine with interval 1.
int frmChart::SetSymbol(const char* symbol)
{
    if (!ChartFeed::Accepts(symbol))
        return -1;
    int kind = platform::kChartLine;
    int interval = 1;
    if (!ChartFeed::IsPseudo(symbol))
    {
        char current[platform::kChartTypeSymbolSize];
        platform::GetChartEngine().GetType(m_chart, current, &kind, &interval);
    }
    ChangeSymbol(symbol, kind, interval);
    return 0;
}

// ChangeSymbol passes false because the engine does not chart the new symbol yet; OnChartChanged
// passes true because it already does.
void frmChart::SubscribeQuotes(bool pushLevel1)
{
    SubscribeSymbol(m_symbol, ChartFeed::kLevel1);
    if (pushLevel1)
        PushLevel1();
    SubscribeSymbol(m_symbol, ChartFeed::kChartData);
    SubscribeSymbol(m_symbol, ChartFeed::kTimeSale);
}

void frmChart::PushLevel1()
{
    // Does nothing when the symbol has no record; 0xFFFF sets all 16 bits of the mask.
    if (CSymbolData* quotes = GetSymbol(m_symbol, 0))
        SetLevel1Info(*quotes, 0xFFFF);
}

void frmChart::ChangeSymbol(const char* symbol, int kind, int interval)
{
    const bool pseudo = ChartFeed::IsPseudo(symbol);
    if (pseudo)
    {
        CopySymbol(m_symbol, symbol, sizeof m_symbol);
    }
    else
    {
        // The same ordinary symbol again leaves subscriptions and chart data alone. Pseudo symbols
        // skip this test, so their chart is set anew on each call.
        if (std::strncmp(symbol ? symbol : "", m_symbol, sizeof m_symbol) == 0)
            return;
        UnsubscribeAll();
        CopySymbol(m_symbol, symbol, ChartFeed::kMaxQuoteSymbol);
        if (m_symbol[0] != '\0')
            SubscribeQuotes(false);
    }
    platform::ChartEngine& engine = platform::GetChartEngine();
    // The old symbol's data is dropped before the chart takes the new one.
    engine.RemoveData(m_chart);
    engine.SetType(m_chart, m_symbol, kind, interval);
    // The engine keeps level 1 only of the symbols it charts, so the first values go after
    // the chart took the symbol.
    if (!pseudo && m_symbol[0] != '\0')
        PushLevel1();
    UpdateCaption();
}

void frmChart::RequestChartData(const platform::ChartDataRequest& request)
{
    ChartFeed::SendRequest(request);
}

// Static, since the engine is addressed by symbol and not by window. The mask is cut to its low 16
// bits, so 0x1FFFF arrives as 0xFFFF. Requests waiting for this symbol are sent once its level 1
// values are in the engine.
void frmChart::SetLevel1Info(CSymbolData& symbol, int mask)
{
    platform::ChartLevel1 block;
    ChartFeed::FillLevel1(symbol, block);
    platform::GetChartEngine().SetLevel1Info(symbol.m_symbol, block, static_cast<uint16_t>(mask));
    ChartFeed::SendWaiting(symbol.m_symbol);
}

int frmChart::OnChartMessage(int code, const platform::ChartDataRequest* request)
{
    if (code == platform::kChartDataRequest && request != nullptr)
        RequestChartData(*request);
    else if (code == platform::kChartChanged)
        OnChartChanged();
    return 0;
}

void frmChart::OnChartChanged()
{
    EnableTypeAhead(1);
    UpdateCaption();
    // The engine's symbol buffer is larger than the window's: only a symbol the window takes
    // is copied, and never past the window's field.
    char symbol[platform::kChartTypeSymbolSize];
    int kind = 0;
    int interval = 0;
    symbol[0] = '\0';
    platform::GetChartEngine().GetType(m_chart, symbol, &kind, &interval);
    symbol[sizeof symbol - 1] = '\0';
    // ChangeSymbol sets m_symbol before it calls the engine, so a report of that same symbol stops
    // here and does not subscribe again.
    if (std::strcmp(symbol, m_symbol) == 0 || !ChartFeed::Accepts(symbol) ||
        ChartFeed::IsPseudo(symbol))
        return;
    UnsubscribeAll();
    CopySymbol(m_symbol, symbol, ChartFeed::kMaxQuoteSymbol);
    if (m_symbol[0] != '\0')
        SubscribeQuotes(true);
}

int frmChart::OnScriptCmd(const char* statement)
{
    // A nonzero result means the engine took the statement; otherwise, or without a chart, the
    // frame gets it.
    if (m_chart != 0 && platform::GetChartEngine().RunCmd(m_chart, statement) != 0)
        return 1;
    return CWndFrm::OnScriptCmd(statement);
}

int frmChart::SaveLayout(void* buffer, int max)
{
    const int used = CWndFrm::SaveLayout(buffer, max);
    // Fails if the frame saved nothing or too little room is left for the whole symbol field.
    if (used == 0 || max - used < kSymbolSize)
        return 0;
    // Zero-filled, so the bytes after a short symbol are defined and the last byte is always a
    // terminator.
    char field[kSymbolSize] = {};
    std::memcpy(field, m_symbol, strnlen(m_symbol, kSymbolSize - 1));
    std::memcpy(static_cast<char*>(buffer) + used, field, kSymbolSize);
    return used + kSymbolSize;
}

int frmChart::LoadLayout(const void* block, int length)
{
    const int version = GetLayoutVersion();
    // Sizes follow the version that wrote the block: version 2 needs kLayoutSizeV2 +
    // kOldSymbolSize, version 5 kLayoutSize + kOldSymbolSize, and version 14 kLayoutSize +
    // kSymbolSize.
    const int base = version >= 3 ? kLayoutSize : kLayoutSizeV2;
    const int field = version < 14 ? kOldSymbolSize : kSymbolSize;
    // A block too short for the symbol is damage, found before the window is made.
    if (block == nullptr || length < base + field)
        return 0;
    // Guards against the window being deleted during the frame's load; after that no member may be
    // touched.
    QPointer<frmChart> alive(this);
    const int used = CWndFrm::LoadLayout(block, length);
    if (used == 0 || alive.isNull())
        return 0;
    CopySymbol(m_restored, static_cast<const char*>(block) + used, static_cast<size_t>(field));
    return used + field;
}

int frmChart::SaveExtra(std::string& out)
{
    return platform::GetChartEngine().SaveSetting(m_chart, out);
}

// The settings go first because SetSymbol reads kind and interval from the chart and would
// otherwise pass on the values from before the load. If reading fails, the restored symbol is not
// applied; a symbol that is not accepted still counts as success.
int frmChart::LoadExtra(platform::LeReader& in)
{
    platform::GetChartEngine().LoadSetting(m_chart, in);
    if (!in.Ok())
        return 0;
    SetSymbol(m_restored);
    return 1;
}
