/*
 * Checks the trader editor without a window: a form is filled from a selected or a new trader,
 * altered and saved, and the outcome is read from the save result, the message and the bytes left
 * in link.sent. The fixture selects a stored trader first, because filling and saving work on the
 * editor's current trader. Sent packets pile up within a test, so link.sent is cleared before
 * SentMask is used on a second one. The later tests cover the list filter, the row and export
 * texts, and the branch list with its two requests.
 */
#include "TraderEditor.h"

#include "AdminModelFixture.h"
#include "COrderSession.h"
#include "CPwdScrambler.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using admintest::AdminModelFixture;
using admintest::Hex;

class TraderEdit : public AdminModelFixture
{
protected:
    // The stored password becomes the scrambled "old" before Select, so the editor starts from a
    // record whose password bytes the tests know.
    TraderEdit()
    {
        st_Trader* stored = GetTrader(kTrader);
        CPwdScrambler().Scramble(Plain("old").data(), stored->TraderPassword);
        editor.Select(kTrader);
    }

    // Gives the scrambler a full 20-byte buffer. strncpy copies at most 19 characters into the
    // zeroed array, so the text ends in a zero whatever its length.
    static std::array<char, 20> Plain(const char* text)
    {
        std::array<char, 20> plain{};
        std::strncpy(plain.data(), text, plain.size() - 1);
        return plain;
    }
    // Returns the 20 scrambled bytes with an explicit length, since a zero among them would
    // otherwise cut the comparison short.
    static std::string Scrambled(const char* text)
    {
        char out[20];
        CPwdScrambler().Scramble(Plain(text).data(), out);
        return std::string(out, sizeof out);
    }
    // Saves with the permission words the form itself gives and with no parts. A test that needs
    // other words calls editor.Save directly.
    TraderEditor::SaveResult Save(const TraderForm& form)
    {
        return editor.Save(form, editor.FormWords(), TraderEditor::Parts{}, confirm, message);
    }
    // The password the sent change carries, read back by checking the form alone.
    std::string CheckedPassword(const TraderForm& form)
    {
        st_Trader copy{};
        EXPECT_TRUE(editor.CheckMaster(form, editor.FormWords(), {}, copy, message)) << message;
        return std::string(copy.TraderPassword, sizeof copy.TraderPassword);
    }
    std::uint32_t SentMask() const
    {
        const auto& p = link.sent.at(0);
        // The cast to unsigned char comes first: a byte such as 0xC4 in a signed char would
        // otherwise fill the upper bits of the mask with ones.
        auto at = [&](std::size_t i) {
            return static_cast<std::uint32_t>(static_cast<unsigned char>(p[i]));
        };
        // The mask follows the two-byte length, the two-byte message number and one more byte,
        // lowest byte first: 01 C4 00 00 reads as 0xC401. This holds for the 32-bit mask, not for
        // the shorter one below version 550.
        return at(5) | at(6) << 8 | at(7) << 16 | at(8) << 24;
    }

    TraderEditor editor;
    std::string message;
    std::vector<std::string> asked;
    // Answers yes to each question and keeps its text, so a test can check what was asked, or that
    // nothing was.
    TraderEditor::Confirm confirm = [this](const std::string& text) {
        asked.push_back(text);
        return true;
    };
};

TEST_F(TraderEdit, PasswordsKeepTheStoredOneUnlessANewTextMayBeSet)
{
    const std::string stored(GetTrader(kTrader)->TraderPassword, 20);
    TraderForm form = editor.FillForm();
    // The stars stand for the stored password. Left as they are they mean no change, so the check
    // has to yield the stored bytes and not scrambled stars.
    EXPECT_EQ(form.password, "******");
    EXPECT_EQ(CheckedPassword(form), stored);
    form.password = "secret";
    EXPECT_EQ(CheckedPassword(form), Scrambled("secret"));
    EXPECT_EQ(Save(form), TraderEditor::SaveResult::Sent) << message;
    EXPECT_TRUE(SentMask() & 0x4);
    // A branch administrator without "Admin can change password" keeps the stored one.
    st_Trader branchAdmin = *admin;
    branchAdmin.BranchId = 1;
    TradingStores::LogOn(branchAdmin);
    EXPECT_FALSE(TraderEditor::MayChangePassword());
    // SentMask reads the first packet, so the earlier one has to go. The form still holds
    // "secret": the missing bit 0x4 below therefore comes from the missing right and not from an
    // unchanged text.
    link.sent.clear();
    form.note = "N";
    EXPECT_EQ(Save(form), TraderEditor::SaveResult::Sent) << message;
    EXPECT_FALSE(SentMask() & 0x4);
    branchAdmin.TraderRights[0] = TraderEditor::kChangePassword;
    TradingStores::LogOn(branchAdmin);
    EXPECT_TRUE(TraderEditor::MayChangePassword());
}

