#pragma once
// The risk control window's account grid: the 33 column ids with their names and dialog
// texts, the figures one account row shows, how each id writes and colours its cell, the
// P&L colour rule and the summary row's totals. Plain values and functions; GUI thread.

#include "COLORREF.h"

#include <string>
#include <vector>

struct RiskSettings;
struct st_Account;

// One account's figures as its row shows them.
struct RiskFigures
{
    double equity = 0;
    double marginEquity = 0;
    double requiredEquity = 0;
    double marketValue = 0;
    double startEquity = 0;
    double buyingPower = 0;
    double startOvernightBP = 0;
    double startBP = 0;
    double heldBP = 0; // by open orders, as the server counts it
    double ordBP = 0;  // by open orders, as the client counts it
    double posBP = 0;
    int tickets = 0;
    double commission = 0;
    double ecnFee = 0;
    double secFee = 0;
    double nasdFee = 0;
    int shares = 0;
    int openOrders = 0;
    double netPL = 0;
    double realizedPL = 0;
    double unrealizedPL = 0;
    std::string branchText;

    // Recomputes the account's valuation and takes its figures.
    static RiskFigures Collect(st_Account& account);
    double DayPL() const { return equity - startEquity; }
    // False when a figure the row or the summary shows is not a number (a position without
    // a usable cost or price): such a row is marked and left out of the summary.
    bool IsFinite() const;
};

struct RiskCell
{
    std::string text;
    COLORREF background = kRiskWhite;
    // The number the colour and sound rules look at.
    double value = 0;

    static constexpr COLORREF kRiskWhite = 0xFFFFFF;
};

// The sums of the summary row: the rows it shows, as they show them.
struct RiskTotals
{
    int accounts = 0;
    // Rows left out because a figure of theirs is not finite.
    int skipped = 0;
    RiskFigures sum;
    double need = 0;
    double pnl = 0;

    void Add(const RiskFigures& figures);
};

namespace RiskColumns {

constexpr int kCount = 33;
constexpr int kTrader = 1;
constexpr int kAccount = 2;
constexpr int kMkv = 6;
constexpr int kEqMkv = 10;
constexpr int kPnl = 11;
constexpr int kEcnFee = 20;
constexpr int kEqPercent = 18;

constexpr COLORREF kLowRatio = 0x7D7DFF;
constexpr COLORREF kLowEquity = 0x7DFFFF;
constexpr COLORREF kPnlRed = 0xB3B3FF;
constexpr COLORREF kPnlYellow = 0xAAFFFF;
constexpr COLORREF kPnlGreen = 0xCFFEAF;
constexpr COLORREF kIgnored = 0xC8FFFF;
constexpr COLORREF kSummaryBack = 0xC8C8C8;
constexpr COLORREF kSummaryText = 0xC80000;
constexpr COLORREF kMarginHeavy = 0xC8C8FF;
// The blank cell of a figure that is not finite.
constexpr COLORREF kNotFinite = 0xC0C0C0;

// The heading of an id; "" outside 1 to 33.
const char* Name(int id);
// The configuration dialog's text of an id.
const char* DialogText(int id);
std::vector<std::string> Names();
std::vector<std::string> DialogTexts();

// The cell of a column id other than Trader and Account.
RiskCell Cell(int id, const RiskFigures& figures, const RiskSettings& settings);
// The P&L background of a day's P&L (truncated to whole dollars first).
COLORREF PnlColour(double pnl, const RiskSettings& settings);
// Whether the loss sound is due for a day's P&L.
bool PnlLossSound(double pnl, const RiskSettings& settings);
// Whether an EQ ratio cell (ids 10 and 18) is under the sound threshold.
bool EqSound(int id, double value, const RiskSettings& settings);
// The tooltip of an id's heading that says what its figure includes; "" for none.
const char* HeadingTip(int id);
// Whether an id's column holds texts (trader, account, branch) rather than figures.
bool IsText(int id);
// The summary row's text of an id.
std::string SummaryText(int id, const RiskTotals& totals);

// The "Trader" cell: "*" for an account with large positions, its branch code, ':' and the
// log-on names of the traders whose access to it has both bits of 9.
std::string TraderCell(const st_Account& account, bool largePositions);

// The detail grid's headings (columns 7 and 8 have none).
constexpr int kDetailColumns = 9;
const char* DetailHeading(int col);

} // namespace RiskColumns
