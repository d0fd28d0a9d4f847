/*
 * Copies one account's balance, fees, position sums and overnight check into a plain
 * AccountFigures. Recalc runs before the balance and the fee block are read, so those figures
 * belong to the same computation. The account itself may be updated on the way, and the result
 * keeps no reference to it.
 */
#include "AccountFigures.h"

#include "st_Account.h"

AccountFigures AccountFigures::Of(st_Account& account)
{
    AccountFigures f;
    f.largePositions = account.Valuation.LargePositions != 0;
    account.Recalc();
    const st_AccBalance& b = account.Balance;
    f.startBP = b.StartBP;
    f.startEquity = b.StartEquity;
    f.startMarginEquity = b.StartMarginEquity;
    f.startOvernightBP = b.StartOvernightBP;
    f.buyingPower = b.BuyingPower;
    f.heldBP = b.HeldBP;
    f.tickets = b.Tickets;
    f.commission = b.Commission;
    f.realized = b.RealizedPL;
    f.equity = b.Equity;
    f.marginEquity = b.MarginEquity;
    f.marginReq = b.MarginReq;
    f.marketValue = account.Valuation.MarketValue;

    // Recalc refreshed the block when the stores changed since its last refill.
    const st_AccFees& fees = account.Valuation.Fees;
    f.shares = fees.Shares;
    // Both sides add up rather than net out: 300 bought and 200 sold count as 500.
    f.countedShares = fees.SharesBought + fees.SharesSold;
    f.addedShares = fees.SharesAdded;
    f.ecnFee = fees.EcnFee;
    f.secFee = fees.SecFee;
    f.nasdFee = fees.NasdFee;
    f.openOrders = fees.OpenOrders;
    f.ordBP = fees.OrdBP;
    f.posBP = fees.PosBP;

    st_PosSummary positions{};
    account.SumPositions(positions);
    f.unrealized = positions.Unrealized;
    f.dayUnrealized = positions.DayUnrealized;
    f.overnightExceeded = account.CheckOvernightBP() != 0;
    f.overnightLeft = account.Valuation.OvernightLeft;
    return f;
}
