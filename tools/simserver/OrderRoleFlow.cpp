// The order server's simulated flow: the fixture traders send orders by themselves, so an
// administrator watching the firm sees orders, fills, trades, tickets and positions arrive.
// Most orders are limits at the touch that fill at once; the others rest a few cents away,
// and now and then one of those is cancelled. I/O thread, as the rest of the role.
#include "OrderRole.h"

#include <algorithm>
#include <cmath>

namespace simserver {

namespace {

// Every fourth step cancels a resting flow order instead of sending one, when there is one.
constexpr uint32_t kCancelEvery = 4;
// One order in four rests away from the touch.
constexpr uint32_t kRestEvery = 4;
constexpr int32_t kShareLots[] = {100, 200, 300, 500};
// How many symbols of the market's universe the flow trades.
constexpr std::size_t kFlowSymbols = 6;
// Every so many steps a trader asks for a manual order instead.
constexpr uint32_t kManualEvery = 15;
// Every so many steps a trader sends an order on an account he may not trade, which the
// broker rejects.
constexpr uint32_t kRejectEvery = 19;
// An access entry's right to enter orders.
constexpr int32_t kTradeRight = 0x08;

bool IsOpenAccount(const SimAccount& account)
{
    return (account.flags & (account_flag::kOpen | account_flag::kDeleted)) == account_flag::kOpen;
}

} // namespace

void OrderRole::ScheduleFlow()
{
    const auto pause =
        std::chrono::milliseconds(60000 / std::max<uint32_t>(1, m_options.flowPerMinute));
    m_flowTimer->expires_after(pause);
    m_flowTimer->async_wait([this](const asio::error_code& ec) {
        if (ec || !m_flowTimer)
            return;
        FlowStep();
        ScheduleFlow();
    });
}

void OrderRole::FlowStep()
{
    ++m_flowSteps;
    if (m_flowSteps % kCancelEvery == 0)
    {
        std::vector<int32_t> resting;
        for (const auto& [id, o] : m_orders)
        {
            if ((o.status & order_flag::kOpen) && o.leaves > 0 && o.clientSeq < 0)
                resting.push_back(id);
        }
        if (!resting.empty())
        {
            const int32_t id = resting[m_flowRng() % resting.size()];
            OnCancel(nullptr, id, 0);
            return;
        }
    }

    // The open traders who may trade an open account of their own, and the accounts no
    // trader may trade: closed or deleted.
    std::vector<SimAccess> traders;
    for (const SimAccess& entry : m_store.access)
    {
        const FixtureUser* user = m_store.FindUserById(entry.trader);
        const SimAccount* account = m_store.FindAccount(entry.account);
        if ((entry.permissions & kTradeRight) && user &&
            (user->trader.flags & trader_flag::kOpen) && account && IsOpenAccount(*account))
            traders.push_back(entry);
    }
    std::vector<int32_t> closed;
    for (const SimAccount& account : m_store.accounts)
    {
        if (!IsOpenAccount(account))
            closed.push_back(account.accountId);
    }
    std::vector<std::string> symbols = m_market->Universe();
    if (traders.empty() || symbols.empty())
        return;
    symbols.resize(std::min(symbols.size(), kFlowSymbols));
    SimAccess who = traders[m_flowRng() % traders.size()];
    const bool reject = m_flowSteps % kRejectEvery == 0 && !closed.empty();
    if (reject)
        who.account = closed[m_flowRng() % closed.size()];
    const std::string& symbol = symbols[m_flowRng() % symbols.size()];
    const bool buy = m_flowRng() % 2 == 0;
    double bid = 0, ask = 0;
    uint32_t bidSize = 0, askSize = 0;
    m_market->Touch(symbol, bid, ask, bidSize, askSize);
    double price = buy ? ask : bid;
    if (price <= 0)
        return;
    // A resting order sits a few cents inside its own side of the market.
    if (m_flowRng() % kRestEvery == 0)
        price = buy ? bid - 0.05 * static_cast<double>(1 + m_flowRng() % 4)
                    : ask + 0.05 * static_cast<double>(1 + m_flowRng() % 4);
    if (price <= 0)
        return;
    if (m_flowSteps % kManualEvery == 0 && !reject)
    {
        FlowManualOrder(who, symbol, price);
        return;
    }

    SimOrder order;
    order.trader = who.trader;
    order.account = who.account;
    order.enteredBy = who.trader;
    if (const FixtureUser* user = m_store.FindUserById(who.trader))
        order.branch = user->trader.branch;
    // The flow's own orders carry negative client sequences, so it finds them again.
    order.clientSeq = -static_cast<int32_t>(m_flowSteps);
    order.route = "SIMX";
    order.status = buy ? order_flag::kBuy : 0;
    order.qty = kShareLots[m_flowRng() % std::size(kShareLots)];
    order.symbol = symbol;
    order.exchange = 'Q';
    order.price = std::round(price * 100.0) / 100.0;
    order.tif = 0xFFFB; // DAY
    order.showQty = order.qty;
    OnNewOrder(nullptr, who.trader, order, 0);
}

} // namespace simserver
