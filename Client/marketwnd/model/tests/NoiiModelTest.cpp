/*
 * Checks how an imbalance item is turned into grid cells and into a colon-separated file line, and
 * how NoiiLog appends such lines to a file. Items are filled directly, without a server packet.
 * The file tests work in a temporary folder and look at the raw bytes, including after a forked
 * writer was killed, because a log must stay readable line by line when its last line is torn.
 */
#include "NoiiModel.h"

#include "CSymbolData.h"
#include "CSystem.h"
#include "EventLogList.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// An item as the NOII handler stores it: far, near and reference prices in wire order.
struct Item : CSymbolData
{
    // The arguments run reference, near, far, while the array holds far, near, reference, so the
    // indexes are reversed on purpose.
    Item(const char* symbol, double reference, double nearPrice, double farPrice)
        : CSymbolData(symbol)
    {
        m_noiiPrices[0] = farPrice;
        m_noiiPrices[1] = nearPrice;
        m_noiiPrices[2] = reference;
        m_noiiShares = 1200;
        // Lies outside the 32-bit range, so a narrowed imbalance would show up in the cells and in
        // the line.
        m_imbalance = -3000000000LL;
        m_noiiFlags[0] = 'S';
        m_noiiFlags[1] = 'C';
        m_noiiFlags[2] = 'L';
    }
};

TEST(NoiiItem, CellsByColumnAndTheArbOfNearOverReference)
{
    const Item item("IBM", 10.00, 10.05, 9.5);
    std::map<std::string, std::string> cells;
    // Collected in a map, so the test fixes each column's text but not the order in which the
    // cells arrive. Arb is near minus reference, 10.05 - 10.00 = 0.05.
    for (const auto& [column, text] : NoiiModel::Cells(item, "09:28:00"))
        cells[column] = text;
    EXPECT_EQ(cells, (std::map<std::string, std::string>{{"Symbol", "IBM"},
                                                         {"Direction", "S"},
                                                         {"ImblShares", "-3000000000"},
                                                         {"PairedShares", "1200"},
                                                         {"CurrRefPrice", "10"},
                                                         {"NearPrice", "10.05"},
                                                         {"FarPrice", "9.5"},
                                                         {"CrossType", "C"},
                                                         {"Arb", "0.05"},
                                                         {"Time", "09:28:00"}}));
    for (const auto& [column, text] : NoiiModel::Cells(item, ""))
        EXPECT_NE(text, "L") << "the price variation indicator is not shown in " << column;
}

TEST(NoiiItem, FileLineKeepsEveryFieldAndStaysText)
{
    Item item("IBM", 10.00, 10.05, 9.5);
    EXPECT_EQ(NoiiModel::Line(item), "IBM:10:10.05:9.5:1200:-3000000000:S:C:L\r\n");
    // An unset flag is written as a blank. A zero byte would make the file something other than
    // text.
    item.m_noiiFlags[2] = '\0';
    // Prices are written with six significant digits, so 1234567.5 becomes 1.23457e+06.
    item.m_noiiPrices[0] = 1234567.5;
    EXPECT_EQ(NoiiModel::Line(item), "IBM:10:10.05:1.23457e+06:1200:-3000000000:S:C: \r\n");
}

class NoiiFile : public ::testing::Test
{
protected:
    std::string Path() const { return folder / NoiiModel::kFileName; }
    platform::TempFolder folder;
};

TEST_F(NoiiFile, LinesAreAppendedAndATornLastLineIsLeftAlone)
{
    // The file ends inside a line. The log puts "\r\n" before its first new line, so "A:1" does
    // not run on from "CUT:1:2" and the torn text itself is not changed.
    platform::WriteWholeFile(Path(), "OLD:1\r\nCUT:1:2");
    NoiiLog log;
    ASSERT_TRUE(log.Open(Path()));
    log.Append("A:1\r\n");
    log.Append("B:2\r\n");
    EXPECT_EQ(platform::ReadWholeFile(Path()), "OLD:1\r\nCUT:1:2\r\nA:1\r\nB:2\r\n");

    NoiiLog again;
    // This time the file ends with a full line, so no extra line break may be added.
    ASSERT_TRUE(again.Open(Path()));
    again.Append("C:3\r\n");
    EXPECT_EQ(platform::ReadWholeFile(Path()), "OLD:1\r\nCUT:1:2\r\nA:1\r\nB:2\r\nC:3\r\n");
}

TEST_F(NoiiFile, AFileThatCannotBeOpenedIsReportedOnce)
{
    // Empties the shared event list first, so that entries from earlier tests are not counted
    // below.
    GetEventLogList().TakeUnshown();
    NoiiLog log;
    EXPECT_FALSE(log.Open(folder / "missing/NOIIData.txt"));
    log.Append("A:1\r\n");
    log.Append("B:1\r\n");
    const auto entries = GetEventLogList().TakeUnshown();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_NE(entries[0].message.find("NOII items are not logged"), std::string::npos);
}

// A writer killed mid-stream leaves whole lines, save at most a cut last line (the kernel may
// stop a write that crosses a page at a fatal signal), and the next writer starts a fresh line.
TEST_F(NoiiFile, AWriterKilledMidStreamLeavesWholeLinesAndTheNextWriterStartsAFreshOne)
{
    // Every written line is the same 46 bytes, which lets the checks below find line borders by
    // arithmetic alone.
    const std::string line = NoiiModel::Line(Item("XAAC", 12.34, 12.36, 12.4));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // The child stays in this loop until it is killed, and leaves by _exit if the log cannot
        // be opened, so it does not return into the test runner.
        NoiiLog log;
        if (!log.Open(Path()))
            ::_exit(1);
        for (;;)
            log.Append(line);
    }
    // Killed once it has written a good many lines, at whatever point it then is.
    struct stat info
    {
    };
    // Polls until the file has 200000 bytes. WNOHANG makes waitpid return 0 while the child runs,
    // so a child that ended early fails the test instead of leaving it waiting forever.
    while (::stat(Path().c_str(), &info) != 0 || info.st_size < 200000)
    {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, WNOHANG), 0) << "the writer ended by itself";
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // Read only after the child has been reaped, when nothing can write to the file any more.
    const std::string bytes = platform::ReadWholeFile(Path());
    // Splits off the tail that is no full line. At exactly 200000 bytes, 4347 lines make 199962
    // and the remaining 38 bytes must be the start of a line.
    const size_t whole = bytes.size() - bytes.size() % line.size();
    for (size_t at = 0; at < whole; at += line.size())
        ASSERT_EQ(bytes.compare(at, line.size(), line), 0) << "at byte " << at;
    const std::string cut = bytes.substr(whole);
    ASSERT_EQ(line.compare(0, cut.size(), cut), 0) << "the last bytes are not the start of a line";

    NoiiLog next;
    ASSERT_TRUE(next.Open(Path()));
    next.Append(line);
    const std::string after = platform::ReadWholeFile(Path());
    // Any tail, even one lacking just the final "\n", calls for a line break first. Without a tail
    // the line follows directly.
    const std::string expected = cut.empty() ? line : "\r\n" + line;
    EXPECT_EQ(after.substr(bytes.size()), expected);
}

} // namespace
