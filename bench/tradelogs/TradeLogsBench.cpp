// Lines: 10,000 log lines from 4 threads into an open event log until the window shows the
// last. Ours: AddEventLogEntry and the window's posted refreshes. Peer: a QTableView over a
// QStandardItemModel; the writers add their lines to a locked batch and the first line of a
// batch posts one queued call, which appends the batch's last 300 lines, drops the rows past
// 300 from the top in one removeRows and scrolls to the bottom once.
// OpenLog: a trade log opening on an order log of 50,000 records, after one untimed opening
// that fills Qt's font and glyph caches on each side. Ours: wndTradeLog reading the open log.
// Two peers reading the same records and showing their texts newest first in a QTableView; the
// ratio is against the faster. PeerItems: the rows appended to a QStandardItemModel already
// under the view. PeerTable: the rows gathered in a vector and put into a QAbstractTableModel
// (TextRowsModel.h) with one model reset.
#include "CGridCtrl.h"
#include "CSystem.h"
#include "EventLogList.h"
#include "OffscreenApp.h"
#include "TextRowsModel.h"
#include "TradeLogRow.h"
#include "TradeWindows.h"
#include "st_AccAccess.h"
#include "st_Account.h"
#include "st_OrderEvent.h"
#include "wndEventLog.h"
#include "wndTradeLog.h"

#include <QApplication>
#include <QStandardItemModel>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr int kThreads = 4;
constexpr int kLines = 10000;
constexpr int kRecords = 50000;
constexpr int kKept = 300;

void EnsureApp()
{
    // Kept to the end of the process: Qt's own statics go before a static application would.
    static QApplication* app = [] {
        auto* made = bench::EnsureOffscreenApplication("bench_tradelogs");
        GetSystem().GetLogonTrader().TraderId = 101;
        auto* account = new st_Account{};
        account->AccountId = 1001;
        std::strcpy(account->AccName, "ACC1001");
        account->AccFlags = 1;
        AccountStore.Add(1001, account);
        st_AccAccess entry{};
        entry.TraderId = 101;
        entry.AccountId = 1001;
        entry.AccFlags = 9;
        AddAccAccess(entry);
        TradeWindows::Start();
        return made;
    }();
    (void)app;
}

// Runs the writers, each line a message of its own, and the event loop until done() holds.
template <class Write, class Done> void RunWriters(Write write, Done done)
{
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t)
    {
        writers.emplace_back([t, &write] {
            char message[32];
            for (int i = 0; i < kLines / kThreads; ++i)
            {
                std::snprintf(message, sizeof message, "%d:%d", t, i);
                write(message);
            }
        });
    }
    for (auto& writer : writers)
        writer.join();
    while (!done())
        QApplication::processEvents();
}

void Lines_Ours(benchmark::State& state)
{
    EnsureApp();
    auto* wnd = new wndEventLog;
    wnd->resize(600, 300);
    wnd->show();
    static int round = 0; // across runs: each round's last line is new to the list
    for (auto _ : state)
    {
        // A last line from here marks the end of the round: the window has shown the rest.
        const std::string last = "end " + std::to_string(++round);
        CGridCtrl* grid = wnd->GetGrid();
        bool added = false;
        RunWriters([](const char* message) { AddEventLogEntry("15:00:00", "Msg", message, 0); },
                   [&] {
                       if (!added)
                       {
                           added = true;
                           AddEventLogEntry("15:00:00", "Msg", last.c_str(), 0);
                       }
                       QApplication::processEvents();
                       return grid->GetItemText(grid->GetRowCount() - 1, 2) == last;
                   });
    }
    state.SetItemsProcessed(state.iterations() * kLines);
    delete wnd;
}

