/*
 * Drives the report dialog with clicks and keys against a scripted order server, then checks the
 * written files, saved settings, messages and opened paths. An export passes through stages the
 * tests can stop between: the click asks the link and leaves a callback there, Answer runs that
 * callback, Started delivers the queued start, and WaitDone runs events until the work has ended.
 * The fixture hands the link and the shell opener to global setters and takes both back in its
 * destructor, because they refer to its own members.
 */
#include "CReportDlg.h"

#include "AdminWndFixture.h"
#include "AppCommands.h"
#include "CSystem.h"
#include "FileSave.h"
#include "Folders.h"
#include "GrabShot.h"
#include "OrderServerLink.h"
#include "st_Ticket.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <sqlite3.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <ostream>
#include <vector>

namespace {

using admintest::AdminWndFixture;

// An order server that is logged on and answers when the test says so; it keeps the types of
// the requests it took.
class AnsweringLink : public net::OrderServerLink
{
public:
    bool IsLoggedOn() const override { return loggedOn; }
    bool QueuePkg(const char* packet) override
    {
        std::uint16_t type;
        std::memcpy(&type, packet + 2, 2);
        types.push_back(type);
        return true;
    }
    bool AwaitAnswers(std::function<void(bool)> done) override
    {
        // Logged off, the callback is dropped and will never run; the false return is all the
        // caller learns.
        if (!loggedOn)
            return false;
        waits.push_back(std::move(done));
        return true;
    }
    void Answer(bool answered)
    {
        // The waits are moved out before the first callback runs. A callback that registers
        // another wait then appends to the emptied member, not to the vector being walked, and is
        // answered by the next call.
        std::vector<std::function<void(bool)>> taken;
        taken.swap(waits);
        for (auto& done : taken)
            done(answered);
    }

    bool loggedOn = true;
    std::vector<std::function<void(bool)>> waits;
    std::vector<std::uint16_t> types;
};

// The dialog over one ticket, one trade and one order of trader1, with the shell's opener
// recorded.
class ReportDialog : public AdminWndFixture
{
protected:
    ReportDialog()
    {
        ClearTicketStore();
        st_Ticket ticket{};
        ticket.TicketID = 1;
        ticket.TradeID = 7001;
        ticket.Trader = kTrader;
        ticket.Account = kAccount;
        ticket.qty = 100;
        std::strcpy(ticket.symb, "XAA");
        ticket.Upsert(st_Ticket::kFullMask);
        MakeTrade(0).Upsert(st_Trade::kFullMask);
        Store(MakeOrder(9001));
        AppCommands::SetShellExecutor(
            [this](const char* verb, const std::string& file, const std::vector<std::string>&) {
                opened.push_back(std::string(verb) + " " + file);
                return true;
            });
        net::SetOrderServerLink(&link);
    }
    // The link and the lambda are withdrawn before the members go, as the globals would otherwise
    // keep pointing into a destroyed fixture.
    ~ReportDialog() override
    {
        net::SetOrderServerLink(nullptr);
        AppCommands::SetShellExecutor({});
        ClearTicketStore();
        FreeTrades();
        FreeStoredOrders();
    }

    // Brings a box to the wanted state whatever it was before: a box already ticked from saved
    // settings is not clicked again, which would clear it.
    void Check(CReportDlg& dialog, int id, bool on)
    {
        auto* box = static_cast<QCheckBox*>(dialog.Item(id));
        // The click lands 4 pixels from the left at half height, on the indicator, since the
        // middle of a wide box can lie beyond its label, where Qt ignores the click.
        if (box->isChecked() != on)
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
        ASSERT_EQ(box->isChecked(), on);
    }
    void SetPath(CReportDlg& dialog, const std::string& path)
    {
        auto* edit = static_cast<QLineEdit*>(dialog.Item(CReportDlg::IDC_PATH));
        // Selecting everything lets the first key replace the old path. An empty path types no
        // key, so the old text would stay.
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(path.c_str()));
    }
    // Export, answered by the order server at once.
    void Export(CReportDlg& dialog)
    {
        // The order matters: the answer reaches only waits that are already registered. If the
        // dialog refused to export, there is none and the answer does nothing.
        Ask(dialog);
        link.Answer(true);
    }
    static void Ask(CReportDlg& dialog)
    {
        static_cast<QPushButton*>(dialog.Item(CReportDlg::IDC_EXPORT))->click();
    }
    // The queued start of an answered export.
    static void Started(CReportDlg& dialog)
    {
        // Only queued calls addressed to this dialog are delivered. The full event loop is not
        // run, so a test can look at the dialog between the start and the end of the work.
        QCoreApplication::sendPostedEvents(&dialog, QEvent::MetaCall);
    }
    static bool WaitDone(CReportDlg& dialog)
    {
        // Waiting runs the event loop, which the worker needs for its rows, and gives up with
        // false after 10 seconds. The button is part of the condition because it is also disabled
        // while the answers are still awaited, before the work starts.
        auto* button = dialog.Item(CReportDlg::IDC_EXPORT);
        return QTest::qWaitFor([&] { return !dialog.IsExporting() && button->isEnabled(); }, 10000);
    }
    static std::string Cfg(const char* key)
    {
        const char* value = GetSystem().ReadCfgStr("REPORT", key);
        return value ? value : "";
    }

