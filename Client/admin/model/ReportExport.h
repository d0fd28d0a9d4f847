#pragma once
// The report export: tickets, executions and orders as CSV files in a chosen folder and as
// the tables of the report database, and the shares each account added and removed per
// route. Collect() reads the stores on the GUI thread into the files' texts and the ids of the
// tables' records; Run() writes them on a worker, making the tables' rows a batch at a time
// where the stores may be read while it writes the batch before, and returns what the user is
// then told and what is opened, in order.

#include "ReportDb.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct st_Order;
struct st_Ticket;
struct st_Trade;

// The dialog's settings: the flag word under "REPORT"/"FLAG" and the folder under "PATH".
struct ReportSettings
{
    static constexpr std::uint32_t kTickets = 0x1;
    static constexpr std::uint32_t kTrades = 0x2;
    static constexpr std::uint32_t kOrders = 0x4;
    static constexpr std::uint32_t kLiquidity = 0x8;
    static constexpr std::uint32_t kCsv = 0x1000000;
    static constexpr std::uint32_t kDatabase = 0x2000000;
    static constexpr std::uint32_t kOpenAfter = 0x4000000;
    static constexpr std::uint32_t kTraining = 0x8000000;
    static constexpr int kMaxPath = 299;

    std::uint32_t flags = 0;
    std::string path;

    bool Has(std::uint32_t bit) const { return (flags & bit) != 0; }
    // A missing or empty folder reads as the configuration folder.
    static ReportSettings Load();
    void Save() const;
};

// "Report.db" of the export folder, beside the CSV files, so one folder holds the export.
std::string ReportDbPath(const std::string& folder);

// The three record sets of the report database: their tables, columns in bound order, the
// statement that empties each, and one row made from a record.
struct rstRptTicket
{
    static const char* const kTable;
    static const char* const kDelete;
    static const std::vector<const char*>& Columns();
    static ReportDb::Row MakeRow(const st_Ticket& ticket);
};
struct rstRptTrade
{
    static const char* const kTable;
    static const char* const kDelete;
    static const std::vector<const char*>& Columns();
    // trade carries the summed commission of its tickets.
    static ReportDb::Row MakeRow(const st_Trade& trade);
};
struct rstRptOrder
{
    static const char* const kTable;
    static const char* const kDelete;
    static const std::vector<const char*>& Columns();
    static ReportDb::Row MakeRow(const st_Order& order);
};

// The statements that make the three tables of a new report database.
extern const char* const kReportDbSchema;

class ReportExport
{
public:
    // One item's output, made on the GUI thread.
    struct Item
    {
        bool selected = false;
        const char* fileName = "";
        const char* csvError = "";
        std::string csv; // the whole file, header first, CR LF lines
        const char* clear = "";
        const char* table = "";
        const std::vector<const char*>* columns = nullptr;
        std::vector<std::int32_t> ids; // the table's records, in store order
    };
    // What the user sees after the export: a message box, a file opened with "open", or the
    // database file that was written, named in the dialog.
    struct Step
    {
        enum Kind
        {
            Message,
            Open,
            Wrote,
        };
        Kind kind;
        std::string text;
        bool operator==(const Step&) const = default;
    };

    // Runs read where the stores may be read and returns once it has run; false when it no
    // longer can, which abandons the tables (they keep their old rows).
    using StoreReader = std::function<bool(const std::function<void()>& read)>;
    // The most rows of a table made by one read, and so held at once.
    static constexpr std::size_t kBatchRows = 4096;

    // Before Collect: asks the order server for what the stores may not hold yet (the day's
    // tickets, which are loaded only when asked for and which the executions' commissions
    // read too) and waits until it has answered that and everything asked before, the
    // session's first requests included. done gets "" then, or the text that tells the user
    // what the export may miss (no connection, or lost on the way); it runs at once when
    // nothing can be asked, otherwise inside packet handling.
    static void AskForRecords(const ReportSettings& settings,
                              const std::function<void(const std::string& missing)>& done);
    static constexpr const char* kNotConnected =
        "The order server is not connected: the export holds only the records loaded "
        "before, and tickets, executions or orders it did not load are missing.";
    static constexpr const char* kConnectionLost =
        "The connection to the order server was lost before it sent every record: the export "
        "may miss tickets, executions or orders of the day.";

    // Reads the stores under their locks. The folder must exist.
    static ReportExport Collect(const ReportSettings& settings, const std::string& dbPath);

    // Writes the files and tables. The tables' rows are made from the stored records of their
    // ids through reader, called from a thread of the export's own that makes the next batch
    // while the calling thread writes one; without a reader that thread reads the stores itself
    // while the caller waits in Run. A worker passes one that runs the reads on the GUI thread.
    // A record gone since Collect is left out. progress gets 0-100, on the calling thread.
    std::vector<Step> Run(const std::function<void(int percent)>& progress = {},
                          const StoreReader& reader = {}) const;

    // The record filter: training records (marked so, or of a training account) only with
    // kTraining set; never a test symbol.
    static bool Passes(std::uint32_t flags, std::int32_t statusBit, std::int32_t account,
                       const char* symbol);

    // Lines "<account>,<route>,Add Liq <n>, Remove Liq <n>\r\n" by account id, then by the
    // order in which each route of the account first appears.
    static std::string LiquiditySummary(std::uint32_t flags);

    const Item& Tickets() const { return m_items[0]; }
    const Item& Orders() const { return m_items[1]; }
    const Item& Trades() const { return m_items[2]; }
    const std::string& Liquidity() const { return m_liquidity; }

private:
    void SaveCsv(const Item& item, std::vector<Step>& steps) const;
    // Every selected item's table, in one transaction; false (with the message) on a failure.
    bool SaveTables(std::vector<Step>& steps, const std::function<void(int)>& progress,
                    const StoreReader& reader) const;

public:
    // The rows of one read of a table's records.
    struct Batch;

private:
    // Up to kBatchRows rows of item from its ids from next on, which moves past them.
    void MakeRows(const Item& item, std::size_t& next, Batch& batch) const;
    // The opening of path after the export, when asked for: a regular file that cannot be run
    // is opened, an executable one is named in a message instead.
    void OpenAfter(const std::string& path, std::vector<Step>& steps) const;

    ReportSettings m_settings;
    std::string m_folder;
    std::string m_dbPath;
    Item m_items[3]; // in export order: tickets, orders, trades
    // The summed commission of each trade's tickets, by trade id.
    std::vector<std::pair<std::int32_t, double>> m_commissions;
    std::string m_liquidity;
};
