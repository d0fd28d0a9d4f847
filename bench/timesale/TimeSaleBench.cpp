// "Prints300": 200 prints into a visible list that holds 300 rows, the events processed
// (painted offscreen) after each print. Ours: a time and sale window, where a print scrolls
// the rows and paints the new top row. PeerItems: a QTableView over a QStandardItemModel that
// inserts each print at row 0 and drops row 301; PeerTable: a QTableView over a table model
// whose rows keep their texts, made when the print comes (as the burst's peers). The row
// pool's bytes are reported: flat once a list holds its 300 rows.
// "Burst10": ten windows of ten symbols under 5,000 prints a second, 500 prints (a tenth of a
// second) per iteration through the quote handler, the event loop run every 25 prints as a
// drained socket would. Ours: time and sale windows in batch mode, which the handler sets from
// the print clock: a print is counted and each window catches up once in the idle update after
// each pass of the loop. Peers: ten QTableViews over QAbstractTableModels fed from the
// handler's print bus, each keeping its symbol's newest 300 prints on top with the same
// columns and colours; PeerInsert inserts each print's row as it comes (beginInsertRows at row
// 0), PeerBatch inserts the prints of a pass at once (one queued call per pass), PeerTimer
// inserts the prints of 100 ms at once on a refresh timer (so shows a print up to 100 ms later
// than ours does); the views repaint what changed once per pass. Unbatched is our windows
// drawing every print (the clock says 25 prints took 250 ms), for reference.
#include "CQuoteMessageHandlers.h"
#include "CSymbolData.h"
#include "CSystem.h"
#include "CTmSaleList.h"
#include "Clock.h"
#include "EventBuses.h"
#include "QtGdi.h"
#include "TmSaleFormat.h"
#include "TmSaleSettings.h"
#include "TopRowsModel.h"
#include "WireWriter.h"
#include "frmTimeSell.h"

#include <QApplication>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>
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

using PeerTapeModel = bench::TopRowsModel<4>;

// A peer window's model: the settings' four columns and class colours, prices left, sizes right
// and the rest centred.
std::unique_ptr<PeerTapeModel> MakeTapeModel(const TmSaleSettings& settings,
                                             bench::RowInsertion how)
{
    std::array<QString, 4> headings;
    for (size_t c = 0; c < headings.size(); ++c)
        headings[c] = QString::fromLatin1(TmSaleColumnName(settings.columns[c]));
    std::vector<QBrush> colours;
    for (uint32_t colour : settings.colours)
        colours.emplace_back(platform::ToQColor(colour));
    auto model = std::make_unique<PeerTapeModel>(kRows, how, headings, colours);
    model->SetAlignments({Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignRight | Qt::AlignVCenter,
                          Qt::AlignCenter, Qt::AlignCenter});
    return model;
}

// A print's row: its texts made once, when it comes.
PeerTapeModel::Row TapeRow(const st_TmSale& print)
{
    PeerTapeModel::Row row;
    row.texts[0] = QString::number(print.price, 'g', 10);
    row.texts[1] = QString::number(print.size);
    if (const auto tm = GetSystem().GetServerClock().GetServerTm(print.time))
        row.texts[2] = QString::asprintf("%02d:%02d:%02d", tm->tm_hour, tm->tm_min, tm->tm_sec);
    row.texts[3] = QString::fromStdString(GetExchangeName(print.exchange, false));
    row.brush = TmSaleColourClass(print.flags);
    return row;
}

// A peer window: a QTableView over the model with the list's row height, column widths and
// background, no grid.
std::unique_ptr<QTableView> MakeTapeView(PeerTapeModel& model, const TmSaleSettings& settings)
{
    auto view = std::make_unique<QTableView>();
    view->setModel(&model);
    view->setShowGrid(false);
    view->setWordWrap(false);
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 2);
    for (int c = 0; c < 4; ++c)
        view->setColumnWidth(c, settings.widths[static_cast<size_t>(c)]);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Base, platform::ToQColor(settings.colours[kTsBackground]));
    view->setPalette(palette);
    return view;
}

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