// Guards the cut password: the scrambler keeps 18 characters, so a 19th was silently lost.
TEST_F(TraderEdit, APasswordOverEighteenCharactersIsRefused)
{
    TraderForm form = editor.FillForm();
    // Nineteen letters, a to s. Without the s the eighteen left are accepted below.
    form.password = "abcdefghijklmnopqrs";
    EXPECT_EQ(Save(form), TraderEditor::SaveResult::Refused);
    EXPECT_EQ(message, "Password can have at most 18 characters!");
    EXPECT_TRUE(link.sent.empty());
    form.password = "abcdefghijklmnopqr";
    EXPECT_EQ(Save(form), TraderEditor::SaveResult::Sent) << message;
}

TEST_F(TraderEdit, FromVersion550TheChangeIs1105WithItsTail)
{
    TraderForm form = editor.FillForm();
    form.note = "N";
    form.master = "admin1";
    TraderEditor::Words words = editor.FormWords();
    // Word 0 holds the flags and words 1 to 3 the rights, so this right appears in the packet as
    // 00 40 00 00 followed by two zero words.
    words[1] = TraderEditor::kChangePassword;
    ASSERT_EQ(editor.Save(form, words, {}, confirm, message), TraderEditor::SaveResult::Sent)
        << message;
    // The first two bytes give the length of the whole packet, 0x30 = 48, and the next two the
    // number 0x0451 = 1105. 2D 01 00 00 is 301, the id found for the master's login.
    ASSERT_EQ(link.sent.size(), 1u);
    // mask 0xC401: id, note, rights, master; then the rights and the master again, then 0.
    EXPECT_EQ(Hex(link.sent[0]), "30 00 51 04 02 01 C4 00 00 65 00 00 00 01 4E "
                                 "00 40 00 00 00 00 00 00 00 00 00 00 2D 01 00 00 "
                                 "00 40 00 00 00 00 00 00 00 00 00 00 2D 01 00 00 00");
}

TEST_F(TraderEdit, Below550TheChangeIs1100WithASixteenBitMaskAndNoExpiry)
{
    link.version = 546;
    TraderForm form = editor.FillForm();
    form.note = "N";
    form.master = "admin1";
    form.expires = true;
    form.expireDate = 1700000000;
    ASSERT_EQ(Save(form), TraderEditor::SaveResult::Sent) << message;
    ASSERT_EQ(link.sent.size(), 1u);
    // The rights are unchanged here, so the mask is 0xC401 less 0x4000, which is 0x8401 and goes
    // out as 01 84. The number is 0x044C = 1100. The expiry date set above leaves no trace in the
    // packet.
    EXPECT_EQ(Hex(link.sent[0]), "12 00 4C 04 02 01 84 65 00 00 00 01 4E 2D 01 00 00 00");
}

TEST_F(TraderEdit, ANewTraderAlwaysCarriesItsFlagWord)
{
    editor.Clear();
    TraderForm form = editor.FillForm();
    EXPECT_EQ(form.id, "New");
    EXPECT_EQ(editor.Working().TraderFlags, 0x70300);
    form.login = "trader3";
    form.password = "pw3";
    ASSERT_EQ(Save(form), TraderEditor::SaveResult::Sent) << message;
    EXPECT_EQ(asked, std::vector<std::string>{"This will add a new trader?"});
    // 0x16 joins the bits 0x2, 0x4 and 0x10. The flag word goes along although the test leaves it
    // at its starting value.
    EXPECT_EQ(SentMask() & 0x16, 0x16u) << "login, password and flag word";
}

TEST_F(TraderEdit, ARenameToAnotherTradersLoginIsRefused)
{
    TraderForm form = editor.FillForm();
    form.login = "admin1";
    EXPECT_EQ(Save(form), TraderEditor::SaveResult::Refused);
    EXPECT_EQ(message, "The Trader admin1 already exist");
    // After Clear the editor has no record of its own to leave out of the search, so the login of
    // the trader selected before now counts as taken.
    editor.Clear();
    form = editor.FillForm();
    form.login = "trader1";
    EXPECT_EQ(Save(form), TraderEditor::SaveResult::Refused);
    EXPECT_EQ(message, "The Trader trader1 already exist");
    // Fault guarded: a new trader without a login was asked about and sent.
    form.login = "";
    EXPECT_EQ(Save(form), TraderEditor::SaveResult::Refused);
    EXPECT_EQ(message, "Login: 1 to 9 characters, without blanks or commas");
    EXPECT_TRUE(asked.empty()) << "both refused before the question";
    EXPECT_TRUE(link.sent.empty());
    // Keeping one's own name is no rename.
    editor.Select(kTrader);
    EXPECT_EQ(Save(editor.FillForm()), TraderEditor::SaveResult::Sent) << message;
}

