/*
 * Drives the deal editor against a store holding a chain of three deals and a link that records
 * what is sent. Selecting a deal gives the editor a working copy; path edits, form values and
 * typed ids change that copy, and a save or delete turns it into messages. Expected states are
 * written as short texts made by the dump helpers, so a failed comparison shows a whole path list
 * or grid row. The deal store is shared by the whole process, so the fixture empties and refills
 * it around each test.
 */
#include "DealEditor.h"

#include "AdminModelFixture.h"
#include "CPacket.h"
#include "DealChain.h"
#include "st_Deal.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using admintest::AdminModelFixture;
using Edit = DealPathTable::Edit;

using admintest::DealPath;
using admintest::StoreDeal;

// Own paths as "NAME[type=cost ...]" with a trailing Y for the yes flag.
std::string OwnPaths(const st_Deal& deal)
{
    // Follows the linked list in its own order, so the order of the paths is part of every
    // expectation. A cost is written when GetCost reports it as set: a cost of 0 shows up, an
    // unset one does not.
    std::string out;
    for (const st_DealPath* p = deal.paths; p; p = p->next)
    {
        out += (out.empty() ? "" : " ") + std::string(p->Path) + "[";
        for (int type = 1; type <= 5; ++type)
        {
            double value = 0;
            if (p->GetCost(type, value))
            {
                char text[40];
                // The last character written decides the separator: none straight after the
                // bracket, a blank before later costs, as in ARCA[1=1 2=0.5].
                std::snprintf(text, sizeof text, "%s%d=%g", out.back() == '[' ? "" : " ", type,
                              value);
                out += text;
            }
        }
        out += (p->flag & st_DealPath::kYFlag) ? "]Y" : "]";
    }
    return out;
}

// A row as "kind:cell|cell..."; a grey cell ends in '~', a green one in '+'.
std::string Dump(const DealPathRow& row)
{
    // The kind is an index into this text and must be 0 to 3: 1 gives O (own), 2 E (empty), 3 I
    // (inherited), and 0 would show as a question mark.
    std::string out(1, "?OEI"[row.kind]);
    out += ':';
    for (std::size_t c = 0; c < row.cells.size(); ++c)
    {
        const DealPathCell& cell = row.cells[c];
        out += (c ? "|" : "") + cell.text;
        if (cell.back == DealPathTable::kGrey)
            out += '~';
        if (cell.back == DealPathTable::kNewName)
            out += '+';
    }
    return out;
}

std::string Dump(const std::vector<DealPathRow>& rows)
{
    std::string out;
    for (const DealPathRow& row : rows)
        out += Dump(row) + "\n";
    return out;
}

class DealEditorFixture : public AdminModelFixture
{
protected:
    // The chain has to be stored before Select(30), which fills the working deal from the store.
    // Freeing first drops deals that an earlier user of the store may have left.
    DealEditorFixture()
    {
        FreeDealStore();
        InitDealStore();
        admintest::StoreDealChain();
        editor.Select(30);
    }
    ~DealEditorFixture() override { FreeDealStore(); }

    // Gives each sent message as "type/number", such as "1034/2". The number is byte 5, the kind,
    // for 1034 and byte 4, the action, for other types.
    std::vector<std::string> SentTypes() const
    {
        std::vector<std::string> types;
        for (const auto& packet : link.sent)
        {
            std::uint16_t type;
            // The type sits behind the two length bytes; copying it out avoids reading a 16-bit
            // value through a char pointer that may not be aligned.
            std::memcpy(&type, packet.data() + 2, 2);
            types.push_back(std::to_string(type) + "/" +
                            std::to_string(static_cast<int>(packet[type == 1034 ? 5 : 4])));
        }
        return types;
    }

    DealEditor editor;
};

