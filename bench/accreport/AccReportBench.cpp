// The P/L report built from the stores and shown, per build. Ours: CAccReportWnd::BuildReport
// (AccReport over the trade store, then its grid). Two peers make the same sums per symbol in a
// std::unordered_map, sort them and show their texts under a QTableView whose columns are then
// sized to their contents: "PeerItems" writes them into a QStandardItemModel item by item while
// the view is attached, "PeerTable" gives them to a table model over a vector of rows in one
// reset. The ratio is taken against the faster.
// 20,000 open trades of one account in 500 symbols, half of them sells.
#include "AccReport.h"
#include "CAccReportWnd.h"
#include "CSystem.h"
#include "OffscreenApp.h"
#include "TextRowsModel.h"
#include "st_Account.h"
#include "st_Trade.h"

#include <QApplication>
#include <QStandardItemModel>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kTrades = 20000;
constexpr int kSymbols = 500;
constexpr int kReportColumns = AccReport::kColumns;
constexpr int kFilledColumns = 9; // the columns the peers fill

void EnsureData()
{
    // Kept to the end of the process: Qt's own statics go before a static application would.
    static QApplication* app = [] {
        auto* made = bench::EnsureOffscreenApplication("bench_accreport");
        auto* account = new st_Account{};
        account->AccountId = 1001;
        std::strcpy(account->AccName, "ACC1001");
        account->AccFlags = 1;
        AccountStore.Add(1001, account);
        for (int id = 1; id <= kTrades; ++id)
        {
            st_Trade t{};
            t.TradeID = id;
            t.Account = 1001;
            t.StatusBit = st_Trade::kOpen | (id % 2 ? st_Trade::kBuy : 0);
            t.qty = 100 + id % 7;
            t.price = 10.0 + (id % 97) / 100.0;
            t.e_date = id;
            t.askprice = 0.25;
            std::snprintf(t.symb, sizeof t.symb, "S%03d", id % kSymbols);
            t.Upsert(st_Trade::kFullMask);
        }
        return made;
    }();
    (void)app;
}

void Build_Ours(benchmark::State& state)
{
    EnsureData();
    CAccReportWnd report(1001);
    for (auto _ : state)
        report.BuildReport();
}

struct PeerSums
{
    int trades = 0;
    int bought = 0;
    int sold = 0;
    double boughtValue = 0;
    double soldValue = 0;
    double price = 0;
    int time = 0;
    double fees = 0;
};

// The report's rows as the peers make them: the sums per symbol, sorted by symbol, as texts.
std::vector<std::array<QString, kReportColumns>> PeerRows(double rate)
{
    std::unordered_map<std::string, PeerSums> sums;
    for (auto* node = TradeStore.GetFirst(); node; node = TradeStore.GetNext(node))
    {
        const st_Trade& t = *node->value;
        if (!t.IsOpenUnallocated() || t.Account != 1001)
            continue;
        PeerSums& s = sums[t.symb];
        ++s.trades;
        if (t.IsBuy())
        {
            s.bought += t.qty;
            s.boughtValue += t.qty * t.price;
        }
        else
        {
            s.sold += t.qty;
            s.soldValue += t.qty * t.price;
            s.fees += t.qty * t.price * rate / 1e6 + t.qty / 1e4;
        }
        if (t.e_date > s.time)
        {
            s.time = t.e_date;
            s.price = t.price;
        }
        s.fees += t.GetEcnFee();
    }
    std::vector<std::pair<std::string, PeerSums>> sorted(sums.begin(), sums.end());
    std::sort(sorted.begin(), sorted.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::array<QString, kReportColumns>> rows;
    rows.reserve(sorted.size() + 1);
    for (const auto& [symbol, s] : sorted)
    {
        const int net = s.bought - s.sold;
        const double pl = s.soldValue - s.boughtValue + net * s.price - s.fees;
        const std::string cells[] = {symbol,
                                     AccReport::Count(s.trades),
                                     AccReport::Count(s.bought),
                                     AccReport::Money(s.bought ? s.boughtValue / s.bought : 0, 3),
                                     AccReport::Count(s.sold),
                                     AccReport::Money(s.sold ? s.soldValue / s.sold : 0, 3),
                                     AccReport::Count(net),
                                     AccReport::Money(s.price, 3),
                                     AccReport::Money(pl, 2)};
        auto& row = rows.emplace_back();
        for (int column = 0; column < kFilledColumns; ++column)
            row[static_cast<std::size_t>(column)] = QString::fromLatin1(cells[column].c_str());
    }
    rows.emplace_back()[0] = QStringLiteral("TOTAL");
    return rows;
}

void Build_PeerItems(benchmark::State& state)
{
    EnsureData();
    QStandardItemModel model(0, AccReport::kColumns);
    QTableView view;
    view.setModel(&model);
    const double rate = GetSystem().GetValueFeeRate();
    for (auto _ : state)
    {
        const auto rows = PeerRows(rate);
        model.setRowCount(0);
        model.setRowCount(static_cast<int>(rows.size()));
        for (int row = 0; row < static_cast<int>(rows.size()); ++row)
        {
            const auto& texts = rows[static_cast<std::size_t>(row)];
            for (int column = 0; column < kFilledColumns; ++column)
            {
                if (!texts[static_cast<std::size_t>(column)].isEmpty())
                    model.setItem(row, column,
                                  new QStandardItem(texts[static_cast<std::size_t>(column)]));
            }
        }
        view.resizeColumnsToContents();
    }
}

void Build_PeerTable(benchmark::State& state)
{
    EnsureData();
    bench::TextRowsModel<kReportColumns> model;
    QTableView view;
    view.setModel(&model);
    const double rate = GetSystem().GetValueFeeRate();
    for (auto _ : state)
    {
        model.Reset(PeerRows(rate));
        view.resizeColumnsToContents();
    }
}

} // namespace

BENCHMARK(Build_Ours)->Name("Build/Ours")->Unit(benchmark::kMillisecond);
BENCHMARK(Build_PeerItems)->Name("Build/PeerItems")->Unit(benchmark::kMillisecond);
BENCHMARK(Build_PeerTable)->Name("Build/PeerTable")->Unit(benchmark::kMillisecond);
