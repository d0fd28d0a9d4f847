/*
 * Checks the records of traders, branches, account access and persons, together with the lookups
 * built on them. Traders, branches, persons and addresses are created in their stores by id and
 * then filled in place through the returned pointer, while decoded traders and access entries are
 * copied in by a store call. Some results also depend on the logon trader kept by the system
 * object: it decides how names are shown and receives a copy of its own arriving record. Tests
 * that touch this shared state use a fixture that clears it; the others work on local records
 * only.
 */
#include "CSystem.h"
#include "st_AccAccess.h"
#include "st_Branch.h"
#include "st_Person.h"
#include "st_Trader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Clears the stores and the logon trader after each test. An id or a right left in the logon
// trader would change what StoreTrader and GetTraderName do in the next test.
class TraderStores : public ::testing::Test
{
protected:
    ~TraderStores() override
    {
        GetSystem().ClearTradeData();
        GetSystem().GetLogonTrader() = st_Trader{};
    }
};

// Makes the trader in the store and fills it in place, so the result is the stored record itself.
// The default flag 1 means open, and 3 adds the deleted bit. The name is copied without a length
// check and must fit LoginName.
st_Trader* AddTrader(std::int32_t id, const char* name, std::int32_t flags = 1)
{
    st_Trader* trader = NewTrader(id);
    std::strcpy(trader->LoginName, name);
    trader->TraderFlags = flags;
    return trader;
}

// The id must not be 0, for which GetBranchOrNew returns null. An id already stored gives the
// existing branch, which is then overwritten. Flags work as for traders: 1 is open, 3 deleted.
st_Branch* AddBranch(std::int32_t id, const char* code, const char* name, std::int32_t flags = 1)
{
    st_Branch* branch = GetBranchOrNew(id);
    std::strcpy(branch->BranchCode, code);
    std::strcpy(branch->BranchName, name);
    branch->BranchFlags = flags;
    return branch;
}

struct TextRow
{
    const char* name;
    std::int32_t flags;
    const char* expected;
};

class AccessLetters : public ::testing::TestWithParam<TextRow>
{
};

// One request to change a trader: who asks, the trader as it stands and the trader as wanted. The
// text matters only in rows that are refused.
struct ChangeRow
{
    const char* name;
    std::int32_t adminFlags;
    std::int32_t adminBranch;
    std::int32_t currentFlags;
    std::int32_t currentRights;
    std::int32_t requestedFlags;
    std::int32_t requestedRights;
    int allowed;
    const char* text;
};

class TraderChange : public ::testing::TestWithParam<ChangeRow>
{
};

auto RowName = [](const auto& row) { return std::string(row.param.name); };

} // namespace

TEST_F(TraderStores, LooksTradersUpAndNamesThem)
{
    // A deleted trader with the same name, stored first. It is still found by its id, but the
    // lookup by name must pass over it.
    st_Trader* gone = AddTrader(4, "JOE", 3);
    st_Trader* joe = AddTrader(5, "JOE");
    AddTrader(6, "ATBOB");
    EXPECT_EQ(GetTrader(0), nullptr);
    EXPECT_EQ(GetTrader(4), gone);
    EXPECT_EQ(GetTraderByName("JOE"), joe);
    EXPECT_EQ(joe->RecvMask, 0xFFFFFFFFu);

    char name[12];
    EXPECT_EQ(GetTraderName(5, name), 1);
    EXPECT_STREQ(name, "JOE");
    // An unknown id returns 0, yet the buffer is filled with the id's digits, so the caller has
    // something to show either way.
    EXPECT_EQ(GetTraderName(77, name), 0);
    EXPECT_STREQ(name, "77");

    // With this right on the logon trader, a name that does not start with "AT" is replaced by
    // "AT00". The call still returns 1, so the result does not tell that the name was hidden.
    GetSystem().GetLogonTrader().TraderRights[0] = 0x10000;
    EXPECT_EQ(GetTraderName(5, name), 1);
    EXPECT_STREQ(name, "AT00");
    EXPECT_EQ(GetTraderName(6, name), 1);
    EXPECT_STREQ(name, "ATBOB");
}