TEST_F(DealEditorFixture, PathRowsShowOwnPathsThenTheEmptyRowThenInheritedOnes)
{
    // Each cost comes from the nearest deal that sets it. For ARCA, cost 1 is the grandparent's 1,
    // cost 2 the child's 0.3 in place of the grandparent's 0.5, and cost 3 the parent's 0.002. A
    // cost set nowhere shows as a grey -1. NSDQ is the grandparent's alone, so its whole row is
    // grey and comes after the empty row.
    EXPECT_EQ(Dump(editor.Paths().Rows()), "O:BATS|0.25|-1~|-1~|-1~|-1~|N\n"
                                           "O:ARCA|1~|0.3|0.002~|-1~|-1~|N\n"
                                           "E:||||||\n"
                                           "I:NSDQ~|2~|-1~|-1~|-1~|-1~|N~\n");
    const DealPathRow own = editor.Paths().Rows()[0];
    EXPECT_TRUE(own.cells[0].readOnly);
    EXPECT_FALSE(own.cells[1].defaultText);
    // The same column of the inherited NSDQ row is marked as default text, unlike the own cost of
    // BATS above.
    EXPECT_TRUE(editor.Paths().Rows()[3].cells[1].defaultText);
}

struct EditCase
{
    const char* name;
    // Seven cells in grid order: name, costs 1 to 5, yes flag. A cost's column number is thus also
    // its cost type, and column 6 is the flag.
    std::array<std::string, 7> row; // the row's texts before the edit
    int col;
    const char* before;
    const char* typed;
    Edit action;
    // Compared for kSetText alone; the other cases leave it empty.
    const char* text; // the cell's text for kSetText
    // The own paths expected after the edit, in the form OwnPaths writes.
    const char* paths;
};

// The fixture is built anew for each case, so every edit starts from the child's two own paths.
class PathEdit : public DealEditorFixture, public ::testing::WithParamInterface<EditCase>
{
};

TEST_P(PathEdit, ChangesTheWorkingDealsPaths)
{
    const EditCase& c = GetParam();
    // BeginEdit takes the cell's old text and comes first; EndEdit then gets the row, the column
    // and the typed text, changes the working deal and returns what the grid has to do.
    editor.Paths().BeginEdit(c.before);
    const auto result = editor.Paths().EndEdit(c.row, c.col, c.typed);
    EXPECT_EQ(result.action, c.action);
    if (c.action == Edit::kSetText)
    {
        EXPECT_EQ(result.text, c.text);
    }
    EXPECT_EQ(OwnPaths(editor.Working()), c.paths);
}

// These rows hold the texts as the grid shows them, inherited costs included. In kArca the 1 and
// the 0.002 come from the parents, and the 0.3 is the only cost of the child's own path.
const std::array<std::string, 7> kBats{"BATS", "0.25", "-1", "-1", "-1", "-1", "N"};
const std::array<std::string, 7> kArca{"ARCA", "1", "0.3", "0.002", "-1", "-1", "N"};
const std::array<std::string, 7> kNsdq{"NSDQ", "2", "-1", "-1", "-1", "-1", "N"};
const std::array<std::string, 7> kEmpty{};
// A cost already typed into the empty row, whose name is still to come.
const std::array<std::string, 7> kEmptyWithCost{"", "", "0.1", "", "", "", ""};
const char* const kUnchanged = "BATS[1=0.25] ARCA[2=0.3]";

