/*
 * Checks a report export end to end: tickets, trades and orders are put into the model's stores,
 * an export runs into a temporary folder, and the CSV files, the SQLite tables and the returned
 * steps are compared with exact text. An export has two phases that the tests use separately.
 * Collect fixes which records belong to it, and Run looks those records up batch by batch, writes
 * them and returns the messages and openings for its caller. Records must therefore be stored
 * before Collect, while a change made between the two phases shows what Run reads late. The stores
 * outlive a single test, so the fixture empties them before and after each one.
 */
#include "ReportExport.h"

#include "AdminModelFixture.h"
#include "CSystem.h"
#include "FileSave.h"
#include "TempFolder.h"
#include "st_Ticket.h"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using admintest::AdminModelFixture;
using Step = ReportExport::Step;

// Names the kinds of record alone. A test adds kCsv, kDb or both to choose where they are written.
constexpr std::uint32_t kAllItems =
    ReportSettings::kTickets | ReportSettings::kTrades | ReportSettings::kOrders;
constexpr std::uint32_t kCsv = ReportSettings::kCsv;
constexpr std::uint32_t kDb = ReportSettings::kDatabase;

class ReportExportTest : public AdminModelFixture
{
protected:
    // The server's clock runs 18:13:20 on 2023-11-14 at kNow, whatever the local zone.
    static constexpr std::int32_t kNow = 1700000000;

    ReportExportTest()
    {
        // 1700000000 is 22:13:20 UTC, so this server clock is four hours behind UTC. A time
        // formatted in UTC would read 22:13:20 instead of the expected 18:13:20.
        GetSystem().GetServerClock().SetServerTime(kNow, 2023, 11, 14, 18, 13, 20);
        Clear();
    }
    ~ReportExportTest() override { Clear(); }
    // Static because it touches only the shared stores. Tests that loop over several cases also
    // call it between rounds, so that one round's records don't reach the next.
    static void Clear()
    {
        ClearTicketStore();
        FreeTrades();
        FreeStoredOrders();
    }

    // A buy of trader1 on ACC1001 (branch HQ, route SIMX) of trade 7001, stored.
    static st_Ticket Ticket(std::int32_t id, int qty, double commission, double fee = 0,
                            std::int32_t time = kNow)
    {
        // Value-initialised, so fields not set below stay empty or zero. The empty bkrsym column
        // in the expected CSV lines rests on this.
        st_Ticket ticket{};
        ticket.TicketID = id;
        ticket.Trader = kTrader;
        ticket.Trader2 = kAdmin;
        ticket.Account = kAccount;
        // The link by which a trade gets its commission: the export sums the tickets that carry
        // the trade's id. Tests with many trades overwrite it to give each trade its own ticket.
        ticket.TradeID = 7001;
        // Comes out as the Orderid column of rpttickets.
        ticket.TicketInt5 = 9001;
        ticket.Branch = 1;
        std::strcpy(ticket.route, "SIMX");
        std::strcpy(ticket.rrno, "R1");
        ticket.StatusBit = st_Ticket::kBuy;
        ticket.qty = qty;
        // Has more digits than the CSV files print, so the expected 12.3457 also checks the
        // rounding to six significant digits.
        ticket.price = 12.345678;
        std::strcpy(ticket.symb, "XAA");
        ticket.commission = commission;
        ticket.RouteFee = fee;
        ticket.time = time;
        return ticket;
    }
    // Putting an id that is already stored replaces that ticket. The stopped-export test relies on
    // this to turn its 5000-share ticket into one of 100 shares.
    static void Put(const st_Ticket& ticket) { ticket.Upsert(st_Ticket::kFullMask); }
    static void Put(const st_Trade& trade) { trade.Upsert(st_Trade::kFullMask); }
    static void Put(const st_Order& order) { Store(order); }

    static st_Trade Trade(std::int32_t id, const char* route, int qty, bool added)
    {
        st_Trade trade = MakeTrade(kNow);
        trade.TradeID = id;
        std::strcpy(trade.route, route);
        trade.qty = qty;
        trade.c_date = kNow;
        // Without this bit the trade's shares are counted under "Remove Liq" in the liquidity
        // summary.
        if (added)
            trade.StatusBit |= st_Trade::kAddedLiquidity;
        return trade;
    }

