#pragma once
// The simulated broker's books of positions and balances, kept the way the client values
// them: one position per account, symbol and position type, whose shares, average cost and
// realized P/L follow every fill, and a balance whose realized P/L, commissions with venue
// fees and buying power move with it. The order server books its fills here and the fixture
// books the day's seeded trades, so both tell one story. Plain functions; the caller's thread.

#include "SimRecords.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace simserver {

class BrokerBooks
{
public:
    // Position types.
    static constexpr uint8_t kCash = 1, kMargin = 2, kShort = 3;
    // The balance fields a fill changes: buying power (6), what working orders hold (8),
    // commissions (12), tickets (13) and realized P/L (14), with the account id (0).
    static constexpr uint32_t kFillBalanceMask =
        (1u << 0) | (1u << 6) | (1u << 8) | (1u << 12) | (1u << 13) | (1u << 14);
    // The balance fields an order's acceptance, replacement, cancel or reject changes.
    static constexpr uint32_t kHoldBalanceMask = (1u << 0) | (1u << 8);

    // What the broker charges for one fill: its commission, the venue's fee (a rebate when
    // negative, for liquidity added) and, on sells, the value fee and the per-share fee.
    struct Charges
    {
        double commission = 0;
        double ecnFee = 0;
        double secFee = 0;
        double nasdFee = 0;
    };

    // What one fill did to the positions.
    struct Change
    {
        double realized = 0;
        // Value of the shares the fill opened, and the cost of the shares it closed.
        double openedValue = 0;
        double closedCost = 0;
        // Indexes into the positions of those the fill changed, in the order it changed them.
        std::vector<std::size_t> changed;
    };

    static Charges ChargesOf(bool buy, bool addedLiquidity, int32_t qty, double price);

    // Books a fill of qty shares at price on the positions. A buy covers the short position
    // first and opens a long one of longType with what is left; a sell, short sale or not,
    // closes the long positions first (longType before the other) and opens a short one with
    // what is left. Opening adds to the average cost; closing realizes (price - cost) per long
    // share and (cost - price) per short share, times the contract size of an option ('+');
    // a flat position has no cost.
    static Change ApplyFill(std::vector<SimPosition>& positions, int32_t account,
                            const std::string& symbol, bool buy, uint8_t longType, int32_t qty,
                            double price);

    // Books a fill on the balance: its realized P/L, its commission and venue fee in the
    // commissions, and on the buying power the value of the shares opened taken, the cost of
    // those closed and the P/L given back, every charge taken.
    static void BookFill(SimBalance& balance, const Change& change, const Charges& charges);

    // The shares of a fill of qty that close positions (the short ones for a buy, the long
    // ones for a sell); the rest opens the other side.
    static int32_t ClosingShares(const std::vector<SimPosition>& positions, int32_t account,
                                 const std::string& symbol, bool buy, int32_t qty);

    // The buying power the account's working orders hold: a buy holds its leaves at its price
    // beyond the short shares it covers, a short sale beyond the long shares it sells (both
    // covers taken by the orders in id order); a plain sell holds nothing. A market order is
    // valued at the touch it was sent against.
    static double HeldByOrders(const std::map<int32_t, SimOrder>& orders,
                               const std::vector<SimPosition>& positions, int32_t account);

    // The long type of an order or trade flag word: cash with the cash bit, else margin.
    static uint8_t LongTypeOf(int32_t flags);

    // The position of the key, made flat when there is none.
    static std::size_t PositionIndex(std::vector<SimPosition>& positions, int32_t account,
                                     const std::string& symbol, uint8_t type);
};

} // namespace simserver
