// The position check in the running program against the simulated broker: the program logs on
// as admin1 and opens Admin > PositionCheck; files of each layout written from the simulator's
// positions (one share count changed, one position left out, one added) are compared, the
// report saved, and the differences corrected, which trader1, a second connection, receives.
#include "AppCommands.h"
#include "AppFixture.h"
#include "CGridCtrl.h"
#include "CPosCheckDlg.h"
#include "FileSave.h"
#include "OptionCode.h"
#include "TraderConnection.h"
#include "st_Account.h"
#include "tests/TestClient.h"

#include <QPushButton>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace e2e;
using Kind = PositionFile::Kind;
using List = PositionCheck::List;

// Checks the position comparison from the file on disk to the trader's connection. The fixture
// turns the simulator's positions into a file with three planned differences, queues its path as
// the answer to the file prompt, clicks the dialog's button and compares the text of the three
// grids. The corrections then travel the other way: grid row, request to the simulator, changed
// record, packet to the trader. The program must have loaded its positions before the dialog is
// used, and the trader must be connected before the first correction, or it would not hear it.
class PositionCheckEndToEnd : public AppFixture
{
protected:
    // The copy is made inside Run, and the return relies on Run having finished by then; callers
    // get a snapshot that later corrections do not change.
    std::vector<simserver::SimPosition> SimPositions()
    {
        std::vector<simserver::SimPosition> positions;
        broker->OrderServer()->Run([&] { positions = broker->Orders()->Positions(); });
        return positions;
    }
    // Returns the first match on account and symbol, the type not being compared, or null. The
    // pointer points into the caller's vector, so that vector has to outlive it.
    const simserver::SimPosition* SimPosition(const std::vector<simserver::SimPosition>& all,
                                              int32_t account, const char* symbol)
    {
        for (const auto& p : all)
            if (p.accountId == account && p.symbol == symbol)
                return &p;
        return nullptr;
    }

    // One line of a position file in the kind's layout.
    static std::string FileLine(Kind kind, int seq, const std::string& account,
                                const std::string& symbol, int type, int shares, double price)
    {
        // Type 3 is written as a negative count in the Iboss, NewOsi and Penson layouts, so 100
        // shares become -100. The Saved layout writes the plain count and leaves the distinction
        // to its type column.
        const int written = type == 3 ? -shares : shares;
        char text[256];
        switch (kind)
        {
        case Kind::Iboss:
            std::snprintf(text, sizeof text, "1,%s,%d,C%d,DESC,%s,L,E,%d,USD,%g\r\n",
                          account.c_str(), type, seq, symbol.c_str(), written, price);
            break;
        case Kind::NewOsi:
            // The layout writes options without their '+'.
            std::snprintf(text, sizeof text, "1,%s,%d,C%d,%s,L,%d,E,USD,%g\r\n", account.c_str(),
                          type, seq, symbol.c_str() + (symbol[0] == '+' ? 1 : 0), written, price);
            break;
        // A symbol that parses as an option gets a placeholder OPT plus the sequence number in the
        // symbol field, and its root, strike, C or P and date as extra fields at the end. Account,
        // type, price and count stay in the same fields as on a stock line.
        case Kind::Penson: {
            char root[8] = "";
            int side = 0, year = 0, month = 0, day = 0;
            double strike = 0;
            if (ParseOptionCode(symbol.c_str(), root, sizeof root, side, year, month, day, strike))
                std::snprintf(text, sizeof text,
                              "POSITION;F;X;X;%s;%d;X;OPT%d;X;%g;%d;%s;%g;%s;%04d%02d%02d\r\n",
                              account.c_str(), type, seq, price, written, root, strike,
                              side ? "C" : "P", year, month, day);
            else
                std::snprintf(text, sizeof text, "POSITION;F;X;X;%s;%d;X;%s;X;%g;%d\r\n",
                              account.c_str(), type, symbol.c_str(), price, written);
            break;
        }
        // The fields follow the header that WriteFile puts first: the fixed 0 is the Price column,
        // and the price passed in lands in AvgCost.
        case Kind::Saved:
            std::snprintf(text, sizeof text, "%d,trader,%s,%s,%d,L,0,%d,%g\r\n", seq,
                          account.c_str(), symbol.c_str(), type, shares, price);
            break;
        }
        return text;
    }

