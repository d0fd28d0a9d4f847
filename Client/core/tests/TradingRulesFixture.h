#pragma once
// The stores of one logged-on trader (101, branch 7) with a margin account (1001, rrno
// "RR12345") he may trade, a quoted symbol XYZ (bid 10.00, ask 10.02, last 10.01) and what
// the order pre-checks read: the trading settings, the logon parameters, the prompt service
// (its answers scripted, an action possible while a box is up), a fixed tick, and the logon
// trading parameters at their start values (2, 2, 1.1, 6.0, 100.0).

#include "CSymbolData.h"
#include "CSystem.h"
#include "Clock.h"
#include "ScriptedPrompts.h"
#include "WindowHooks.h"
#include "st_AccAccess.h"
#include "st_AccRisk.h"
#include "st_Account.h"
#include "st_Order.h"
#include "st_Trade.h"
#include "st_Trader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace rules {

// Scripted answers; the action given runs while the next message box is up, as a packet
// dispatched by its event loop would.
class BoxPrompts : public platform::ScriptedPrompts
{
public:
    int MessageBox(std::string_view text, std::string_view caption, unsigned type) override
    {
        if (auto action = std::exchange(whileShown, nullptr))
            action();
        return ScriptedPrompts::MessageBox(text, caption, type);
    }
    std::function<void()> whileShown;
};

// The stop-order dialog as a test plays it.
class StopDialog : public MontageHooks
{
public:
    int RunStopOrderDialog(st_Order& order) override
    {
        ++runs;
        if (stop <= 0)
            return IDCANCEL;
        order.stopprice = stop;
        return IDOK;
    }
    double stop = 0;
    int runs = 0;
};

inline std::uint32_t g_tick = 0;

class TradingRulesFixture : public ::testing::Test
{
public:
    static constexpr std::int32_t kTrader = 101;
    static constexpr std::int32_t kAccount = 1001;

    TradingRulesFixture()
    {
        setenv("TZ", "UTC", 1);
        tzset();
        platform::SetPrompts(&prompts);
        SetMontageHooks(&stopDialog);
        CSystem::SetTickSource([] { return g_tick; });
        g_tick = 100000;
        saved = GetSystem().GetSettings();
        GetSystem().GetSettings() = GlobalSettings{};
        savedFlag = GetSystem().GetSystemFlag();
        GetSystem().SetSystemFlag(0);
        InitSymbolStore(64);
        ResetLogonTradingParams();

        GetSystem().GetLogonTrader().TraderId = kTrader;
        AddTrader(kTrader, 0);
        account = AddAccount(kAccount, st_Account::kMargin);
        Quote("XYZ", 10.00, 10.02, 10.01);
    }
    ~TradingRulesFixture() override
    {
        GetSystem().ClearTradeData();
        FreeOrders();
        FreeSymbolStore();
        GetSystem().GetLogonTrader() = st_Trader{};
        GetSystem().GetSettings() = saved;
        GetSystem().SetSystemFlag(savedFlag);
        CSystem::SetTickSource(nullptr);
        ResetLogonTradingParams();
        SetMontageHooks(nullptr);
        platform::SetPrompts(nullptr);
    }

    // Store helpers, also for the table rows.
    static st_Trader* AddTrader(std::int32_t id, std::int32_t flags)
    {
        st_Trader* trader = NewTrader(id);
        trader->TraderFlags = 1 | flags;
        trader->BranchId = 7;
        return trader;
    }
    // An open account of the logged-on trader, entered with permission bits access.
    static st_Account* AddAccount(std::int32_t id, std::int32_t flags, std::int32_t access = 0x9,
                                  std::int32_t trader = kTrader)
    {
        auto* created = new st_Account{};
        created->ResetObject();
        created->AccountId = id;
        std::snprintf(created->AccName, sizeof created->AccName, "ACC%d", id);
        std::strcpy(created->rrno, "RR12345");
        created->AccFlags = 1 | flags;
        created->Balance.BuyingPower = 100000;
        AccountStore.Add(id, created);
        st_AccAccess entry{};
        entry.TraderId = trader;
        entry.AccountId = id;
        entry.AccFlags = access;
        AddAccAccess(entry);
        return created;
    }
    static CSymbolData* Quote(const char* symbol, double bid, double ask, double last,
                              double close = 0, char market = 'Q')
    {
        CSymbolData* data = GetSymbol(symbol, 1);
        data->m_bid = bid;
        data->m_ask = ask;
        data->m_last = last;
        data->m_prevClose = close;
        data->m_type = market;
        return data;
    }
    static st_Position* Position(const char* symbol, std::uint8_t type, int shares, double cost = 0,
                                 std::int32_t accountId = kAccount)
    {
        st_Position p{};
        p.AccountId = accountId;
        std::snprintf(p.Symbol, sizeof p.Symbol, "%s", symbol);
        p.PosType = type;
        p.Shares = shares;
        p.Avgcost = cost;
        return StorePosition(p, 0xFFFF);
    }
    // An open order on file with its leaves.
    static void OpenOrder(std::int32_t id, std::int32_t flags, int leaves, double price = 10,
                          const char* symbol = "XYZ")
    {
        st_Order o{};
        o.OrderID = id;
        o.Account = kAccount;
        std::snprintf(o.symb, sizeof o.symb, "%s", symbol);
        o.StatusBit = st_Order::kOpen | flags;
        o.qty = leaves;
        o.lvsqty = leaves;
        o.price = price;
        StoreOrder(o, st_Order::kFullMask);
    }
    static st_Order Order(std::int32_t flags, int qty, double price, const char* symbol = "XYZ")
    {
        st_Order o{};
        o.Account = kAccount;
        o.Trader = kTrader;
        std::snprintf(o.symb, sizeof o.symb, "%s", symbol);
        o.CopyRouteName("ARCA");
        o.StatusBit = flags;
        o.qty = qty;
        o.price = price;
        return o;
    }

protected:
    BoxPrompts prompts;
    StopDialog stopDialog;
    st_Account* account = nullptr;
    GlobalSettings saved;
    int savedFlag = 0;
};

} // namespace rules
