// "Prints300": 200 prints into a visible list that holds 300 rows, the events processed
// (painted offscreen) after each print. Ours: a time and sale window, where a print scrolls
// the rows and paints the new top row. Peer: a QTableView over a QStandardItemModel that
// inserts each print at row 0 and drops row 301.
// "Burst10": ten windows of ten symbols under 5,000 prints a second, 500 prints (a tenth of a
// second) per iteration through the quote handler, events processed every 25 prints and the
// idle pass run once at the end. Ours: with batch mode, which the handler sets from the print
// clock. Peer: the same windows drawing every print (the clock says 25 prints took 250 ms).
// The row pool's bytes are reported: flat once a list holds its 300 rows.
#include "CQuoteMessageHandlers.h"
#include "CSymbolData.h"
#include "CTmSaleList.h"
#include "Clock.h"
#include "EventBuses.h"
#include "WireWriter.h"
#include "frmTimeSell.h"

#include <QApplication>
#include <QStandardItemModel>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 300;
constexpr int kPrints = 200;
constexpr int kWindows = 10;
constexpr int kBurst = 500;
constexpr int32_t kTime = 1700000000;

void EnsureApp()
{
    // Kept to the end of the process: Qt's own statics go before a static application would.
    static QApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "bench_timesale";
        static char* argv[] = {name, nullptr};
        auto* made = new QApplication(argc, argv);
        InitSymbolStore(1000);
        return made;
    }();
    (void)app;
}

st_TmSale Print(int i)
{
    return st_TmSale{10 + (i % 50) * 0.01,
                     100 * (1 + i % 9),
                     0x4060 | (1 << (i % 4)),
                     kTime,
                     "tnpa"[i % 4],
                     nullptr,
                     nullptr};
}

std::string SymbolName(int i)
{
    char name[8];
    std::snprintf(name, sizeof name, "T%02d", i);
    return name;
}

struct OursPrints
{
    std::unique_ptr<frmTimeSell> window = std::make_unique<frmTimeSell>();
    CSymbolData* symbol;
    int step = 0;

    OursPrints()
    {
        window->resize(400, 900);
        window->show();
        window->SetSymbol("IBM");
        symbol = GetSymbol("IBM", 1);
        for (int i = 0; i < kRows; ++i)
            Add();
        QApplication::processEvents();
    }
    void Add()
    {
        symbol->AddTmSale(Print(step++));
        FireTmSale(symbol, symbol->m_newestPrint);
    }
    void Run()
    {
        for (int i = 0; i < kPrints; ++i)
        {
            Add();
            QApplication::processEvents();
        }
    }
};

struct PeerPrints
{
    QStandardItemModel model{0, 4};
    QTableView view;
    int step = 0;

    PeerPrints()
    {
        view.setModel(&model);
        view.resize(400, 900);
        view.show();
        for (int i = 0; i < kRows; ++i)
            Add();
        QApplication::processEvents();
    }
    void Add()
    {
        const st_TmSale p = Print(step++);
        QList<QStandardItem*> row;
        row << new QStandardItem(QString::number(p.price))
            << new QStandardItem(QString::number(p.size))
            << new QStandardItem(QStringLiteral("09:30:00"))
            << new QStandardItem(QString(QChar(p.exchange)));
        model.insertRow(0, row);
        if (model.rowCount() > kRows)
            model.removeRow(kRows);
    }
    void Run()
    {
        for (int i = 0; i < kPrints; ++i)
        {
            Add();
            QApplication::processEvents();
        }
    }
};

void Prints300_Ours(benchmark::State& state)
{
    EnsureApp();
    OursPrints side;
    for (auto _ : state)
        side.Run();
    state.counters["poolBytes"] =
        static_cast<double>(side.window->GetList()->GetRows().GetPoolBytes());
    state.counters["rows"] = side.window->GetList()->GetRows().GetCount();
    state.SetItemsProcessed(state.iterations() * kPrints);
}

void Prints300_Peer(benchmark::State& state)
{
    EnsureApp();
    PeerPrints side;
    for (auto _ : state)
        side.Run();
    state.SetItemsProcessed(state.iterations() * kPrints);
}

// Ten windows fed through the quote handler; msPerPrint is what the print clock shows.
struct Burst
{
    std::vector<std::unique_ptr<frmTimeSell>> windows;
    std::vector<std::vector<uint8_t>> packets;
    CQuoteMessageHandlers handlers;
    platform::FixedClock clock{kTime};
    double elapsedMs = 0;
    double msPerPrint;

    explicit Burst(double ms) : msPerPrint(ms)
    {
        platform::SetClock(&clock);
        handlers.SetTimeBase(kTime);
        for (int w = 0; w < kWindows; ++w)
        {
            auto window = std::make_unique<frmTimeSell>();
            window->resize(300, 600);
            window->show();
            window->SetSymbol(SymbolName(w).c_str());
            windows.push_back(std::move(window));
        }
        for (int i = 0; i < kBurst; ++i)
        {
            const st_TmSale p = Print(i);
            simserver::WireWriter w = simserver::WireWriter::ByteType(15);
            w.Str(SymbolName(i % kWindows)).Price(p.price).Qty(static_cast<uint32_t>(p.size));
            w.Word(static_cast<uint16_t>(p.flags))
                .Delta(kTime, kTime)
                .Byte(static_cast<uint8_t>(p.exchange));
            packets.push_back(w.Finish());
        }
        QApplication::processEvents();
    }
    ~Burst() { platform::SetClock(nullptr); }

    void Run()
    {
        for (int i = 0; i < kBurst; ++i)
        {
            elapsedMs += msPerPrint;
            clock.SetTicks(1'000'000 + static_cast<uint64_t>(elapsedMs));
            const std::vector<uint8_t>& packet = packets[static_cast<size_t>(i)];
            handlers.DispatchQuote(reinterpret_cast<const char*>(packet.data()),
                                   static_cast<int>(packet.size()));
            if (i % 25 == 24)
                QApplication::processEvents();
        }
        CWndFrm::ProcessIdleUpdates(0);
        QApplication::processEvents();
    }
};

void Burst10_Ours(benchmark::State& state)
{
    EnsureApp();
    Burst side(0.2); // 5,000 prints a second: batch mode
    for (auto _ : state)
        side.Run();
    state.counters["batchMode"] = net::GetTmSaleBatchMode();
    state.SetItemsProcessed(state.iterations() * kBurst);
}

void Burst10_Peer(benchmark::State& state)
{
    EnsureApp();
    Burst side(10); // every print drawn
    for (auto _ : state)
        side.Run();
    state.counters["batchMode"] = net::GetTmSaleBatchMode();
    state.SetItemsProcessed(state.iterations() * kBurst);
}

} // namespace

BENCHMARK(Prints300_Ours)->Name("Prints300/Ours")->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(Prints300_Peer)->Name("Prints300/Peer")->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(Burst10_Ours)->Name("Burst10/Ours")->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(Burst10_Peer)->Name("Burst10/Peer")->Unit(benchmark::kMillisecond)->Iterations(20);
