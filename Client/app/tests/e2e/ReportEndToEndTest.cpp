// The report export in the running program against the simulated broker: the program logs on
// as admin1, trader1 has orders filled through a connection of its own, one on the training
// account, and Trade > Report writes the day's tickets, executions and orders as CSV files and
// into "Report.db" of the same folder, which the sqlite3 program then reads.
#include "AppCommands.h"
#include "AppFixture.h"
#include "COrderSession.h"
#include "CReportDlg.h"
#include "CSystem.h"
#include "FileSave.h"
#include "TraderConnection.h"
#include "st_Order.h"
#include "st_Ticket.h"
#include "st_Trade.h"
#include "tests/TestClient.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace e2e;

// Compares what the export writes with what the simulated broker holds. Snapshots of the broker's
// tickets, trades and orders are reduced to "id,symbol,qty" rows, the dialog is driven with real
// clicks and keys, and the CSV files are reduced to the same form, so the two sides can be
// compared as multisets. The snapshots must be taken after the last fill, or the files would hold
// more than the expected rows. One test fills the program's ticket store before exporting, the
// other leaves it empty and relies on the export to fetch what it needs.
class ReportEndToEnd : public AppFixture
{
protected:
    // Runs a read through the server's Run and returns the result by value. The result type needs
    // a default constructor, since the variable exists before the lambda assigns it.
    template <class F> auto OnServer(F read)
    {
        decltype(read()) value;
        broker->OrderServer()->Run([&] { value = read(); });
        return value;
    }
    // A record is expected in the export if bit 0x1000000 is clear and its symbol is not a test
    // symbol. A status of 0x1000002 is therefore left out whatever its symbol.
    static bool Reported(std::int32_t status, const std::string& symbol)
    {
        return (status & 0x1000000) == 0 && !CSystem::IsTestSymbol(symbol.c_str());
    }
    // "id,symbol,qty" of each CSV row: the columns of id, symbol and quantity.
    static std::multiset<std::string> CsvRows(const std::string& path, std::size_t symbolCol,
                                              std::size_t& lines)
    {
        std::string bytes;
        EXPECT_TRUE(platform::LoadFile(path, bytes)) << path;
        // A multiset ignores the order of the rows but still counts repeats, so a record exported
        // twice fails the comparison.
        std::multiset<std::string> rows;
        std::istringstream in(bytes);
        std::string line;
        // Reset on each call, then raised for every line after the header, including one too short
        // to give a row.
        lines = 0;
        std::getline(in, line); // the header
        while (std::getline(in, line))
        {
            // getline removes the '\n' and leaves the '\r', which proves the line ending; the next
            // step cuts it off so it does not stick to the last cell.
            EXPECT_EQ(line.back(), '\r');
            std::vector<std::string> fields;
            std::istringstream cells(line.substr(0, line.size() - 1));
            for (std::string cell; std::getline(cells, cell, ',');)
                fields.push_back(cell);
            // The quantity is the column after the symbol, so with symbolCol 11 a line needs at
            // least 13 fields.
            if (fields.size() > symbolCol + 1)
                rows.insert(fields[0] + "," + fields[symbolCol] + "," + fields[symbolCol + 1]);
            ++lines;
        }
        return rows;
    }
    // Has to build the same text as CsvRows, such as "7,XAA,100", since the two are compared as
    // strings.
    static std::string Row(std::int32_t id, const std::string& symbol, std::int32_t qty)
    {
        return std::to_string(id) + "," + symbol + "," + std::to_string(qty);
    }

