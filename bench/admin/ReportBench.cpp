// The report export of a day of 100,000 trades, each with its ticket and its order. CSV: ours
// reads the stores and writes the three files; the peer writes the same lines from the stores
// through a QTextStream on a QFile. The database export gives its rows per second; the full
// export (files and tables) gives the share of its time spent reading the stores, the part
// that runs on the GUI thread. A day of 1,000,000 trades (the 100,000 above and 900,000 more):
// the trades' CSV file, ours against the same QTextStream writer, and the trades' table, ours
// (reading the store and writing the table) against the floor of SQLite's own shell importing
// our CSV file into a new database ("sqlite3 <db> .import --csv"); each gives its rows per
// second and its peak memory above what the process held before (Linux: VmHWM after a reset
// through /proc/self/clear_refs; the shell's from its resource usage).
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
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace {

constexpr int kRecords = 100000;
constexpr int kMillion = 1000000;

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
            ReportExport::Collect(Settings(ReportSettings::kCsv), ReportDbPath(Folder().Path()))
                .Run());
}

QString Name(int (*lookup)(std::int32_t, char*), std::int32_t id)
{
    char buffer[16] = {};
    lookup(id, buffer);
    return QString::fromLatin1(buffer);
}

// The peer's trade lines, as ours writes them.
void PeerTrades(QTextStream& out)
{
    auto& clock = GetSystem().GetServerClock();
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
        PeerTrades(out);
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
        const auto job = ReportExport::Collect(Settings(ReportSettings::kDatabase),
                                               ReportDbPath(Folder().Path()));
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
        const auto job =
            ReportExport::Collect(Settings(ReportSettings::kCsv | ReportSettings::kDatabase),
                                  ReportDbPath(Folder().Path()));
        const auto collected = Clock::now();
        benchmark::DoNotOptimize(job.Run());
        gui += collected - start;
        worker += Clock::now() - collected;
    }
    state.counters["gui_share"] = std::chrono::duration<double>(gui).count() /
                                  std::chrono::duration<double>(gui + worker).count();
}

// The day grown to 1,000,000 trades: 900,000 more after the 100,000 of the day's cases, which
// run first.
void EnsureMillion()
{
    EnsureDay();
    static bool ready = [] {
        for (int i = kRecords; i < kMillion; ++i)
        {
            st_Trade trade{};
            trade.TradeID = 700000 + i;
            trade.OrderID = 500000 + i;
            trade.Trader = 101;
            trade.Account = 1001;
            trade.Branch = 1;
            std::strcpy(trade.route, "SIMX");
            std::snprintf(trade.symb, sizeof trade.symb, "Y%04d", i % 5000);
            trade.StatusBit = st_Trade::kBuy | st_Trade::kOpen;
            trade.qty = 100 + i % 900;
            trade.price = 10 + (i % 1000) / 100.0;
            trade.c_date = 1700000000 + i;
            trade.Upsert(st_Trade::kFullMask);
        }
        return true;
    }();
    (void)ready;
}

// A line of /proc/self/status in kB ("VmRSS", "VmHWM").
long StatusKb(const char* key)
{
    std::ifstream in("/proc/self/status");
    const std::string prefix = std::string(key) + ":";
    for (std::string line; std::getline(in, line);)
    {
        if (line.rfind(prefix, 0) == 0)
            return std::atol(line.c_str() + prefix.size());
    }
    return 0;
}

// The peak resident memory that body adds to the process, in MB.
template <class Body> double PeakMb(Body&& body)
{
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = StatusKb("VmRSS");
    body();
    return static_cast<double>(StatusKb("VmHWM") - before) / 1024.0;
}

void Report(benchmark::State& state, double peakMb)
{
    state.counters["rows/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kMillion, benchmark::Counter::kIsRate);
    state.counters["peak_MB"] = peakMb;
}

ReportSettings TradesOnly(std::uint32_t format)
{
    return {ReportSettings::kTrades | format, Folder().Path()};
}

void CsvMillion_Ours(benchmark::State& state)
{
    EnsureMillion();
    double peak = 0;
    for (auto _ : state)
        peak = std::max(peak, PeakMb([] {
                            benchmark::DoNotOptimize(
                                ReportExport::Collect(TradesOnly(ReportSettings::kCsv),
                                                      ReportDbPath(Folder().Path()))
                                    .Run());
                        }));
    Report(state, peak);
}

void CsvMillion_Peer(benchmark::State& state)
{
    EnsureMillion();
    double peak = 0;
    for (auto _ : state)
        peak = std::max(peak, PeakMb([&] {
                            QFile file(QString::fromStdString(Folder() / "PeerTrades.csv"));
                            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                                state.SkipWithError("cannot write");
                            QTextStream out(&file);
                            out.setRealNumberPrecision(6);
                            PeerTrades(out);
                        }));
    Report(state, peak);
}

void DbMillion_Ours(benchmark::State& state)
{
    EnsureMillion();
    double peak = 0;
    for (auto _ : state)
        peak = std::max(peak, PeakMb([] {
                            benchmark::DoNotOptimize(
                                ReportExport::Collect(TradesOnly(ReportSettings::kDatabase),
                                                      ReportDbPath(Folder().Path()))
                                    .Run());
                        }));
    Report(state, peak);
}

// SQLite's shell importing our trades' CSV into a new database: the floor for writing the
// same rows into a table.
void DbMillion_PeerSqliteImport(benchmark::State& state)
{
    EnsureMillion();
    const std::string csv = Folder() / "Trades.csv";
    ReportExport::Collect(TradesOnly(ReportSettings::kCsv), ReportDbPath(Folder().Path())).Run();
    const std::string db = Folder() / "Import.db";
    long peakKb = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::remove(db.c_str());
        state.ResumeTiming();
        const std::string command = ".import --csv " + csv + " rptTrades";
        char* argv[] = {const_cast<char*>("sqlite3"), const_cast<char*>(db.c_str()),
                        const_cast<char*>(command.c_str()), nullptr};
        pid_t pid = 0;
        int status = 0;
        rusage usage{};
        if (posix_spawnp(&pid, "sqlite3", nullptr, nullptr, argv, environ) != 0 ||
            wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        {
            state.SkipWithError("sqlite3 .import failed (is the sqlite3 shell installed?)");
            break;
        }
        peakKb = std::max(peakKb, usage.ru_maxrss);
    }
    Report(state, static_cast<double>(peakKb) / 1024.0);
}

} // namespace

BENCHMARK(Csv_Ours)->Name("ReportCsv100000/Ours")->Unit(benchmark::kMillisecond);
BENCHMARK(Csv_Peer)->Name("ReportCsv100000/Peer")->Unit(benchmark::kMillisecond);
BENCHMARK(Database)->Name("ReportDb100000")->Unit(benchmark::kMillisecond);
BENCHMARK(FullExport)->Name("ReportFullExport100000")->Unit(benchmark::kMillisecond);
BENCHMARK(CsvMillion_Ours)
    ->Name("ReportCsv1000000/Ours")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(CsvMillion_Peer)
    ->Name("ReportCsv1000000/Peer")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(DbMillion_Ours)
    ->Name("ReportDb1000000/Ours")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(DbMillion_PeerSqliteImport)
    ->Name("ReportDb1000000/PeerSqliteImport")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
