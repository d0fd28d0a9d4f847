// A chain of 2,000 contracts of one underlying: 10 expiry months x 100 strikes, a call and a
// put each. Fill: the chain's ApplySettings in each grouping mode (tab keys from every
// contract, then the rows of the first tab: 1,000 rows ungrouped, 100 by month, 10 by strike).
// The peer walks the same contracts, keeps the same tab keys in a QTabBar and inserts the same
// rows, in the same sorted places, into a QStandardItemModel under a QTableView (calls, strike
// and puts columns side by side). Quotes: a new last, bid and ask of a contract of the ungrouped
// chain at a time, repainted every 100 quotes; the peer rewrites the contract's row per quote.
#include "COptChainWnd.h"
#include "CSymbolData.h"
#include "CSystem.h"
#include "OptChainModel.h"
#include "st_Option.h"

#include <QApplication>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kMonths = 10;
constexpr int kStrikes = 100;
constexpr int kQuotesPerPaint = 100;
constexpr uint32_t kModeFlags[3] = {0x30701, 0x30711, 0x30721};

void EnsureApp()
{
    // Kept to the end of the process: Qt's own statics go before a static application would.
    static QApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "bench_optchain";
        static char* argv[] = {name, nullptr};
        auto* made = new QApplication(argc, argv);
        InitSymbolStore(1000);
        InitOptionStore();
        std::atexit([] { FreeOptionStore(); });
        const CServerClock& clock = GetSystem().GetServerClock();
        for (int month = 0; month < kMonths; ++month)
        {
            for (int strike = 1; strike <= kStrikes; ++strike)
            {
                for (char side : {'^', '*'})
                {
                    char symbol[40];
                    std::snprintf(symbol, sizeof symbol, "OPT%c%02d%03d", side, month, strike);
                    st_Option* option = GetOptionFor(symbol, "OPT");
                    option->strike = strike * 2500;
                    option->expiry = static_cast<int32_t>(
                        clock.MakeTime(2030 + month / 12, month % 12 + 1, 17, 0, 0, 0));
                    option->last = 1 + strike * 0.01;
                    option->prevClose = 1;
                    option->bid = option->last - 0.05;
                    option->ask = option->last + 0.05;
                    option->volume = strike * 10;
                }
            }
        }
        return made;
    }();
    (void)app;
}

// The contracts as the chain walks them.
std::vector<st_Option*> Contracts()
{
    std::vector<st_Option*> out;
    core::StrMapKey key("OPT");
    for (auto* node = OptionStore.contractsByUnderlying.FindFirst(key); node != nullptr;
         node = OptionStore.contractsByUnderlying.FindNextSame(key, node))
        out.push_back(node->value);
    return out;
}

struct Chain
{
    QWidget host;
    COptChainWnd* chain = new COptChainWnd;

    explicit Chain(int mode)
    {
        host.resize(1200, 600);
        chain->Create(CRect(0, 0, 1200, 600), &host, 101, nullptr);
        chain->SetUnderlying("OPT");
        chain->SetDisplayFlags(kModeFlags[mode]);
        host.show();
        QApplication::processEvents();
    }
};

// The peer: one model with six call columns, the strike, six put columns; rows found by
// halving over its own list of each row's contract.
struct Peer
{
    static constexpr int kSide = 6;
    QStandardItemModel model{0, 2 * kSide + 1};
    QTableView view;
    QTabBar tabs;
    std::vector<const st_Option*> rowOptions;
    int mode;

    explicit Peer(int groupMode) : mode(groupMode)
    {
        view.setModel(&model);
        view.setAlternatingRowColors(true);
        view.resize(1200, 600);
        view.show();
        tabs.resize(1200, 20);
        tabs.show();
        QApplication::processEvents();
    }

