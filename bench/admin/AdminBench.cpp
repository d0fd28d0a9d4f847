// The administrator order window at a day's volume: 10,000 and 100,000 rows, its row cap
// ("MAXROWCOUNT") raised to the rows. The window repaints once per 50 events, from its idle
// update.
// Events: the window shows the store's open orders; each event rewrites one order's row (its
// open shares changed), and every tenth brings a new order on top that the next event takes
// off again (its cancel, with the window showing open orders only).
// Arrivals: the window full at its cap; each event is a new order on top that takes the oldest
// row out.
// Cancels: each event cancels an order picked across the rows (its row leaves from wherever it
// is) and a new order comes in on top.
// Filter: the grid rebuilt from a store of as many orders and its columns sized.
// Sort: the rows sorted by the symbol column, each time the other way.
// Two peers, each a QTableView of the same 21 columns (the order id, then the window's) with the
// same cell texts and colours, a new row inserted on top and the bottom row taken out past the
// same cap, an order that leaves the open ones taken out wherever it is; the ratio is against
// the faster of them.
// PeerItems: a QStandardItemModel, rows found by order id through a hash of persistent indexes.
// Its filter clears the model and hash, appends the same rows in the same order (newest on
// top), then indexes them by id and sizes its columns; its sort goes through a
// QSortFilterProxyModel between the model and the view.
// PeerTable (all but the sort): a QAbstractTableModel over a deque of rows found by order id
// through a QHash (KeyedRowsModel.h), one model signal per change.
#include "CMgmtGrid.h"
#include "COrderMgmtDlg.h"
#include "CSystem.h"
#include "EventBuses.h"
#include "KeyedRowsModel.h"
#include "OffscreenApp.h"
#include "OrderMgmtColumns.h"
#include "ScriptedPrompts.h"
#include "WndAdmin.h"
#include "st_Account.h"
#include "st_Order.h"
#include "st_Trader.h"

#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QPersistentModelIndex>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kEventsPerPaint = 50;
constexpr int kNewEvery = 10;
constexpr std::int32_t kNewIds = 1000000;

void EnsureApp()
{
    static bool ready = [] {
        bench::EnsureOffscreenApplication("bench_admin");
        // A fill that reaches its row cap says so in a message box, answered at once here.
        static platform::ScriptedPrompts prompts;
        platform::SetPrompts(&prompts);
        for (int i = 0; i < 10; ++i)
        {
            st_Trader* trader = NewTrader(100 + i);
            const std::string login = "trader" + std::to_string(i);
            std::strcpy(trader->LoginName, login.c_str());
            trader->TraderFlags = 1;
            auto* account = new st_Account{};
            account->AccountId = 1000 + i;
            const std::string accountName = "ACC" + std::to_string(1000 + i);
            std::strcpy(account->AccName, accountName.c_str());
            account->AccFlags = 1;
            AccountStore.Add(account->AccountId, account);
        }
        GetSystem().GetLogonTrader() = *GetTrader(100);
        GetSystem().GetLogonTrader().TraderFlags = 1 | st_Trader::kAdmin;
        return true;
    }();
    (void)ready;
}

st_Order MakeOrder(std::int32_t id, int leaves)
{
    st_Order order{};
    order.OrderID = id;
    order.Trader = 100 + id % 10;
    order.Account = 1000 + id % 10;
    order.stentrid = order.Trader;
    std::strcpy(order.route, "SIMX");
    order.StatusBit = st_Order::kOpen | st_Order::kAccepted | (id % 2 ? st_Order::kBuy : 0);
    order.OrderOpts = st_Order::kOptReleased;
    std::snprintf(order.Cloid, sizeof order.Cloid, "%d", id);
    std::snprintf(order.symb, sizeof order.symb, "X%03d", id % 500);
    order.qty = 1000;
    order.lvsqty = leaves;
    order.price = 10 + (id % 100) * 0.01;
    order.Tif = st_Order::kTifDay;
    return order;
}

