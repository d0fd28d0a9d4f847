#pragma once
// A report database file over SQLite: opened (or created) whole, statements run as text, and
// a table's rows replaced in one transaction through a prepared insert. Errors come back as
// SQLite's text. One thread at a time; the file is closed with the object.

#include <cstdint>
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
    // Runs clear (a delete) and inserts rows into table's columns, all or nothing: on a
    // failure the transaction is rolled back, the old rows stay and false is returned.
    bool ReplaceRows(const char* clear, const char* table, const std::vector<const char*>& columns,
                     const std::vector<Row>& rows);

    const std::string& Error() const { return m_error; }

private:
    bool Fail();

    sqlite3* m_db = nullptr;
    std::string m_error;
};
