/*
 * Checks what the grid gives out: printed pages, separated text and CSV files, sorted rows and
 * integers read from cell texts. The print tests log the text drawn on each page and compare that
 * log with the page count, in one test also with the PDF itself. The CSV test reads its file back
 * through a small reader kept here, so the check shares no code with the writer. Where messages or
 * file choices matter, scripted prompts take their place for a scope and keep what was asked. The
 * sort tests tag each row with its first position, which shows how equal values are ordered.
 */
#include "CGridCtrl.h"
#include "RecordingDC.h"
#include "ScriptedPrompts.h"
#include "TempFolder.h"

#include <QPrinter>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace controls;

namespace {

// Binary mode keeps CR LF as it was written, which the exact comparisons below need. A file that
// cannot be opened gives an empty string, not an error.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream out;
    out << in.rdbuf();
    return out.str();
}

// A plain RFC 4180 reader: fields split on commas, records on CR LF or LF, quoted fields may
// hold commas, line breaks and doubled quotes.
std::vector<std::vector<std::string>> ReadCsv(const std::string& text)
{
    // One empty row from the start, so that rows.back() is valid for the first field.
    std::vector<std::vector<std::string>> rows(1);
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        char c = text[i];
        if (quoted)
        {
            // Must come before the test for a closing quote, or the first quote of a doubled pair
            // would end the field. Six quotes in a row read as an opening quote, two pairs and a
            // closing quote, which gives a text of two quotes.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"')
            {
                field += '"';
                ++i;
            }
            else if (c == '"')
            {
                quoted = false;
            }
            else
            {
                field += c;
            }
        }
        else if (c == '"')
        {
            quoted = true;
        }
        else if (c == ',')
        {
            rows.back().push_back(field);
            field.clear();
        }
        else if (c == '\r' || c == '\n')
        {
            // Skips the LF of a CR LF pair; counted by itself it would add a record holding one
            // empty field.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            {
                ++i;
            }
            rows.back().push_back(field);
            field.clear();
            rows.emplace_back();
        }
        else
        {
            field += c;
        }
    }
    // A line break opens the next row at once, so a text that ends in one leaves an empty row
    // behind. Empty input loses its starting row here too and gives no rows.
    if (rows.back().empty())
    {
        rows.pop_back();
    }
    return rows;
}

// Records what each printed page draws.
class PrintRecordingGrid : public CGridCtrl
{
public:
    using CGridCtrl::CGridCtrl;
    std::map<int, std::vector<DcRecord>> pages;
    int lastPage = 0;

    // Hangs the page's own log on the DC while the base class draws. Indexing the map creates the
    // entry even for a page on which nothing is drawn, so the size of the map counts the pages
    // printed. Its elements keep their address as others are added, which the pointer held by the
    // DC needs.
    void OnPrint(CDC* dc, CPrintInfo* info) override
    {
        dc->SetRecordLog(&pages[info->m_nCurPage]);
        lastPage = info->GetMaxPage();
        CGridCtrl::OnPrint(dc, info);
        // Detached again, so that nothing drawn on this DC between pages lands in the log of this
        // one.
        dc->SetRecordLog(nullptr);
    }
    bool Drew(int page, const std::string& text) const
    {
        // at() throws for a page that was never printed, so a missing page fails the test instead
        // of passing as one without the text. The text must match a whole drawn string, not a part
        // of it.
        for (const DcRecord& r : pages.at(page))
        {
            if (r.op == "text" && r.text == text)
            {
                return true;
            }
        }
        return false;
    }
};

int PdfPageCount(const std::string& pdf)
{
    int count = 0;
    for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos;
         at = pdf.find("/Type /Page", at + 1))
    {
        // The search also hits the page tree node, whose type is "/Type /Pages". Twelve characters
        // are compared because that is the length of the longer name, and its plural "s" is what
        // tells the two apart.
        count += pdf.compare(at, 12, "/Type /Pages") != 0;
    }
    return count;
}

// Gives each cell a text that names its place: "Head2" in row 0, "r5c1" further down. Heights and
// widths are fixed at 20 and 80, so the page breaks do not hang on the sizes a default font would
// give.
void FillGrid(CGridCtrl& grid)
{
    for (int r = 0; r < grid.GetRowCount(); ++r)
    {
        grid.SetRowHeight(r, 20);
        for (int c = 0; c < grid.GetColumnCount(); ++c)
        {
            // Both temporary strings live until the whole call has ended, so the pointer from
            // c_str() is still valid inside SetItemText.
            grid.SetItemText(r, c,
                             r == 0 ? ("Head" + std::to_string(c)).c_str()
                                    : ("r" + std::to_string(r) + "c" + std::to_string(c)).c_str());
        }
    }
    for (int c = 0; c < grid.GetColumnCount(); ++c)
    {
        grid.SetColumnWidth(c, 80);
    }
}

} // namespace

