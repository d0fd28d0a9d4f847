#pragma once
// A report database file over SQLite: opened (or created) whole, statements run as text, and
// the rows of tables replaced all or nothing through prepared inserts, taken a batch at a time
// from each table's source so that no table is ever held whole. Errors come back as SQLite's
// text. One thread at a time; the file is closed with the object.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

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

    // Binds one row's values to an insert, in its columns' order; values past the last column
    // are left out. A text is not copied: it must stay as it is until the row is written.
    class RowBinder
    {
    public:
        void Null();
        void Int(std::int64_t value);
        void Real(double value);
        void Text(std::string_view text);

    private:
        friend class ReportDb;
        RowBinder(sqlite3_stmt* insert, int columns) : m_insert(insert), m_columns(columns) {}
        bool Next() { return ++m_at <= m_columns && m_rc == 0; }

        sqlite3_stmt* m_insert;
        int m_columns;
        int m_at = 0;
        int m_rc = 0;
    };

    // Makes a table's next batch and gives its number of rows; a batch of none ends the table.
    // False abandons the replace.
    using BatchSource = std::function<bool(std::size_t& rows)>;
    // Binds row i of the batch last made.
    using RowWriter = std::function<void(std::size_t i, RowBinder& out)>;

    // One table's new rows: clear (a delete) empties it, then the batches of next go into its
    // columns.
    struct Table
    {
        const char* clear;
        const char* table;
        const std::vector<const char*>* columns;
        BatchSource next;
        RowWriter write;
    };

    // Replaces the rows of every table of the open file, all or nothing: on a failure, an
    // abandoned source (or a kill) the transaction is rolled back, every table keeps its old
    // rows and false is returned.
    bool ReplaceTables(const std::vector<Table>& tables);

    // How Export ended.
    enum class Outcome
    {
        Done,
        NotOpened, // the file could not be opened or is no database: Error() says why
        Failed,    // the file keeps what it held: Error() says why
    };
    // Replaces the rows of tables in the database file at path, made with schema when missing,
    // all or nothing. A missing file, or one that holds nothing but what schema makes, is built
    // anew beside path with the other tables' rows copied over, synced and renamed over path;
    // a file the user gave more (or a link) is changed in place by ReplaceTables.
    Outcome Export(const std::string& path, const char* schema, const std::vector<Table>& tables);

    const std::string& Error() const { return m_error; }

private:
    bool Fail();
    bool Fail(const char* error);
    // The insert of table's rows; Exec-style errors.
    bool Insert(const Table& table, bool commitEachBatch);
    // Builds the new file at temporary; false (with Error()) when it cannot.
    bool Build(const std::string& path, const std::string& temporary, const char* schema,
               const std::vector<Table>& tables, bool& sameSchema);

    sqlite3* m_db = nullptr;
    std::string m_error;
};