    ReportSettings Settings(std::uint32_t flags) const { return {flags, temp.Path()}; }
    // Collects and runs in one go. A test that changes the stores between the two phases, or runs
    // the same job twice, calls Collect itself and keeps the ReportExport.
    std::vector<Step> Run(std::uint32_t flags) const
    {
        return ReportExport::Collect(Settings(flags), DbPath()).Run();
    }
    std::string DbPath() const { return temp / "Report.db"; }
    // What an export that wrote the database tells.
    std::vector<Step> Wrote() const { return {{Step::Wrote, DbPath()}}; }
    std::string File(const char* name) const { return platform::ReadWholeFile(temp / name); }

    // The rows of a query as "a|b|NULL" lines.
    std::string Query(const std::string& sql) const
    {
        sqlite3* db = nullptr;
        // EXPECT and not ASSERT, since gtest's ASSERT macros return without a value and can't be
        // used in a function that returns a string.
        EXPECT_EQ(sqlite3_open(DbPath().c_str(), &db), SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        std::string out;
        // A query that can't be prepared returns its error as the result, so the caller's
        // comparison fails and shows the reason. The statement is then null, which skips the loop
        // below and which sqlite3_finalize accepts. Only the first statement of the text is run;
        // use Exec for several.
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            out = std::string("error: ") + sqlite3_errmsg(db);
        while (statement != nullptr && sqlite3_step(statement) == SQLITE_ROW)
        {
            for (int i = 0; i < sqlite3_column_count(statement); ++i)
            {
                // SQLite returns a null pointer for NULL but a valid one for empty text, which
                // keeps the two apart in the result. The text is copied at once because the next
                // step invalidates the pointer.
                const auto* text = sqlite3_column_text(statement, i);
                out += (i ? "|" : "") +
                       std::string(text ? reinterpret_cast<const char*>(text) : "NULL");
            }
            out += "\n";
        }
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return out;
    }
    void Exec(const std::string& sql) const
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(DbPath().c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        // sqlite3_exec runs every statement in the text, which lets callers create a table and
        // fill it in one call.
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
            << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }

    // A tickets table whose check fails on a quantity of 1,000 or more, holding ticket 42.
    void TicketTableRefusingLargeQuantitiesWithTicket42() const
    {
        // The columns come from the export's own list, so the export accepts the table and fills
        // it as it stands, with the check still in force. Each column leaves a comma behind, and
        // the last one separates the columns from the check.
        std::string create = "create table rpttickets (";
        for (const char* column : rstRptTicket::Columns())
            create += std::string("\"") + column + "\",";
        // Every column but ticketid is NULL in this row. It still goes in, because a CHECK fails
        // only on a false result and NULL < 1000 is NULL.
        Exec(create + " check (qty < 1000)); insert into rpttickets (ticketid) values (42)");
    }

    // gtest builds a new fixture for each test, so each one starts with a folder of its own and no
    // Report.db.
    platform::TempFolder temp;
};

TEST_F(ReportExportTest, CsvFilesHoldTheFilteredRecordsInTheirFormats)
{
    Put(Ticket(1, 100, 2.5, 0.3));
    st_Ticket empty = Ticket(2, 0, 9, 0, 0);
    // Replaces the buy bit instead of adding to it, so the line reads S, Y and Mkt. Its time of 0
    // must give an empty last field, and its quantity of 0 doesn't keep it out of the CSV file.
    empty.StatusBit = st_Ticket::kShort | st_Ticket::kMarket;
    Put(empty);
    st_Ticket test = Ticket(3, 100, 1);
    // Ticket 3 has a quantity, a time and an ordinary account, so its symbol is what leaves it out
    // of the expected file. The order in ABZZT and the trade in QQZZT below are left out in the
    // same way.
    std::strcpy(test.symb, "XTEST");
    Put(test);

    st_Order order = MakeOrder(9001);
    order.price = 12.345678;
    order.stopprice = 12.5;
    order.StatusBit |= st_Order::kStop;
    order.c_date = kNow;
    std::strcpy(order.rrno, "R1");
    Put(order);
    st_Order training = MakeOrder(9002);
    training.Account = kTraining;
    training.StatusBit |= st_Order::kTraining;
    Put(training);
    st_Order zzt = MakeOrder(9003, "ABZZT");
    Put(zzt);

    Put(Trade(7001, "SIMX", 100, false));
    st_Trade fiveLetter = Trade(7002, "SIMX", 100, false);
    std::strcpy(fiveLetter.symb, "QQZZT");
    Put(fiveLetter);

    // Writing CSV files without kOpenAfter returns no step at all; success is silent.
    EXPECT_EQ(Run(kAllItems | kCsv), std::vector<Step>{});
    // The whole file is compared, so the header, the column order, the CRLF line ends and the
    // absence of ticket 3 are all checked at once.
    EXPECT_EQ(File("Tickets.csv"),
              "TicketID,TradeID,Trader,Account,Branch,route,bkrsym,rrno,B/S,SHORT,Market,symb,"
              "qty,price,commission,RouteFee,time\r\n"
              "1,7001,trader1,ACC1001,HQ,SIMX,,R1,B,N,Lmt,XAA,100,12.3457,2.5,0.3,"
              "11/14/23 18:13:20\r\n"
              "2,7001,trader1,ACC1001,HQ,SIMX,,R1,S,Y,Mkt,XAA,0,12.3457,9,0,\r\n");
    EXPECT_EQ(File("Orders.csv"),
              "OrderID,Trader,Account,Branch,route,bkrsym,rrno,B/S,SHORT,Market,stop,symb,qty,"
              "lvsqty,price,stopprice,trailprice,time\r\n"
              "9001,trader1,ACC1001,HQ,SIMX,,R1,B,N,Lmt,Stop,XAA,100,100,12.3457,12.5,0,"
              "11/14/23 18:13:20\r\n");
    // The trade's commission is its ticket's, and the quantity-0 ticket adds nothing.
    EXPECT_EQ(File("Trades.csv"),
              "TradeID,OrderID,Trader,Account,Branch,route,bkrsym,rrno,B/S,SHORT,Market,symb,"
              "qty,price,time\r\n"
              "7001,9001,trader1,ACC1001,HQ,SIMX,,,B,N,Lmt,XAA,100,10.5,11/14/23 18:13:20\r\n");

    // The same store exported again with training shown: order 9002, left out above, now appears
    // in the rewritten file.
    Run(ReportSettings::kOrders | kCsv | ReportSettings::kTraining);
    EXPECT_NE(File("Orders.csv").find("9002,trader1,TRN1003,"), std::string::npos);
}

// Guards the unquoted fields: a comma or quote in a text shifted the columns.
TEST_F(ReportExportTest, CsvFieldsWithSeparatorsAreQuoted)
{
    st_Ticket ticket = Ticket(1, 100, 2.5);
    std::strcpy(ticket.route, "SI,MX");
    std::strcpy(ticket.rrno, "R\"1");
    Put(ticket);
    Run(ReportSettings::kTickets | kCsv);
    // A field with a comma is put in quotes, and a quote inside a field is doubled as well: R"1
    // becomes "R""1". The empty bkrsym between them stays unquoted.
    EXPECT_NE(File("Tickets.csv").find("\r\n1,7001,trader1,ACC1001,HQ,\"SI,MX\",,\"R\"\"1\",B,"),
              std::string::npos)
        << File("Tickets.csv");
}

// Ticket 1 gives a Commision of 2.5 - 0.5 = 2.0 and ticket 3 gives 1.25 - 0 = 1.25. The trade sums
// the commissions before the fee, 2.5 + 1.25 = 3.75, and the 9 of the quantity-0 ticket is not in
// it.
TEST_F(ReportExportTest, TablesHoldTheRowsWithCommissionsFeesAndNullTimes)
{
    Put(Ticket(1, 100, 2.5, 0.5));
    Put(Ticket(2, 0, 9, 0));
    Put(Ticket(3, 50, 1.25, 0, 0));
    st_Trade trade = Trade(7001, "SIMX", 150, false);
    // Sets the sign bit. The query's StatusBit < 0 then shows that the value is stored as a signed
    // number and not as a large positive one.
    trade.StatusBit |= INT_MIN;
    trade.e_date = 0;
    Put(trade);
    Put(MakeOrder(9001));

    EXPECT_EQ(Run(kAllItems | kDb), Wrote());
    // Commision is commission less RouteFee; the quantity-0 ticket is not in the table.
    EXPECT_EQ(Query("select ticketid, Commision, EcnFee, e_date, c_date, \"Limit\", sttrid, "
                    "stentrid, Orderid from rpttickets order by ticketid"),
              "1|2.0|0.5|2023-11-14 18:13:20|NULL|L|trader1|admin1|9001\n"
              "3|1.25|0.0|NULL|NULL|L|trader1|admin1|9001\n");
    // Guards the missing times: a time of 0 was written as 1970-01-01.
    EXPECT_EQ(Query("select tradeid, Commision, StatusBit < 0, c_date, e_date, ststatus, mtype, "
                    "\"Limit\" from rpttrades"),
              "7001|3.75|1|2023-11-14 18:13:20|NULL|O|2|L\n");
    EXPECT_EQ(Query("select orderid, Status, cxlqty, lvsqty, brshort, staccid from rptOrders"),
              "9001|" + std::string(GetOrder(9001)->GetStatusText()) + "|NULL|100|HQ|ACC1001\n");
    // SQLite starts a database at user_version 0, so the 1 was set by the export.
    EXPECT_EQ(Query("pragma user_version"), "1\n");

    // An empty store leaves its table emptied.
    FreeStoredOrders();
    // Only orders are asked for, so the tickets table must keep the 2 rows of the previous export
    // while the orders table is emptied.
    EXPECT_EQ(Run(ReportSettings::kOrders | kDb), Wrote());
    EXPECT_EQ(Query("select count(*) from rptOrders"), "0\n");
    EXPECT_EQ(Query("select count(*) from rpttickets"), "2\n");
}

TEST_F(ReportExportTest, UnopenableDatabaseIsToldOnceAndCsvFilesAreStillWritten)
{
    // A folder in the database's place makes the open fail. Three tables are asked for, yet a
    // single message is expected, and no Wrote step.
    ASSERT_EQ(mkdir(DbPath().c_str(), 0700), 0);
    Put(Ticket(1, 100, 2.5));
    const auto steps = Run(kAllItems | kCsv | kDb);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].kind, Step::Message);
    // rfind with position 0 tests for a prefix; the rest of the message is the reason and is not
    // compared.
    EXPECT_EQ(steps[0].text.rfind("Couldn't open database: ", 0), 0u) << steps[0].text;
    for (const char* name : {"Tickets.csv", "Orders.csv", "Trades.csv"})
        EXPECT_FALSE(File(name).empty()) << name;
}

