/*
 * Checks how an account is shown, checked, saved and filtered, and how its export line is built.
 * Save compares the form, the flag word and the owner parts with the working account, then
 * refuses, reports no change, or sends one packet holding just the changed fields. The fixture's
 * confirm callback answers OK and records each question, so a test can tell whether a refusal came
 * before it. A new account gets its id only when the server's record arrives through TakeAccount.
 */
#include "AccountEditor.h"

#include "AdminModelFixture.h"
#include "EquityEditor.h"
#include "st_Order.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using admintest::AdminModelFixture;
using admintest::Hex;

class AccountEdit : public AdminModelFixture
{
protected:
    // The person id 5001 and the address ids 6001 and 6002 are set before Select, so that the
    // working account carries them.
    AccountEdit()
    {
        st_Account* stored = GetAccount(kAccount);
        stored->AccInt7 = 5001;
        stored->AccInt8 = 6001;
        stored->AccInt9 = 6002;
        stored->Balance.AccountId = kAccount;
        editor.Select(kAccount);
    }
    // Puts the shared multiplier back to 2, because one test leaves it at 0.
    ~AccountEdit() override { LogonPriceMult = 2; }

    std::int32_t Flags() const { return editor.Working().AccFlags; }
    AccountEditor::SaveResult Save(const AccountForm& form, std::int32_t flags,
                                   const AccountEditor::Parts& parts)
    {
        return editor.Save(form, flags, parts, confirm, message);
    }
    // The owner parts of the stored account with nothing edited: passed to Save with an unchanged
    // form, they give NoChange. A test marks an edit by setting a bit in RecvMask.
    static AccountEditor::Parts Parts()
    {
        AccountEditor::Parts parts;
        parts.person.OwnerId = 5001;
        parts.address1.OwnerId = 6001;
        parts.address2.OwnerId = 6002;
        return parts;
    }

    AccountEditor editor;
    std::string message;
    std::vector<std::string> asked;
    // The bool argument is ignored; the answer is OK whatever is asked.
    AccountEditor::Confirm confirm = [this](const std::string& text, bool) {
        asked.push_back(text);
        return true;
    };
};

TEST_F(AccountEdit, ACommitSendsTheChangedFieldsAndTheEditedPartsInOnePacket)
{
    AccountForm form = editor.FillForm();
    form.note = "N";
    AccountEditor::Parts parts = Parts();
    // The holder of another branch is moved to the account's; the first address already is.
    parts.person.BranchId = 2;
    std::strcpy(parts.person.FirstName, "Ann");
    // Bit 5 marks the first name as edited. Save adds bit 0 for the id and bit 1 for the branch,
    // so the person's mask goes out as 0x23.
    parts.person.RecvMask = 1u << 5;
    parts.address1.BranchId = 1;
    std::strcpy(parts.address1.Street, "1 Main");
    parts.address1.RecvMask = 1u << 4;
    std::strcpy(parts.address2.City, "Rye");
    parts.address2.RecvMask = 1u << 5;

    // 0F announces four parts: the account, the person and two addresses. The account's mask
    // 0x1001 covers the id and the note, sent as length 1 and "N". The first address has mask
    // 0x11, id and street, because its branch is already 1; the second has 0x23 and carries branch
    // 1 before "Rye". The length 0x38 counts all 56 bytes, its own two included.
    EXPECT_EQ(Save(form, Flags(), parts), AccountEditor::SaveResult::Sent) << message;
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(Hex(link.sent[0]), "38 00 4D 04 02 0F "
                                 "01 10 E9 03 00 00 01 4E "
                                 "23 00 89 13 00 00 01 00 00 00 03 41 6E 6E "
                                 "11 00 71 17 00 00 06 31 20 4D 61 69 6E "
                                 "23 00 72 17 00 00 01 00 00 00 03 52 79 65 "
                                 "00");
}

TEST_F(AccountEdit, AnUnchangedFormSendsNothing)
{
    EXPECT_EQ(Save(editor.FillForm(), Flags(), Parts()), AccountEditor::SaveResult::NoChange);
    EXPECT_TRUE(link.sent.empty());
}

TEST_F(AccountEdit, APermissionBitAloneSendsTheFlagWord)
{
    // 0x11 | 0x400000 gives 0x400011, sent low byte first as 11 00 40 00. The grid's word has to
    // start from the working flags, or the status and margin bits would change with it.
    EXPECT_EQ(Save(editor.FillForm(), Flags() | (1 << 22), Parts()),
              AccountEditor::SaveResult::Sent);
    ASSERT_EQ(link.sent.size(), 1u);
    // Account part only; mask bits 0 and 3; the flag word keeps the status and margin bits.
    EXPECT_EQ(Hex(link.sent[0]), "11 00 4D 04 02 01 09 00 E9 03 00 00 11 00 40 00 00");
}

