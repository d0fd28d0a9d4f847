/*
 * Checks which account entries the logged-on trader is offered, how an entry is labelled and how a
 * label typed into a field leads back to its entry. The fixture sets up traders, accounts and
 * access entries in two branches, and each test that depends on a user logs one on before it asks.
 * The role tests use a changed copy of trader1, while the finder test edits the stored records in
 * place to show that a remembered result is checked again. Net share counts per entry and symbol
 * are tested at the end.
 */
#include "PanelAccounts.h"

#include "TradingStores.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

using namespace panelaccounts;

// trader1 (101, branch 1) owns ACC1 and ACC2 (ACC2 only to trade), CLOSED is closed; trader2
// (102, branch 1) has ACC3 and CLOSED; trader3 (103, branch 2) has ACC4; an unknown trader 109
// has ACC3.
class PanelAccountsTest : public ::testing::Test
{
protected:
    PanelAccountsTest()
    {
        TradingStores::Trader(101, "trader1");
        TradingStores::Trader(102, "trader2");
        TradingStores::Trader(103, "trader3", 1, 2);
        TradingStores::Account(1, "ACC1");
        TradingStores::Account(2, "ACC2");
        TradingStores::Account(5, "CLOSED", 0);
        TradingStores::Account(3, "ACC3");
        TradingStores::Account(4, "ACC4", 1, 2);
        TradingStores::Access(101, 1);
        // Flag 0x1 alone allows trading. That is enough for the owner's full list but not for
        // AccessEntryLabel, which the label test relies on.
        TradingStores::Access(101, 2, 0x1);
        TradingStores::Access(101, 5);
        TradingStores::Access(102, 3);
        TradingStores::Access(102, 5);
        TradingStores::Access(103, 4);
        // No trader 109 is on file, so there is no login name to show and the label falls back to
        // the number, as in "109:ACC3".
        TradingStores::Access(109, 3);
    }

    // Puts the whole list into one string for comparison: each text followed by a blank, then the
    // default in brackets, as in "ACC1 ACC2 [ACC1]".
    static std::string Listed()
    {
        List list = ListAccounts();
        std::vector<std::string> texts;
        for (const Entry& e : list.entries)
            texts.push_back(e.text);
        // Sorting keeps the order in which the entries are listed out of the comparison. Digits
        // sort before capitals and capitals before small letters, so "109:ACC3" leads and
        // "trader2:" follows "ACC2".
        std::sort(texts.begin(), texts.end());
        std::string out;
        for (const std::string& t : texts)
            out += t + " ";
        return out + "[" + list.defaultText + "]";
    }

    TradingStores stores;
};

struct RoleRow
{
    const char* name;
    std::int32_t flags;
    std::int32_t branch;
    const char* listed;
};

class AccountsByRole : public PanelAccountsTest, public ::testing::WithParamInterface<RoleRow>
{
};

} // namespace

TEST_P(AccountsByRole, ListOwnAccountsAndTheOthersTheRoleMaySee)
{
    // A copy, so the role and branch given by the row don't alter the stored trader1.
    st_Trader user = *GetTrader(101);
    user.TraderFlags = GetParam().flags;
    user.BranchId = GetParam().branch;
    TradingStores::LogOn(user);
    EXPECT_EQ(Listed(), GetParam().listed);
}

