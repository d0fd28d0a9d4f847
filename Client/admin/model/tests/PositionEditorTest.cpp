/*
 * Checks an editor that holds one position and exchanges its amounts with a form made of texts.
 * FillForm or New sets up the form, and the Set calls change one part of the key (account, symbol
 * or type) and reload the amounts stored under the new key. Commit then compares the form with the
 * position and sends the fields that differ. Its result tells apart sent, unchanged, refused and
 * not sent, and a message gives the reason for the last two.
 */
#include "PositionEditor.h"

#include "AdminModelFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using admintest::AdminModelFixture;

class PosEditor : public AdminModelFixture
{
protected:
    // ACC1001's margin XAA: 300 shares, 100 of them from the start of day.
    PosEditor()
    {
        st_Position position{};
        position.AccountId = kAccount;
        std::strcpy(position.Symbol, "XAA");
        position.PosType = 2;
        position.PosInt3 = 1;
        position.InitShare = 100;
        position.Shares = 300;
        position.Avgcost = 10.25;
        StorePosition(position, 0xFFF);
    }

    // Returns a copy, so an editor's changes do not reach the store. The lookup is dereferenced
    // unchecked, which relies on the constructor having stored this key.
    static st_Position Stored() { return *GetPosition(kAccount, "XAA", 2); }
};

TEST_F(PosEditor, ShowsThePositionAndPreviewsTheTypedInitialShares)
{
    PositionEditor editor(Stored());
    PositionForm form;
    editor.FillForm(form, true);
    EXPECT_EQ(form.account + "|" + form.symbol + "|" + form.type + "|" + form.current + "|" +
                  form.initShares + "|" + form.avgCost,
              "ACC1001|XAA|Margin|300|100|10.25");
    // The typed initial shares replace the 100 from the start of day, and the 200 traded since are
    // kept: 500 + (300 - 100) = 700.
    EXPECT_EQ(editor.PreviewCurrent("500"), "700");
}

TEST_F(PosEditor, KeyChangesReloadTheAmountsOfThatKey)
{
    PositionEditor editor(Stored());
    PositionForm form;
    editor.SetType("Cash", form);
    // No cash position is stored for XAA, so the current amount is blank and the initial one "0".
    // Amounts of the former key must not stay behind, or they would be sent under the new one.
    EXPECT_EQ(form.current, "");
    EXPECT_EQ(form.initShares, "0");
    editor.SetType("Margin", form);
    EXPECT_EQ(form.current, "300");
    // Takes the account's name and resolves it to an id, while SetAccount below takes the id and
    // fills in the name.
    editor.SetAccountText("TRN1003", form);
    EXPECT_EQ(editor.Position().AccountId, kTraining);
    EXPECT_EQ(form.current, "");
    editor.SetAccount(kAccount, form);
    EXPECT_EQ(form.account, "ACC1001");
    EXPECT_EQ(form.current, "300");
}

TEST_F(PosEditor, CommitSendsTheChangedAmountsWithTheKey)
{
    PositionEditor editor(Stored());
    PositionForm form;
    editor.FillForm(form, true);
    std::string message;
    // An untouched form differs in nothing, so Commit ends without sending a packet.
    EXPECT_EQ(editor.Commit(form, message), PositionEditor::CommitResult::NoChange);
    EXPECT_TRUE(link.sent.empty());

    form.initShares = "500";
    std::uint32_t mask = 0;
    EXPECT_EQ(editor.Commit(form, message, &mask), PositionEditor::CommitResult::Sent);
    // The mask returned names the changed amounts alone, and 0x10 stands for InitShare. The packet
    // adds the four low bits for the key fields: 0x10 | 0x0F = 0x1F.
    EXPECT_EQ(mask, 0x10u);
    ASSERT_EQ(link.sent.size(), 1u);
    // 1102/2, the mask with its low four bits, account, symbol, type, branch, then InitShare.
    const std::vector<char>& packet = link.sent[0];
    // Reads two bytes, low byte first. For the four-byte fields this is their lower half, which is
    // enough for the values checked here.
    auto word = [&](std::size_t at) {
        return static_cast<unsigned char>(packet[at]) | static_cast<unsigned char>(packet[at + 1])
                                                            << 8;
    };
    // Has to come before the reads at fixed places, because indexing a vector past its end is
    // undefined.
    ASSERT_GE(packet.size(), 15u);
    EXPECT_EQ(word(2), 1102);
    EXPECT_EQ(packet[4], 2);
    EXPECT_EQ(word(5), 0x1F);
    EXPECT_EQ(word(7), kAccount);
    // Counted from the end because the symbol in the middle varies in length: InitShare takes the
    // last four bytes, the branch the four before, and the type the byte before those.
    EXPECT_EQ(word(packet.size() - 4), 500);
    EXPECT_EQ(packet[packet.size() - 9], 2);
    EXPECT_EQ(word(packet.size() - 8), 1);
}

