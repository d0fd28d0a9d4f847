#include "TradeActions.h"

#include "COrderSession.h"
#include "CPacket.h"
#include "CSystem.h"
#include "FieldReader.h"
#include "NumberFormat.h"
#include "OrderServerLink.h"
#include "OrderTicket.h"
#include "PanelAccounts.h"
#include "TradePanelIds.h"
#include "TradeSteps.h"
#include "WindowHooks.h"
#include "st_AccAccess.h"
#include "st_Account.h"
#include "st_DefOrdOpt.h"
#include "st_Option.h"
#include "st_OrderEvent.h"
#include "st_Trader.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace tradepanel;

namespace {

using State = OrderPanelState;

int TradingFlags()
{
    return GetSystem().GetSettings().defOrdFlag;
}

std::string FieldText(const char* field, size_t size)
{
    return std::string(field, strnlen(field, size));
}

// Flag bits 6-12 a record shares with the order sent: side, cash, order type, all-or-none.
constexpr std::int32_t kOrderKindBits = 0x1FC0;
// Mask bits of the fields that tell whose order a record is: trader, account and symbol.
constexpr std::uint32_t kOwnerFields = (1u << 1) | (1u << 2) | (1u << 16);
constexpr std::uint32_t kClientSeqField = 1u << 5;

// Event types.
constexpr int kEventSendRejected = 3;
constexpr int kEventCanceled = 5;
constexpr int kEventCancelRejected = 6;
constexpr int kEventExecuted = 9;
constexpr int kEventReplaceRejected = 12;

const char* const kNotConnected = "ERROR:order server is not connected";

// An order that did not leave holds nothing.
void GiveBackHeld(std::int32_t accountId, double held)
{
    if (st_Account* account = GetAccount(accountId); account != nullptr && held != 0)
        account->Balance.HeldBP -= held;
}

} // namespace

// ---- the buttons ----

bool TradeActions::Arm(int action)
{
    State& state = m_panel.State();
    if ((state.armed & State::kArmSides) == 0)
        return false;
    state.armed = (state.armed & ~State::kArmActions) | action;
    m_panel.RedrawSideButtons();
    return true;
}

int TradeActions::CheckOptions()
{
    return st_Order::SettingsCheckOptions(TradingFlags()) | st_Order::kCheckAutoShort;
}

void TradeActions::FillSellPrice(st_Order& order) const
{
    if (order.IsMarket())
        order.price = 0;
    if (order.price == 0)
    {
        const bool ask = m_panel.State().bidAskMode != 0 &&
                         std::strncmp(order.route, "SMTG", sizeof order.route) != 0;
        order.price = m_panel.GetPrice(ask ? 2 : 1);
    }
}

void TradeActions::Sent(int focusId)
{
    if (focusId != 0)
        m_panel.FocusControl(focusId, false);
    m_panel.EnableControl(kIdTrigger, false);
}

int TradeActions::Send(st_Order& order, double held, int failKind, const char* sentText)
{
    net::OrderServerLink& link = net::GetOrderServerLink();
    if (st_Option* option = m_panel.GetOptionData(); option != nullptr && link.IsLoggedOn())
    {
        char info[CPacket::kMaxPacket];
        if (option->WriteInfo(info))
            link.QueuePkg(info);
    }
    const int sent = COrderSession().NewOrder(order);
    if (sent)
    {
        m_panel.ShowMsg(sentText);
    }
    else
    {
        GiveBackHeld(order.Account, held);
        m_panel.ShowMsgColor(kNotConnected, failKind);
    }
    m_panel.State().pendingOrder = order;
    return sent;
}