// The order store holds exactly the orders 1 to count.
void FillStore(int count)
{
    FreeOrders();
    for (int id = 1; id <= count; ++id)
        StoreOrder(MakeOrder(id, 1000), st_Order::kFullMask);
}

// The event of step n: a row's new open shares, or a new order, or that order's cancel.
st_Order* NextEvent(int rows, int n)
{
    const int cycle = n % kNewEvery;
    const std::int32_t fresh = kNewIds + n / kNewEvery;
    if (cycle == 0)
        return StoreOrder(MakeOrder(fresh, 1000), st_Order::kFullMask);
    st_Order* order;
    if (cycle == 1)
    {
        order = GetOrder(fresh);
        order->StatusBit = st_Order::kCanceled;
        order->lvsqty = 0;
        return order;
    }
    order = GetOrder(1 + (n * 7919) % rows);
    order->lvsqty = 1 + n % 999;
    return order;
}

// Takes the event's new order out of the store again once it has left the window.
void Forget(int n)
{
    if (n % kNewEvery != 1)
        return;
    const std::int32_t fresh = kNewIds + n / kNewEvery;
    OrderStore.Lock();
    st_Order* order = GetOrder(fresh);
    OrderStore.RemovePair(fresh, order);
    OrderStore.Unlock();
    delete order;
}

// The order window over the store's open orders, its row cap at cap.
class OurOrders
{
public:
    explicit OurOrders(int cap)
    {
        m_window.resize(1000, 500);
        m_window.show();
        Panel().GetModel().Settings().maxRows = cap;
        QComboBox* status = Panel().GetCombo(COrderMgmtDlg::IDC_STATUS);
        status->setCurrentIndex(status->findText("Open"));
        Panel().OnFilter();
        QApplication::processEvents();
    }
    COrderMgmtDlg& Panel() { return *m_window.GetPanel(); }
    int RowCount() { return Panel().GetGrid()->GetRowCount() - 1; }
    // Repaints once per kEventsPerPaint calls.
    void Paced()
    {
        if (++m_events % kEventsPerPaint == 0)
        {
            CWndFrm::ProcessIdleUpdates(1);
            QApplication::processEvents();
        }
    }

private:
    WndAdminOrder m_window;
    int m_events = 0;
};

void OrderEvents_Ours(benchmark::State& state)
{
    EnsureApp();
    const int rows = static_cast<int>(state.range(0));
    FillStore(rows);
    OurOrders window(rows + kNewEvery);
    int n = 0;
    for (auto _ : state)
    {
        FireEvent(EvOrder, NextEvent(rows, n), static_cast<int>(st_Order::kFullMask));
        Forget(n++);
        window.Paced();
    }
    state.SetItemsProcessed(state.iterations());
    if (window.RowCount() != rows && window.RowCount() != rows + 1)
        state.SkipWithError("the grid lost rows");
}

// The first peer's table: a row of items per order, found by id through a persistent index.
class ItemPeer
{
public:
    // cap: the rows kept; a new row beyond it takes the bottom (oldest) row out.
    explicit ItemPeer(int cap = 1 << 30) : m_model(0, OrderMgmtColumns::kCount + 1), m_cap(cap)
    {
        m_view.setModel(&m_model);
        m_view.resize(1000, 500);
        m_view.show();
    }

