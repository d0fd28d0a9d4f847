// The pre-checks every new order passes before it is sent, and its side checks.
#include "CSymbolData.h"
#include "CSystem.h"
#include "Prompts.h"
#include "WindowHooks.h"
#include "st_AccAccess.h"
#include "st_Account.h"
#include "st_Option.h"
#include "st_Order.h"
#include "st_Trader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kVerboseLog = 0x2;
constexpr int kConfirmBit = 0x1;
constexpr int kPriceCheckBit = 0x100;
// Both bits must be set in the trader's access record; PreCheck compares the masked value with the
// whole mask, not with zero.
constexpr std::int32_t kEnterBits = 0x1 | 0x8;

bool Verbose()
{
    return (GetSystem().GetSystemFlag() & kVerboseLog) != 0;
}

bool Ask(const std::string& text, unsigned type = MB_YESNO)
{
    return platform::MessageBox(text, "Pelmora", type) == IDYES;
}

// Returns 0 so that a check can refuse in one statement. An empty text stops the order without a
// message, as when the user has answered No or cancelled a dialog.
int Refuse(std::string& message, const char* text)
{
    message = text;
    return 0;
}

// Cash and margin shares of the account in the symbol.
int LongShares(std::int32_t accountId, const char* symbol)
{
    int shares = 0;
    for (int type : {1, 2})
    {
        if (const st_Position* p = GetPosition(accountId, symbol, type))
            shares += p->Shares;
    }
    return shares;
}

// What the price band allows at price for reference, by the price's class.
bool OutOfBand(const st_Order& order, double reference)
{
    const double p = order.price;
    const bool buy = order.IsBuy();
    if (order.symb[0] == '+')
        return buy ? p > 2 * reference : p < 0.5 * reference;
    // The class comes from the order's own price, and only the costly direction is tested. With
    // reference 10, a buy at 12.50 is above 1.2 * 10 = 12 and out of band, while a sell at 12.50
    // is not, since a sell must fall below 8.
    const double up = p > 2 ? 1.2 : p > 1 ? 1.3 : 1.5;
    const double down = p > 2 ? 0.8 : p > 1 ? 0.7 : 0.5;
    return buy ? p > up * reference : p < down * reference;
}

// Tests the price against both ends of the quote, whatever the order's side. A negative percent or
// dollar switches that test off, while 0 still confines the price to bid..ask. With bid 10 and ask
// 10.10, 5 percent allows 9.50 to 10.605 and 0.25 dollars allows 9.75 to 10.35.
bool OutOfPriceCheck(const st_Order& order, double percent, double dollar)
{
    const double p = order.price;
    const double bid = order.bidprice;
    const double ask = order.askprice;
    if (percent >= 0 && (p < (1 - percent / 100) * bid || p > (1 + percent / 100) * ask))
        return true;
    return dollar >= 0 && (p < bid - dollar || p > ask + dollar);
}

// The buying power a buy (or a short) needs beyond what it covers (against the position of
// the other side less the open orders that cover it already).
double NeedBeyondCover(const st_Order& order, int cover)
{
    if (cover <= 0)
        return order.GetCheckPrice() * order.qty + LogonOrderCharge;
    // Only the shares beyond the cover are paid for: qty 500 with cover 200 at a check price of 10
    // needs 3000 plus LogonOrderCharge. A fully covered order needs nothing, not even the charge.
    if (cover < order.qty)
        return order.GetCheckPrice() * (order.qty - cover) + LogonOrderCharge;
    return 0;
}

// The order a replacement takes the place of: its leaves are not weighed against the new one.
std::int32_t LeftOut(const st_Order& order, int options)
{
    return (options & st_Order::kCheckReplace) ? order.OrderID : 0;
}

// "nan" and "inf" read as numbers wherever a price is typed or computed; none of them is a price
// an order may carry, and NaN would slip past every comparison that follows.
bool HasFinitePrices(const st_Order& order)
{
    return std::isfinite(order.price) && std::isfinite(order.stopprice) &&
           std::isfinite(order.trailprice);
}