void TradeActions::Prepare(st_Order& order, int options, int side, int failKind)
{
    State& state = m_panel.State();
    state.prepare &= ~(State::kBuyPrepared | State::kSellPrepared);
    state.preparedKind = 0;
    std::string message;
    if (order.PreCheck(message, options | st_Order::kCheckPrepared, m_panel.GetPrice(15), 1))
    {
        state.prepare |= side;
        state.preparedOrder = order;
        m_panel.ShowMsg(side == State::kBuyPrepared ? "Buy order prepared."
                        : order.IsShort()           ? "Short order prepared"
                                                    : "Sell order prepared");
    }
    else if (failKind < 0)
    {
        m_panel.ShowMsg(message);
    }
    else
    {
        m_panel.ShowMsgColor(message, failKind);
    }
    m_panel.RedrawSideButtons();
}

void TradeActions::OnBuy()
{
    State& state = m_panel.State();
    if (state.lock != 0 || Arm(State::kArmBuy))
        return;
    st_Order order{};
    order.StatusBit |= st_Order::kBuy;
    if (!m_panel.BuildOrder(order))
        return;
    if (state.prepare & State::kPrepareMode)
    {
        Prepare(order, CheckOptions(), State::kBuyPrepared, -1);
    }
    else
    {
        std::string message;
        double held = 0;
        if (!order.PreCheck(message, CheckOptions(), m_panel.GetPrice(15), 1, &held))
        {
            m_panel.ShowMsg(message);
            return;
        }
        Send(order, held, 3);
    }
    Sent(kIdBuy);
}

bool TradeActions::BuildSellSide(st_Order& order)
{
    if (!m_panel.BuildOrder(order))
        return false;
    if (GetTrader(order.Trader) == nullptr)
    {
        m_panel.ShowMsgColor("Invalid Trader!", 2);
        return false;
    }
    order.StatusBit &= ~st_Order::kBuy;
    return true;
}

bool TradeActions::CheckAndSend(st_Order& order)
{
    // The one order gate: account access, risk limits, price band and check, buying power
    // and the confirmation. The button's side stands.
    std::string message;
    double held = 0;
    if (!order.PreCheck(message, CheckOptions() & ~st_Order::kCheckAutoShort, m_panel.GetPrice(15),
                        0, &held))
    {
        m_panel.ShowMsg(message);
        return false;
    }
    Send(order, held, 2);
    return true;
}

void TradeActions::OnSell()
{
    if (m_panel.State().lock != 0 || Arm(State::kArmSell))
        return;
    st_Order order{};
    if (!BuildSellSide(order))
        return;
    const long long longShares = panelaccounts::LongShares(order.Account, order.symb);
    const long long openSells = GetOpenSellShares(order.Account, order.symb, 0);
    if ((GetTrader(order.Trader)->TraderFlags & st_Trader::kCheckSellPosition) &&
        order.qty > longShares - openSells)
    {
        m_panel.ShowMsgColor(longShares == 0  ? "No Position to sell!"
                             : openSells <= 0 ? "Order exceeds position"
                                              : "Check open orders.",
                             2);
        return;
    }
    if (order.StatusBit & st_Order::kStop)
    {
        st_Order copy = order;
        if (GetMontageHooks().RunStopOrderDialog(copy) != IDOK)
            return;
        order = copy;
    }
    else
    {
        FillSellPrice(order);
    }
    if (CheckAndSend(order))
        Sent(kIdSell);
}

void TradeActions::OnShort()
{
    if (m_panel.State().lock != 0 || Arm(State::kArmShort))
        return;
    st_Order order{};
    if (!BuildSellSide(order))
        return;
    order.StatusBit |= st_Order::kShort;
    const st_Account* account = GetAccount(order.Account);
    if (account == nullptr)
        return;
    if (!account->IsMargin())
    {
        m_panel.ShowMsgColor("Cash Account can't Short!", 2);
        return;
    }
    order.SetCash(false);
    FillSellPrice(order);
    if (CheckAndSend(order))
        Sent(0);
}

