// The report export of a day of 100,000 trades, each with its ticket and its order. CSV: ours
// reads the stores and writes the three files; the peer writes the same lines from the stores
// through a QTextStream on a QFile. The database export gives its rows per second; the full
// export (files and tables) gives the share of its time spent reading the stores, the part
// that runs on the GUI thread.
#include "CSystem.h"
#include "ReportExport.h"
#include "TempFolder.h"
#include "st_Account.h"
#include "st_Branch.h"
#include "st_Order.h"
#include "st_Ticket.h"
#include "st_Trade.h"
#include "st_Trader.h"

#include <QFile>
#include <QString>
#include <QTextStream>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kRecords = 100000;

platform::TempFolder& Folder()
{
    static platform::TempFolder folder;
    return folder;
}

void EnsureDay()
{
    static bool ready = [] {
        GetSystem().SetConfigFolder(Folder().Path().c_str());
        for (int i = 0; i < kRecords; ++i)
        {
            st_Order order{};
            order.OrderID = 500000 + i;
            order.Trader = 101;
            order.Account = 1001;
            order.Branch = 1;
            std::strcpy(order.route, "SIMX");
            std::snprintf(order.symb, sizeof order.symb, "Y%04d", i % 5000);
            order.StatusBit = st_Order::kBuy | st_Order::kExecuted;
            order.qty = 100 + i % 900;
            order.price = 10 + (i % 1000) / 100.0;
            order.c_date = 1700000000 + i;
            StoreOrder(order, st_Order::kFullMask);
            st_Trade trade{};
            trade.TradeID = 700000 + i;
            trade.OrderID = order.OrderID;
            trade.Trader = 101;
            trade.Account = 1001;
            trade.Branch = 1;
            std::strcpy(trade.route, "SIMX");
            std::memcpy(trade.symb, order.symb, sizeof trade.symb);
            trade.StatusBit = st_Trade::kBuy | st_Trade::kOpen;
            trade.qty = order.qty;
            trade.price = order.price;
            trade.c_date = order.c_date;
            trade.Upsert(st_Trade::kFullMask);
            st_Ticket ticket{};
            ticket.TicketID = 900000 + i;
            ticket.TradeID = trade.TradeID;
            ticket.Trader = 101;
            ticket.Account = 1001;
            ticket.Branch = 1;
            std::strcpy(ticket.route, "SIMX");
            std::memcpy(ticket.symb, order.symb, sizeof ticket.symb);
            ticket.StatusBit = st_Ticket::kBuy;
            ticket.qty = order.qty;
            ticket.price = order.price;
            ticket.commission = 1.25;
            ticket.RouteFee = 0.3;
            ticket.time = order.c_date;
            ticket.Upsert(st_Ticket::kFullMask);
        }
        std::atexit([] {
            ClearTicketStore();
            FreeTrades();
            FreeStoredOrders();
        });
        return true;
    }();
    (void)ready;
}

ReportSettings Settings(std::uint32_t format)
{
    return {ReportSettings::kTickets | ReportSettings::kTrades | ReportSettings::kOrders | format,
            Folder().Path()};
}

void Csv_Ours(benchmark::State& state)
{
    EnsureDay();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ReportExport::Collect(Settings(ReportSettings::kCsv), ReportDbPath()).Run());
}

QString Name(int (*lookup)(std::int32_t, char*), std::int32_t id)
{
    char buffer[16] = {};
    lookup(id, buffer);
    return QString::fromLatin1(buffer);
}

