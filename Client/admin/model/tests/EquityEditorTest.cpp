/*
 * Feeds typed texts to the equity editor and checks the working balance, the texts it writes back
 * and the message a commit sends. The editor holds a balance and reaches the dialog's fields
 * through a writer callback, which the fixture replaces by one that records texts and counts
 * writes. An accepted amount moves the related amounts by its difference to the old one. A commit
 * is then sent, refused with a message, or reported as no change.
 */
#include "EquityEditor.h"

#include "AdminModelFixture.h"
#include "st_Order.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using admintest::AdminModelFixture;
using E = EquityEditor;

class EquityEdit : public AdminModelFixture
{
protected:
    // The multiplier is global and some tests change it, so it is set to 2 after each test.
    ~EquityEdit() override { LogonPriceMult = 2; }

    static st_AccBalance Balance()
    {
        st_AccBalance b{};
        b.AccountId = kAccount;
        b.StartBP = 4000;
        b.BuyingPower = 8000;
        b.StartEquity = 800;
        b.StartMarginEquity = 700;
        b.BalDouble5 = 300;
        b.Equity = 900;
        b.MarginEquity = 850;
        b.MarginReq = 400;
        return b;
    }
    E::Writer Writer()
    {
        // The callback keeps a pointer to the fixture, which outlives the editors made inside the
        // tests. The count shows whether a field was written again, which the last text alone
        // cannot.
        return [this](int id, const std::string& text) {
            shown[id] = text;
            ++writes[id];
        };
    }

    std::map<int, std::string> shown;
    std::map<int, int> writes;
};

TEST_F(EquityEdit, TypedEquityMovesTotalsAndMarginsUpAndRequirementsDown)
{
    E editor(Balance());
    editor.Refresh(Writer());
    // Opening equity goes from 800 to 1000, a difference of 200. Equity and margin equity, opening
    // and current, rise by 200, while BalDouble5 falls from 300 to 100 and MarginReq from 400 to
    // 200.
    editor.OnTyped(E::IDC_TOTAL_OPEN, "1000", Writer());
    const st_AccBalance& w = editor.Working();
    EXPECT_EQ(std::vector<double>({w.StartEquity, w.StartMarginEquity, w.Equity, w.MarginEquity,
                                   w.BalDouble5, w.MarginReq}),
              std::vector<double>({1000, 900, 1100, 1050, 100, 200}));
    EXPECT_EQ(shown[E::IDC_TOTAL_NOW] + " " + shown[E::IDC_REQUIRE_NOW], "1100 200");
    // The field being typed in is left as typed.
    EXPECT_EQ(writes[E::IDC_TOTAL_OPEN], 1);
    EXPECT_EQ(shown[E::IDC_KIND], "Margin");
}

TEST_F(EquityEdit, ACashAccountShowsAndTakesBuyingPowerOverTheMultiplier)
{
    GetAccount(kAccount)->AccFlags = 1;
    LogonPriceMult = 4;
    E editor(Balance());
    editor.Refresh(Writer());
    // With a multiplier of 4 the stored 4000 and 8000 show as 1000 and 2000.
    EXPECT_EQ(shown[E::IDC_DAY_OPEN] + " " + shown[E::IDC_DAY_NOW] + " " + shown[E::IDC_KIND],
              "1000 2000 Cash");
    editor.OnTyped(E::IDC_DAY_OPEN, "1500", Writer());
    // The typed 1500 is multiplied back to 6000. That is 2000 more than before, so the current
    // buying power goes from 8000 to 10000 and shows as 2500.
    EXPECT_EQ(editor.Working().StartBP, 6000);
    EXPECT_EQ(editor.Working().BuyingPower, 10000);
    EXPECT_EQ(shown[E::IDC_DAY_NOW], "2500");
    EXPECT_EQ(writes[E::IDC_DAY_OPEN], 1);

    std::string message;
    EXPECT_EQ(editor.Commit(message), E::CommitResult::Sent);
    ASSERT_EQ(link.sent.size(), 1u);
    // Balance part 0x10; mask 0x03: the account and the opening buying power alone. The
    // broker moves the current buying power by as much itself, so a fill it booked while the
    // dialog was open is not written over by the dialog's copy.
    const std::vector<char> expected = {0x15, 0,          0x4D, 0x04, 2,          0x10, 0x03,
                                        0,    char(0xE9), 3,    0,    0,          0,    0,
                                        0,    0,          0,    0x70, char(0xB7), 0x40, 0};
    // The eight bytes behind account 1001 (0x03E9) are 6000.0 as a double: the stored amount goes
    // out, not the typed 1500.
    EXPECT_EQ(link.sent[0], expected);
}