TEST(GridPrint, ALongGridPrintsEveryRowOnceWithHeadingsOnEveryPage)
{
    platform::TempFolder folder;
    PrintRecordingGrid grid(300, 3, 1, 0);
    FillGrid(grid);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    std::string pdf = folder.Path() + "/grid.pdf";
    printer.setOutputFileName(QString::fromStdString(pdf));
    grid.Print(&printer);

    // Asserted first, since the checks below say little about page breaks unless there are several
    // of them.
    ASSERT_GT(grid.lastPage, 5);
    EXPECT_EQ(static_cast<int>(grid.pages.size()), grid.lastPage);
    // The log, the print info and the finished file have to agree on the number of pages. The file
    // is read only after Print has returned.
    EXPECT_EQ(PdfPageCount(ReadFile(pdf)), grid.lastPage);
    std::multiset<std::string> printed;
    for (const auto& [page, records] : grid.pages)
    {
        EXPECT_TRUE(grid.Drew(page, "Head0") && grid.Drew(page, "Head2")) << "page " << page;
        EXPECT_TRUE(grid.Drew(page, "Page " + std::to_string(page) + " of " +
                                        std::to_string(grid.lastPage)));
        for (const DcRecord& r : records)
        {
            // Takes one text for each body row: headings start with "H" and the page line with
            // "P", and of the columns only the first has "c0" in its texts.
            if (r.op == "text" && r.text.rfind("r", 0) == 0 &&
                r.text.find("c0") != std::string::npos)
            {
                printed.insert(r.text);
            }
        }
    }
    // 300 rows less the heading row. The multiset would grow with a row printed twice and the set
    // would shrink with one left out, so both sizes together mean each row once.
    EXPECT_EQ(printed.size(), 299u);
    EXPECT_EQ(std::set<std::string>(printed.begin(), printed.end()).size(), 299u);
}

TEST(GridPrint, RowsTallerThanAPageStillPrintOneAPage)
{
    // A row that cannot fit once made every page empty and the page count endless.
    platform::TempFolder folder;
    PrintRecordingGrid grid(4, 2, 1, 0);
    FillGrid(grid);
    // Far taller than the 20 of its neighbours. Row 1 fills page 1 alone because row 2 does not
    // fit below it, row 2 takes page 2, and row 3 moves on to page 3.
    grid.SetRowHeight(2, 5000);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(folder.Path() + "/tall.pdf"));
    grid.Print(&printer);
    ASSERT_EQ(grid.lastPage, 3);
    EXPECT_TRUE(grid.Drew(1, "r1c0"));
    EXPECT_TRUE(grid.Drew(2, "r2c0"));
    EXPECT_TRUE(grid.Drew(3, "r3c0"));
}

TEST(GridPrint, PrintAsShownSplitsWideGridsAcrossPagesWithFixedColumnsOnEach)
{
    platform::TempFolder folder;
    // Thirty columns of 80 make 2400 across, while ten rows of 20 are only 200 high. The extra
    // pages therefore come from the width, and row 1 can be expected on every page.
    PrintRecordingGrid grid(10, 30, 1, 1);
    FillGrid(grid);
    grid.SetPrintAsShown(true);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(folder.Path() + "/wide.pdf"));
    grid.Print(&printer);
    ASSERT_GE(grid.lastPage, 2);
    EXPECT_TRUE(grid.Drew(1, "Head1"));
    EXPECT_FALSE(grid.Drew(1, "Head29"));
    EXPECT_TRUE(grid.Drew(grid.lastPage, "Head29"));
    for (const auto& [page, records] : grid.pages)
    {
        EXPECT_TRUE(grid.Drew(page, "Head0") && grid.Drew(page, "r1c0")) << "page " << page;
    }
}

TEST(GridPrint, APrinterThatCannotStartTellsTheUserAndPrintsNothing)
{
    // With no printer installed the print dialog accepts, and printing ended without a word.
    platform::ScriptedPrompts prompts;
    platform::ScopedPrompts scope(prompts);
    PrintRecordingGrid grid(4, 2, 1, 0);
    FillGrid(grid);
    // No output file name is given, which the grid is expected to report as having no printer. The
    // second printer has a name, but in a folder that does not exist, and so fails only when
    // printing starts.
    QPrinter none(QPrinter::HighResolution);
    none.setOutputFormat(QPrinter::PdfFormat);
    grid.Print(&none);
    QPrinter unwritable(QPrinter::HighResolution);
    unwritable.setOutputFormat(QPrinter::PdfFormat);
    unwritable.setOutputFileName("/nonexistent/folder/grid.pdf");
    grid.Print(&unwritable);

    EXPECT_TRUE(grid.pages.empty());
    EXPECT_EQ(prompts.Messages(),
              (std::vector<std::string>{"No printer is installed: nothing was printed.",
                                        "The printer could not be started: nothing was printed."}));
}

