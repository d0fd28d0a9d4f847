/*
 * Checks the account and position stores: lookups by id and name, the name walk, the texts derived
 * from flags, display names by logon mode, and masked position updates. The stores and the logon
 * trader are shared by the whole process, so the fixture's destructor clears them after each test
 * that uses it. Position tests build a decoded record, store it under a field mask, and then check
 * the stored object and the event announced for it.
 */
#include "CSystem.h"
#include "EventBuses.h"
#include "st_Account.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The store gets the raw pointer and the fixture's clean-up runs after the test, so callers use
// the result without deleting it. The name must fit AccName with its terminator, since strcpy does
// not check.
st_Account* AddAccount(std::int32_t id, const char* name, std::int32_t flags = 1,
                       std::int32_t master = 0)
{
    auto* account = new st_Account{};
    account->AccountId = id;
    std::strcpy(account->AccName, name);
    account->AccFlags = flags;
    account->MasterAcc = master;
    AccountStore.Add(id, account);
    return account;
}

class AccountStoreTest : public ::testing::Test
{
protected:
    ~AccountStoreTest() override
    {
        FreeAccountObjects();
        FreePositions();
        GetSystem().GetLogonTrader() = st_Trader{};
    }
};

struct DisplayRow
{
    const char* name;
    int mode;
    std::int32_t account;
    const char* expected;
};

class AccountDisplayName : public AccountStoreTest, public ::testing::WithParamInterface<DisplayRow>
{
};

// Collects what the position channel announces.
struct PositionEvents
{
    PositionEvents() { AddEventListener(EvPosition, this, &PositionEvents::OnEvent); }
    // Removal passes the same channel, context and handler as the registration; a listener left
    // behind would be called with a dead object as its context.
    ~PositionEvents() { RemoveEventListener(EvPosition, this, &PositionEvents::OnEvent); }
    static int OnEvent(int, void* context, void* data, int argument)
    {
        static_cast<PositionEvents*>(context)->seen.push_back(
            {static_cast<st_Position*>(data), argument});
        return 0;
    }
    std::vector<std::pair<st_Position*, int>> seen;
};

st_Position Decoded(std::int32_t account, const char* symbol, std::uint8_t type,
                    std::int32_t shares)
{
    st_Position p{};
    p.AccountId = account;
    std::strcpy(p.Symbol, symbol);
    p.PosType = type;
    p.Shares = shares;
    // The average cost is fixed at 10.5 so that a test can tell whether a mask let it through.
    p.Avgcost = 10.5;
    return p;
}

} // namespace

TEST_F(AccountStoreTest, LooksAccountsUpByIdAndByNameSkippingDeletedOnes)
{
    st_Account* gone = AddAccount(5, "ACC1", 3);
    st_Account* live = AddAccount(6, "ACC1", 1);
    EXPECT_EQ(GetAccount(0), nullptr);
    EXPECT_EQ(GetAccount(5), gone) << "a deleted account is still found by id";
    EXPECT_EQ(GetAccountByName("ACC1"), live);
    EXPECT_EQ(GetAccountByName("acc1"), nullptr) << "names compare case-sensitively";
    live->AccFlags = 2;
    EXPECT_EQ(GetAccountByName("ACC1"), nullptr);

    char name[24];
    EXPECT_EQ(GetAccountName(6, name), 1);
    EXPECT_STREQ(name, "ACC1");
    // An unknown id returns 0 but still fills the buffer, with the number as text.
    EXPECT_EQ(GetAccountName(-17, name), 0);
    EXPECT_STREQ(name, "-17");
}

TEST_F(AccountStoreTest, NextAccountNameWalksEveryAccountOnceThenEnds)
{
    AddAccount(5, "ACC1", 3);
    AddAccount(6, "ACC2");
    st_Account* full = AddAccount(7, "ACC3");
    std::memcpy(full->AccName, "ABCDEFGHIJ", sizeof full->AccName); // no terminator
    std::vector<std::string> names;
    void* position = nullptr;
    char buffer[24];
    while (NextAccountName(&position, buffer))
        names.emplace_back(buffer);
    EXPECT_EQ(position, nullptr);
    std::sort(names.begin(), names.end());
    // The account with flags 3 is walked too, unlike in the lookup by name, and the ten
    // unterminated letters come out as nine.
    EXPECT_EQ(names, (std::vector<std::string>{"ABCDEFGHI", "ACC1", "ACC2"}));
}

TEST_F(AccountStoreTest, StatusAndKindTextsFollowTheFlagWord)
{
    st_Account account{};
    account.AccFlags = 1;
    EXPECT_STREQ(account.GetStatusText(), "Open");
    // The result is 1 only for a change: the status already held and an unknown text both give 0
    // and leave the flags alone.
    EXPECT_EQ(account.SetStatusText("Open"), 0);
    EXPECT_EQ(account.SetStatusText("Bogus"), 0);
    EXPECT_EQ(account.AccFlags, 1);
    EXPECT_EQ(account.SetStatusText("Deleted"), 1);
    EXPECT_STREQ(account.GetStatusText(), "Deleted");
    EXPECT_EQ(account.SetStatusText("Close"), 1);
    EXPECT_STREQ(account.GetStatusText(), "Close");

    account.AccFlags = 0x30;
    EXPECT_STREQ(account.GetKindText(), "Margin(Training)");
    account.AccFlags = 0x20;
    EXPECT_STREQ(account.GetKindText(), "Cash(Training)");
}

