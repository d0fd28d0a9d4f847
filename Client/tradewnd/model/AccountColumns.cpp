/*
 * Gives the account window its column texts and decides which cells an update can fill. A column
 * id runs from 1 to kCount and is the key shared by the heading table, the tips, the alignment and
 * CellText. CellText answers in two stages: columns copied from the account or its balance block
 * depend on the update masks, and the remaining ones depend on whether the caller passes the sums,
 * which Sum makes beforehand.
 */
#include "AccountColumns.h"

#include "NumberFormat.h"
#include "st_Account.h"

#include <cstdio>
#include <cstring>

namespace AccountColumns {

namespace {

struct Column
{
    const char* heading;
    const char* dialog;
};

// The position in this table is the column id less 1, so moving or inserting an entry shifts every
// later id away from the case numbers in CellText and HeadingTip.
constexpr Column kColumns[kCount] = {
    {"Account", "Account name"},
    {"Type", "Account Type"},
    {"Realized", "Realized P/L"},
    {"Unrealize", "Unrealize P/L"},
    {"BP", "Buying Power"},
    {"Init BP", "Start Buying Power"},
    {"OverNight BP", "Start OverNight Buying Power"},
    {"Tickets", "Tickets number"},
    {"Shares", "Shares"},
    {"+LiqShr", "Add Liquidity Shares"},
    {"Status", "Status"},
    {"EcnFee", "Ecn Fee"},
    {"Equity", "Start Equity"},
    {"MarginEq", "Start Margin Equity"},
    {"OrderHoldBP", "Buying Power holds by Orders"},
    {"SecFee", "Sec Fee"},
    {"NasdFee", "Nasd Fee"},
    {"Commission", "Commission"},
    {"Net PL", "Net PL"},
    {"ONBP", "Overnight Buying Power"},
    {"PL Daily", "Equity change vs yestreday"},
    {"Unreal Daily", "Unrealized P/L vs Yesterday close"},
};

// Plain digits without thousands separators, unlike AccReport::Count.
std::string Count(int value)
{
    return std::to_string(value);
}

// bit counts from 0 at the lowest bit and must stay below 32, the width of the mask.
bool Bit(std::uint32_t mask, int bit)
{
    return (mask & (1u << bit)) != 0;
}

} // namespace

// Ids start at 1, so 0 and anything above kCount give an empty text instead of reading outside the
// table.
const char* Heading(int id)
{
    return id >= 1 && id <= kCount ? kColumns[id - 1].heading : "";
}

const char* DialogText(int id)
{
    return id >= 1 && id <= kCount ? kColumns[id - 1].dialog : "";
}

bool IsRightAligned(int id)
{
    return id != 1 && id != 2 && id != 11;
}

// With a multiplier of 4, a buying power of 40000 shows as 10000 for a cash account and as 40000
// for a margin account.
double ScaleBP(double value, const st_Account* account, int multiplier)
{
    if (account == nullptr || account->IsMargin())
        return value;
    return value / (multiplier == 0 ? 1 : multiplier);
}

// One call values the account for a whole row; pass its result to each CellText call of that row
// instead of valuing again per cell.
RowSums Sum(st_Account& account)
{
    return AccountFigures::Of(account);
}

const char* HeadingTip(int id)
{
    switch (id)
    {
    case 13:
        return "Start Equity: the equity at the open";
    case 14:
        return "Start Margin Equity: the margin equity at the open";
    case 21:
        return "Equity change vs yesterday: the day's P/L after commissions and fees, overnight "
               "positions from the previous close";
    default:
        return "";
    }
}

// nullopt differs from an empty string: it means this update has nothing for the cell. The first
// switch returns for every id it lists, so only the computed columns reach the second.
std::optional<std::string> CellText(int id, const st_Account* account, std::uint32_t accountMask,
                                    const st_AccBalance& balance, std::uint32_t balanceMask,
                                    const RowSums* sums, int multiplier)
{
    const auto bp = [&](double value) {
        return core::FormatMoney(ScaleBP(value, account, multiplier));
    };
    switch (id)
    {
    case 1:
        if (account && Bit(accountMask, 1))
            return std::string(account->AccName,
                               strnlen(account->AccName, sizeof account->AccName));
        return std::nullopt;
    case 2:
        // Type and Status both depend on bit 3 of the account mask, so they come due together.
        if (account && Bit(accountMask, 3))
            return std::string(account->GetKindText());
        return std::nullopt;
    case 11:
        if (account && Bit(accountMask, 3))
            return std::string(account->GetStatusText());
        return std::nullopt;
    case 3:
        if (Bit(balanceMask, 14))
            return core::FormatMoney(balance.RealizedPL);
        return std::nullopt;
    case 5:
        // The figure is a difference of two fields, so either bit makes it due. Bit 8 also governs
        // column 15, which shows HeldBP alone. With 50000 of buying power and 8000 held, 42000
        // goes on to the scaling.
        if (Bit(balanceMask, 6) || Bit(balanceMask, 8))
            return bp(balance.BuyingPower - balance.HeldBP);
        return std::nullopt;
    case 6:
        if (Bit(balanceMask, 1))
            return bp(balance.StartBP);
        return std::nullopt;
    case 7:
        if (Bit(balanceMask, 7))
            return bp(balance.StartOvernightBP);
        return std::nullopt;
    case 8:
        if (Bit(balanceMask, 13))
            return Count(balance.Tickets);
        return std::nullopt;
    case 13:
        if (Bit(balanceMask, 9))
            return core::FormatMoney(balance.StartEquity);
        return std::nullopt;
    case 14:
        if (Bit(balanceMask, 10))
            return core::FormatMoney(balance.StartMarginEquity);
        return std::nullopt;
    case 15:
        if (Bit(balanceMask, 8))
            return core::FormatMoney(balance.HeldBP);
        return std::nullopt;
    default:
        break;
    }
    // The masks play no part from here on: with sums every computed column is due, without them
    // none is.
    if (sums == nullptr)
        return std::nullopt;
    switch (id)
    {
    case 4:
        return core::FormatMoney(sums->unrealized);
    case 9:
        return Count(sums->countedShares);
    case 10:
        return Count(sums->addedShares);
    case 12:
        return core::FormatMoney(sums->ecnFee);
    case 16:
        return core::FormatMoney(sums->secFee);
    case 17:
        return core::FormatMoney(sums->nasdFee);
    case 18:
        // The venue fees are left out because column 12 shows them separately.
        return core::FormatMoney(sums->CommissionLessEcn());
    case 19:
        // The day's net P/L as the risk window and the P/L report count it: the commissions
        // include the venue fees.
        return core::FormatMoney(sums->NetPL());
    case 20:
        // Scaled like the other buying power columns, so a cash account sees it divided by the
        // multiplier.
        return bp(sums->overnightLeft);
    case 21:
        return core::FormatMoney(sums->DayPL());
    case 22:
        return core::FormatMoney(sums->dayUnrealized);
    default:
        return std::nullopt;
    }
}

} // namespace AccountColumns
