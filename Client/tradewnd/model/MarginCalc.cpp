/*
 * Works out how far an account's margin requirement exceeds its equity and words the ways to close
 * the gap. Calculate gets the requirement from the account, stops early when equity covers it, and
 * otherwise walks a copy of the positions. Each position line answers for the whole gap by itself,
 * so the lines are alternatives and not steps to add up. SharesLine does the rounding and handles
 * a missing price or rate for all of them.
 */
#include "MarginCalc.h"

#include "st_Account.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr double kFloorRate = 0.4;

std::string Format(const char* format, auto... args)
{
    char line[160];
    std::snprintf(line, sizeof line, format, args...);
    return line;
}

// The line for selling or covering ceil(amount / (rate x price)) shares: a position without a
// price or rate has no share count, and neither has one too large for an int.
std::string SharesLine(const char* format, const char* symbol, double amount, double rate,
                       double price)
{
    // Rounded up, since a fraction less would not meet the amount. An amount of 5000 at rate 0.4
    // and price 30 needs 416.67 shares, so the line says 417 with a value of 12510. NAN marks the
    // case that cannot be calculated.
    const double shares = price > 0 && rate > 0 ? std::ceil(amount / rate / price) : NAN;
    // The bound lies below the largest int (2147483647), which keeps the cast that follows in
    // range.
    if (!std::isfinite(shares) || std::fabs(shares) > 2e9)
        return Format("no price for %s", symbol);
    const int count = static_cast<int>(shares);
    // The format has to take a string, an int and a double in this order; nothing checks it
    // against the arguments.
    return Format(format, symbol, count, count * price);
}

} // namespace

bool margincalc::Calculate(std::int32_t accountId, std::vector<std::string>& lines)
{
    lines.clear();
    st_Account* account = GetAccount(accountId);
    if (account == nullptr)
        return false;
    const int marked = account->MarkLargePositions();
    const double r1 = account->CalcMarginNeed(marked > 0 ? 1 : 0);
    // r1 is the requirement used for the gap. r0 is the figure without the marking, and equals r1
    // when no position is marked.
    const double r0 = marked > 0 ? account->CalcMarginNeed(0) : r1;
    const double equity = account->Balance.MarginEquity;
    const double need = r1 - equity;
    lines.push_back(
        Format("InitReq:%g,CurrReq:%g", account->Balance.BalDouble5, account->Balance.MarginReq));
    // With a requirement of 30000 and equity of 25000 the need is 5000; at 0 or below the account
    // gets no position lines.
    if (need <= 0)
    {
        lines.emplace_back("This account is OK!");
        return true;
    }
    lines.push_back(Format("for CASH to put in: need---> %.2f$", need));

    const std::vector<st_Position> positions = CopyPositions(accountId);
    for (const st_Position& p : positions)
    {
        // The symbol may fill its field without a terminator, so the precision limits the read and
        // the buffer has one byte more.
        char symbol[sizeof p.Symbol + 1];
        std::snprintf(symbol, sizeof symbol, "%.*s", static_cast<int>(sizeof p.Symbol), p.Symbol);
        const double price = p.GetMarkPrice();
        const bool shortPos = p.PosType == 3;
        if (p.PosType == 1)
        {
            // Type 1 is taken at rate 1: each share sold counts with its full price.
            lines.push_back(SharesLine("for sell %s,type 1,need to sell %d shares value %g", symbol,
                                       need, 1, price));
        }
        else if ((p.PosType == 2 || shortPos) && marked == 1 && (p.PosLocal & 1))
        {
            const double floorRate = p.GetMarginRate(kFloorRate);
            const double rate = p.GetMarginRate(0);
            // All three in shares: the whole position less the margin equity, and the sales
            // that meet the need at the floored and at the plain rate.
            const double a = price > 0 ? (p.Shares * price - equity) / price : NAN;
            const double b = price > 0 && floorRate > 0 ? (r1 - equity) / floorRate / price : NAN;
            const double c = price > 0 && rate > 0 ? (r0 - equity) / rate / price : NAN;
            // When a exceeds b the answer is b; otherwise it is the larger of a and c. With 1000
            // shares at 50, equity 30000, r1 40000, r0 36000, floored rate 0.4 and plain rate
            // 0.25, a is 400, b 500 and c 480, so the line says 480. Without a price all three are
            // NAN, both comparisons fail, and the last SharesLine reports the missing price.
            if (a > b)
                lines.push_back(
                    SharesLine(shortPos ? "for Cover *%s,type 3 ,need to sell %d shares value %g"
                                        : "for sell *%s,type 2,need to sell %d shares value %g",
                               symbol, r1 - equity, floorRate, price));
            else if (c < a)
                lines.push_back(SharesLine(
                    shortPos ? "for Cover *%s,type 3,need to sell %d shares value %g, just switch "
                               "to none consern"
                             : "for sell *%s,type 2,need to sell %d shares value %g, just switch "
                               "to none consern",
                    symbol, p.Shares * price - equity, 1, price));
            else
                lines.push_back(SharesLine(
                    shortPos ? "for Cover *%s,type 3,need to sell %d shares value %g, also switch "
                               "to none consern"
                             : "for sell *%s,type 2,need to sell %d shares value %g, also switch "
                               "to none consern",
                    symbol, r0 - equity, rate, price));
        }
        else if (p.PosType == 2 || shortPos)
        {
            // The floor applies here as soon as any position is marked, in step with the argument
            // that r1 was calculated with.
            lines.push_back(SharesLine(
                shortPos ? "for Cover %s,type 3,need to sell %d shares value %g"
                         : "for sell %s,type 2,need to sell %d shares value %g",
                symbol, r1 - equity, p.GetMarginRate(marked > 0 ? kFloorRate : 0), price));
        }
    }
    return true;
}