    std::vector<std::string> opened;
    AnsweringLink link;
};

TEST_F(ReportDialog, ExportsTheCheckedItemsAndOpensWhatItWrote)
{
    const std::string out = temp / "reports/day";
    CReportDlg dialog;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Report");
    // Nothing saved yet: every box clear and the configuration folder shown.
    EXPECT_EQ(static_cast<QLineEdit*>(dialog.Item(CReportDlg::IDC_PATH))->text().toStdString(),
              temp.Path());
    for (int id : {CReportDlg::IDC_ORDERS, CReportDlg::IDC_TRADES, CReportDlg::IDC_TICKETS,
                   CReportDlg::IDC_CSV, CReportDlg::IDC_DATABASE, CReportDlg::IDC_OPEN_AFTER})
        Check(dialog, id, true);
    SetPath(dialog, out);
    GrabShot(&dialog, "-idle");
    Export(dialog);
    Started(dialog);
    EXPECT_FALSE(dialog.Item(CReportDlg::IDC_EXPORT)->isEnabled());
    EXPECT_FALSE(dialog.Item(CReportDlg::IDC_QUIT)->isEnabled());
    GrabShot(&dialog, "-exporting");
    ASSERT_TRUE(WaitDone(dialog));

    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{});
    EXPECT_EQ(opened, (std::vector<std::string>{
                          "open " + out + "/Tickets.csv", "open " + out + "/Orders.csv",
                          "open " + out + "/Trades.csv", "open " + out + "/Report.db"}));
    EXPECT_EQ(static_cast<QLabel*>(dialog.Item(CReportDlg::IDC_WROTE))->text().toStdString(),
              "Database written: " + out + "/Report.db");
    // Six ticked boxes give six set bits, 0 to 2 and 24 to 26, saved as decimal text: 7 +
    // 117440512 = 117440519.
    EXPECT_EQ(Cfg("FLAG"), std::to_string(0x7000007));
    EXPECT_EQ(Cfg("PATH"), out);

    // The saved settings come back with the next dialog.
    CReportDlg again;
    EXPECT_TRUE(static_cast<QCheckBox*>(again.Item(CReportDlg::IDC_DATABASE))->isChecked());
    EXPECT_FALSE(static_cast<QCheckBox*>(again.Item(CReportDlg::IDC_TRAINING))->isChecked());
    EXPECT_EQ(static_cast<QLineEdit*>(again.Item(CReportDlg::IDC_PATH))->text().toStdString(), out);
}

TEST_F(ReportDialog, InvalidDirectoryExportsAndSavesNothing)
{
    // A plain file with this name makes it impossible to create a folder below it.
    platform::WriteWholeFile(temp / "plain", "x");
    CReportDlg dialog;
    Check(dialog, CReportDlg::IDC_CSV, true);
    Check(dialog, CReportDlg::IDC_ORDERS, true);
    SetPath(dialog, temp / "plain/sub");
    Export(dialog);
    EXPECT_FALSE(dialog.IsExporting());
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{"Invalid Directory!"});
    EXPECT_EQ(Cfg("FLAG"), "");
    EXPECT_EQ(Cfg("PATH"), "");
}

TEST_F(ReportDialog, EveryBoxClearCreatesTheFolderAndSavesFlagZero)
{
    const std::string out = temp / "empty/run";
    CReportDlg dialog;
    SetPath(dialog, out);
    Export(dialog);
    ASSERT_TRUE(WaitDone(dialog));
    EXPECT_EQ(platform::FolderNames(out), std::vector<std::string>{});
    EXPECT_EQ(platform::FolderNames(temp / "empty"), std::vector<std::string>{"run"});
    EXPECT_EQ(Cfg("FLAG"), "0");
    EXPECT_EQ(Cfg("PATH"), out);
    EXPECT_TRUE(opened.empty());
}

