#pragma once

#include "SimRecords.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace simserver {

// Account flag bits of the fixture's accounts.
namespace account_flag {
constexpr int32_t kOpen = 0x1, kDeleted = 0x2, kMtsSub = 0x8, kMargin = 0x10, kTraining = 0x20;
}

// A trader the order server lets log on, with the clear password it checks.
struct FixtureUser
{
    SimTraderWide trader;
    std::string password;
    std::string quoteCredential;
};

// The broker the simulated servers stand for: branches, traders of every role, accounts
// with balances, access entries, positions, orders, trades, persons, addresses, mail, routes
// and the shortable list.
// Built once before the servers start and read-only afterwards, so every server thread
// may read it.
class FixtureBroker
{
public:
    // The standard fixture; `seed` varies the amounts, not the ids or names.
    explicit FixtureBroker(uint64_t seed = 1);

    const FixtureUser* FindUser(const std::string& login) const;
    const FixtureUser* FindUserById(int32_t traderId) const;
    // The access entries a trader holds; administrators see every account.
    std::vector<SimAccess> AccessOf(int32_t traderId) const;
    bool MaySee(int32_t traderId, int32_t accountId) const;
    const SimAccount* FindAccount(int32_t accountId) const;

    std::string firmPrefix = "SIM";
    std::vector<SimBranch> branches;
    std::vector<FixtureUser> users;
    std::vector<SimAccount> accounts;
    std::vector<SimBalance> balances;
    std::vector<SimAccess> access;
    std::vector<SimPosition> positions;
    std::vector<SimOrder> orders;
    std::vector<SimTrade> trades;
    std::vector<SimTicket> tickets;
    std::vector<SimPerson> persons;
    std::vector<SimAddress> addresses;
    std::vector<SimMail> mail;
    // Route lists: (market letter, routes each followed by ','), and route preferences.
    std::vector<std::pair<std::string, std::string>> routeEquity;
    std::vector<std::pair<std::string, std::string>> routePreference;
    // The shortable list: (symbol, quantity that may be sold short), 0 for a symbol on the
    // list that cannot be; the order server answers every other symbol as not shortable.
    std::vector<std::pair<std::string, int32_t>> shortable;

private:
    // Orders of every order type and time in force on the training account, which never
    // fill: stops far above the market, limits far from it (FixtureBrokerOrders.cpp).
    void AddTrainingOrders();
    // Trades and tickets of the administrator's lists: a training trade and ticket, a test
    // symbol, venue trades with and without liquidity marks, a ticket of no shares
    // (FixtureBrokerOrders.cpp).
    void AddAdminListTrades();
    // Books the day's seeded trades on the start-of-day positions and balances, with the
    // fees and P/L the order server gives its own fills, so that positions, trades and
    // balances agree.
    void BookSeededTrades();
};

} // namespace simserver
