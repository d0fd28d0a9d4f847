// Level-1 updates absorbed by an open montage against a plain window that writes the same texts
// into labels with QLabel::setText on every update. Both see a stream of bid and ask changes
// and run the event loop (idle passes and painting) after every 100 updates, as a burst of
// quote packets is handed over; the counter "repaints/1000" is the paint events per 1,000
// updates on each side.
#include "BenchApp.h"
#include "CMainFrame.h"
#include "CSymbolData.h"
#include "EventBuses.h"
#include "NumberFormat.h"
#include "frmTrade.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using bench::EnsureApp;
using bench::PaintCounter;

constexpr int kBurst = 100;

// The next quote of the stream; every burst ends on another quote.
void Step(CSymbolData& symbol, long i)
{
    symbol.m_bid = 10.0 + static_cast<double>(i % 97) / 100.0;
    symbol.m_ask = symbol.m_bid + 0.02;
}

void RunEventLoop()
{
    CWndFrm::ProcessIdleUpdates(1);
    QCoreApplication::processEvents();
}

void BM_Level1Updates_Ours(benchmark::State& state)
{
    EnsureApp();
    CMainFrame frame;
    frame.OnCreate();
    frame.resize(800, 600);
    frame.show();
    CSymbolData& symbol = *GetSymbol("XAA", 1);
    Step(symbol, 0);
    auto* montage = new frmTrade;
    montage->CreateWnd(frmTrade::kIconId, false);
    montage->SetSymbol("XAA");
    RunEventLoop();
    PaintCounter counter;
    long i = 0;
    for (auto _ : state)
    {
        Step(symbol, ++i);
        FireLv1(&symbol, CSymbolData::kBid | CSymbolData::kAsk);
        if (i % kBurst == 0)
            RunEventLoop();
    }
    RunEventLoop();
    state.SetItemsProcessed(i);
    state.counters["repaints/1000"] = i > 0 ? 1000.0 * static_cast<double>(counter.paints) / i : 0;
}

// A window that shows the quote the plain way: every update writes the title, bid and ask.
void BM_Level1Updates_Peer(benchmark::State& state)
{
    EnsureApp();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* title = new QLabel(&window);
    auto* bid = new QLabel(&window);
    auto* ask = new QLabel(&window);
    auto* message = new QLabel(&window);
    for (QLabel* label : {title, bid, ask, message})
        layout->addWidget(label);
    window.resize(460, 460);
    window.show();
    CSymbolData& symbol = *GetSymbol("XAA", 1);
    QCoreApplication::processEvents();
    PaintCounter counter;
    long i = 0;
    char bidText[kNumTextSize];
    char askText[kNumTextSize];
    char text[200];
    for (auto _ : state)
    {
        Step(symbol, ++i);
        PriceToStr(symbol.m_bid, bidText);
        PriceToStr(symbol.m_ask, askText);
        std::snprintf(text, sizeof text, "XAA     %s -- %s", bidText, askText);
        title->setText(QString::fromLatin1(text));
        bid->setText(QString::fromLatin1(bidText));
        ask->setText(QString::fromLatin1(askText));
        std::snprintf(text, sizeof text, "XAA Bid:%g Ask:%g", symbol.m_bid, symbol.m_ask);
        message->setText(QString::fromLatin1(text));
        if (i % kBurst == 0)
            QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    state.SetItemsProcessed(i);
    state.counters["repaints/1000"] = i > 0 ? 1000.0 * static_cast<double>(counter.paints) / i : 0;
}

BENCHMARK(BM_Level1Updates_Ours);
BENCHMARK(BM_Level1Updates_Peer);

} // namespace