// The stop-order dialog for a stop order without prices: 1 to go on (the order edited), 0 to
// send nothing.
int CompleteStopOrder(st_Order& order, double trailLimit)
{
    // A stop price or a large enough trail price makes the order complete, and then no dialog
    // opens.
    if (!(order.StatusBit & st_Order::kStop) || order.stopprice >= 1e-8 ||
        order.trailprice >= trailLimit)
        return 1;
    // The dialog works on a copy that is written back only on IDOK, so cancelling leaves the order
    // as it was.
    st_Order copy = order;
    if (GetMontageHooks().RunStopOrderDialog(copy) != IDOK)
        return 0;
    order = copy;
    return 1;
}

} // namespace

// Treats the buy as covering the short position first. Short 300 with 100 already in open buys
// leaves a cover of 200, so a buy of 500 needs buying power for 300 shares. need is set even when
// one of the later cover options refuses the order.
int st_Order::CheckBuy(std::string& message, double& need, int options)
{
    need = 0;
    const st_Position* shortPos = GetPosition(Account, symb, 3);
    const int shortShares = shortPos ? shortPos->Shares : 0;
    const int held = GetOpenBuyShares(Account, symb, LeftOut(*this, options));
    if (Verbose())
        GetSystem().WriteLog(0, LOG_MSG, "Prepare Buy:shrtqty %d, holdqty:%d, qty:%d", shortShares,
                             held, qty);
    if (!CompleteStopOrder(*this, 1e-7))
        return Refuse(message, "");
    const int cover = shortShares - held;
    need = NeedBeyondCover(*this, cover);
    // Strictly more must remain: a buy that uses up the cover exactly does not set the flag.
    if (cover - qty > 0)
        SetFlag(0, true);
    if ((options & kCheckCoverFirst) && shortShares != 0)
        return Refuse(message, "You have to cover first!");
    if ((options & kCheckEnoughToCover) && cover < qty)
        return Refuse(message, "You don't have enough to cover!");
    return 1;
}

// Weighs the sell against the long shares that open sells have not claimed yet. need stays 0
// throughout, so PreCheck holds no buying power for a plain sell.
int st_Order::CheckSell(std::string& message, double& need, int options)
{
    need = 0;
    const int longShares = LongShares(Account, symb);
    // The reference of 0 matters only to the marketable count, which is not asked for here; the
    // total does not depend on it.
    const int held = GetOpenSellShares(Account, symb, 0, nullptr, LeftOut(*this, options));
    if (Verbose())
        GetSystem().WriteLog(0, LOG_MSG, "Prepare Sell:Positio:%d, Sellholdqty:%d, qty:%d",
                             longShares, held, qty);
    // Comes before the stop dialog, so the user is not asked for stop prices on an order that is
    // refused anyway. Long 500 with 200 in open sells leaves 300, and a sell of 400 is refused.
    if ((options & kCheckSellPosition) && longShares - held < qty)
    {
        if (longShares == 0)
            return Refuse(message, "No Position to sell!");
        // With no open sells the order alone is too large; otherwise the open sells may be what
        // stands in the way.
        return Refuse(message, held <= 0 ? "Order exceeds position." : "Check open orders.");
    }
    if (!CompleteStopOrder(*this, 1e-7))
        return Refuse(message, "");
    if (longShares - held - qty > 0)
        StatusBit |= kCovered;
    if ((options & kCheckCoverFirst) && longShares != 0)
        return Refuse(message, "You have to cover first!");
    if ((options & kCheckEnoughToCover) && longShares - held < qty)
        return Refuse(message, "You don't have enough to cover!");
    return 1;
}

