/*
 * Checks the editing of one trader's access to one account: what the form shows for a pair, which
 * forms are refused, and the exact bytes that go out. A test picks the pair first, then passes a
 * form to Commit or calls Delete, and reads the outcome from the return value, the message and the
 * packets in link.sent. The access and deal stores are shared by the tests, so the fixture fills
 * them anew each time.
 */
#include "AccessEditor.h"

#include "AdminModelFixture.h"
#include "st_Deal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace {

using admintest::AdminModelFixture;
using admintest::Hex;

class AccessEdit : public AdminModelFixture
{
protected:
    AccessEdit()
    {
        Deal(11, "STD");
        Deal(12, "PRO");
        // trader1 on ACC1001 as the server stored it; admin1 on ACC1001 typed in, never stored.
        st_AccAccess* stored = TradingStores::Access(kTrader, kAccount, 0x1 | st_AccAccess::kLta);
        stored->DealId = 11;
        stored->AccInt4 = 12;
        stored->m_date = 1700000000;
        TradingStores::Access(kAdmin, kTraining, 0x9);
    }
    // The deals have to go with the test, because the next constructor adds ids 11 and 12 to the
    // same store again.
    ~AccessEdit() override { FreeDealStore(); }

    static void Deal(std::int32_t id, const char* name)
    {
        st_Deal* deal = NewDeal();
        deal->DealId = id;
        std::strncpy(deal->name, name, sizeof deal->name - 1);
        DealStore.Add(id, deal);
    }
    // A form that passes every check.
    static AccessForm Valid()
    {
        AccessForm form;
        form.enable = true;
        form.kind = 1;
        form.trade = true;
        form.deal = 11;
        return form;
    }

    AccessEditor editor;
    std::string message;
};

TEST_F(AccessEdit, APairWithoutAStoredEntryShowsNothingSet)
{
    editor.SetTrader(kTrader);
    editor.SetAccount(kAccount);
    AccessForm shown = editor.FillForm();
    EXPECT_TRUE(shown.enable);
    EXPECT_EQ(shown.kind, 1);
    EXPECT_EQ(shown.deal, 11);
    // Another account of the same trader has no entry: flags, deal and time are dropped.
    TradingStores::Account(1002, "ACC1002");
    EXPECT_TRUE(editor.SetAccount(1002));
    EXPECT_FALSE(editor.SetAccount(1002)) << "the same id loads nothing";
    shown = editor.FillForm();
    EXPECT_EQ(shown.trader, "trader1");
    EXPECT_EQ(shown.account, "ACC1002");
    EXPECT_FALSE(shown.enable || shown.trade || shown.feeBill || shown.solicit);
    // -1 means no choice, for the kind and the deal alike; Commit refuses a form left that way.
    EXPECT_EQ(shown.kind, -1);
    EXPECT_EQ(shown.deal, -1);
    EXPECT_EQ(editor.Working().m_date, 0);
}

// One pair and form with a single part missing: 0 stands for no trader or account, -1 for no kind
// or deal.
struct CheckCase
{
    const char* name;
    std::int32_t trader;
    std::int32_t account;
    int kind;
    std::int32_t deal;
    const char* message;
};

class AccessCheck : public AccessEdit, public ::testing::WithParamInterface<CheckCase>
{
};

