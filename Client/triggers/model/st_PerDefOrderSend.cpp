// Sending predefined orders and groups through the order session, with the trigger set and
// the trigger alert items of an order sent with triggers; the quote subscriptions the orders
// need.
#include "CAlertManager.h"
#include "COrderSession.h"
#include "CPerDefOrderManager.h"
#include "CSymbolData.h"
#include "CSystem.h"
#include "Clock.h"
#include "EventBuses.h"
#include "PerDefOrderSending.h"
#include "Prompts.h"
#include "QuoteManagerLink.h"
#include "TextHelpers.h"
#include "st_Account.h"
#include "st_Order.h"
#include "st_PerDefOrder.h"
#include "st_TriggerSet.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

int Refuse(std::string& error, const char* text)
{
    error = text;
    return 0;
}

// The order's flag bits that the predefined order sets or clears, whatever the route set.
constexpr int kOrderBits = st_PerDefOrder::kBuy | st_PerDefOrder::kShort | st_PerDefOrder::kMarket |
                           st_PerDefOrder::kStop | st_PerDefOrder::kTrailing |
                           st_PerDefOrder::kRange;
static_assert(st_PerDefOrder::kBuy == st_Order::kBuy &&
              st_PerDefOrder::kShort == st_Order::kShort &&
              st_PerDefOrder::kMarket == st_Order::kMarket &&
              st_PerDefOrder::kStop == st_Order::kStop &&
              st_PerDefOrder::kTrailing == st_Order::kTrailing &&
              st_PerDefOrder::kRange == st_Order::kRange);

// Durations are kept in seconds and the order counts minutes; the special codes and IOC stay.
// A duration under a minute is a minute, not IOC.
std::uint16_t OrderTif(std::uint16_t tif)
{
    if (tif == st_Order::kTifIoc || tif >= st_Order::kTifDay)
        return tif;
    return static_cast<std::uint16_t>(tif < 60 ? 1 : tif / 60);
}

// The trigger set of a sent order and one silent, self-deleting alert item per trigger,
// from the first slot to the first free one.
void FileTriggers(const st_PerDefOrder& order, int token, CAlertManager& alerts)
{
    auto* set = new st_TriggerSet;
    set->id = token;
    GetSystem().GetTriggerSets().Add(token, set);
    for (int slot = 0; slot < st_PerDefOrder::kSlots && order.triggers[slot] != 0; ++slot)
    {
        const int group = order.isGroup[slot];
        auto* item = new st_Alert;
        std::snprintf(item->name, sizeof item->name, "_bsk_tg_%d_%d", order.id,
                      order.triggers[slot]);
        CopyText(item->symbol, sizeof item->symbol, order.symbol);
        item->id = alerts.NextId();
        item->flags = st_Alert::kEnable | st_Alert::kAutoDelete | st_Alert::kWatchesOrders |
                      (group ? st_Alert::kGroupAction : st_Alert::kOrderAction);
        std::snprintf(item->condition, sizeof item->condition, "K3%d", token);
        item->actionId = order.triggers[slot];
        item->isGroup = group;
        alerts.m_items.Add(item->id, item);
        item->SaveCfg();
        set->AddTrigger(order.triggers[slot], group, item->id);
    }
    alerts.Arm();
    set->SaveCfg();
}

} // namespace

double BasedPrice(double value, int flags, int bid, int ask, int last, const CSymbolData& quote,
                  bool percent)
{
    double base = 0;
    if (flags & bid)
        base = quote.m_bid;
    else if (flags & ask)
        base = quote.m_ask;
    else if (flags & last)
        base = quote.GetLastOrClose();
    else
        return value;
    return percent ? base * (1 + value * 0.01) : base + value;
}

int PerDefOrderShares(const st_PerDefOrder& order, const st_Account& account)
{
    if (!(order.flags & st_PerDefOrder::kPositionShares))
        return order.shares;
    auto held = [&](int type) {
        const st_Position* position = GetPosition(account.AccountId, order.symbol, type);
        return position != nullptr ? position->Shares : 0;
    };
    // A buy covers the short position; a sell or short sale takes the long one.
    if (order.flags & st_PerDefOrder::kBuy)
        return held(3);
    return held(1) + held(2);
}

int NewOrderToken()
{
    static std::uint32_t counter = 0;
    constexpr std::uint32_t kTop = std::numeric_limits<int>::max();
    auto token = static_cast<std::uint32_t>((platform::TickCount() + counter++) % kTop) + 1;
    CLockedIntMap<st_TriggerSet*>& sets = GetSystem().GetTriggerSets();
    while (sets.Find(static_cast<int>(token)))
        token = token % kTop + 1;
    return static_cast<int>(token);
}

