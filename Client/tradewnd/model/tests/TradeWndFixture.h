#pragma once
// The trading data the blotters read, on an empty configuration in a temporary folder: trader1
// (101) logged on with access to ACC1001 and ACC1002, ACC2001 of trader2 out of reach, the
// branches HQ (1) and EST (2), and helpers that make and store orders and trades. Everything
// is emptied again at the end.

#include "CCfgFile.h"
#include "CLockedIntMap.h"
#include "CSystem.h"
#include "TempFolder.h"
#include "st_AccAccess.h"
#include "st_Account.h"
#include "st_Branch.h"
#include "st_Order.h"
#include "st_Trade.h"
#include "st_Trader.h"
#include "st_TriggerSet.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tradewndtest {

class TradeWndFixture : public ::testing::Test
{
public:
    static constexpr int kTrader = 101;

    TradeWndFixture()
    {
        Tovalin_GetCfg()->RmAll();
        GetSystem().SetConfigFolder(temp.Path().c_str());
        GetSystem().GetLogonTrader().TraderId = kTrader;
        for (auto [id, name] : {std::pair{1001, "ACC1001"}, {1002, "ACC1002"}, {2001, "ACC2001"}})
        {
            auto* account = new st_Account{};
            account->AccountId = id;
            std::strcpy(account->AccName, name);
            account->AccFlags = 1;
            AccountStore.Add(id, account);
        }
        for (auto [account, flags] : {std::pair{1001, 0x09}, {1002, 0x01}})
        {
            st_AccAccess entry{};
            entry.TraderId = kTrader;
            entry.AccountId = account;
            entry.AccFlags = flags;
            AddAccAccess(entry);
        }
        for (auto [id, code] : {std::pair{1, "HQ"}, {2, "EST"}})
        {
            st_Branch branch{};
            branch.BranchId = id;
            std::strcpy(branch.BranchCode, code);
            branch.BranchFlags = 1;
            StoreBranch(branch, 0xFFFF);
        }
        for (auto [id, login] : {std::pair{101, "trader1"}, {102, "trader2"}})
        {
            st_Trader trader{};
            trader.TraderId = id;
            std::strcpy(trader.LoginName, login);
            trader.TraderFlags = 1;
            StoreTrader(trader, 0xFFFF);
        }
    }

protected:
    ~TradeWndFixture() override
    {
        GetSystem().ClearTradeData();
        FreeOrders();
        auto& sets = GetSystem().GetTriggerSets();
        for (auto* node = sets.GetFirst(); node; node = sets.GetNext(node))
            delete node->value;
        sets.RemoveAll();
        GetSystem().GetLogonTrader() = st_Trader{};
        Tovalin_GetCfg()->RmAll();
    }

public:
    // An open, accepted buy of trader1 on ACC1001, entered by him.
    static st_Order Order(int id, const char* symbol = "XAA", double price = 10.0)
    {
        st_Order o{};
        o.OrderID = id;
        o.Trader = kTrader;
        o.Account = 1001;
        o.stentrid = kTrader;
        o.Branch = 1;
        std::strcpy(o.route, "SIMX");
        o.StatusBit = st_Order::kOpen | st_Order::kAccepted | st_Order::kBuy;
        o.OrderOpts = st_Order::kOptReleased;
        std::snprintf(o.Cloid, sizeof o.Cloid, "C%d", id);
        o.qty = 100;
        o.lvsqty = 100;
        std::strcpy(o.symb, symbol);
        o.price = price;
        o.Tif = st_Order::kTifDay;
        return o;
    }
    static st_Order* Store(const st_Order& order) { return StoreOrder(order, st_Order::kFullMask); }

    // An open buy execution of trader1 on ACC1001.
    static st_Trade Trade(int id, const char* symbol = "XAA")
    {
        st_Trade t{};
        t.TradeID = id;
        t.Trader = kTrader;
        t.Account = 1001;
        t.stentrid = kTrader;
        t.Branch = 1;
        std::strcpy(t.route, "SIMX");
        t.StatusBit = st_Trade::kOpen | st_Trade::kBuy;
        std::snprintf(t.Cloid, sizeof t.Cloid, "C%d", id);
        t.qty = 100;
        t.price = 10.5;
        std::strcpy(t.symb, symbol);
        return t;
    }
    static st_Trade* Store(const st_Trade& trade) { return trade.Upsert(st_Trade::kFullMask); }

    // A trigger set filed under key with the triggers (id, is group).
    static void AddTriggerSet(int key, std::initializer_list<std::pair<int, int>> triggers)
    {
        auto* set = new st_TriggerSet;
        set->id = key;
        int alert = 1;
        for (auto [id, group] : triggers)
            set->AddTrigger(id, group, alert++);
        GetSystem().GetTriggerSets().Add(key, set);
    }

protected:
    platform::TempFolder temp;
};

} // namespace tradewndtest