    // The simulator's overnight positions as a file of the kind: ACC1001's XAA at 450 shares,
    // ACC1002's XABC left out, ACC1001's XAD of 70 added; the training account's left out.
    std::string WriteFile(Kind kind)
    {
        // Saved names its nine columns, Penson has no heading line at all, and the other two share
        // one.
        std::string bytes = kind == Kind::Saved    ? "Seq,Trader,Account,Symbol,Type,Side,Price,"
                                                     "Shares,AvgCost\r\n"
                            : kind == Kind::Penson ? ""
                                                   : "Firm,Account,Type,Cusip,...\r\n";
        // Raised before each line is written, so lines number from 1 and no two placeholder codes
        // in a file are alike.
        int seq = 0;
        for (const auto& p : SimPositions())
        {
            char name[12];
            GetAccountName(p.accountId, name);
            // A record with no overnight shares has nothing to compare; a deleted position stays
            // in the simulator as such a record. Dropping XABC is what produces the row in the
            // SystemOnly grid.
            if (p.initShares == 0 || p.accountId == 1003 || p.symbol == "XABC")
                continue;
            // The system holds 500, so writing 450 gives the mismatch row "500|450".
            const int shares = p.accountId == 1001 && p.symbol == "XAA" ? 450 : p.initShares;
            bytes += FileLine(kind, ++seq, name, p.symbol, p.type, shares, 20.5);
        }
        // The simulator has no such overnight position, which makes this the one row of the
        // FileOnly grid.
        bytes += FileLine(kind, ++seq, "ACC1001", "XAD", 2, 70, 9.5);
        const std::string path = folder / ("positions" + std::to_string(static_cast<int>(kind)));
        // Binary mode keeps the "\r\n" endings as written. The unnamed stream closes at the end of
        // the statement, so the file is complete before its path is handed out.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // Joins cells with '|' and rows with a line break. Row 0 is the heading and is skipped, so a
    // grid without data gives an empty string.
    static std::string Rows(CGridCtrl& grid)
    {
        std::string out;
        for (int row = 1; row < grid.GetRowCount(); ++row)
        {
            if (!out.empty())
                out += "\n";
            for (int col = 0; col < grid.GetColumnCount(); ++col)
                out += (col ? "|" : "") + grid.GetItemText(row, col);
        }
        return out;
    }
    // The two line breaks are added even around empty grids, so a row that turns up in the wrong
    // grid changes the text.
    static std::string Grids(CPosCheckDlg& dialog)
    {
        return Rows(*dialog.GetGrid(List::Mismatch)) + "\n" +
               Rows(*dialog.GetGrid(List::SystemOnly)) + "\n" +
               Rows(*dialog.GetGrid(List::FileOnly));
    }
    // The cast is unchecked: the id has to belong to a push button. The click's handler runs
    // before this returns, which lets callers read the grids at once.
    static void Click(CPosCheckDlg& dialog, int id)
    {
        static_cast<QPushButton*>(dialog.Item(id))->click();
    }

    // The e2e:: prefix is needed, since this member hides the free function of the same name.
    void TraderLogOn() { e2e::TraderLogOn(trader, broker->OrderServer()->Port()); }

    // The position changes the simulator received: their masks.
    std::vector<int> PositionMasks()
    {
        std::vector<int> masks;
        // Counts requests of type 1102 whose byte 4 is 2. The mask is in bytes 5 and 6, low byte
        // first, so 1F 00 reads as 31; the size test keeps both reads in bounds.
        for (const simserver::Request& r : broker->OrderServer()->Requests())
            if (r.type == 1102 && r.bytes.size() >= 7 && r.bytes[4] == 2)
                masks.push_back(r.bytes[5] | r.bytes[6] << 8);
        return masks;
    }

    // Runs the dialog's session: the four comparisons, the report, the filter file and the
    // corrections.
    void Session(CPosCheckDlg& dialog)
    {
        const struct
        {
            Kind kind;
            int button;
            // The expected text of Grids, one row per grid: mismatch, system only, file only. Just
            // the Saved layout fills the mismatch row's last cell, and it shows the price as 9.5
            // where the others show 9.500.
            const char* grids;
        } kCompares[] = {
            {Kind::Iboss, CPosCheckDlg::IDC_IBOSS,
             "ACC1001|XAA|2|500|450|\nACC1002|XABC|1|100\nACC1001|XAD|2|70|9.500"},
            {Kind::NewOsi, CPosCheckDlg::IDC_NEW_OSI,
             "ACC1001|XAA|2|500|450|\nACC1002|XABC|1|100\nACC1001|XAD|2|70|9.500"},
            {Kind::Penson, CPosCheckDlg::IDC_PENSON,
             "ACC1001|XAA|2|500|450|\nACC1002|XABC|1|100\nACC1001|XAD|2|70|9.500"},
            {Kind::Saved, CPosCheckDlg::IDC_SAVED,
             "ACC1001|XAA|2|500|450|20.5\nACC1002|XABC|1|100\nACC1001|XAD|2|70|9.5"},
        };
        // The four comparisons share one dialog, so each also proves that the rows of the one
        // before were replaced.
        for (const auto& c : kCompares)
        {
            // The answer has to be queued before the click, because the click itself asks for the
            // path.
            prompts.AnswerPath(WriteFile(c.kind));
            Click(dialog, c.button);
            EXPECT_EQ(Grids(dialog), c.grids) << static_cast<int>(c.kind);
        }
        dialog.resize(1100, 420);
        Grab(&dialog, "-position-check");

        // The report covers the last comparison, the Saved one, which is still in the grids. Its
        // mismatch line ends at the two share counts, without the 20.5 the grid shows.
        const std::string report = folder / "report.txt";
        prompts.AnswerPath(report);
        Click(dialog, CPosCheckDlg::IDC_SAVE);
        std::string bytes;
        EXPECT_TRUE(platform::LoadFile(report, bytes));
        EXPECT_EQ(bytes, "MisMatch:\r\nACC1001,XAA,2,500,450\r\n\r\nWe have:\r\nACC1002,XABC,1,"
                         "100\r\n\r\nWe Missed:\r\nACC1001,XAD,2,70,9.5\r\n");
        Click(dialog, CPosCheckDlg::IDC_ACC_FILTER);
        // Saving also opened the report, so it comes first in the list and the filter file second.
        // The match is exact: any further file opened would fail it.
        EXPECT_EQ(opened, (std::vector<std::string>{
                              "open " + report,
                              "open " + GetSystem().GetPath(0, "PosCheckAccFilter.txt")}));

        // The order of the pairs fixes the order of the masks the test expects later: update,
        // delete, insert.
        for (const auto& [list, button] : {std::pair{List::Mismatch, CPosCheckDlg::IDC_UPDATE},
                                           std::pair{List::SystemOnly, CPosCheckDlg::IDC_DELETE},
                                           std::pair{List::FileOnly, CPosCheckDlg::IDC_INSERT}})
        {
            CGridCtrl& grid = *dialog.GetGrid(list);
            // Selects the whole of row 1, the one data row in each grid.
            grid.SetSelectedRange(1, 0, 1, grid.GetColumnCount() - 1);
            // Queued ahead of the click, which asks for confirmation before it sends the
            // correction.
            prompts.Answer(IDOK);
            Click(dialog, button);
            // One row left means just the heading: the corrected row is gone from the grid.
            EXPECT_EQ(grid.GetRowCount(), 1);
        }
        Click(dialog, CPosCheckDlg::IDC_QUIT);
    }

    simserver::test::TestClient trader;
    // "verb file" for each file the program asked the shell to open, in order.
    std::vector<std::string> opened;
};

TEST_F(PositionCheckEndToEnd, TheAdministratorComparesReportsAndCorrectsOvernightPositions)
{
    // A fatal failure inside a helper returns from that helper alone; the macro stops the test
    // here as well.
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn({}, "SIM.admin1", "admin"));
    const std::size_t count = SimPositions().size();
    // Comparing before the store is full would list positions not yet received as differences.
    ASSERT_TRUE(RunUntil([&] { return PositionStore.GetCount() == static_cast<int>(count); }));
    ASSERT_NO_FATAL_FAILURE(TraderLogOn());
    // Stands in for the shell, so that no viewer starts, and reports success to the program.
    AppCommands::SetShellExecutor(
        [this](const char* verb, const std::string& file, const std::vector<std::string>&) {
            opened.push_back(std::string(verb) + " " + file);
            return true;
        });