void Csv_Peer(benchmark::State& state)
{
    EnsureDay();
    auto open = [](QFile& file, const char* name) {
        file.setFileName(QString::fromStdString(Folder() / name));
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    };
    auto& clock = GetSystem().GetServerClock();
    for (auto _ : state)
    {
        QFile file;
        if (!open(file, "PeerTickets.csv"))
            state.SkipWithError("cannot write");
        QTextStream out(&file);
        out.setRealNumberPrecision(6);
        out << "TicketID,TradeID,Trader,Account,Branch,route,bkrsym,rrno,B/S,SHORT,Market,symb,"
               "qty,price,commission,RouteFee,time\r\n";
        for (auto* n = TicketStore.GetFirst(); n; n = TicketStore.GetNext(n))
        {
            const st_Ticket& t = *n->value;
            out << t.TicketID << ',' << t.TradeID << ',' << Name(GetTraderName, t.Trader) << ','
                << Name(GetAccountName, t.Account) << ','
                << QString::fromStdString(GetBranchText(t.Branch, true)) << ',' << t.route << ",,"
                << ',' << ((t.StatusBit & st_Ticket::kBuy) ? "B" : "S") << ",N,Lmt," << t.symb
                << ',' << t.qty << ',' << t.price << ',' << t.commission << ',' << t.RouteFee << ','
                << QString::fromStdString(clock.FmtDateTime(t.time)) << "\r\n";
        }
        out.flush();
        file.close();
        if (!open(file, "PeerTrades.csv"))
            state.SkipWithError("cannot write");
        out.setDevice(&file);
        out << "TradeID,OrderID,Trader,Account,Branch,route,bkrsym,rrno,B/S,SHORT,Market,symb,"
               "qty,price,time\r\n";
        for (auto* n = TradeStore.GetFirst(); n; n = TradeStore.GetNext(n))
        {
            const st_Trade& t = *n->value;
            out << t.TradeID << ',' << t.OrderID << ',' << Name(GetTraderName, t.Trader) << ','
                << Name(GetAccountName, t.Account) << ','
                << QString::fromStdString(GetBranchText(t.Branch, true)) << ',' << t.route << ",,,"
                << (t.IsBuy() ? "B" : "S") << ",N,Lmt," << t.symb << ',' << t.qty << ',' << t.price
                << ',' << QString::fromStdString(clock.FmtDateTime(t.c_date)) << "\r\n";
        }
        out.flush();
        file.close();
        if (!open(file, "PeerOrders.csv"))
            state.SkipWithError("cannot write");
        out.setDevice(&file);
        out << "OrderID,Trader,Account,Branch,route,bkrsym,rrno,B/S,SHORT,Market,stop,symb,qty,"
               "lvsqty,price,stopprice,trailprice,time\r\n";
        for (auto* n = OrderStore.GetFirst(); n; n = OrderStore.GetNext(n))
        {
            const st_Order& o = *n->value;
            out << o.OrderID << ',' << Name(GetTraderName, o.Trader) << ','
                << Name(GetAccountName, o.Account) << ','
                << QString::fromStdString(GetBranchText(o.Branch, true)) << ',' << o.route << ",,,"
                << ((o.StatusBit & st_Order::kBuy) ? "B" : "S") << ",N,Lmt,," << o.symb << ','
                << o.qty << ',' << o.lvsqty << ',' << o.price << ',' << o.stopprice << ','
                << o.trailprice << ',' << QString::fromStdString(clock.FmtDateTime(o.c_date))
                << "\r\n";
        }
        out.flush();
    }
}

void Database(benchmark::State& state)
{
    EnsureDay();
    std::int64_t rows = 0;
    for (auto _ : state)
    {
        const auto job = ReportExport::Collect(Settings(ReportSettings::kDatabase), ReportDbPath());
        rows += static_cast<std::int64_t>(job.Tickets().rows.size() + job.Trades().rows.size() +
                                          job.Orders().rows.size());
        benchmark::DoNotOptimize(job.Run());
    }
    state.counters["rows/s"] =
        benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
}

void FullExport(benchmark::State& state)
{
    EnsureDay();
    using Clock = std::chrono::steady_clock;
    Clock::duration gui{}, worker{};
    for (auto _ : state)
    {
        const auto start = Clock::now();
        const auto job = ReportExport::Collect(
            Settings(ReportSettings::kCsv | ReportSettings::kDatabase), ReportDbPath());
        const auto collected = Clock::now();
        benchmark::DoNotOptimize(job.Run());
        gui += collected - start;
        worker += Clock::now() - collected;
    }
    state.counters["gui_share"] = std::chrono::duration<double>(gui).count() /
                                  std::chrono::duration<double>(gui + worker).count();
}

} // namespace

BENCHMARK(Csv_Ours)->Name("ReportCsv100000/Ours")->Unit(benchmark::kMillisecond);
BENCHMARK(Csv_Peer)->Name("ReportCsv100000/Peer")->Unit(benchmark::kMillisecond);
BENCHMARK(Database)->Name("ReportDb100000")->Unit(benchmark::kMillisecond);
BENCHMARK(FullExport)->Name("ReportFullExport100000")->Unit(benchmark::kMillisecond);
