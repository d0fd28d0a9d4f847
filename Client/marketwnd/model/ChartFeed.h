#pragma once
// What a chart window decides and sends, apart from its widget: the symbols it takes, the
// level 1 block it pushes to the chart engine, and the chart data request (quote type 27) it
// sends for the engine. GUI thread.

#include "ChartEngine.h"

class CSymbolData;

class ChartFeed
{
public:
    static constexpr int kLevel1 = 0;
    static constexpr int kTimeSale = 2;
    static constexpr int kChartData = 4;
    static constexpr int kPkgChartReq = 27;
    // A quote symbol has at most this many characters; a pushed series name may use the whole
    // chart symbol.
    static constexpr int kMaxQuoteSymbol = 19;

    // A series the program pushes itself ('!' first): no quote data for it.
    static bool IsPseudo(const char* symbol) { return symbol != nullptr && symbol[0] == '!'; }
    // Whether a chart window takes the symbol: not an option ('+' first), a quote symbol of at
    // most kMaxQuoteSymbol characters, a pushed series name that fits the chart symbol.
    static bool Accepts(const char* symbol);
    // The symbol's level 1 values as the engine takes them; built on the caller's stack.
    static void FillLevel1(const CSymbolData& symbol, platform::ChartLevel1& block);
    // Whether a request is worth sending: a symbol, and a range not wholly below 200.
    static bool Wanted(const platform::ChartDataRequest& request);
    // Packet 27 for the request into buffer (CPacket::kMaxPacket bytes): the packet, or null
    // when it could not be built.
    static const char* BuildRequest(const platform::ChartDataRequest& request, char* buffer);
    // Sends the request to the quote server that serves the symbol's chart data; false when
    // it is not wanted or no server serves it. A request no server serves yet (a desktop read
    // at the order logon, before the quote servers logged on) waits, the newest per symbol
    // and period, for SendWaiting.
    static bool SendRequest(const platform::ChartDataRequest& request);
    // Sends the waiting requests of the symbol once a server serves it; called on each of the
    // symbol's level 1 changes, so its first quote after the logon releases them.
    static void SendWaiting(const char* symbol);
    static void ClearWaiting();
};
