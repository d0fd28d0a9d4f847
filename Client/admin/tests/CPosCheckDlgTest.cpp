/*
 * Tries the dialog that compares the system's overnight positions with a position file and offers
 * corrections for the differences. Each test writes a small file, queues its path for the next
 * file prompt, clicks a button by id and reads the three grids, the messages and the link's
 * traffic. The answer to a prompt has to be queued before the click, since the prompt is answered
 * inside it. The report and the account filter are checked through the files they leave and the
 * recorded shell calls.
 */
#include "CPosCheckDlg.h"

#include "AdminWndFixture.h"
#include "AppCommands.h"
#include "CGridCtrl.h"
#include "FileSave.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPushButton>

#include <fstream>

namespace {

using admintest::AdminWndFixture;
using List = PositionCheck::List;

// The dialog over ACC1001's overnight long XAA 500, short XAB 100 and ACC1002's cash XABC 100,
// with the shell's opener recorded.
class PosCheckDialog : public AdminWndFixture
{
protected:
    // The dialog is a member and exists before this body runs, so the positions stored here reach
    // it only because they are read when a comparison is made.
    PosCheckDialog()
    {
        TradingStores::Account(1002, "ACC1002", 0x01, 2);
        Overnight(kAccount, "XAA", 2, 500);
        Overnight(kAccount, "XAB", 3, 100);
        Overnight(1002, "XABC", 1, 100);
        // The recorder replaces the real shell, so no program is started, and it reports success
        // to the dialog.
        AppCommands::SetShellExecutor(
            [this](const char* verb, const std::string& file, const std::vector<std::string>&) {
                opened.push_back(std::string(verb) + " " + file);
                return true;
            });
        dialog.show();
    }
    // The recorder holds a pointer to this fixture, so it is removed before the fixture goes.
    ~PosCheckDialog() override { AppCommands::SetShellExecutor({}); }

    // A ';' position file in the temporary folder, chosen at the next file prompt.
    std::string File(const std::string& name, const std::string& bytes)
    {
        const std::string path = temp / name;
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before the dialog reads it. Binary mode keeps the "\r\n" as written.
        std::ofstream(path, std::ios::binary) << bytes;
        prompts.AnswerPath(path);
        return path;
    }
    void Click(int id) { static_cast<QPushButton*>(dialog.Item(id))->click(); }
    CGridCtrl& Grid(List list) { return *dialog.GetGrid(list); }

    // The ';' file with one mismatch (XAA), one only in the system (XAB) and one only in the
    // file (XAD); ACC1002's XABC matches.
    void CompareSample()
    {
        // The last two columns are price and shares. XAA has 400 against the system's 500, XAD is
        // not in the system, XABC agrees at 100, and XAB is left out.
        File("ps.txt", "POSITION;F;X;X;ACC1001;2;X;XAA;X;20.5;400\r\n"
                       "POSITION;F;X;X;ACC1001;2;X;XAD;X;9.5;50\r\n"
                       "POSITION;F;X;X;ACC1002;1;X;XABC;X;12;100\r\n");
        Click(CPosCheckDlg::IDC_PENSON);
    }