    QAction* command = CMainFrame::GetMainFrame()->GetMenu().Find(CPosCheckDlg::ID_POSITION_CHECK);
    ASSERT_NE(command, nullptr);
    ASSERT_TRUE(command->isEnabled());
    // Without this flag the test could pass over a dialog that never opened, with none of
    // Session's checks run.
    bool ran = false;
    prompts.AnswerModal(IDCANCEL, [&](void* dialog) {
        ran = true;
        Session(*static_cast<CPosCheckDlg*>(static_cast<QDialog*>(dialog)));
    });
    ChooseAction(command);
    // The executor captures this fixture, so it is taken out before the fixture goes away.
    AppCommands::SetShellExecutor({});
    ASSERT_TRUE(ran);

    // The simulator took the corrections with their masks, and trader1 hears of each.
    ASSERT_TRUE(RunUntil([&] { return PositionMasks().size() == 3; }));
    // Update and delete carry 31; the insert carries 63, the same bits and one more, 32.
    EXPECT_EQ(PositionMasks(), (std::vector<int>{31, 31, 63}));
    const auto sim = SimPositions();
    ASSERT_NE(SimPosition(sim, 1001, "XAA"), nullptr);
    EXPECT_EQ(SimPosition(sim, 1001, "XAA")->initShares, 450);
    ASSERT_NE(SimPosition(sim, 1002, "XABC"), nullptr);
    // A deletion leaves the record in place with zero shares, hence the non-null check before it.
    EXPECT_EQ(SimPosition(sim, 1002, "XABC")->initShares, 0);
    ASSERT_NE(SimPosition(sim, 1001, "XAD"), nullptr);
    EXPECT_EQ(SimPosition(sim, 1001, "XAD")->initShares, 70);
    EXPECT_EQ(SimPosition(sim, 1001, "XAD")->double5, 9.5);
    // A set, because the order of arrival does not matter; a repeated packet would still fail,
    // leaving fewer than three entries.
    std::set<std::string> heard;
    for (int i = 0; i < 3; ++i)
    {
        auto packet = trader.NextOfType(1002);
        ASSERT_TRUE(packet);
        // The record starts after the packet's first four bytes.
        simserver::WireReader in(*packet, 4);
        simserver::SimPosition p;
        simserver::DecodeRecord(in, p);
        heard.insert(p.symbol + " " + std::to_string(p.initShares));
    }
    EXPECT_EQ(heard, (std::set<std::string>{"XAA 450", "XABC 0", "XAD 70"}));
    // The program's store has them too.
    ASSERT_TRUE(RunUntil([] {
        // Null until the insert has come back to the program, so both conditions are polled.
        const st_Position* p = GetPosition(1001, "XAD", 2);
        return p != nullptr && p->InitShare == 70;
    }));
}