void TradeActions::OnCancel()
{
    const State& state = m_panel.State();
    if (state.lock != 0 || Arm(State::kArmCancel))
        return;
    const st_Order& pending = state.pendingOrder;
    if (pending.OrderID == 0)
        m_panel.ShowMsgColor("Cxl order:No Order to cancel!", 1);
    else if (!pending.IsOpen())
        m_panel.ShowMsg("Cxl order:Order is not open!");
    else if (pending.lvsqty <= 0)
        m_panel.ShowMsgColor("No shares left to cancel!", 1);
    else if (!COrderSession().CancelOrder(pending, 0))
        m_panel.ShowMsgColor(kNotConnected, 2);
}

void TradeActions::OnSellOrShort()
{
    State& state = m_panel.State();
    if (state.lock != 0 || Arm(State::kArmSellOrShort))
        return;
    st_Order order{};
    if (!m_panel.BuildOrder(order))
        return;
    if (state.prepare & State::kPrepareMode)
    {
        Prepare(order, CheckOptions(), State::kSellPrepared, 1);
        Sent(kIdSellShort);
        return;
    }
    std::string message;
    double held = 0;
    if (!order.PreCheck(message, CheckOptions(), m_panel.GetPrice(15), 1, &held))
    {
        m_panel.ShowMsgColor(message, 1);
        return;
    }
    // Whatever the check made of the side: DVP and API-short accounts, whose sells it leaves
    // plain, split as well.
    int sellQty = 0;
    int shortQty = 0;
    const bool split =
        (GetSystem().GetLogonTrader().TraderFlags & st_Trader::kSplitSell) &&
        SplitSell(panelaccounts::LongShares(order.Account, order.symb),
                  GetOpenSellShares(order.Account, order.symb, 0), order.qty, sellQty, shortQty);
    if (split)
    {
        auto part = [&order](int qty, bool shortSale) {
            st_Order copy = order;
            copy.qty = qty;
            copy.ShowQty = std::min(copy.ShowQty, qty);
            copy.StatusBit &= ~(st_Order::kBuy | st_Order::kShort);
            if (shortSale)
                copy.StatusBit |= st_Order::kShort;
            return copy;
        };
        st_Order sell = part(sellQty, false);
        st_Order shortSale = part(shortQty, true);
        // The buying power was held for the uncovered part, which the short sale carries.
        Send(sell, 0, 2, "1st split order send pending!");
        Send(shortSale, held, 2, "2nd split order send pending!");
    }
    else
    {
        Send(order, held, 2);
    }
    Sent(kIdSellShort);
}

bool TradeActions::SplitSell(int longShares, int openSells, int qty, int& sellQty, int& shortQty)
{
    const long long held = longShares;
    const long long offered = openSells;
    if (offered >= held || qty + offered <= held)
        return false;
    sellQty = static_cast<int>(held - offered);
    shortQty = static_cast<int>(qty + offered - held);
    return true;
}

void TradeActions::OnReplace()
{
    const State& state = m_panel.State();
    if (state.lock != 0)
        return;
    st_Order copy{};
    {
        ScopedLock<CLockedIntMap<st_Order*>> hold(OrderStore);
        const st_Order* stored =
            state.pendingOrder.OrderID != 0 ? GetOrder(state.pendingOrder.OrderID) : nullptr;
        if (stored == nullptr)
        {
            m_panel.ShowMsgColor("No Order to cancel!", 1);
            return;
        }
        copy = *stored;
    }
    if (!copy.IsOpen())
    {
        m_panel.ShowMsgColor("Replace:Order is not open!", 1);
        return;
    }
    if (copy.lvsqty <= 0)
    {
        m_panel.ShowMsgColor("No shares left to replace!", 1);
        return;
    }
    if (!m_panel.BuildOrder(copy))
        return;
    // A replacement can raise the quantity or the price: it passes the gate of a new order,
    // weighed without the order it replaces and keeping its side.
    std::string message;
    double held = 0;
    if (!copy.PreCheck(message,
                       (CheckOptions() & ~st_Order::kCheckAutoShort) | st_Order::kCheckReplace,
                       m_panel.GetPrice(15), 1, &held))
    {
        m_panel.ShowMsgColor(message, 1);
        return;
    }
    if (!COrderSession().ReplaceOrder(copy))
    {
        GiveBackHeld(copy.Account, held);
        m_panel.ShowMsgColor(kNotConnected, 2);
    }
}

