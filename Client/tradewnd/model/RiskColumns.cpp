/*
 * Turns an account's valuation into the cells of its grid row and into the summary row. Collect
 * copies the figures once; Cell then formats and colours one column at a time from that copy, and
 * RiskTotals::Add sums the same copy for SummaryText. The column id ties these together: it is the
 * position in kColumns plus one and the case number in the switches. The colour and sound rules
 * compare plain numbers with the thresholds in RiskSettings, while TraderCell reads the shared
 * access store itself.
 */
#include "RiskColumns.h"

#include "AccountFigures.h"
#include "CLockedIntMap.h"
#include "NumberFormat.h"
#include "RiskSettings.h"
#include "st_AccAccess.h"
#include "st_Account.h"
#include "st_Branch.h"
#include "st_Trader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

struct ColumnText
{
    const char* name;
    const char* dialog; // null: the name
};

// The order is fixed: entry id - 1 belongs to id, and the user's column list stores these ids. A
// new column goes at the end, together with kCount and a case in Cell; moving an entry would put a
// heading over another column's figures.
constexpr ColumnText kColumns[RiskColumns::kCount] = {
    {"Trader", nullptr},
    {"Account", nullptr},
    {"Equity", nullptr},
    {"Marg Eq", nullptr},
    {"Req Eq", nullptr},
    {"MKV", nullptr},
    {"MEQ/Req", nullptr},
    {"EQ/Req", nullptr},
    {"MEQ/MKV", nullptr},
    {"EQ/MKV", nullptr},
    {"P&L", nullptr},
    {"Need", nullptr},
    {"MEQ/BP", nullptr},
    {"EQ/BP", nullptr},
    {"BP", nullptr},
    {"NBP", nullptr},
    {"TKTS", nullptr},
    {"EQ%", nullptr},
    {"Branch", nullptr},
    {"ECNFEE", nullptr},
    {"SECFEE", nullptr},
    {"NASDFEE", nullptr},
    {"InitBP", nullptr},
    {"BP%", nullptr},
    {"CurrHoldBP", nullptr},
    {"Share", "Total number of traded shares"},
    {"Comm", nullptr},
    {"Net P&L", nullptr},
    {"Re P&L", nullptr},
    {"Un P&L", nullptr},
    {"OpenOrders", "Number of Open Orders"},
    {"OrdBP", "Current Buying power held by open orders"},
    {"PosBP", "Current Buying power held by position"},
};

std::string Int(int value)
{
    return std::to_string(value);
}

// A percentage whose denominator must exceed guard; 9999 when it does not.
double Ratio(double numerator, double denominator, double guard)
{
    // 50 over 200 gives 25. A zero, tiny or negative denominator gives 9999, which lies above the
    // low limits used in Cell, so an account without positions is not coloured as short of equity.
    // A NaN denominator fails the comparison and gives 9999 as well.
    return denominator > guard ? numerator / denominator * 100 : 9999.0;
}

RiskCell MoneyCell(double value)
{
    // The raw value travels with the text so that the colour and sound rules need not parse the
    // formatted string.
    return {core::FormatMoney(value),
            std::isfinite(value) ? RiskCell::kRiskWhite : RiskColumns::kNotFinite, value};
}

RiskCell RatioCell(double value, double below, COLORREF colour)
{
    RiskCell cell = MoneyCell(value);
    // Strictly below: a ratio of exactly 100 against a limit of 100 keeps its background. A NaN
    // compares false and keeps the kNotFinite background from MoneyCell.
    if (value < below)
        cell.background = colour;
    return cell;
}

RiskCell IntCell(int value)
{
    return {Int(value), RiskCell::kRiskWhite, static_cast<double>(value)};
}

int WholeDollars(double pnl)
{
    // Truncated toward zero; out-of-range values keep their sign.
    if (!(std::fabs(pnl) < 2e9))
        return pnl > 0 ? 2000000000 : (pnl < 0 ? -2000000000 : 0);
    return static_cast<int>(pnl);
}

} // namespace

