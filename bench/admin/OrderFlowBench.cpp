// Order events into the order flow window's grid holding 10,000 or 100,000 rows (the window
// keeps every event of the day): each event inserts its row on top and the grid repaints once
// per pass of the event loop (every 50 events here), not per event. Peers, each with the same
// texts and colour: "PeerItems", a QTableView over a QStandardItemModel inserting each event's
// row at the top (filled beforehand by appending the rows newest first); two QTableViews over a
// QAbstractTableModel whose rows are a std::deque (filled beforehand in one model reset):
// "PeerDeque" pushes each event's row at its front as it comes, "PeerBatch" gathers the rows of
// a pass of the event loop and pushes them at once, one insert notice per pass (one queued call
// per pass). The ratio is taken against the fastest.
#include "CGridCtrl.h"
#include "CSystem.h"
#include "GridRowSink.h"
#include "GridView.h"
#include "OffscreenApp.h"
#include "OrderFlowRows.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QStandardItemModel>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

namespace {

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
    const int rows = static_cast<int>(state.range(0));
    for (int n = 0; n < rows; ++n)
        OrderFlowRows::AddEvent(sink, MakeEvent(n));
    QApplication::processEvents();
    int n = rows;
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
    const int rows = static_cast<int>(state.range(0));
    auto items = [](int n) {
        const st_OrderEvent event = MakeEvent(n);
        const auto texts = OrderFlowRows::RowTexts(event);
        const COLORREF colour = OrderFlowRows::RowColour(event);
        const QColor text(GetRValue(colour), GetGValue(colour), GetBValue(colour));
        QList<QStandardItem*> row;
        for (const std::string& cell : texts)
        {
            auto* item = new QStandardItem(QString::fromLatin1(cell.c_str()));
            item->setForeground(text);
            item->setBackground(Qt::white);
            row.append(item);
        }
        return row;
    };
    for (int n = rows - 1; n >= 0; --n)
        model.appendRow(items(n));
    QApplication::processEvents();
    int n = rows;
    for (auto _ : state)
    {
        model.insertRow(0, items(n));
        if (++n % kEventsPerPass == 0)
            QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations());
}

// The event rows of the deque peers, newest first.
class EventDequeModel : public QAbstractTableModel
{
public:
    struct Row
    {
        std::array<QString, OrderFlowRows::kColumnCount> texts;
        QColor colour;
    };

    // batch: a pass's rows go in at once when the event loop next runs.
    explicit EventDequeModel(bool batch) : m_batch(batch) {}

    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }
    int columnCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : OrderFlowRows::kColumnCount;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const Row& row = m_rows[static_cast<std::size_t>(index.row())];
        if (role == Qt::DisplayRole)
            return row.texts[static_cast<std::size_t>(index.column())];
        if (role == Qt::ForegroundRole)
            return row.colour;
        if (role == Qt::BackgroundRole)
            return QColor(Qt::white);
        return {};
    }
    // Events 0 to count - 1, newest on top, in one reset.
    void Fill(int count)
    {
        beginResetModel();
        m_rows.clear();
        for (int n = count - 1; n >= 0; --n)
            m_rows.push_back(MakeRow(n));
        endResetModel();
    }

    void AddOnTop(int n)
    {
        if (!m_batch)
        {
            beginInsertRows({}, 0, 0);
            m_rows.push_front(MakeRow(n));
            endInsertRows();
            return;
        }
        if (m_pending.empty())
            QMetaObject::invokeMethod(this, &EventDequeModel::Flush, Qt::QueuedConnection);
        m_pending.push_back(MakeRow(n));
    }

private:
    static Row MakeRow(int n)
    {
        const st_OrderEvent event = MakeEvent(n);
        const auto texts = OrderFlowRows::RowTexts(event);
        const COLORREF colour = OrderFlowRows::RowColour(event);
        Row row;
        for (std::size_t col = 0; col < texts.size(); ++col)
            row.texts[col] = QString::fromLatin1(texts[col].c_str());
        row.colour = QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
        return row;
    }

    // The gathered rows, the newest on top.
    void Flush()
    {
        if (m_pending.empty())
            return;
        beginInsertRows({}, 0, static_cast<int>(m_pending.size()) - 1);
        for (Row& row : m_pending)
            m_rows.push_front(std::move(row));
        endInsertRows();
        m_pending.clear();
    }

    bool m_batch;
    std::deque<Row> m_rows;
    std::vector<Row> m_pending;
};

void RunDequePeer(benchmark::State& state, bool batch)
{
    bench::EnsureOffscreenApplication("bench_admin");
    EventDequeModel model(batch);
    QTableView view;
    view.setModel(&model);
    view.resize(1000, 500);
    view.show();
    const int rows = static_cast<int>(state.range(0));
    model.Fill(rows);
    QApplication::processEvents();
    int n = rows;
    for (auto _ : state)
    {
        model.AddOnTop(n);
        if (++n % kEventsPerPass == 0)
            QApplication::processEvents();
    }
    QApplication::processEvents();
    state.SetItemsProcessed(state.iterations());
    if (model.rowCount({}) != n)
        state.SkipWithError("the model lost rows");
}

void OrderFlowEvents_PeerDeque(benchmark::State& state)
{
    RunDequePeer(state, false);
}

void OrderFlowEvents_PeerBatch(benchmark::State& state)
{
    RunDequePeer(state, true);
}

} // namespace

BENCHMARK(OrderFlowEvents_Ours)
    ->Name("OrderFlowEvents/Ours")
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(kEvents)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(OrderFlowEvents_Peer)
    ->Name("OrderFlowEvents/PeerItems")
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(kEvents)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(OrderFlowEvents_PeerDeque)
    ->Name("OrderFlowEvents/PeerDeque")
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(kEvents)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(OrderFlowEvents_PeerBatch)
    ->Name("OrderFlowEvents/PeerBatch")
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(kEvents)
    ->Unit(benchmark::kMicrosecond);