// One way to spoil a valid form or flag word, with the message it must give. An empty message
// means a refusal without a text.
struct Refusal
{
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything; they reach
    // the stores through static calls.
    void (*change)(AccountForm& form, std::int32_t& flags);
    bool admin;
    const char* message;
};

class AccountChecks : public AccountEdit, public ::testing::WithParamInterface<Refusal>
{
};

TEST_P(AccountChecks, AreRefusedBeforeAnythingIsSent)
{
    const Refusal& row = GetParam();
    // The role has to be set before Save, which is where a trader who is not an administrator is
    // refused.
    if (!row.admin)
        LogOnAs(1);
    AccountForm form = editor.FillForm();
    std::int32_t flags = Flags();
    row.change(form, flags);
    EXPECT_EQ(Save(form, flags, Parts()), AccountEditor::SaveResult::Refused);
    EXPECT_EQ(message, row.message);
    EXPECT_TRUE(link.sent.empty());
}

// The first two rows are the two sides of one rule: the training flag and a name beginning with
// "TR" must go together.
INSTANTIATE_TEST_SUITE_P(
    AccountEditor, AccountChecks,
    ::testing::Values(
        Refusal{"TrainingNameWithoutTr",
                [](AccountForm&, std::int32_t& flags) { flags |= st_Account::kTraining; }, true,
                "Training Account should be Begin with 'TR'!"},
        Refusal{"TrNameWithoutTraining",
                [](AccountForm& form, std::int32_t&) { form.name = "TRX1"; }, true,
                "Account Begin with 'TR' should be Training Account!"},
        Refusal{"UnknownMaster", [](AccountForm& form, std::int32_t&) { form.master = "NOPE"; },
                true, "Invalid Master account"},
        Refusal{"RenameToANameInUse",
                [](AccountForm& form, std::int32_t&) {
                    // The account that owns the name is stored here, after the form was filled and
                    // before Save looks the name up.
                    form.name = "ACC1002";
                    TradingStores::Account(1002, "ACC1002", 0x11, 1);
                },
                true, "The new account name ACC1002 already exist!"},
        Refusal{"NotAnAdmin", [](AccountForm& form, std::int32_t&) { form.note = "x"; }, false,
                ""}),
    [](const auto& row) { return std::string(row.param.name); });

// Fault guarded: an empty name was asked about and then dropped without a word, and a name in
// use was found only after the question.
TEST_F(AccountEdit, ANewAccountWithoutANameOrOfANameInUseIsRefusedBeforeTheQuestion)
{
    // Clear makes the account a new one, so a name in use gets another message than it does on a
    // rename.
    editor.Clear();
    AccountForm form = editor.FillForm();
    const std::pair<const char*, const char*> names[] = {
        {"ACC1001", "The account ACC1001 already exist"},
        {"", "Account: 1 to 9 characters, without blanks or commas"},
        {"ACC 1", "Account: 1 to 9 characters, without blanks or commas"}};
    for (const auto& [name, refusal] : names)
    {
        form.name = name;
        EXPECT_EQ(Save(form, Flags(), {}), AccountEditor::SaveResult::Refused) << name;
        EXPECT_EQ(message, refusal);
    }
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(link.sent.empty());
}

TEST_F(AccountEdit, ANewAccountTakesItsIdFromTheRecordOfItsName)
{
    editor.Clear();
    AccountForm form = editor.FillForm();
    form.name = "ACC9001";
    ASSERT_EQ(Save(form, Flags(), {}), AccountEditor::SaveResult::Sent);
    st_Account other{};
    other.AccountId = 1005;
    std::strcpy(other.AccName, "ACC1005");
    // The account has no id yet, so the record is matched by name: ACC1005 is not the ACC9001 that
    // was sent, and it is left alone.
    EXPECT_FALSE(editor.TakeAccount(other, form.name));
    st_Account added{};
    added.AccountId = 9001;
    std::strcpy(added.AccName, "ACC9001");
    EXPECT_TRUE(editor.TakeAccount(added, form.name));
    EXPECT_EQ(editor.FillForm().id, "9001");
    // Once stored, the account follows its id whatever the form says.
    other.AccountId = 9001;
    EXPECT_TRUE(editor.TakeAccount(other, form.name));
    EXPECT_EQ(editor.FillForm().name, "ACC1005");
}

