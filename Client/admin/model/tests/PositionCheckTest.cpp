/*
 * Checks the comparison of a position file with the system's overnight positions, and the
 * corrections sent for the differences. Compare sorts what it finds into three lists: amounts that
 * differ, positions of the system alone and positions of the file alone. MismatchReport writes the
 * lists as text, and SendRows turns rows of one list into position packets. Rows are plain lists
 * of texts, so the order of their cells is an agreement between these three steps. Most cases sit
 * in tables that give the input and the exact text or packets expected.
 */
#include "PositionCheck.h"

#include "AdminModelFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using admintest::AdminModelFixture;
using List = PositionCheck::List;
using Row = PositionCheck::Row;

// Joins cells with bars and rows with line breaks. An empty last cell leaves a bar at the end, as
// in "ACC1001|XAA|2|500|400|", a mismatch without a cost.
std::string Dump(const std::vector<Row>& rows)
{
    std::string out;
    for (const Row& row : rows)
    {
        if (!out.empty())
            out += "\n";
        for (std::size_t i = 0; i < row.size(); ++i)
            out += (i ? "|" : "") + row[i];
    }
    return out;
}

PositionFileLine Line(const char* account, const char* symbol, int type, int shares,
                      double price = 0)
{
    PositionFileLine line;
    line.account = account;
    std::strncpy(line.symbol, symbol, sizeof line.symbol - 1);
    line.type = type;
    line.shares = shares;
    line.price = price;
    return line;
}

// The system's overnight positions: ACC1001 long XAA 500 at 20, short XAB 100 and XAC opened
// today; ACC1002 cash XABC 100 at 12.25; the training account TRN1003 long XAA 100.
class PositionChecking : public AdminModelFixture
{
protected:
    // The positions are chosen so that each outcome has a candidate: one to differ, one to match,
    // one the file lacks and two that must not be collected at all.
    PositionChecking()
    {
        TradingStores::Account(1002, "ACC1002", 0x01, 2);
        Overnight(kAccount, "XAA", 2, 500, 20.0);
        Overnight(kAccount, "XAB", 3, 100, 35.5);
        Overnight(kAccount, "XAC", 2, 0, 0);
        Overnight(1002, "XABC", 1, 100, 12.25);
        Overnight(kTraining, "XAA", 2, 100, 5);
    }

    // The three lists, each under its name.
    std::string Lists() const
    {
        return "mismatch:\n" + Dump(check.mismatches) + "\nsystem:\n" + Dump(check.systemOnly) +
               "\nfile:\n" + Dump(check.fileOnly);
    }

    // Each position sent (1102/2) as "mask account symbol type int3 initShares [cost]".
    std::vector<std::string> SentPositions() const
    {
        std::vector<std::string> out;
        for (const auto& packet : link.sent)
        {
            // The body starts after the five bytes that end with the message numbers 1102 and 2.
            // Both readers move this offset on, so the fields below have to be read in the order
            // of the packet.
            std::size_t at = 5;
            auto u8 = [&] { return static_cast<unsigned char>(packet[at++]); };
            auto i32 = [&] {
                std::int32_t v;
                // Copied byte by byte because the value may start at an address not aligned for an
                // integer: the symbol before it varies in length.
                std::memcpy(&v, packet.data() + at, 4);
                at += 4;
                return v;
            };
            const int mask = u8() | u8() << 8;
            std::string text = std::to_string(mask) + " " + std::to_string(i32());
            // The symbol is sent as a length byte and that many characters, so it is built from
            // the count and not from a terminator.
            const int length = u8();
            text += " " + std::string(packet.data() + at, static_cast<std::size_t>(length));
            at += static_cast<std::size_t>(length);
            text += " " + std::to_string(u8());
            text += " " + std::to_string(i32());
            text += " " + std::to_string(i32());
            // The cost is in the packet just when this bit is set: mask 63 is 31 + 32 and has a
            // cost, mask 31 ends after the shares. Reading it unasked would run past the fields
            // sent.
            if (mask & 0x20)
            {
                double cost;
                std::memcpy(&cost, packet.data() + at, 8);
                char buffer[32];
                // %g drops trailing zeros, so a cost given as "9.500" is expected back as 9.5.
                std::snprintf(buffer, sizeof buffer, " %g", cost);
                text += buffer;
            }
            out.push_back(text);
        }
        return out;
    }

