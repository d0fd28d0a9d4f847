// Level 1 updates absorbed per second by a position window of 2,000 rows: 400 symbols held in
// five accounts each. Ours: wndPosition marks the symbol's rows on the level 1 bus and rewrites
// their quote cells on the idle pass, which runs after every 50 updates with the view's repaint.
// Two peers, each a QTableView repainted as often: "PeerRows", a table model over a vector of
// texts that keeps each row's position key (account, symbol, type), the rows of a symbol side
// by side and found through a QHash from the quote record; an update marks the rows, and the
// pass rewrites each marked row's quote cells once, in row order, with one dataChanged per run
// of neighbouring rows; "PeerItems", a QStandardItemModel whose quote cells are set on every
// update, the position found by trying each type. The ratio is taken against the faster.
#include "CSymDragGrid.h"
#include "CSymbolData.h"
#include "CSystem.h"
#include "CWndFrm.h"
#include "EventBuses.h"
#include "OffscreenApp.h"
#include "PositionColumns.h"
#include "TextRowsModel.h"
#include "st_AccAccess.h"
#include "st_Account.h"
#include "st_Option.h"
#include "st_Order.h"
#include "wndPosition.h"

#include <QApplication>
#include <QHash>
#include <QStandardItemModel>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kSymbols = 400;
constexpr int kAccounts = 5;
constexpr int kUpdatesPerPaint = 50;
// The columns a level 1 update rewrites.
constexpr int kQuoteColumns[] = {6, 7, 8, 12, 13, 14, 15, 16, 17};

std::vector<CSymbolData*>& Symbols()
{
    static std::vector<CSymbolData*> symbols;
    return symbols;
}

void EnsureData()
{
    // Kept to the end of the process: Qt's own statics go before a static application would.
    static QApplication* app = [] {
        auto* made = bench::EnsureOffscreenApplication("bench_positions");
        GetSystem().GetLogonTrader().TraderId = 101;
        InitSymbolStore(1024);
        InitOptionStore();
        for (int id = 1001; id < 1001 + kAccounts; ++id)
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
        for (int s = 0; s < kSymbols; ++s)
        {
            char symbol[16];
            std::snprintf(symbol, sizeof symbol, "S%03d", s);
            CSymbolData* data = GetSymbol(symbol, 1);
            data->m_bid = data->m_ask = data->m_last = 10 + s * 0.01;
            Symbols().push_back(data);
            for (int a = 0; a < kAccounts; ++a)
            {
                st_Position p{};
                p.AccountId = 1001 + a;
                std::strcpy(p.Symbol, symbol);
                p.PosType = static_cast<std::uint8_t>(1 + (s + a) % 3);
                p.Shares = 100 * (1 + a);
                p.Avgcost = 10;
                StorePosition(p, 0xFFFF);
            }
        }
        return made;
    }();
    (void)app;
}

// One tick of the symbol's bid, as the quote feed would store it.
CSymbolData& Tick(int i)
{
    CSymbolData& symbol = *Symbols()[static_cast<size_t>((i * 37) % kSymbols)];
    symbol.m_bid = symbol.m_bid > 50 ? 10 : symbol.m_bid + 0.01;
    return symbol;
}

void Updates_Ours(benchmark::State& state)
{
    EnsureData();
    // Every column, so that both sides rewrite the same nine quote cells of a row.
    GetSystem().WriteCfgStr(wndPosition::kSection, "NColSet0",
                            "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,");
    auto wnd = std::make_unique<wndPosition>();
    wnd->resize(900, 600);
    wnd->show();
    QApplication::processEvents();
    if (wnd->GetGrid()->GetRowCount() != kSymbols * kAccounts + 1)
        state.SkipWithError("the window does not show every position");
    int i = 0;
    for (auto _ : state)
    {
        FireLv1(&Tick(i), CSymbolData::kBid);
        if (++i % kUpdatesPerPaint == 0)
        {
            CWndFrm::ProcessIdleUpdates(2);
            QApplication::processEvents();
        }
    }
    state.SetItemsProcessed(i);
}

// The position of the account in the symbol, of whichever type it is held as.
const st_Position* PositionOf(int account, const CSymbolData& symbol)
{
    const st_Position* position = nullptr;
    for (int type = 1; type <= 3 && position == nullptr; ++type)
        position = GetPosition(account, symbol.m_symbol, type);
    return position;
}