TEST_F(AccountEdit, ACashAccountShowsItsBuyingPowerOverTheMultiplierWhichIsNeverZero)
{
    GetAccount(kAccount)->AccFlags = 1;
    GetAccount(kAccount)->Balance.BuyingPower = 5000;
    GetAccount(kAccount)->Balance.Equity = 2500;
    editor.Select(kAccount);
    LogonPriceMult = 2;
    // For a cash account the buying power is divided by the multiplier and bracketed: 5000 / 2
    // gives "(2500)". The figure after the slash is the equity, which happens to be 2500 too. A
    // multiplier of 0 counts as 1 below, giving "(5000)".
    EXPECT_EQ(editor.FillForm().buyingPower, "(2500)/2500");
    // A logon reply of multiplier 0 once showed "(inf)".
    LogonPriceMult = 0;
    EXPECT_EQ(editor.FillForm().buyingPower, "(5000)/2500");
    // Bit 4 makes it a margin account, whose buying power has no brackets.
    GetAccount(kAccount)->AccFlags = 0x11;
    editor.Select(kAccount);
    EXPECT_EQ(editor.FillForm().buyingPower, "5000/2500");
}

// The filter's three texts, the logged-on trader's flag word, and the names that must pass, in
// order of account id.
struct FilterCase
{
    const char* name;
    const char* branch;
    const char* prefix;
    const char* status;
    std::int32_t traderFlags;
    const char* listed;
};

class AccountFilters : public AdminModelFixture, public ::testing::WithParamInterface<FilterCase>
{
};

TEST_P(AccountFilters, PassTheAccountsTheyName)
{
    TradingStores::Account(1002, "ACC1002", 0x10, 2); // closed
    TradingStores::Account(1004, "ACC1004", 0x13, 1); // deleted
    TradingStores::Account(1005, "MTS1005", 0x9, 1);  // "MTS Sub"
    const AccountFilter filter =
        AccountFilter::FromTexts(GetParam().branch, GetParam().prefix, GetParam().status);
    // Keyed by id, so the names come out in a fixed order whatever the order of the store.
    std::map<std::int32_t, std::string> names;
    for (auto* node = AccountStore.GetFirst(); node; node = AccountStore.GetNext(node))
    {
        if (filter.Match(*node->value, GetParam().traderFlags))
            names[node->key] = node->value->AccName;
    }
    std::string listed;
    for (const auto& [id, name] : names)
        listed += (listed.empty() ? "" : ",") + name;
    EXPECT_EQ(listed, GetParam().listed);
}

// The low two bits of the account flags give the status: 0x10 is closed, 0x11 open, 0x13 deleted.
// A branch text of blanks passes any branch, and of " EST:East Desk" the code alone finds branch
// 2. An unknown code becomes branch 0, which none of these accounts has, so the list is empty and
// not full. MTS1005 needs bit 2 of the trader's flags: 0x24 has it, 0x20 does not.
INSTANTIATE_TEST_SUITE_P(
    AccountEditor, AccountFilters,
    ::testing::Values(FilterCase{"Everything", "", "", "", 0x24,
                                 "ACC1001,ACC1002,TRN1003,ACC1004,MTS1005"},
                      FilterCase{"MtsSubHiddenWithoutMtsBits", "", "", "", 0x20,
                                 "ACC1001,ACC1002,TRN1003,ACC1004"},
                      FilterCase{"CloseIsStatusZero", "", "", "Close", 0x24, "ACC1002"},
                      FilterCase{"Open", "", "", "Open", 0x24, "ACC1001,TRN1003,MTS1005"},
                      FilterCase{"Deleted", "", "", "Deleted", 0x24, "ACC1004"},
                      FilterCase{"Prefix", "   ", "ACC", "", 0x24, "ACC1001,ACC1002,ACC1004"},
                      FilterCase{"Branch", " EST:East Desk", "", "", 0x24, "ACC1002"},
                      FilterCase{"UnknownBranchIsBranchZero", "ZZZ", "", "", 0x24, ""}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(AccountExport, KeepsItsColumnsAndLinesWhateverTheTextsHold)
{
    std::array<std::string, AccountEditor::kColumnCount> row;
    row[AccountEditor::kColAccount] = "ACC1001";
    row[AccountEditor::kColBranch] = "HQ";
    row[AccountEditor::kColNote] = "two\tcolumns\r\nand lines";
    row[AccountEditor::kColAddr1] = "1 Main\tRye";
    row[AccountEditor::kColModify] = "12/13/26 09:30:00";
    // A tab, a CR and an LF inside a text each become one blank, hence the two blanks before "and
    // lines". Empty cells keep their tab, so the line has ten fields whatever is filled in.
    EXPECT_EQ(AccountEditor::ExportLine(row),
              "ACC1001\tHQ\t\t\t\t1 Main Rye\t\ttwo columns  and lines\t12/13/26 09:30:00\t\r\n");
}

} // namespace
