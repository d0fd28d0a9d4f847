// The administrator's position, trade and ticket windows showing 10,000 and 100,000 records
// (their row cap raised to the rows, as "MAXROWCOUNT" allows); the positions are a firm's, ten
// to an account over as many accounts as that takes, and the symbol store is sized as the
// program sizes it. Events: nine of ten change a
// shown record (a position's shares, a trade's or a ticket's quantity: key lookup and row
// rewrite), the tenth brings a new record, which takes the oldest row out (trades come in on
// top, positions and tickets at the end). The windows repaint once per 50 events, from their
// idle update. Fill: "Filter" over a store of as many records, the grid rebuilt and its columns
// sized. Two peers, each a QTableView of the same columns (the record's key, then the window's)
// with the same cell texts, a new row inserted where ours goes and the oldest taken out at the
// same cap; the ratio is against the faster of them.
// PeerItems: a QStandardItemModel, rows found through a hash of persistent indexes; its fill
// appends the rows (the newest first where ours shows them on top), indexes them once all are
// in and sizes its columns.
// PeerTable: a QAbstractTableModel over a deque of rows found by key through a QHash
// (KeyedRowsModel.h), one model signal per change; its fill replaces the rows in one reset and
// sizes its columns.
#include "CMgmtGrid.h"
#include "CPosMgmtDlg.h"
#include "CSymbolData.h"
#include "CSystem.h"
#include "CTicketMgmtDlg.h"
#include "CTradeMgmtDlg.h"
#include "EventBuses.h"
#include "KeyedRowsModel.h"
#include "OffscreenApp.h"
#include "PosMgmtModel.h"
#include "TicketMgmtModel.h"
#include "TradeMgmtColumns.h"
#include "WndAdmin.h"
#include "st_Account.h"
#include "st_Ticket.h"
#include "st_Trade.h"
#include "st_Trader.h"

#include <QApplication>
#include <QHash>
#include <QPersistentModelIndex>
#include <QStandardItemModel>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kEventsPerPaint = 50;
constexpr int kNewEvery = 10;
constexpr std::int32_t kNewIds = 5000000;
// The firm's accounts holding positions: ten positions each, as many accounts as the day
// needs (an account's positions are found by a walk of its own).
constexpr int kPositionsPerAccount = 10;
constexpr std::int32_t kFirstPositionAccount = 20000;

void EnsureAccount(std::int32_t id, const char* prefix)
{
    if (GetAccount(id) != nullptr)
        return;
    auto* account = new st_Account{};
    account->AccountId = id;
    std::snprintf(account->AccName, sizeof account->AccName, "%s%d", prefix, id);
    account->AccFlags = 1;
    AccountStore.Add(account->AccountId, account);
}

void EnsureLists()
{
    static bool ready = [] {
        bench::EnsureOffscreenApplication("bench_admin");
        // The symbol store sized as the program sizes it at start-up.
        InitSymbolStore(200);
        for (int i = 0; i < 10; ++i)
            EnsureAccount(2000 + i, "BEN");
        return true;
    }();
    (void)ready;
}

// Position i of a firm of accounts accounts; new positions (from kNewIds) go to the accounts
// in turn, each with a symbol of its own.
st_Position MakePosition(int i, int shares, int accounts)
{
    st_Position p{};
    const bool fresh = i >= kNewIds;
    const int n = fresh ? i - kNewIds : i;
    p.AccountId = kFirstPositionAccount + (n / kPositionsPerAccount) % accounts;
    if (fresh)
        std::snprintf(p.Symbol, sizeof p.Symbol, "Z%d", n);
    else
        std::snprintf(p.Symbol, sizeof p.Symbol, "Y%04d", n * 7 % 5000);
    p.PosType = static_cast<std::uint8_t>(1 + i % 3);
    p.Shares = shares;
    p.Avgcost = 10 + i % 7;
    return p;
}

st_Trade MakeTrade(int id, int qty)
{
    st_Trade t{};
    t.TradeID = id;
    t.Trader = 100;
    t.Account = 2000 + id % 10;
    t.OrderID = id;
    std::strcpy(t.route, "SIMX");
    t.StatusBit = st_Trade::kOpen | (id % 2 ? st_Trade::kBuy : 0);
    t.qty = qty;
    t.price = 10 + (id % 100) * 0.01;
    std::snprintf(t.symb, sizeof t.symb, "X%03d", id % 500);
    return t;
}

