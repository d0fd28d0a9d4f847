// The viewer's list files, its desktop block and its settings in the configuration.
#include "CSystem.h"
#include "MktViewBlock.h"
#include "MktViewListFile.h"
#include "MktViewModelFixture.h"
#include "MktViewSettings.h"
#include "MktViewUserList.h"

#include <cstring>

namespace {

using mktviewtest::ModelFixture;

// Every row is ended by CR LF, the last one too, so the empty third symbol still leaves its own
// line break. With no rows the text is empty, not a lone line end.
TEST(ListFile, WritesOneCrLfLinePerRowEmptyRowsIncluded)
{
    EXPECT_EQ(MktViewListFile::Write({"IBM", "MSFT", ""}), "IBM\r\nMSFT\r\n\r\n");
    EXPECT_EQ(MktViewListFile::Write({}), "");
}

// One file and the result expected from it. badLine counts from one and is 0 when the file is
// taken; leftOut is the number of lines beyond the hundred that are kept.
struct ReadRow
{
    const char* name;
    // A std::string with its own length, since one case holds a zero byte that would cut a C
    // string short.
    std::string bytes;
    bool ok;
    std::vector<std::string> symbols;
    int leftOut;
    int badLine;
};

class ListFileRead : public ::testing::TestWithParam<ReadRow>
{
};

TEST_P(ListFileRead, TakesTrimmedWholeLinesOrRefusesTheFile)
{
    const ReadRow& row = GetParam();
    const MktViewListRead read = MktViewListFile::Read(row.bytes);
    EXPECT_EQ(read.ok, row.ok);
    EXPECT_EQ(read.symbols, row.symbols);
    EXPECT_EQ(read.leftOut, row.leftOut);
    EXPECT_EQ(read.badLine, row.badLine);
    // A refused file must come with an error text and an accepted one without, so emptiness is
    // compared with ok itself.
    EXPECT_EQ(read.error.empty(), row.ok);
}

// Builds a file of count lines, "S1\nS2\n" and so on. Symbols gives the same names as a vector, so
// Lines(150) can be checked against Symbols(100).
std::string Lines(int count)
{
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += "S" + std::to_string(i) + "\n";
    return text;
}

std::vector<std::string> Symbols(int count)
{
    std::vector<std::string> symbols;
    for (int i = 1; i <= count; ++i)
        symbols.push_back("S" + std::to_string(i));
    return symbols;
}

// A final line end closes its row and starts no new one: "IBM\r\n" is one row, "IBM\r\n\r\n" is
// two. Too many lines are cut (150 give 100 rows and leftOut 50), but a bad line refuses the whole
// file, and even the good "IBM" before it is dropped. Nineteen characters fit and twenty do not.
// The explicit length 10 in the binary case carries the text past its zero byte.
INSTANTIATE_TEST_SUITE_P(
    Table, ListFileRead,
    ::testing::Values(
        ReadRow{"Empty", "", true, {}, 0, 0},
        ReadRow{"CrLf", "IBM\r\nMSFT\r\n", true, {"IBM", "MSFT"}, 0, 0},
        ReadRow{"LfAndNoLastEnd", "IBM\nMSFT", true, {"IBM", "MSFT"}, 0, 0},
        ReadRow{"EmptyLastLineIsAnEmptyRow", "IBM\r\n\r\n", true, {"IBM", ""}, 0, 0},
        ReadRow{"BlanksTrimmed", "  IBM \t\r\n", true, {"IBM"}, 0, 0},
        ReadRow{"HundredFiftyLinesTakeAHundred", Lines(150), true, Symbols(100), 50, 0},
        ReadRow{
            "NineteenCharactersFit", "ABCDEFGHIJKLMNOPQRS\n", true, {"ABCDEFGHIJKLMNOPQRS"}, 0, 0},
        ReadRow{"LongLineRefused", "IBM\nABCDEFGHIJKLMNOPQRST\n", false, {}, 0, 2},
        ReadRow{"BinaryRefused", std::string("IBM\nMS\0FT\n", 10), false, {}, 0, 2},
        ReadRow{"LoneCarriageReturnRefused", "IBM\rMSFT\n", false, {}, 0, 1}),
    [](const auto& row) { return std::string(row.param.name); });

// The view comes first and the mode second, four bytes each, low byte first: 0x200 becomes 00 02
// 00 00. A buffer one byte short of the eight gets the result 0 instead of a partial block.
TEST(ViewerBlock, WritesTheViewAndTheModeLittleEndian)
{
    MktViewBlock block{4, 0x200};
    char bytes[8] = {};
    ASSERT_EQ(block.Write(bytes, sizeof bytes), 8);
    EXPECT_EQ(std::string(bytes, 8), std::string("\x04\0\0\0\0\x02\0\0", 8));
    EXPECT_EQ(block.Write(bytes, 7), 0);
}

struct BlockRow
{
    const char* name;
    std::string bytes;
    // Bytes that Read reports as consumed: 8 with a mode, 4 for the view alone, 0 when not even
    // the view is complete.
    int used;
    int view;
    int mode;
};

class ViewerBlockRead : public ::testing::TestWithParam<BlockRow>
{
};

TEST_P(ViewerBlockRead, TakesWhatIsThereAndNothingMore)
{
    const BlockRow& row = GetParam();
    // No case expects -9, so a field that Read fails to set after accepting the bytes shows up as
    // a mismatch.
    MktViewBlock block{-9, -9};
    EXPECT_EQ(block.Read(row.bytes.data(), row.bytes.size()), row.used);
    // When nothing was consumed the fields are not compared; the cases make no promise about what
    // they hold then.
    if (row.used > 0)
    {
        EXPECT_EQ(block.view, row.view);
        EXPECT_EQ(block.mode, row.mode);
    }
}

// A mode cut off after two of its four bytes counts as absent, so six bytes consume 4 and give
// mode 0. With a full mode of unknown bits the eight bytes are still consumed, but the mode falls
// back to 0 while the view 3 is kept.
INSTANTIATE_TEST_SUITE_P(
    Table, ViewerBlockRead,
    ::testing::Values(BlockRow{"WithTheMode", std::string("\x03\0\0\0\x08\0\0\0", 8), 8, 3, 8},
                      BlockRow{"WithoutTheMode", std::string("\x03\0\0\0", 4), 4, 3, 0},
                      BlockRow{"APartOfTheMode", std::string("\x03\0\0\0\x08\0", 6), 4, 3, 0},
                      BlockRow{"TooShort", std::string("\x03\0\0", 3), 0, 0, 0},
                      BlockRow{"UnknownModeBits", std::string("\x03\0\0\0\xFF\xFF\xFF\xFF", 8), 8,
                               3, 0}),
    [](const auto& row) { return std::string(row.param.name); });

class ViewerSettings : public ModelFixture
{
};

// The view number is part of the section name, so view 4 lives in MKTVIEW4. COL is written as
// twenty numbers with zeros in the unused places, and those zeros are not counted on loading:
// 1,5,6,17 comes back as four columns.
TEST_F(ViewerSettings, DefaultColumnsWithoutAnEntryAndTheStoredOnesWithOne)
{
    MktViewSettings settings;
    settings.LoadView(4);
    EXPECT_EQ(settings.ColumnCount(), 13);
    EXPECT_EQ(settings.columns[12], 13);

    settings.columns = {1, 5, 6, 17};
    settings.widths[5] = 70;
    settings.SaveView(4);
    EXPECT_STREQ(GetSystem().ReadCfgStr("MKTVIEW4", "COL"),
                 "1,5,6,17,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
    MktViewSettings again;
    again.LoadView(4);
    EXPECT_EQ(again.ColumnCount(), 4);
    EXPECT_EQ(again.columns[3], 17);
    EXPECT_EQ(again.widths[5], 70);
}

// These values belong to the unnumbered MKTVIEW section. The stored numbers 1 to 7 equal their
// places after the options, so each check shows which place a colour is read from, for example
// background from the third.
TEST_F(ViewerSettings, ColoursAreSharedInTheirStoredOrder)
{
    GetSystem().WriteCfgStr("MKTVIEW", "COLOR", "16,1,2,3,4,5,6,7");
    MktViewSettings settings;
    settings.LoadShared();
    EXPECT_EQ(settings.colours.options, 16);
    EXPECT_EQ(settings.colours.strip1, 1u);
    EXPECT_EQ(settings.colours.background, 3u);
    EXPECT_EQ(settings.colours.symbol, 6u);
    EXPECT_EQ(settings.colours.text, 7u);
    settings.colours.down = 0xFFFFFF;
    settings.font = "Arial,-12,0,400,0,0,0";
    settings.SaveShared();
    // Colours are stored in decimal, so 0xFFFFFF reads 16777215. It replaces the 5, which fixes
    // the place of the down colour; the other numbers must survive the round trip unchanged.
    EXPECT_STREQ(GetSystem().ReadCfgStr("MKTVIEW", "COLOR"), "16,1,2,3,4,16777215,6,7");
    EXPECT_STREQ(GetSystem().ReadCfgStr("MKTVIEW", "FONT"), "Arial,-12,0,400,0,0,0");
}

// Rows are keyed by their number from one, padded to three digits, and symbols are trimmed. The
// empty second row leaves a gap, so MSFT stays row 3 instead of moving up. Key 101 lies past the
// hundred rows and "x" is no number, so Load passes over both.
TEST_F(ViewerSettings, TheUserListKeepsRowNumbersAndSkipsWhatIsNotARow)
{
    MktViewUserList::Save(2, {" IBM ", "", "MSFT"});
    EXPECT_STREQ(GetSystem().ReadCfgStr("MKTMDSYM2", "001"), "IBM");
    EXPECT_STREQ(GetSystem().ReadCfgStr("MKTMDSYM2", "003"), "MSFT");
    GetSystem().WriteCfgStr("MKTMDSYM2", "101", "FAR");
    GetSystem().WriteCfgStr("MKTMDSYM2", "x", "BAD");
    auto rows = MktViewUserList::Load(2);
    // Sorted first, so that the comparison does not depend on the order in which Load returns the
    // entries.
    std::sort(rows.begin(), rows.end());
    const std::vector<std::pair<int, std::string>> expected{{1, "IBM"}, {3, "MSFT"}};
    EXPECT_EQ(rows, expected);

    // If the old entries stayed, row 3 would still load beside the new row 1 and the size would be
    // 2.
    MktViewUserList::Save(2, {"AA"});
    EXPECT_EQ(MktViewUserList::Load(2).size(), 1u) << "saving replaces the list";
}

} // namespace