    // Types the member out into the path box, so a test sets it before the dialog opens.
    void Session(CReportDlg& dialog)
    {
        for (int id : {CReportDlg::IDC_ORDERS, CReportDlg::IDC_TRADES, CReportDlg::IDC_TICKETS,
                       CReportDlg::IDC_CSV, CReportDlg::IDC_DATABASE})
        {
            auto* box = static_cast<QCheckBox*>(dialog.Item(id));
            // Clicks near the left edge, on the box itself, as the middle of a wide widget can lie
            // beyond its label. A click toggles, so the check below also requires that the box
            // started unchecked.
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
            ASSERT_TRUE(box->isChecked()) << id;
        }
        auto* path = static_cast<QLineEdit*>(dialog.Item(CReportDlg::IDC_PATH));
        // With the old text selected, the first key replaces it instead of adding to it.
        path->selectAll();
        QTest::keyClicks(path, QString::fromLatin1(out.c_str()));
        static_cast<QPushButton*>(dialog.Item(CReportDlg::IDC_EXPORT))->click();
        Grab(&dialog, "-report-exporting");
        // The export goes on after the click returns. Both conditions are awaited, so the files
        // are finished and the dialog is usable again before anything is read.
        ASSERT_TRUE(RunUntil([&] {
            return !dialog.IsExporting() && dialog.Item(CReportDlg::IDC_EXPORT)->isEnabled();
        }));
        Grab(&dialog, "-report");
        // Copied before Quit, because the tests look at the text after the dialog has closed.
        wrote = static_cast<QLabel*>(dialog.Item(CReportDlg::IDC_WROTE))->text().toStdString();
        static_cast<QPushButton*>(dialog.Item(CReportDlg::IDC_QUIT))->click();
    }

    // The CSV rows the broker's records give, training and test symbols left out.
    template <class Tickets> static std::multiset<std::string> TicketRows(const Tickets& sim)
    {
        std::multiset<std::string> rows;
        // Tickets carry the training bit in flags, where trades and orders carry it in status.
        for (const auto& k : sim)
            if (Reported(k.flags, k.symbol))
                rows.insert(Row(k.ticketId, k.symbol, k.qty));
        return rows;
    }
    template <class Trades> static std::multiset<std::string> TradeRows(const Trades& sim)
    {
        std::multiset<std::string> rows;
        for (const auto& t : sim)
            if (Reported(t.status, t.symbol))
                rows.insert(Row(t.tradeId, t.symbol, t.qty));
        return rows;
    }
    // Orders come as pairs of id and record, unlike the plain lists of tickets and trades, hence
    // the binding.
    template <class Orders> static std::multiset<std::string> OrderRows(const Orders& sim)
    {
        std::multiset<std::string> rows;
        for (const auto& [id, o] : sim)
            if (Reported(o.status, o.symbol))
                rows.insert(Row(o.orderId, o.symbol, o.qty));
        return rows;
    }
    // trader1's orders, filled, before the program under test starts.
    void DayOfFills()
    {
        ASSERT_NO_FATAL_FAILURE(TraderLogOn(trader, broker->OrderServer()->Port()));
        // Each order is sent with a number of its own, 2 and then 3.
        for (std::int32_t seq : {2, 3})
        {
            const std::int32_t id = TraderBuys(trader, seq);
            ASSERT_GT(id, 0);
            bool filled = false;
            // The fill goes through Run, like the other calls on the broker's orders, and its
            // result is carried out in a local for the check.
            broker->OrderServer()->Run([&] { filled = broker->Orders()->FillOrder(id, 100, 2.0); });
            ASSERT_TRUE(filled);
        }
    }

    simserver::test::TestClient trader;
    // The folder the reports go to.
    std::string out;
    std::string wrote; // what the dialog said of the database after the export
};