// Guards the half-written tables: a failing insert left its table emptied or half filled, and
// the other tables took the new export.
TEST_F(ReportExportTest, FailingInsertKeepsEveryTableOfTheLastExport)
{
    // Made before the first export, which asks for orders alone and so leaves this table and its
    // ticket 42 in the file.
    TicketTableRefusingLargeQuantitiesWithTicket42();
    Put(MakeOrder(9001));
    EXPECT_EQ(Run(ReportSettings::kOrders | kDb), Wrote());
    Put(Ticket(1, 100, 2.5));
    Put(Ticket(2, 5000, 2.5));
    Put(MakeOrder(9002));

    // Ticket 1 would fit and ticket 2, with 5000 shares, breaks the check. Afterwards neither
    // ticket 1 nor order 9002 may be in the file.
    const auto steps = Run(ReportSettings::kTickets | ReportSettings::kOrders | kDb);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_NE(steps[0].text.find("CHECK constraint failed"), std::string::npos) << steps[0].text;
    EXPECT_EQ(Query("select ticketid from rpttickets"), "42\n");
    EXPECT_EQ(Query("select orderid from rptOrders"), "9001\n");
}

// Guards the export that a kill left with tables of two exports (tickets new, trades and
// orders old) and nothing in the file to tell: each export's tables go in one transaction.
TEST_F(ReportExportTest, AKilledExportLeavesEveryTableOfOneExport)
{
    // Export A has one record of each kind, export B 300.
    Put(Ticket(1, 100, 2.5));
    Put(Trade(1, "SIMX", 100, false));
    Put(MakeOrder(1));
    // Job a is collected while one record of each kind is stored, and it keeps writing just those
    // after the stores grow to 300. That gives two jobs whose results can be told apart by their
    // counts.
    const ReportExport a = ReportExport::Collect(Settings(kAllItems | kDb), DbPath());
    for (std::int32_t id = 2; id <= 300; ++id)
    {
        Put(Ticket(id, 100, 2.5));
        Put(Trade(id, "SIMX", 100, false));
        Put(MakeOrder(id));
    }
    const ReportExport b = ReportExport::Collect(Settings(kAllItems | kDb), DbPath());
    // Gives the file a complete set of tables first, so even a kill during the child's first
    // export must leave 1|1|1.
    ASSERT_EQ(a.Run(), Wrote());
    for (int attempt = 0; attempt < 12; ++attempt)
    {
        // The child writes one byte to this pipe after each step of an export. The parent counts
        // the bytes to time its kill by progress and not by the clock.
        int done[2];
        ASSERT_EQ(pipe(done), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            close(done[0]);
            const auto step = [&](int) {
                if (write(done[1], "x", 1) != 1)
                    _exit(0);
            };
            // Runs until it is killed. The two jobs alternate, so each export replaces tables of
            // the other size. The child works on its own copy of the stores, made by fork.
            for (;;)
            {
                b.Run(step);
                a.Run(step);
            }
        }
        // With the parent's write end closed, a child that ends early makes read return 0 and
        // fails the test, instead of leaving it waiting forever.
        close(done[1]);
        // The kill falls after one of the steps of an export, as it goes on to the next.
        char x;
        // Waits for 1 to 10 steps: attempt 0 kills after 1, attempt 9 after 10, and attempts 10
        // and 11 after 1 and 2 again.
        for (int steps = 0; steps < 1 + attempt % 10; ++steps)
            ASSERT_EQ(read(done[0], &x, 1), 1);
        kill(child, SIGKILL);
        int status = 0;
        // The child must be gone before the database is opened below, or the counts could be read
        // while it still writes.
        waitpid(child, &status, 0);
        close(done[0]);
        const std::string counts =
            Query("select (select count(*) from rpttickets), (select count(*) from rpttrades), "
                  "(select count(*) from rptOrders)");
        EXPECT_TRUE(counts == "1|1|1\n" || counts == "300|300|300\n") << counts;
    }
}

