// Notices into the order and trade blotters holding 10,000 and 100,000 rows, per notice.
// Rewrite: a record's open shares (an order's leaves, a trade's quantity) change.
// CloseReopen: a record in the middle closes and comes back on top. InsertTop: a new record on
// top, the oldest closing. Sorted (orders): with the rows kept sorted by account, symbol and
// price, a new order goes to its place and the oldest closes (the trade blotter keeps no
// order but newest first). OrdersFillSorted: a sorted order blotter opens on a store of that
// many open orders and paints; TradesFill: the trade blotter opens on that many open trades,
// newest first, and paints; each after one untimed opening of its own. OrdersFillSortedCold and
// TradesFillCold: the same openings as the first of a process, at logon: the records in the
// store are made first, then every free page of the heap goes back to the system (malloc_trim),
// so the rows, cells and indexes the opening makes land on fresh pages and it pays the page
// faults and heap growth that a warm opening does not. Our grid keeps the cells of a closed
// list in a pool that no trim empties, so a cold case runs only as the first opening of its
// process and is skipped after any other: run each alone, one process per measurement
// (--benchmark_filter=OrdersFillSortedCold/100000/Ours, and so on). Ours:
// wndOrders::UpdateOrderRow and wndTrades::UpdateTradeRow with their id-to-row index, and the
// window's fill from the store. Three peers, each a QTableView with the same cells and colours,
// sorted places found by a binary search over the rows. Two over a QStandardItemModel: "Index"
// finds a record's row through a QHash of persistent indexes, "Items" through a QHash of its
// first item and QStandardItem::row(); both fill by collecting the open records, sorting them
// (stable, by the same rule) or putting the newest first, appending the rows with the view
// attached and then indexing them. "Table" over a QAbstractTableModel of a deque of rows, each
// with a serial that grows as rows come: a QHash from id to serial and a binary search over the
// rows (newest first, or by the sort rule and then serial) find a record's row; a notice is one
// model signal (the due cells of a row rewritten, a row inserted or removed) and the fill
// collects and sorts the same way and puts the rows in with one model reset. The ratio is taken
// against the fastest peer. The views repaint after every 50 notices.
#include "BlotterTexts.h"
#include "CCfgFile.h"
#include "CSystem.h"
#include "OrderBlotterRules.h"
#include "OrderColumns.h"
#include "TempFolder.h"
#include "TradeColumns.h"
#include "st_AccAccess.h"
#include "st_Account.h"
#include "st_Order.h"
#include "st_Trade.h"
#include "wndOrders.h"
#include "wndTrades.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHash>
#include <QPersistentModelIndex>
#include <QStandardItemModel>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <limits>
#include <malloc.h>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kNoticesPerPaint = 50;

// Whether a blotter opened in this process: a cold opening after it would reuse its memory.
bool g_opened = false;

enum Kind
{
    kRewrite,
    kCloseReopen,
    kInsertTop,
    kSorted,
};

platform::TempFolder& Folder()
{
    static platform::TempFolder folder;
    return folder;
}