TEST_F(TraderStores, ArrivalCopiesTheMaskIntoTheStoreAndTheLogonRecord)
{
    st_Trader decoded{};
    decoded.TraderId = 9;
    decoded.TraderFlags = 0x21;
    decoded.TraderRights[1] = 0x55;
    EXPECT_EQ(StoreTrader(decoded, 0), nullptr);
    EXPECT_EQ(GetTrader(9), nullptr) << "a zero mask stores nothing";

    // The logon trader has the arriving id, so the masked fields go into its record as well as
    // into the store. Flags 0x21 contain the admin bit 0x20, which makes it an admin at once.
    GetSystem().GetLogonTrader().TraderId = 9;
    st_Trader* stored = StoreTrader(decoded, 0x4011);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->TraderFlags, 0x21);
    EXPECT_EQ(stored->TraderRights[1], 0x55);
    EXPECT_EQ(GetSystem().GetLogonTrader().TraderFlags, 0x21);
    EXPECT_EQ(GetSystem().GetTraderID(), 9);
    EXPECT_TRUE(GetSystem().GetLogonTrader().IsAdmin());
}

TEST(TraderRecord, RolesAndStatusChangeOnlyByTheirTexts)
{
    st_Trader trader{};
    trader.TraderFlags = st_Trader::kAdmin | 1;
    EXPECT_STREQ(trader.GetRoleText(), "Admin");
    // The result tells whether something changed: the role already held and an unknown role both
    // give 0 and leave the flags alone.
    EXPECT_EQ(trader.SetRoleText("Admin"), 0);
    EXPECT_EQ(trader.SetRoleText("Boss"), 0);
    EXPECT_EQ(trader.SetRoleText("Manager"), 1);
    // The new role replaces the admin bit rather than joining it, and the open bit 1 is kept.
    EXPECT_EQ(trader.TraderFlags, st_Trader::kManager | 1);
    EXPECT_EQ(trader.SetRoleText("Trader"), 1);
    EXPECT_STREQ(trader.GetRoleText(), "Trader");
    EXPECT_EQ(trader.SetStatusText("Deleted"), 1);
    EXPECT_TRUE(trader.IsDeleted());
}

TEST(TraderRecord, CompareSkipsTheTimesAndReportsOnlyTheIdWhenItDiffers)
{
    st_Trader a{};
    st_Trader b{};
    b.CreateTime = 1;
    b.ModifyTime = 2;
    EXPECT_EQ(a.Compare(b), 0u);
    b.TraderRights[2] = 1;
    b.ExpireDate = 5;
    b.PersonId = 3;
    // One bit for each differing field, bit 5 being PersonId; the two times still differ but are
    // not reported.
    EXPECT_EQ(a.Compare(b), st_Trader::kRightsBit | st_Trader::kExpireBit | (1u << 5));
    b.TraderId = 8;
    // The other three fields still differ, but a different id ends the comparison with bit 0
    // alone.
    EXPECT_EQ(a.Compare(b), 1u);
}

TEST(TraderRecord, CopyWithTheMasterBitTakesTheReceivedMask)
{
    st_Trader from{};
    from.MasterTrader = 4;
    from.RecvMask = 0x123;
    st_Trader to{};
    // Without bit 0x8000 RecvMask stays as it was. With it, MasterTrader and RecvMask arrive
    // together, although they are two fields.
    to.CopyFields(from, 0x4000);
    EXPECT_EQ(to.RecvMask, 0u);
    to.CopyFields(from, 0x8000);
    EXPECT_EQ(to.MasterTrader, 4);
    EXPECT_EQ(to.RecvMask, 0x123u);
}

TEST_P(TraderChange, IsDecidedByRoleFeedControlAndBranch)
{
    const ChangeRow& row = GetParam();
    st_Trader admin{};
    admin.TraderFlags = row.adminFlags;
    admin.BranchId = row.adminBranch;
    st_Trader current{};
    current.TraderFlags = row.currentFlags;
    current.TraderRights[0] = row.currentRights;
    st_Trader requested{};
    requested.TraderFlags = row.requestedFlags;
    requested.TraderRights[0] = row.requestedRights;
    char text[core::kTraderChangeTextSize];
    EXPECT_EQ(CheckTraderChange(admin, current, requested, text), row.allowed);
    if (!row.allowed)
    {
        EXPECT_STREQ(text, row.text);
    }
}