    void SetRow(const st_Order& order)
    {
        const bool passes = order.IsOpen();
        auto found = m_rows.find(order.OrderID);
        if (found == m_rows.end())
        {
            if (!passes)
                return;
            m_model.insertRow(0, MakeItems(order));
            m_rows.insert(order.OrderID, QPersistentModelIndex(m_model.index(0, 0)));
            if (m_model.rowCount() > m_cap)
            {
                const int last = m_model.rowCount() - 1;
                m_rows.remove(m_model.item(last, 0)->text().toInt());
                m_model.removeRow(last);
            }
            return;
        }
        if (!passes)
        {
            m_model.removeRow(found->row());
            m_rows.erase(found);
            return;
        }
        const int row = found->row();
        const QBrush text(order.IsBuy() ? QColor(0, 0, 255) : QColor(255, 0, 0));
        int col = 1;
        for (const MgmtColumn<st_Order>& column : OrderMgmtColumns::Table())
        {
            QStandardItem* item = m_model.item(row, col++);
            item->setText(QString::fromLatin1(column.format(order).c_str()));
            item->setForeground(text);
        }
    }
    // A linear rebuild: the rows are appended newest first, and indexed once all are in.
    void Filter()
    {
        m_rows.clear();
        m_model.removeRows(0, m_model.rowCount());
        std::vector<const st_Order*> shown;
        for (auto* node = OrderStore.GetFirst(); node; node = OrderStore.GetNext(node))
        {
            if (node->value->IsOpen())
                shown.push_back(node->value);
        }
        for (auto order = shown.rbegin(); order != shown.rend(); ++order)
            m_model.appendRow(MakeItems(**order));
        for (int row = 0; row < m_model.rowCount(); ++row)
            m_rows.insert(m_model.item(row, 0)->text().toInt(),
                          QPersistentModelIndex(m_model.index(row, 0)));
        m_view.resizeColumnsToContents();
    }
    int RowCount() const { return m_model.rowCount(); }
    // The view shows the rows through a sorting proxy, the model and its index untouched (a
    // QStandardItemModel sorted in place leaves its items' row hints stale, which makes its
    // teardown quadratic at 100,000 rows).
    void Sort(int col, bool ascending)
    {
        if (!m_proxy)
        {
            m_proxy = std::make_unique<QSortFilterProxyModel>();
            m_proxy->setSourceModel(&m_model);
            m_view.setModel(m_proxy.get());
        }
        m_proxy->sort(col, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    }

private:
    // A row's cells: the id, then the columns' texts in the side's colour.
    static QList<QStandardItem*> MakeItems(const st_Order& order)
    {
        QList<QStandardItem*> items;
        items.append(new QStandardItem(QString::number(order.OrderID)));
        const QBrush text(order.IsBuy() ? QColor(0, 0, 255) : QColor(255, 0, 0));
        for (const MgmtColumn<st_Order>& column : OrderMgmtColumns::Table())
        {
            auto* item = new QStandardItem(QString::fromLatin1(column.format(order).c_str()));
            item->setForeground(text);
            items.append(item);
        }
        return items;
    }

    QStandardItemModel m_model;
    std::unique_ptr<QSortFilterProxyModel> m_proxy;
    QTableView m_view;
    QHash<std::int32_t, QPersistentModelIndex> m_rows;
    int m_cap;
};

// The second peer's table: a model over a deque of rows, a row found by order id through a
// hash.
class TablePeer
{
public:
    // cap: the rows kept; a new row beyond it takes the bottom (oldest) row out.
    explicit TablePeer(int cap = 1 << 30)
        : m_model(OrderMgmtColumns::kCount + 1, bench::NewRowsAt::Top, cap,
                  {QBrush(QColor(0, 0, 255)), QBrush(QColor(255, 0, 0))})
    {
        m_view.setModel(&m_model);
        m_view.resize(1000, 500);
        m_view.show();
    }

    void SetRow(const st_Order& order)
    {
        if (order.IsOpen())
            m_model.Set(MakeRow(order));
        else
            m_model.Remove(order.OrderID);
    }
    // The store's open orders, newest on top, in one reset; the columns sized.
    void Filter()
    {
        std::vector<Row> rows;
        for (auto* node = OrderStore.GetFirst(); node; node = OrderStore.GetNext(node))
        {
            if (node->value->IsOpen())
                rows.push_back(MakeRow(*node->value));
        }
        std::reverse(rows.begin(), rows.end());
        m_model.Fill(std::move(rows));
        m_view.resizeColumnsToContents();
    }
    int RowCount() const { return m_model.rowCount(); }

private:
    using Row = bench::KeyedRowsModel<std::int32_t>::Row;

