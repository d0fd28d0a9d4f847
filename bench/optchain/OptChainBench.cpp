// A chain of 2,000 contracts of one underlying: 10 expiry months x 100 strikes, a call and a
// put each. Fill: the chain's ApplySettings in each grouping mode (tab keys from every
// contract, then the rows of the first tab: 1,000 rows ungrouped, 100 by month, 10 by strike).
// Two peers walk the same contracts, keep the same tab keys in a QTabBar and show the same rows
// in the same order under a QTableView (calls, strike and puts columns side by side):
// "PeerItems" inserts each row in its sorted place into a QStandardItemModel; "PeerTable" sorts
// the tab's contracts, pairs each call with its put into a vector of rows of texts and gives
// them to a table model in one reset, with a hash from contract to row. Quotes: a new last, bid
// and ask of a contract of the ungrouped chain at a time, repainted every 100 quotes; the peers
// rewrite the contract's six cells per quote (PeerTable with one dataChanged for them). The
// ratio is taken against the faster peer.
#include "COptChainWnd.h"
#include "CSymbolData.h"
#include "CSystem.h"
#include "OptChainModel.h"
#include "st_Option.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHash>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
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

// What both peers show beside their rows: the table view and the tab bar of the grouping.
struct PeerFrame
{
    QTableView view;
    QTabBar tabs;
    int mode;

    PeerFrame(QAbstractItemModel& model, int groupMode) : mode(groupMode)
    {
        view.setModel(&model);
        view.setAlternatingRowColors(true);
        view.resize(1200, 600);
        view.show();
        tabs.resize(1200, 20);
        tabs.show();
        QApplication::processEvents();
    }

    // The tabs made anew from every contract's key; gives the contracts of the first tab.
    std::vector<const st_Option*> FirstTab(const std::vector<st_Option*>& contracts)
    {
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
        std::vector<const st_Option*> shown;
        for (const st_Option* option : contracts)
        {
            if (mode == kOptNoGroup || OptChainModel::TabKey(*option, mode) == keys.At(0))
                shown.push_back(option);
        }
        return shown;
    }
};

// The item peer: one model with six call columns, the strike, six put columns; rows found by
// halving over its own list of each row's contract.
struct Peer
{
    static constexpr int kSide = 6;
    QStandardItemModel model{0, 2 * kSide + 1};
    PeerFrame frame;
    std::vector<const st_Option*> rowOptions;
    int mode;

    explicit Peer(int groupMode) : frame(model, groupMode), mode(groupMode) {}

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
        for (const st_Option* option : frame.FirstTab(contracts))
            Update(*option);
    }
};

// The table peer's rows: a call's six cells, the strike, a put's six cells.
class ChainRowsModel : public QAbstractTableModel
{
public:
    static constexpr int kSide = 6;
    static constexpr int kColumns = 2 * kSide + 1;
    struct Row
    {
        std::array<QString, kColumns> texts;
        std::array<QColor, 2> change; // the call's and the put's, unset until written
    };

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : kColumns;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const Row& row = m_rows[static_cast<std::size_t>(index.row())];
        const int column = index.column();
        if (role == Qt::DisplayRole)
            return row.texts[static_cast<std::size_t>(column)];
        if (role == Qt::BackgroundRole && column % (kSide + 1) == kChangeColumn)
        {
            const QColor& colour = row.change[column == kChangeColumn ? 0 : 1];
            return colour.isValid() ? QVariant(colour) : QVariant();
        }
        return {};
    }

    // The contracts of the shown tab, sorted and paired into rows, in one reset.
    void Fill(std::vector<const st_Option*> options, int mode)
    {
        std::stable_sort(options.begin(), options.end(),
                         [mode](const st_Option* a, const st_Option* b) {
                             return OptChainModel::CompareRows(*a, *b, mode) < 0;
                         });
        beginResetModel();
        m_rows.clear();
        m_rowOf.clear();
        const st_Option* rowFirst = nullptr;
        for (const st_Option* option : options)
        {
            if (rowFirst == nullptr || OptChainModel::CompareRows(*option, *rowFirst, mode) != 0)
            {
                rowFirst = option;
                Row row;
                row.texts[kSide] = QString::fromLatin1(
                    OptChainModel::StrikeText(*option, mode, GetSystem().GetServerClock()).c_str());
                m_rows.push_back(std::move(row));
            }
            const int r = static_cast<int>(m_rows.size()) - 1;
            m_rowOf.insert(option, r);
            WriteSide(m_rows.back(), *option);
        }
        endResetModel();
    }

    void Update(const st_Option& option)
    {
        const auto at = m_rowOf.constFind(&option);
        if (at == m_rowOf.cend())
            return;
        const int r = at.value();
        const int first = WriteSide(m_rows[static_cast<std::size_t>(r)], option);
        emit dataChanged(index(r, first), index(r, first + kSide - 1),
                         {Qt::DisplayRole, Qt::BackgroundRole});
    }

