#pragma once
// A report database file over SQLite: opened (or created) whole, statements run as text, and
// the rows of tables replaced in one transaction through prepared inserts, taken a batch at a
// time from each table's source so that no table is ever held whole. Errors come back as
// SQLite's text. One thread at a time; the file is closed with the object.

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;

class ReportDb
{
public:
    // NULL, INTEGER, REAL or TEXT.
    using Value = std::variant<std::monostate, std::int64_t, double, std::string>;
    using Row = std::vector<Value>;

    ReportDb() = default;
    ~ReportDb();
    ReportDb(const ReportDb&) = delete;
    ReportDb& operator=(const ReportDb&) = delete;

    // Opens the file read-write, creating it when missing, and runs schema (statements
    // separated by ';'). False, closed, with Error() set, when either fails.
    bool Open(const std::string& path, const char* schema = nullptr);
    bool IsOpen() const { return m_db != nullptr; }
    void Close();

    bool Exec(const char* sql);

    // Fills rows (given empty) with a table's next batch; a batch left empty ends the table.
    // False abandons the replace.
    using RowSource = std::function<bool(std::vector<Row>& rows)>;

    // One table's new rows: clear (a delete) empties it, then the batches of next go into its
    // columns. Each batch lives until its rows are stepped, so texts are bound without a copy.
    struct Table
    {
        const char* clear;
        const char* table;
        const std::vector<const char*>* columns;
        RowSource next;
    };
    // Replaces the rows of every table, all or nothing: on a failure, an abandoned source (or a
    // kill) the transaction is rolled back, every table keeps its old rows and false is
    // returned.
    bool ReplaceTables(const std::vector<Table>& tables);

    const std::string& Error() const { return m_error; }

private:
    bool Fail();
    bool Fail(const char* error);
    bool Insert(const Table& table);

    sqlite3* m_db = nullptr;
    std::string m_error;
};
