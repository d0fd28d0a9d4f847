#pragma once
// The figures of one account as every window shows them, taken at one moment from the one
// valuation of the account object (st_Account): the balance the broker sent, the fee and order
// block, the positions marked to the quotes and the recomputed equity. Windows apply their
// own formulas to these and keep no copy of the inputs. Plain values; GUI thread.

#include <cstdint>

struct st_Account;

struct AccountFigures
{
    // From the broker's balance block.
    double startBP = 0;
    double startEquity = 0;
    double startMarginEquity = 0;
    double startOvernightBP = 0;
    double buyingPower = 0; // before the holds of working orders
    double heldBP = 0;      // by working orders, as the broker's balance last said
    int tickets = 0;
    double commission = 0; // of the day, venue fees included
    double realized = 0;   // of the day
    // From the fee and order block.
    int shares = 0;        // of all the account's trades
    int countedShares = 0; // of the trades that count for P/L
    int addedShares = 0;
    double ecnFee = 0;
    double secFee = 0;
    double nasdFee = 0;
    int openOrders = 0;
    double ordBP = 0;
    double posBP = 0;
    // From the positions at the current quotes.
    double unrealized = 0;
    double dayUnrealized = 0; // against the previous close
    // Recomputed: the day's change and charges on the start equity.
    double equity = 0;
    double marginEquity = 0;
    double marginReq = 0;
    double marketValue = 0;
    bool largePositions = false; // as it stood before this recomputation
    double overnightLeft = 0;
    bool overnightExceeded = false;

    // Values the account now.
    static AccountFigures Of(st_Account& account);

    double AvailableBP() const { return buyingPower - heldBP; }
    // What the day cost: commissions with venue fees, and the two sell fees.
    double Charges() const { return commission + secFee + nasdFee; }
    double CommissionLessEcn() const { return commission - ecnFee; }
    double NetPL() const { return realized - Charges(); }
    // The equity's change since the open, after the day's charges.
    double DayPL() const { return equity - startEquity; }
};
