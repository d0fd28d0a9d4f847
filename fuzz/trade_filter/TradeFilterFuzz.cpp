// Any bytes as script statements, one a line, through the blotters' script filter, then every
// order and trade of a small fixed store through it: the filter must take any statement and
// answer every record.
#include "COrderTradeFilter.h"
#include "CSystem.h"
#include "st_AccAccess.h"
#include "st_Account.h"
#include "st_Branch.h"
#include "st_Order.h"
#include "st_Trade.h"
#include "st_Trader.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Trader 101 logged on, with access to account 1001 and none to 2001; a branch and a trader
// to find by name; orders and trades of both accounts, open and closed, buy and short,
// training and not.
void MakeStore()
{
    GetSystem().GetLogonTrader().TraderId = 101;
    for (auto [id, name] : {std::pair{1001, "ACC1001"}, {2001, "ACC2001"}})
    {
        auto* account = new st_Account{};
        account->AccountId = id;
        std::strcpy(account->AccName, name);
        account->AccFlags = 1;
        AccountStore.Add(id, account);
    }
    st_AccAccess entry{};
    entry.TraderId = 101;
    entry.AccountId = 1001;
    entry.AccFlags = 9;
    AddAccAccess(entry);
    st_Branch branch{};
    branch.BranchId = 1;
    std::strcpy(branch.BranchCode, "HQ");
    branch.BranchFlags = 1;
    StoreBranch(branch, 0xFFFF);
    st_Trader trader{};
    trader.TraderId = 102;
    std::strcpy(trader.LoginName, "trader2");
    trader.TraderFlags = 1;
    StoreTrader(trader, 0xFFFF);

    const int flags[] = {0x51, 0x91, 0x1000051, 0x2};
    for (int i = 0; i < 8; ++i)
    {
        st_Order o{};
        o.OrderID = 9000 + i;
        o.Trader = 101 + i % 2;
        o.Account = i % 3 ? 1001 : 2001;
        o.stentrid = o.Trader;
        o.Branch = i % 2;
        std::strcpy(o.route, i % 2 ? "SIMX" : "SIMY");
        o.StatusBit = flags[i % 4];
        o.lvsqty = i % 4 == 3 ? 0 : 100;
        o.OrderOpts = st_Order::kOptReleased;
        std::strcpy(o.symb, i % 3 ? "XAA" : "XAB");
        std::snprintf(o.Cloid, sizeof o.Cloid, "C%d", i);
        StoreOrder(o, st_Order::kFullMask);

        st_Trade t{};
        t.TradeID = 7000 + i;
        t.Trader = o.Trader;
        t.Account = o.Account;
        t.stentrid = o.stentrid;
        t.Branch = o.Branch;
        std::memcpy(t.route, o.route, sizeof t.route);
        t.StatusBit = flags[i % 4] & ~0x10;
        std::memcpy(t.symb, o.symb, sizeof t.symb);
        std::memcpy(t.Cloid, o.Cloid, sizeof t.Cloid);
        t.Upsert(st_Trade::kFullMask);
    }
    // The stores are emptied before the system object goes, as the program does.
    std::atexit([] { GetSystem().ClearTradeData(); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool made = (MakeStore(), true);
    (void)made;
    COrderTradeFilter filter;
    std::string text(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string statement = text.substr(start, end - start);
        filter.DoCommand(statement.c_str());
        start = end + 1;
    }
    // Half the inputs run as the P/L report's trade list does, with every account.
    filter.SetAllAccounts(static_cast<int>(size % 2));
    int passed = 0;
    for (auto* node = OrderStore.GetFirst(); node; node = OrderStore.GetNext(node))
        passed += filter.MatchOrder(node->value);
    for (auto* node = TradeStore.GetFirst(); node; node = TradeStore.GetNext(node))
        passed += filter.MatchTrade(node->value);
    // Another trader's order on an account out of reach stays hidden whatever the criteria.
    if (filter.MatchOrder(GetOrder(9003)) != 0 || passed < 0)
        std::abort();
    return 0;
}
