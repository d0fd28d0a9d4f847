#pragma once
// The order actions of a trade panel: BUY, SELL, SHRT, the Sell/Short button, CXL and replace
// with their side checks, the pre-check and the send; the prepared order and the trigger box
// that hold a press back; and the order server's answers to the panel's last order (its id,
// its events, the executions that lower the shares field and the share cap). Works on the
// panel through OrderPanel and keeps nothing itself; GUI thread.

#include "OrderPanel.h"

#include <cstdint>
#include <vector>

struct st_OrderEvent;

class TradeActions
{
public:
    // Trading-settings bits ("DEFORDFLG"/"Global") read here.
    static constexpr int kSetConfirm = 0x1;
    static constexpr int kSetResetShares = 0x4;
    static constexpr int kSetResetRoute = 0x8;
    static constexpr int kSetConstantShares = 0x80;
    static constexpr int kSetClearPrice = 0x400;
    static constexpr int kSetSharesToPosition = 0x1000;

    // Which orders a mass cancel takes.
    enum class Sides
    {
        Both,
        Buys,
        Sells, // sells and short sales
    };

    // The option buttons' order kinds: below 10 buys, 10 and above sells.
    static constexpr int kBuyOpen = 2;
    static constexpr int kBuyClose = 3;
    static constexpr int kSellOpen = 12;
    static constexpr int kSellClose = 13;

    explicit TradeActions(OrderPanel& panel) : m_panel(panel) {}

    // The buttons. A locked panel sends nothing; with a trigger side chosen, a press only arms
    // its action for the trigger.
    void OnBuy();
    void OnSell();
    void OnShort();
    void OnCancel();
    // Sells, or sells short what the long position does not cover; with the split
    // permission the uncovered part leaves as a short sale of its own.
    void OnSellOrShort();
    void OnReplace();
    // An option button: builds, checks and sends (or prepares) an order of kind from the
    // fields. A buy that closes carries the closing mark, so it does not open a position.
    void OrderByKind(int kind);
    // The Enter key: the prepared side is built again from the fields and sent; 1 when a
    // side was prepared.
    int SendPrepared();

    // The trigger box.
    void OnBidTrigger();
    void OnAskTrigger();
    void OnResetBox();
    // On a quote change: when the bid or ask crossed the trigger price, the box is reset and
    // the armed action runs once the current event is handled. 1.
    int CheckArmed();
    void OnBoxPosition();

    // The order server's records and events: 1 when they belong to the panel's last order.
    int OnOrderNotice(const st_Order& order, std::uint32_t mask);
    int OnOrderEvent(const st_OrderEvent& event);

    // The default order's shares into the shares field (empty when it has none).
    void ResetShares();
    // The default order's route, when it has one.
    void ResetRoute();

    // Prepare mode: checks the order (holding no buying power) and keeps it as the panel's
    // prepared side (kBuyPrepared or kSellPrepared); a refusal shows in colour failKind (-1
    // plain).
    void Prepare(st_Order& order, int options, int side, int failKind);
    // Sends a checked order: an option's information first, then the order, which becomes
    // the panel's last order either way. A send that does not leave gives the buying power
    // held for it back and shows the failure in colour failKind. 1 when sent.
    int Send(st_Order& order, double held, int failKind,
             const char* sentText = "order send pending!");

    // The open orders in the accounts on which the logged-on trader holds an access entry
    // with any permission (entries in store order, each account's orders in store order),
    // of symbol (any when null), as copies.
    static std::vector<st_Order> TradersOpenOrders(const char* symbol);
    // Cancels those of the side; the count asked for.
    static int CancelOrders(const char* symbol, Sides sides);

    // A sell of qty against longShares held and openSells offered leaves as a sell of what
    // is not offered yet and a short of the rest when openSells < longShares < qty +
    // openSells. False (no split) otherwise.
    static bool SplitSell(int longShares, int openSells, int qty, int& sellQty, int& shortQty);

private:
    // Arms action when a trigger side is chosen; true when the press ends there.
    bool Arm(int action);
    // The pre-check options every side takes from the trading settings.
    static int CheckOptions();
    // SELL's and SHRT's order: built, of a trader on file, not a buy; false when refused.
    bool BuildSellSide(st_Order& order);
    // The order gate, then the send; false (with the gate's text shown) when refused.
    bool CheckAndSend(st_Order& order);
    // Market orders go at 0; an empty price takes the bid, or the ask in bid/ask mode.
    void FillSellPrice(st_Order& order) const;
    void Sent(int focusId);
    void ChooseTrigger(int side);
    void OnExecution(const st_OrderEvent& event);

    OrderPanel& m_panel;
};