    CPosCheckDlg dialog;
    std::vector<std::string> opened;
};

// Fault guarded: "1e999" was a price of infinity and "99999999999" shares their low 32 bits, and
// the lines after a bad one were compared, so the bad line's position showed as missing.
TEST_F(PosCheckDialog, AFileWithALineThatHoldsNoPositionIsNotCompared)
{
    File("bad.txt", "POSITION;F;X;X;ACC1001;2;X;XAA;X;20.5;400\r\n"
                    "POSITION;F;X;X;ACC1001;2;X;XAD;X;1e999;100\r\n"
                    "POSITION;F;X;X;ACC1001;2;X;XAE;X;abc;100\r\n"
                    "POSITION;F;X;X;ACC1001;2;X;XAF;X;20;99999999999\r\n");
    Click(CPosCheckDlg::IDC_PENSON);
    EXPECT_EQ(
        prompts.Messages(),
        std::vector<std::string>{"The file was not compared: these lines hold no position.\n"
                                 "Line 2: Price: a number from -9999999999 to 9999999999\n"
                                 "Line 3: Price: a number from -9999999999 to 9999999999\n"
                                 "Line 4: Shares: a whole number from -2147483647 to 2147483647"});
    for (List list : {List::Mismatch, List::SystemOnly, List::FileOnly})
        EXPECT_EQ(Grid(list).GetRowCount(), 1);
}

TEST_F(PosCheckDialog, ShowsTheComparisonInItsThreeGrids)
{
    EXPECT_EQ(Headings(Grid(List::Mismatch)), "ACC|Sec|Type|Our |Their|Avg");
    EXPECT_EQ(Headings(Grid(List::SystemOnly)), "ACC|Sec|Type|Our");
    EXPECT_EQ(Headings(Grid(List::FileOnly)), "ACC|Sec|Type|Their|Price");
    CompareSample();
    // The last cell is empty because the ';' file gives no average cost.
    EXPECT_EQ(Rows(Grid(List::Mismatch)), "ACC1001|XAA|2|500|400|");
    EXPECT_EQ(Rows(Grid(List::SystemOnly)), "ACC1001|XAB|3|100");
    EXPECT_EQ(Rows(Grid(List::FileOnly)), "ACC1001|XAD|2|50|9.500");
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"Open Position File"});
    // The clearing firm's files ("EXT868.ps") are listed by the picker, position texts too.
    const QString filter =
        QString::fromStdString(platform::ToQtFilter(prompts.Records()[0].caption));
    // Cuts out the patterns between the first '(' and the next ')', so only the first filter is
    // tried: "A (*.x *.y);;B (*)" gives "*.x *.y". QDir::match takes several patterns separated by
    // blanks and ignores case.
    const QString patterns = filter.section(QLatin1Char('('), 1).section(QLatin1Char(')'), 0, 0);
    for (const char* name : {"EXT868.ps", "Ext868_0105", "positions.txt"})
        EXPECT_TRUE(QDir::match(patterns, QString::fromLatin1(name))) << name;
    Grab(&dialog, "-position-check");

    // A cancelled file prompt leaves the grids cut back to their headings.
    prompts.AnswerPath("");
    Click(CPosCheckDlg::IDC_IBOSS);
    // One heading row in each of three grids makes 3.
    EXPECT_EQ(Grid(List::Mismatch).GetRowCount() + Grid(List::SystemOnly).GetRowCount() +
                  Grid(List::FileOnly).GetRowCount(),
              3);
}

TEST_F(PosCheckDialog, AWrongFileKeepsWhatWasFoundAndListsTheSystemsRest)
{
    // Reading stops at the third line. XAA before it was compared and stays as a mismatch, now
    // with the file's average of 20; XABC after it was not reached, so it is listed as held only
    // by the system although the file has it.
    File("positions1.txt", "Seq,Trader,Account,Symbol,Type,Side,Price,Shares,AvgCost\n"
                           "1,t,ACC1001,XAA,2,L,1,400,20\nnot a position\n"
                           "2,t,ACC1002,XABC,1,L,1,100,1\n");
    Click(CPosCheckDlg::IDC_SAVED);
    EXPECT_EQ(Rows(Grid(List::Mismatch)), "ACC1001|XAA|2|500|400|20");
    EXPECT_EQ(Rows(Grid(List::SystemOnly)), "ACC1001|XAB|3|100\nACC1002|XABC|1|100");
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{"WRONG FILE!"});

    prompts.Clear();
    // This path was not written, so opening it fails.
    prompts.AnswerPath(temp / "missing.txt");
    Click(CPosCheckDlg::IDC_NEW_OSI);
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{"Open File Error!"});
}