TEST_P(AccessCheck, RefusesTheFirstMissingPart)
{
    const CheckCase& c = GetParam();
    editor.SetTrader(c.trader);
    editor.SetAccount(c.account);
    AccessForm form = Valid();
    form.kind = c.kind;
    form.deal = c.deal;
    // The remaining parts are valid, so the message has to be about the one the row leaves out.
    EXPECT_FALSE(editor.Commit(form, message));
    EXPECT_EQ(message, c.message);
    EXPECT_TRUE(link.sent.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AccessCheck,
    ::testing::Values(CheckCase{"NoTrader", 0, 1001, 1, 11, "Invalid Trader!"},
                      CheckCase{"NoAccount", 101, 0, 1, 11, "Invalid Account!"},
                      CheckCase{"NoKind", 101, 1001, -1, 11, "Invalid Type!"},
                      CheckCase{"NoDeal", 101, 1001, 2, -1, "Invalid Deal id!"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(AccessEdit, CommitSendsTheEntryInWireOrderWithTheTimeFifth)
{
    // Select loads the stored entry. Its L gives way to D because the form's kind is 2, while its
    // time, 1700000000 or 0x6553F100, goes out unchanged as 00 F1 53 65 although the test never
    // puts it in the form.
    editor.Select(kTrader, kAccount);
    AccessForm form = Valid();
    form.kind = 2;
    form.feeBill = true;
    form.solicit = true;
    form.dealOp = 12;
    // A deal of -1 goes out as 0.
    form.dealFt = -1;
    ASSERT_TRUE(editor.Commit(form, message)) << message;
    ASSERT_EQ(link.sent.size(), 1u);
    // action 2; trader 101, account 1001, flags E|D|T|F|S, deal 11, time, DealOp 12, DealFT 0.
    EXPECT_EQ(Hex(link.sent[0]), "22 00 EB 03 02 65 00 00 00 E9 03 00 00 3D 00 00 00 "
                                 "0B 00 00 00 00 F1 53 65 0C 00 00 00 00 00 00 00 00");
}

TEST_F(AccessEdit, DeleteSendsOnlyAnEntryTheServerStored)
{
    // The entry is in the local store, yet Delete returns false because the server never stored
    // it.
    editor.Select(kAdmin, kTraining);
    EXPECT_FALSE(editor.Delete());
    EXPECT_TRUE(link.sent.empty());
    editor.Select(kTrader, kAccount);
    EXPECT_TRUE(editor.Delete());
    ASSERT_EQ(link.sent.size(), 1u);
    // Byte 4 follows the two-byte length and the two-byte type. A delete has 3 there, a commit 2.
    EXPECT_EQ(static_cast<int>(link.sent[0][4]), 3);
}

TEST_F(AccessEdit, WithoutALogonOrAuthorityNothingIsSentOrSaid)
{
    editor.Select(kTrader, kAccount);
    link.loggedOn = false;
    // True does not mean sent: here it comes back with no message and no packet.
    EXPECT_TRUE(editor.Commit(Valid(), message));
    editor.Delete();
    EXPECT_EQ(message, "");
    link.loggedOn = true;
    // The logged-on copy of admin1 keeps its id and branch and loses only the admin role, so what
    // follows depends on the role alone.
    LogOnAs(1);
    EXPECT_TRUE(editor.Commit(AccessForm{}, message));
    EXPECT_EQ(message, "");
    EXPECT_FALSE(editor.Delete());
    EXPECT_TRUE(link.sent.empty());
}

TEST_F(AccessEdit, FilterOfTheWorkingIdsOrAny)
{
    const auto passing = [this] {
        // The set sorts the pairs, so the expected text does not depend on the order in which the
        // store yields its nodes.
        std::set<std::string> pairs;
        ScopedLock<CLockedIntMap<st_AccAccess*>> hold(AccAccessStore);
        for (auto* node = AccAccessStore.GetFirst(); node; node = AccAccessStore.GetNext(node))
        {
            if (editor.Match(*node->value))
                pairs.insert(std::to_string(node->value->TraderId) + "/" +
                             std::to_string(node->value->AccountId));
        }
        std::string out;
        for (const std::string& pair : pairs)
            out += pair + ";";
        return out;
    };
    // With no trader or account chosen, both filters become -1, which passes any entry.
    editor.SetFilter();
    EXPECT_EQ(editor.TraderFilter(), -1);
    EXPECT_EQ(editor.AccountFilter(), -1);
    EXPECT_EQ(passing(), "101/1001;301/1003;");
    // Only the trader is chosen, so the account filter still passes any account.
    editor.SetTrader(kAdmin);
    editor.SetFilter();
    EXPECT_EQ(passing(), "301/1003;");
}

TEST_F(AccessEdit, RowAndDealTexts)
{
    const auto row = AccessEditor::RowTexts(*GetAccAccess(kTrader, kAccount));
    EXPECT_EQ(row[AccessEditor::kColTrader], "trader1");
    EXPECT_EQ(row[AccessEditor::kColAccount], "ACC1001");
    EXPECT_EQ(row[AccessEditor::kColStatus], "EL");
    EXPECT_EQ(row[AccessEditor::kColDeal], "11");
    EXPECT_FALSE(row[AccessEditor::kColDate].empty());
    std::string deals;
    // The ";" after each text lets the searches below match a whole ending: "11:STD;" would not be
    // found in "11:STDX;".
    for (const DealItem& item : AccessEditor::DealItems())
        deals += item.text + ";";
    EXPECT_NE(deals.find("11:STD;"), std::string::npos);
    EXPECT_NE(deals.find("12:PRO;"), std::string::npos);
}

} // namespace