TEST_F(ReportEndToEnd, TheAdministratorExportsTheDaysRecords)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn({}, "SIM.admin1", "admin"));
    ASSERT_NO_FATAL_FAILURE(TraderLogOn(trader, broker->OrderServer()->Port()));
    // No account is passed, so this order goes to the helper's default one; its fill has to show
    // up in the export.
    const std::int32_t order = TraderBuys(trader, 2);
    ASSERT_GT(order, 0);
    // An order on the training account that its trader did not mark as training.
    const std::int32_t training = TraderBuys(trader, 3, 1003);
    ASSERT_GT(training, 0);
    for (std::int32_t id : {order, training})
    {
        bool filled = false;
        broker->OrderServer()->Run([&] { filled = broker->Orders()->FillOrder(id, 100, 2.0); });
        ASSERT_TRUE(filled);
    }
    // Taken after both fills, so these copies are the full day that the files are measured
    // against.
    const auto simTrades = OnServer([&] { return broker->Orders()->Trades(); });
    const auto simOrders = OnServer([&] { return broker->Orders()->Orders(); });
    // The program learns of the fills by message; exporting before both stores have caught up
    // would test a partial day.
    ASSERT_TRUE(RunUntil([&] {
        return TradeStore.GetCount() == static_cast<int>(simTrades.size()) &&
               OrderStore.GetCount() == static_cast<int>(simOrders.size());
    }));
    // Emptying the store first means the count awaited below is reached by the answers to this
    // query alone.
    ClearTicketStore();
    COrderSession().QueryTickets(GetSystem().GetLogonTrader().BranchId, 0);
    const auto simTickets = OnServer([&] { return broker->Orders()->Tickets(); });
    ASSERT_TRUE(
        RunUntil([&] { return TicketStore.GetCount() == static_cast<int>(simTickets.size()); }));
    // The broker marks every record of the training account.
    constexpr std::int32_t kTrainingBit = 0x1000000;
    // Reads as "if the account is 1003, the bit is set"; records of other accounts pass untested.
    for (const auto& k : simTickets)
        EXPECT_TRUE(k.account != 1003 || (k.flags & kTrainingBit)) << "ticket " << k.ticketId;
    for (const auto& t : simTrades)
        EXPECT_TRUE(t.account != 1003 || (t.status & kTrainingBit)) << "trade " << t.tradeId;
    for (const auto& [id, o] : simOrders)
        EXPECT_TRUE(o.account != 1003 || (o.status & kTrainingBit)) << "order " << id;

    // The test does not create this folder, so the export has to.
    out = folder / "reports";
    QAction* command = CMainFrame::GetMainFrame()->GetMenu().Find(CReportDlg::ID_TRADE_REPORT);
    ASSERT_NE(command, nullptr);
    ASSERT_TRUE(command->isEnabled());
    bool ran = false;
    prompts.AnswerModal(IDCANCEL, [&](void* dialog) {
        ran = true;
        Session(*static_cast<CReportDlg*>(static_cast<QDialog*>(dialog)));
    });
    ChooseAction(command);
    ASSERT_TRUE(ran);
    // No message box came up during the export.
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{});

    const std::multiset<std::string> tickets = TicketRows(simTickets);
    const std::multiset<std::string> trades = TradeRows(simTrades);
    const std::multiset<std::string> orders = OrderRows(simOrders);
    // The database leaves out tickets of zero quantity while the CSV file keeps them. Tickets of
    // 100 and 0 give two CSV lines but one table row, so this count is kept apart from
    // ticketLines.
    std::size_t dbTickets = 0;
    for (const auto& k : simTickets)
        dbTickets += Reported(k.flags, k.symbol) && k.qty != 0;
    // Two empty sets would compare equal, so each expected set must hold something first.
    ASSERT_FALSE(trades.empty());
    ASSERT_FALSE(tickets.empty());
    ASSERT_FALSE(orders.empty());
    for (const auto& t : simTrades)
    {
        if (t.orderId == order)
        {
            // The filled order's trade appears exactly once, by its own id, with the 100 shares
            // given to FillOrder.
            EXPECT_EQ(trades.count(Row(t.tradeId, "XAA", 100)), 1u);
        }
    }
    std::size_t ticketLines = 0, tradeLines = 0, orderLines = 0;
    // Columns count from 0: the symbol is at 11 and the quantity at 12 in all three files.
    EXPECT_EQ(CsvRows(out + "/Tickets.csv", 11, ticketLines), tickets);
    EXPECT_EQ(CsvRows(out + "/Trades.csv", 11, tradeLines), trades);
    EXPECT_EQ(CsvRows(out + "/Orders.csv", 11, orderLines), orders);
    for (const char* file : {"/Tickets.csv", "/Trades.csv", "/Orders.csv"})
    {
        std::string text;
        ASSERT_TRUE(platform::LoadFile(out + file, text));
        // The commas on both sides make this match a whole cell and not part of a longer value.
        EXPECT_EQ(text.find(",TRN1003,"), std::string::npos) << file;
    }
    EXPECT_EQ(wrote, "Database written: " + out + "/Report.db");

    // Any SQLite tool reads the tables.
    QProcess sqlite;
    // Needs the sqlite3 program on the path. The three selects print one count per line, in the
    // order the expected text below is built.
    sqlite.start(QStringLiteral("sqlite3"),
                 {QString::fromStdString(out + "/Report.db"),
                  QStringLiteral("select count(*) from rpttickets; select count(*) from "
                                 "rpttrades; select count(*) from rptOrders;")});
    // Also fails if the program could not be started.
    ASSERT_TRUE(sqlite.waitForFinished(10000));
    EXPECT_EQ(sqlite.exitCode(), 0) << sqlite.readAllStandardError().toStdString();
    EXPECT_EQ(sqlite.readAllStandardOutput().toStdString(), std::to_string(dbTickets) + "\n" +
                                                                std::to_string(tradeLines) + "\n" +
                                                                std::to_string(orderLines) + "\n");
}