    PositionCheck check;
};

TEST_F(PositionChecking, SortsTheFileAndTheSystemIntoTheThreeLists)
{
    // The ';' file writes a short negative: -100 is the system's short of 100.
    PositionFile file =
        PositionFile::ReadPositionFile("POSITION;F;X;X;ACC1001;3;X;XAB;X;35.5;-100\n"
                                       "POSITION;F;X;X;ACC1001;2;X;XAA;X;21;400\n"
                                       "POSITION;F;X;X;ACC1001;2;X;XAD;X;9.5;50\n"
                                       "POSITION;F;X;X;NOSUCH;2;X;XAA;X;1;10\n"
                                       "POSITION;F;X;X;TRN1003;2;X;XAA;X;5;100\n");
    // XAB matches at 100 and lands nowhere. XAA differs, 500 against 400. XABC is missing from the
    // file, and XAD from the system. NOSUCH is no account of the system and is left out by
    // default. The file's XAA price of 21 differs from 20 but is not compared, so the mismatch has
    // an empty cost cell.
    check.Compare(PositionFile::Kind::Penson, file, "", {});
    // XAC (opened today) and TRN1003 (training) are never collected: the file's TRN1003 line
    // is only in the file.
    EXPECT_EQ(Lists(), "mismatch:\nACC1001|XAA|2|500|400|\n"
                       "system:\nACC1002|XABC|1|100\n"
                       "file:\nACC1001|XAD|2|50|9.500\nTRN1003|XAA|2|100|5.000");

    // Accounts not in the system show when asked for.
    check.Compare(PositionFile::Kind::Penson, file, "", {false, true, false});
    // XAD is listed once although this is the second Compare on the same object: each run starts
    // its lists afresh.
    EXPECT_EQ(Dump(check.fileOnly),
              "ACC1001|XAD|2|50|9.500\nNOSUCH|XAA|2|10|1.000\nTRN1003|XAA|2|100|5.000");
}

struct FilterCase
{
    const char* name;
    const char* filter;
    // True compares just the accounts the filter names; false compares all but those.
    bool include;
    // The exact text of Lists(), with an empty list as a blank line under its name.
    const char* lists;
};

class PositionFiltering : public PositionChecking, public ::testing::WithParamInterface<FilterCase>
{
};

TEST_P(PositionFiltering, ComparesTheAccountsTheFilterLets)
{
    const FilterCase& c = GetParam();
    PositionFile file;
    // One line for each of the two accounts, the first a mismatch and the second unknown to the
    // system. Whichever account the filter drops, its entries vanish from the expected text.
    file.lines = {Line("ACC1001", "XAA", 2, 400), Line("ACC1002", "XABD", 1, 5)};
    check.Compare(PositionFile::Kind::Iboss, file, c.filter, {c.include, false, false});
    EXPECT_EQ(Lists(), c.lists);
}