st_Ticket MakeTicket(int id, int qty)
{
    st_Ticket t{};
    t.TicketID = id;
    t.TradeID = id;
    t.Trader = 100;
    t.Account = 2000 + id % 10;
    std::strcpy(t.route, "SIMX");
    t.StatusBit = id % 2 ? st_Ticket::kBuy : 0;
    t.qty = qty;
    t.price = 10 + (id % 100) * 0.01;
    std::snprintf(t.symb, sizeof t.symb, "X%03d", id % 500);
    return t;
}

int PositionAccounts(int positions)
{
    return positions / kPositionsPerAccount;
}

void FillPositions(int count)
{
    FreePositions();
    for (int a = 0; a < PositionAccounts(count); ++a)
        EnsureAccount(kFirstPositionAccount + a, "POS");
    for (int i = 0; i < count; ++i)
        StorePosition(MakePosition(i, 100, PositionAccounts(count)), 0xFFF);
}

void FillTrades(int count)
{
    FreeTrades();
    for (int id = 1; id <= count; ++id)
        MakeTrade(id, 100).Upsert(st_Trade::kFullMask);
}

void FillTickets(int count)
{
    ClearTicketStore();
    for (int id = 1; id <= count; ++id)
        MakeTicket(id, 100).Upsert(st_Ticket::kFullMask);
}

// A QTableView peer over items, keyed by text (kept in column 0), its rows capped.
class ItemPeer
{
public:
    ItemPeer(int columns, bool onTop, int cap) : m_model(0, columns + 1), m_onTop(onTop), m_cap(cap)
    {
        m_view.setModel(&m_model);
        m_view.resize(1000, 500);
        m_view.show();
    }
    // The row of key, inserted where new rows go when new (the oldest leaves beyond the cap);
    // cells 1.. take the texts.
    void SetRow(const QString& key, const std::vector<std::string>& texts)
    {
        auto found = m_rows.find(key);
        if (found == m_rows.end())
        {
            const int at = m_onTop ? 0 : m_model.rowCount();
            m_model.insertRow(at, MakeItems(key, texts));
            m_rows.insert(key, QPersistentModelIndex(m_model.index(at, 0)));
            if (m_model.rowCount() > m_cap)
            {
                const int oldest = m_onTop ? m_model.rowCount() - 1 : 0;
                m_rows.remove(m_model.item(oldest, 0)->text());
                m_model.removeRow(oldest);
            }
            return;
        }
        const int row = found->row();
        for (std::size_t i = 0; i < texts.size(); ++i)
            m_model.item(row, static_cast<int>(i) + 1)
                ->setText(QString::fromLatin1(texts[i].c_str()));
    }
    // A linear rebuild: keyed rows in shown order appended, indexed once all are in, the
    // columns sized.
    void Fill(const std::vector<std::pair<QString, std::vector<std::string>>>& rows)
    {
        m_rows.clear();
        m_model.removeRows(0, m_model.rowCount());
        for (const auto& [key, texts] : rows)
            m_model.appendRow(MakeItems(key, texts));
        for (int row = 0; row < m_model.rowCount(); ++row)
            m_rows.insert(m_model.item(row, 0)->text(),
                          QPersistentModelIndex(m_model.index(row, 0)));
        m_view.resizeColumnsToContents();
    }
    int RowCount() const { return m_model.rowCount(); }

private:
    static QList<QStandardItem*> MakeItems(const QString& key,
                                           const std::vector<std::string>& texts)
    {
        QList<QStandardItem*> items;
        items.append(new QStandardItem(key));
        for (const std::string& text : texts)
            items.append(new QStandardItem(QString::fromLatin1(text.c_str())));
        return items;
    }

    QStandardItemModel m_model;
    QTableView m_view;
    QHash<QString, QPersistentModelIndex> m_rows;
    bool m_onTop;
    int m_cap;
};