// The README's samples in demo/positioncheck: each layout's file holds lines that match the
// demo's overnight positions, one that differs and one the system lacks, and leaves the
// option position out.
TEST_F(PositionCheckEndToEnd, TheDemosSampleFilesShowEachKindOfDifference)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn({}, "SIM.admin1", "admin"));
    const std::size_t count = SimPositions().size();
    ASSERT_TRUE(RunUntil([&] { return PositionStore.GetCount() == static_cast<int>(count); }));
    // XABC differs, 100 in the system against 150 in the file; the option is in the system alone;
    // XAD is in the file alone.
    const std::string differences = "ACC1002|XABC|1|100|150|\n"
                                    "ACC1001|+XAA^F1H25|2|10\n"
                                    "ACC2001|XAD|2|300|9.500";
    const struct
    {
        const char* file;
        int button;
        std::string grids;
    } kSamples[] = {
        {"iboss.txt", CPosCheckDlg::IDC_IBOSS, differences},
        {"newosi.txt", CPosCheckDlg::IDC_NEW_OSI, differences},
        {"penson.txt", CPosCheckDlg::IDC_PENSON, differences},
        {"positions-demo.txt", CPosCheckDlg::IDC_SAVED,
         "ACC1002|XABC|1|100|150|12.25\nACC1001|+XAA^F1H25|2|10\nACC2001|XAD|2|300|9.5"},
    };
    bool ran = false;
    prompts.AnswerModal(IDCANCEL, [&](void* d) {
        ran = true;
        auto& dialog = *static_cast<CPosCheckDlg*>(static_cast<QDialog*>(d));
        for (const auto& sample : kSamples)
        {
            // The folder macro is joined without a separator, so its value has to end in a slash.
            prompts.AnswerPath(std::string(PELMORA_DEMO_FOLDER) + "positioncheck/" + sample.file);
            Click(dialog, sample.button);
            EXPECT_EQ(Grids(dialog), sample.grids) << sample.file;
        }
        Click(dialog, CPosCheckDlg::IDC_QUIT);
    });
    ChooseAction(CMainFrame::GetMainFrame()->GetMenu().Find(CPosCheckDlg::ID_POSITION_CHECK));
    EXPECT_TRUE(ran);
}

} // namespace