// Guards a close while an export runs: the worker waits on the GUI thread for each batch of
// rows, so the closing dialog must stop it, not wait for it, and the tables keep the last
// export.
TEST_F(ReportDialog, ClosingDuringAnExportStopsItAndKeepsTheTables)
{
    const std::string out = temp / "reports";
    {
        // This first export also saves its boxes and path, which is why the second dialog below
        // can export without setting them. The scope ends this dialog before the other one is
        // built.
        CReportDlg dialog;
        Check(dialog, CReportDlg::IDC_ORDERS, true);
        Check(dialog, CReportDlg::IDC_DATABASE, true);
        SetPath(dialog, out);
        Export(dialog);
        ASSERT_TRUE(WaitDone(dialog));
    }
    Store(MakeOrder(9002));
    {
        CReportDlg dialog;
        Export(dialog);
        Started(dialog);
        // The block ends with the export still running, so the destructor has to stop the worker.
        EXPECT_TRUE(dialog.IsExporting());
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((out + "/Report.db").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* query = nullptr;
    // Joining all order ids into one text shows lost and added rows alike: an export that had gone
    // through would have put 9002 beside 9001.
    ASSERT_EQ(
        sqlite3_prepare_v2(db, "select group_concat(orderid) from rptOrders", -1, &query, nullptr),
        SQLITE_OK);
    ASSERT_EQ(sqlite3_step(query), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(query, 0)), "9001");
    sqlite3_finalize(query);
    sqlite3_close(db);
}

// An export right after the logon wrote no tickets, without a word: they are loaded only when
// asked for. The export asks for them and waits for the server's answers before it reads.
TEST_F(ReportDialog, TheExportAsksForTheTicketsAndWaitsForTheAnswers)
{
    const std::string out = temp / "asked";
    CReportDlg dialog;
    Check(dialog, CReportDlg::IDC_TICKETS, true);
    Check(dialog, CReportDlg::IDC_CSV, true);
    SetPath(dialog, out);
    Ask(dialog);
    EXPECT_EQ(link.types, std::vector<std::uint16_t>{1022});
    ASSERT_EQ(link.waits.size(), 1u);
    EXPECT_TRUE(dialog.IsLoading());
    EXPECT_FALSE(dialog.Item(CReportDlg::IDC_EXPORT)->isEnabled());
    EXPECT_TRUE(dialog.Item(CReportDlg::IDC_QUIT)->isEnabled());
    Started(dialog);
    EXPECT_FALSE(platform::FileExists(out + "/Tickets.csv")) << "written before the answers";

    // A second ticket arrives with the answers.
    st_Ticket ticket{};
    ticket.TicketID = 2;
    ticket.Trader = kTrader;
    ticket.Account = kAccount;
    ticket.qty = 50;
    std::strcpy(ticket.symb, "XAB");
    ticket.Upsert(st_Ticket::kFullMask);
    // Stored after the click but before this answer, the second ticket reaches the file only if
    // the rows are read after the answer.
    link.Answer(true);
    ASSERT_TRUE(WaitDone(dialog));
    std::string csv;
    ASSERT_TRUE(platform::LoadFile(out + "/Tickets.csv", csv));
    EXPECT_NE(csv.find(",XAB,50,"), std::string::npos) << csv;
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{});
}

// What the export could not wait for is said after it, never passed over.
struct MissingCase
{
    const char* name;
    bool loggedOn;
    bool answered;
    const char* message;
};

// googletest finds this by argument-dependent lookup and prints the name in failures instead of
// the raw bytes of the struct.
void PrintTo(const MissingCase& row, std::ostream* out)
{
    *out << row.name;
}

class ReportMissing : public ReportDialog, public ::testing::WithParamInterface<MissingCase>
{
};

TEST_P(ReportMissing, AnExportThatCouldNotWaitSaysWhatItMayMiss)
{
    link.loggedOn = GetParam().loggedOn;
    CReportDlg dialog;
    Check(dialog, CReportDlg::IDC_TICKETS, true);
    Check(dialog, CReportDlg::IDC_CSV, true);
    SetPath(dialog, temp / "partial");
    Ask(dialog);
    link.Answer(GetParam().answered);
    ASSERT_TRUE(WaitDone(dialog));
    // The file is written with the rows at hand in both cases; the message comes in addition to
    // the export, not in its place.
    EXPECT_TRUE(platform::FileExists(temp / "partial/Tickets.csv"));
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{GetParam().message});
}

INSTANTIATE_TEST_SUITE_P(
    Links, ReportMissing,
    ::testing::Values(MissingCase{"NotConnected", false, false, ReportExport::kNotConnected},
                      MissingCase{"LostOnTheWay", true, false, ReportExport::kConnectionLost}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(ReportDialog, BrowsePutsTheChosenFolderIntoThePath)
{
    CReportDlg dialog;
    // Prepared before the click, as the folder prompt is answered inside it.
    prompts.AnswerPath("/srv/reports");
    static_cast<QPushButton*>(dialog.Item(CReportDlg::IDC_BROWSE))->click();
    EXPECT_EQ(static_cast<QLineEdit*>(dialog.Item(CReportDlg::IDC_PATH))->text().toStdString(),
              "/srv/reports");
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"folder for report files:"});
}

} // namespace