// Long shares not claimed by open sells serve as the cover, so buying power is needed only for the
// part that goes beyond them: long 300 with 100 in open sells and a short of 500 pays for 300
// shares.
int st_Order::CheckShort(std::string& message, double& need, int options)
{
    need = 0;
    const int longShares = LongShares(Account, symb);
    const int held = GetOpenSellShares(Account, symb, 0, nullptr, LeftOut(*this, options));
    if (Verbose())
        GetSystem().WriteLog(0, LOG_MSG, "Prepare Short:Positio:%d, Sellholdqty:%d, qty:%d",
                             longShares, held, qty);
    if (!CompleteStopOrder(*this, 0.00001))
        return Refuse(message, "");
    need = NeedBeyondCover(*this, longShares - held);
    if ((options & kCheckCoverFirst) && longShares != 0)
        return Refuse(message, "You have to cover first!");
    if ((options & kCheckEnoughToCover) && longShares - held < qty)
        return Refuse(message, "You don't have enough to cover!");
    return 1;
}

// Turns two bits of a settings word into PreCheck options and drops the others. kCheckBidForBuy
// changes which side of the quote fills an empty price.
int st_Order::SettingsCheckOptions(int tradingFlags)
{
    return ((tradingFlags & 0x20) ? kCheckBidForBuy : 0) |
           ((tradingFlags & 0x200) ? kCheckShortPlusCent : 0);
}

