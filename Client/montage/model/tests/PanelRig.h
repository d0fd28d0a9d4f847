/*
 * Prepares the shared order, symbol and trader stores before a test; the destructor frees orders
 * and symbols and resets the link, the order flag and the configuration. Orders sent by the code
 * under test pass through the global order server link into the fixture's own link, where Sent()
 * decodes the raw packets into short lines. Messages() does the like for what the panel logged.
 * Quotes go to two places, the panel's price table and the symbol store, because code that works
 * without a panel cannot read the former.
 */
#pragma once
// A recording trade panel on XAA for trader1 (ACC1001 margin with 300 XAA long, CASH1002 cash,
// VIEW1003 that trader1 may only look at), a recording order connection, scripted message
// boxes and the trading settings cleared; what the connection took reads as text.

#include "../../../net/tests/OrderSessionFixture.h"
#include "CCfgFile.h"
#include "CPacket.h"
#include "CSymbolData.h"
#include "RecordingPanel.h"
#include "ScriptedPrompts.h"
#include "TradingStores.h"
#include "st_OrderEvent.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

class PanelRig : public ::testing::Test
{
protected:
    PanelRig()
    {
        // A function-local static is initialised once per process, however many fixtures are
        // built.
        static bool symbols = InitSymbolStore(64) != 0;
        (void)symbols;
        Tovalin_GetCfg()->RmAll();
        GetSystem().GetSettings().defOrdFlag = 0;
        // The global link points at a member of this fixture, so the destructor body sets it back
        // to null before that member is destroyed.
        net::SetOrderServerLink(&link);
        FreeOrders();
        TradingStores::LogOn(*TradingStores::Trader(101, "trader1"));
        TradingStores::Trader(102, "trader2");
        for (auto [id, name, flags] :
             {std::tuple{1001, "ACC1001", 0x11}, std::tuple{1002, "CASH1002", 0x01},
              std::tuple{1003, "VIEW1003", 0x11}, std::tuple{2001, "ACC2001", 0x11}})
            TradingStores::Account(id, name, flags)->Balance.BuyingPower = 1e6;
        TradingStores::Access(101, 1001);
        TradingStores::Access(101, 1002);
        // Access 0x1 lets trader1 see the account but not trade it: a flatten order on 1003 is
        // refused with "Trader has no authority to this account!".
        TradingStores::Access(101, 1003, 0x1);
        TradingStores::Access(102, 2001);
        TradingStores::Position(1001, "XAA", 2, 300);
        Quote(10.5, 10.75, 10.6);
        panel.texts[tradepanel::kIdAccount] = "ACC1001";
        panel.texts[tradepanel::kIdShares] = "100";
        panel.texts[tradepanel::kIdPrice] = "10.5";
        panel.lists[tradepanel::kIdAccount] = {"ACC1001", "CASH1002", "VIEW1003"};
    }
    ~PanelRig() override
    {
        FreeOrders();
        FreeSymbolStore();
        net::SetOrderServerLink(nullptr);
        GetSystem().GetSettings().defOrdFlag = 0;
        Tovalin_GetCfg()->RmAll();
    }

    void Quote(double bid, double ask, double last)
    {
        // Keys are the price kinds that GetPrice takes. Quote(10.5, 10.75, 10.6) gives 10.5 for
        // kind 1, 10.75 for 2, 10.49 for 3, 10.76 for 4, 10.48 for 7, 10.77 for 8, and 10.6 for
        // both 5 and 15.
        panel.prices = {{1, bid},  {2, ask},        {3, bid - 0.01}, {4, ask + 0.01},
                        {5, last}, {7, bid - 0.02}, {8, ask + 0.02}, {15, last}};
        CSymbolData* symbol = GetSymbol("XAA", 1);
        symbol->m_bid = bid;
        symbol->m_ask = ask;
        symbol->m_last = last;
        symbol->m_type = 'Q';
    }

public:
    // An order of the store: open with all its shares left unless changed.
    static st_Order& Stored(int id, int account, const char* symbol, int side, int qty,
                            double price = 10.0)
    {
        st_Order order{};
        order.OrderID = id;
        order.Account = account;
        // Integer division picks the owner: 2001 / 1000 is 2 and gives trader 102, while 1001 to
        // 1003 give 101.
        order.Trader = account / 1000 == 2 ? 102 : 101;
        std::snprintf(order.symb, sizeof order.symb, "%s", symbol);
        order.StatusBit = st_Order::kOpen | side;
        order.qty = order.lvsqty = qty;
        order.price = price;
        // The reference is to the order in the store, not to the local one, so a test can go on
        // changing it, as in Stored(...).lvsqty = 40.
        return *StoreOrder(order, st_Order::kFullMask);
    }

protected:
    // What the connection took: "new buy 100 XAA 10.5", "cancel 77", "replace 77 200 10.4",
    // "info" for an option's information.
    std::vector<std::string> Sent() const
    {
        std::vector<std::string> lines;
        for (const std::vector<char>& packet : link.sent)
        {
            CPacket in;
            in.Attach(packet.data(), 2);
            const int type = in.GetWord();
            // Only type 1020 carries an order action; any other packet is reduced to its type and
            // its body is left unread.
            if (type != 1020)
            {
                lines.push_back(type == 1026 ? "info" : "type " + std::to_string(type));
                continue;
            }
            // The byte after the type selects the action: 4 is a cancel, of which only the order
            // id is read, 5 is a replace, and any other value is read as a new order.
            const int sub = in.GetByte();
            char text[120];
            if (sub == 4)
            {
                const int id = in.GetInt();
                std::snprintf(text, sizeof text, "cancel %d", id);
            }
            else
            {
                st_Order order{};
                std::uint32_t mask = 0;
                order.Decode(in, mask);
                const char* side = order.IsBuy() ? "buy" : order.IsShort() ? "short" : "sell";
                // %g drops trailing zeros, so expected texts say 10.5 and not 10.50.
                if (sub == 5)
                    std::snprintf(text, sizeof text, "replace %d %d %g", order.OrderID, order.qty,
                                  order.price);
                else
                    std::snprintf(text, sizeof text, "new %s %d %s %g", side, order.qty, order.symb,
                                  order.price);
            }
            lines.push_back(text);
        }
        return lines;
    }

    // The messages of the panel's log since the last call.
    std::vector<std::string> Messages()
    {
        // Take() empties the whole log, so lines that are not messages are lost to later calls
        // too.
        std::vector<std::string> messages;
        for (std::string& line : panel.Take())
        {
            if (line.rfind("msg", 0) == 0)
                messages.push_back(std::move(line));
        }
        return messages;
    }

    static double HeldBP(int account) { return GetAccount(account)->Balance.HeldBP; }

    platform::ScriptedPrompts prompts;
    // Built from prompts, so it must be declared after it; members are destroyed in reverse order
    // and this one goes first.
    platform::ScopedPrompts scopedPrompts{prompts};
    RecordingOrderLink link;
    TradingStores stores;
    RecordingPanel panel;
};
