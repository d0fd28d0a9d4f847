#pragma once
// The administration models over the stores of a small firm: branches HQ (1) and EST (2),
// traders trader1 (101, branch 1) and admin1 (301, head office), accounts ACC1001 and the
// training account TRN1003, with the order session's requests captured by the recording link
// and the prompt service scripted. The logged-on trader is admin1 unless a test logs on
// another. A text table stands in for a panel's grid.

#include "CCfgFile.h"
#include "CSymbolData.h"
#include "MgmtRowSink.h"
#include "OrderSessionFixture.h"
#include "ScriptedPrompts.h"
#include "TradingStores.h"
#include "st_Branch.h"
#include "st_Order.h"
#include "st_Trade.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace admintest {

// A grid as rows of cell texts with the row keys and colours, dumped one row a line.
class TextSink : public MgmtRowSink
{
public:
    struct Row
    {
        std::vector<std::string> cells;
        std::intptr_t key = 0;
        COLORREF text = 0;
        COLORREF back = 0;
    };

    int InsertRow(int before) override
    {
        const int at = before < 0 ? GetRowCount() : before;
        rows.insert(rows.begin() + (at - 1), Row{});
        ++inserts;
        return at;
    }
    void DeleteRow(int row) override { rows.erase(rows.begin() + (row - 1)); }
    void DeleteDataRows() override { rows.clear(); }
    int GetRowCount() const override { return static_cast<int>(rows.size()) + 1; }
    void SetText(int row, int col, const std::string& text) override
    {
        auto& cells = rows[static_cast<std::size_t>(row - 1)].cells;
        if (cells.size() <= static_cast<std::size_t>(col))
            cells.resize(static_cast<std::size_t>(col) + 1);
        cells[static_cast<std::size_t>(col)] = text;
    }
    void SetRowKey(int row, std::intptr_t key) override
    {
        rows[static_cast<std::size_t>(row - 1)].key = key;
    }
    void SetRowColours(int row, COLORREF text, COLORREF back) override
    {
        rows[static_cast<std::size_t>(row - 1)].text = text;
        rows[static_cast<std::size_t>(row - 1)].back = back;
    }
    void RowsChanged(int /*row*/, bool inserted) override { changes.push_back(inserted); }

    // "cell|cell|..." per row, rows joined by "\n".
    std::string Dump() const
    {
        std::string out;
        for (const Row& row : rows)
        {
            if (!out.empty())
                out += "\n";
            for (std::size_t i = 0; i < row.cells.size(); ++i)
                out += (i ? "|" : "") + row.cells[i];
        }
        return out;
    }
    // Column 0 of every row.
    std::string Ids() const
    {
        std::string out;
        for (const Row& row : rows)
            out += (out.empty() ? "" : ",") + (row.cells.empty() ? "?" : row.cells[0]);
        return out;
    }

    std::vector<Row> rows;
    std::vector<bool> changes;
    int inserts = 0;
};

