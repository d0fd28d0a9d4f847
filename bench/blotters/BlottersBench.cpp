// Order notices into a blotter of 5,000 rows, per second. Rewrite: an order's leaves change.
// CloseReopen: an order in the middle closes and comes back on top. InsertTop: a new order on
// top, the oldest closing. Sorted: with the rows kept sorted by account, symbol and price, a
// new order goes to its place and closes again. Ours: wndOrders::UpdateOrderRow with its
// id-to-row index. Peer: a QTableView over a QStandardItemModel with the same cells, its rows
// found through a QHash of persistent indexes, sorted places by a binary search over the model.
// The view repaints after every 50 notices.
#include "BlotterTexts.h"
#include "CCfgFile.h"
#include "CSystem.h"
#include "OrderBlotterRules.h"
#include "OrderColumns.h"
#include "TempFolder.h"
#include "st_AccAccess.h"
#include "st_Account.h"
#include "st_Order.h"
#include "wndOrders.h"

#include <QApplication>
#include <QHash>
#include <QPersistentModelIndex>
#include <QStandardItemModel>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr int kRows = 5000;
constexpr int kNoticesPerPaint = 50;
constexpr std::uint32_t kLeavesMask = 1u << 14;

platform::TempFolder& Folder()
{
    static platform::TempFolder folder;
    return folder;
}

void EnsureApp()
{
    // Kept to the end of the process: Qt's own statics go before a static application would.
    static QApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "bench_blotters";
        static char* argv[] = {name, nullptr};
        auto* made = new QApplication(argc, argv);
        GetSystem().SetConfigFolder(Folder().Path().c_str());
        GetSystem().GetLogonTrader().TraderId = 101;
        for (int id = 1001; id <= 1004; ++id)
        {
            auto* account = new st_Account{};
            account->AccountId = id;
            std::snprintf(account->AccName, sizeof account->AccName, "ACC%d", id);
            account->AccFlags = 1;
            AccountStore.Add(id, account);
            st_AccAccess entry{};
            entry.TraderId = 101;
            entry.AccountId = id;
            entry.AccFlags = 9;
            AddAccAccess(entry);
        }
        return made;
    }();
    (void)app;
}

// The stored order of id, made open on first use: its account, symbol and price spread by id.
st_Order* OrderOf(int id)
{
    if (st_Order* stored = GetOrder(id))
        return stored;
    st_Order o{};
    o.OrderID = id;
    o.Trader = 101;
    o.Account = 1001 + id % 4;
    o.stentrid = 101;
    std::strcpy(o.route, "SIMX");
    o.StatusBit = st_Order::kOpen | st_Order::kAccepted | (id % 2 ? st_Order::kBuy : 0);
    o.OrderOpts = st_Order::kOptReleased;
    o.qty = o.lvsqty = 100 + id % 900;
    std::snprintf(o.symb, sizeof o.symb, "S%03d", (id * 7919) % 600);
    o.price = 10 + (id * 31 % 1000) * 0.01;
    o.Tif = st_Order::kTifDay;
    return StoreOrder(o, st_Order::kFullMask);
}

void SetOpen(st_Order& order, bool open)
{
    order.StatusBit = open ? (order.StatusBit | st_Order::kOpen) & ~st_Order::kCanceled
                           : (order.StatusBit & ~st_Order::kOpen) | st_Order::kCanceled;
}

// How each kind of notice moves the rows, for ours and the peer alike.
template <class Blotter> void Run(benchmark::State& state, Blotter& blotter, int kind)
{
    for (int id = 1; id <= kRows; ++id)
        blotter.Update(*OrderOf(id), st_Order::kFullMask);
    QApplication::processEvents();
    int notices = 0;
    int next = kRows + 1;
    int oldest = 1;
    int i = 0;
    for (auto _ : state)
    {
        st_Order& order = *OrderOf(1 + (i++ * 37) % kRows);
        switch (kind)
        {
        case 0:
            order.lvsqty = order.lvsqty > 1 ? order.lvsqty - 1 : order.qty;
            blotter.Update(order, kLeavesMask);
            notices += 1;
            break;
        case 1:
            SetOpen(order, false);
            blotter.Update(order, st_Order::kFullMask);
            SetOpen(order, true);
            blotter.Update(order, st_Order::kFullMask);
            notices += 2;
            break;
        default: {
            // Insert on top (or at the sorted place), then the oldest row closes.
            blotter.Update(*OrderOf(next++), st_Order::kFullMask);
            st_Order& gone = *OrderOf(oldest++);
            SetOpen(gone, false);
            blotter.Update(gone, st_Order::kFullMask);
            notices += 2;
            break;
        }
        }
        if (notices % kNoticesPerPaint < 2)
            QApplication::processEvents();
    }
    state.SetItemsProcessed(notices);
    FreeStoredOrders();
}

