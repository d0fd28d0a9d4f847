// 200 symbols watched by 20 viewers of 100 rows each (every symbol in ten of them). Ours:
// the quotes go out on the level 1 bus, each viewer gathers them, and one flush per viewer
// rewrites the rows and repaints. Two peers of 20 QTableViews whose rows are found through a
// symbol index: "PeerRows", table models over vectors of texts where a quote marks the
// symbol's rows and each marked row is rewritten once at the end of the pass with one
// dataChanged; "PeerItems", QStandardItemModels whose 12 cells of each row are set at every
// quote. The ratio is taken against the faster. "Flush200" sends one quote per symbol,
// "Burst1000" five per symbol before the flush.
#include "CMktViewGrid.h"
#include "CSymbolData.h"
#include "EventBuses.h"
#include "TextRowsModel.h"
#include "frmMktViewer.h"

#include <QApplication>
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

constexpr int kSymbols = 200;
constexpr int kViewers = 20;
constexpr int kRows = 100;
constexpr int kColumns = 13;

void EnsureApp()
{
    // Kept to the end of the process: Qt's own statics go before a static application would.
    static QApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "bench_mktviewer";
        static char* argv[] = {name, nullptr};
        auto* made = new QApplication(argc, argv);
        InitSymbolStore(1000);
        return made;
    }();
    (void)app;
}

std::string SymbolName(int i)
{
    char name[8];
    std::snprintf(name, sizeof name, "S%03d", i);
    return name;
}

// The symbol of row `row` (0-based) of viewer v.
int SymbolOf(int v, int row)
{
    return (v * 10 + row) % kSymbols;
}

std::vector<CSymbolData*>& Quotes()
{
    static std::vector<CSymbolData*> quotes = [] {
        std::vector<CSymbolData*> made;
        for (int i = 0; i < kSymbols; ++i)
        {
            CSymbolData* q = GetSymbol(SymbolName(i).c_str(), 1);
            q->m_prevClose = 10;
            q->m_open = 10;
            q->m_high = 12;
            q->m_low = 9;
            made.push_back(q);
        }
        return made;
    }();
    return quotes;
}

// The next quote of symbol i: a new bid and ask.
void Move(int i, int step)
{
    CSymbolData* q = Quotes()[static_cast<size_t>(i)];
    q->m_bid = 10 + 0.01 * ((i + step) % 50);
    q->m_ask = q->m_bid + 0.02;
    q->m_bidSize = 100 + step % 7;
    q->m_last = q->m_bid;
}

// quotesPerSymbol rounds of one quote per symbol, each handed to quoted(i) once stored.
template <typename Quoted> void QuoteRounds(int quotesPerSymbol, int& step, Quoted quoted)
{
    for (int n = 0; n < quotesPerSymbol; ++n, ++step)
    {
        for (int i = 0; i < kSymbols; ++i)
        {
            Move(i, step);
            quoted(i);
        }
    }
}

// A peer's viewer: a table view shown over model.
std::unique_ptr<QTableView> ShowTable(QAbstractItemModel& model)
{
    auto view = std::make_unique<QTableView>();
    view->setModel(&model);
    view->resize(900, 400);
    view->show();
    return view;
}

struct Ours
{
    std::vector<std::unique_ptr<frmMktViewer>> viewers;

    Ours()
    {
        for (int v = 0; v < kViewers; ++v)
        {
            auto viewer = std::make_unique<frmMktViewer>();
            viewer->LoadViewSettings(-1);
            viewer->GetGrid()->SetRowCount(kRows + 1);
            for (int row = 0; row < kRows; ++row)
                viewer->SetRowSymbol(row + 1, "", SymbolName(SymbolOf(v, row)).c_str());
            viewer->resize(900, 400);
            viewer->show();
            viewers.push_back(std::move(viewer));
        }
        QApplication::processEvents();
    }

    void Run(int quotesPerSymbol, int& step)
    {
        QuoteRounds(quotesPerSymbol, step,
                    [](int i) { FireLv1(Quotes()[static_cast<size_t>(i)], 0x1A); });
        for (auto& viewer : viewers)
            viewer->FlushUpdates();
        QApplication::processEvents();
    }
};

// The 12 figures after the symbol that both peers show.
std::array<double, kColumns - 1> RowValues(const CSymbolData& q)
{
    return {q.m_last - q.m_prevClose,
            q.m_last,
            q.m_bid,
            q.m_ask,
            static_cast<double>(q.m_bidSize),
            static_cast<double>(q.m_quantity),
            q.m_high,
            q.m_low,
            q.m_open,
            q.m_price2,
            q.m_prevClose,
            (q.m_last - q.m_prevClose) / q.m_prevClose * 100};
}