TEST_F(AccountStoreTest, ClearLeavesTheBalanceAndInitClearsTheWholeObject)
{
    st_Account account{};
    account.AccountId = 3;
    account.Balance.BuyingPower = 1000;
    account.Valuation.MarketValue = 5;
    account.Clear();
    EXPECT_EQ(account.AccountId, 0);
    EXPECT_EQ(account.Balance.BuyingPower, 1000);
    account.ResetObject();
    EXPECT_EQ(account.Balance.BuyingPower, 0);
    EXPECT_EQ(account.Valuation.MarketValue, 0);
}

TEST_F(AccountStoreTest, CompareLeavesFieldsTenAndElevenOut)
{
    st_Account a{};
    st_Account b{};
    b.AccInt10 = 1;
    b.AccInt11 = 1;
    EXPECT_EQ(a.Compare(b), 0u);
    b.AccInt9 = 1;
    std::strcpy(b.AccNote, "x");
    // Bit n stands for field n. Fields 10 and 11 still differ here, yet only bits 9 and 12 are
    // set, 0x1200.
    EXPECT_EQ(a.Compare(b), (1u << 9) | (1u << 12));
}

TEST_P(AccountDisplayName, FollowsTheLogonTradersMode)
{
    AddAccount(1, "MASTER");
    AddAccount(2, "SUB", 1, 1);
    AddAccount(3, "ORPHAN", 1, 99);
    // The mode sits above the two lowest flag bits, so mode 1 is stored as 4 and mode 2 as 8.
    GetSystem().GetLogonTrader().TraderFlags = GetParam().mode << 2;
    char name[24];
    EXPECT_EQ(GetAccountDisplayName(GetParam().account, name), 1);
    EXPECT_STREQ(name, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Modes, AccountDisplayName,
                         ::testing::Values(DisplayRow{"MasterName", 0, 2, "MASTER"},
                                           DisplayRow{"UnknownMasterGivesOwnName", 0, 3, "ORPHAN"},
                                           DisplayRow{"MasterDashOwn", 1, 2, "MASTER-SUB"},
                                           DisplayRow{"UnknownMasterDashOwn", 1, 3, "-ORPHAN"},
                                           DisplayRow{"OtherModeOwnName", 2, 2, "SUB"},
                                           DisplayRow{"NoMasterOwnName", 1, 1, "MASTER"}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(AccountStoreTest, PositionArrivalStoresUpdatesAndAnnounces)
{
    PositionEvents events;
    st_Position cash = Decoded(7, "IBM", 1, 100);
    // Mask 0x0047 includes 0x0040 for the shares but not 0x0080 for the average cost; the later
    // 0x00C0 has both, which is why 10.5 only arrives then.
    st_Position* stored = StorePosition(cash, 0x0047);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->Shares, 100);
    EXPECT_EQ(stored->Avgcost, 0.0) << "a new position takes only the mask's and the key fields";

    st_Position margin = Decoded(7, "IBM", 2, 300);
    st_Position* second = StorePosition(margin, 0x0047);
    EXPECT_NE(second, stored);
    EXPECT_EQ(GetPosition(7, "IBM", 1), stored);
    EXPECT_EQ(GetPosition(7, "IBM", 2), second);
    EXPECT_EQ(GetPosition(7, "IBM", 3), nullptr);

    st_Position update = Decoded(7, "IBM", 1, 50);
    // An update lands in the same object, so pointers handed out earlier stay valid.
    EXPECT_EQ(StorePosition(update, 0x00C0), stored);
    EXPECT_EQ(stored->Shares, 50);
    EXPECT_EQ(stored->Avgcost, 10.5);

    ASSERT_EQ(events.seen.size(), 3u);
    EXPECT_EQ(events.seen[0].first, stored);
    EXPECT_EQ(events.seen[0].second, 0x47);
    EXPECT_EQ(events.seen[2].second, 0xC0);

    st_Position shortPos = Decoded(7, "IBM", 3, 200);
    // Shares are stored positive and the type supplies the sign: type 3 turns 200 into -200.
    EXPECT_EQ(StorePosition(shortPos, 0x0040)->GetSignedShares(), -200);
    EXPECT_EQ(stored->GetSignedShares(), 50);
}

TEST_F(AccountStoreTest, RefreshTakesTheStoredAmountsOrZeroesThemKeepingTheKey)
{
    st_Position stored = Decoded(8, "MSFT", 2, 400);
    StorePosition(stored, 0x0FFF);

    st_Position probe = Decoded(8, "MSFT", 2, 0);
    probe.Avgcost = 0;
    EXPECT_EQ(probe.Refresh(), 1);
    EXPECT_EQ(probe.Shares, 400);
    EXPECT_EQ(probe.Avgcost, 10.5);

    st_Position missing = Decoded(8, "AAPL", 2, 9);
    // A miss zeroes the amounts, so the 9 shares do not linger, but keeps account, symbol and type
    // for another try.
    EXPECT_EQ(missing.Refresh(), 0);
    EXPECT_EQ(missing.Shares, 0);
    EXPECT_EQ(missing.Avgcost, 0);
    EXPECT_EQ(missing.AccountId, 8);
    EXPECT_STREQ(missing.Symbol, "AAPL");
    EXPECT_EQ(missing.PosType, 2);
}

TEST(PositionType, TextsAndTheirNumbers)
{
    st_Position p{};
    const char* texts[] = {"Error", "Cash", "Margin", "Short", "Bullet", "Error"};
    for (int type = 0; type <= 5; ++type)
    {
        p.PosType = static_cast<std::uint8_t>(type);
        EXPECT_STREQ(p.GetTypeText(), texts[type]);
        // Types 0 and 5 share the text Error, which reads back as 0, so 5 does not survive the
        // round trip.
        EXPECT_EQ(PosTypeFromText(texts[type]), type >= 1 && type <= 4 ? type : 0);
    }
}
