#pragma once
// Accounts, traders, access entries and positions put straight into the stores for a test, and
// emptied again with the logged-on trader when the test ends.

#include "CSystem.h"
#include "st_AccAccess.h"
#include "st_Account.h"
#include "st_Trader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

class TradingStores
{
public:
    TradingStores() = default;
    ~TradingStores()
    {
        FreeAccAccess();
        FreePositions();
        FreeAccountObjects();
        FreeTraders();
        GetSystem().GetLogonTrader() = st_Trader{};
    }
    TradingStores(const TradingStores&) = delete;
    TradingStores& operator=(const TradingStores&) = delete;

    // flags: st_Trader role bits and the rest of the flag word.
    static st_Trader* Trader(std::int32_t id, const char* login, std::int32_t flags = 1,
                             std::int32_t branch = 1)
    {
        st_Trader* trader = NewTrader(id);
        std::strncpy(trader->LoginName, login, sizeof trader->LoginName - 1);
        trader->TraderFlags = flags;
        trader->BranchId = branch;
        return trader;
    }
    static void LogOn(const st_Trader& trader) { GetSystem().GetLogonTrader() = trader; }
    // flags 1 open, 0x10 margin; branch goes to the record's third field.
    static st_Account* Account(std::int32_t id, const char* name, std::int32_t flags = 1,
                               std::int32_t branch = 1)
    {
        auto* account = new st_Account{};
        account->AccountId = id;
        std::strncpy(account->AccName, name, sizeof account->AccName - 1);
        account->AccFlags = flags;
        account->AccInt2 = branch;
        AccountStore.Add(id, account);
        return account;
    }
    static st_AccAccess* Access(std::int32_t trader, std::int32_t account, std::int32_t flags = 0x9)
    {
        st_AccAccess entry{};
        entry.TraderId = trader;
        entry.AccountId = account;
        entry.AccFlags = flags;
        return AddAccAccess(entry);
    }
    // type 1 cash, 2 margin, 3 short.
    static void Position(std::int32_t account, const char* symbol, int type, std::int32_t shares)
    {
        auto* position = new st_Position{};
        position->AccountId = account;
        std::strncpy(position->Symbol, symbol, sizeof position->Symbol - 1);
        position->PosType = static_cast<std::uint8_t>(type);
        position->Shares = shares;
        PositionStore.Add(account, position);
    }
};