// Bit 0x20 makes the asker an admin and 0x40 gives feed control. Switching a feed on, by 0x2000 in
// the flags or 0x100000 in the rights, needs 0x40, as does reopening from 0 to 1; a feed that was
// already on passes without it. Changing right 0x4000 is refused to an admin of branch 3, even
// with 0x40, and allowed to one with branch 0.
INSTANTIATE_TEST_SUITE_P(
    Rules, TraderChange,
    ::testing::Values(
        ChangeRow{"NotAdmin", 0x10 | 0x40, 0, 1, 0, 1, 0, 0, core::kNoAuthorityAdmin},
        ChangeRow{"FeedWithoutFeedControl", 0x20, 0, 1, 0, 1 | 0x2000, 0, 0,
                  core::kNoAuthorityFeed},
        ChangeRow{"RightsFeedWithoutFeedControl", 0x20, 0, 1, 0, 1, 0x100000, 0,
                  core::kNoAuthorityFeed},
        ChangeRow{"FeedWithFeedControl", 0x60, 0, 1, 0, 1 | 0x2000, 0x10, 1, ""},
        ChangeRow{"FeedAlreadyOn", 0x20, 0, 1 | 0x2000, 0, 1 | 0x2000, 0, 1, ""},
        ChangeRow{"ReopenWithoutFeedControl", 0x20, 0, 0, 0, 1, 0, 0, core::kNoAuthorityOpen},
        ChangeRow{"BranchAdminChangesPasswordRight", 0x60, 3, 1, 0, 1, 0x4000, 0,
                  core::kNoAuthorityBranchRights},
        ChangeRow{"HeadOfficeAdminChangesPasswordRight", 0x60, 0, 1, 0, 1, 0x4000, 1, ""}),
    RowName);

// Bit 0x1 gives 'E'. The next two bits form one type: 0 is 'O', 2 is 'L', 4 is 'D' and 6 has no
// letter. The higher bits add T, F and S, so 0x3F, whose type is 6, reads "ETFS" without a type
// letter.
TEST_P(AccessLetters, NameTheRights)
{
    st_AccAccess entry{};
    entry.AccFlags = GetParam().flags;
    char letters[8];
    entry.GetLetters(letters);
    EXPECT_STREQ(letters, GetParam().expected);
}

// Types 2 and 4 once wrote a second letter ("LO", "DT") after the type letter.
INSTANTIATE_TEST_SUITE_P(Flags, AccessLetters,
                         ::testing::Values(TextRow{"EnabledOwnerTF", 0x19, "EOTF"},
                                           TextRow{"Lta", 0x2, "L"},
                                           TextRow{"Discretion", 0x4, "D"},
                                           TextRow{"TypeSixHasNoLetter", 0x6, ""},
                                           TextRow{"EveryBit", 0x3F, "ETFS"}),
                         RowName);

TEST_F(TraderStores, AccessEntriesAreAddedOverwrittenAndRemoved)
{
    st_AccAccess entry{};
    entry.TraderId = 5;
    entry.AccountId = 70;
    entry.DealId = 1;
    // The second argument chooses the action: 2 adds or overwrites, 3 removes. Trader and account
    // together are the key, and trader 0 does not match everyone.
    st_AccAccess* stored = StoreAccAccess(entry, 2);
    EXPECT_EQ(GetAccAccess(5, 70), stored);
    EXPECT_EQ(GetAccAccess(0, 70), nullptr);
    EXPECT_EQ(GetAccAccess(6, 70), nullptr);

    entry.DealId = 2;
    // The same key overwrites the stored entry in place, so pointers to it stay good until it is
    // removed.
    EXPECT_EQ(StoreAccAccess(entry, 2), stored);
    EXPECT_EQ(stored->DealId, 2);

    // Removal returns null, just as a failed lookup does, and a second removal finds nothing and
    // returns 0.
    EXPECT_EQ(StoreAccAccess(entry, 3), nullptr);
    EXPECT_EQ(GetAccAccess(5, 70), nullptr);
    EXPECT_EQ(RemoveAccAccess(5, 70), 0);
}

