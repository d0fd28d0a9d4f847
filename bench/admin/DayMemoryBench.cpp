// A day's memory: 100,000 orders of a firm, each new, then filled, with its execution, its
// ticket and its account's position changed, through the stores and the events the order
// session fires, with the administrator's order, trade, ticket and position windows open (each
// keeps at most 10,000 rows), and the same day with no window open. Each gives the heap bytes
// held per order of the day (glibc's count of the bytes in use, so memory freed but kept by
// the allocator does not count) and the resident memory added per order. No peer: the figure
// is the measure, to be read against its last run.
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

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <string>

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

void RunDay(benchmark::State& state, bool windows)
{
    EnsureFirm();
    for (auto _ : state)
    {
        state.PauseTiming();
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
        state.ResumeTiming();
        for (int n = 0; n < kDayOrders; ++n)
        {
            TradeOrder(n);
            if ((n + 1) % kOrdersPerPaint == 0)
            {
                CWndFrm::ProcessIdleUpdates(1);
                QApplication::processEvents();
            }
        }
        state.PauseTiming();
        state.counters["heap_B/order"] =
            static_cast<double>(HeapInUse() - heap) / static_cast<double>(kDayOrders);
        state.counters["rss_B/order"] =
            static_cast<double>(ResidentBytes() - resident) / static_cast<double>(kDayOrders);
        if (windows && orders->GetPanel()->GetGrid()->GetRowCount() > 10001)
            state.SkipWithError("the order window passed its row cap");
        orders.reset();
        trades.reset();
        tickets.reset();
        positions.reset();
        ClearDay();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kDayOrders);
}

void DayWindows(benchmark::State& state)
{
    RunDay(state, true);
}

void DayStores(benchmark::State& state)
{
    RunDay(state, false);
}

} // namespace

BENCHMARK(DayWindows)
    ->Name("DayMemory100000/AdminWindowsOpen")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(DayStores)
    ->Name("DayMemory100000/NoWindow")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
