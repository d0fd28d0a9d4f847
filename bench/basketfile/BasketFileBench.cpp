// A trader loads a basket file prepared in a spreadsheet: 5,000 lines read, each into a
// predefined order entered and saved in the manager and a grid row, then one redraw. Ours:
// CBasketLoaderPanel::LoadFile into a basket window. Peer: QFile and QTextStream read the
// lines, QString::split cuts the fields, and each line becomes a row of a QStandardItemModel
// shown by a QTableView, then one redraw.
#include "CBasketGridPanel.h"
#include "CBasketLoaderPanel.h"
#include "CCfgFile.h"
#include "CGridCtrl.h"
#include "CPerDefOrderManager.h"
#include "CSystem.h"
#include "OffscreenApp.h"
#include "frmPerDefOrder.h"
#include "st_Account.h"

#include <QApplication>
#include <QFile>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextStream>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

constexpr int kLines = 5000;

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

void Load_Peer(benchmark::State& state)
{
    const QString path = QString::fromStdString(BasketPath());
    QStandardItemModel model;
    QTableView view;
    view.setModel(&model);
    view.resize(900, 600);
    view.show();
    for (auto _ : state)
    {
        state.PauseTiming();
        model.clear();
        QApplication::processEvents();
        state.ResumeTiming();
        QFile file(path);
        file.open(QIODevice::ReadOnly | QIODevice::Text);
        QTextStream in(&file);
        model.setHorizontalHeaderLabels(in.readLine().split(QLatin1Char(',')));
        while (!in.atEnd())
        {
            QList<QStandardItem*> row;
            for (const QString& field : in.readLine().split(QLatin1Char(',')))
                row.append(new QStandardItem(field.trimmed()));
            model.appendRow(row);
        }
        view.viewport()->update();
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

} // namespace

BENCHMARK(Load_Ours)->Name("BasketFileLoad/Ours")->Unit(benchmark::kMillisecond);
BENCHMARK(Load_Peer)->Name("BasketFileLoad/Peer")->Unit(benchmark::kMillisecond);