// Names are trimmed and upper-cased before they are compared, so "bats" meets the own path BATS
// and is put back. Emptying cost 1 of BATS removes its last cost and the path with it; emptying
// cost 1 of ARCA changes nothing, since that 1 is inherited. A cost typed over the inherited NSDQ
// row copies no other cost, hence NSDQ[3=0.01] without the 2. The empty row becomes a path once it
// has both a name and a cost.
INSTANTIATE_TEST_SUITE_P(
    DealPathTable, PathEdit,
    ::testing::Values(
        EditCase{"RenameOntoAnotherOwnPathPutsTheOldNameBack", kArca, 0, "ARCA", "bats",
                 Edit::kPutBack, "", kUnchanged},
        EditCase{"RenameToLowerCaseIsStoredUpperCase", kArca, 0, "ARCA", " edgx ", Edit::kSetText,
                 "EDGX", "BATS[1=0.25] EDGX[2=0.3]"},
        EditCase{"EmptyingTheLastCostRemovesThePath", kBats, 1, "0.25", "", Edit::kRebuild, "",
                 "ARCA[2=0.3]"},
        EditCase{"EmptyingAnUnsetCostKeepsThePath", kArca, 1, "1", "", Edit::kRewrite, "",
                 kUnchanged},
        EditCase{"CostOverAnInheritedRowMakesAnOwnPathOfThatCostOnly", kNsdq, 3, "-1", "0.01",
                 Edit::kRebuild, "", "BATS[1=0.25] ARCA[2=0.3] NSDQ[3=0.01]"},
        EditCase{"LowerCaseYSetsTheFlag", kBats, 6, "N", "y", Edit::kRewrite, "",
                 "BATS[1=0.25]Y ARCA[2=0.3]"},
        EditCase{"UpperCaseYSetsTheFlag", kBats, 6, "N", "Yes", Edit::kRewrite, "",
                 "BATS[1=0.25]Y ARCA[2=0.3]"},
        EditCase{"EmptyFlagPutsTheOldTextBack", kBats, 6, "N", "", Edit::kPutBack, "", kUnchanged},
        EditCase{"FlagOfAnInheritedRowPutsTheOldTextBack", kNsdq, 6, "N", "Y", Edit::kPutBack, "",
                 kUnchanged},
        EditCase{"NameTypedIntoTheEmptyRowWithACostAddsThePath", kEmptyWithCost, 0, "", "iex",
                 Edit::kRebuild, "", "BATS[1=0.25] ARCA[2=0.3] IEX[2=0.1]"},
        EditCase{"NameOfAnOwnPathTypedIntoTheEmptyRowIsEmptied", kEmptyWithCost, 0, "", "BATS",
                 Edit::kSetText, "", kUnchanged},
        EditCase{"NameWithoutCostsAddsNothing", kEmpty, 0, "", "IEX", Edit::kKeep, "", kUnchanged},
        EditCase{"CostIntoTheEmptyRowWaitsForItsName", kEmpty, 2, "", "0.1", Edit::kKeep, "",
                 kUnchanged}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(DealEditorFixture, NewPathGoesAfterTheNearestOwnPathWithAllCostsAndANumberedName)
{
    // A given name places the new path right behind that path; an empty one places it at the end
    // of the list.
    const DealPathRow first = editor.Paths().NewPath("BATS");
    const DealPathRow second = editor.Paths().NewPath("");
    int n = 0;
    // The number is read back from the first name instead of being fixed here, and the second name
    // must carry the next one. ASSERT stops the test if the name has another form, as n would then
    // mean nothing.
    ASSERT_EQ(std::sscanf(first.cells[0].text.c_str(), "PATH%d", &n), 1);
    EXPECT_EQ(second.cells[0].text, "PATH" + std::to_string(n + 1));
    // All five costs are stored as 0, not left unset at -1, so the path has costs of its own from
    // the start. The name is green and can be edited, unlike that of a path the deal already had.
    EXPECT_EQ(Dump(first), "O:" + first.cells[0].text + "+|0|0|0|0|0|N");
    EXPECT_FALSE(first.cells[0].readOnly);
    EXPECT_EQ(OwnPaths(editor.Working()), "BATS[1=0.25] " + first.cells[0].text +
                                              "[1=0 2=0 3=0 4=0 5=0] ARCA[2=0.3] " +
                                              second.cells[0].text + "[1=0 2=0 3=0 4=0 5=0]");
}

TEST_F(DealEditorFixture, DeletePathRemovesOwnNamesOnly)
{
    // The result tells whether a path was removed. NSDQ is inherited and the empty name belongs to
    // no path, so neither counts, and in the next call they do not keep ARCA from being removed.
    EXPECT_FALSE(editor.Paths().DeletePaths({"NSDQ", ""}));
    EXPECT_EQ(OwnPaths(editor.Working()), kUnchanged);
    EXPECT_TRUE(editor.Paths().DeletePaths({"NSDQ", "ARCA"}));
    EXPECT_EQ(OwnPaths(editor.Working()), "BATS[1=0.25]");
}

TEST_F(DealEditorFixture, DeleteOverSeveralCostsOfOnePathAsksForOneRebuildAtTheEnd)
{
    DealPathTable& paths = editor.Paths();
    // Gives BATS a second cost, 4, so that emptying cost 1 does not yet remove the path. The row
    // passed in still shows the old texts; the costs in the working deal decide.
    EXPECT_EQ(paths.EndEdit(kBats, 4, "0.5").action, Edit::kRewrite);
    paths.BeginBulkEdit();
    EXPECT_EQ(paths.EndEdit(kBats, 1, "").action, Edit::kRewrite);
    // Now the last cost goes and the path with it. Outside a bulk edit this answers kRebuild;
    // inside one the rebuild is put off, so the remaining cells can still be handled by their old
    // rows.
    EXPECT_EQ(paths.EndEdit(kBats, 4, "").action, Edit::kRemovedRow);
    EXPECT_EQ(paths.EndEdit(kBats, 6, "").action, Edit::kPutBack) << "the path is gone";
    // True asks the caller for the one rebuild that was put off. BeginBulkEdit starts afresh, so
    // the removal does not count for the next bulk edit.
    EXPECT_TRUE(paths.EndBulkEdit());
    paths.BeginBulkEdit();
    EXPECT_FALSE(paths.EndBulkEdit()) << "a bulk edit that removed nothing rebuilds nothing";
    EXPECT_EQ(OwnPaths(editor.Working()), "ARCA[2=0.3]");
}

TEST_F(DealEditorFixture, UncheckedParameterIsSentUnsetAndShowsTheParentsValue)
{
    DealForm form = editor.FillForm();
    // The child stores a share limit of 700 without its flag. The flag decides, so the box is
    // unchecked and the grandparent's 500 shows; the parent sets no limit.
    EXPECT_FALSE(form.checked[0]);
    EXPECT_EQ(form.values[0], "500") << "the share limit of the grandparent";
    EXPECT_TRUE(form.checked[1]);
    EXPECT_EQ(form.values[1], "0.002");
    EXPECT_EQ(form.values[5], "4.95") << "the base charge of the parent";
    EXPECT_EQ(editor.ParamText(0, true), "700") << "checking the box shows the stored value";

    // BuildDeal writes unset values for both unchecked parameters: the adjustment goes from 0.002
    // to -1, and the 700 stored without a flag is lost as well. The form then shows 0.003 from the
    // grandparent, as the parent has no adjustment.
    form.checked[1] = false;
    std::string message;
    ASSERT_TRUE(editor.BuildDeal(form, message));
    EXPECT_EQ(editor.Working().flag, 0);
    EXPECT_EQ(editor.Working().shareadj, -1.0);
    EXPECT_EQ(editor.Working().sharelmt, -1);
    EXPECT_EQ(editor.FillForm().values[1], "0.003");

    form.checked[0] = true;
    form.values[0] = "800";
    // The multiple-base box ends up as one more bit in the deal's flag, beside the bits of the
    // checked parameters.
    form.multipleBase = true;
    // The branch is given as the combo's text and comes back as the number 2.
    form.branch = "EST:East Desk";
    ASSERT_TRUE(editor.BuildDeal(form, message));
    EXPECT_EQ(editor.Working().flag, st_Deal::kShareLmt | DealEditor::kMultipleBase);
    EXPECT_EQ(editor.Working().sharelmt, 800);
    EXPECT_EQ(editor.Working().Brid, 2);
}

TEST_F(DealEditorFixture, TypedIdSelectsAStoredDealOrStartsANewOne)
{
    // Typing the id already selected changes nothing and returns false.
    EXPECT_FALSE(editor.TypeId("30"));
    EXPECT_TRUE(editor.TypeId("20"));
    EXPECT_STREQ(editor.Working().name, "PARENT");
    // An id the store does not have starts an empty deal: no paths and no parent, nothing carried
    // over from deal 20.
    EXPECT_TRUE(editor.TypeId("77"));
    EXPECT_EQ(editor.Working().DealId, 77);
    EXPECT_EQ(editor.Working().paths, nullptr);
    EXPECT_EQ(editor.Working().defaultdeal, 0);
    // A text that is no number gives the id -1, which BuildDeal then refuses.
    EXPECT_TRUE(editor.TypeId("abc"));
    EXPECT_EQ(editor.Working().DealId, -1);
    std::string message;
    EXPECT_FALSE(editor.BuildDeal(editor.FillForm(), message));
    EXPECT_EQ(message, "Deal id is invalid!");
}

TEST_F(DealEditorFixture, DefaultOntoTheDealItselfOrAnUnknownIdGivesParentNone)
{
    // The results agree with whether the parent changed: 20 is already the parent, 10 is new, the
    // deal's own id turns 10 into 0, and the unknown 99 finds the parent already at 0.
    EXPECT_FALSE(editor.SetParent(20));
    EXPECT_TRUE(editor.SetParent(10));
    EXPECT_EQ(editor.Working().defaultdeal, 10);
    EXPECT_TRUE(editor.SetParent(30));
    EXPECT_EQ(editor.Working().defaultdeal, 0);
    EXPECT_FALSE(editor.SetParent(99));
}

TEST_F(DealEditorFixture, DeleteChecksTheIdAndAsksTwiceWithCancelStopping)
{
    std::vector<std::string> asked;
    bool answer = false;
    const auto confirm = [&](const char* text) {
        asked.push_back(text);
        return answer;
    };
    std::string message;
    // Id 0 is refused before the first question, so nothing may have been asked.
    editor.TypeId("0");
    EXPECT_FALSE(editor.Delete(editor.FillForm(), confirm, message));
    EXPECT_EQ(message, "Can't delete this deal");
    EXPECT_TRUE(asked.empty());

    editor.Select(30);
    EXPECT_FALSE(editor.Delete(editor.FillForm(), confirm, message));
    ASSERT_EQ(asked.size(), 1u) << "Cancel on the first question stops";
    EXPECT_EQ(asked[0], "This will delete this deal and can not recover.\r\n Are you sure?");
    answer = true;
    asked.clear();
    ASSERT_TRUE(editor.Delete(editor.FillForm(), confirm, message));
    EXPECT_EQ(asked.back(), "Please confirm again.\r\n Are you sure?");
    ASSERT_EQ(link.sent.size(), 1u);
    // Length 9, message 1032 (0x0408), the byte 3 and the deal id 30 (0x1E). The length counts its
    // own two bytes.
    EXPECT_EQ(admintest::Hex(link.sent[0]), "09 00 08 04 03 1E 00 00 00");

    // Still an administrator, now of a branch.
    st_Trader trader = GetSystem().GetLogonTrader();
    // The deal has no branch, so an administrator tied to branch 1 may not delete it, although the
    // same call passed a moment ago.
    trader.BranchId = 1;
    TradingStores::LogOn(trader);
    EXPECT_FALSE(editor.Delete(editor.FillForm(), confirm, message));
    EXPECT_EQ(message, "Not Authority!");
}

TEST_F(DealEditorFixture, SmallDealGoesAsOneMessageWithPathsToANewServer)
{
    st_Deal* small = StoreDeal(5, "S", 0);
    small->flag = st_Deal::kShareLmt;
    small->sharelmt = 100;
    small->AddPath(st_Deal::NewPath(DealPath("X", {{1, 1}})), 1);
    editor.Select(5);
    // At version 560 the deal goes out as message 1034; at 546, in a later test, as 1033.
    link.version = 560;
    std::string message;
    DealForm form = editor.FillForm();
    form.symbolFee = "0";
    ASSERT_TRUE(editor.Save(form, message)) << message;
    // The length 0x33 is 51 bytes: 9 of header, 32 (0x20) of body, and 10 for the count byte and
    // the path entry.
    ASSERT_EQ(link.sent.size(), 1u);
    // Length, 1034, action 1, kind 1, one message, the body's length and the body (id 5, flag
    // 1, branch 0, "S", parent 0, share limit 100, symbol fee 0.0 as a float, empty note, 0),
    // then one path entry: its length, flag 1, "X" and cost 1.0 as a float.
    EXPECT_EQ(admintest::Hex(link.sent[0]),
              "33 00 0A 04 01 01 01 20 00 "
              "05 00 00 00 01 00 00 00 00 00 00 00 01 53 00 00 00 00 64 00 00 00 "
              "02 00 00 00 00 00 00 00 00 00 "
              "01 08 01 01 58 02 00 00 80 3F");
}

// Paths named P<n> with every cost a 9-byte real, the largest an entry gets.
void AddLongPaths(st_Deal& deal, int count)
{
    // 0.1 + n and the other costs have no exact float form, so they need eight bytes and a tag. An
    // entry in message 1034 then takes 57 bytes: its length, the flag, 10 for the name with its
    // length byte, and 5 times 9. The remainder keeps names at nine characters; they stay distinct
    // up to 100,000 paths.
    for (int n = 0; n < count; ++n)
    {
        char name[16];
        std::snprintf(name, sizeof name, "P%08d", n % 100000);
        deal.AddPath(st_Deal::NewPath(
                         DealPath(name, {{1, 0.1 + n}, {2, 0.2}, {3, 0.3}, {4, 0.7}, {5, 0.9}})),
                     1);
    }
}

TEST_F(DealEditorFixture, ManyPathsGoToANewServerAsAFirstMessageAndBlocks)
{
    AddLongPaths(editor.Working(), 120);
    link.version = 560;
    std::string message;
    ASSERT_TRUE(editor.Save(editor.FillForm(), message)) << message;
    // 120 entries of 57 bytes come to 6,840, too much for two messages.
    ASSERT_GE(link.sent.size(), 3u);
    int paths = 0;
    for (std::size_t n = 0; n < link.sent.size(); ++n)
    {
        const std::vector<char>& packet = link.sent[n];
        EXPECT_LE(packet.size(), CPacket::kMaxPacket);
        EXPECT_EQ(SentTypes()[n], n == 0 ? "1034/1" : "1034/2");
        // The count byte sits behind the body in the first message, behind the id in blocks.
        const std::size_t countAt = n == 0 ? 9 + static_cast<std::uint8_t>(packet[7]) +
                                                 256 * static_cast<std::uint8_t>(packet[8])
                                           : 10;
        // The cast keeps a count above 127 from turning negative where char is signed.
        const int count = static_cast<std::uint8_t>(packet[countAt]);
        EXPECT_LE(count, st_Deal::kPathsPerBlock);
        paths += count;
    }
    // The 120 added paths and the child's own BATS and ARCA: none lost or sent twice between
    // messages.
    EXPECT_EQ(paths, 122);
    EXPECT_EQ(static_cast<std::size_t>(link.sent[0][6]), link.sent.size()) << "the block count";
}

// Guards the old server's limit: 1033 carries 52 paths in 2,048 bytes, and a deal beyond
// either was cut short at the server or dropped by the writer without a word.
TEST_F(DealEditorFixture, DealThatDoesNotFitAnOldServersMessageIsRefusedAndNothingSent)
{
    link.version = 546;
    std::string message;
    // With its two own paths the deal fits, so the refusals below come from the added paths alone.
    ASSERT_TRUE(editor.Save(editor.FillForm(), message));
    EXPECT_EQ(SentTypes(), std::vector<std::string>{"1033/1"});
    link.sent.clear();

    AddLongPaths(editor.Working(), 58); // 60 paths
    EXPECT_FALSE(editor.Save(editor.FillForm(), message));
    EXPECT_EQ(message, "This deal has too many paths for the order server's version.");
    // Takes the last eight added paths away, which leaves exactly 52. The count is then allowed
    // and the size in bytes is what refuses the deal.
    editor.Paths().DeletePaths({"P00000050", "P00000051", "P00000052", "P00000053", "P00000054",
                                "P00000055", "P00000056", "P00000057"});
    ASSERT_EQ(editor.Working().CountPaths(), 52);
    // Cleared so that the text checked next must come from the second refusal.
    message.clear();
    EXPECT_FALSE(editor.Save(editor.FillForm(), message)) << "52 paths of 2,444 bytes";
    EXPECT_EQ(message, "This deal has too many paths for the order server's version.");
    EXPECT_TRUE(link.sent.empty());
    EXPECT_TRUE(link.queued.empty());
}

TEST_F(DealEditorFixture, CommitNeedsAnAdministratorOfTheDealsBranchOrOfNone)
{
    std::string message;
    LogOnAs(0);
    EXPECT_FALSE(editor.Save(editor.FillForm(), message));
    EXPECT_EQ(message, core::kNoAuthorityAdmin);
    st_Trader trader = *GetTrader(kAdmin);
    trader.BranchId = 1;
    TradingStores::LogOn(trader);
    DealForm form = editor.FillForm();
    EXPECT_FALSE(editor.Save(form, message));
    EXPECT_EQ(message, "Not Authority!");
    // The branch chosen in the form counts: once it names branch 1, the administrator of that
    // branch may save.
    form.branch = "HQ:Head Office";
    EXPECT_TRUE(editor.Save(form, message));
    EXPECT_EQ(link.sent.size(), 1u);
}

TEST_F(DealEditorFixture, NotificationRefillsTheFormForTheWorkingDealAndTheCombosOtherwise)
{
    st_Deal* stored = GetDeal(30);
    stored->sharecap = 9;
    stored->flag |= st_Deal::kShareCap;
    // A change to another deal leaves the working copy alone, so the 9 just stored for deal 30
    // must not show yet; it arrives with the notification for deal 30 itself.
    EXPECT_EQ(editor.OnDealChanged(GetDeal(20)), DealEditor::Refill::kCombos);
    EXPECT_EQ(editor.Working().sharecap, -1);
    EXPECT_EQ(editor.OnDealChanged(stored), DealEditor::Refill::kForm);
    EXPECT_EQ(editor.Working().sharecap, 9);
    StoreDeal(0, "BASE", -1);
    // A null deal names no single deal; the editor then goes to deal 0, which has been stored just
    // before.
    EXPECT_EQ(editor.OnDealChanged(nullptr), DealEditor::Refill::kForm);
    EXPECT_EQ(editor.Working().DealId, 0);
}

// Guards the export's texts: a comma, quote or line break in a name or note used to shift
// the columns and lines of every reader.
TEST_F(DealEditorFixture, ExportWritesEveryDealWithCostsInTheHeadersOrderAndQuotedTexts)
{
    FreeDealStore();
    st_Deal* deal = StoreDeal(7, "A,B", 3);
    deal->Brid = 2;
    deal->flag = st_Deal::kShareLmt | st_Deal::kShareAdj;
    deal->sharelmt = 100;
    deal->shareadj = 0.0025;
    deal->symbolfee = 0.5;
    std::strcpy(deal->note, "fees, \"net\"\r\nsecond line");
    // Each cost equals its type, so the export shows which type lands in which column: type 4 is
    // written before type 3, giving 1,2,4,3,5. The path's flag 31 is the five cost bits together.
    deal->AddPath(st_Deal::NewPath(DealPath("ARCA", {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}})), 1);
    // Quotes are doubled, and the carriage return and line feed each become a blank, hence the two
    // blanks before "second line".
    EXPECT_EQ(DealEditor::ExportText(),
              "DealId,Brid,flag,name,defaultdeal,sharelmt,shareadj,limitadj,mktadj,valadj,"
              "baseshare,basecharge,sharecap,sharecap1,shareadj1,commcap,mnicomm,symbolfee,note\r\n"
              "7,2,3,\"A,B\",3,100,0.0025,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,0.5,"
              "\"fees, \"\"net\"\"  second line\"\r\n"
              "DealId,Path,flag,cost/tkt,cost/exe,liqadd,liqrem,cost5\r\n"
              "7,ARCA,31,1,2,4,3,5\r\n"
              "\r\n"
              "\r\n");
}

} // namespace
