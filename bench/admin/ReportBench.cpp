// The report export of a day of 100,000 trades, each with its ticket and its order. CSV: ours
// reads the stores and saves the three files, each to a temporary file synced to disk and then
// renamed over the old one; the peer writes the same lines from the stores through a
// QTextStream on a QSaveFile, which saves the same way. The database export gives its rows per
// second; the full export (files and tables) gives the share of its time that holds the GUI thread
// (Collect, then each batch of the tables' rows) and the longest such stretch. The trades alone at
// 100,000 and at 1,000,000 (the 100,000 above and 900,000 more): the trades' CSV file, ours against
// the same QTextStream writer on a QSaveFile, and the trades' table, ours against the floor of
// SQLite's own shell importing our CSV file into a new database ("sqlite3 <db> .import --csv").
// Ours reads the store into batches of rows on one thread while another binds them into a new
// file beside Report.db, copies over the rows of the other report tables the file held from the
// cases before, syncs the file and renames it over the old one; the shell parses the CSV text
// into a table of its own in a database made for it. Each gives its rows per second and its peak
// memory above what the process held before (Linux: VmHWM after a reset through
// /proc/self/clear_refs; the shell's as it prints its own). Their rows per second are on wall time.
// Every case first makes the stores hold its own day, whatever ran before it.
#include "CSystem.h"
#include "ReportExport.h"
#include "TempFolder.h"
#include "st_Account.h"
#include "st_Branch.h"
#include "st_Order.h"
#include "st_Ticket.h"
#include "st_Trade.h"
#include "st_Trader.h"

#include <QSaveFile>
#include <QString>
#include <QTextStream>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <optional>
#include <spawn.h>
#include <string>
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

st_Trade MakeTrade(int i)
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
    return trade;
}

// The 100,000 orders and tickets of the day, and its first `trades` trades.
void EnsureDay(int trades = kRecords)
{
    static bool once = [] {
        GetSystem().SetConfigFolder(Folder().Path().c_str());
        std::atexit([] {
            ClearTicketStore();
            FreeTrades();
            FreeStoredOrders();
        });
        return true;
    }();
    (void)once;
    if (OrderStore.GetCount() != kRecords || TicketStore.GetCount() != kRecords ||
        !GetOrder(500000) || !GetTicket(900000 + kRecords - 1))
    {
        FreeStoredOrders();
        ClearTicketStore();
        for (int i = 0; i < kRecords; ++i)
        {
            const st_Trade trade = MakeTrade(i);
            st_Order order{};
            order.OrderID = trade.OrderID;
            order.Trader = 101;
            order.Account = 1001;
            order.Branch = 1;
            std::strcpy(order.route, "SIMX");
            std::memcpy(order.symb, trade.symb, sizeof order.symb);
            order.StatusBit = st_Order::kBuy | st_Order::kExecuted;
            order.qty = trade.qty;
            order.price = trade.price;
            order.c_date = trade.c_date;
            StoreOrder(order, st_Order::kFullMask);
            st_Ticket ticket{};
            ticket.TicketID = 900000 + i;
            ticket.TradeID = trade.TradeID;
            ticket.Trader = 101;
            ticket.Account = 1001;
            ticket.Branch = 1;
            std::strcpy(ticket.route, "SIMX");
            std::memcpy(ticket.symb, trade.symb, sizeof ticket.symb);
            ticket.StatusBit = st_Ticket::kBuy;
            ticket.qty = trade.qty;
            ticket.price = trade.price;
            ticket.commission = 1.25;
            ticket.RouteFee = 0.3;
            ticket.time = trade.c_date;
            ticket.Upsert(st_Ticket::kFullMask);
        }
    }
    if (TradeStore.GetCount() != trades || !GetTrade(700000) || !GetTrade(700000 + trades - 1))
    {
        FreeTrades();
        for (int i = 0; i < trades; ++i)
            MakeTrade(i).Upsert(st_Trade::kFullMask);
    }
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
    auto& clock = GetSystem().GetServerClock();
    for (auto _ : state)
    {
        // The files outlive the stream that writes them.
        QSaveFile tickets(QString::fromStdString(Folder() / "PeerTickets.csv"));
        QSaveFile trades(QString::fromStdString(Folder() / "PeerTrades.csv"));
        QSaveFile orders(QString::fromStdString(Folder() / "PeerOrders.csv"));
        if (!tickets.open(QIODevice::WriteOnly))
            state.SkipWithError("cannot write");
        QTextStream out(&tickets);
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
        if (!tickets.commit())
            state.SkipWithError("cannot save");
        if (!trades.open(QIODevice::WriteOnly))
            state.SkipWithError("cannot write");
        out.setDevice(&trades);
        PeerTrades(out);
        if (!trades.commit())
            state.SkipWithError("cannot save");
        if (!orders.open(QIODevice::WriteOnly))
            state.SkipWithError("cannot write");
        out.setDevice(&orders);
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
        if (!orders.commit())
            state.SkipWithError("cannot save");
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
        rows += TicketStore.GetCount() + TradeStore.GetCount() + OrderStore.GetCount();
        benchmark::DoNotOptimize(job.Run());
    }
    state.counters["rows/s"] =
        benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
}

