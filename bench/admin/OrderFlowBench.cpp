// Order events into the order flow window's grid holding 10,000 rows: each event inserts its
// row on top and the grid repaints once per pass of the event loop (every 50 events here), not
// per event. Peer: a QTableView over a QStandardItemModel inserting each event's row at the top
// with the same texts and colour.
#include "CGridCtrl.h"
#include "CSystem.h"
#include "GridRowSink.h"
#include "GridView.h"
#include "OffscreenApp.h"
#include "OrderFlowRows.h"

#include <QApplication>
#include <QStandardItemModel>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kRows = 10000;
constexpr int kEventsPerPass = 50;
constexpr int kEvents = 2000;

st_OrderEvent MakeEvent(int n)
{
    st_OrderEvent e{};
    e.Trader = 100 + n % 5;
    e.Account = 2000 + n % 10;
    e.Flag = (n % 3 == 0 ? 9 : 2) | (n % 2 ? st_OrderEvent::kBuy : 0);
    e.OrderID = 10000 + n;
    std::snprintf(e.symb, sizeof e.symb, "X%03d", n % 500);
    std::strcpy(e.route, "SIMX");
    e.price = 10 + (n % 100) * 0.01;
    e.shares = 100;
    e.time = 1700000000 + n;
    return e;
}

void OrderFlowEvents_Ours(benchmark::State& state)
{
    bench::EnsureOffscreenApplication("bench_admin");
    GridView view(OrderFlowRows::kHeadings, OrderFlowRows::kColumnCount);
    view.resize(1000, 500);
    view.show();
    GridRowSink sink(view.Grid());
    for (int n = 0; n < kRows; ++n)
        OrderFlowRows::AddEvent(sink, MakeEvent(n));
    QApplication::processEvents();
    int n = kRows;
    for (auto _ : state)
    {
        OrderFlowRows::AddEvent(sink, MakeEvent(n));
        if (++n % kEventsPerPass == 0)
            QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations());
    if (view.Grid()->GetRowCount() != n + 1)
        state.SkipWithError("the grid lost rows");
}

void OrderFlowEvents_Peer(benchmark::State& state)
{
    bench::EnsureOffscreenApplication("bench_admin");
    QStandardItemModel model(0, OrderFlowRows::kColumnCount);
    QTableView view;
    view.setModel(&model);
    view.resize(1000, 500);
    view.show();
    auto insert = [&model](int n) {
        const st_OrderEvent event = MakeEvent(n);
        const auto texts = OrderFlowRows::RowTexts(event);
        const COLORREF colour = OrderFlowRows::RowColour(event);
        const QColor text(GetRValue(colour), GetGValue(colour), GetBValue(colour));
        QList<QStandardItem*> items;
        for (const std::string& cell : texts)
        {
            auto* item = new QStandardItem(QString::fromLatin1(cell.c_str()));
            item->setForeground(text);
            item->setBackground(Qt::white);
            items.append(item);
        }
        model.insertRow(0, items);
    };
    for (int n = 0; n < kRows; ++n)
        insert(n);
    QApplication::processEvents();
    int n = kRows;
    for (auto _ : state)
    {
        insert(n);
        if (++n % kEventsPerPass == 0)
            QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(OrderFlowEvents_Ours)
    ->Name("OrderFlowEvents10000/Ours")
    ->Iterations(kEvents)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(OrderFlowEvents_Peer)
    ->Name("OrderFlowEvents10000/Peer")
    ->Iterations(kEvents)
    ->Unit(benchmark::kMicrosecond);
