#pragma once
// The fixed stores that alert conditions are read against, in UTC on a fixed clock with the
// configuration store emptied: XAA quoted 10.5 / 10.75, last 10.6, volume 5000 (XAB has no
// quote record); ACC1001 (margin, P/L -600, loss limit 500) and CASH1002 (cash, P/L 100); the
// orders 501 filled (token 7001), 502 cancelled with 300 in field 15 (7002), 503 rejected by
// a server that leaves field 15 at 0 (7003), 504 partly filled (7004); a headline on
// "XAAB, XAB" in "Top Story"; the server's day at 14:30:15.

#include "CCfgFile.h"
#include "CSymbolData.h"
#include "CSystem.h"
#include "Clock.h"
#include "st_AccRisk.h"
#include "st_Account.h"
#include "st_Alert.h"
#include "st_News.h"
#include "st_Order.h"
#include "st_OrderEvent.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

class AlertStores : public ::testing::Test
{
protected:
    // Thursday 5 March 2009, 14:30:15 UTC.
    static constexpr std::time_t kNow = 1236263415;

    AlertStores()
    {
        setenv("TZ", "UTC", 1);
        tzset();
        Tovalin_GetCfg()->RmAll();
        static bool symbols = InitSymbolStore(64) != 0;
        (void)symbols;
        CSymbolData* xaa = GetSymbol("XAA", 1);
        xaa->m_bid = 10.5;
        xaa->m_ask = 10.75;
        xaa->m_last = 10.6;
        xaa->m_volume = 5000;
        st_Account* limited = Account(1001, "ACC1001", 0x11, -600);
        limited->Risk = new st_AccRisk{};
        limited->Risk->AccountId = 1001;
        limited->Risk->MaxNetLoss = 500;
        Account(1002, "CASH1002", 0x01, 100);
        Order(501, 7001, st_Order::kExecuted, 0, 0);
        Order(502, 7002, st_Order::kCanceled, 0, 300);
        Order(503, 7003, st_Order::kRejected, 0, 0);
        Order(504, 7004, st_Order::kOpen | st_Order::kExecuted, 100, 0);
        std::snprintf(news.symbols, sizeof news.symbols, "XAAB, XAB");
        std::snprintf(news.headline, sizeof news.headline, "Shares of XAB rise");
        news.category = 2;
        GetSystem().GetServerClock().SetServerTime(kNow, 2009, 3, 5, 14, 30, 15);
    }
    ~AlertStores() override
    {
        FreeOrders();
        FreeAccountObjects();
        FreeSymbolStore();
        Tovalin_GetCfg()->RmAll();
    }

    static st_Account* Account(int id, const char* name, int flags, double pl)
    {
        auto* account = new st_Account{};
        account->AccountId = id;
        std::snprintf(account->AccName, sizeof account->AccName, "%s", name);
        account->AccFlags = flags;
        account->Balance.RealizedPL = pl;
        AccountStore.Add(id, account);
        return account;
    }
    static st_Order* Order(int id, int token, int status, int leaves, int cancelled)
    {
        st_Order order;
        order.Clear();
        order.OrderID = id;
        order.origoid = token;
        order.Account = 1001;
        order.StatusBit = status;
        order.qty = 300;
        order.lvsqty = leaves;
        order.TriggerTag = cancelled;
        std::snprintf(order.symb, sizeof order.symb, "XAA");
        return StoreOrder(order, st_Order::kFullMask);
    }
    // An order event of type (9 Execute, 5 Canceled) for the order, account and symbol.
    static st_OrderEvent Event(int type, int orderId, int account = 1001,
                               const char* symbol = "XAA")
    {
        st_OrderEvent event;
        event.Clear();
        event.Flag = type | st_OrderEvent::kBuy;
        event.OrderID = orderId;
        event.Account = account;
        event.shares = 100;
        event.price = 10.5;
        std::snprintf(event.symb, sizeof event.symb, "%s", symbol);
        return event;
    }
    // An item of that symbol and condition, enabled.
    static st_Alert Item(const char* symbol, const char* condition, int flags = st_Alert::kEnable)
    {
        st_Alert item;
        item.flags = flags;
        std::snprintf(item.symbol, sizeof item.symbol, "%s", symbol);
        std::snprintf(item.condition, sizeof item.condition, "%s", condition);
        return item;
    }

    platform::FixedClock clock{kNow};
    platform::ScopedClock installedClock{clock};
    st_News news;
};