// A packet as upper-case hex bytes separated by blanks, for golden-byte checks.
inline std::string Hex(const std::vector<char>& packet)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (char c : packet)
    {
        const auto b = static_cast<unsigned char>(c);
        if (!out.empty())
            out += ' ';
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

class AdminModelFixture : public OrderSessionFixture
{
protected:
    static constexpr std::int32_t kTrader = 101;
    static constexpr std::int32_t kAdmin = 301;
    static constexpr std::int32_t kAccount = 1001;
    static constexpr std::int32_t kTraining = 1003;

    AdminModelFixture()
    {
        Tovalin_GetCfg()->RmAll();
        platform::SetPrompts(&prompts);
        Branch(1, "HQ", "Head Office");
        Branch(2, "EST", "East Desk");
        TradingStores::Trader(kTrader, "trader1", 1, 1);
        admin = TradingStores::Trader(kAdmin, "admin1", 1 | st_Trader::kAdmin, 0);
        TradingStores::Account(kAccount, "ACC1001", 0x11, 1);
        TradingStores::Account(kTraining, "TRN1003", 0x31, 1);
        TradingStores::LogOn(*admin);
    }
    ~AdminModelFixture() override
    {
        FreeBranches();
        // The position lists keep the market data of the symbols they show.
        FreeSymbolStore();
        platform::SetPrompts(nullptr);
        Tovalin_GetCfg()->RmAll();
    }

    static void Branch(std::int32_t id, const char* code, const char* name)
    {
        st_Branch branch{};
        branch.BranchId = id;
        std::strncpy(branch.BranchCode, code, sizeof branch.BranchCode - 1);
        std::strncpy(branch.BranchName, name, sizeof branch.BranchName - 1);
        branch.BranchFlags = 1;
        StoreBranch(branch, 0xFFFF);
    }

    // Logs on a trader of the flag word (role bits and bit 19).
    static void LogOnAs(std::int32_t flags)
    {
        st_Trader trader = *GetTrader(kAdmin);
        trader.TraderFlags = flags;
        TradingStores::LogOn(trader);
    }

    // An open, accepted buy limit order of trader1 on ACC1001, as the order server sends one.
    static st_Order MakeOrder(std::int32_t id, const char* symbol = "XAA", int leaves = 100)
    {
        st_Order order{};
        order.OrderID = id;
        order.Trader = kTrader;
        order.Account = kAccount;
        order.stentrid = kTrader;
        order.Branch = 1;
        std::strcpy(order.route, "SIMX");
        order.StatusBit = st_Order::kOpen | st_Order::kAccepted | st_Order::kBuy;
        order.OrderOpts = st_Order::kOptReleased;
        std::snprintf(order.Cloid, sizeof order.Cloid, "%d", id);
        order.qty = leaves;
        order.lvsqty = leaves;
        std::strncpy(order.symb, symbol, sizeof order.symb - 1);
        order.price = 10.5;
        order.Tif = st_Order::kTifDay;
        return order;
    }
    // A stored buy of 100 XAA at 10.5 on ACC1001 by trader1 with 1.5 commission, executed at
    // time, as the order server sends one.
    static st_Trade MakeTrade(std::int32_t time)
    {
        st_Trade trade{};
        trade.TradeID = 7001;
        trade.Trader = kTrader;
        trade.Account = kAccount;
        trade.stentrid = kTrader;
        trade.storigacc = kAccount;
        trade.storigtrid = kTrader;
        trade.OrderID = 9001;
        trade.Branch = 1;
        std::strcpy(trade.route, "SIMX");
        trade.StatusBit = st_Trade::kOpen | st_Trade::kBuy | (2 << 16);
        trade.qty = 100;
        trade.price = 10.5;
        std::strcpy(trade.symb, "XAA");
        trade.exchange = 'Q';
        trade.Commision = 1.5;
        trade.e_date = time;
        return trade;
    }

    // An overnight position (initial shares and average cost) put into the position store.
    static void Overnight(std::int32_t account, const char* symbol, int type, int initShares,
                          double initCost = 0)
    {
        auto* position = new st_Position{};
        position->AccountId = account;
        std::strncpy(position->Symbol, symbol, sizeof position->Symbol - 1);
        position->PosType = static_cast<std::uint8_t>(type);
        position->InitShare = initShares;
        position->PosDouble5 = initCost;
        position->Shares = initShares;
        PositionStore.Add(account, position);
    }

    // Files the order in the order store (replacing one of its id); the stored copy.
    static st_Order* Store(const st_Order& order) { return StoreOrder(order, st_Order::kFullMask); }

    // The requests sent, each as "type/sub id qty" (1020) or "type/sub".
    std::vector<std::string> Sent() const
    {
        std::vector<std::string> out;
        for (const auto& packet : link.sent)
        {
            auto at = [&](std::size_t i) { return static_cast<unsigned char>(packet[i]); };
            auto i32 = [&](std::size_t i) {
                return static_cast<std::int32_t>(at(i) | at(i + 1) << 8 | at(i + 2) << 16 |
                                                 static_cast<std::uint32_t>(at(i + 3)) << 24);
            };
            const int type = at(2) | at(3) << 8;
            std::string text = std::to_string(type) + "/" + std::to_string(at(4));
            if (type == 1020 && packet.size() >= 13)
                text += " " + std::to_string(i32(5)) + " " + std::to_string(i32(9));
            out.push_back(text);
        }
        return out;
    }

    TradingStores stores;
    platform::ScriptedPrompts prompts;
    st_Trader* admin = nullptr;
};

} // namespace admintest