struct PeerRows
{
    using Model = bench::TextRowsModel<kColumns>;
    std::vector<std::unique_ptr<Model>> models;
    std::vector<std::unique_ptr<QTableView>> views;
    // Symbol index -> (model, row) of every row showing it.
    std::vector<std::vector<std::pair<int, int>>> rows{kSymbols};

    PeerRows()
    {
        for (int v = 0; v < kViewers; ++v)
        {
            auto model = std::make_unique<Model>();
            std::vector<Model::Row> texts(kRows);
            for (int row = 0; row < kRows; ++row)
            {
                const int symbol = SymbolOf(v, row);
                texts[static_cast<size_t>(row)][0] =
                    QString::fromLatin1(SymbolName(symbol).c_str());
                rows[static_cast<size_t>(symbol)].emplace_back(v, row);
            }
            model->Reset(std::move(texts));
            views.push_back(ShowTable(*model));
            models.push_back(std::move(model));
        }
        QApplication::processEvents();
    }

    void Run(int quotesPerSymbol, int& step)
    {
        QuoteRounds(quotesPerSymbol, step, [this](int i) {
            for (auto [model, row] : rows[static_cast<size_t>(i)])
                models[static_cast<size_t>(model)]->MarkDirty(row);
        });
        for (int v = 0; v < kViewers; ++v)
        {
            Model& model = *models[static_cast<size_t>(v)];
            model.FlushDirty(
                [&](int row) {
                    const auto values = RowValues(*Quotes()[static_cast<size_t>(SymbolOf(v, row))]);
                    auto& texts = model.RowAt(row);
                    for (int column = 1; column < kColumns; ++column)
                        texts[static_cast<size_t>(column)] =
                            QString::number(values[static_cast<size_t>(column - 1)], 'g', 10);
                },
                1);
        }
        QApplication::processEvents();
    }
};

struct PeerItems
{
    std::vector<std::unique_ptr<QStandardItemModel>> models;
    std::vector<std::unique_ptr<QTableView>> views;
    // Symbol -> (model, row) of every row showing it.
    std::unordered_map<std::string, std::vector<std::pair<int, int>>> rows;

    PeerItems()
    {
        for (int v = 0; v < kViewers; ++v)
        {
            auto model = std::make_unique<QStandardItemModel>(kRows, kColumns);
            for (int row = 0; row < kRows; ++row)
            {
                const std::string symbol = SymbolName(SymbolOf(v, row));
                model->setItem(row, 0, new QStandardItem(QString::fromLatin1(symbol.c_str())));
                for (int column = 1; column < kColumns; ++column)
                    model->setItem(row, column, new QStandardItem);
                rows[symbol].emplace_back(v, row);
            }
            views.push_back(ShowTable(*model));
            models.push_back(std::move(model));
        }
        QApplication::processEvents();
    }

    void Show(const CSymbolData& q, QStandardItemModel& model, int row)
    {
        const auto values = RowValues(q);
        for (int column = 1; column < kColumns; ++column)
            model.item(row, column)->setText(QString::number(values[column - 1], 'g', 10));
    }

    void Run(int quotesPerSymbol, int& step)
    {
        QuoteRounds(quotesPerSymbol, step, [this](int i) {
            const CSymbolData& q = *Quotes()[static_cast<size_t>(i)];
            for (auto [model, row] : rows[q.m_symbol])
                Show(q, *models[static_cast<size_t>(model)], row);
        });
        QApplication::processEvents();
    }
};

template <class Side> void Updates(benchmark::State& state, int quotesPerSymbol)
{
    EnsureApp();
    Quotes();
    Side side;
    int step = 0;
    for (auto _ : state)
        side.Run(quotesPerSymbol, step);
}

void Flush200_Ours(benchmark::State& state)
{
    Updates<Ours>(state, 1);
}
void Flush200_PeerRows(benchmark::State& state)
{
    Updates<PeerRows>(state, 1);
}
void Flush200_PeerItems(benchmark::State& state)
{
    Updates<PeerItems>(state, 1);
}
void Burst1000_Ours(benchmark::State& state)
{
    Updates<Ours>(state, 5);
}
void Burst1000_PeerRows(benchmark::State& state)
{
    Updates<PeerRows>(state, 5);
}
void Burst1000_PeerItems(benchmark::State& state)
{
    Updates<PeerItems>(state, 5);
}

} // namespace

BENCHMARK(Flush200_Ours)->Name("Flush200/Ours")->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(Flush200_PeerRows)
    ->Name("Flush200/PeerRows")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);
BENCHMARK(Flush200_PeerItems)
    ->Name("Flush200/PeerItems")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);
BENCHMARK(Burst1000_Ours)->Name("Burst1000/Ours")->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(Burst1000_PeerRows)
    ->Name("Burst1000/PeerRows")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);
BENCHMARK(Burst1000_PeerItems)
    ->Name("Burst1000/PeerItems")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);