void Updates_PeerRows(benchmark::State& state)
{
    using Model = bench::TextRowsModel<PositionColumns::kCompany>;
    EnsureData();
    Model model;
    // The quote record -> the rows of its positions, each symbol's rows next to each other.
    QHash<const CSymbolData*, QList<int>> rows;
    // Row -> the key of the position it shows, found once when the row is made.
    struct Key
    {
        int account;
        const char* symbol;
        int type;
    };
    std::vector<Key> shown;
    std::vector<Model::Row> texts;
    for (CSymbolData* symbol : Symbols())
    {
        const QString name = QString::fromLatin1(symbol->m_symbol);
        for (int a = 0; a < kAccounts; ++a)
        {
            const st_Position* position = PositionOf(1001 + a, *symbol);
            rows[symbol].append(static_cast<int>(shown.size()));
            shown.push_back({1001 + a, symbol->m_symbol, position ? position->PosType : 0});
            texts.emplace_back()[0] = name;
        }
    }
    model.Reset(std::move(texts));
    QTableView view;
    view.setModel(&model);
    view.resize(900, 600);
    view.show();
    QApplication::processEvents();
    const auto rewrite = [&](int r) {
        const Key& key = shown[static_cast<size_t>(r)];
        const st_Position* position = GetPosition(key.account, key.symbol, key.type);
        if (position == nullptr)
            return;
        const PositionColumns::Quotes quotes = PositionColumns::QuotesOf(*position, LogonPriceMult);
        auto& cells = model.RowAt(r);
        for (int id : kQuoteColumns)
        {
            cells[static_cast<size_t>(id - 1)] =
                QString::fromLatin1(PositionColumns::CellText(id, *position, quotes).c_str());
        }
    };
    // Rows marked since the last pass; the pass rewrites each once, in row order, and tells
    // the view once per run of neighbouring rows.
    std::vector<char> marked(shown.size(), 0);
    std::vector<int> dirty;
    const auto flush = [&] {
        std::sort(dirty.begin(), dirty.end());
        constexpr int kFirst = kQuoteColumns[0] - 1;
        for (size_t at = 0; at < dirty.size();)
        {
            const int first = dirty[at];
            int last = first;
            rewrite(first);
            for (++at; at < dirty.size() && dirty[at] == last + 1; ++at)
                rewrite(++last);
            emit model.dataChanged(model.index(first, kFirst),
                                   model.index(last, PositionColumns::kCompany - 1),
                                   {Qt::DisplayRole});
        }
        for (int r : dirty)
            marked[static_cast<size_t>(r)] = 0;
        dirty.clear();
    };
    int i = 0;
    for (auto _ : state)
    {
        CSymbolData& symbol = Tick(i);
        if (const auto found = rows.constFind(&symbol); found != rows.cend())
        {
            for (int r : *found)
            {
                if (!marked[static_cast<size_t>(r)])
                {
                    marked[static_cast<size_t>(r)] = 1;
                    dirty.push_back(r);
                }
            }
        }
        if (++i % kUpdatesPerPaint == 0)
        {
            flush();
            QApplication::processEvents();
        }
    }
    state.SetItemsProcessed(i);
}

void Updates_PeerItems(benchmark::State& state)
{
    EnsureData();
    QStandardItemModel model(0, PositionColumns::kCompany);
    QHash<QString, QList<int>> rows;
    int row = 0;
    for (CSymbolData* symbol : Symbols())
    {
        const QString name = QString::fromLatin1(symbol->m_symbol);
        for (int a = 0; a < kAccounts; ++a, ++row)
        {
            QList<QStandardItem*> items;
            for (int column = 0; column < PositionColumns::kCompany; ++column)
                items.append(new QStandardItem);
            items.front()->setText(name);
            items[1]->setData(1001 + a);
            model.appendRow(items);
            rows[name].append(row);
        }
    }
    QTableView view;
    view.setModel(&model);
    view.resize(900, 600);
    view.show();
    QApplication::processEvents();
    int i = 0;
    for (auto _ : state)
    {
        CSymbolData& symbol = Tick(i);
        for (int r : rows.value(QString::fromLatin1(symbol.m_symbol)))
        {
            const st_Position* position = PositionOf(model.item(r, 1)->data().toInt(), symbol);
            if (position == nullptr)
                continue;
            const PositionColumns::Quotes quotes =
                PositionColumns::QuotesOf(*position, LogonPriceMult);
            for (int id : kQuoteColumns)
            {
                model.item(r, id - 1)->setText(
                    QString::fromLatin1(PositionColumns::CellText(id, *position, quotes).c_str()));
            }
        }
        if (++i % kUpdatesPerPaint == 0)
            QApplication::processEvents();
    }
    state.SetItemsProcessed(i);
}

} // namespace

BENCHMARK(Updates_Ours)->Name("Level1/Ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(Updates_PeerRows)->Name("Level1/PeerRows")->Unit(benchmark::kMicrosecond);
BENCHMARK(Updates_PeerItems)->Name("Level1/PeerItems")->Unit(benchmark::kMicrosecond);
