// A day's memory: 100,000 orders of a firm, each new, then filled, with its execution, its
// ticket and its account's position changed, through the stores and the events the order
// session fires, with the administrator's order, trade, ticket and position windows open (each
// keeps at most 10,000 rows), and the same day with no window open. Each gives the heap bytes
// held per order of the day (glibc's count of the bytes in use, so memory freed but kept by
// the allocator does not count) and the resident memory added per order. No peer: the figure
// is the measure, to be read against its last run.
// Every repetition runs in a fresh process: the program starts itself again with the case's
// name and a pipe, and the new process runs that one day and nothing else and sends back its
// figures, the day's time (the case's time) and its CPU time (day_cpu_ms). A day run after
// another in the same process would reuse the cell pool and the record chunks the first one
// left and look cheaper than a trader's day.
#include "CMgmtGrid.h"
#include "COrderMgmtDlg.h"
#include "COrderSession.h"
#include "CSystem.h"
#include "EventBuses.h"
#include "OffscreenApp.h"
#include "WndAdmin.h"
#include "st_Account.h"
#include "st_Order.h"
#include "st_Ticket.h"
#include "st_Trade.h"
#include "st_Trader.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int kDayOrders = 100000;
constexpr int kOrdersPerPaint = 50;
constexpr int kDayAccounts = 20;
constexpr std::int32_t kFirstDayId = 3000000;

void EnsureFirm()
{
    static bool ready = [] {
        bench::EnsureOffscreenApplication("bench_admin");
        for (int i = 0; i < kDayAccounts; ++i)
        {
            const std::int32_t id = 5000 + i;
            if (GetAccount(id) != nullptr)
                continue;
            auto* account = new st_Account{};
            account->AccountId = id;
            std::snprintf(account->AccName, sizeof account->AccName, "DAY%d", id);
            account->AccFlags = 1;
            AccountStore.Add(id, account);
        }
        GetSystem().GetLogonTrader().TraderFlags |= 1 | st_Trader::kAdmin;
        return true;
    }();
    (void)ready;
}

std::size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

std::size_t ResidentBytes()
{
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
    {
        if (line.rfind("VmRSS:", 0) == 0)
            return static_cast<std::size_t>(std::atol(line.c_str() + 6)) * 1024;
    }
    return 0;
}

// Order n of the day: its new order, its fill, its execution, its ticket and its position.
void TradeOrder(int n)
{
    const std::int32_t id = kFirstDayId + n;
    const std::int32_t account = 5000 + n % kDayAccounts;
    st_Order order{};
    order.OrderID = id;
    order.Trader = 100;
    order.Account = account;
    order.stentrid = 100;
    std::strcpy(order.route, "SIMX");
    std::snprintf(order.symb, sizeof order.symb, "D%03d", n % 400);
    std::snprintf(order.Cloid, sizeof order.Cloid, "%d", id);
    order.StatusBit = st_Order::kOpen | st_Order::kAccepted | (n % 2 ? st_Order::kBuy : 0);
    order.qty = 100 + n % 900;
    order.lvsqty = order.qty;
    order.price = 10 + (n % 100) * 0.01;
    order.Tif = st_Order::kTifDay;
    order.c_date = 1700000000 + n;
    COrderSession session;
    st_Order* stored = StoreOrder(order, st_Order::kFullMask);
    session.NotifyOrder(*stored, st_Order::kFullMask);
    stored->StatusBit = st_Order::kExecuted | (n % 2 ? st_Order::kBuy : 0);
    stored->lvsqty = 0;
    session.NotifyOrder(*stored, st_Order::kFullMask);

    st_Trade trade{};
    trade.TradeID = id;
    trade.OrderID = id;
    trade.Trader = 100;
    trade.Account = account;
    std::strcpy(trade.route, "SIMX");
    std::memcpy(trade.symb, order.symb, sizeof trade.symb);
    trade.StatusBit = st_Trade::kOpen | (n % 2 ? st_Trade::kBuy : 0);
    trade.qty = order.qty;
    trade.price = order.price;
    trade.c_date = order.c_date;
    FireEvent(EvTrade, trade.Upsert(st_Trade::kFullMask), static_cast<int>(st_Trade::kFullMask));

    st_Ticket ticket{};
    ticket.TicketID = id;
    ticket.TradeID = id;
    ticket.Trader = 100;
    ticket.Account = account;
    std::strcpy(ticket.route, "SIMX");
    std::memcpy(ticket.symb, order.symb, sizeof ticket.symb);
    ticket.StatusBit = n % 2 ? st_Ticket::kBuy : 0;
    ticket.qty = order.qty;
    ticket.price = order.price;
    ticket.time = order.c_date;
    FireEvent(EvTicket, ticket.Upsert(st_Ticket::kFullMask),
              static_cast<int>(st_Ticket::kFullMask));

    st_Position position{};
    position.AccountId = account;
    std::snprintf(position.Symbol, sizeof position.Symbol, "%s", order.symb);
    position.PosType = 2;
    position.Shares = 100 + n % 1000;
    position.Avgcost = order.price;
    StorePosition(position, 0xFFF);
}

void ClearDay()
{
    ClearTicketStore();
    FreeTrades();
    FreeStoredOrders();
    FreePositions();
    malloc_trim(0);
}

// Set in the process started for one day: the pipe its figures go to.
constexpr char kChildFdVariable[] = "PELMORA_DAY_MEMORY_FD";