// The closed account is missing from trader1's own entries in every row, yet a manager sees
// trader2's closed one. The administrator sits in branch 7, which no trader here belongs to, so
// its entries can't come from a matching branch. The view-only flag takes away what the manager
// flag would add.
INSTANTIATE_TEST_SUITE_P(
    Table, AccountsByRole,
    ::testing::Values(RoleRow{"PlainTrader", 0x1, 1, "ACC1 ACC2 [ACC1]"},
                      RoleRow{"ManagerSeesItsBranchOpenOrNot", 0x11, 1,
                              "109:ACC3 ACC1 ACC2 trader2:ACC3 trader2:CLOSED [ACC1]"},
                      RoleRow{"AdministratorSeesAll", 0x21, 7,
                              "109:ACC3 ACC1 ACC2 trader2:ACC3 trader3:ACC4 [ACC1]"},
                      RoleRow{"ViewOnlyManagerSeesItsOwn", 0x11 | st_Trader::kViewOnly, 1,
                              "ACC1 ACC2 [ACC1]"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(PanelAccountsTest, LabelsEntriesAndNeverListsARemovedOne)
{
    st_Trader user = *GetTrader(101);
    user.TraderFlags = 0x11;
    TradingStores::LogOn(user);
    std::string text;
    // The result says whether the entry belongs in the list; the label comes back separately
    // through text.
    EXPECT_EQ(AccessEntryLabel(*GetAccAccess(101, 1), text), 1);
    EXPECT_EQ(text, "ACC1");
    // Trading alone is not enough to be added later.
    EXPECT_EQ(AccessEntryLabel(*GetAccAccess(101, 2), text), 0);
    EXPECT_EQ(AccessEntryLabel(*GetAccAccess(102, 3), text), 1);
    EXPECT_EQ(text, "trader2:ACC3");
    // The label is written even when the answer is 0, so the next check still finds trader3's name
    // in it.
    EXPECT_EQ(AccessEntryLabel(*GetAccAccess(103, 4), text), 0); // another branch
    EXPECT_EQ(text, "trader3:ACC4");
    // A removal arrives with the entry's old flags.
    EXPECT_EQ(AccessEntryLabel(*GetAccAccess(101, 1), text, 3), 0);
    EXPECT_EQ(text, "ACC1");
    st_AccAccess unknown{};
    unknown.TraderId = 101;
    // No account has this id, so there is nothing to name; the text has to be emptied instead of
    // keeping "ACC1" from the call before.
    unknown.AccountId = 99;
    unknown.AccFlags = 0x9;
    EXPECT_EQ(AccessEntryLabel(unknown, text), 0);
    EXPECT_EQ(text, "");
}

TEST_F(PanelAccountsTest, FindsTheEntryAFieldNames)
{
    TradingStores::LogOn(*GetTrader(101));
    EXPECT_EQ(FindAccess("ACC1"), GetAccAccess(101, 1));
    // A name without a prefix is looked up among the logged-on trader's own entries, which is why
    // "ACC3" alone finds nothing below. A prefix picks the trader by login name, and whatever
    // follows a second colon is ignored.
    EXPECT_EQ(FindAccess("trader2:ACC3"), GetAccAccess(102, 3));
    EXPECT_EQ(FindAccess("trader2:ACC3:extra"), GetAccAccess(102, 3));
    EXPECT_EQ(FindAccess("ACC3"), nullptr);
    EXPECT_EQ(FindAccess("nobody:ACC3"), nullptr);
    EXPECT_EQ(FindAccess(""), nullptr);
}

TEST_F(PanelAccountsTest, TheFinderAgreesWithFindAndFollowsRenamesAndDeletions)
{
    TradingStores::LogOn(*GetTrader(101));
    AccessFinder finder;
    for (const char* text :
         {"ACC1", "trader2:ACC3", "trader2:ACC3:extra", "ACC3", "nobody:ACC3", "", "ACC1"})
    {
        // The second round repeats the same text at once, so an answer the finder remembers is
        // compared too, including a remembered "not found".
        for (int round = 0; round < 2; ++round)
            EXPECT_EQ(finder.Find(text), FindAccess(text)) << text;
    }
    // The account it remembers is renamed and another takes the name: the other is found.
    std::snprintf(GetAccount(1)->AccName, sizeof GetAccount(1)->AccName, "OLD1");
    // Both names are changed directly in the stored records and the finder isn't told, so it must
    // compare names again before it trusts what it remembers.
    std::snprintf(GetAccount(2)->AccName, sizeof GetAccount(2)->AccName, "ACC1");
    EXPECT_EQ(finder.Find("ACC1"), GetAccAccess(101, 2));
    // The name still matches; this flag alone must make the account impossible to find.
    GetAccount(2)->AccFlags |= 2;
    EXPECT_EQ(finder.Find("ACC1"), nullptr);
    EXPECT_EQ(finder.Find("trader2:ACC3"), GetAccAccess(102, 3));
    // Now the trader part of a label that was found a moment ago goes stale, not the account part.
    std::snprintf(GetTrader(102)->LoginName, sizeof GetTrader(102)->LoginName, "gone");
    EXPECT_EQ(finder.Find("trader2:ACC3"), nullptr);
}

TEST_F(PanelAccountsTest, NetSharesWeighLongAgainstShort)
{
    const st_AccAccess* entry = GetAccAccess(101, 1);
    // Position types 1 and 2 both count as long, so XAA gives 200 + 300 = 500; type 3 counts as
    // short and gives a negative number.
    TradingStores::Position(1, "XAA", 1, 200);
    TradingStores::Position(1, "XAA", 2, 300);
    TradingStores::Position(1, "XAB", 3, 300);
    TradingStores::Position(1, "XAC", 2, 100);
    TradingStores::Position(1, "XAC", 3, 100);
    EXPECT_EQ(NetShares(entry, "XAA"), 500);
    EXPECT_EQ(NetShares(entry, "XAB"), -300);
    // 100 long against 100 short gives -100 and not 0, so the result is not a plain difference: on
    // a tie the short side is reported.
    EXPECT_EQ(NetShares(entry, "XAC"), -100);
    EXPECT_EQ(NetShares(entry, "XAD"), 0);
    // A null entry is allowed and counts as no position, so the result of a failed FindAccess can
    // be passed straight in.
    EXPECT_EQ(NetShares(nullptr, "XAA"), 0);
}