    static Row MakeRow(const st_Order& order)
    {
        Row row{order.OrderID, {}, order.IsBuy() ? 0 : 1};
        row.cells.reserve(OrderMgmtColumns::kCount + 1);
        row.cells.push_back(QString::number(order.OrderID));
        for (const MgmtColumn<st_Order>& column : OrderMgmtColumns::Table())
            row.cells.push_back(QString::fromLatin1(column.format(order).c_str()));
        return row;
    }

    bench::KeyedRowsModel<std::int32_t> m_model;
    QTableView m_view;
};

template <class Table> void OrderEvents_Peer(benchmark::State& state)
{
    EnsureApp();
    const int rows = static_cast<int>(state.range(0));
    FillStore(rows);
    Table table;
    table.Filter();
    QApplication::processEvents();
    int n = 0;
    for (auto _ : state)
    {
        table.SetRow(*NextEvent(rows, n));
        Forget(n);
        if (++n % kEventsPerPaint == 0)
            QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations());
    if (table.RowCount() != rows && table.RowCount() != rows + 1)
        state.SkipWithError("the table lost rows");
}

// A new order of the day that the window shows.
st_Order* NewOrder(int n)
{
    return StoreOrder(MakeOrder(kNewIds + n, 1000), st_Order::kFullMask);
}

void OrderArrivals_Ours(benchmark::State& state)
{
    EnsureApp();
    const int rows = static_cast<int>(state.range(0));
    FillStore(rows);
    OurOrders window(rows);
    int n = 0;
    for (auto _ : state)
    {
        FireEvent(EvOrder, NewOrder(n++), static_cast<int>(st_Order::kFullMask));
        window.Paced();
    }
    state.SetItemsProcessed(state.iterations());
    if (window.RowCount() != rows)
        state.SkipWithError("the grid is not at its cap");
}

template <class Table> void OrderArrivals_Peer(benchmark::State& state)
{
    EnsureApp();
    const int rows = static_cast<int>(state.range(0));
    FillStore(rows);
    Table table(rows);
    table.Filter();
    QApplication::processEvents();
    int n = 0;
    for (auto _ : state)
    {
        table.SetRow(*NewOrder(n));
        if (++n % kEventsPerPaint == 0)
            QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations());
    if (table.RowCount() != rows)
        state.SkipWithError("the table is not at its cap");
}

// Cancels: each event cancels a shown order picked across the rows and a new order takes its
// place on top, so the row count stays.
class CancelEvents
{
public:
    explicit CancelEvents(int rows) : m_shown(static_cast<std::size_t>(rows))
    {
        for (int i = 0; i < rows; ++i)
            m_shown[static_cast<std::size_t>(i)] = i + 1;
    }
    // The cancel of event n, then the new order that replaces it.
    std::pair<st_Order*, st_Order*> Next(int n)
    {
        const std::size_t at = static_cast<std::size_t>(n) * 7919 % m_shown.size();
        st_Order* canceled = GetOrder(m_shown[at]);
        canceled->StatusBit = st_Order::kCanceled;
        canceled->lvsqty = 0;
        st_Order* fresh = NewOrder(n);
        m_shown[at] = fresh->OrderID;
        return {canceled, fresh};
    }

private:
    std::vector<std::int32_t> m_shown;
};

void OrderCancels_Ours(benchmark::State& state)
{
    EnsureApp();
    const int rows = static_cast<int>(state.range(0));
    FillStore(rows);
    OurOrders window(rows + 1);
    CancelEvents events(rows);
    int n = 0;
    for (auto _ : state)
    {
        const auto [canceled, fresh] = events.Next(n++);
        FireEvent(EvOrder, canceled, static_cast<int>(st_Order::kFullMask));
        FireEvent(EvOrder, fresh, static_cast<int>(st_Order::kFullMask));
        window.Paced();
    }
    state.SetItemsProcessed(state.iterations());
    if (window.RowCount() != rows)
        state.SkipWithError("the grid lost rows");
}

template <class Table> void OrderCancels_Peer(benchmark::State& state)
{
    EnsureApp();
    const int rows = static_cast<int>(state.range(0));
    FillStore(rows);
    Table table;
    table.Filter();
    QApplication::processEvents();
    CancelEvents events(rows);
    int n = 0;
    for (auto _ : state)
    {
        const auto [canceled, fresh] = events.Next(n);
        table.SetRow(*canceled);
        table.SetRow(*fresh);
        if (++n % kEventsPerPaint == 0)
            QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations());
    if (table.RowCount() != rows)
        state.SkipWithError("the table lost rows");
}

void Filter_Ours(benchmark::State& state)
{
    EnsureApp();
    const int rows = static_cast<int>(state.range(0));
    FillStore(rows);
    OurOrders window(rows);
    for (auto _ : state)
    {
        window.Panel().OnFilter();
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * rows);
    if (window.RowCount() != rows)
        state.SkipWithError("the grid lost rows");
}

template <class Table> void Filter_Peer(benchmark::State& state)
{
    EnsureApp();
    const int rows = static_cast<int>(state.range(0));
    FillStore(rows);
    Table table;
    for (auto _ : state)
    {
        table.Filter();
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * rows);
}

// Sort: by the symbol column (grid column 4, a text), each time the other way.
constexpr int kSymbolColumn = 4;

void Sort_Ours(benchmark::State& state)
{
    EnsureApp();
    const int rows = static_cast<int>(state.range(0));
    FillStore(rows);
    OurOrders window(rows);
    window.Panel().GetGrid()->SetFocusCell(1, kSymbolColumn);
    for (auto _ : state)
    {
        window.Panel().OnSort();
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * rows);
}

void Sort_Peer(benchmark::State& state)
{
    EnsureApp();
    const int rows = static_cast<int>(state.range(0));
    FillStore(rows);
    ItemPeer table;
    table.Filter();
    bool ascending = false;
    for (auto _ : state)
    {
        ascending = !ascending;
        table.Sort(kSymbolColumn, ascending);
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * rows);
}

} // namespace