RiskFigures RiskFigures::Collect(st_Account& account)
{
    // The valuation is taken once, so the cells of a row and its share of the summary agree with
    // each other. Collect only copies; a figure added to RiskFigures needs its line here, or it
    // stays at 0.
    const AccountFigures a = AccountFigures::Of(account);
    RiskFigures f;
    f.equity = a.equity;
    f.marginEquity = a.marginEquity;
    f.requiredEquity = a.marginReq;
    f.marketValue = a.marketValue;
    f.startEquity = a.startEquity;
    f.buyingPower = a.buyingPower;
    f.startOvernightBP = a.startOvernightBP;
    f.startBP = a.startBP;
    f.heldBP = a.heldBP;
    f.tickets = a.tickets;
    f.commission = a.commission;
    f.realizedPL = a.realized;
    f.ecnFee = a.ecnFee;
    f.secFee = a.secFee;
    f.nasdFee = a.nasdFee;
    f.shares = a.shares;
    f.openOrders = a.openOrders;
    f.ordBP = a.ordBP;
    f.posBP = a.posBP;
    f.netPL = a.NetPL();
    f.unrealizedPL = a.unrealized;
    f.branchText = GetBranchText(account.AccInt2, false);
    return f;
}

bool RiskFigures::IsFinite() const
{
    // Lists the floating-point figures by hand; the int members cannot be infinite or NaN. A new
    // double that the row or the summary uses has to be added here as well.
    for (double figure : {equity, marginEquity, requiredEquity, marketValue, startEquity,
                          buyingPower, startOvernightBP, startBP, heldBP, ordBP, posBP, commission,
                          ecnFee, secFee, nasdFee, netPL, realizedPL, unrealizedPL})
    {
        if (!std::isfinite(figure))
            return false;
    }
    return true;
}

void RiskTotals::Add(const RiskFigures& f)
{
    // Tested before anything is added, because one NaN would turn a sum into NaN for good. A
    // skipped row therefore counts in skipped and not in accounts.
    if (!f.IsFinite())
    {
        ++skipped;
        return;
    }
    ++accounts;
    sum.equity += f.equity;
    sum.marginEquity += f.marginEquity;
    sum.requiredEquity += f.requiredEquity;
    sum.marketValue += f.marketValue;
    pnl += f.DayPL();
    // Signed, unlike the Need cell, which hides a surplus: accounts needing 500 and -200 add up to
    // 300 here, while their rows show 500 and nothing.
    need += f.requiredEquity - f.marginEquity;
    sum.buyingPower += f.buyingPower;
    sum.startOvernightBP += f.startOvernightBP;
    sum.tickets += f.tickets;
    sum.netPL += f.netPL;
    // Already net of the ECN fee, matching the Comm cell. SummaryText must print this sum as it
    // is; subtracting sum.ecnFee again would take the fee off twice.
    sum.commission += f.commission - f.ecnFee;
    sum.openOrders += f.openOrders;
    sum.shares += f.shares;
    sum.ordBP += f.ordBP;
    sum.posBP += f.posBP;
    sum.secFee += f.secFee;
    sum.nasdFee += f.nasdFee;
    sum.ecnFee += f.ecnFee;
}

