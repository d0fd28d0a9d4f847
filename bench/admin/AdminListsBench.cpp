// Position events: the position window shows 1,000 positions; each event changes one
// position's shares (key lookup and row rewrite). Trade events: the trade window shows
// 10,000 trades; each event rewrites one trade's row. Both windows repaint once per 50
// events, from their idle update. Peer: a QTableView over a QStandardItemModel of the same
// columns, rows found through a hash of persistent indexes, the same cell texts.
#include "CMgmtGrid.h"
#include "CPosMgmtDlg.h"
#include "CSystem.h"
#include "CTradeMgmtDlg.h"
#include "EventBuses.h"
#include "OffscreenApp.h"
#include "PosMgmtModel.h"
#include "TradeMgmtColumns.h"
#include "WndAdminPosition.h"
#include "WndAdminTrade.h"
#include "st_Account.h"
#include "st_Trade.h"
#include "st_Trader.h"

#include <QApplication>
#include <QHash>
#include <QPersistentModelIndex>
#include <QStandardItemModel>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kEventsPerPaint = 50;
constexpr int kPositions = 1000;
constexpr int kTrades = 10000;

void EnsureLists()
{
    static bool ready = [] {
        bench::EnsureOffscreenApplication("bench_admin");
        for (int i = 0; i < 10; ++i)
        {
            if (GetAccount(2000 + i) != nullptr)
                continue;
            auto* account = new st_Account{};
            account->AccountId = 2000 + i;
            std::snprintf(account->AccName, sizeof account->AccName, "BEN%u",
                          2000u + static_cast<unsigned>(i % 10));
            account->AccFlags = 1;
            AccountStore.Add(account->AccountId, account);
        }
        return true;
    }();
    (void)ready;
}

st_Position MakePosition(int i, int shares)
{
    st_Position p{};
    p.AccountId = 2000 + i % 10;
    std::snprintf(p.Symbol, sizeof p.Symbol, "Y%03d", i / 10);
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

void FillPositions()
{
    FreePositions();
    for (int i = 0; i < kPositions; ++i)
        StorePosition(MakePosition(i, 100), 0xFFF);
}

void FillTrades()
{
    FreeTrades();
    for (int id = 1; id <= kTrades; ++id)
        MakeTrade(id, 100).Upsert(st_Trade::kFullMask);
}

// A QTableView peer keyed by text.
class PeerTable
{
public:
    explicit PeerTable(int columns) : m_model(0, columns + 1)
    {
        m_view.setModel(&m_model);
        m_view.resize(1000, 500);
        m_view.show();
    }
    // The row of key, appended when new; cells 1.. take the texts.
    void SetRow(const QString& key, const std::vector<std::string>& texts)
    {
        auto found = m_rows.find(key);
        if (found == m_rows.end())
        {
            QList<QStandardItem*> items;
            for (int col = 0; col < m_model.columnCount(); ++col)
                items.append(new QStandardItem);
            m_model.appendRow(items);
            found =
                m_rows.insert(key, QPersistentModelIndex(m_model.index(m_model.rowCount() - 1, 0)));
        }
        const int row = found->row();
        for (std::size_t i = 0; i < texts.size(); ++i)
            m_model.item(row, static_cast<int>(i) + 1)
                ->setText(QString::fromLatin1(texts[i].c_str()));
    }
    int RowCount() const { return m_model.rowCount(); }

private:
    QStandardItemModel m_model;
    QTableView m_view;
    QHash<QString, QPersistentModelIndex> m_rows;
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

void PositionEvents_Ours(benchmark::State& state)
{
    EnsureLists();
    FillPositions();
    WndAdminPosition window;
    window.resize(1000, 500);
    window.show();
    window.GetPositionPanel()->OnFilter();
    QApplication::processEvents();
    int n = 0;
    for (auto _ : state)
    {
        const st_Position* stored =
            StorePosition(MakePosition((n * 7919) % kPositions, 1 + n % 999), 0x40);
        (void)stored;
        if (++n % kEventsPerPaint == 0)
        {
            CWndFrm::ProcessIdleUpdates(1);
            QApplication::processEvents();
        }
    }
    state.SetItemsProcessed(state.iterations());
    if (window.GetPositionPanel()->GetGrid()->GetRowCount() != kPositions + 1)
        state.SkipWithError("the grid lost rows");
}

void PositionEvents_Peer(benchmark::State& state)
{
    EnsureLists();
    FillPositions();
    PeerTable table(PosMgmtModel::kColumnCount);
    for (auto* node = PositionStore.GetFirst(); node; node = PositionStore.GetNext(node))
        table.SetRow(KeyOf(*node->value), Texts(PosMgmtModel::Table(), *node->value));
    QApplication::processEvents();
    int n = 0;
    for (auto _ : state)
    {
        const st_Position* stored =
            StorePosition(MakePosition((n * 7919) % kPositions, 1 + n % 999), 0x40);
        table.SetRow(KeyOf(*stored), Texts(PosMgmtModel::Table(), *stored));
        if (++n % kEventsPerPaint == 0)
            QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations());
    if (table.RowCount() != kPositions)
        state.SkipWithError("the table lost rows");
}

void TradeEvents_Ours(benchmark::State& state)
{
    EnsureLists();
    FillTrades();
    WndAdminTrade window;
    window.resize(1000, 500);
    window.show();
    window.GetTradePanel()->OnFilter();
    QApplication::processEvents();
    int n = 0;
    for (auto _ : state)
    {
        st_Trade* trade = GetTrade(1 + (n * 7919) % kTrades);
        trade->qty = 1 + n % 999;
        FireEvent(EvTrade, trade, static_cast<int>(st_Trade::kFullMask));
        if (++n % kEventsPerPaint == 0)
        {
            CWndFrm::ProcessIdleUpdates(1);
            QApplication::processEvents();
        }
    }
    state.SetItemsProcessed(state.iterations());
    if (window.GetTradePanel()->GetGrid()->GetRowCount() != kTrades + 1)
        state.SkipWithError("the grid lost rows");
}

void TradeEvents_Peer(benchmark::State& state)
{
    EnsureLists();
    FillTrades();
    PeerTable table(TradeMgmtColumns::kCount);
    for (auto* node = TradeStore.GetFirst(); node; node = TradeStore.GetNext(node))
        table.SetRow(QString::number(node->value->TradeID),
                     Texts(TradeMgmtColumns::Table(), *node->value));
    QApplication::processEvents();
    int n = 0;
    for (auto _ : state)
    {
        st_Trade* trade = GetTrade(1 + (n * 7919) % kTrades);
        trade->qty = 1 + n % 999;
        table.SetRow(QString::number(trade->TradeID), Texts(TradeMgmtColumns::Table(), *trade));
        if (++n % kEventsPerPaint == 0)
            QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations());
    if (table.RowCount() != kTrades)
        state.SkipWithError("the table lost rows");
}

} // namespace

BENCHMARK(PositionEvents_Ours)->Name("PositionEvents1000/Ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(PositionEvents_Peer)->Name("PositionEvents1000/Peer")->Unit(benchmark::kMicrosecond);
BENCHMARK(TradeEvents_Ours)->Name("TradeEvents10000/Ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(TradeEvents_Peer)->Name("TradeEvents10000/Peer")->Unit(benchmark::kMicrosecond);