// A QTableView peer over a table model, keyed by text (kept in column 0), its rows capped.
class TablePeer
{
public:
    TablePeer(int columns, bool onTop, int cap)
        : m_model(columns + 1, onTop ? bench::NewRowsAt::Top : bench::NewRowsAt::End, cap)
    {
        m_view.setModel(&m_model);
        m_view.resize(1000, 500);
        m_view.show();
    }
    void SetRow(const QString& key, const std::vector<std::string>& texts)
    {
        m_model.Set(MakeRow(key, texts));
    }
    void Fill(const std::vector<std::pair<QString, std::vector<std::string>>>& rows)
    {
        std::vector<Row> made;
        made.reserve(rows.size());
        for (const auto& [key, texts] : rows)
            made.push_back(MakeRow(key, texts));
        m_model.Fill(std::move(made));
        m_view.resizeColumnsToContents();
    }
    int RowCount() const { return m_model.rowCount(); }

private:
    using Row = bench::KeyedRowsModel<QString>::Row;

    static Row MakeRow(const QString& key, const std::vector<std::string>& texts)
    {
        Row row{key, {}, -1};
        row.cells.reserve(texts.size() + 1);
        row.cells.push_back(key);
        for (const std::string& text : texts)
            row.cells.push_back(QString::fromLatin1(text.c_str()));
        return row;
    }

    bench::KeyedRowsModel<QString> m_model;
    QTableView m_view;
};

template <class Record>
std::vector<std::string> Texts(std::span<const MgmtColumn<Record>> table, const Record& record)
{
    std::vector<std::string> texts;
    for (const MgmtColumn<Record>& column : table)
        texts.push_back(column.format(record));
    return texts;
}

QString KeyOf(const st_Position& p)
{
    return QString::number(p.AccountId) + '|' + QString::fromLatin1(p.Symbol) + '|' +
           QString::number(p.PosType);
}

// Repaints once per kEventsPerPaint calls.
void Paced(int& n, bool idle)
{
    if (++n % kEventsPerPaint != 0)
        return;
    if (idle)
        CWndFrm::ProcessIdleUpdates(1);
    QApplication::processEvents();
}

// A window of kind W over its panel P, its row cap at cap, filled by "Filter".
template <class W, class P> class OurList
{
public:
    OurList(P* (W::*panel)() const, int cap) : m_panel((m_window.*panel)())
    {
        m_window.resize(1000, 500);
        m_window.show();
        m_panel->GetModel().Settings().maxRows = cap;
        m_panel->OnFilter();
        QApplication::processEvents();
    }
    P& Panel() { return *m_panel; }
    int RowCount() const { return m_panel->GetGrid()->GetRowCount() - 1; }

private:
    W m_window;
    P* m_panel;
};

// The record of event n over a store of rows records: a new one every kNewEvery events, else
// a stored one with its changed field.
template <class Make> auto EventRecord(int rows, int n, Make make)
{
    const bool fresh = n % kNewEvery == 0;
    return make(fresh ? kNewIds + n : (n * 7919) % rows, fresh ? 100 : 1 + n % 999);
}

st_Position* PositionEvent(int rows, int n)
{
    return StorePosition(EventRecord(rows, n,
                                     [rows](int i, int shares) {
                                         return MakePosition(i, shares, PositionAccounts(rows));
                                     }),
                         0xFFF);
}

st_Trade* TradeEvent(int rows, int n)
{
    const st_Trade trade =
        EventRecord(rows, n, [](int i, int qty) { return MakeTrade(i + 1, qty); });
    return trade.Upsert(st_Trade::kFullMask);
}

st_Ticket* TicketEvent(int rows, int n)
{
    const st_Ticket ticket =
        EventRecord(rows, n, [](int i, int qty) { return MakeTicket(i + 1, qty); });
    return ticket.Upsert(st_Ticket::kFullMask);
}

// The peer's rows of a store: each record's key and texts in store order, the last first when
// new rows go on top.
using PeerRows = std::vector<std::pair<QString, std::vector<std::string>>>;

template <class Store, class Record, class Key>
PeerRows PeerRowsOf(Store& store, std::span<const MgmtColumn<Record>> columns, Key key, bool onTop)
{
    PeerRows rows;
    for (auto* node = store.GetFirst(); node; node = store.GetNext(node))
        rows.emplace_back(key(*node->value), Texts(columns, *node->value));
    if (onTop)
        std::reverse(rows.begin(), rows.end());
    return rows;
}

QString PositionKey(const st_Position& p)
{
    return KeyOf(p);
}
QString TradeKey(const st_Trade& t)
{
    return QString::number(t.TradeID);
}
QString TicketKey(const st_Ticket& t)
{
    return QString::number(t.TicketID);
}

