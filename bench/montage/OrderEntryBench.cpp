// Level-1 updates shown by the order-entry panel against a plain panel of labels whose texts are
// all set on every update. Ours goes through ShowLv1, which writes the fields that changed and
// repaints the price-activity strip; the peer formats and sets all nine texts. Each update moves
// the bid and ask, every fourth the last sale and volume, every tenth adds a print; both run
// the event loop (painting) after every 100 updates. The counter "repaints/1000" is the paint
// events per 1,000 updates on each side.
#include "BenchApp.h"
#include "COrderEntryPanel.h"
#include "CSymbolData.h"
#include "EventBuses.h"
#include "NumberFormat.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>

namespace {

using bench::EnsureApp;
using bench::PaintCounter;

constexpr int kBurst = 100;

void Step(CSymbolData& symbol, long i)
{
    symbol.m_prevBid = symbol.m_bid;
    symbol.m_bid = 10.0 + static_cast<double>(i % 7) / 100.0;
    symbol.m_ask = symbol.m_bid + 0.02;
    if (i % 4 == 0)
    {
        symbol.m_last = symbol.m_bid + 0.01;
        symbol.m_quantity += 100;
    }
}

CSymbolData& StartSymbol()
{
    CSymbolData& symbol = *GetSymbol("XAA", 1);
    symbol.m_type = 'Q';
    symbol.m_prevClose = 9.9;
    symbol.m_high = 10.2;
    symbol.m_low = 9.8;
    Step(symbol, 0);
    return symbol;
}

void BM_OrderEntryUpdates_Ours(benchmark::State& state)
{
    EnsureApp();
    QWidget host;
    auto* panel = new COrderEntryPanel(&host);
    host.resize(320, 60);
    host.show();
    CSymbolData& symbol = StartSymbol();
    panel->ShowLv1(&symbol, 0xFFFF);
    QCoreApplication::processEvents();
    PaintCounter counter;
    st_TmSale print{};
    long i = 0;
    for (auto _ : state)
    {
        Step(symbol, ++i);
        panel->ShowLv1(&symbol, CSymbolData::kBid | CSymbolData::kAsk);
        if (i % 10 == 0)
        {
            print.price = symbol.m_last;
            print.size = 100;
            FireTmSale(&symbol, &print);
        }
        if (i % kBurst == 0)
            QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    state.SetItemsProcessed(i);
    state.counters["repaints/1000"] = i > 0 ? 1000.0 * static_cast<double>(counter.paints) / i : 0;
}

void BM_OrderEntryUpdates_Peer(benchmark::State& state)
{
    EnsureApp();
    QWidget panel;
    auto* layout = new QGridLayout(&panel);
    std::array<QLabel*, 9> labels{};
    for (std::size_t n = 0; n < labels.size(); ++n)
    {
        labels[n] = new QLabel(&panel);
        layout->addWidget(labels[n], static_cast<int>(n / 3), static_cast<int>(n % 3));
    }
    panel.resize(320, 60);
    panel.show();
    CSymbolData& symbol = StartSymbol();
    QCoreApplication::processEvents();
    PaintCounter counter;
    long i = 0;
    char text[kNumTextSize];
    char other[kNumTextSize];
    char line[200];
    for (auto _ : state)
    {
        Step(symbol, ++i);
        std::snprintf(line, sizeof line, "H %s - L %s", PriceToStr(symbol.m_high, text),
                      PriceToStr(symbol.m_low, other));
        labels[0]->setText(QString::fromLatin1(line));
        labels[1]->setText(QString::fromLatin1(PriceToStr(symbol.m_prevClose, text)));
        labels[2]->setText(QString(QChar::fromLatin1(symbol.m_type)));
        labels[3]->setText(QString::fromLatin1(PriceToStr(symbol.m_last, text)));
        std::snprintf(line, sizeof line, "%.3f   (%.2f%%)", symbol.m_last - symbol.m_prevClose,
                      (symbol.m_last - symbol.m_prevClose) / symbol.m_prevClose * 100);
        labels[4]->setText(QString::fromLatin1(line));
        labels[5]->setText(QString::fromLatin1(IntToStrComma(symbol.m_quantity, text)));
        std::snprintf(line, sizeof line, "%.10g", symbol.m_bid);
        labels[6]->setText(QString::fromLatin1(line));
        std::snprintf(line, sizeof line, "%.10g", symbol.m_ask);
        labels[7]->setText(QString::fromLatin1(line));
        labels[8]->setText(symbol.m_bid > symbol.m_prevBid ? "up" : "down");
        if (i % kBurst == 0)
            QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    state.SetItemsProcessed(i);
    state.counters["repaints/1000"] = i > 0 ? 1000.0 * static_cast<double>(counter.paints) / i : 0;
}

BENCHMARK(BM_OrderEntryUpdates_Ours);
BENCHMARK(BM_OrderEntryUpdates_Peer);

} // namespace