    void Write(int row, const st_Option& option)
    {
        const int first = OptChainModel::IsCall(option) ? 0 : kSide + 1;
        for (int id = 1; id <= kSide; ++id)
        {
            QStandardItem* item = model.item(row, first + id - 1);
            const std::string text = OptChainColumns::CellText(id, option);
            item->setText(QString::fromLatin1(text.c_str()));
            if (id == OptChainColumns::kChange)
                item->setBackground(QColor(text[0] == '-' ? Qt::red : Qt::green));
        }
    }

    void Update(const st_Option& option)
    {
        auto at = std::lower_bound(rowOptions.begin(), rowOptions.end(), &option,
                                   [this](const st_Option* row, const st_Option* o) {
                                       return OptChainModel::CompareRows(*o, *row, mode) > 0;
                                   });
        const int row = static_cast<int>(at - rowOptions.begin());
        if (at == rowOptions.end() || OptChainModel::CompareRows(option, **at, mode) != 0)
        {
            QList<QStandardItem*> items;
            for (int col = 0; col < model.columnCount(); ++col)
                items.append(new QStandardItem);
            items[kSide]->setText(QString::fromLatin1(
                OptChainModel::StrikeText(option, mode, GetSystem().GetServerClock()).c_str()));
            model.insertRow(row, items);
            rowOptions.insert(at, &option);
        }
        Write(row, option);
    }

    void Fill(const std::vector<st_Option*>& contracts)
    {
        model.setRowCount(0);
        rowOptions.clear();
        OptTabKeys keys;
        while (tabs.count() > 0)
            tabs.removeTab(tabs.count() - 1);
        if (mode != kOptNoGroup)
        {
            for (const st_Option* option : contracts)
                keys.Insert(OptChainModel::TabKey(*option, mode));
        }
        for (int i = 0; i < keys.Count(); ++i)
            tabs.addTab(QString::fromLatin1(OptChainModel::TabLabel(keys.At(i), mode).c_str()));
        for (const st_Option* option : contracts)
        {
            if (mode == kOptNoGroup || OptChainModel::TabKey(*option, mode) == keys.At(0))
                Update(*option);
        }
    }
};

void Requote(st_Option& option, int step)
{
    option.last = 1 + (step % 97) * 0.01;
    option.bid = option.last - 0.05;
    option.ask = option.last + 0.05;
}

void Fill_Ours(benchmark::State& state)
{
    EnsureApp();
    Chain chain(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        chain.chain->ApplySettings();
        QApplication::processEvents();
    }
}

void Fill_Peer(benchmark::State& state)
{
    EnsureApp();
    const std::vector<st_Option*> contracts = Contracts();
    Peer peer(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        peer.Fill(contracts);
        QApplication::processEvents();
    }
}

void Quotes_Ours(benchmark::State& state)
{
    EnsureApp();
    const std::vector<st_Option*> contracts = Contracts();
    Chain chain(kOptNoGroup);
    chain.chain->ApplySettings();
    int step = 0;
    for (auto _ : state)
    {
        for (int n = 0; n < kQuotesPerPaint; ++n, ++step)
        {
            st_Option& option = *contracts[static_cast<size_t>(step * 7) % contracts.size()];
            Requote(option, step);
            chain.chain->OnOptionUpdate(option, 0x24);
        }
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * kQuotesPerPaint);
}

void Quotes_Peer(benchmark::State& state)
{
    EnsureApp();
    const std::vector<st_Option*> contracts = Contracts();
    Peer peer(kOptNoGroup);
    peer.Fill(contracts);
    int step = 0;
    for (auto _ : state)
    {
        for (int n = 0; n < kQuotesPerPaint; ++n, ++step)
        {
            st_Option& option = *contracts[static_cast<size_t>(step * 7) % contracts.size()];
            Requote(option, step);
            peer.Update(option);
        }
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * kQuotesPerPaint);
}

} // namespace

BENCHMARK(Fill_Ours)->Name("Fill2000/Ours")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(Fill_Peer)->Name("Fill2000/Peer")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(Quotes_Ours)->Name("Quotes100/Ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(Quotes_Peer)->Name("Quotes100/Peer")->Unit(benchmark::kMicrosecond);