// One refused save: the flags as stored, the flags asked for, the master typed and the message
// expected. The name becomes part of the test's name, so it has to be unique and made of letters,
// digits or underscores.
struct RefusalCase
{
    const char* name;
    std::int32_t storedFlags;
    std::int32_t newFlags;
    const char* master;
    const char* message;
};

class TraderRefusal : public TraderEdit, public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(TraderRefusal, SendsNothing)
{
    const RefusalCase& c = GetParam();
    // The constructor selected the trader with its former flags, so it is selected again once the
    // stored flags have changed.
    GetTrader(kTrader)->TraderFlags = c.storedFlags;
    editor.Select(kTrader);
    TraderForm form = editor.FillForm();
    form.master = c.master;
    TraderEditor::Words words = editor.FormWords();
    // The flags asked for go in through word 0: from 1 to 0x41 adds the feed bit 0x40, from 0 to 1
    // opens the trader.
    words[0] = c.newFlags;
    form.status = "";
    EXPECT_EQ(editor.Save(form, words, {}, confirm, message), TraderEditor::SaveResult::Refused);
    EXPECT_EQ(message, c.message);
    EXPECT_TRUE(link.sent.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TraderRefusal,
    ::testing::Values(RefusalCase{"FeedOnWithoutFeedControl", 1, 1 | 0x40, "",
                                  core::kNoAuthorityFeed},
                      RefusalCase{"OpeningWithoutFeedControl", 0, 1, "", core::kNoAuthorityOpen},
                      RefusalCase{"UnknownMaster", 1, 1, "nobody", "Invalid Master Trader!"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(TraderEdit, OnlyAnAdministratorCommits)
{
    // The argument is a flag word: 1 is open, without the administrator bit 0x20.
    LogOnAs(1);
    EXPECT_EQ(Save(editor.FillForm()), TraderEditor::SaveResult::Refused);
    EXPECT_EQ(message, core::kNoAuthorityAdmin);
    EXPECT_TRUE(link.sent.empty());
}

// One trader set against one filter. In the filter, -1 means any branch, and 0 means any role or
// any status.
struct FilterCase
{
    const char* name;
    std::int32_t flags;
    std::int32_t branch;
    const char* login;
    TraderFilter filter;
    bool passes;
};

class TraderListFilter : public AdminModelFixture, public ::testing::WithParamInterface<FilterCase>
{
};

TEST_P(TraderListFilter, Matches)
{
    const FilterCase& c = GetParam();
    st_Trader trader{};
    trader.TraderFlags = c.flags;
    trader.BranchId = c.branch;
    std::strcpy(trader.LoginName, c.login);
    EXPECT_EQ(c.filter.Match(trader, admin->TraderFlags), c.passes);
}

TraderFilter Filter(std::int32_t branch, int role, int status, const char* prefix)
{
    return TraderFilter{branch, role, status, prefix};
}

// Flag 2 marks a deleted trader and hides it under both statuses tried, even beside the open bit
// as in 3. Role 1 is trader, 2 manager (0x10) and 3 administrator (0x20), so the flags 0x21 fail
// role 1 and pass role 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, TraderListFilter,
    ::testing::Values(
        FilterCase{"AnyOpen", 1, 1, "bob", Filter(-1, 0, 0, ""), true},
        FilterCase{"DeletedNever", 2, 1, "bob", Filter(-1, 0, 3, ""), false},
        FilterCase{"DeletedNotEvenUnfiltered", 3, 1, "bob", Filter(-1, 0, 0, ""), false},
        FilterCase{"OtherBranch", 1, 2, "bob", Filter(1, 0, 0, ""), false},
        FilterCase{"RoleTrader", 1 | 0x20, 1, "bob", Filter(-1, 1, 0, ""), false},
        FilterCase{"RoleAdmin", 1 | 0x20, 1, "bob", Filter(-1, 3, 0, ""), true},
        FilterCase{"RoleManager", 1 | 0x10, 1, "bob", Filter(-1, 2, 0, ""), true},
        FilterCase{"StatusClose", 1, 1, "bob", Filter(-1, 0, 2, ""), false},
        FilterCase{"Prefix", 1, 1, "bob", Filter(-1, 0, 1, "bo"), true},
        FilterCase{"OtherPrefix", 1, 1, "bob", Filter(-1, 0, 0, "al"), false},
        FilterCase{"SubOfAMasterHidden", 1 | 0x8, 1, "bob", Filter(-1, 0, 0, ""), false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(TraderEdit, RowExportAndFilterTexts)
{
    // The branch text is a code, a colon and a name. The blank in front is skipped and HQ gives id
    // 1, while a text of blanks gives -1.
    const TraderFilter filter = TraderFilter::FromTexts(" HQ:Head Office", "tr", "Admin", "Open");
    EXPECT_EQ(filter.branch, 1);
    EXPECT_EQ(filter.role, 3);
    EXPECT_EQ(filter.status, 1);
    EXPECT_EQ(filter.prefix, "tr");
    EXPECT_EQ(TraderFilter::FromTexts(" ", "", "", "").branch, -1);
    st_Trader trader = *GetTrader(kTrader);
    std::strcpy(trader.TraderNote, "a\tb");
    auto row = TraderEditor::RowTexts(trader, 0x1FFFF, false);
    EXPECT_EQ(row[TraderEditor::kColLogon], "trader1");
    EXPECT_EQ(row[TraderEditor::kColBranch], "HQ");
    EXPECT_EQ(row[TraderEditor::kColType], "Trader");
    EXPECT_EQ(row[TraderEditor::kColStatus], "Open");
    EXPECT_EQ(row[TraderEditor::kColExpire], "");
    // A tab inside a cell would start a new column in the exported line, so it has to come out as
    // a blank.
    row[TraderEditor::kColOwner] = "Ann\tLee";
    EXPECT_EQ(TraderEditor::ExportLine(row), "trader1\tHQ\tTrader\tOpen\tAnn Lee\t0\t0\t\t\r\n");
    // Regression: empty leading fields dropped their tabs and shifted every later column left.
    EXPECT_EQ(TraderEditor::ExportLine({}), "\t\t\t\t\t\t\t\t\r\n");
}

TEST_F(TraderEdit, BranchListLinesAndRequests)
{
    st_TraderBranches block{};
    block.TraderId = kTrader;
    block.BranchIds[0] = 2;
    block.BranchIds[1] = 1;
    block.BranchIds[2] = 99; // names no branch: the list ends here
    block.BranchIds[3] = 1;
    EXPECT_EQ(TraderBranchList::Lines(block), "EST\r\nHQ\r\n");

    std::vector<std::int32_t> ids;
    EXPECT_TRUE(TraderBranchList::Read(" EST \r\nHQ\r\nEST\r\n\r\nNOPE\r\n", ids, message));
    EXPECT_EQ(ids, (std::vector<std::int32_t>{2, 1})) << "a blank line ends; repeats ignored";
    EXPECT_FALSE(TraderBranchList::Read("HQ\nNOPE\n", ids, message));
    EXPECT_EQ(message, "Invalid Branch: NOPE");
    // Ids 3 to 12 bring the known branches to twelve. Read accepts a text naming them all but
    // keeps ten ids, without a refusal.
    for (std::int32_t id = 3; id <= 12; ++id)
        Branch(id, ("B" + std::to_string(id)).c_str(), "More");
    std::string many;
    for (std::int32_t id = 1; id <= 12; ++id)
        many += (id <= 2 ? (id == 1 ? "HQ" : "EST") : "B" + std::to_string(id)) + "\n";
    EXPECT_TRUE(TraderBranchList::Read(many, ids, message));
    EXPECT_EQ(ids.size(), 10u);

    COrderSession().QueryTraderBranches(kTrader);
    COrderSession().SendTraderBranches(kTrader, {2, 1});
    ASSERT_EQ(link.sent.size(), 2u);
    EXPECT_EQ(Hex(link.sent[0]), "09 00 10 04 0B 65 00 00 00");
    // The length is 0x1D = 29: nine bytes up to the trader id 101, eight for each of the two
    // branches and four zero bytes at the end.
    EXPECT_EQ(Hex(link.sent[1]), "1D 00 10 04 0C 65 00 00 00 02 00 00 00 00 00 00 00 "
                                 "01 00 00 00 00 00 00 00 00 00 00 00");
    link.loggedOn = false;
    EXPECT_EQ(COrderSession().QueryTraderBranches(kTrader), 0);
}

} // namespace