// Guards the batches of the tables' rows: a row lost or written twice where one batch ends and
// the next begins, a trade given another's commission, and a batch whose records are all gone
// since Collect taken for the end of its table.
TEST_F(ReportExportTest, TablesHoldEveryRecordOnceAcrossBatchEdges)
{
    constexpr int kBatch = static_cast<int>(ReportExport::kBatchRows);
    // One row short of a batch, exactly one batch, one row into the second and one row into the
    // third.
    for (int count : {kBatch - 1, kBatch, kBatch + 1, 2 * kBatch + 1})
    {
        Clear();
        for (std::int32_t id = 1; id <= count; ++id)
        {
            // Each trade gets a single ticket whose commission follows from its id, so a
            // commission given to the wrong trade shows. Multiples of 0.5 are exact in binary,
            // which lets the query compare with equality.
            st_Ticket ticket = Ticket(id, 100, id * 0.5);
            ticket.TradeID = id;
            Put(ticket);
            Put(Trade(id, "SIMX", 100, false));
            Put(MakeOrder(id));
        }
        ASSERT_EQ(Run(kAllItems | kDb), Wrote());
        // A count equal to the distinct count means no row is there twice. Together with a lowest
        // id of 1 and a highest of count, it means none is lost.
        const std::string all =
            std::to_string(count) + "|" + std::to_string(count) + "|1|" + std::to_string(count);
        EXPECT_EQ(Query("select count(*), count(distinct ticketid), min(ticketid), max(ticketid) "
                        "from rpttickets"),
                  all + "\n");
        EXPECT_EQ(Query("select count(*), count(distinct orderid), min(orderid), max(orderid) "
                        "from rptOrders"),
                  all + "\n");
        EXPECT_EQ(Query("select count(*), count(distinct tradeid), min(tradeid), max(tradeid), "
                        "sum(Commision = tradeid * 0.5) from rpttrades"),
                  all + "|" + std::to_string(count) + "\n");
    }

    // The first batch's trades are gone when the export runs: the rest still fill the table.
    const ReportExport job =
        ReportExport::Collect(Settings(ReportSettings::kTrades | kDb), DbPath());
    // The job already knows trades 1 to 2 * kBatch + 1 from the last round. Only those from kBatch
    // + 1 are put back, so its first batch finds no record, and kBatch + 1 rows remain to be
    // written.
    FreeTrades();
    for (std::int32_t id = kBatch + 1; id <= 2 * kBatch + 1; ++id)
        Put(Trade(id, "SIMX", 100, false));
    ASSERT_EQ(job.Run(), Wrote());
    EXPECT_EQ(Query("select count(*), min(tradeid), max(tradeid) from rpttrades"),
              std::to_string(kBatch + 1) + "|" + std::to_string(kBatch + 1) + "|" +
                  std::to_string(2 * kBatch + 1) + "\n");
}

