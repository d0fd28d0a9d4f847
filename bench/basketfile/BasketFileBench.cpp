// A trader loads a basket file prepared in a spreadsheet: 5,000 lines read, each into a
// predefined order entered and saved in the manager and a grid row, then one redraw. Ours:
// CBasketLoaderPanel::LoadFile into a basket window. Two peers, each reading the lines with
// QFile and QTextStream and cutting the fields with QString::split, shown by a QTableView, then
// one redraw: "PeerItems" makes each line a row of a QStandardItemModel appended while the view
// is attached; "PeerTable" gathers the rows' texts in a vector and gives them to a table model
// in one reset. The ratio is taken against the faster.
#include "CBasketGridPanel.h"
#include "CBasketLoaderPanel.h"
#include "CCfgFile.h"
#include "CGridCtrl.h"
#include "CPerDefOrderManager.h"
#include "CSystem.h"
#include "OffscreenApp.h"
#include "TextRowsModel.h"
#include "frmPerDefOrder.h"
#include "st_Account.h"

#include <QApplication>
#include <QFile>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextStream>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kLines = 5000;
constexpr int kFields = 13; // the file's columns

// The file, written once, with the program state it loads into.
const std::string& BasketPath()
{
    static const std::string path = [] {
        bench::EnsureOffscreenApplication("bench_basketfile");
        Tovalin_GetCfg()->RmAll();
        auto* account = new st_Account{};
        account->AccountId = 1001;
        std::snprintf(account->AccName, sizeof account->AccName, "ACC1001");
        AccountStore.Add(1001, account);
        new CPerDefOrderManager;
        const std::string file = GetSystem().GetConfigFolder() + "/basket.csv";
        std::ofstream out(file, std::ios::binary);
        out << "OrderId,Action,Symbol,Share,Price_Def,Status,Route,Account,BasketId,Triggers,"
               "OrderType,StopPrice,TIF\r\n";
        for (int i = 0; i < kLines; ++i)
        {
            char line[200];
            std::snprintf(line, sizeof line,
                          "pdo %d,%s,S%03d,%d,Bid-0.0%d,Enable,SIMX,ACC1001,,,LIMIT,,DAY\r\n", i,
                          i % 2 ? "BUY" : "SELL", i % 200, 100 + i % 7 * 100, i % 10);
            out << line;
        }
        return file;
    }();
    return path;
}

// Empties the manager and the configuration of what a load entered.
void Forget()
{
    CPerDefOrderManager& manager = *CPerDefOrderManager::GetInstance();
    for (auto* node = manager.m_orders.GetFirst(); node; node = manager.m_orders.GetNext(node))
        delete node->value;
    manager.m_orders.RemoveAll();
    Tovalin_GetCfg()->RmAll();
}

void Load_Ours(benchmark::State& state)
{
    const std::string& path = BasketPath();
    frmPerDefOrder wnd;
    wnd.resize(900, 600);
    wnd.show();
    wnd.GetGridPanel()->GetTimer()->stop();
    for (auto _ : state)
    {
        state.PauseTiming();
        Forget();
        wnd.GetGridPanel()->OnRefreshView();
        QApplication::processEvents();
        state.ResumeTiming();
        benchmark::DoNotOptimize(wnd.GetLoaderPanel()->LoadFile(path));
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

// Both peers' loop: per iteration, untimed, clear() and the events; then the file's heading to
// heading(fields), each line's fields to line(fields), loaded(), one redraw.
template <typename Clear, typename Heading, typename Line, typename Loaded>
void RunPeerLoads(benchmark::State& state, QTableView& view, Clear clear, Heading heading,
                  Line line, Loaded loaded)
{
    const QString path = QString::fromStdString(BasketPath());
    view.resize(900, 600);
    view.show();
    for (auto _ : state)
    {
        state.PauseTiming();
        clear();
        QApplication::processEvents();
        state.ResumeTiming();
        QFile file(path);
        file.open(QIODevice::ReadOnly | QIODevice::Text);
        QTextStream in(&file);
        heading(in.readLine().split(QLatin1Char(',')));
        while (!in.atEnd())
            line(in.readLine().split(QLatin1Char(',')));
        loaded();
        view.viewport()->update();
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

void Load_Peer(benchmark::State& state)
{
    BasketPath(); // the application before the peer's widgets, whichever case runs first
    QStandardItemModel model;
    QTableView view;
    view.setModel(&model);
    RunPeerLoads(
        state, view, [&] { model.clear(); },
        [&](const QStringList& fields) { model.setHorizontalHeaderLabels(fields); },
        [&](const QStringList& fields) {
            QList<QStandardItem*> row;
            for (const QString& field : fields)
                row.append(new QStandardItem(field.trimmed()));
            model.appendRow(row);
        },
        [] {});
}

void Load_PeerTable(benchmark::State& state)
{
    using Model = bench::TextRowsModel<kFields>;
    BasketPath();
    Model model;
    QTableView view;
    view.setModel(&model);
    std::vector<Model::Row> rows;
    RunPeerLoads(
        state, view, [&] { model.Reset({}); },
        [&](const QStringList& fields) {
            std::array<QString, kFields> headings;
            for (int field = 0; field < kFields && field < fields.size(); ++field)
                headings[static_cast<std::size_t>(field)] = fields[field];
            model.SetHeadings(headings);
            rows.clear();
            rows.reserve(kLines);
        },
        [&](const QStringList& fields) {
            Model::Row& row = rows.emplace_back();
            for (int field = 0; field < kFields && field < fields.size(); ++field)
                row[static_cast<std::size_t>(field)] = fields[field].trimmed();
        },
        [&] { model.Reset(std::move(rows)); });
    if (model.rowCount() != kLines)
        state.SkipWithError("the table peer lost lines");
}

} // namespace

BENCHMARK(Load_Ours)->Name("BasketFileLoad/Ours")->Unit(benchmark::kMillisecond);
BENCHMARK(Load_Peer)->Name("BasketFileLoad/PeerItems")->Unit(benchmark::kMillisecond);
BENCHMARK(Load_PeerTable)->Name("BasketFileLoad/PeerTable")->Unit(benchmark::kMillisecond);