struct DayFigures
{
    double heapPerOrder = 0;
    double residentPerOrder = 0;
    double seconds = 0;
    double cpuSeconds = 0;
};

double ProcessCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The day itself, in the process started for it; false (with why) when the windows broke.
bool MeasureDay(bool windows, DayFigures& figures, std::string& error)
{
    EnsureFirm();
    ClearDay();
    std::unique_ptr<WndAdminOrder> orders;
    std::unique_ptr<WndAdminTrade> trades;
    std::unique_ptr<WndAdminTicket> tickets;
    std::unique_ptr<WndAdminPosition> positions;
    if (windows)
    {
        orders = std::make_unique<WndAdminOrder>();
        trades = std::make_unique<WndAdminTrade>();
        tickets = std::make_unique<WndAdminTicket>();
        positions = std::make_unique<WndAdminPosition>();
        for (QWidget* window : std::initializer_list<QWidget*>{orders.get(), trades.get(),
                                                               tickets.get(), positions.get()})
        {
            window->resize(1000, 500);
            window->show();
        }
        QApplication::processEvents();
    }
    const std::size_t heap = HeapInUse();
    const std::size_t resident = ResidentBytes();
    const auto start = std::chrono::steady_clock::now();
    const double cpu = ProcessCpuSeconds();
    for (int n = 0; n < kDayOrders; ++n)
    {
        TradeOrder(n);
        if ((n + 1) % kOrdersPerPaint == 0)
        {
            CWndFrm::ProcessIdleUpdates(1);
            QApplication::processEvents();
        }
    }
    figures.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    figures.cpuSeconds = ProcessCpuSeconds() - cpu;
    figures.heapPerOrder =
        static_cast<double>(HeapInUse() - heap) / static_cast<double>(kDayOrders);
    figures.residentPerOrder =
        static_cast<double>(ResidentBytes() - resident) / static_cast<double>(kDayOrders);
    if (windows && orders->GetPanel()->GetGrid()->GetRowCount() > 10001)
    {
        error = "the order window passed its row cap";
        return false;
    }
    return true;
}

// Starts this program again for the one case `name` and reads back its figures.
bool DayInFreshProcess(const std::string& name, DayFigures& figures, std::string& error)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
    {
        error = "no pipe";
        return false;
    }
    fcntl(pipeFds[0], F_SETFD, FD_CLOEXEC);
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
    {
        if (std::strncmp(*e, kChildFdVariable, sizeof kChildFdVariable - 1) != 0)
            env.emplace_back(*e);
    }
    env.push_back(std::string(kChildFdVariable) + "=" + std::to_string(pipeFds[1]));
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = "/proc/self/exe";
    std::string filter = "--benchmark_filter=^" + name + "/";
    std::string once = "--benchmark_repetitions=1";
    char* argv[] = {program.data(), filter.data(), once.data(), nullptr};

    // The child's own report would mix into this one's: it goes nowhere.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    std::string reply;
    char buffer[256];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        reply.append(buffer, static_cast<std::size_t>(n));
    close(pipeFds[0]);
    if (spawned != 0)
    {
        error = "the day's process did not start";
        return false;
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (reply.rfind("error ", 0) == 0)
    {
        error = reply.substr(6);
        return false;
    }
    if (std::sscanf(reply.c_str(), "%lf %lf %lf %lf", &figures.heapPerOrder,
                    &figures.residentPerOrder, &figures.seconds, &figures.cpuSeconds) != 4)
    {
        error = "the day's process sent no figures";
        return false;
    }
    return true;
}

void RunDay(benchmark::State& state, const std::string& name, bool windows)
{
    if (const char* fd = std::getenv(kChildFdVariable))
    {
        // The process started for this day: one day, its figures to the pipe.
        DayFigures figures;
        std::string error;
        const bool measured = MeasureDay(windows, figures, error);
        char reply[128];
        if (measured)
            std::snprintf(reply, sizeof reply, "%.3f %.3f %.6f %.6f", figures.heapPerOrder,
                          figures.residentPerOrder, figures.seconds, figures.cpuSeconds);
        else
            std::snprintf(reply, sizeof reply, "error %s", error.c_str());
        const int out = std::atoi(fd);
        if (write(out, reply, std::strlen(reply)) < 0)
            std::perror("day memory pipe");
        close(out);
        for (auto _ : state)
            state.SetIterationTime(figures.seconds);
        return;
    }
    for (auto _ : state)
    {
        DayFigures figures;
        std::string error;
        if (!DayInFreshProcess(name, figures, error))
        {
            state.SkipWithError(error.c_str());
            break;
        }
        state.SetIterationTime(figures.seconds);
        state.counters["heap_B/order"] = figures.heapPerOrder;
        state.counters["rss_B/order"] = figures.residentPerOrder;
        state.counters["day_cpu_ms"] = figures.cpuSeconds * 1000;
    }
    state.SetItemsProcessed(state.iterations() * kDayOrders);
}

constexpr char kWindowsCase[] = "DayMemory100000/AdminWindowsOpen";
constexpr char kStoresCase[] = "DayMemory100000/NoWindow";

void DayWindows(benchmark::State& state)
{
    RunDay(state, kWindowsCase, true);
}

void DayStores(benchmark::State& state)
{
    RunDay(state, kStoresCase, false);
}

} // namespace

BENCHMARK(DayWindows)
    ->Name(kWindowsCase)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();
BENCHMARK(DayStores)
    ->Name(kStoresCase)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();