#define ADMIN_ROWS(fn, name)                                                                       \
    BENCHMARK(fn)->Name(name)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)
ADMIN_ROWS(OrderEvents_Ours, "OrderEvents/Ours");
ADMIN_ROWS(OrderEvents_Peer<ItemPeer>, "OrderEvents/PeerItems");
ADMIN_ROWS(OrderEvents_Peer<TablePeer>, "OrderEvents/PeerTable");
ADMIN_ROWS(OrderArrivals_Ours, "OrderArrivals/Ours");
ADMIN_ROWS(OrderArrivals_Peer<ItemPeer>, "OrderArrivals/PeerItems");
ADMIN_ROWS(OrderArrivals_Peer<TablePeer>, "OrderArrivals/PeerTable");
ADMIN_ROWS(OrderCancels_Ours, "OrderCancels/Ours");
ADMIN_ROWS(OrderCancels_Peer<ItemPeer>, "OrderCancels/PeerItems");
ADMIN_ROWS(OrderCancels_Peer<TablePeer>, "OrderCancels/PeerTable");
ADMIN_ROWS(Filter_Ours, "OrderFilter/Ours")->Iterations(3);
ADMIN_ROWS(Filter_Peer<ItemPeer>, "OrderFilter/PeerItems")->Iterations(3);
ADMIN_ROWS(Filter_Peer<TablePeer>, "OrderFilter/PeerTable")->Iterations(3);
ADMIN_ROWS(Sort_Ours, "OrderSort/Ours")->Iterations(4);
ADMIN_ROWS(Sort_Peer, "OrderSort/PeerItems")->Iterations(4);
