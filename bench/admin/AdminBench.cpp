// Events: the window shows every order of a store of 1,000 or 10,000; each event rewrites one
// order's row (its open shares changed), and every tenth brings a new order on top that the
// next event takes off again (its cancel, with the window showing open orders only). The
// window repaints once per 50 events, from its idle update. Peer: a QTableView over a
// QStandardItemModel of the same 21 columns, rows found by order id through a hash of
// persistent indexes, the same cell texts and colours, a new row inserted on top.
// Filter: the grid rebuilt from a store of 10,000 orders and its columns sized; the peer
// clears its model and hash, appends the same rows in the same order (newest on top), then
// indexes them by id and sizes its columns.
#include "CMgmtGrid.h"
#include "COrderMgmtDlg.h"
#include "CSystem.h"
#include "EventBuses.h"
#include "OrderMgmtColumns.h"
#include "TempFolder.h"
#include "WndAdminOrder.h"
#include "st_Account.h"
#include "st_Order.h"
#include "st_Trader.h"

#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QPersistentModelIndex>
#include <QStandardItemModel>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kEventsPerPaint = 50;
constexpr int kNewEvery = 10;
constexpr std::int32_t kNewIds = 1000000;

void EnsureApp()
{
    static QApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "bench_admin";
        static char* argv[] = {name, nullptr};
        auto* made = new QApplication(argc, argv);
        static platform::TempFolder folder;
        GetSystem().SetConfigFolder(folder.Path().c_str());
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
        return made;
    }();
    (void)app;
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

void OrderEvents_Ours(benchmark::State& state)
{
    EnsureApp();
    const int rows = static_cast<int>(state.range(0));
    FillStore(rows);
    WndAdminOrder window;
    window.resize(1000, 500);
    window.show();
    COrderMgmtDlg& panel = *window.GetOrderPanel();
    QComboBox* status = panel.GetCombo(COrderMgmtDlg::IDC_STATUS);
    status->setCurrentIndex(status->findText("Open"));
    panel.OnFilter();
    QApplication::processEvents();
    int n = 0;
    for (auto _ : state)
    {
        FireEvent(EvOrder, NextEvent(rows, n), static_cast<int>(st_Order::kFullMask));
        Forget(n);
        if (++n % kEventsPerPaint == 0)
        {
            CWndFrm::ProcessIdleUpdates(1);
            QApplication::processEvents();
        }
    }
    state.SetItemsProcessed(state.iterations());
    if (panel.GetGrid()->GetRowCount() != rows + 1 && panel.GetGrid()->GetRowCount() != rows + 2)
        state.SkipWithError("the grid lost rows");
}

// The peer's table: a row per order, found by id.
class PeerTable
{
public:
    PeerTable() : m_model(0, OrderMgmtColumns::kCount + 1)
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
    QTableView m_view;
    QHash<std::int32_t, QPersistentModelIndex> m_rows;
};

void OrderEvents_Peer(benchmark::State& state)
{
    EnsureApp();
    const int rows = static_cast<int>(state.range(0));
    FillStore(rows);
    PeerTable table;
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

void Filter_Ours(benchmark::State& state)
{
    EnsureApp();
    FillStore(10000);
    WndAdminOrder window;
    window.resize(1000, 500);
    window.show();
    for (auto _ : state)
    {
        window.GetOrderPanel()->OnFilter();
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}

void Filter_Peer(benchmark::State& state)
{
    EnsureApp();
    FillStore(10000);
    PeerTable table;
    for (auto _ : state)
    {
        table.Filter();
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}

} // namespace

BENCHMARK(OrderEvents_Ours)
    ->Name("OrderEvents/Ours")
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(OrderEvents_Peer)
    ->Name("OrderEvents/Peer")
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(Filter_Ours)->Name("Filter10000/Ours")->Unit(benchmark::kMillisecond);
BENCHMARK(Filter_Peer)->Name("Filter10000/Peer")->Unit(benchmark::kMillisecond);
