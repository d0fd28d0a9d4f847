/*
 * Closes positions in steps driven by timer ticks. Start cancels open orders through m_orders and
 * fills m_queue, Tick sends the closing orders and counts m_countdown down, and SettleTick counts
 * m_settle down after the run. Remember must come before Start, since the queued items copy the
 * route and strategy kept there. Pick and RefuseLongSymbols prepare the picks and touch no run
 * state.
 */
#include "CoverRun.h"

#include "COrderSession.h"
#include "PositionFlatten.h"
#include "st_Account.h"
#include "st_Order.h"

#include <cstdio>
#include <cstdlib>

void CoverRun::Orders::Cancel(const st_Order& order)
{
    COrderSession().CancelOrder(order, 0);
}

int CoverRun::Orders::Send(std::int32_t account, const char* symbol, int shares, const char* route,
                           int strategy)
{
    return flatten::SendCoverOrder(account, symbol, shares, route, strategy);
}

// A passed Orders is not owned and must outlive the run.
CoverRun::CoverRun(Orders* orders) : m_orders(orders != nullptr ? orders : &m_defaultOrders) {}

bool CoverRun::Pick(std::int32_t accountId, std::string symbol, int type, CoverPick& pick)
{
    if (!symbol.empty() && symbol[0] == '*')
        symbol.erase(0, 1);
    const st_Position* position = GetPosition(accountId, symbol.c_str(), type);
    const int shares = position == nullptr ? 0 : position->Shares;
    if (shares == 0)
        return false;
    // A type 3 position with Shares 300 gives -300.
    pick = CoverPick{symbol, type, type == 3 ? -shares : shares};
    return true;
}

std::string CoverRun::RefuseLongSymbols(std::vector<CoverPick>& picks)
{
    std::string refused;
    for (auto it = picks.begin(); it != picks.end();)
    {
        if (it->symbol.size() <= kMaxSymbol)
        {
            ++it;
            continue;
        }
        refused += (refused.empty() ? "" : ", ") + it->symbol;
        it = picks.erase(it);
    }
    if (refused.empty())
        return refused;
    return "These positions cannot be covered here: their symbols are longer than an order "
           "carries.\r\n" +
           refused;
}

void CoverRun::Remember(const std::string& route, int strategy)
{
    m_route = route;
    m_strategy = strategy;
}

bool CoverRun::Start(std::int32_t accountId, const std::vector<CoverPick>& picks)
{
    if (IsRunning())
        return false;
    for (const CoverPick& pick : picks)
    {
        // Skipped before the cancel loop, so the open orders of such a symbol stay in place.
        if (pick.symbol.size() > kMaxSymbol)
            continue;
        std::vector<st_Order*> open;
        GetOpenOrderShares(accountId, pick.symbol.c_str(), &open);
        for (const st_Order* order : open)
            m_orders->Cancel(*order);
        st_CoverItem item{};
        item.account = accountId;
        item.type = static_cast<std::uint8_t>(pick.type);
        std::snprintf(item.symbol, sizeof item.symbol, "%s", pick.symbol.c_str());
        std::snprintf(item.route, sizeof item.route, "%s", m_route.c_str());
        item.strategy = m_strategy;
        m_queue.push_back(item);
    }
    if (m_queue.empty())
        return false;
    m_countdown = kCoverTicks;
    m_settle = 0;
    return true;
}

CoverRun::TickResult CoverRun::Tick()
{
    TickResult result;
    if (m_countdown <= 0)
        return result;
    if (!m_queue.empty())
    {
        int sent = 0;
        for (st_CoverItem& item : m_queue)
        {
            // An item with open orders left is passed over in this tick, since those orders could
            // still fill and change the shares to close.
            if (item.account == -1 || GetOpenOrderShares(item.account, item.symbol) != 0)
                continue;
            const st_Position* position = GetPosition(item.account, item.symbol, item.type);
            // The position is read afresh, since fills after Start may have changed its shares.
            int shares = position == nullptr ? 0 : position->Shares;
            if (item.type == 3)
                shares = -shares;
            // A position closed meanwhile needs no order.
            if (shares != 0 &&
                m_orders->Send(item.account, item.symbol, shares, item.route, item.strategy) != 1)
                result.failed = true;
            // Marked done even when Send failed, so the order is not tried again.
            item.account = -1;
            // The absolute value keeps a long 300 and a short -300 from adding up to 0, which
            // would end the run.
            sent += std::abs(shares);
        }
        if (sent == 0)
            m_countdown = 0;
    }
    if (m_countdown > 0)
        --m_countdown;
    // Reached by the last of the 20 ticks or by one that sent nothing; the emptied queue lets the
    // next Start begin afresh.
    if (m_countdown == 0)
    {
        m_queue.clear();
        m_settle = kSettleTicks;
        result.ended = true;
    }
    return result;
}

bool CoverRun::SettleTick()
{
    // True as well when no settling is under way.
    if (m_settle <= 0)
        return true;
    return --m_settle == 0;
}
