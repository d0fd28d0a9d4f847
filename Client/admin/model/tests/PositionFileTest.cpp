#include "PositionFile.h"

#include "FileSave.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// "account|symbol|type|shares|price" per line, lines joined by "\n".
std::string Dump(const PositionFile& file)
{
    std::string out;
    for (const PositionFileLine& line : file.lines)
    {
        char price[32];
        std::snprintf(price, sizeof price, "%g", line.price);
        out += (out.empty() ? "" : "\n") + line.account + "|" + line.symbol + "|" +
               std::to_string(line.type) + "|" + std::to_string(line.shares) + "|" + price;
    }
    return out;
}

std::string Fixture(const char* name)
{
    std::string bytes;
    EXPECT_TRUE(platform::LoadFile(std::string(POSITION_FILES_DIR) + "/" + name, bytes)) << name;
    return bytes;
}

struct ReaderCase
{
    const char* name;
    PositionFile::Kind kind;
    const char* file;
    const char* lines;
    bool wrongFormat;
    int longSymbols;
};

class PositionFileReading : public ::testing::TestWithParam<ReaderCase>
{
};

TEST_P(PositionFileReading, TakesTheLayoutsFieldsAndSkipsWhatIsNoPosition)
{
    const ReaderCase& c = GetParam();
    PositionFile file = PositionFile::Read(c.kind, Fixture(c.file));
    EXPECT_EQ(Dump(file), c.lines);
    EXPECT_EQ(file.wrongFormat, c.wrongFormat);
    EXPECT_EQ(file.longSymbols, c.longSymbols);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, PositionFileReading,
    ::testing::Values(
        // Header skipped, account trimmed, blank lines and a line short of fields skipped, a
        // short's shares made positive, a 20-character symbol left out.
        ReaderCase{"Iboss", PositionFile::Kind::Iboss, "iboss.txt",
                   "ACC1001|XAA|2|500|20.5\nACC1001|XAB|3|200|35.5\nACC1002|XABC|1|100|12.25",
                   false, 1},
        // An option symbol gets its '+'; one that already has it keeps it; a 19-character
        // option symbol would overflow with the '+' and is left out.
        ReaderCase{"NewOsi", PositionFile::Kind::NewOsi, "newosi.txt",
                   "ACC1001|XAA|2|500|20.5\nACC1001|+XAA^F1H25|2|3|1.25\nACC1001|+XAA*F1H25|2|2|"
                   "0.5\nACC1001|XAB|3|200|35.5",
                   false, 1},
        // A line short of fields is skipped; options from fields 11-14 and from a 24-character
        // symbol; a line longer than 512 bytes is one position; a line that is no POSITION
        // ends the reading.
        ReaderCase{"Penson", PositionFile::Kind::Penson, "penson.txt",
                   "ACC1001|XAA|2|500|20.5\nACC1001|XAB|3|100|35.5\nACC1001|+XAA^F1H25|2|10|"
                   "1.5\nACC1001|+XAA*F1H25.5|2|4|0.75\nACC1002|XABC|1|100|12.25",
                   true, 0},
        // "Seq" headers in any case, the training account skipped, shares as written, a line
        // short of fields skipped, any other line ends the reading.
        ReaderCase{"Saved", PositionFile::Kind::Saved, "saved.txt",
                   "ACC1001|XAA|2|500|20\nACC1001|XAB|3|-200|35.5\nACC1002|XABC|1|100|12.25", true,
                   0}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(PositionFileReading, ReadsTheSemicolonFileWholeLineByLine)
{
    // Guards against a long line read in 512-byte pieces: its second piece would be a
    // position of ACC9.
    const std::string line = "POSITION;F;X;X;ACC1001;2;X;XAA;X;20.5;500;;;;;" +
                             std::string(464, 'y') + ";POSITION;F;X;X;ACC9;2;X;XZZ;X;1;999\n";
    PositionFile file = PositionFile::ReadPositionFile(line);
    ASSERT_EQ(file.lines.size(), 1u);
    EXPECT_STREQ(file.lines[0].symbol, "XAA");
    EXPECT_EQ(file.lines[0].shares, 500);
    EXPECT_FALSE(file.wrongFormat);
}

TEST(PositionFileReading, CountsTheLinesLeftOutForTheirSymbolInOneMessage)
{
    PositionFile file =
        PositionFile::ReadSavedPositions("1,t,ACC1001,ABCDEFGHIJKLMNOPQRST,2,L,1,1,1\n"
                                         "2,t,ACC1001,ABCDEFGHIJKLMNOPQRSTU,2,L,1,1,1\n"
                                         "3,t,ACC1001,ABCDEFGHIJKLMNOPQRS,2,L,1,1,1\n");
    ASSERT_EQ(file.lines.size(), 1u);
    EXPECT_STREQ(file.lines[0].symbol, "ABCDEFGHIJKLMNOPQRS");
    EXPECT_EQ(file.LongSymbolText(),
              "2 position line(s) skipped: symbol longer than 19 characters");
    EXPECT_EQ(PositionFile{}.LongSymbolText(), "");
}

// Fault guarded: numbers were read as far as they went, so "1e999" became a price of infinity,
// "99999999999" shares their low 32 bits, "abc" 0 and a type of 258 the type 2.
TEST(PositionFileReading, NamesEveryLineWhoseNumbersAreNotTheirFieldsKind)
{
    const PositionFile iboss = PositionFile::ReadIbossFile(
        "header\n"
        "0,ACC1001,2,x,x,XAA,x,x,500,x,20.5\n"
        "0,ACC1001,258,x,x,XAB,x,x,500,x,20.5\n"
        "0,ACC1001,2,x,x,XAC,x,x,99999999999,x,20.5\n");
    EXPECT_EQ(Dump(iboss), "ACC1001|XAA|2|500|20.5");
    EXPECT_EQ(iboss.badLines,
              (std::vector<std::string>{
                  "Line 3: Type: a whole number from 0 to 255",
                  "Line 4: Shares: a whole number from -2147483647 to 2147483647"}));
    const PositionFile saved = PositionFile::ReadSavedPositions(
        "Seq,t,Account\n1,t,ACC1001,XAA,2,L,1,1e999,abc\n2,t,ACC1001,XAB,2,L,1,100,inf\n");
    EXPECT_TRUE(saved.lines.empty());
    EXPECT_EQ(saved.badLines,
              (std::vector<std::string>{
                  "Line 2: Shares: a whole number from -2147483647 to 2147483647",
                  "Line 3: AvgCost: a number from -9999999999 to 9999999999"}));
    EXPECT_EQ(saved.BadLineText().substr(0, 57),
              "The file was not compared: these lines hold no position.\n");
    EXPECT_EQ(PositionFile{}.BadLineText(), "");
}

} // namespace