namespace RiskColumns {

const char* Name(int id)
{
    return id >= 1 && id <= kCount ? kColumns[id - 1].name : "";
}

const char* DialogText(int id)
{
    if (id < 1 || id > kCount)
        return "";
    return kColumns[id - 1].dialog ? kColumns[id - 1].dialog : kColumns[id - 1].name;
}

std::vector<std::string> Names()
{
    std::vector<std::string> names;
    // Ids start at 1 and vector indexes at 0, so the name of an id sits at index id - 1.
    for (int id = 1; id <= kCount; ++id)
        names.emplace_back(Name(id));
    return names;
}

std::vector<std::string> DialogTexts()
{
    std::vector<std::string> texts;
    for (int id = 1; id <= kCount; ++id)
        texts.emplace_back(DialogText(id));
    return texts;
}

COLORREF PnlColour(double pnl, const RiskSettings& s)
{
    // Thresholds are positive whole dollars and 0 switches a rule off. With red at 1000 and yellow
    // at 500, -1000.75 truncates to -1000 and is red, -600 is yellow, and -499.90 truncates to
    // -499 and stays white.
    const int loss = WholeDollars(pnl);
    if (loss == 0)
        return RiskCell::kRiskWhite;
    // Red comes before yellow because a loss past the red limit normally passes the yellow one
    // too; the first match wins.
    if (s.redLoss != 0 && loss <= -s.redLoss)
        return kPnlRed;
    if (s.yellowLoss != 0 && loss <= -s.yellowLoss)
        return kPnlYellow;
    if (s.greenProfit != 0 && loss >= s.greenProfit)
        return kPnlGreen;
    return RiskCell::kRiskWhite;
}

bool PnlLossSound(double pnl, const RiskSettings& s)
{
    // Uses the same truncation as PnlColour, so colour and sound change at the same dollar when
    // their thresholds are equal. A threshold without a sound file stays silent.
    return s.lossSoundThreshold != 0 && WholeDollars(pnl) <= -s.lossSoundThreshold &&
           !s.lossSoundFile.empty();
}

bool EqSound(int id, double value, const RiskSettings& s)
{
    // Expects the value field of the cell, not the unrounded ratio: id 18 is capped at 100 there,
    // while id 10 can hold 9999.
    return (id == kEqMkv || id == kEqPercent) && value < s.sndThreshold;
}

RiskCell Cell(int id, const RiskFigures& f, const RiskSettings& s)
{
    // Trader and Account come from elsewhere, so ids 1 and 2 fall through to the default and give
    // an empty cell.
    switch (id)
    {
    case 3:
        return MoneyCell(f.equity);
    case 4:
        return MoneyCell(f.marginEquity);
    case 5:
        return MoneyCell(f.requiredEquity);
    case 6:
        return MoneyCell(f.marketValue);
    case 7:
        return RatioCell(Ratio(f.marginEquity, f.requiredEquity, 1.0), 100, kLowRatio);
    case 8:
        return RatioCell(Ratio(f.equity, f.requiredEquity, 1.0), 100, kLowRatio);
    case 9:
        return RatioCell(Ratio(f.marginEquity, f.marketValue, 1.0), 30, kLowEquity);
    case 10:
        return RatioCell(Ratio(f.equity, f.marketValue, 1.0), 30, kLowEquity);
    case 11: {
        RiskCell cell = MoneyCell(f.DayPL());
        // The guard keeps the kNotFinite background. PnlColour would see a NaN as 0 dollars and
        // paint the cell white.
        if (std::isfinite(f.DayPL()))
            cell.background = PnlColour(f.DayPL(), s);
        return cell;
    }
    case 12: {
        const double need = f.requiredEquity - f.marginEquity;
        // Only a shortfall is shown. With 8000 required and 10000 of margin equity the cell stays
        // empty and its value is 0.
        return need > 0 ? MoneyCell(need) : RiskCell{};
    }
    case 13: {
        // The guard is 100 here instead of 1, so buying power of up to 100 dollars gives 9999
        // rather than a huge ratio.
        return MoneyCell(Ratio(f.marginEquity, f.buyingPower, 100));
    }
    case 14:
        return RatioCell(Ratio(f.equity, f.buyingPower, 100), 25, kLowEquity);
    case 15:
        return MoneyCell(f.buyingPower);
    case 16:
        return MoneyCell(f.startOvernightBP);
    case 17:
        return IntCell(f.tickets);
    case 18: {
        // Capped for display: equity of 5000 on a market value of 4000 is 125 percent and shows as
        // 100, and so does the 9999 of an account without positions.
        const double value = std::min(Ratio(f.equity, f.marketValue, 1.0), 100.0);
        return RatioCell(value, 30, kLowEquity);
    }
    case 19:
        return {f.branchText, RiskCell::kRiskWhite, 0};
    case 20:
        return MoneyCell(f.ecnFee);
    case 21:
        return MoneyCell(f.secFee);
    case 22:
        return MoneyCell(f.nasdFee);
    case 23:
        return MoneyCell(f.startBP);
    case 24: {
        // Division by a start buying power of about zero would give infinity or a meaningless
        // percentage.
        if (std::fabs(f.startBP) < 0.0001)
            return {"N/A", RiskCell::kRiskWhite, 0};
        // Adds back what open orders hold, so placing an order does not look like spent buying
        // power: (30000 + 10000) / 80000 gives 50 percent.
        const double value = (f.buyingPower + f.ordBP) / f.startBP * 100;
        const std::string text = core::FormatMoney(value);
        // An empty text stays empty instead of becoming a lone percent sign.
        return {text.empty() ? text : text + "%", RiskCell::kRiskWhite, value};
    }
    case 25:
        return MoneyCell(f.heldBP);
    case 26:
        return IntCell(f.shares);
    case 27:
        return MoneyCell(f.commission - f.ecnFee);
    case 28:
        return MoneyCell(f.netPL);
    case 29:
        return MoneyCell(f.realizedPL);
    case 30:
        return MoneyCell(f.unrealizedPL);
    case 31:
        return IntCell(f.openOrders);
    case 32:
        return MoneyCell(f.ordBP);
    case 33:
        return MoneyCell(f.posBP);
    default:
        return {};
    }
}

const char* HeadingTip(int id)
{
    switch (id)
    {
    case 3:
        return "Equity: the start equity with the day's change and after its commissions and fees";
    case 11:
        return "Equity minus start equity: the day's P/L after commissions and fees, overnight "
               "positions from the previous close";
    case 12:
        return "Required less margin equity; the summary adds every account's, surplus included";
    case 25:
        return "Held by working orders, as the broker's balance says";
    case 26:
        return "Shares of all the account's trades";
    case 32:
        return "Leaves times price of the account's orders, as this program counts them";
    default:
        return "";
    }
}

bool IsText(int id)
{
    return id == kTrader || id == kAccount || id == 19;
}

std::string SummaryText(int id, const RiskTotals& t)
{
    const RiskFigures& s = t.sum;
    // Ids without a case stay blank. The ratios are among them, since percentages of separate
    // accounts cannot be added.
    switch (id)
    {
    case 1:
        return "SUMMARY";
    case 2:
        // Counts the accounts that went into the sums, so rows skipped by Add are not in it.
        return "(" + Int(t.accounts) + ")";
    case 3:
        return core::FormatMoney(s.equity);
    case 4:
        return core::FormatMoney(s.marginEquity);
    case 5:
        return core::FormatMoney(s.requiredEquity);
    case 6:
        return core::FormatMoney(s.marketValue);
    case 11:
        return core::FormatMoney(t.pnl);
    case 12:
        return core::FormatMoney(t.need);
    case 15:
        return core::FormatMoney(s.buyingPower);
    case 16:
        return core::FormatMoney(s.startOvernightBP);
    case 17:
        return Int(s.tickets);
    case 20:
        return core::FormatMoney(s.ecnFee);
    case 21:
        return core::FormatMoney(s.secFee);
    case 22:
        return core::FormatMoney(s.nasdFee);
    case 26:
        return Int(s.shares);
    case 27:
        return core::FormatMoney(s.commission);
    case 28:
        return core::FormatMoney(s.netPL);
    case 31:
        return Int(s.openOrders);
    case 32:
        return core::FormatMoney(s.ordBP);
    case 33:
        return core::FormatMoney(s.posBP);
    default:
        return {};
    }
}

std::string TraderCell(const st_Account& account, bool largePositions)
{
    std::string text = largePositions ? "*" : "";
    // strnlen bounds the copy because a code that fills its field need not end in a zero byte; the
    // log-on names below are treated alike.
    if (const st_Branch* branch = GetBranch(account.AccInt2))
        text.append(branch->BranchCode, strnlen(branch->BranchCode, sizeof branch->BranchCode));
    text += ':';
    bool first = true;
    // Held until the function returns, since the walk follows the store's own nodes and reads the
    // entries they point to.
    ScopedLock<CLockedIntMap<st_AccAccess*>> hold(AccAccessStore);
    for (auto* node = AccAccessStore.GetFirst(); node; node = AccAccessStore.GetNext(node))
    {
        const st_AccAccess& entry = *node->value;
        // Bits 1 and 8 must both be set: flags of 13 pass, flags of 1 or 8 alone do not.
        // RiskSearch::ByTrader applies the same test and should change with it.
        if (entry.AccountId != account.AccountId || (entry.AccFlags & 9) != 9)
            continue;
        const st_Trader* trader = GetTrader(entry.TraderId);
        // Skipped before the comma is written, so an unknown trader leaves no empty place in the
        // list. A finished text looks like "*NY:ann,joe".
        if (trader == nullptr)
            continue;
        if (!first)
            text += ',';
        text.append(trader->LoginName, strnlen(trader->LoginName, sizeof trader->LoginName));
        first = false;
    }
    return text;
}

const char* DetailHeading(int col)
{
    static constexpr const char* kHeadings[] = {"Symb",  "Type",   "InitShare", "Share",
                                                "Price", " Real ", "UnReal"};
    return col >= 0 && col < 7 ? kHeadings[col] : "";
}

} // namespace RiskColumns
