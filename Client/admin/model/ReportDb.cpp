#include "ReportDb.h"

#include <memory>
#include <sqlite3.h>

namespace {

struct StatementFinalizer
{
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

std::string Quoted(const char* identifier)
{
    std::string out = "\"";
    for (const char* c = identifier; *c; ++c)
    {
        out += *c;
        if (*c == '"')
            out += '"';
    }
    return out + '"';
}

int Bind(sqlite3_stmt* statement, int index, const ReportDb::Value& value)
{
    if (const auto* i = std::get_if<std::int64_t>(&value))
        return sqlite3_bind_int64(statement, index, *i);
    if (const auto* d = std::get_if<double>(&value))
        return sqlite3_bind_double(statement, index, *d);
    if (const auto* s = std::get_if<std::string>(&value))
        // The batch outlives the statement's step and reset: SQLite need not copy its text.
        return sqlite3_bind_text(statement, index, s->data(), static_cast<int>(s->size()),
                                 SQLITE_STATIC);
    return sqlite3_bind_null(statement, index);
}

} // namespace

ReportDb::~ReportDb()
{
    Close();
}

bool ReportDb::Open(const std::string& path, const char* schema)
{
    Close();
    m_error.clear();
    const int rc =
        sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK)
    {
        m_error = m_db != nullptr ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
        Close();
        return false;
    }
    sqlite3_busy_timeout(m_db, 5000);
    // The file is only touched by the first statement: a path that is no database fails here.
    if (!Exec(schema != nullptr ? schema : "select count(*) from sqlite_master"))
    {
        Close();
        return false;
    }
    return true;
}

void ReportDb::Close()
{
    if (m_db != nullptr)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
}

bool ReportDb::Fail()
{
    m_error = m_db != nullptr ? sqlite3_errmsg(m_db) : "database not open";
    return false;
}

bool ReportDb::Fail(const char* error)
{
    m_error = error;
    return false;
}

bool ReportDb::Exec(const char* sql)
{
    if (m_db == nullptr)
        return Fail();
    char* message = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) != SQLITE_OK)
    {
        m_error = message != nullptr ? message : sqlite3_errmsg(m_db);
        sqlite3_free(message);
        return false;
    }
    return true;
}

bool ReportDb::Insert(const Table& table)
{
    if (!Exec(table.clear))
        return false;
    const std::vector<const char*>& columns = *table.columns;
    std::string sql = "insert into " + Quoted(table.table) + " (";
    std::string marks;
    for (std::size_t i = 0; i < columns.size(); ++i)
    {
        sql += (i ? "," : "") + Quoted(columns[i]);
        marks += i ? ",?" : "?";
    }
    sql += ") values (" + marks + ")";
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK)
        return Fail();
    Statement insert(raw);
    std::vector<Row> rows;
    for (;;)
    {
        rows.clear();
        if (!table.next(rows))
            return Fail("The export was stopped.");
        if (rows.empty())
            return true;
        for (const Row& row : rows)
        {
            for (std::size_t i = 0; i < row.size() && i < columns.size(); ++i)
            {
                if (Bind(insert.get(), static_cast<int>(i) + 1, row[i]) != SQLITE_OK)
                    return Fail();
            }
            if (sqlite3_step(insert.get()) != SQLITE_DONE)
                return Fail();
            sqlite3_reset(insert.get());
            sqlite3_clear_bindings(insert.get());
        }
    }
}

bool ReportDb::ReplaceTables(const std::vector<Table>& tables)
{
    // A day's tables are hundreds of megabytes: with SQLite's small default page cache the
    // transaction spills to the file again and again, each spill syncing the journal first.
    // 32 MB makes spills rare (a few per million rows, no slower than four times as much
    // cache) and is, with one batch of rows, the export's memory whatever the day's size.
    if (!Exec("pragma cache_size=-32768") || !Exec("begin immediate"))
        return false;
    bool ok = true;
    for (const Table& table : tables)
        ok = ok && Insert(table);
    if (ok && Exec("commit"))
        return true;
    const std::string error = m_error;
    Exec("rollback");
    m_error = error;
    return false;
}