void PositionEvents_Ours(benchmark::State& state)
{
    EnsureLists();
    const int rows = static_cast<int>(state.range(0));
    FillPositions(rows);
    OurList<WndAdminPosition, CPosMgmtDlg> window(&WndAdminPosition::GetPanel, rows);
    int n = 0;
    for (auto _ : state)
    {
        // The position store fires the position channel itself.
        PositionEvent(rows, n);
        Paced(n, true);
    }
    state.SetItemsProcessed(state.iterations());
    if (window.RowCount() != rows)
        state.SkipWithError("the grid lost rows");
}

template <class Table> void PositionEvents_Peer(benchmark::State& state)
{
    EnsureLists();
    const int rows = static_cast<int>(state.range(0));
    FillPositions(rows);
    Table table(PosMgmtModel::kColumnCount, false, rows);
    table.Fill(PeerRowsOf(PositionStore, PosMgmtModel::Table(), &PositionKey, false));
    QApplication::processEvents();
    int n = 0;
    for (auto _ : state)
    {
        const st_Position* stored = PositionEvent(rows, n);
        table.SetRow(KeyOf(*stored), Texts(PosMgmtModel::Table(), *stored));
        Paced(n, false);
    }
    state.SetItemsProcessed(state.iterations());
    if (table.RowCount() != rows)
        state.SkipWithError("the table lost rows");
}

void TradeEvents_Ours(benchmark::State& state)
{
    EnsureLists();
    const int rows = static_cast<int>(state.range(0));
    FillTrades(rows);
    OurList<WndAdminTrade, CTradeMgmtDlg> window(&WndAdminTrade::GetPanel, rows);
    int n = 0;
    for (auto _ : state)
    {
        FireEvent(EvTrade, TradeEvent(rows, n), static_cast<int>(st_Trade::kFullMask));
        Paced(n, true);
    }
    state.SetItemsProcessed(state.iterations());
    if (window.RowCount() != rows)
        state.SkipWithError("the grid lost rows");
}

template <class Table> void TradeEvents_Peer(benchmark::State& state)
{
    EnsureLists();
    const int rows = static_cast<int>(state.range(0));
    FillTrades(rows);
    Table table(TradeMgmtColumns::kCount, true, rows);
    table.Fill(PeerRowsOf(TradeStore, TradeMgmtColumns::Table(), &TradeKey, true));
    QApplication::processEvents();
    int n = 0;
    for (auto _ : state)
    {
        const st_Trade* trade = TradeEvent(rows, n);
        table.SetRow(QString::number(trade->TradeID), Texts(TradeMgmtColumns::Table(), *trade));
        Paced(n, false);
    }
    state.SetItemsProcessed(state.iterations());
    if (table.RowCount() != rows)
        state.SkipWithError("the table lost rows");
}

void TicketEvents_Ours(benchmark::State& state)
{
    EnsureLists();
    const int rows = static_cast<int>(state.range(0));
    FillTickets(rows);
    OurList<WndAdminTicket, CTicketMgmtDlg> window(&WndAdminTicket::GetPanel, rows);
    int n = 0;
    for (auto _ : state)
    {
        FireEvent(EvTicket, TicketEvent(rows, n), static_cast<int>(st_Ticket::kFullMask));
        Paced(n, true);
    }
    state.SetItemsProcessed(state.iterations());
    if (window.RowCount() != rows)
        state.SkipWithError("the grid lost rows");
}

template <class Table> void TicketEvents_Peer(benchmark::State& state)
{
    EnsureLists();
    const int rows = static_cast<int>(state.range(0));
    FillTickets(rows);
    Table table(TicketMgmtModel::kColumnCount, false, rows);
    table.Fill(PeerRowsOf(TicketStore, TicketMgmtModel::Table(), &TicketKey, false));
    QApplication::processEvents();
    int n = 0;
    for (auto _ : state)
    {
        const st_Ticket* ticket = TicketEvent(rows, n);
        table.SetRow(QString::number(ticket->TicketID), Texts(TicketMgmtModel::Table(), *ticket));
        Paced(n, false);
    }
    state.SetItemsProcessed(state.iterations());
    if (table.RowCount() != rows)
        state.SkipWithError("the table lost rows");
}