int TradeActions::SendPrepared()
{
    State& state = m_panel.State();
    const int prepared = state.prepare;
    if (!(prepared & State::kPrepareMode) ||
        !(prepared & (State::kBuyPrepared | State::kSellPrepared)))
        return 0;
    const int kind = state.preparedKind;
    state.prepare = 0;
    // An option button's order goes out as the same kind, closing mark and all.
    if (kind != 0)
        OrderByKind(kind);
    else if (prepared & State::kBuyPrepared)
        OnBuy();
    else
        OnSellOrShort();
    state.prepare = 0;
    state.preparedKind = 0;
    state.preparedOrder = st_Order{};
    m_panel.RedrawSideButtons();
    return 1;
}

void TradeActions::OrderByKind(int kind)
{
    State& state = m_panel.State();
    if (state.lock != 0)
        return;
    if (state.armed & State::kArmSides)
    {
        state.armed &= ~State::kArmActions;
        m_panel.RedrawSideButtons();
        return;
    }
    const bool buy = kind < 10;
    st_Order order{};
    if (buy)
        order.StatusBit |= st_Order::kBuy;
    if (!m_panel.BuildOrder(order))
        return;
    // On an option a buy with bit 7 buys to close; without it BUY CLOSE would open a position.
    // SELL OPEN gets its bit from the gate's auto-short.
    if (kind == kBuyClose)
        order.StatusBit |= st_Order::kShort;
    int options = CheckOptions();
    if (kind == kBuyOpen || kind == kSellOpen)
        options |= st_Order::kCheckCoverFirst;
    if (kind == kBuyClose || kind == kSellClose)
        options |= st_Order::kCheckEnoughToCover;
    if (state.prepare & State::kPrepareMode)
    {
        Prepare(order, options, buy ? State::kBuyPrepared : State::kSellPrepared, 1);
        if (state.prepare & (State::kBuyPrepared | State::kSellPrepared))
            state.preparedKind = kind;
        return;
    }
    std::string message;
    double held = 0;
    if (!order.PreCheck(message, options, m_panel.GetPrice(15), 1, &held))
    {
        m_panel.ShowMsgColor(message, 1);
        return;
    }
    Send(order, held, 2);
}

// ---- the trigger box ----

void TradeActions::OnBidTrigger()
{
    ChooseTrigger(State::kArmBid);
}

void TradeActions::OnAskTrigger()
{
    ChooseTrigger(State::kArmAsk);
}

void TradeActions::ChooseTrigger(int side)
{
    // A new side arms no action yet; the trigger price starts at the quote of that side.
    m_panel.State().armed = side;
    const bool bid = side == State::kArmBid;
    m_panel.SetCheck(bid ? kIdBidTrigger : kIdAskTrigger, true);
    m_panel.RedrawSideButtons();
    char text[32];
    std::snprintf(text, sizeof text, "%g", m_panel.GetPrice(bid ? 1 : 2));
    m_panel.SetText(kIdTriggerPrice, text);
}

void TradeActions::OnResetBox()
{
    m_panel.SetCheck(kIdBidTrigger, false);
    m_panel.SetCheck(kIdAskTrigger, false);
    m_panel.SetText(kIdTriggerPrice, "");
    m_panel.State().armed = 0;
    m_panel.RedrawSideButtons();
}