// Save writes texts as they are: a comma and quotes inside a cell stay bare, and each row ends in
// CR LF with no separator before it. A path in a missing folder gives false and one message.
TEST(GridSave, WritesSeparatedLinesWithoutQuotesOrTrailingSeparator)
{
    platform::TempFolder folder;
    CGridCtrl grid(2, 2);
    grid.SetItemText(0, 0, "a");
    grid.SetItemText(0, 1, "b");
    grid.SetItemText(1, 0, "c");
    grid.SetItemText(1, 1, "d,\"e\"");
    std::string path = folder.Path() + "/grid.txt";
    ASSERT_TRUE(grid.Save(path.c_str(), ';'));
    EXPECT_EQ(ReadFile(path), "a;b\r\nc;d,\"e\"\r\n");

    platform::ScriptedPrompts prompts;
    platform::ScopedPrompts scope(prompts);
    EXPECT_FALSE(grid.Save((folder.Path() + "/missing/grid.txt").c_str(), ';'));
    ASSERT_EQ(prompts.Texts().size(), 1u);
    EXPECT_EQ(prompts.Texts()[0], "Unable to save grid list");
}

TEST(GridCsv, HostileTextsReadBackUnchanged)
{
    // Rows once went through a 4,096-byte buffer and quotes inside fields were not doubled.
    CGridCtrl grid(3, 4, 1, 0);
    // The longest texts are 10,000 characters, one of them half commas and half quotes. The others
    // cover a comma, a line break, quotes alone and empty cells at the start and in the middle of
    // a row.
    std::vector<std::vector<std::string>> texts = {
        {"Symbol", "Note, with comma", "", "say \"hi\""},
        {std::string(10000, 'x'), "x,y", "multi\nline", "\"\""},
        {"", ",", "plain", std::string(5000, ',') + std::string(5000, '"')},
    };
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            grid.SetItemText(
                r, c, texts[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)].c_str());
        }
    }
    platform::TempFolder folder;
    std::string path = folder.Path() + "/out.csv";
    platform::ScriptedPrompts prompts;
    prompts.AnswerPath(path);
    platform::ScopedPrompts scope(prompts);
    grid.ExportCsv();
    std::string csv = ReadFile(path);
    // The first CR ends the heading line, as no heading holds one. Only fields with a comma or a
    // quote are quoted there; the empty one stays bare between two commas.
    EXPECT_EQ(csv.substr(0, csv.find('\r')), "Symbol,\"Note, with comma\",,\"say \"\"hi\"\"\",");
    auto rows = ReadCsv(csv);
    ASSERT_EQ(rows.size(), 3u);
    for (std::size_t r = 0; r < 3; ++r)
    {
        auto expected = texts[r];
        expected.push_back(""); // every line ends with a comma
        EXPECT_EQ(rows[r], expected) << "row " << r;
    }
}

// No path is scripted, so the choice counts as cancelled. One record in all means that no message
// follows it.
TEST(GridCsv, CancelledFileChoiceWritesNothing)
{
    CGridCtrl grid(1, 1);
    platform::ScriptedPrompts prompts;
    platform::ScopedPrompts scope(prompts);
    grid.ExportCsv();
    ASSERT_EQ(prompts.Records().size(), 1u);
    EXPECT_EQ(prompts.Records()[0].kind, platform::ScriptedPrompts::Kind::File);
}

// The expected string lists the body rows from the top as text#first position, parted by blanks.
struct NumericSortCase
{
    const char* name;
    std::vector<const char*> texts;
    bool ascending;
    const char* expected;
};

class NumericSort : public ::testing::TestWithParam<NumericSortCase>
{
};