void Lines_Peer(benchmark::State& state)
{
    EnsureApp();
    QStandardItemModel model(0, 3);
    QTableView view;
    view.setModel(&model);
    view.resize(600, 300);
    view.show();
    std::mutex lock;
    std::vector<QString> batch;
    std::atomic<int> appended{0};
    const auto drain = [&] {
        std::vector<QString> lines;
        {
            std::lock_guard<std::mutex> hold(lock);
            lines.swap(batch);
        }
        // Lines that would scroll out of the kept rows at once are not made.
        const std::size_t skip = lines.size() > kKept ? lines.size() - kKept : 0;
        for (std::size_t i = skip; i < lines.size(); ++i)
            model.appendRow({new QStandardItem(QStringLiteral("15:00:00")),
                             new QStandardItem(QStringLiteral("Msg")),
                             new QStandardItem(lines[i])});
        if (model.rowCount() > kKept)
            model.removeRows(0, model.rowCount() - kKept);
        view.scrollToBottom();
        appended += static_cast<int>(lines.size());
    };
    for (auto _ : state)
    {
        appended = 0;
        RunWriters(
            [&](const char* message) {
                bool first = false;
                {
                    std::lock_guard<std::mutex> hold(lock);
                    first = batch.empty();
                    batch.push_back(QString::fromLatin1(message));
                }
                if (first)
                    QMetaObject::invokeMethod(&model, drain, Qt::QueuedConnection);
            },
            [&] {
                QApplication::processEvents();
                return appended.load() == kLines;
            });
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

// The order log of kRecords events, written once.
void EnsureOrderLog()
{
    static bool written = [] {
        GetSystem().OpenOrdLog();
        st_OrderEvent event{};
        event.Trader = 101;
        event.Account = 1001;
        std::strcpy(event.route, "SIMX");
        for (int i = 0; i < kRecords; ++i)
        {
            event.Flag = (1 + i % 12) | (i % 2 ? st_OrderEvent::kBuy : 0);
            event.OrderID = 10000 + i / 3;
            std::snprintf(event.symb, sizeof event.symb, "X%04d", i % 500);
            event.price = 10 + (i % 100) / 100.0;
            event.shares = 100 * (1 + i % 5);
            event.time = 1700000000 + i;
            GetSystem().WriteOrdLog(event);
        }
        return true;
    }();
    (void)written;
}

void OpenOurs()
{
    auto* wnd = new wndTradeLog;
    wnd->resize(800, 300);
    wnd->show();
    QApplication::processEvents();
    delete wnd;
}

void OpenLog_Ours(benchmark::State& state)
{
    EnsureApp();
    EnsureOrderLog();
    OpenOurs();
    for (auto _ : state)
        OpenOurs();
    state.SetItemsProcessed(state.iterations() * kRecords);
}

void OpenPeer()
{
    QStandardItemModel model(0, TradeLogRow::kColumns);
    QTableView view;
    view.setModel(&model);
    const auto events = CSystem::ReadOrdLog(GetSystem().GetOrdLogPath());
    for (auto event = events.rbegin(); event != events.rend(); ++event)
    {
        if (GetAccAccess(101, event->Account) == nullptr)
            continue;
        QList<QStandardItem*> items;
        for (const std::string& text : TradeLogRow::Texts(*event))
            items.append(new QStandardItem(QString::fromLatin1(text.c_str())));
        model.appendRow(items);
    }
    view.resize(800, 300);
    view.show();
    QApplication::processEvents();
}

void OpenTablePeer()
{
    bench::TextRowsModel<TradeLogRow::kColumns> model;
    QTableView view;
    view.setModel(&model);
    const auto events = CSystem::ReadOrdLog(GetSystem().GetOrdLogPath());
    std::vector<bench::TextRowsModel<TradeLogRow::kColumns>::Row> rows;
    rows.reserve(events.size());
    for (auto event = events.rbegin(); event != events.rend(); ++event)
    {
        if (GetAccAccess(101, event->Account) == nullptr)
            continue;
        const auto texts = TradeLogRow::Texts(*event);
        auto& row = rows.emplace_back();
        for (std::size_t col = 0; col < texts.size(); ++col)
            row[col] = QString::fromLatin1(texts[col].c_str());
    }
    model.Reset(std::move(rows));
    view.resize(800, 300);
    view.show();
    QApplication::processEvents();
}

template <void (*Open)()> void OpenLog_Peer(benchmark::State& state)
{
    EnsureApp();
    EnsureOrderLog();
    Open();
    for (auto _ : state)
        Open();
    state.SetItemsProcessed(state.iterations() * kRecords);
}

} // namespace

BENCHMARK(Lines_Ours)->Name("Lines/Ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Lines_Peer)->Name("Lines/Peer")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OpenLog_Ours)->Name("OpenLog/Ours")->Unit(benchmark::kMillisecond);
BENCHMARK(OpenLog_Peer<OpenPeer>)->Name("OpenLog/PeerItems")->Unit(benchmark::kMillisecond);
BENCHMARK(OpenLog_Peer<OpenTablePeer>)->Name("OpenLog/PeerTable")->Unit(benchmark::kMillisecond);