// The peer's fill: its rows built from the store and the table refilled with them.
template <class Table, class Store, class Record, class Key>
void PeerFill(benchmark::State& state, Table& table, Store& store,
              std::span<const MgmtColumn<Record>> columns, Key key, bool onTop)
{
    for (auto _ : state)
    {
        table.Fill(PeerRowsOf(store, columns, key, onTop));
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <class W, class P> void OurFill(benchmark::State& state, P* (W::*panel)() const)
{
    const int rows = static_cast<int>(state.range(0));
    OurList<W, P> window(panel, rows);
    for (auto _ : state)
    {
        window.Panel().OnFilter();
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * rows);
    if (window.RowCount() != rows)
        state.SkipWithError("the grid lost rows");
}

void PositionFill_Ours(benchmark::State& state)
{
    EnsureLists();
    FillPositions(static_cast<int>(state.range(0)));
    OurFill(state, &WndAdminPosition::GetPanel);
}

template <class Table> void PositionFill_Peer(benchmark::State& state)
{
    EnsureLists();
    FillPositions(static_cast<int>(state.range(0)));
    Table table(PosMgmtModel::kColumnCount, false, 1 << 30);
    PeerFill(state, table, PositionStore, PosMgmtModel::Table(), &PositionKey, false);
}

void TradeFill_Ours(benchmark::State& state)
{
    EnsureLists();
    FillTrades(static_cast<int>(state.range(0)));
    OurFill(state, &WndAdminTrade::GetPanel);
}

template <class Table> void TradeFill_Peer(benchmark::State& state)
{
    EnsureLists();
    FillTrades(static_cast<int>(state.range(0)));
    Table table(TradeMgmtColumns::kCount, true, 1 << 30);
    PeerFill(state, table, TradeStore, TradeMgmtColumns::Table(), &TradeKey, true);
}

void TicketFill_Ours(benchmark::State& state)
{
    EnsureLists();
    FillTickets(static_cast<int>(state.range(0)));
    OurFill(state, &WndAdminTicket::GetPanel);
}

template <class Table> void TicketFill_Peer(benchmark::State& state)
{
    EnsureLists();
    FillTickets(static_cast<int>(state.range(0)));
    Table table(TicketMgmtModel::kColumnCount, false, 1 << 30);
    PeerFill(state, table, TicketStore, TicketMgmtModel::Table(), &TicketKey, false);
}

} // namespace

#define LIST_ROWS(fn, name)                                                                        \
    BENCHMARK(fn)->Name(name)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)
LIST_ROWS(PositionEvents_Ours, "PositionEvents/Ours");
LIST_ROWS(PositionEvents_Peer<ItemPeer>, "PositionEvents/PeerItems");
LIST_ROWS(PositionEvents_Peer<TablePeer>, "PositionEvents/PeerTable");
LIST_ROWS(TradeEvents_Ours, "TradeEvents/Ours");
LIST_ROWS(TradeEvents_Peer<ItemPeer>, "TradeEvents/PeerItems");
LIST_ROWS(TradeEvents_Peer<TablePeer>, "TradeEvents/PeerTable");
LIST_ROWS(TicketEvents_Ours, "TicketEvents/Ours");
LIST_ROWS(TicketEvents_Peer<ItemPeer>, "TicketEvents/PeerItems");
LIST_ROWS(TicketEvents_Peer<TablePeer>, "TicketEvents/PeerTable");
LIST_ROWS(PositionFill_Ours, "PositionFill/Ours")->Iterations(3);
LIST_ROWS(PositionFill_Peer<ItemPeer>, "PositionFill/PeerItems")->Iterations(3);
LIST_ROWS(PositionFill_Peer<TablePeer>, "PositionFill/PeerTable")->Iterations(3);
LIST_ROWS(TradeFill_Ours, "TradeFill/Ours")->Iterations(3);
LIST_ROWS(TradeFill_Peer<ItemPeer>, "TradeFill/PeerItems")->Iterations(3);
LIST_ROWS(TradeFill_Peer<TablePeer>, "TradeFill/PeerTable")->Iterations(3);
LIST_ROWS(TicketFill_Ours, "TicketFill/Ours")->Iterations(3);
LIST_ROWS(TicketFill_Peer<ItemPeer>, "TicketFill/PeerItems")->Iterations(3);
LIST_ROWS(TicketFill_Peer<TablePeer>, "TicketFill/PeerTable")->Iterations(3);