int TradeActions::CheckArmed()
{
    const int armed = m_panel.State().armed;
    const int side = armed & State::kArmSides;
    const int action = armed & State::kArmActions;
    if (side == 0 || action == 0)
        return 1;
    double trigger = 0;
    if (!core::ReadPrice(m_panel.GetText(kIdTriggerPrice), 0, core::kMaxAmount, trigger) ||
        !(trigger > 0.00001))
        return 1;
    bool fire = false;
    if (side & State::kArmBid)
    {
        const double bid = m_panel.GetPrice(1);
        fire = bid >= 0.0001 && bid <= trigger - 0.0001;
    }
    else
    {
        const double ask = m_panel.GetPrice(2);
        fire = ask >= trigger + 0.0001 && ask >= 0.0001;
    }
    if (!fire)
        return 1;
    OnResetBox();
    // The action runs as a press of its button, after the quote that fired it is handled.
    static constexpr int kActions[][2] = {{State::kArmBuy, kIdBuy},
                                          {State::kArmSell, kIdSell},
                                          {State::kArmShort, kIdShort},
                                          {State::kArmCancel, kIdCancel},
                                          {State::kArmSellOrShort, kIdSellShort}};
    for (const auto& [bit, command] : kActions)
    {
        if (action & bit)
        {
            m_panel.PostCommand(command);
            break;
        }
    }
    return 1;
}

void TradeActions::OnBoxPosition()
{
    const bool on = m_panel.IsChecked(kIdBox);
    m_panel.State().boxPosition = on ? 1 : 0;
    m_panel.ShowMsg(on ? "Box position ON" : "Box position OFF");
}

// ---- the server's answers ----

int TradeActions::OnOrderNotice(const st_Order& order, std::uint32_t mask)
{
    st_Order& pending = m_panel.State().pendingOrder;
    if (std::strncmp(order.symb, pending.symb, sizeof order.symb) != 0)
        return 0;
    if (pending.OrderID == 0)
    {
        // The send is outstanding: the first record of the same owner and kind is its answer.
        if ((mask & kOwnerFields) != kOwnerFields || order.Account != pending.Account ||
            order.Trader != pending.Trader ||
            ((order.StatusBit ^ pending.StatusBit) & kOrderKindBits) != 0)
            return 0;
        if ((mask & kClientSeqField) && pending.ClientSeq != 0 &&
            order.ClientSeq != pending.ClientSeq)
            return 0;
        char text[64];
        std::snprintf(text, sizeof text, "Order ID:%d,%s", order.OrderID,
                      FieldText(order.OrderText, sizeof order.OrderText).c_str());
        m_panel.ShowMsg(text);
    }
    else if (order.OrderID != pending.OrderID && order.origoid != pending.OrderID)
    {
        return 0;
    }
    pending.CopyFields(order, mask);
    return 1;
}

int TradeActions::OnOrderEvent(const st_OrderEvent& event)
{
    st_Order& pending = m_panel.State().pendingOrder;
    if (std::strncmp(event.symb, pending.symb, sizeof event.symb) != 0)
        return 0;
    if (pending.OrderID == 0)
    {
        const bool buy = (event.Flag & st_OrderEvent::kBuy) != 0;
        const bool shortSale = !buy && (event.Flag & st_OrderEvent::kShort) != 0;
        if (event.Account != pending.Account || event.Trader != pending.Trader ||
            buy != pending.IsBuy() || shortSale != (!pending.IsBuy() && pending.IsShort()))
            return 0;
        pending.OrderID = event.OrderID;
    }
    else if (event.OrderID != pending.OrderID)
    {
        return 0;
    }
    const int type = event.GetType();
    if (type == kEventExecuted)
        OnExecution(event);

    char text[200];
    std::snprintf(text, sizeof text, "%s--%s--%s--%s", event.Describe().c_str(),
                  FieldText(event.route, sizeof event.route).c_str(),
                  GetSystem().GetServerClock().FmtTime(event.time).c_str(),
                  FieldText(event.note, sizeof event.note).c_str());
    if (type == kEventSendRejected || type == kEventCancelRejected || type == kEventReplaceRejected)
        m_panel.ShowMsgColor(text, 2);
    else
        m_panel.ShowMsg(text);

    m_panel.UpdateSideButtons(0);
    const bool done = (type == kEventExecuted && m_panel.State().pendingOrder.lvsqty <= 0) ||
                      type == kEventCanceled;
    m_panel.EnableControl(kIdTrigger, !done);
    return 1;
}