// Column 1 holds each row's first position, so the result shows that whole rows move and that
// equal values keep their order. A focus set beforehand must be gone after the sort.
TEST_P(NumericSort, OrdersRowsByLeadingNumber)
{
    const auto& row = GetParam();
    CGridCtrl grid(static_cast<int>(row.texts.size()) + 1, 2, 1, 0);
    for (std::size_t i = 0; i < row.texts.size(); ++i)
    {
        grid.SetItemText(static_cast<int>(i) + 1, 0, row.texts[i]);
        grid.SetItemData(static_cast<int>(i) + 1, 0, static_cast<std::intptr_t>(i));
        grid.SetItemText(static_cast<int>(i) + 1, 1, std::to_string(i).c_str());
    }
    grid.SetFocusCell(1, 0);
    EXPECT_TRUE(grid.SortNumeric(0, row.ascending));
    std::string out;
    for (int r = 1; r < grid.GetRowCount(); ++r)
    {
        out += (r > 1 ? " " : "") + grid.GetItemText(r, 0) + "#" + grid.GetItemText(r, 1);
    }
    EXPECT_EQ(out, row.expected);
    EXPECT_EQ(grid.GetFocusCell(), CGridCellPos(-1, -1));
    EXPECT_EQ(grid.GetSortColumn(), 0);
}

// A text without a leading number counts as 0, so "abc" stands between -1 and 9. In the last case
// " 3x" counts as 3 and "1e1" as 10; the two blanks before "3x" are the separator and the blank of
// the text itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumericSort,
    ::testing::Values(
        NumericSortCase{"TextCountsAsZero", {"10", "9", "abc", "-1"}, true, "-1#3 abc#2 9#1 10#0"},
        NumericSortCase{"Descending", {"10", "9", "abc", "-1"}, false, "10#0 9#1 abc#2 -1#3"},
        NumericSortCase{"EqualValuesStayPut", {"5", "5"}, true, "5#0 5#1"},
        NumericSortCase{"LeadingBlanksAndSuffixes",
                        {" 3x", "2.5", "1e1", "+0.5"},
                        true,
                        "+0.5#3 2.5#1  3x#0 1e1#2"}),
    [](const auto& info_) { return std::string(info_.param.name); });

TEST(GridNumbers, RangeChecksAndIntegerAccess)
{
    CGridCtrl grid(3, 2, 1, 0);
    // Column 2 does not exist in a grid of two columns, and in the next call the range from 1 to 1
    // holds a single row. Both answer false.
    EXPECT_FALSE(grid.SortRowsNumeric(2, true, 1, 2));
    EXPECT_FALSE(grid.SortRowsNumeric(0, true, 1, 1));
    EXPECT_EQ(grid.GetItemText(-1, 0), "");
    grid.SetItemText(1, 0, "12abc");
    // Reading stops at the first character that is not part of the number; a cell outside the grid
    // reads as 0.
    EXPECT_EQ(grid.GetItemInt(1, 0), 12);
    EXPECT_EQ(grid.GetItemInt(5, 0), 0);
    EXPECT_TRUE(grid.SetItemInt(2, 1, -42));
    EXPECT_EQ(grid.GetItemText(2, 1), "-42");
    EXPECT_TRUE(grid.GetItemState(2, 1) & kCellModified);
    EXPECT_FALSE(grid.SetItemInt(3, 0, 1));
}

namespace {

// Gives the same answers as CompareNumeric from another address, so a grid that knows that
// function by its pointer has to treat this one as any other callback.
int NumericThroughCallback(const CGridCellBase* a, const CGridCellBase* b, std::intptr_t value)
{
    return CGridCtrl::CompareNumeric(a, b, value);
}

} // namespace

TEST(GridNumbers, NumericComparisonSortGivesTheSameOrderWithKeysReadOnce)
{
    const char* texts[] = {"10", "9", "abc", "-1",  "",   "0",     "0.0", "10:30", "9:15", " 7",
                           "7",  "x", "1e3", "5,5", "3x", "00:01", "-0",  "2.50",  "2.5",  "abc"};
    auto sorted = [&](CellCompare compare, bool ascending) {
        CGridCtrl grid(201, 1, 1, 0);
        for (int r = 1; r < grid.GetRowCount(); ++r)
        {
            // 7 and 20 share no factor, so the 200 rows run through all 20 texts ten times in
            // mixed order: row 1 gets text 7, row 2 text 14. The many ties make any difference in
            // the order of equal rows visible through the item data.
            grid.SetItemText(r, 0, texts[(r * 7) % 20]);
            grid.SetItemData(r, 0, r);
        }
        grid.SortItemsWith(compare, 0, ascending);
        std::vector<std::intptr_t> order;
        for (int r = 1; r < grid.GetRowCount(); ++r)
        {
            order.push_back(grid.GetItemData(r, 0));
        }
        return order;
    };
    for (bool ascending : {true, false})
    {
        EXPECT_EQ(sorted(&CGridCtrl::CompareNumeric, ascending),
                  sorted(&NumericThroughCallback, ascending));
    }
}