TEST(AccessEntry, TakeIfSameTakesTheSecondCarriedInt)
{
    // The entries differ only in the sixth number, which the comparison leaves out: a takes over
    // the 9. A different DealId counts as a difference and gives 0.
    st_AccAccess a{5, 70, 1, 2, 3, 0, 0};
    st_AccAccess b{5, 70, 1, 2, 3, 9, 0};
    EXPECT_EQ(a.TakeIfSame(b), 1);
    EXPECT_EQ(a.AccInt5, 9);
    b.DealId = 4;
    EXPECT_EQ(a.TakeIfSame(b), 0);
}

TEST_F(TraderStores, BranchesAreFoundByIdAndByCode)
{
    // Three branches for three cases: a deleted one that shares its code with branch 2, an open
    // one, and one with flags 0, which is neither deleted nor open and stays out of the combo
    // list.
    AddBranch(1, "NY", "New York", 3);
    st_Branch* ny = AddBranch(2, "NY", "New York");
    AddBranch(3, "LA", "Los Angeles", 0);
    EXPECT_EQ(GetBranchOrNew(0), nullptr);
    EXPECT_EQ(GetBranch(2), ny);
    EXPECT_EQ(GetBranchByCode("NY:New York"), ny) << "the deleted branch 1 is skipped";
    EXPECT_EQ(GetBranchByCode("NY"), ny);
    EXPECT_EQ(GetBranchText(2, false), "NY:New York");
    EXPECT_EQ(GetBranchText(2, true), "NY");
    // An unknown id is shown as its digits, and 0, which means no branch, as an empty text.
    EXPECT_EQ(GetBranchText(9, false), "9");
    EXPECT_EQ(GetBranchText(0, false), "");

    std::vector<std::string> items;
    // The result is not the number of items, which is 3; here it equals the place of "NY:New York"
    // in the list. An id without a branch gives 0, where the blank item stands.
    EXPECT_EQ(GetBranchComboItems(2, items), 2);
    EXPECT_EQ(items, (std::vector<std::string>{" ", "In House", "NY:New York"}))
        << "only open branches";
    EXPECT_EQ(GetBranchComboItems(42, items), 0);

    st_Branch copy;
    copy.Load(2);
    EXPECT_STREQ(copy.BranchName, "New York");
    // Loading an unknown id resets BranchId to 0 instead of keeping the branch loaded before.
    copy.Load(42);
    EXPECT_EQ(copy.BranchId, 0);
}

TEST(PersonRecord, TextTakesCompanyOrNames)
{
    st_Person p{};
    EXPECT_EQ(p.GetText(), "");
    p.TypeLetter = 'I';
    std::strcpy(p.FirstName, "Ann");
    std::strcpy(p.LastName, "Lee");
    EXPECT_EQ(p.GetText(), "I, Ann Lee");
    std::strcpy(p.MiddleInit, "B");
    EXPECT_EQ(p.GetText(), "I, Ann B Lee");
    // A company replaces the whole name, although the name fields are still filled.
    std::strcpy(p.Company, "Acme");
    EXPECT_EQ(p.GetText(), "I, Acme");
}

// A second logon once kept the previous session's holders, social security numbers included.
TEST_F(TraderStores, ClearingTheTradeDataForgetsPersonsAndAddresses)
{
    // Person and address share the owner id 31 but live in separate stores, so each needs its own
    // check after the clear.
    st_Person* person = NewPerson(31);
    std::strcpy(person->SSN, "123-45-6789");
    st_Address* address = NewAddress(31);
    std::strcpy(address->Street, "1 Main St");
    EXPECT_EQ(GetPerson(31), person);
    EXPECT_EQ(GetAddress(31), address);
    AddTrader(5, "JOE");
    AddBranch(2, "NY", "New York");

    EXPECT_EQ(GetSystem().ClearTradeData(), 1);
    EXPECT_EQ(GetPerson(31), nullptr);
    EXPECT_EQ(GetAddress(31), nullptr);
    EXPECT_EQ(GetTrader(5), nullptr);
    EXPECT_EQ(GetBranch(2), nullptr);

    st_Person loaded;
    // Loading an unknown person keeps the id asked for and leaves the rest blank, unlike a branch,
    // whose id drops to 0.
    loaded.Load(31);
    EXPECT_EQ(loaded.OwnerId, 31);
    EXPECT_STREQ(loaded.SSN, "");
}