void EnsureApp()
{
    // Kept to the end of the process: Qt's own statics go before a static application would.
    static QApplication* app = [] {
        // Freed memory stays with the process, so a case reuses what the warm-up (or the case
        // before) touched instead of paying for fresh pages; otherwise whichever case runs
        // first pays the page faults (about 15 us a page on a virtual machine).
        mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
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

// How each blotter's records are made, changed and shown.
struct Orders
{
    using Record = st_Order;
    static constexpr int kColumns = OrderColumns::kDefaultCount;
    static constexpr int kSide = OrderColumns::kSide;
    static constexpr std::uint32_t kFullMask = st_Order::kFullMask;
    static constexpr std::uint32_t kRewriteMask = 1u << 14; // leaves

    // The stored order of id, made open on first use: its account, symbol and price spread.
    static st_Order* Of(int id)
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
    static std::int32_t Id(const st_Order& o) { return o.OrderID; }
    static bool Counts(const st_Order& o) { return o.IsOpen(); }
    static void SetOpen(st_Order& o, bool open)
    {
        o.StatusBit = open ? (o.StatusBit | st_Order::kOpen) & ~st_Order::kCanceled
                           : (o.StatusBit & ~st_Order::kOpen) | st_Order::kCanceled;
    }
    static void Rewrite(st_Order& o) { o.lvsqty = o.lvsqty > 1 ? o.lvsqty - 1 : o.qty; }
    static const BlotterColumn& Column(int id) { return OrderColumns::Column(id); }
    static std::string Text(int id, const st_Order& o) { return OrderColumns::Text(id, o, false); }
    static bool Buy(const st_Order& o) { return (o.StatusBit & st_Order::kBuy) != 0; }
    static int Compare(const st_Order* a, const st_Order* b)
    {
        return OrderBlotterRules::Compare(a, b);
    }
    template <class Visit> static void ForEach(Visit visit)
    {
        for (auto* node = OrderStore.GetFirst(); node; node = OrderStore.GetNext(node))
            visit(*node->value);
    }
    static void Free() { FreeStoredOrders(); }

    struct Ours
    {
        explicit Ours(bool sorted)
        {
            GetSystem().WriteCfgInt(wndOrders::kSection, "BSORT", sorted ? 1 : 0);
            wnd = std::make_unique<wndOrders>();
            wnd->resize(900, 600);
            wnd->show();
        }
        void Update(const st_Order& o, std::uint32_t mask) { wnd->UpdateOrderRow(o, mask); }
        std::unique_ptr<wndOrders> wnd;
    };
};

struct Trades
{
    using Record = st_Trade;
    static constexpr int kColumns = TradeColumns::kDefaultCount;
    static constexpr int kSide = TradeColumns::kSide;
    static constexpr std::uint32_t kFullMask = st_Trade::kFullMask;
    static constexpr std::uint32_t kRewriteMask = 1u << 16; // quantity

    static st_Trade* Of(int id)
    {
        if (st_Trade* stored = GetTrade(id))
            return stored;
        st_Trade t{};
        t.TradeID = id;
        t.OrderID = id;
        t.Trader = 101;
        t.Account = 1001 + id % 4;
        std::strcpy(t.route, "SIMX");
        t.StatusBit = st_Trade::kOpen | (id % 2 ? st_Trade::kBuy : 0);
        t.qty = 100 + id % 900;
        std::snprintf(t.symb, sizeof t.symb, "S%03d", (id * 7919) % 600);
        t.price = 10 + (id * 31 % 1000) * 0.01;
        t.e_date = 1700000000 + id;
        return t.Upsert(st_Trade::kFullMask);
    }
    static std::int32_t Id(const st_Trade& t) { return t.TradeID; }
    static bool Counts(const st_Trade& t) { return t.IsOpenUnallocated(); }
    static void SetOpen(st_Trade& t, bool open)
    {
        t.StatusBit =
            open ? t.StatusBit & ~st_Trade::kAllocated : t.StatusBit | st_Trade::kAllocated;
    }
    static void Rewrite(st_Trade& t) { t.qty = t.qty > 1 ? t.qty - 1 : 100; }
    static const BlotterColumn& Column(int id) { return TradeColumns::Column(id); }
    static std::string Text(int id, const st_Trade& t) { return TradeColumns::Text(id, t); }
    static bool Buy(const st_Trade& t) { return (t.StatusBit & st_Trade::kBuy) != 0; }
    static int Compare(const st_Trade*, const st_Trade*) { return 0; }
    template <class Visit> static void ForEach(Visit visit)
    {
        for (auto* node = TradeStore.GetFirst(); node; node = TradeStore.GetNext(node))
            visit(*node->value);
    }
    static void Free() { FreeTrades(); }

    struct Ours
    {
        explicit Ours(bool)
        {
            wnd = std::make_unique<wndTrades>();
            wnd->resize(900, 600);
            wnd->show();
        }
        void Update(const st_Trade& t, std::uint32_t mask) { wnd->UpdateTradeRow(t, mask); }
        std::unique_ptr<wndTrades> wnd;
    };
};

// A record's row through a persistent index.
struct ByIndex
{
    using Entry = QPersistentModelIndex;
    static Entry Make(QStandardItemModel& model, int row)
    {
        return QPersistentModelIndex(model.index(row, 0));
    }
    static int Row(const Entry& entry) { return entry.row(); }
};

// A record's row through its first item, which knows its row.
struct ByItem
{
    using Entry = QStandardItem*;
    static Entry Make(QStandardItemModel& model, int row) { return model.item(row, 0); }
    static int Row(const Entry& entry) { return entry->row(); }
};

// The peer's blotter of one kind of record.
template <class R, class Find> struct Peer
{
    using Record = typename R::Record;

    explicit Peer(bool keepSorted) : sorted(keepSorted), model(0, R::kColumns)
    {
        view.setModel(&model);
        view.resize(900, 600);
        Fill();
        view.show();
    }

    static QList<QStandardItem*> MakeItems(const Record& record)
    {
        QList<QStandardItem*> items;
        const QBrush colour(R::Buy(record) ? Qt::blue : Qt::red);
        for (int id = 1; id <= R::kColumns; ++id)
        {
            auto* item = new QStandardItem(QString::fromLatin1(R::Text(id, record).c_str()));
            item->setForeground(colour);
            items.append(item);
        }
        items.front()->setData(R::Id(record));
        return items;
    }

    // The open records, sorted or newest first, appended and then indexed.
    void Fill()
    {
        std::vector<const Record*> shown;
        R::ForEach([&](const Record& record) {
            if (R::Counts(record))
                shown.push_back(&record);
        });
        if (sorted)
            std::stable_sort(shown.begin(), shown.end(),
                             [](const Record* a, const Record* b) { return R::Compare(a, b) < 0; });
        else
            std::reverse(shown.begin(), shown.end());
        for (const Record* record : shown)
            model.appendRow(MakeItems(*record));
        for (int row = 0; row < model.rowCount(); ++row)
            rows.insert(model.item(row, 0)->data().toInt(), Find::Make(model, row));
    }

    int SortedRow(const Record& record) const
    {
        int low = 0;
        int high = model.rowCount();
        while (low < high)
        {
            const int mid = (low + high) / 2;
            const int id = model.item(mid, 0)->data().toInt();
            const Record* other = R::Of(id);
            if (R::Compare(&record, other) < 0)
                high = mid;
            else
                low = mid + 1;
        }
        return low;
    }

    void Update(const Record& record, std::uint32_t mask)
    {
        auto found = rows.find(R::Id(record));
        if (found == rows.end())
        {
            if (!R::Counts(record))
                return;
            const int row = sorted ? SortedRow(record) : 0;
            model.insertRow(row, MakeItems(record));
            rows.insert(R::Id(record), Find::Make(model, row));
            return;
        }
        const int row = Find::Row(*found);
        if (!R::Counts(record))
        {
            rows.erase(found);
            model.removeRow(row);
            return;
        }
        for (int id = 1; id <= R::kColumns; ++id)
        {
            if (!BlotterTexts::IsDue(R::Column(id), mask))
                continue;
            model.item(row, id - 1)->setText(QString::fromLatin1(R::Text(id, record).c_str()));
            if (id == R::kSide)
            {
                const QBrush colour(R::Buy(record) ? Qt::blue : Qt::red);
                for (int column = 0; column < R::kColumns; ++column)
                    model.item(row, column)->setForeground(colour);
            }
        }
    }

    bool sorted;
    QStandardItemModel model;
    QTableView view;
    QHash<int, typename Find::Entry> rows;
};

// The peer's blotter of one kind of record over a table model.
template <class R> class TablePeer : public QAbstractTableModel
{
public:
    using Record = typename R::Record;

    explicit TablePeer(bool keepSorted) : m_sorted(keepSorted)
    {
        m_view.setModel(this);
        m_view.resize(900, 600);
        Fill();
        m_view.show();
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : R::kColumns;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const Row& row = *m_rows[static_cast<std::size_t>(index.row())];
        if (role == Qt::DisplayRole)
            return row.cells[static_cast<std::size_t>(index.column())];
        if (role == Qt::ForegroundRole)
            return row.buy ? m_buy : m_sell;
        return {};
    }

    void Update(const Record& record, std::uint32_t mask)
    {
        const std::int32_t id = R::Id(record);
        auto found = m_serials.constFind(id);
        if (found == m_serials.cend())
        {
            if (!R::Counts(record))
                return;
            const std::uint64_t serial = m_next++;
            const auto at = m_sorted
                                ? std::upper_bound(m_rows.begin(), m_rows.end(), &record,
                                                   [](const Record* r, const RowPtr& row) {
                                                       return R::Compare(r, R::Of(row->id)) < 0;
                                                   })
                                : m_rows.begin();
            const int row = static_cast<int>(at - m_rows.begin());
            beginInsertRows({}, row, row);
            m_rows.insert(at, MakeRow(record, serial));
            endInsertRows();
            m_serials.insert(id, serial);
            return;
        }
        const int row = RowOf(record, *found);
        if (!R::Counts(record))
        {
            m_serials.erase(found);
            beginRemoveRows({}, row, row);
            m_rows.erase(m_rows.begin() + row);
            endRemoveRows();
            return;
        }
        Row& shown = *m_rows[static_cast<std::size_t>(row)];
        int first = R::kColumns;
        int last = -1;
        for (int col = 1; col <= R::kColumns; ++col)
        {
            if (!BlotterTexts::IsDue(R::Column(col), mask))
                continue;
            shown.cells[static_cast<std::size_t>(col - 1)] =
                QString::fromLatin1(R::Text(col, record).c_str());
            first = std::min(first, col - 1);
            last = std::max(last, col - 1);
            if (col == R::kSide)
            {
                shown.buy = R::Buy(record);
                first = 0;
                last = R::kColumns - 1;
            }
        }
        if (last >= 0)
            emit dataChanged(index(row, first), index(row, last),
                             {Qt::DisplayRole, Qt::ForegroundRole});
    }

private:
    struct Row
    {
        std::int32_t id;
        std::uint64_t serial;
        bool buy;
        std::array<QString, R::kColumns> cells;
    };
    // Rows are held by pointer, so a row going in or out in the middle moves pointers.
    using RowPtr = std::unique_ptr<Row>;

    static RowPtr MakeRow(const Record& record, std::uint64_t serial)
    {
        auto row = std::make_unique<Row>(Row{R::Id(record), serial, R::Buy(record), {}});
        for (int col = 1; col <= R::kColumns; ++col)
            row->cells[static_cast<std::size_t>(col - 1)] =
                QString::fromLatin1(R::Text(col, record).c_str());
        return row;
    }

    // The open records, sorted or newest first, put in with one reset.
    void Fill()
    {
        std::vector<const Record*> shown;
        R::ForEach([&](const Record& record) {
            if (R::Counts(record))
                shown.push_back(&record);
        });
        if (m_sorted)
            std::stable_sort(shown.begin(), shown.end(),
                             [](const Record* a, const Record* b) { return R::Compare(a, b) < 0; });
        else
            std::reverse(shown.begin(), shown.end());
        beginResetModel();
        m_rows.clear();
        m_serials.clear();
        m_serials.reserve(static_cast<qsizetype>(shown.size()));
        const std::uint64_t count = shown.size();
        std::uint64_t i = 0;
        for (const Record* record : shown)
        {
            // Sorted rows run by the rule and then by serial; unsorted ones newest first.
            const std::uint64_t serial = m_sorted ? i + 1 : count - i;
            m_rows.push_back(MakeRow(*record, serial));
            m_serials.insert(R::Id(*record), serial);
            ++i;
        }
        m_next = count + 1;
        endResetModel();
    }

    int RowOf(const Record& record, std::uint64_t serial) const
    {
        const auto at =
            m_sorted ? std::lower_bound(m_rows.begin(), m_rows.end(), serial,
                                        [&record](const RowPtr& row, std::uint64_t s) {
                                            const int order = R::Compare(R::Of(row->id), &record);
                                            return order < 0 || (order == 0 && row->serial < s);
                                        })
                     : std::lower_bound(
                           m_rows.begin(), m_rows.end(), serial,
                           [](const RowPtr& row, std::uint64_t s) { return row->serial > s; });
        return static_cast<int>(at - m_rows.begin());
    }

    bool m_sorted;
    QTableView m_view;
    std::deque<RowPtr> m_rows;
    QHash<std::int32_t, std::uint64_t> m_serials;
    std::uint64_t m_next = 1;
    const QBrush m_buy{Qt::blue};
    const QBrush m_sell{Qt::red};
};

// Notices of one kind into a blotter that opened on rows open records.
template <class R, class Blotter> void Notices(benchmark::State& state, int kind, int rows)
{
    EnsureApp();
    for (int id = 1; id <= rows; ++id)
        R::Of(id);
    {
        Blotter blotter(kind == kSorted);
        g_opened = true;
        QApplication::processEvents();
        int notices = 0;
        int next = rows + 1;
        int oldest = 1;
        int i = 0;
        for (auto _ : state)
        {
            auto& record = *R::Of(1 + (i++ * 37) % rows);
            switch (kind)
            {
            case kRewrite:
                R::Rewrite(record);
                blotter.Update(record, R::kRewriteMask);
                notices += 1;
                break;
            case kCloseReopen:
                R::SetOpen(record, false);
                blotter.Update(record, R::kFullMask);
                R::SetOpen(record, true);
                blotter.Update(record, R::kFullMask);
                notices += 2;
                break;
            default: {
                // Insert on top (or at the sorted place), then the oldest row closes.
                blotter.Update(*R::Of(next++), R::kFullMask);
                auto& gone = *R::Of(oldest++);
                R::SetOpen(gone, false);
                blotter.Update(gone, R::kFullMask);
                notices += 2;
                break;
            }
            }
            if (notices % kNoticesPerPaint < 2)
                QApplication::processEvents();
        }
        state.SetItemsProcessed(notices);
    }
    R::Free();
}

// A blotter (sorted where it sorts) opening on rows open records and painting. Warm, one
// untimed opening comes first, so each side finds the heap as the other does: otherwise the
// first case to run pays the page faults of memory the later ones reuse. Cold, one opening,
// the first of the process, after the heap gave its free pages back to the system.
template <class R, class Blotter> void Fill(benchmark::State& state, int rows, bool cold)
{
    if (cold && g_opened)
    {
        state.SkipWithError("cold only as the first opening of its process: run it alone");
        return;
    }
    g_opened = true;
    EnsureApp();
    for (int id = 1; id <= rows; ++id)
        R::Of(id);
    if (!cold)
        std::make_unique<Blotter>(true).reset();
    for (auto _ : state)
    {
        if (cold)
        {
            state.PauseTiming();
            malloc_trim(0);
            state.ResumeTiming();
        }
        auto blotter = std::make_unique<Blotter>(true);
        QApplication::processEvents();
        state.PauseTiming();
        blotter.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * rows);
    R::Free();
}

template <class Run> benchmark::internal::Benchmark* Add(const std::string& name, Run run)
{
    return benchmark::RegisterBenchmark(name.c_str(), run)->Unit(benchmark::kMicrosecond);
}

template <class R> void AddNotices(const char* name, int kind, int rows)
{
    const std::string head = name + std::string("/") + std::to_string(rows);
    Add(head + "/Ours",
        [=](benchmark::State& state) { Notices<R, typename R::Ours>(state, kind, rows); });
    Add(head + "/PeerIndex",
        [=](benchmark::State& state) { Notices<R, Peer<R, ByIndex>>(state, kind, rows); });
    Add(head + "/PeerItems",
        [=](benchmark::State& state) { Notices<R, Peer<R, ByItem>>(state, kind, rows); });
    Add(head + "/PeerTable",
        [=](benchmark::State& state) { Notices<R, TablePeer<R>>(state, kind, rows); });
}

template <class R> void AddFill(const char* name, int rows)
{
    for (bool cold : {false, true})
    {
        const std::string head = name + std::string(cold ? "Cold/" : "/") + std::to_string(rows);
        for (auto* added :
             {Add(head + "/Ours",
                  [=](benchmark::State& state) { Fill<R, typename R::Ours>(state, rows, cold); }),
              Add(head + "/PeerIndex",
                  [=](benchmark::State& state) { Fill<R, Peer<R, ByIndex>>(state, rows, cold); }),
              Add(head + "/PeerItems",
                  [=](benchmark::State& state) { Fill<R, Peer<R, ByItem>>(state, rows, cold); }),
              Add(head + "/PeerTable",
                  [=](benchmark::State& state) { Fill<R, TablePeer<R>>(state, rows, cold); })})
        {
            if (cold)
                added->Iterations(1);
        }
    }
}

void Register()
{
    for (int rows : {10000, 100000})
    {
        AddNotices<Orders>("OrdersRewrite", kRewrite, rows);
        AddNotices<Orders>("OrdersCloseReopen", kCloseReopen, rows);
        AddNotices<Orders>("OrdersInsertTop", kInsertTop, rows);
        AddNotices<Orders>("OrdersSorted", kSorted, rows);
        AddNotices<Trades>("TradesRewrite", kRewrite, rows);
        AddNotices<Trades>("TradesCloseReopen", kCloseReopen, rows);
        AddNotices<Trades>("TradesInsertTop", kInsertTop, rows);
        AddFill<Orders>("OrdersFillSorted", rows);
        AddFill<Trades>("TradesFill", rows);
    }
}

const bool registered = (Register(), true);

} // namespace
