#pragma once
// The P/L report of one account or of all accounts (id 0), built from the account, position,
// trade and symbol stores: the account summary, a row per symbol sorted by symbol, and the
// total row. Built anew on each refresh; the report window only shows it. GUI thread.

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class AccReport
{
public:
    static constexpr int kColumns = 14;
    // The label controls of the report window.
    static constexpr int IDC_ACCOUNT = 1664;
    static constexpr int IDC_EQUITY = 1652;
    static constexpr int IDC_BP = 1653;
    static constexpr int IDC_SYMBOLS = 1654;
    static constexpr int IDC_TICKETS = 1660;
    static constexpr int IDC_SHARES = 1655;
    static constexpr int IDC_SEC = 1657;
    static constexpr int IDC_NASD = 1658;
    static constexpr int IDC_COMMISSION = 1656;
    static constexpr int IDC_ECN = 1659;
    static constexpr int IDC_TRADE_PL = 1661;
    static constexpr int IDC_NET_PL = 1651;

    // The account summary, summed over the accounts of the report.
    struct Summary
    {
        int shares = 0;
        double ecnFee = 0;
        double secFee = 0;
        double nasdFee = 0;
        double equity = 0;
        double buyingPower = 0;
        int tickets = 0;
        double commission = 0;
        double tradePL = 0;
    };

    struct Row
    {
        std::string symbol;
        int trades = 0;
        int bought = 0; // the day's shares, the overnight position apart
        int sold = 0;
        double buyAverage = 0;
        double sellAverage = 0;
        int net = 0; // day and overnight
        double price = 0;
        double dayPL = 0;
        int overnight = 0; // signed: short negative
        double overnightCost = 0;
        double ecnFee = 0;
        double secFee = 0;
        double nasdFee = 0;
    };

    // The report of the account id; 0 for all accounts.
    static AccReport Build(int accountId);

    // False when the id names no account: the window then shows "Invalid Trader" and keeps
    // what it showed.
    bool valid = false;
    // The window text: "All Accounts", "P/L report for %s" or "Invalid Trader".
    std::string title;
    // "--All--" or the account's name.
    std::string accountText;
    Summary summary;
    // Sorted by symbol.
    std::vector<Row> rows;
    // Trades, bought and sold shares and day P/L over the rows.
    Row total;
    double netPL = 0;

    // The texts of the labels by control id.
    std::vector<std::pair<int, std::string>> Labels() const;
    // The 14 cell texts of a symbol row, and of the total row ("TOTAL" and its sums).
    static std::array<std::string, kColumns> Cells(const Row& row);
    std::array<std::string, kColumns> TotalCells() const;
    // The grid headings.
    static const std::array<const char*, kColumns>& Headings();
    // The tooltip of a heading whose figure differs from what other windows show under a
    // similar name; "" for none.
    static const char* HeadingTip(int column);
    // The tooltip of a summary label, by control id; "" for none.
    static const char* LabelTip(int id);
    // The column of the day-trade P/L (red when negative).
    static constexpr int kPLColumn = 8;

    // value with decimals (at most 10), and a count, with thousands separators.
    static std::string Money(double value, int decimals);
    static std::string Count(long value);
};
