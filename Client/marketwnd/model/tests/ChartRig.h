#pragma once
// A chart engine that records what a chart window asks of it, and a quote manager that
// records subscriptions and the requests queued on its one quote server, both writing into
// one log in call order; and bytes as hex digits for golden comparisons.

#include "ChartEngine.h"
#include "QuoteManagerLink.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace chartrig {

using Log = std::vector<std::string>;

// Two lower-case hex digits per byte.
inline std::string Hex(const std::string& bytes)
{
    std::string out;
    char two[4];
    for (unsigned char c : bytes)
    {
        std::snprintf(two, sizeof two, "%02x", c);
        out += two;
    }
    return out;
}

// The log as one line per call joined by '|'; runs of "unsub" lines are sorted, as a window
// releases its subscriptions in no particular order.
inline std::string Text(Log log)
{
    for (auto it = log.begin(); it != log.end();)
    {
        auto end = std::find_if(it, log.end(),
                                [](const std::string& s) { return s.rfind("unsub", 0) != 0; });
        std::sort(it, end);
        it = end == it ? it + 1 : end;
    }
    std::string out;
    for (const std::string& line : log)
        out += (out.empty() ? "" : "|") + line;
    return out;
}

struct RecordingChart : platform::ChartEngine
{
    explicit RecordingChart(Log& out) : log(out) {}

    int Create(QWidget*, int childId, platform::ChartHost* h) override
    {
        host = h;
        log.push_back("create " + std::to_string(childId));
        return 7;
    }
    int RunCmd(int chart, const char* command) override
    {
        log.push_back("run " + std::to_string(chart) + " " + command);
        return runResult;
    }
    void GetType(int, char* symbol, int* k, int* i) override
    {
        log.push_back("gettype");
        std::snprintf(symbol, platform::kChartTypeSymbolSize, "%s", typeSymbol.c_str());
        *k = kind;
        *i = interval;
    }
    void SetType(int chart, const char* symbol, int k, int i) override
    {
        char line[200];
        std::snprintf(line, sizeof line, "settype %d %s %d %d", chart, symbol, k, i);
        log.push_back(line);
    }
    void RemoveData(int chart) override { log.push_back("removedata " + std::to_string(chart)); }
    void GetTitle(int, char* text) override
    {
        log.push_back("gettitle");
        std::snprintf(text, platform::kChartTitleSize, "%s", title.c_str());
    }
    void SetLevel1Info(const char* symbol, const platform::ChartLevel1&, uint16_t mask) override
    {
        char line[100];
        std::snprintf(line, sizeof line, "level1 %s %#x", symbol, mask);
        log.push_back(line);
    }

    Log& log;
    platform::ChartHost* host = nullptr;
    std::string typeSymbol;
    int kind = platform::kChartCandle;
    int interval = 5;
    std::string title = "TITLE";
    int runResult = 0;
};

struct QuoteServer : net::QuoteTarget
{
    explicit QuoteServer(Log& out) : log(out) {}
    bool IsLoggedOn() const override { return true; }
    bool QueuePkg(const char* packet) override
    {
        const auto length =
            static_cast<unsigned char>(packet[0]) | static_cast<unsigned char>(packet[1]) << 8;
        log.push_back("packet " + Hex(std::string(packet, length)));
        return true;
    }
    void Flush() override {}
    int RequestSymbolDesc(const char*, int) override { return 0; }
    Log& log;
};

struct Quotes : net::QuoteManagerLink
{
    explicit Quotes(Log& out) : log(out), server(out) {}
    int Subscribe(const char* symbol, int type) override
    {
        log.push_back("sub " + std::string(symbol) + " " + std::to_string(type));
        return 1;
    }
    int Unsubscribe(const char* symbol, int type) override
    {
        log.push_back("unsub " + std::string(symbol) + " " + std::to_string(type));
        return 1;
    }
    net::QuoteTarget* GetServerFor(const char*, int type) override
    {
        return served && type == 4 ? &server : nullptr;
    }

    Log& log;
    QuoteServer server;
    bool served = true;
};

} // namespace chartrig
