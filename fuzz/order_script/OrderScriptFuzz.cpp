// Order-script statements, one a line or several split at ';', through the trade panel's
// interpreter on a recording panel over a small trading store: a trader with two accounts, a
// position and open orders that the cancel variants find. Orders the statements send go to
// an order connection that is not logged on. Every statement must end; nothing it writes may
// be a price that is not a number.
#include "../SilentPrompts.h"
#include "CSymbolData.h"
#include "CSystem.h"
#include "OrderScript.h"
#include "RecordingPanel.h"
#include "st_AccAccess.h"
#include "st_Account.h"
#include "st_Trader.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The stores outlive the runs and are emptied before the leak check at exit.
void EmptyStores()
{
    FreeOrders();
    GetSystem().ClearTradeData();
    FreeSymbolStore();
}

struct World
{
    World()
    {
        platform::SetPrompts(new fuzz::SilentPrompts);
        // Emptying them once now builds what that needs before the exit handler is
        // registered, so it is torn down after it.
        EmptyStores();
        std::atexit(EmptyStores);
        InitSymbolStore(64);
        st_Trader* trader = NewTrader(101);
        std::strcpy(trader->LoginName, "trader1");
        trader->TraderFlags = 1;
        trader->BranchId = 1;
        GetSystem().GetLogonTrader() = *trader;
        for (int id : {1001, 1002})
        {
            auto* account = new st_Account{};
            account->AccountId = id;
            std::snprintf(account->AccName, sizeof account->AccName, "ACC%d", id);
            account->AccFlags = id == 1001 ? 0x11 : 0x01;
            account->Balance.BuyingPower = 1e6;
            AccountStore.Add(id, account);
            st_AccAccess entry{};
            entry.TraderId = 101;
            entry.AccountId = id;
            entry.AccFlags = 0x9;
            AddAccAccess(entry);
        }
        auto* position = new st_Position{};
        position->AccountId = 1001;
        std::strcpy(position->Symbol, "XAA");
        position->PosType = 2;
        position->Shares = 300;
        PositionStore.Add(1001, position);
        CSymbolData* symbol = GetSymbol("XAA", 1);
        symbol->m_bid = 10.5;
        symbol->m_ask = 10.75;
        symbol->m_last = 10.6;
        symbol->m_type = 'Q';
        panel.prices = {{1, 10.5}, {2, 10.75}, {3, 10.49}, {4, 10.76}, {5, 10.6}, {15, 10.6}};
        panel.lists[tradepanel::kIdAccount] = {"ACC1001", "ACC1002"};
        panel.lists[tradepanel::kIdStopType] = {"Market", "Limit", "Trailing", "Range"};
        for (int id :
             {tradepanel::kIdStopType, tradepanel::kIdStopPrice, tradepanel::kIdTrailPrice})
            panel.texts[id] = "";
    }

    // The panel as every input finds it, with open orders for the cancels to find.
    void Reset()
    {
        FreeOrders();
        for (int i = 0; i < 4; ++i)
        {
            st_Order order{};
            order.OrderID = 100 + i;
            order.Account = 1001 + i % 2;
            order.Trader = 101;
            std::strcpy(order.symb, i < 3 ? "XAA" : "XAB");
            order.StatusBit = st_Order::kOpen | (i % 2 ? st_Order::kBuy : 0);
            order.qty = order.lvsqty = 100;
            order.price = i == 1 ? 10.5 : 10.75;
            order.c_date = order.m_date = 1000 - i;
            StoreOrder(order, st_Order::kFullMask);
        }
        panel.state = OrderPanelState{};
        std::strcpy(panel.state.pendingOrder.symb, "XAA");
        panel.state.pendingOrder.OrderID = 100;
        panel.state.pendingOrder.StatusBit = st_Order::kOpen;
        panel.state.pendingOrder.lvsqty = 100;
        panel.texts[tradepanel::kIdAccount] = "ACC1001";
        panel.texts[tradepanel::kIdShares] = "100";
        panel.texts[tradepanel::kIdPrice] = "10.5";
        panel.texts[tradepanel::kIdRoute] = "ARCAL";
        panel.focus = 0;
        panel.log.clear();
        GetSystem().GetSettings().defOrdFlag = 0;
    }

    RecordingPanel panel;
};

World& GetWorld()
{
    static World* world = new World;
    return *world;
}

bool IsPriceText(const std::string& text)
{
    if (text.empty())
        return true;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    return std::isfinite(value) && *end == '\0';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 2000)
        return 0;
    World& world = GetWorld();
    world.Reset();
    const std::string input(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start <= input.size())
    {
        size_t end = input.find_first_of(";\n", start);
        if (end == std::string::npos)
            end = input.size();
        const std::string statement = input.substr(start, end - start);
        start = end + 1;
        OrderScript(world.panel).RunScript(statement.c_str());
        for (int id : {tradepanel::kIdPrice, tradepanel::kIdStopPrice, tradepanel::kIdTrailPrice})
        {
            if (!IsPriceText(world.panel.GetText(id)))
                std::abort();
        }
        world.panel.log.clear();
    }
    return 0;
}