TEST_F(EquityEdit, AMultiplierOfZeroCountsAsOne)
{
    GetAccount(kAccount)->AccFlags = 1;
    // The multiplier divides what is shown, so 0 has to be replaced before use; with 1, 4000 shows
    // unchanged and 5000 is stored as typed.
    LogonPriceMult = 0;
    E editor(Balance());
    editor.Refresh(Writer());
    EXPECT_EQ(shown[E::IDC_DAY_OPEN], "4000");
    editor.OnTyped(E::IDC_DAY_OPEN, "5000", Writer());
    EXPECT_EQ(editor.Working().StartBP, 5000);
}

TEST_F(EquityEdit, WritesDuringARefreshAreNotTyping)
{
    E editor(Balance());
    editor.Refresh([&](int id, const std::string&) {
        // Setting a field's text can raise the same change notice as typing. The callback imitates
        // that by calling OnTyped in the middle of Refresh, and the 1 must not reach the balance.
        if (id == E::IDC_DAY_OPEN)
            editor.OnTyped(id, "1", Writer());
    });
    EXPECT_EQ(editor.Working().StartBP, 4000);
}

// Fault guarded: "1e999" was stored as infinity and "abc" as 0 and sent on "Commit".
TEST_F(EquityEdit, ATextThatIsNoAmountMovesNothingAndIsRefusedOnCommit)
{
    E editor(Balance());
    editor.Refresh(Writer());
    for (const char* text : {"1e999", "abc", "75,50", "nan"})
    {
        // A good amount goes first in each pass, so the balance must keep 1000 from it while the
        // field holds the bad text. Commit judges the field's text, not the last good amount.
        editor.OnTyped(E::IDC_TOTAL_OPEN, "1000", Writer());
        editor.OnTyped(E::IDC_TOTAL_OPEN, text, Writer());
        EXPECT_EQ(editor.Working().StartEquity, 1000) << text;
        std::string message;
        EXPECT_EQ(editor.Commit(message), E::CommitResult::Refused) << text;
        EXPECT_EQ(message, "Total Open: a number from -9999999999 to 9999999999");
    }
    // Buying power may not be negative, unlike equity. Total Open still holds "nan" from the loop,
    // yet Daily Open is the field reported.
    editor.OnTyped(E::IDC_DAY_OPEN, "-5", Writer());
    std::string message;
    EXPECT_EQ(editor.Commit(message), E::CommitResult::Refused);
    EXPECT_EQ(message, "Daily Open: a number from 0 to 9999999999");
    EXPECT_TRUE(link.sent.empty());
}

struct CommitCase
{
    const char* name;
    std::int32_t traderFlags;
    std::int32_t rights;
    std::int32_t account;
    const char* message;
};

class EquityCommits : public EquityEdit, public ::testing::WithParamInterface<CommitCase>
{
};

TEST_P(EquityCommits, AreRefusedWithTheirMessage)
{
    st_Trader trader = *admin;
    trader.TraderFlags = GetParam().traderFlags;
    // Bit 0x8000 takes the right away: the case that has it set is refused for its permission.
    trader.TraderRights[0] = GetParam().rights;
    TradingStores::LogOn(trader);
    st_AccBalance balance = Balance();
    balance.AccountId = GetParam().account;
    E editor(balance);
    // Something has to be typed, or Commit could end as NoChange instead of reaching these
    // refusals.
    editor.OnTyped(E::IDC_TOTAL_OPEN, "1000", Writer());
    std::string message;
    EXPECT_EQ(editor.Commit(message), E::CommitResult::Refused);
    EXPECT_EQ(message, GetParam().message);
    EXPECT_TRUE(link.sent.empty());
}

// Flags 1 and 0x21 differ in bit 0x20, which makes the administrator. The later two cases have it,
// so they get past the first check.
INSTANTIATE_TEST_SUITE_P(
    EquityEditor, EquityCommits,
    ::testing::Values(CommitCase{"NotAnAdmin", 1, 0, 1001, core::kNoAuthorityAdmin},
                      CommitCase{"NoAccount", 0x21, 0, 0, "Account is invalid!"},
                      CommitCase{"AdminWithoutBpRight", 0x21, 0x8000, 1001,
                                 "No Permission to change BP!"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(EquityEdit, NothingTypedSendsNothing)
{
    E editor(Balance());
    std::string message;
    EXPECT_EQ(editor.Commit(message), E::CommitResult::NoChange);
    EXPECT_TRUE(link.sent.empty());
}

} // namespace