std::string st_PerDefOrder::GetRealTimePriceText() const
{
    const CSymbolData* quote = symbol[0] != '\0' ? GetSymbol(symbol, 0) : nullptr;
    if (quote == nullptr)
        return "****";
    double at = 0;
    if (!(flags & kMarket))
        at = BasedPrice(price, flags, kPriceBid, kPriceAsk, kPriceLast, *quote, percent != 0);
    if (flags & kStop)
    {
        if (flags & kRange)
            at = BasedPrice(thirdPrice, flags, kStopBid, kStopAsk, kStopLast, *quote, false);
        if (!(flags & kMarket))
            at = BasedPrice(price, flags, kPriceBid, kPriceAsk, kPriceLast, *quote, false);
    }
    char text[64];
    std::snprintf(text, sizeof text, "%4.2f", at);
    return text;
}

int BasketOptions::Quantity(int shares, double atPrice) const
{
    double wanted = shares;
    if (overwrite)
    {
        if (unit == kDollars)
        {
            // No price, no share count: the amount cannot be turned into shares.
            if (!(atPrice > 0))
                return -1;
            wanted = quantity / atPrice;
        }
        else if (unit == kPercent)
            wanted = shares * quantity * 0.01;
        else if (unit == kShares)
            wanted = quantity;
    }
    if (!(std::fabs(wanted) < static_cast<double>(std::numeric_limits<int>::max())))
        return -1;
    int count = static_cast<int>(wanted);
    if (roundLot)
        count = count / 100 * 100;
    return count;
}

int st_PerDefOrder::Execute(std::string& error)
{
    return Send(nullptr, error);
}

int st_PerDefOrder::ExecuteBasket(const BasketOptions& options, std::string& error)
{
    return Send(&options, error);
}

int st_PerDefOrder::Send(const BasketOptions* options, std::string& error)
{
    if (!(flags & kEnabled))
        return Refuse(error, "Order Disabled!");
    st_Order order;
    order.Clear();
    const int token = NewOrderToken();
    order.origoid = token;
    st_Account* holder = GetAccountByName(account);
    if (holder == nullptr)
        return Refuse(error, "No Account!");
    CSymbolData* quote = symbol[0] != '\0' ? GetSymbol(symbol, 0) : nullptr;
    if (quote == nullptr)
        return Refuse(error, "No Quote!");
    CopyText(order.symb, sizeof order.symb, symbol);
    if (!order.SetRoute(route))
        return Refuse(error, "Invalid Route!");
    order.Account = holder->AccountId;
    CopyText(order.bkrsym, sizeof order.bkrsym, bkrsym);
    order.Tif = OrderTif(tif);
    order.StatusBit = (order.StatusBit & ~kOrderBits) | (flags & kOrderBits);

    if (!order.IsMarket())
        order.price =
            BasedPrice(price, flags, kPriceBid, kPriceAsk, kPriceLast, *quote, percent != 0);
    if (flags & kRange)
    {
        // A range keeps its low in the third price and its high in the price. A buy stops at
        // the high and limits at the low, a sell the other way round; a range has a limit.
        const double low =
            BasedPrice(thirdPrice, flags, kStopBid, kStopAsk, kStopLast, *quote, false);
        const double high = BasedPrice(price, flags, kHighBid, kHighAsk, kHighLast, *quote, false);
        const bool buy = (flags & kBuy) != 0;
        order.stopprice = buy ? high : low;
        order.price = buy ? low : high;
        order.StatusBit &= ~st_Order::kMarket;
    }
    else if (flags & kStop)
    {
        if (flags & kTrailing)
            order.trailprice = secondPrice;
        order.stopprice =
            BasedPrice(thirdPrice, flags, kStopBid, kStopAsk, kStopLast, *quote, false);
        if (!(flags & kMarket))
            order.price = BasedPrice(price, flags, kPriceBid, kPriceAsk, kPriceLast, *quote, false);
    }

    order.qty = PerDefOrderShares(*this, *holder);
    if (order.qty < 1)
        return Refuse(error, "Invalid Share!");
    order.SetCash(!holder->IsMargin());

    const int checks = st_Order::SettingsCheckOptions(GetSystem().GetSettings().defOrdFlag);
    if (options != nullptr)
    {
        if (options->side == 0)
        {
            // A buy sells what the account holds, else sells short; a sale is bought back.
            order.StatusBit &= ~(st_Order::kBuy | st_Order::kShort);
            if (!(flags & kBuy))
                order.StatusBit |= st_Order::kBuy;
            else if (GetPosition(holder->AccountId, symbol, 1) == nullptr &&
                     GetPosition(holder->AccountId, symbol, 2) == nullptr)
                order.StatusBit |= st_Order::kShort;
        }
        const double at = order.IsMarket() ? quote->GetLastOrClose() : order.price;
        order.qty = options->Quantity(order.qty, at);
        // A run must not send a quantity it could not work out, nor none at all.
        if (order.qty < 1)
            return Refuse(error, "Invalid Share!");
    }
    double held = 0;
    std::string message;
    if (!order.PreCheck(message, checks, quote->GetPrice(15), 1, &held))
    {
        error = message;
        return 0;
    }
    if (!COrderSession().NewOrder(order))
    {
        // Nothing went out, so nothing stays held for it.
        if (st_Account* checked = GetAccount(order.Account); checked != nullptr && held != 0)
            checked->Balance.HeldBP -= held;
        return Refuse(error, "OrderServer disconnected!");
    }
    if (CAlertManager* alerts = CAlertManager::GetInstance())
        FileTriggers(*this, token, *alerts);
    return 1;
}