// The same prints into a table model whose rows keep the texts made when they come.
struct PeerTablePrints
{
    TmSaleSettings settings;
    std::unique_ptr<PeerTapeModel> model;
    std::unique_ptr<QTableView> view;
    int step = 0;

    PeerTablePrints()
    {
        settings.LoadDefaults();
        model = MakeTapeModel(settings, bench::RowInsertion::EachRow);
        view = MakeTapeView(*model, settings);
        view->resize(400, 900);
        view->show();
        for (int i = 0; i < kRows; ++i)
            model->Add(TapeRow(Print(step++)));
        QApplication::processEvents();
    }
    void Run()
    {
        for (int i = 0; i < kPrints; ++i)
        {
            model->Add(TapeRow(Print(step++)));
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
    state.counters["batchMode"] = net::GetTmSaleBatchMode();
    state.counters["poolBytes"] =
        static_cast<double>(side.window->GetList()->GetRows().GetPoolBytes());
    state.counters["rows"] = side.window->GetList()->GetRows().GetCount();
    state.SetItemsProcessed(state.iterations() * kPrints);
}

template <class Peer> void Prints300_Peer(benchmark::State& state)
{
    EnsureApp();
    Peer side;
    for (auto _ : state)
        side.Run();
    state.SetItemsProcessed(state.iterations() * kPrints);
}

// The burst's packets: 500 prints round the ten symbols.
std::vector<std::vector<uint8_t>> BurstPackets()
{
    std::vector<std::vector<uint8_t>> packets;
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
    return packets;
}

// The burst through the quote handler, the event loop run every 25 prints as a drained socket
// would; afterPass runs after each pass, as the program's idle hook does when the loop is about
// to wait. msPerPrint is what the print clock shows.
struct BurstFeed
{
    std::vector<std::vector<uint8_t>> packets = BurstPackets();
    CQuoteMessageHandlers handlers;
    platform::FixedClock clock{kTime};
    double elapsedMs = 0;
    double msPerPrint;

    explicit BurstFeed(double ms) : msPerPrint(ms)
    {
        platform::SetClock(&clock);
        handlers.SetTimeBase(kTime);
    }
    ~BurstFeed()
    {
        // The handler looks at every 25th print: 25 prints a second later end batch mode for
        // the cases that follow.
        elapsedMs += 1000;
        for (int i = 0; i < 25; ++i)
            Dispatch(i);
        platform::SetClock(nullptr);
    }

    void Dispatch(int i)
    {
        clock.SetTicks(1'000'000 + static_cast<uint64_t>(elapsedMs));
        const std::vector<uint8_t>& packet = packets[static_cast<size_t>(i)];
        handlers.DispatchQuote(reinterpret_cast<const char*>(packet.data()),
                               static_cast<int>(packet.size()));
    }

    template <class AfterPass> void Run(AfterPass afterPass)
    {
        for (int i = 0; i < kBurst; ++i)
        {
            elapsedMs += msPerPrint;
            Dispatch(i);
            if (i % 25 == 24)
            {
                QApplication::processEvents();
                afterPass();
            }
        }
        QApplication::processEvents();
    }
};

// Our ten time and sale windows.
struct OursBurst
{
    std::vector<std::unique_ptr<frmTimeSell>> windows;
    BurstFeed feed;

    explicit OursBurst(double msPerPrint) : feed(msPerPrint)
    {
        for (int w = 0; w < kWindows; ++w)
        {
            auto window = std::make_unique<frmTimeSell>();
            window->resize(300, 600);
            window->show();
            window->SetSymbol(SymbolName(w).c_str());
            windows.push_back(std::move(window));
        }
        QApplication::processEvents();
    }
    void Run()
    {
        feed.Run([] { CWndFrm::ProcessIdleUpdates(0); });
    }
};

void Burst10_Ours(benchmark::State& state)
{
    EnsureApp();
    OursBurst side(0.2); // 5,000 prints a second: batch mode
    for (auto _ : state)
        side.Run();
    state.counters["batchMode"] = net::GetTmSaleBatchMode();
    state.SetItemsProcessed(state.iterations() * kBurst);
}

// Our windows drawing every print (the clock says 25 prints took 250 ms): batch mode off.
void Burst10_Unbatched(benchmark::State& state)
{
    EnsureApp();
    OursBurst side(10);
    for (auto _ : state)
        side.Run();
    state.counters["batchMode"] = net::GetTmSaleBatchMode();
    state.SetItemsProcessed(state.iterations() * kBurst);
}

// Ten QTableViews, each over its symbol's model, fed from the print bus the handler fires.
// The refresh timer of RowInsertion::OnFlush fires every 100 ms of the print clock: a real-time
// timer would fire less often per print, as the benchmark's prints come faster than real time.
struct PeerBurst
{
    static constexpr double kRefreshMs = 100;

    TmSaleSettings settings;
    std::vector<std::unique_ptr<PeerTapeModel>> models;
    std::vector<std::unique_ptr<QTableView>> views;
    std::unordered_map<const CSymbolData*, PeerTapeModel*> bySymbol;
    BurstFeed feed{0.2};
    bench::RowInsertion insertion;
    double refreshedMs = 0;

    explicit PeerBurst(bench::RowInsertion how) : insertion(how)
    {
        settings.LoadDefaults();
        for (int w = 0; w < kWindows; ++w)
        {
            std::unique_ptr<PeerTapeModel> model = MakeTapeModel(settings, how);
            std::unique_ptr<QTableView> view = MakeTapeView(*model, settings);
            view->resize(300, 600);
            view->show();
            bySymbol[GetSymbol(SymbolName(w).c_str(), 1)] = model.get();
            models.push_back(std::move(model));
            views.push_back(std::move(view));
        }
        AddTmSaleListener(this, &OnPrint);
        QApplication::processEvents();
    }
    ~PeerBurst() { RemoveTmSaleListener(this, &OnPrint); }

    static int OnPrint(void* context, CSymbolData* symbol, st_TmSale* print)
    {
        auto& side = *static_cast<PeerBurst*>(context);
        const auto found = side.bySymbol.find(symbol);
        if (found != side.bySymbol.end() && print != nullptr)
            found->second->Add(TapeRow(*print));
        return 0;
    }
    void Run()
    {
        feed.Run([this] {
            if (insertion != bench::RowInsertion::OnFlush ||
                feed.elapsedMs - refreshedMs < kRefreshMs)
                return;
            refreshedMs = feed.elapsedMs;
            for (const auto& model : models)
                model->Flush();
        });
    }
};

void Burst10Peer(benchmark::State& state, bench::RowInsertion how)
{
    EnsureApp();
    PeerBurst side(how);
    for (auto _ : state)
        side.Run();
    state.counters["rows"] = side.models[0]->rowCount();
    state.SetItemsProcessed(state.iterations() * kBurst);
}

void Burst10_PeerInsert(benchmark::State& state)
{
    Burst10Peer(state, bench::RowInsertion::EachRow);
}

void Burst10_PeerBatch(benchmark::State& state)
{
    Burst10Peer(state, bench::RowInsertion::EachPass);
}

void Burst10_PeerTimer(benchmark::State& state)
{
    Burst10Peer(state, bench::RowInsertion::OnFlush);
}

} // namespace

BENCHMARK(Prints300_Ours)->Name("Prints300/Ours")->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(Prints300_Peer<PeerPrints>)
    ->Name("Prints300/PeerItems")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK(Prints300_Peer<PeerTablePrints>)
    ->Name("Prints300/PeerTable")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK(Burst10_Ours)->Name("Burst10/Ours")->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(Burst10_PeerInsert)
    ->Name("Burst10/PeerInsert")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK(Burst10_PeerBatch)
    ->Name("Burst10/PeerBatch")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK(Burst10_PeerTimer)
    ->Name("Burst10/PeerTimer")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK(Burst10_Unbatched)
    ->Name("Burst10/Unbatched")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