void FullExport(benchmark::State& state)
{
    EnsureDay();
    using Clock = std::chrono::steady_clock;
    Clock::duration gui{}, all{}, longest{};
    // The stretches the GUI thread is held: Collect, then each batch of the tables' rows.
    auto held = [&](auto&& work) {
        const auto start = Clock::now();
        work();
        const auto spent = Clock::now() - start;
        gui += spent;
        longest = std::max(longest, spent);
    };
    const ReportExport::StoreReader reader = [&](const std::function<void()>& read) {
        held(read);
        return true;
    };
    for (auto _ : state)
    {
        const auto start = Clock::now();
        std::optional<ReportExport> job;
        held([&] {
            job.emplace(
                ReportExport::Collect(Settings(ReportSettings::kCsv | ReportSettings::kDatabase),
                                      ReportDbPath(Folder().Path())));
        });
        benchmark::DoNotOptimize(job->Run({}, reader));
        all += Clock::now() - start;
    }
    using Ms = std::chrono::duration<double, std::milli>;
    state.counters["gui_share"] = Ms(gui).count() / Ms(all).count();
    state.counters["gui_max_ms"] = Ms(longest).count();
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

// The peak resident memory that body adds to the process, in MB. The heap first gives back
// what earlier cases freed, which body could otherwise reuse unseen.
template <class Body> double PeakMb(Body&& body)
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = StatusKb("VmRSS");
    body();
    return static_cast<double>(StatusKb("VmHWM") - before) / 1024.0;
}

void Report(benchmark::State& state, double peakMb)
{
    state.counters["rows/s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * state.range(0)), benchmark::Counter::kIsRate);
    state.counters["peak_MB"] = peakMb;
}

ReportSettings TradesOnly(std::uint32_t format)
{
    return {ReportSettings::kTrades | format, Folder().Path()};
}

void TradesCsv_Ours(benchmark::State& state)
{
    EnsureDay(static_cast<int>(state.range(0)));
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

void TradesCsv_Peer(benchmark::State& state)
{
    EnsureDay(static_cast<int>(state.range(0)));
    double peak = 0;
    for (auto _ : state)
        peak = std::max(peak, PeakMb([&] {
                            QSaveFile file(QString::fromStdString(Folder() / "PeerTrades.csv"));
                            if (!file.open(QIODevice::WriteOnly))
                                state.SkipWithError("cannot write");
                            QTextStream out(&file);
                            out.setRealNumberPrecision(6);
                            PeerTrades(out);
                            if (!file.commit())
                                state.SkipWithError("cannot save");
                        }));
    Report(state, peak);
}

void TradesDb_Ours(benchmark::State& state)
{
    EnsureDay(static_cast<int>(state.range(0)));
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
// same rows into a table. The shell then prints its own peak (VmHWM), as the resource usage of
// a child spawned from this large process counts this process's pages until its exec.
void TradesDb_PeerSqliteImport(benchmark::State& state)
{
    EnsureDay(static_cast<int>(state.range(0)));
    const std::string csv = Folder() / "Trades.csv";
    ReportExport::Collect(TradesOnly(ReportSettings::kCsv), ReportDbPath(Folder().Path())).Run();
    const std::string db = Folder() / "Import.db";
    const std::string printed = Folder() / "ImportPeak.txt";
    const std::string command = ".import --csv " + csv + " rptTrades";
    const std::string peak = ".system grep VmHWM /proc/$PPID/status";
    char* argv[] = {const_cast<char*>("sqlite3"), const_cast<char*>(db.c_str()),
                    const_cast<char*>(command.c_str()), const_cast<char*>(peak.c_str()), nullptr};
    posix_spawn_file_actions_t output;
    posix_spawn_file_actions_init(&output);
    posix_spawn_file_actions_addopen(&output, 1, printed.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    long peakKb = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::remove(db.c_str());
        state.ResumeTiming();
        pid_t pid = 0;
        int status = 0;
        if (posix_spawnp(&pid, "sqlite3", &output, nullptr, argv, environ) != 0 ||
            waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        {
            state.SkipWithError("sqlite3 .import failed (is the sqlite3 shell installed?)");
            break;
        }
        std::ifstream in(printed);
        std::string key;
        long kb = 0;
        in >> key >> kb;
        peakKb = std::max(peakKb, kb);
    }
    posix_spawn_file_actions_destroy(&output);
    Report(state, static_cast<double>(peakKb) / 1024.0);
}

} // namespace

BENCHMARK(Csv_Ours)->Name("ReportCsv100000/Ours")->Unit(benchmark::kMillisecond);
BENCHMARK(Csv_Peer)->Name("ReportCsv100000/Peer")->Unit(benchmark::kMillisecond);
BENCHMARK(Database)->Name("ReportDb100000")->Unit(benchmark::kMillisecond);
BENCHMARK(FullExport)->Name("ReportFullExport100000")->Unit(benchmark::kMillisecond);
BENCHMARK(TradesCsv_Ours)
    ->Name("ReportTradesCsv/Ours")
    ->Arg(kRecords)
    ->Arg(kMillion)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK(TradesCsv_Peer)
    ->Name("ReportTradesCsv/Peer")
    ->Arg(kRecords)
    ->Arg(kMillion)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK(TradesDb_Ours)
    ->Name("ReportTradesDb/Ours")
    ->Arg(kRecords)
    ->Arg(kMillion)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK(TradesDb_PeerSqliteImport)
    ->Name("ReportTradesDb/PeerSqliteImport")
    ->Arg(kRecords)
    ->Arg(kMillion)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