struct Ours
{
    explicit Ours(bool sorted)
    {
        GetSystem().WriteCfgInt(wndOrders::kSection, "BSORT", sorted ? 1 : 0);
        wnd = std::make_unique<wndOrders>();
        wnd->resize(900, 600);
        wnd->show();
    }
    void Update(const st_Order& order, std::uint32_t mask) { wnd->UpdateOrderRow(order, mask); }
    std::unique_ptr<wndOrders> wnd;
};

struct Peer
{
    explicit Peer(bool keepSorted) : sorted(keepSorted), model(0, OrderColumns::kDefaultCount)
    {
        view.setModel(&model);
        view.resize(900, 600);
        view.show();
    }

    int SortedRow(const st_Order& order) const
    {
        int low = 0;
        int high = model.rowCount();
        while (low < high)
        {
            const int mid = (low + high) / 2;
            const st_Order* other = GetOrder(model.item(mid, 0)->data().toInt());
            if (OrderBlotterRules::Compare(&order, other) < 0)
                high = mid;
            else
                low = mid + 1;
        }
        return low;
    }

    void Update(const st_Order& order, std::uint32_t mask)
    {
        auto found = rows.find(order.OrderID);
        int row = found == rows.end() ? -1 : found->row();
        if (row < 0)
        {
            if (!order.IsOpen())
                return;
            QList<QStandardItem*> items;
            for (int column = 0; column < OrderColumns::kDefaultCount; ++column)
                items.append(new QStandardItem);
            items.front()->setData(order.OrderID);
            row = sorted ? SortedRow(order) : 0;
            model.insertRow(row, items);
            rows.insert(order.OrderID, QPersistentModelIndex(model.index(row, 0)));
            mask = st_Order::kFullMask;
        }
        else if (!order.IsOpen())
        {
            rows.erase(found);
            model.removeRow(row);
            return;
        }
        for (int id = 1; id <= OrderColumns::kDefaultCount; ++id)
        {
            if (!BlotterTexts::IsDue(OrderColumns::Column(id), mask))
                continue;
            QStandardItem* item = model.item(row, id - 1);
            item->setText(QString::fromLatin1(OrderColumns::Text(id, order, false).c_str()));
            if (id == OrderColumns::kSide)
            {
                const QBrush colour(order.StatusBit & st_Order::kBuy ? Qt::blue : Qt::red);
                for (int column = 0; column < OrderColumns::kDefaultCount; ++column)
                    model.item(row, column)->setForeground(colour);
            }
        }
    }

    bool sorted;
    QStandardItemModel model;
    QTableView view;
    QHash<int, QPersistentModelIndex> rows;
};

void Notices_Ours(benchmark::State& state)
{
    EnsureApp();
    const int kind = static_cast<int>(state.range(0));
    Ours ours(kind == 3);
    Run(state, ours, kind);
}

void Notices_Peer(benchmark::State& state)
{
    EnsureApp();
    const int kind = static_cast<int>(state.range(0));
    Peer peer(kind == 3);
    Run(state, peer, kind);
}

} // namespace

BENCHMARK(Notices_Ours)->Name("Rewrite/Ours")->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(Notices_Peer)->Name("Rewrite/Peer")->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(Notices_Ours)->Name("CloseReopen/Ours")->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(Notices_Peer)->Name("CloseReopen/Peer")->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(Notices_Ours)->Name("InsertTop/Ours")->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(Notices_Peer)->Name("InsertTop/Peer")->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(Notices_Ours)->Name("Sorted/Ours")->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(Notices_Peer)->Name("Sorted/Peer")->Arg(3)->Unit(benchmark::kMicrosecond);