// An empty filter means opposite things: nothing is compared when including, everything when
// excluding. Lines that begin with # name no account. From other lines the first token counts,
// after leading blanks or tabs and up to a comma or semicolon, so "  ACC1001,ACC1002" names
// ACC1001 alone.
INSTANTIATE_TEST_SUITE_P(
    Filters, PositionFiltering,
    ::testing::Values(
        FilterCase{"IncludeWithoutFileComparesNothing", "", true,
                   "mismatch:\n\nsystem:\n\nfile:\n"},
        FilterCase{"IncludeWithOnlyCommentsComparesNothing", "# one account name a line\n#ACC1001",
                   true, "mismatch:\n\nsystem:\n\nfile:\n"},
        FilterCase{"IncludeTakesTheFirstTokenOfALine", "  ACC1001,ACC1002\r\n", true,
                   "mismatch:\nACC1001|XAA|2|500|400|\nsystem:\nACC1001|XAB|3|100\nfile:\n"},
        FilterCase{"ExcludeLeavesTheListedOut", "\n\tACC1001;x\n", false,
                   "mismatch:\n\nsystem:\nACC1002|XABC|1|100\nfile:\nACC1002|XABD|1|5|0.000"},
        FilterCase{"ExcludeWithoutFileComparesAll", "", false,
                   "mismatch:\nACC1001|XAA|2|500|400|\nsystem:\nACC1001|XAB|3|100\nACC1002|"
                   "XABC|1|100\nfile:\nACC1002|XABD|1|5|0.000"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(PositionChecking, ReadsALongFilterLineAsOneLine)
{
    // Guards against a line read in 2,000-byte pieces: its second piece would name ACC1002.
    check.LoadAccFilter("ACC1001" + std::string(1993, ' ') + "ACC1002\n");
    // The name and the blanks make 7 + 1993 = 2000 characters, so ACC1002 begins exactly where a
    // second piece would. As the second token of one line it is ignored.
    EXPECT_EQ(check.AccFilter(), std::set<std::string>{"ACC1001"});
}

struct CostCase
{
    const char* name;
    double cost;
    // Passed as the third option of Compare; without it a different cost is no reason for a
    // mismatch.
    bool avgCost;
    const char* mismatches;
};

class SavedCostChecking : public PositionChecking, public ::testing::WithParamInterface<CostCase>
{
};

TEST_P(SavedCostChecking, ComparesTheAverageCostWhenAsked)
{
    const CostCase& c = GetParam();
    PositionFile file;
    // The first line has the system's 500 shares, so the cost alone can turn it into a mismatch.
    // The second names an account the system does not have.
    file.lines = {Line("ACC1001", "XAA", 2, 500, c.cost), Line("ZZZ", "XAA", 2, 7, 1.5)};
    // The option that shows unknown accounts is off, yet ZZZ is listed: for a saved file that
    // option does not decide. Its price also stays "1.5", where the Penson rows have three
    // decimals.
    check.Compare(PositionFile::Kind::Saved, file, "", {false, false, c.avgCost});
    EXPECT_EQ(Dump(check.mismatches), c.mismatches);
    // Every unmatched saved line is only in the file, whatever its account.
    EXPECT_EQ(Dump(check.fileOnly), "ZZZ|XAA|2|7|1.5");
}

// The system's cost is 20. A file cost of 20.00000001 counts as equal and 20.01 does not. In that
// mismatch both share cells read 500, and the last cell holds the file's cost.
INSTANTIATE_TEST_SUITE_P(
    Tolerance, SavedCostChecking,
    ::testing::Values(CostCase{"ACostCloserThanTheToleranceMatches", 20.00000001, true, ""},
                      CostCase{"ACentApartIsAMismatch", 20.01, true, "ACC1001|XAA|2|500|500|20.01"},
                      CostCase{"TheCostIsNotComparedUnasked", 20.01, false, ""}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(PositionReport, WritesTheThreeListsWithCrLf)
{
    // The lists go in as mismatches, system's own, file's own, the order in which the report
    // writes them. The mismatch row has an empty sixth cell, which must not leave a comma at the
    // end of its line.
    const std::string report = PositionCheck::MismatchReport(
        {{"ACC1001", "XAA", "2", "500", "400", ""}}, {{"ACC1002", "XABC", "1", "100"}},
        {{"ACC1001", "XAD", "2", "50", "9.500"}, {"NOSUCH", "XAA", "2", "10", "1.000"}});
    EXPECT_EQ(report, "MisMatch:\r\nACC1001,XAA,2,500,400\r\n"
                      "\r\nWe have:\r\nACC1002,XABC,1,100\r\n"
                      "\r\nWe Missed:\r\nACC1001,XAD,2,50,9.500\r\nNOSUCH,XAA,2,10,1.000\r\n");
    // Empty lists still write their headings, so the report has three sections whatever was found.
    EXPECT_EQ(PositionCheck::MismatchReport({}, {}, {}),
              "MisMatch:\r\n\r\nWe have:\r\n\r\nWe Missed:\r\n");
}

struct CorrectionCase
{
    const char* name;
    // Decides what the row is sent as: a mismatch as an update to the file's shares, a system row
    // as an update to 0 shares, a file row as an insert.
    List list;
    // The number of cells depends on the list. A mismatch has account, symbol, type, the system's
    // shares, the file's shares and the cost; a system row stops after its shares; a file row has
    // its shares and price.
    Row row;
    // Matters for mismatch rows, which send a cost when this is set and their cost cell is filled.
    // An insert sends its price even when this is false.
    bool avgCost;
    std::vector<std::string> sent;
    // An insert from an unknown account gives two texts, first the one that names the account and
    // then the general one.
    std::vector<std::string> messages;
};

class PositionCorrecting : public PositionChecking,
                           public ::testing::WithParamInterface<CorrectionCase>
{
};

TEST_P(PositionCorrecting, SendsWhatTheRowStandsFor)
{
    const CorrectionCase& c = GetParam();
    std::vector<std::string> messages;
    // Works from the row's texts without a Compare before it. Account names are turned into ids
    // here: ACC1001 goes out as 1001.
    const int sent = PositionCheck::SendRows(c.list, {c.row}, c.avgCost, messages);
    // The first case sends "63 1001 XAA 2 1 400 20.5": the file's 400 shares replace the system's
    // 500, and 63 says that a cost follows. With the cost unasked or its cell empty, the packet is
    // "31 1001 XAA 2 1 400".
    EXPECT_EQ(SentPositions(), c.sent);
    // The return value counts packets, so a row that is turned down adds nothing to it.
    EXPECT_EQ(sent, static_cast<int>(c.sent.size()));
    // Updates that are not sent, for a system amount of 0 or for type 4, leave no message. Inserts
    // that are not sent do.
    EXPECT_EQ(messages, c.messages);
}

// Field 3 is the account's field 2 (1 for ACC1001).
INSTANTIATE_TEST_SUITE_P(
    Rows, PositionCorrecting,
    ::testing::Values(
        CorrectionCase{"UpdateWithCost",
                       List::Mismatch,
                       {"ACC1001", "XAA", "2", "500", "400", "20.5"},
                       true,
                       {"63 1001 XAA 2 1 400 20.5"},
                       {}},
        CorrectionCase{"UpdateWithoutCost",
                       List::Mismatch,
                       {"ACC1001", "XAA", "2", "500", "400", "20.5"},
                       false,
                       {"31 1001 XAA 2 1 400"},
                       {}},
        // Guards against a mismatch from a file without costs zeroing the system's cost.
        CorrectionCase{"UpdateOfARowWithoutCost",
                       List::Mismatch,
                       {"ACC1001", "XAA", "2", "500", "400", ""},
                       true,
                       {"31 1001 XAA 2 1 400"},
                       {}},
        CorrectionCase{"UpdateOfOurZero",
                       List::Mismatch,
                       {"ACC1001", "XAA", "2", "0", "400", ""},
                       true,
                       {},
                       {}},
        CorrectionCase{"UpdateOfBullet",
                       List::Mismatch,
                       {"ACC1001", "XAA", "4", "5", "400", ""},
                       true,
                       {},
                       {}},
        CorrectionCase{"DeleteClearsTheShares",
                       List::SystemOnly,
                       {"ACC1001", "XAB", "3", "100"},
                       true,
                       {"31 1001 XAB 3 1 0"},
                       {}},
        CorrectionCase{"InsertWithCost",
                       List::FileOnly,
                       {"ACC1001", "XAD", "2", "50", "9.500"},
                       false,
                       {"63 1001 XAD 2 1 50 9.5"},
                       {}},
        CorrectionCase{"InsertOfTheirZero",
                       List::FileOnly,
                       {"ACC1001", "XAD", "2", "0", "9.500"},
                       false,
                       {},
                       {"Error in Insert Positon"}},
        CorrectionCase{"InsertOfAnUnknownAccount",
                       List::FileOnly,
                       {"NOSUCH", "XAD", "2", "5", "1"},
                       false,
                       {},
                       {"insert Position:Can not find account NOSUCH", "Error in Insert Positon"}},
        CorrectionCase{"InsertOfALongSymbol",
                       List::FileOnly,
                       {"ACC1001", "ABCDEFGHIJKLMNOPQRST", "2", "5", "1"},
                       false,
                       {},
                       {"Error in Insert Positon"}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(PositionChecking, OnlyAnAdministratorOfNoBranchCorrects)
{
    // Holds before any other log-on, so the fixture starts with a trader who has the authority.
    EXPECT_TRUE(PositionCheck::HasAuthority());
    LogOnAs(1);
    EXPECT_FALSE(PositionCheck::HasAuthority());
    // Changed on a copy, which leaves the fixture's own admin without a branch.
    st_Trader branchAdmin = *admin;
    branchAdmin.BranchId = 2;
    TradingStores::LogOn(branchAdmin);
    EXPECT_FALSE(PositionCheck::HasAuthority());
}

} // namespace