// Guards the tables an export left half replaced when its rows stopped coming or a row failed
// after the first batch had gone in, and the rows made off the reader's thread.
TEST_F(ReportExportTest, AnExportStoppedOrFailingAfterItsFirstBatchKeepsTheLastTables)
{
    TicketTableRefusingLargeQuantitiesWithTicket42();
    Put(MakeOrder(9001));
    ASSERT_EQ(Run(ReportSettings::kOrders | kDb), Wrote());
    const std::string before = "42|9001\n";
    const std::string tables = "select (select group_concat(ticketid) from rpttickets), "
                               "(select group_concat(orderid) from rptOrders)";

    // Two tickets past the first batch. The last one, with 5000 shares, fails as the second row of
    // the second batch, when a full batch has already been inserted.
    const std::int32_t last = static_cast<std::int32_t>(ReportExport::kBatchRows) + 2;
    for (std::int32_t id = 1; id <= last; ++id)
        Put(Ticket(id, id == last ? 5000 : 100, 2.5));
    Put(MakeOrder(9002));
    const auto settings = Settings(ReportSettings::kTickets | ReportSettings::kOrders | kDb);
    const auto failed = ReportExport::Collect(settings, DbPath()).Run();
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_NE(failed[0].text.find("CHECK constraint failed"), std::string::npos) << failed[0].text;
    EXPECT_EQ(Query(tables), before);

    // Replaces the failing ticket, so the check no longer stops the runs below and only the stop
    // can.
    Put(Ticket(last, 100, 2.5));
    const ReportExport job = ReportExport::Collect(settings, DbPath());
    int reads = 0;
    // Makes the second argument of Run, which is handed each read of the stores and must call it,
    // or return false to end the export. With stop 2 the first read is done and the second
    // refused. The count starts at 1, so stop 0 never matches and the export runs through.
    auto stopAt = [&](int stop) {
        reads = 0;
        return [&reads, stop](const std::function<void()>& read) {
            if (++reads == stop)
                return false;
            read();
            return true;
        };
    };
    EXPECT_EQ(job.Run({}, stopAt(2)),
              (std::vector<Step>{{Step::Message, "The export was stopped."}}));
    EXPECT_EQ(Query(tables), before);
    // Two batches of tickets and one of orders, each made by a read.
    EXPECT_EQ(job.Run({}, stopAt(0)), Wrote());
    EXPECT_EQ(reads, 3);
    EXPECT_EQ(Query("select count(*) from rpttickets where ticketid between 1 and " +
                    std::to_string(last)),
              std::to_string(last) + "\n");
}