int st_PerDefOrderGroup::Execute()
{
    CPerDefOrderManager* manager = CPerDefOrderManager::GetInstance();
    if (manager == nullptr)
        return 1;
    // The members as they are now: a question's dialog may let the maps change meanwhile.
    const int groupId = id;
    std::vector<int> members;
    for (auto* node = manager->m_orders.GetFirst(); node; node = manager->m_orders.GetNext(node))
    {
        if (node->value->groupId == groupId)
            members.push_back(node->key);
    }
    std::vector<int> sent;
    for (int member : members)
    {
        st_PerDefOrder* order = manager->GetOrder(member);
        if (order == nullptr)
            continue;
        st_PerDefOrder copy = *order;
        std::string error;
        if (copy.Execute(error))
        {
            if (copy.IsAutoDelete())
                sent.push_back(member);
        }
        else if (!error.empty())
        {
            platform::MessageBox(error.c_str());
        }
    }
    for (int member : sent)
        DeletePerDefOrder(*manager, member);
    return 1;
}

int SendPerDefOrder(CPerDefOrderManager& manager, const st_PerDefOrder& order)
{
    st_PerDefOrder copy = order;
    std::string error;
    if (!copy.Execute(error))
    {
        if (!error.empty())
            platform::MessageBox(error.c_str());
        return 0;
    }
    if (copy.IsAutoDelete())
        DeletePerDefOrder(manager, copy.id);
    return 1;
}

void DeletePerDefOrder(CPerDefOrderManager& manager, int id)
{
    st_PerDefOrder* order = manager.GetOrder(id);
    if (order == nullptr)
        return;
    order->DeleteCfg();
    manager.m_orders.Remove(id);
    delete order;
    manager.Resubscribe();
    FireEvent(EvPerDefOrder, nullptr, 0);
}

int CPerDefOrderManager::Resubscribe()
{
    net::QuoteManagerLink& link = net::GetQuoteManagerLink();
    if (m_subscribedThrough != &link)
    {
        m_subscriptions.clear();
        m_subscribedThrough = &link;
    }
    // A day's orders lie apart in memory, out of the cache after a load: gathered first, each
    // is asked for a few orders before it is read, so that the misses overlap.
    std::vector<const st_PerDefOrder*> orders;
    orders.reserve(static_cast<size_t>(m_orders.GetCount()));
    for (auto* node = m_orders.GetFirst(); node; node = m_orders.GetNext(node))
        orders.push_back(node->value);
    constexpr size_t kAhead = 8;
    // Looked up by the order's text: a basket holds many orders of few symbols.
    std::set<std::string, std::less<>> wanted;
    for (size_t i = 0; i < orders.size(); ++i)
    {
        if (i + kAhead < orders.size())
        {
            __builtin_prefetch(&orders[i + kAhead]->flags);
            __builtin_prefetch(orders[i + kAhead]->symbol);
        }
        if (!orders[i]->NeedsQuote())
            continue;
        const std::string_view symbol(orders[i]->symbol);
        if (const auto at = wanted.lower_bound(symbol); at == wanted.end() || *at != symbol)
            wanted.emplace_hint(at, symbol);
    }
    for (const std::string& symbol : wanted)
    {
        if (m_subscriptions.erase(symbol) == 0)
            link.Subscribe(symbol.c_str(), 0);
    }
    for (const std::string& symbol : m_subscriptions)
        link.Unsubscribe(symbol.c_str(), 0);
    m_subscriptions = std::set<std::string>(wanted.begin(), wanted.end());
    return 1;
}
