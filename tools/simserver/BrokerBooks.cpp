/*
 * Keeps the simulated broker's accounts: what a fill costs, how it changes positions and balance,
 * and how much money open orders tie up. ApplyFill closes opposite positions first and opens one
 * with the remainder, returning a Change; BookFill then posts that Change with the Charges from
 * ChargesOf to the balance. The functions work on the positions, orders and balance passed in, so
 * the caller owns all state.
 */
#include "BrokerBooks.h"

#include <algorithm>
#include <limits>

namespace simserver {

namespace {

// The broker's commission per share, at least a dollar a fill.
constexpr double kCommissionPerShare = 0.005;
// The minimum applies below 200 shares, where 200 * 0.005 reaches 1.0.
constexpr double kMinCommission = 1.0;
// Venue fees per share: the rebate for liquidity added, the fee for liquidity taken.
constexpr double kRebatePerShare = 0.002;
constexpr double kTakeFeePerShare = 0.003;
// An option's price is per share of its contract.
constexpr double kOptionContractSize = 100;
// Sell fees: dollars per million of value, and per share.
constexpr double kValueFeePerMillion = 25.7;
constexpr double kPerShareFee = 1.0 / 10000;

// What one closing step yields: the profit or loss, and the entry cost of the shares closed.
struct Closed
{
    double realized = 0;
    double cost = 0;
};

// Closes up to want shares of the position; what it closed comes off want.
Closed Close(SimPosition& p, int32_t& want, double price, double size)
{
    const int32_t shares = std::min(want, std::max(p.shares, 0));
    if (shares == 0)
        return {};
    // A short position gains when the price falls. For a long one, 100 shares bought at 10 and
    // sold at 12 give realized 200 and cost 1000.
    const double perShare = p.type == BrokerBooks::kShort ? p.avgCost - price : price - p.avgCost;
    Closed closed{perShare * shares * size, p.avgCost * shares * size};
    p.realized += closed.realized;
    p.shares -= shares;
    // The average has no meaning without shares; the next Open starts afresh.
    if (p.shares == 0)
        p.avgCost = 0;
    want -= shares;
    return closed;
}

// Opens shares at price on the position.
void Open(SimPosition& p, int32_t shares, double price)
{
    const int32_t held = std::max(p.shares, 0);
    // Average weighted by shares: 100 held at 10 plus 50 at 13 give 1650 / 150 = 11. shares must
    // be positive, or the divisor could be zero.
    p.avgCost = (p.avgCost * held + price * shares) / (held + shares);
    p.shares = held + shares;
}

std::vector<SimPosition>::iterator Find(std::vector<SimPosition>& positions, int32_t account,
                                        const std::string& symbol, uint8_t type)
{
    return std::find_if(positions.begin(), positions.end(), [&](const SimPosition& p) {
        return p.accountId == account && p.symbol == symbol && p.type == type;
    });
}

} // namespace

BrokerBooks::Charges BrokerBooks::ChargesOf(bool buy, bool addedLiquidity, int32_t qty,
                                            double price)
{
    Charges c;
    c.commission = std::max(kMinCommission, kCommissionPerShare * qty);
    // Negative when liquidity was added, because the rebate lowers the charges.
    c.ecnFee = (addedLiquidity ? -kRebatePerShare : kTakeFeePerShare) * qty;
    if (!buy)
    {
        // Selling 1000 shares at 50 costs 50000 * 25.7 / 1000000 = 1.285 here, plus 0.1 in the
        // per-share fee below.
        c.secFee = qty * price * kValueFeePerMillion / 1000000;
        c.nasdFee = qty * kPerShareFee;
    }
    return c;
}

uint8_t BrokerBooks::LongTypeOf(int32_t flags)
{
    return (flags & order_flag::kCash) ? kCash : kMargin;
}

// Finds the position or appends an empty one. Appending can reallocate the vector, so the result
// is an index, and iterators taken earlier must not be used afterwards.
std::size_t BrokerBooks::PositionIndex(std::vector<SimPosition>& positions, int32_t account,
                                       const std::string& symbol, uint8_t type)
{
    auto it = Find(positions, account, symbol, type);
    if (it != positions.end())
        return static_cast<std::size_t>(it - positions.begin());
    SimPosition p;
    p.accountId = account;
    p.symbol = symbol;
    p.type = type;
    positions.push_back(p);
    return positions.size() - 1;
}

BrokerBooks::Change BrokerBooks::ApplyFill(std::vector<SimPosition>& positions, int32_t account,
                                           const std::string& symbol, bool buy, uint8_t longType,
                                           int32_t qty, double price)
{
    Change change;
    // A symbol starting with '+' is treated as an option, with 100 shares to the contract.
    const double size = !symbol.empty() && symbol[0] == '+' ? kOptionContractSize : 1;
    int32_t rest = std::max(qty, 0);
    // The positions the fill closes first, then the one it opens with what is left.
    std::vector<uint8_t> closing;
    // A buy covers the short position. A sell takes from the given long type first, then from the
    // other one.
    if (buy)
        closing = {kShort};
    else
        closing = {longType, longType == kCash ? kMargin : kCash};
    for (uint8_t type : closing)
    {
        auto it = Find(positions, account, symbol, type);
        if (rest == 0 || it == positions.end() || it->shares <= 0)
            continue;
        const Closed closed = Close(*it, rest, price, size);
        change.realized += closed.realized;
        change.closedCost += closed.cost;
        change.changed.push_back(static_cast<std::size_t>(it - positions.begin()));
    }
    // Selling 150 with 100 held long closes the 100 and opens a short position of 50. A quantity
    // of zero or less leaves rest at 0 and changes nothing.
    if (rest > 0)
    {
        const std::size_t opened =
            PositionIndex(positions, account, symbol, buy ? longType : kShort);
        Open(positions[opened], rest, price);
        change.openedValue = price * rest * size;
        change.changed.push_back(opened);
    }
    return change;
}

int32_t BrokerBooks::ClosingShares(const std::vector<SimPosition>& positions, int32_t account,
                                   const std::string& symbol, bool buy, int32_t qty)
{
    int32_t closable = 0;
    for (const SimPosition& p : positions)
    {
        // A buy closes short positions, a sell closes long ones of either type.
        if (p.accountId == account && p.symbol == symbol && (p.type == kShort) == buy)
            closable += std::max(p.shares, 0);
    }
    return std::min(closable, std::max(qty, 0));
}

double BrokerBooks::HeldByOrders(const std::map<int32_t, SimOrder>& orders,
                                 const std::vector<SimPosition>& positions, int32_t account)
{
    // Shares still free to be covered, by symbol and side (true: the short ones a buy covers).
    std::map<std::pair<std::string, bool>, int32_t> cover;
    double held = 0;
    for (const auto& [id, o] : orders)
    {
        if (o.account != account || !(o.status & order_flag::kOpen) || o.leaves <= 0)
            continue;
        const bool buy = (o.status & order_flag::kBuy) != 0;
        const auto key = std::make_pair(o.symbol, buy);
        // The first order for a symbol and side fetches all closable shares; later ones share what
        // is left.
        auto it = cover.find(key);
        if (it == cover.end())
            it = cover
                     .emplace(key, ClosingShares(positions, account, o.symbol, buy,
                                                 std::numeric_limits<int32_t>::max()))
                     .first;
        // With 150 shares to cover, two orders of 100 in id order leave 0 and then 50 beyond the
        // cover.
        const int32_t beyond = std::max(0, o.leaves - it->second);
        it->second = std::max(0, it->second - o.leaves);
        // A sell without the short flag holds no money, but it has already used up cover above.
        if (!buy && !(o.status & order_flag::kShort))
            continue;
        const bool market = (o.status & order_flag::kMarket) != 0;
        const double price = market ? (buy ? o.askPrice : o.bidPrice) : o.price;
        held += beyond * price;
    }
    return held;
}

void BrokerBooks::BookFill(SimBalance& balance, const Change& change, const Charges& charges)
{
    const double charged = charges.commission + charges.ecnFee + charges.secFee + charges.nasdFee;
    balance.double14 += change.realized;
    balance.amounts[12] += charges.commission + charges.ecnFee;
    // For a closed long position, cost plus realized is the sale value: 1000 + 200 = 1200. The
    // value of newly opened shares and all charges come off.
    balance.amounts[6] += change.closedCost + change.realized - change.openedValue - charged;
}

} // namespace simserver
