// A timer pass of the alert engine over 1,000, 10,000 and 100,000 items against a plain
// evaluator of the same conditions whose tokens were split and parsed in advance: the floor
// of a pass that reads no condition text. The items watch the quotes of 200 symbols with one to
// three tokens each; none fires, as on almost every pass.
#include "AlertEngine.h"
#include "CAlertManager.h"
#include "CCfgFile.h"
#include "CSymbolData.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSymbols = 200;

class NoLoop : public AlertLoop
{
public:
    void Post(std::function<void()>) override {}
    void Poll(std::function<bool()>) override {}
};

std::string SymbolName(int i)
{
    char name[8];
    std::snprintf(name, sizeof name, "S%03d", i);
    return name;
}

void Quotes()
{
    static const bool made = [] {
        InitSymbolStore(512);
        for (int i = 0; i < kSymbols; ++i)
        {
            CSymbolData* symbol = GetSymbol(SymbolName(i).c_str(), 1);
            symbol->m_bid = 10 + i * 0.01;
            symbol->m_ask = symbol->m_bid + 0.02;
            symbol->m_last = symbol->m_bid + 0.01;
        }
        return true;
    }();
    (void)made;
}

// Item i: a bid, an ask and a last sale token, the first false for one item in three, the
// second for one in three of the rest, the third for all others.
struct Condition
{
    std::string symbol;
    std::string text;
};

Condition MakeCondition(int i)
{
    const double bid = 10 + (i % kSymbols) * 0.01;
    char text[96];
    switch (i % 3)
    {
    case 0:
        std::snprintf(text, sizeof text, "B4%.2f", bid + 1);
        break;
    case 1:
        std::snprintf(text, sizeof text, "B5%.2f,A1%.2f", bid - 1, bid);
        break;
    default:
        std::snprintf(text, sizeof text, "B5%.2f,A5%.2f,L4%.2f", bid - 1, bid, bid + 1);
        break;
    }
    return {SymbolName(i % kSymbols), text};
}

void OursCheckAll(benchmark::State& state)
{
    Quotes();
    NoLoop loop;
    AlertEngine engine(loop);
    CAlertManager::SetEvaluator(&engine);
    Tovalin_GetCfg()->RmAll();
    {
        CAlertManager manager;
        const int n = static_cast<int>(state.range(0));
        for (int i = 1; i <= n; ++i)
        {
            const Condition c = MakeCondition(i);
            auto* item = new st_Alert;
            item->id = i;
            item->flags = st_Alert::kEnable;
            std::snprintf(item->symbol, sizeof item->symbol, "%s", c.symbol.c_str());
            std::snprintf(item->condition, sizeof item->condition, "%s", c.text.c_str());
            manager.m_items.Add(i, item);
        }
        manager.Arm();
        // The first pass lays the items out for the passes that follow, as the peer's items
        // are parsed before its loop: the loop times the passes of every second after it.
        manager.CheckAll(CAlertManager::kEventTimer, nullptr);
        for (auto _ : state)
            manager.CheckAll(CAlertManager::kEventTimer, nullptr);
        state.SetItemsProcessed(state.iterations() * n);
    }
    CAlertManager::SetEvaluator(nullptr);
}

// The peer: each condition kept as tokens already parsed, evaluated in a plain loop.
struct Token
{
    char letter;
    char op;
    double value;
};
struct PlainItem
{
    std::string symbol;
    std::vector<Token> tokens;
    bool triggered = false;
};

bool Holds(const Token& token, const CSymbolData& quote)
{
    const double x = token.letter == 'B'   ? quote.m_bid
                     : token.letter == 'A' ? quote.m_ask
                                           : quote.m_last;
    switch (token.op)
    {
    case '1':
        return x < token.value;
    case '4':
        return x > token.value;
    default:
        return x >= token.value;
    }
}

void PeerPlainTokens(benchmark::State& state)
{
    Quotes();
    const int n = static_cast<int>(state.range(0));
    std::vector<PlainItem> items;
    for (int i = 1; i <= n; ++i)
    {
        const Condition c = MakeCondition(i);
        PlainItem item{c.symbol, {}};
        for (std::size_t at = 0; at < c.text.size();)
        {
            std::size_t end = c.text.find(',', at);
            if (end == std::string::npos)
                end = c.text.size();
            item.tokens.push_back({c.text[at], c.text[at + 1], std::stod(c.text.substr(at + 2))});
            at = end + 1;
        }
        items.push_back(std::move(item));
    }
    for (auto _ : state)
    {
        for (PlainItem& item : items)
        {
            const CSymbolData* quote = GetSymbol(item.symbol.c_str(), 0);
            bool holds = quote != nullptr;
            for (const Token& token : item.tokens)
            {
                if (!holds || !Holds(token, *quote))
                {
                    holds = false;
                    break;
                }
            }
            if (holds && !item.triggered)
                item.triggered = true;
        }
        benchmark::DoNotOptimize(items.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK(OursCheckAll)
    ->Name("CheckAll/Ours")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(PeerPlainTokens)
    ->Name("CheckAll/Peer")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);

} // namespace