// Guards the read-only report that a save replaced without a word, and the export over an
// executable of the same name, which "open after export" started as a program.
// Guards what the user added to the database file, which an export that wrote the file anew
// with only the report's tables would drop: each addition is kept beside the new rows.
TEST_F(ReportExportTest, WhatTheUserAddedToTheDatabaseIsKeptBesideTheNewRows)
{
    // Each case is something to add, a query that finds it again, and the query's result after the
    // next export.
    const struct
    {
        const char* add;
        const char* check;
        const char* expected;
    } cases[] = {
        {"create table notes (text); insert into notes values ('mine')", "select * from notes",
         "mine\n"},
        {"create index byTicket on rpttickets (ticketid)",
         "select name from sqlite_master where type = 'index'", "byTicket\n"},
        {"create view big as select orderid from rptOrders where qty >= 100",
         "select count(*) from big", "2\n"},
        {"pragma application_id = 77", "pragma application_id", "77\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.add);
        Clear();
        // Each case starts without a database, so an addition of the previous case can't be found
        // by mistake.
        std::remove(DbPath().c_str());
        Put(MakeOrder(9001));
        // Asks for every kind although only an order is stored: the tables are made even when
        // empty, and the index case needs rpttickets to exist.
        ASSERT_EQ(Run(kAllItems | kDb), Wrote());
        Exec(c.add);
        Put(Ticket(1, 100, 2.5));
        Put(MakeOrder(9002));
        ASSERT_EQ(Run(ReportSettings::kTickets | ReportSettings::kOrders | kDb), Wrote());
        EXPECT_EQ(Query(c.check), c.expected);
        EXPECT_EQ(Query("select (select group_concat(ticketid) from rpttickets), "
                        "(select group_concat(orderid) from rptOrders)"),
                  "1|9001,9002\n");
    }
}

// Guards the database file an export replaces: its permissions, a link to it, and the
// temporary file of an export that failed or was stopped, left in the folder.
TEST_F(ReportExportTest, TheDatabaseFileKeepsItsModeAndLinksAndNoTemporaryIsLeft)
{
    Put(MakeOrder(9001));
    const std::string real = temp / "Real.db";
    // The link points to a file that doesn't exist yet, so the first export must create Real.db
    // through it.
    ASSERT_EQ(symlink(real.c_str(), DbPath().c_str()), 0);
    ASSERT_EQ(Run(ReportSettings::kOrders | kDb), Wrote());
    ASSERT_EQ(chmod(real.c_str(), 0640), 0);
    Put(MakeOrder(9002));
    ASSERT_EQ(Run(ReportSettings::kOrders | kDb), Wrote());
    struct stat linked;
    ASSERT_EQ(lstat(DbPath().c_str(), &linked), 0);
    EXPECT_TRUE(S_ISLNK(linked.st_mode));
    EXPECT_EQ(Query("select group_concat(orderid) from rptOrders"), "9001,9002\n");

    // Puts the real file in the link's place. Its mode can then be checked directly, and Report.db
    // should be the only name left in the folder.
    ASSERT_EQ(unlink(DbPath().c_str()), 0);
    ASSERT_EQ(rename(real.c_str(), DbPath().c_str()), 0);
    Put(MakeOrder(9003));
    ASSERT_EQ(Run(ReportSettings::kOrders | kDb), Wrote());
    struct stat file;
    ASSERT_EQ(stat(DbPath().c_str(), &file), 0);
    // The mask drops the file type and keeps the permission bits, set to 0640 two exports earlier.
    EXPECT_EQ(file.st_mode & 07777, 0640u);
    EXPECT_EQ(Query("select group_concat(orderid) from rptOrders"), "9001,9002,9003\n");

    Put(MakeOrder(9004));
    const ReportExport job =
        ReportExport::Collect(Settings(ReportSettings::kOrders | kDb), DbPath());
    // Refuses the first read without calling it, so the export ends before it has a row.
    EXPECT_EQ(job.Run({}, [](const std::function<void()>&) { return false; }),
              (std::vector<Step>{{Step::Message, "The export was stopped."}}));
    EXPECT_EQ(Query("select group_concat(orderid) from rptOrders"), "9001,9002,9003\n");
    std::string names;
    for (const auto& entry : std::filesystem::directory_iterator(temp.Path()))
        names += entry.path().filename().string() + " ";
    // One expected name makes the order of the directory listing irrelevant. Any temporary or
    // journal file left behind would add a second.
    EXPECT_EQ(names, "Report.db ");
}

TEST_F(ReportExportTest, AReadOnlyFileIsKeptAndAnExecutableOneIsNotOpened)
{
    Put(Ticket(1, 100, 2.5));
    Put(MakeOrder(9001));
    const std::string tickets = temp / "Tickets.csv";
    const std::string orders = temp / "Orders.csv";
    for (const auto& [path, mode] : {std::pair{tickets, 0444}, std::pair{orders, 0755}})
    {
        ASSERT_TRUE(platform::SaveFileAtomic(path, "old"));
        ASSERT_EQ(chmod(path.c_str(), static_cast<mode_t>(mode)), 0);
    }
    const auto steps =
        Run(ReportSettings::kTickets | ReportSettings::kOrders | kCsv | ReportSettings::kOpenAfter);
    // Neither file gives an Open step: the tickets were not saved, and the orders were saved but
    // are executable. The failure of the first file doesn't keep the second from being written.
    EXPECT_EQ(steps, (std::vector<Step>{
                         {Step::Message, "Can't save ticket file!"},
                         {Step::Message,
                          orders + " is saved but not opened: it is an executable file."}}));
    EXPECT_EQ(File("Tickets.csv"), "old");
    EXPECT_EQ(File("Orders.csv").rfind("OrderID,", 0), 0u);
}

// Nothing is stored here, so files without records are opened too. The order is tickets, orders,
// trades, and the database is opened after its Wrote step.
TEST_F(ReportExportTest, OpeningsFollowEachCsvFileAndTheDatabaseOnceAtTheEnd)
{
    constexpr std::uint32_t kOpen = ReportSettings::kOpenAfter;
    const std::vector<Step> csv = {{Step::Open, temp / "Tickets.csv"},
                                   {Step::Open, temp / "Orders.csv"},
                                   {Step::Open, temp / "Trades.csv"}};
    EXPECT_EQ(Run(kAllItems | kCsv | kOpen), csv);
    std::vector<Step> both = csv;
    both.push_back({Step::Wrote, DbPath()});
    both.push_back({Step::Open, DbPath()});
    EXPECT_EQ(Run(kAllItems | kCsv | kDb | kOpen), both);
}

// SIMX adds 100 and removes 50, ARCA removes 200, and a side without shares is printed as 0. The
// training trade of 1000 must not raise the first sum to 1100.
TEST_F(ReportExportTest, LiquiditySummaryCountsSharesPerAccountAndRoute)
{
    Put(Trade(1, "SIMX", 100, true));
    Put(Trade(2, "ARCA", 200, false));
    Put(Trade(3, "SIMX", 50, false));
    st_Trade training = Trade(4, "SIMX", 1000, true);
    training.StatusBit |= st_Trade::kTraining;
    Put(training);
    const std::string summary = "ACC1001,SIMX,Add Liq 100, Remove Liq 50\r\n"
                                "ACC1001,ARCA,Add Liq 0, Remove Liq 200\r\n";
    EXPECT_EQ(ReportExport::LiquiditySummary(0), summary);
    EXPECT_EQ(Run(ReportSettings::kLiquidity), (std::vector<Step>{{Step::Message, summary}}));
}

// Guards the training account's trades and tickets that were exported (and summed in the
// liquidity summary) with training unticked because their own training bit was clear.
TEST_F(ReportExportTest, EveryRecordOfATrainingAccountIsLeftOutUnlessTrainingIsShown)
{
    st_Ticket ticket = Ticket(1, 100, 2.5);
    // Only the account is changed and the record's own training bit stays clear, so the account
    // alone must decide. The trade and the order below are made the same way.
    ticket.Account = kTraining;
    Put(ticket);
    st_Trade trade = Trade(7001, "SIMX", 100, true);
    trade.Account = kTraining;
    Put(trade);
    st_Order order = MakeOrder(9001);
    order.Account = kTraining;
    Put(order);

    // Wrote is the only step expected, so a liquidity summary with no lines adds no empty message.
    EXPECT_EQ(Run(kAllItems | kCsv | kDb | ReportSettings::kLiquidity), Wrote());
    for (const char* name : {"Tickets.csv", "Trades.csv", "Orders.csv"})
        EXPECT_EQ(File(name).find("TRN1003"), std::string::npos) << name;
    EXPECT_EQ(Query("select (select count(*) from rpttickets) + (select count(*) from rpttrades)"
                    " + (select count(*) from rptOrders)"),
              "0\n");

    const std::string summary = "TRN1003,SIMX,Add Liq 100, Remove Liq 0\r\n";
    EXPECT_EQ(ReportExport::LiquiditySummary(ReportSettings::kTraining), summary);
    Run(kAllItems | kCsv | ReportSettings::kTraining);
    for (const char* name : {"Tickets.csv", "Trades.csv", "Orders.csv"})
        EXPECT_NE(File(name).find("TRN1003"), std::string::npos) << name;
}

TEST_F(ReportExportTest, SettingsRoundTripAndAMissingFolderReadsAsTheConfigurationFolder)
{
    // Nothing has been saved yet, so this reads the defaults: the configuration folder and no
    // flags.
    EXPECT_EQ(ReportSettings::Load().path, GetSystem().GetPath(0, ""));
    EXPECT_EQ(ReportSettings::Load().flags, 0u);
    const ReportSettings saved{0x8000000 | kAllItems | kDb, temp / "out"};
    saved.Save();
    // Compares the whole flag word, so a bit dropped by either Save or Load would show.
    EXPECT_EQ(ReportSettings::Load().flags, saved.flags);
    EXPECT_EQ(ReportSettings::Load().path, saved.path);
}

} // namespace