private:
    static constexpr int kChangeColumn = OptChainColumns::kChange - 1;

    // The option's six cells on its side of the row; gives the side's first column.
    static int WriteSide(Row& row, const st_Option& option)
    {
        const bool call = OptChainModel::IsCall(option);
        const int first = call ? 0 : kSide + 1;
        for (int id = 1; id <= kSide; ++id)
        {
            const std::string text = OptChainColumns::CellText(id, option);
            row.texts[static_cast<std::size_t>(first + id - 1)] = QString::fromLatin1(text.c_str());
            if (id == OptChainColumns::kChange)
                row.change[call ? 0 : 1] = QColor(text[0] == '-' ? Qt::red : Qt::green);
        }
        return first;
    }

    std::vector<Row> m_rows;
    QHash<const st_Option*, int> m_rowOf;
};

// The table peer: the same tab bar, the rows through ChainRowsModel.
struct PeerTable
{
    ChainRowsModel model;
    PeerFrame frame;

    explicit PeerTable(int groupMode) : frame(model, groupMode) {}

    void Fill(const std::vector<st_Option*>& contracts)
    {
        model.Fill(frame.FirstTab(contracts), frame.mode);
    }

    void Update(const st_Option& option) { model.Update(option); }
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

// A peer's fill of the chain, then the event loop, per iteration.
template <typename PeerType>
void RunPeerFill(benchmark::State& state, PeerType& peer, const std::vector<st_Option*>& contracts)
{
    for (auto _ : state)
    {
        peer.Fill(contracts);
        QApplication::processEvents();
    }
}

void Fill_Peer(benchmark::State& state)
{
    EnsureApp();
    Peer peer(static_cast<int>(state.range(0)));
    RunPeerFill(state, peer, Contracts());
}

// Whether both peers show the same texts in the same rows.
bool SameRows(const QAbstractItemModel& a, const QAbstractItemModel& b)
{
    if (a.rowCount() != b.rowCount() || a.columnCount() != b.columnCount())
        return false;
    for (int row = 0; row < a.rowCount(); ++row)
    {
        for (int column = 0; column < a.columnCount(); ++column)
        {
            if (a.index(row, column).data().toString() != b.index(row, column).data().toString())
                return false;
        }
    }
    return true;
}

void Fill_PeerTable(benchmark::State& state)
{
    EnsureApp();
    const std::vector<st_Option*> contracts = Contracts();
    PeerTable peer(static_cast<int>(state.range(0)));
    {
        Peer items(static_cast<int>(state.range(0)));
        items.Fill(contracts);
        peer.Fill(contracts);
        if (!SameRows(items.model, peer.model))
            state.SkipWithError("the table peer's rows differ from the item peer's");
    }
    RunPeerFill(state, peer, contracts);
}

// Quotes of the ungrouped chain's contracts in turn through update(option), the event loop
// run after every kQuotesPerPaint of them.
template <typename Update>
void RunQuotes(benchmark::State& state, const std::vector<st_Option*>& contracts, Update update)
{
    int step = 0;
    for (auto _ : state)
    {
        for (int n = 0; n < kQuotesPerPaint; ++n, ++step)
        {
            st_Option& option = *contracts[static_cast<size_t>(step * 7) % contracts.size()];
            Requote(option, step);
            update(option);
        }
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * kQuotesPerPaint);
}

void Quotes_Ours(benchmark::State& state)
{
    EnsureApp();
    Chain chain(kOptNoGroup);
    chain.chain->ApplySettings();
    RunQuotes(state, Contracts(),
              [&chain](st_Option& option) { chain.chain->OnOptionUpdate(option, 0x24); });
}

template <typename PeerType> void Quotes_Peer(benchmark::State& state)
{
    EnsureApp();
    const std::vector<st_Option*> contracts = Contracts();
    PeerType peer(kOptNoGroup);
    peer.Fill(contracts);
    RunQuotes(state, contracts, [&peer](st_Option& option) { peer.Update(option); });
}

} // namespace

BENCHMARK(Fill_Ours)->Name("Fill2000/Ours")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(Fill_Peer)->Name("Fill2000/PeerItems")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(Fill_PeerTable)
    ->Name("Fill2000/PeerTable")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Quotes_Ours)->Name("Quotes100/Ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(Quotes_Peer<Peer>)->Name("Quotes100/PeerItems")->Unit(benchmark::kMicrosecond);
BENCHMARK(Quotes_Peer<PeerTable>)->Name("Quotes100/PeerTable")->Unit(benchmark::kMicrosecond);