// Guards "Sent" while logged off: the dialog closed on a position that never left.
TEST_F(PosEditor, ACommitWhileLoggedOffSaysSoAndStays)
{
    PositionEditor editor(Stored());
    PositionForm form;
    editor.FillForm(form, true);
    form.initShares = "500";
    // Cut after the form was filled and changed, so there is something to send and the missing
    // connection alone stops it.
    link.loggedOn = false;
    std::string message;
    EXPECT_EQ(editor.Commit(form, message), PositionEditor::CommitResult::NotSent);
    EXPECT_EQ(message, "Not connected to the order server: the position was not sent.");
    EXPECT_TRUE(link.sent.empty());
}

TEST_F(PosEditor, ANewPositionSendsEveryAmount)
{
    PositionEditor editor(Stored());
    PositionForm form;
    editor.New(form);
    // New clears all three key texts, so each has to be set again before the commit.
    EXPECT_EQ(form.account + form.symbol + form.type, "");
    editor.SetAccountText("ACC1001", form);
    editor.SetSymbol("XNEW", form);
    editor.SetType("Cash", form);
    form.initShares = "50";
    form.initPrice = "4.5";
    std::string message;
    std::uint32_t mask = 0;
    ASSERT_EQ(editor.Commit(form, message, &mask), PositionEditor::CommitResult::Sent);
    // All eight bits are set although two amounts were typed: a new position has nothing stored to
    // differ from.
    EXPECT_EQ(mask, 0xFFu);
}

struct RefusalCase
{
    const char* name;
    std::int32_t flags;
    int type;
    std::int32_t account;
    const char* message;
};

class PosEditorRefusal : public PosEditor, public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(PosEditorRefusal, KeepsTheDialogOpenAndSendsNothing)
{
    const RefusalCase& c = GetParam();
    // The log-on comes before the commit because the authority belongs to the trader logged on and
    // is no part of the editor's input.
    LogOnAs(c.flags);
    st_Position position = Stored();
    position.PosType = static_cast<std::uint8_t>(c.type);
    position.AccountId = c.account;
    PositionEditor editor(position);
    PositionForm form;
    editor.FillForm(form, true);
    // Makes the form differ from the position, so that Commit cannot end with NoChange before it
    // reaches the check under test.
    form.initShares = "1";
    std::string message;
    EXPECT_EQ(editor.Commit(form, message), PositionEditor::CommitResult::Refused);
    EXPECT_EQ(message, c.message);
    EXPECT_TRUE(link.sent.empty());
}

// Each case breaks a single condition and keeps the others valid, so the message shows which check
// refused. A missing account (0) and an unknown one (4444) give the same text.
INSTANTIATE_TEST_SUITE_P(
    Checks, PosEditorRefusal,
    ::testing::Values(
        RefusalCase{"NotAnAdmin", 1 | st_Trader::kManager, 2, 1001, core::kNoPositionAuthority},
        RefusalCase{"NoType", 1 | st_Trader::kAdmin, 0, 1001, "Wrong Position Type!"},
        RefusalCase{"NoAccount", 1 | st_Trader::kAdmin, 2, 0, "Wrong Account!"},
        RefusalCase{"UnknownAccount", 1 | st_Trader::kAdmin, 2, 4444, "Wrong Account!"}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