// An export run right after the logon wrote no tickets, without a word: the ticket store is
// filled only when asked for. The export asks, waits for the answers, and holds the whole day.
TEST_F(ReportEndToEnd, AnExportRightAfterTheLogonHoldsTheWholeDay)
{
    // The broker starts without the program, so the orders are filled before anyone logs on as
    // administrator.
    ASSERT_NO_FATAL_FAILURE(StartBroker());
    ASSERT_NO_FATAL_FAILURE(DayOfFills());
    const auto simTickets = OnServer([&] { return broker->Orders()->Tickets(); });
    const auto simTrades = OnServer([&] { return broker->Orders()->Trades(); });
    const auto simOrders = OnServer([&] { return broker->Orders()->Orders(); });
    // Guards the later comparison: without tickets, an export that wrote none would pass.
    ASSERT_FALSE(TicketRows(simTickets).empty());

    // The logon answers must be in place before InitInstance.
    ScriptLogon("SIM.admin1", "admin");
    app = std::make_unique<CPelmoraApp>();
    ASSERT_TRUE(app->InitInstance(folder.Path().c_str()));
    ASSERT_TRUE(RunUntil(LoggedOn));
    // Confirms the starting condition; with tickets already here, the test would not show that the
    // export fetches them itself.
    EXPECT_EQ(TicketStore.GetCount(), 0) << "nothing has asked for the tickets yet";

    out = folder / "day";
    bool ran = false;
    prompts.AnswerModal(IDCANCEL, [&](void* dialog) {
        ran = true;
        Session(*static_cast<CReportDlg*>(static_cast<QDialog*>(dialog)));
    });
    ChooseAction(CMainFrame::GetMainFrame()->GetMenu().Find(CReportDlg::ID_TRADE_REPORT));
    ASSERT_TRUE(ran);
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{});
    std::size_t lines = 0;
    // The line counts are not used in this test; the variable is there because CsvRows requires
    // one.
    EXPECT_EQ(CsvRows(out + "/Tickets.csv", 11, lines), TicketRows(simTickets));
    EXPECT_EQ(CsvRows(out + "/Trades.csv", 11, lines), TradeRows(simTrades));
    EXPECT_EQ(CsvRows(out + "/Orders.csv", 11, lines), OrderRows(simOrders));
}

} // namespace