void TradeActions::OnExecution(const st_OrderEvent& event)
{
    const int flags = TradingFlags();
    const bool constant = (flags & kSetConstantShares) != 0;
    const long long remainder =
        std::max(0LL, static_cast<long long>(orderticket::ReadShares(m_panel.GetText(kIdShares))) -
                          event.shares);
    if (!constant)
    {
        if (flags & kSetSharesToPosition)
            m_panel.SetText(kIdShares, tradesteps::FormatShares(m_panel.GetPosition()));
        else
            m_panel.SetText(kIdShares, std::to_string(remainder));
    }
    if (remainder == 0)
    {
        if ((flags & kSetResetShares) && !constant)
            ResetShares();
        if (flags & kSetResetRoute)
            ResetRoute();
    }
    if (flags & kSetClearPrice)
        m_panel.SetText(kIdPrice, "");

    // The share cap: once the position reaches it, the orders that would go beyond go.
    const long long cap = std::llabs(orderticket::ReadShares(m_panel.GetText(kIdShareCap)));
    if (cap == 0)
        return;
    const int position = m_panel.GetPosition();
    if (position < cap && position > -cap)
        return;
    const int count =
        CancelOrders(m_panel.GetSymbolText(), position > 0 ? Sides::Buys : Sides::Sells);
    char text[64];
    std::snprintf(text, sizeof text, "Sent %d cancel orders", count);
    m_panel.ShowMsg(text);
}

void TradeActions::ResetShares()
{
    st_DefOrdOpt options;
    m_panel.GetDefOrdOpt(options);
    const int shares = options.GetShares();
    m_panel.SetText(kIdShares, shares == -1 ? "" : std::to_string(shares));
}

void TradeActions::ResetRoute()
{
    st_DefOrdOpt options;
    m_panel.GetDefOrdOpt(options);
    char route[16];
    if (options.GetRoute(route, sizeof route) && m_panel.SetRoute(route))
        m_panel.SetPref("");
}

// ---- cancels over the trader's accounts ----

std::vector<st_Order> TradeActions::TradersOpenOrders(const char* symbol)
{
    const std::int32_t trader = GetSystem().GetTraderID();
    std::vector<std::int32_t> accounts;
    {
        ScopedLock<CLockedIntMap<st_AccAccess*>> hold(AccAccessStore);
        for (auto* node = AccAccessStore.GetFirst(); node; node = AccAccessStore.GetNext(node))
        {
            if (node->value->TraderId == trader && node->value->AccFlags != 0)
                accounts.push_back(node->value->AccountId);
        }
    }
    std::vector<st_Order> orders;
    ScopedLock<CLockedIntMap<st_Order*>> hold(OrderStore);
    for (std::int32_t account : accounts)
    {
        for (auto* node = OrderStore.GetFirst(); node; node = OrderStore.GetNext(node))
        {
            const st_Order& order = *node->value;
            if (order.IsOpen() && order.Account == account &&
                (symbol == nullptr || std::strncmp(order.symb, symbol, sizeof order.symb) == 0))
                orders.push_back(order);
        }
    }
    return orders;
}

int TradeActions::CancelOrders(const char* symbol, Sides sides)
{
    int count = 0;
    for (const st_Order& order : TradersOpenOrders(symbol))
    {
        if ((sides == Sides::Buys && !order.IsBuy()) || (sides == Sides::Sells && order.IsBuy()))
            continue;
        count += COrderSession().CancelOrder(order, 0);
    }
    return count;
}