TEST_F(PosCheckDialog, CorrectionsSendTheSelectedRowsAndRemoveThem)
{
    CompareSample();
    // Row 1 is the first data row, and the columns run from 0 to the grid's last one: 5 here, 3
    // and 4 for the two grids below.
    Grid(List::Mismatch).SetSelectedRange(1, 0, 1, 5);
    prompts.Answer(IDOK);
    Click(CPosCheckDlg::IDC_UPDATE);
    Grid(List::SystemOnly).SetSelectedRange(1, 0, 1, 3);
    prompts.Answer(IDOK);
    Click(CPosCheckDlg::IDC_DELETE);
    Grid(List::FileOnly).SetSelectedRange(1, 0, 1, 4);
    prompts.Answer(IDOK);
    Click(CPosCheckDlg::IDC_INSERT);
    // One message for each of the three corrections, and the corrected rows are gone from the
    // grids.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"1102/2", "1102/2", "1102/2"}));
    EXPECT_EQ(Grid(List::Mismatch).GetRowCount() + Grid(List::SystemOnly).GetRowCount() +
                  Grid(List::FileOnly).GetRowCount(),
              3);
    EXPECT_EQ(prompts.Messages(), (std::vector<std::string>{"NOTICE:Are you sure this change?",
                                                            "NOTICE:Are you sure to delete?",
                                                            "NOTICE:Are you sure to insert?"}));
}

TEST_F(PosCheckDialog, CorrectionsAskFirstAndNeedAnAdministratorOfNoBranch)
{
    CompareSample();
    Grid(List::Mismatch).SetSelectedRange(1, 0, 1, 5);
    prompts.Answer(IDCANCEL);
    Click(CPosCheckDlg::IDC_UPDATE);
    EXPECT_EQ(Rows(Grid(List::Mismatch)), "ACC1001|XAA|2|500|400|");

    // The row is still selected from above. No answer is queued for this click: the authority is
    // checked before the question, so the question appears just once in the messages.
    LogOnAs(1);
    Click(CPosCheckDlg::IDC_UPDATE);
    EXPECT_EQ(Rows(Grid(List::Mismatch)), "ACC1001|XAA|2|500|400|");
    EXPECT_TRUE(link.sent.empty());
    EXPECT_EQ(prompts.Messages(), (std::vector<std::string>{"NOTICE:Are you sure this change?",
                                                            core::kNoPositionCheckAuthority}));
}

TEST_F(PosCheckDialog, TheFilterFileIsMadeWithACommentAndOpened)
{
    Click(CPosCheckDlg::IDC_ACC_FILTER);
    const std::string path = GetSystem().GetPath(0, "PosCheckAccFilter.txt");
    std::string bytes;
    ASSERT_TRUE(platform::LoadFile(path, bytes));
    EXPECT_EQ(bytes, "# one account name a line\r\n");
    // The file was created with its comment line and then handed to the shell, under the same
    // path.
    EXPECT_EQ(opened, std::vector<std::string>{"open " + path});

    // Include mode with that file compares nothing.
    static_cast<QComboBox*>(dialog.Item(CPosCheckDlg::IDC_FILTER_MODE))->setCurrentIndex(1);
    // The filter file holds a comment and no account name, so include mode leaves no account to
    // compare, and positions that would differ are not listed either.
    CompareSample();
    EXPECT_EQ(Grid(List::Mismatch).GetRowCount() + Grid(List::SystemOnly).GetRowCount() +
                  Grid(List::FileOnly).GetRowCount(),
              3);
}

TEST_F(PosCheckDialog, SaveWritesTheReportAndOpensIt)
{
    CompareSample();
    const std::string path = temp / "report.txt";
    prompts.AnswerPath(path);
    Click(CPosCheckDlg::IDC_SAVE);
    std::string bytes;
    ASSERT_TRUE(platform::LoadFile(path, bytes));
    // One section for each grid, in the grids' order, with commas between the cells. The mismatch
    // line ends after the file's shares and leaves out the average.
    EXPECT_EQ(bytes, "MisMatch:\r\nACC1001,XAA,2,500,400\r\n\r\nWe have:\r\nACC1001,XAB,3,100\r\n"
                     "\r\nWe Missed:\r\nACC1001,XAD,2,50,9.500\r\n");
    EXPECT_EQ(opened, std::vector<std::string>{"open " + path});
}

} // namespace