// Fills in and checks the order in one pass, so a refused order may already have its trader,
// prices and flags changed. The order of steps matters: quotes come before the price tests, the
// short mark before the choice of side check, and buying power is held only after the risk and
// stop checks have passed. On success *held is the amount this call added to HeldBP.
int st_Order::PreCheck(std::string& message, int options, double reference, int sellSwitch,
                       double* held)
{
    message.clear();
    // Set up front so that a refusal at any later step reports nothing held.
    if (held)
        *held = 0;
    CSystem& system = GetSystem();
    const GlobalSettings& settings = system.GetSettings();

    st_Account* account = GetAccount(Account);
    if (!account)
        return Refuse(message, "Error:Invalid Account!");
    if (Trader == 0)
        Trader = system.GetTraderID();
    const st_Trader* trader = GetTrader(Trader);
    if (!trader)
        return Refuse(message, "Error:Invalid Trader!");
    // Questions and the stop dialog run nested event loops, in which a new logon may free the
    // account and trader records: they are looked up again after each.
    auto lookUpAgain = [&] {
        account = GetAccount(Account);
        if (!account)
            return Refuse(message, "Error:Invalid Account!");
        trader = GetTrader(Trader);
        // The entering trader is looked up too when it differs from the order's trader; stentrid
        // is assigned before the first call of this lambda.
        if (!trader || (stentrid != Trader && !GetTrader(stentrid)))
            return Refuse(message, "Error:Invalid Trader!");
        return 1;
    };

    if (!account->IsOpen())
        return Refuse(message, "Error:Account Closed");
    const st_AccAccess* access = GetAccAccess(Trader, Account);
    if (!access || (access->AccFlags & kEnterBits) != kEnterBits)
        return Refuse(message, "Trader has no authority to this account!");
    const bool smtg = std::strcmp(route, "SMTG") == 0;
    if (!(trader->TraderFlags & st_Trader::kSmtgRoute) && smtg)
        return Refuse(message, "No permission to use SMTG!");

    Branch = trader->BranchId;
    stentrid = system.GetTraderID();
    std::snprintf(rrno, sizeof rrno, "%.7s", account->rrno);
    // Someone entering for another trader must exist and must not be view-only. A trader's own
    // orders do not reach this test.
    if (stentrid != Trader)
    {
        const st_Trader* entering = GetTrader(stentrid);
        if (!entering)
            return Refuse(message, "Enter Trader Don't exist");
        if (entering->TraderFlags & st_Trader::kViewOnly)
            return Refuse(message, "Can't Trade cumstomer's Account!");
    }
    // The cover and buying power sums further down count on a positive qty.
    if (qty <= 0)
        return Refuse(message, "Invalid share!");

    // Stays null for options and for symbols without a data record, so the verbose log tests it
    // before use.
    const CSymbolData* data = nullptr;
    if (symb[0] == '+')
    {
        const st_Option* option = GetOption(symb, 0);
        if (!option)
            return Refuse(message, "No Option Quote!");
        askprice = option->ask;
        bidprice = option->bid;
        exchange = static_cast<std::uint8_t>(option->rootByte);
    }
    else if ((data = GetSymbol(symb, 0)) != nullptr)
    {
        bidprice = data->GetPrice(11);
        askprice = data->GetPrice(12);
        exchange = static_cast<std::uint8_t>(data->m_type);
    }
    else if (exchange == 0)
    {
        // An order that already carries an exchange goes on without a quote and keeps the bid and
        // ask it came with.
        return Refuse(message, "No Quote!");
    }

    if (price == 0)
    {
        const bool swapped = (options & kCheckBidForBuy) && !smtg;
        // A buy takes the ask and a sell the bid; with the swap a buy takes the bid and a sell the
        // ask. The SMTG route ignores the swap.
        price = IsBuy() != swapped ? askprice : bidprice;
    }
    // Without a quote the reference prices may be 0: a limit of 0 would sell at any price.
    if (!HasFinitePrices(*this) || (!IsMarket() && !(price > 0)))
        return Refuse(message, "Error: Invalid Price");

    const char* side = IsBuy() ? "BUY" : IsShort() ? "SHRT" : "SELL";
    if (Verbose())
    {
        system.WriteLog(0, LOG_MSG, "Prepare new order %s %s %d %g", side, symb, qty, price);
        system.WriteLog(0, LOG_MSG, "\t\tBp:%.2f HoldBP:%.2f ticker:", account->Balance.BuyingPower,
                        account->Balance.HeldBP);
        if (data)
            system.WriteLog(0, LOG_MSG, "\t\tFeed Bid:%g, Ask:%g, Last:%g, ticker %d", data->m_bid,
                            data->m_ask, data->m_last, data->GetTick());
    }

    if (!IsBuy())
    {
        if (account->IsDvp())
        {
            // Sells in such an account are never marked short, whatever the caller set.
            StatusBit &= ~kShort;
        }
        else if (!account->IsApiShort() && (options & kCheckAutoShort))
        {
            const int left =
                LongShares(Account, symb) -
                GetOpenSellShares(Account, symb, bidprice, nullptr, LeftOut(*this, options));
            // The whole order becomes a short once it exceeds what is left. Long 300 with 100 in
            // open sells leaves 200, so a sell of 250 gives -50 and is marked. The margin test and
            // the side check below depend on this mark.
            if (left - qty < 0)
                StatusBit |= kShort;
        }
    }

    // Market orders have no limit to compare, and a stop order gets its own test against the
    // reference further down.
    if (!IsMarket() && !(StatusBit & kStop) && OutOfBand(*this, reference))
    {
        if (!Ask("Price out of range!!!, Send Order?"))
            return Refuse(message, "");
        if (!lookUpAgain())
            return 0;
    }
    // This range is set by the user's settings and measured against bid and ask rather than the
    // reference, so one order can raise both questions.
    if ((settings.defOrdFlag & kPriceCheckBit) && !IsMarket() &&
        OutOfPriceCheck(*this, settings.priceRangePercent, settings.priceRangeDollar))
    {
        char text[80];
        std::snprintf(text, sizeof text, "Price out of range!\nSend this %s Order?",
                      IsBuy()     ? "BUY"
                      : IsShort() ? "SHORT"
                                  : "SELL");
        if (!Ask(text))
            return Refuse(message, "");
        if (!lookUpAgain())
            return 0;
    }

    if (IsShort())
    {
        if (!account->IsMargin())
            return Refuse(message, "Cash Account can't Short!");
        // Must come before the cash test below, because a short is carried on margin.
        SetCash(false);
    }
    if (!IsCash() && !account->IsMargin())
        return Refuse(message, "Cash Account Can't Margin!");
    SetFlag(16, !account->IsProprietary());
    if (account->IsDoubleCashBP())
        OrderOpts |= kOptDoubleValue;
    SetTraining(account->IsTraining());
    // A nonzero sellSwitch lets the trader's flag decide the sell position check in both
    // directions, overriding the caller's option; with zero the caller's option stands.
    if (sellSwitch)
    {
        const bool checkSell = (trader->TraderFlags & st_Trader::kCheckSellPosition) &&
                               !account->IsDvp() && !account->IsApiShort();
        options = checkSell ? options | kCheckSellPosition : options & ~kCheckSellPosition;
    }

    double need = 0;
    const int sideOk = IsBuy()     ? CheckBuy(message, need, options)
                       : IsShort() ? CheckShort(message, need, options)
                                   : CheckSell(message, need, options);
    if (!sideOk)
        return 0;
    // The stop-order dialog may have written the prices.
    if (!HasFinitePrices(*this))
        return Refuse(message, "Error: Invalid Price");
    // The side check may have run the stop dialog, and the risk check below dereferences both
    // records.
    if (!lookUpAgain())
        return 0;
    if (!CheckRiskLimits(message, *account, *trader, options))
        return 0;
    // The replaced order holds buying power for its leaves already.
    if (const st_Order* replaced = (options & kCheckReplace) ? GetOrder(OrderID) : nullptr)
        need = std::max(0.0, need - replaced->GetCheckPrice() * replaced->lvsqty);

    if (IsStop())
    {
        // A stop on the wrong side of the reference, or right at it, is sent only if the user
        // insists; No is the default button.
        if (IsBuy() && stopprice <= reference)
        {
            if (!Ask("Buy Stopprice is too low, continue send this order?",
                     MB_YESNO | MB_DEFBUTTON2))
                return Refuse(message, "Stop Price too low");
            if (!lookUpAgain())
                return 0;
        }
        else if (!IsBuy() && stopprice >= reference)
        {
            if (!Ask("Sell Stopprice is too high, continue send this order?",
                     MB_YESNO | MB_DEFBUTTON2))
                return Refuse(message, "Stop Price too high");
            if (!lookUpAgain())
                return 0;
        }
    }

    double added = 0;
    if (need > 0 && !account->IsDvp())
    {
        st_AccBalance& balance = account->Balance;
        const double available = balance.BuyingPower - balance.HeldBP;
        // With buying power 10000 and 4000 held, 6000 is available. A need of 7000 is refused only
        // for traders with kCheckBuyingPower; for others the order goes on and the full need is
        // held.
        if (need > available && (trader->TraderFlags & st_Trader::kCheckBuyingPower))
        {
            if (Verbose())
                system.WriteLog(0, LOG_MSG, "NoBuyingPwr currbp:%.2f, holdbp:%.2f, need:%.2f",
                                balance.BuyingPower, balance.HeldBP, need);
            return Refuse(message, "Not enough buying power!");
        }
        // An order marked kCheckPrepared adds no hold while the available amount is enough, and
        // added then stays 0.
        if (need > available || !(options & kCheckPrepared))
        {
            balance.HeldBP += need;
            added = need;
        }
    }

    // Asked last, with the hold already in place, so checks that run during the question see the
    // reduced buying power.
    if ((settings.defOrdFlag & kConfirmBit) && !(options & kCheckConfirmed))
    {
        const st_Account* holder = account;
        const bool yes = Ask(Describe());
        // The held amount went with the account object when a new logon replaced it.
        if (!yes)
        {
            // Only the pointers are compared first, since holder may have been freed while the
            // question was open.
            if (GetAccount(Account) == holder)
                account->Balance.HeldBP -= added;
            return Refuse(message, "");
        }
        if (!lookUpAgain())
            return 0;
        if (account != holder)
            added = 0;
    }
    if (held)
        *held = added;
    return 1;
}
