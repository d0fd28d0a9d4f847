// The basket window rewrites every row's real-time price, sums its totals and redraws on each
// 300 ms tick: ticks per second over 1,000 predefined orders while every quote moves. Ours:
// CBasketGridPanel::RefreshPrices and the grid's repaint. Two peers, each a QTableView whose
// price cells get the same texts, with the totals summed the same way, then repainted:
// "PeerItems" sets each price cell of a QStandardItemModel (a notice per cell); "PeerTable"
// rewrites the price texts of a table model over a vector of rows and tells the view once for
// the whole column. The ratio is taken against the faster.
#include "BasketGrid.h"
#include "CBasketGridPanel.h"
#include "CCfgFile.h"
#include "CGridCtrl.h"
#include "CPerDefOrderManager.h"
#include "CSymbolData.h"
#include "CSystem.h"
#include "OffscreenApp.h"
#include "frmPerDefOrder.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <utility>
#include <vector>

namespace {

constexpr int kOrders = 1000;
constexpr int kSymbols = 200;

CPerDefOrderManager& Manager()
{
    static CPerDefOrderManager* manager = [] {
        bench::EnsureOffscreenApplication("bench_basket");
        Tovalin_GetCfg()->RmAll();
        InitSymbolStore(1024);
        auto* made = new CPerDefOrderManager;
        for (int id = 1; id <= kOrders; ++id)
        {
            auto* order = new st_PerDefOrder;
            order->id = id;
            order->flags = st_PerDefOrder::kEnabled | st_PerDefOrder::kBuy |
                           (id % 2 ? st_PerDefOrder::kPriceBid : st_PerDefOrder::kPriceAsk);
            std::snprintf(order->name, sizeof order->name, "pdo %d", id);
            std::snprintf(order->symbol, sizeof order->symbol, "S%03d", id % kSymbols);
            std::snprintf(order->account, sizeof order->account, "ACC1001");
            std::snprintf(order->route, sizeof order->route, "SIMX");
            order->shares = 100;
            order->price = -0.05;
            made->m_orders.Add(id, order);
        }
        for (int s = 0; s < kSymbols; ++s)
        {
            char symbol[16];
            std::snprintf(symbol, sizeof symbol, "S%03d", s);
            CSymbolData* quote = GetSymbol(symbol, 1);
            quote->m_bid = 10;
            quote->m_ask = 10.05;
            quote->m_last = 10.02;
        }
        return made;
    }();
    return *manager;
}

// Every quote moves a cent.
void MoveQuotes(int tick)
{
    for (int s = 0; s < kSymbols; ++s)
    {
        char symbol[16];
        std::snprintf(symbol, sizeof symbol, "S%03d", s);
        CSymbolData* quote = GetSymbol(symbol, 0);
        quote->m_bid = 10 + (tick % 50) * 0.01;
        quote->m_ask = quote->m_bid + 0.05;
    }
}

void Tick_Ours(benchmark::State& state)
{
    Manager();
    frmPerDefOrder wnd;
    wnd.resize(900, 600);
    wnd.show();
    wnd.GetGridPanel()->GetTimer()->stop();
    int tick = 0;
    for (auto _ : state)
    {
        MoveQuotes(++tick);
        wnd.GetGridPanel()->RefreshPrices();
        wnd.GetGridPanel()->GetGrid()->Refresh();
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations());
}

// What both peers share: the rows and columns as the window shows them, and the ticks.
struct PeerBasket
{
    CPerDefOrderManager& manager = Manager();
    BasketGrid grid;
    int priceColumn = 0;

    PeerBasket()
    {
        grid.LoadColumns();
        grid.Build();
        priceColumn = grid.ColumnOf("Price_RT");
    }
    int Columns() const { return static_cast<int>(grid.GetColumns().size()); }

    std::vector<std::vector<QString>> RowTexts() const
    {
        std::vector<std::vector<QString>> rows;
        for (int id : grid.rows)
        {
            auto& row = rows.emplace_back();
            for (int column : grid.GetColumns())
                row.push_back(QString::fromLatin1(
                    BasketGrid::CellText(*manager.GetOrder(id), column).c_str()));
        }
        return rows;
    }

    // Per tick: the quotes move, setPrice(row, text) for every row, pricesSet(), the totals
    // and the view's repaint.
    template <typename SetPrice, typename PricesSet>
    void Run(benchmark::State& state, QTableView& view, SetPrice setPrice, PricesSet pricesSet)
    {
        view.resize(900, 600);
        view.show();
        int tick = 0;
        for (auto _ : state)
        {
            MoveQuotes(++tick);
            for (size_t i = 0; i < grid.rows.size(); ++i)
                setPrice(static_cast<int>(i),
                         QString::fromLatin1(
                             manager.GetOrder(grid.rows[i])->GetRealTimePriceText().c_str()));
            pricesSet();
            benchmark::DoNotOptimize(grid.Totals());
            view.viewport()->update();
            QApplication::processEvents();
        }
        state.SetItemsProcessed(state.iterations());
    }
};

void Tick_Peer(benchmark::State& state)
{
    PeerBasket basket;
    QStandardItemModel model(0, basket.Columns());
    for (const auto& texts : basket.RowTexts())
    {
        QList<QStandardItem*> row;
        for (const QString& text : texts)
            row.append(new QStandardItem(text));
        model.appendRow(row);
    }
    QTableView view;
    view.setModel(&model);
    basket.Run(
        state, view,
        [&](int row, const QString& text) { model.item(row, basket.priceColumn)->setText(text); },
        [] {});
}

// The table peer's rows: each order's cell texts, the columns as the grid shows them.
class BasketRowsModel : public QAbstractTableModel
{
public:
    explicit BasketRowsModel(int columns) : m_columns(columns) {}

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : m_columns;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return m_rows[static_cast<std::size_t>(index.row())]
                     [static_cast<std::size_t>(index.column())];
    }

    void Reset(std::vector<std::vector<QString>> rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    QString& Cell(int row, int column)
    {
        return m_rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
    }
    // One notice for a column rewritten in every row.
    void SetColumnChanged(int column)
    {
        emit dataChanged(index(0, column), index(rowCount() - 1, column), {Qt::DisplayRole});
    }

private:
    int m_columns;
    std::vector<std::vector<QString>> m_rows;
};

void Tick_PeerTable(benchmark::State& state)
{
    PeerBasket basket;
    BasketRowsModel model(basket.Columns());
    model.Reset(basket.RowTexts());
    QTableView view;
    view.setModel(&model);
    basket.Run(
        state, view,
        [&](int row, const QString& text) { model.Cell(row, basket.priceColumn) = text; },
        [&] { model.SetColumnChanged(basket.priceColumn); });
}

} // namespace

BENCHMARK(Tick_Ours)->Name("PriceTick/Ours")->Unit(benchmark::kMillisecond);
BENCHMARK(Tick_Peer)->Name("PriceTick/PeerItems")->Unit(benchmark::kMillisecond);
BENCHMARK(Tick_PeerTable)->Name("PriceTick/PeerTable")->Unit(benchmark::kMillisecond);
