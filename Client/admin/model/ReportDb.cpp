#include "ReportDb.h"

#include "SaveTemp.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <random>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The one value of a query, as text; empty when it has none.
std::string QueryText(sqlite3* db, const char* sql)
{
    sqlite3_stmt* raw = nullptr;
    std::string text;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK)
        return text;
    Statement query(raw);
    if (sqlite3_step(query.get()) == SQLITE_ROW)
    {
        if (const auto* value = sqlite3_column_text(query.get(), 0))
            text = reinterpret_cast<const char*>(value);
    }
    return text;
}

// A new empty file to build the database in, beside path and named as the temporaries of
// whole-file saves, so that one a kill left is swept as theirs are. Made with the mode SQLite
// gives a database file it creates. Empty when none could be made.
std::string CreateTemporary(const std::string& path)
{
    static constexpr char kChars[] =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    thread_local std::mt19937_64 random{std::random_device{}()};
    platform::RemoveDeadSaveTemps(path);
    const std::string pattern = platform::SaveTempPattern(path);
    const std::size_t tail = pattern.size() - pattern.find_last_not_of('X') - 1;
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        std::string temporary = pattern;
        for (std::size_t i = temporary.size() - tail; i < temporary.size(); ++i)
            temporary[i] = kChars[random() % (sizeof kChars - 1)];
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0)
        {
            ::close(fd);
            return temporary;
        }
        if (errno != EEXIST)
            break;
    }
    return {};
}

bool SyncFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

} // namespace

void ReportDb::RowBinder::Null()
{
    if (Next())
        m_rc = sqlite3_bind_null(m_insert, m_at);
}

void ReportDb::RowBinder::Int(std::int64_t value)
{
    if (Next())
        m_rc = sqlite3_bind_int64(m_insert, m_at, value);
}

void ReportDb::RowBinder::Real(double value)
{
    if (Next())
        m_rc = sqlite3_bind_double(m_insert, m_at, value);
}

void ReportDb::RowBinder::Text(std::string_view text)
{
    if (Next())
        m_rc = sqlite3_bind_text(m_insert, m_at, text.data(), static_cast<int>(text.size()),
                                 SQLITE_STATIC);
}

ReportDb::~ReportDb()
{
    Close();
}

bool ReportDb::Open(const std::string& path, const char* schema)
{
    Close();
    m_error.clear();
    const int rc =
        sqlite3_open_v2(path.c_str(), &m_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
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

bool ReportDb::Insert(const Table& table, bool commitEachBatch)
{
    if (!Exec(table.clear))
        return false;
    const std::vector<const char*>& columns = *table.columns;
    std::string sql = "insert into " + Quoted(table.table) + " (";
    std::string marks;
    for (std::size_t i = 0; i < columns.size(); ++i)
    {
        if (i != 0)
        {
            sql += ',';
            marks += ',';
        }
        sql += Quoted(columns[i]);
        marks += '?';
    }
    sql += ") values (" + marks + ")";
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK)
        return Fail();
    Statement insert(raw);
    const int count = static_cast<int>(columns.size());
    for (;;)
    {
        std::size_t rows = 0;
        if (!table.next(rows))
            return Fail("The export was stopped.");
        if (rows == 0)
            return true;
        // Every row binds every column, so none keeps a value of the row before.
        for (std::size_t i = 0; i < rows; ++i)
        {
            RowBinder binder(insert.get(), count);
            table.write(i, binder);
            if (binder.m_rc != SQLITE_OK)
                return Fail();
            if (sqlite3_step(insert.get()) != SQLITE_DONE)
                return Fail();
            sqlite3_reset(insert.get());
        }
        if (commitEachBatch && !(Exec("commit") && Exec("begin")))
            return false;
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
        ok = ok && Insert(table, false);
    if (ok && Exec("commit"))
        return true;
    const std::string error = m_error;
    Exec("rollback");
    m_error = error;
    return false;
}

bool ReportDb::Build(const std::string& path, const std::string& temporary, const char* schema,
                     const std::vector<Table>& tables, bool& sameSchema)
{
    sameSchema = false;
    // Nothing of the new file matters until it is renamed into place: no journal, no syncs
    // but the one before the rename, and only SQLite's small default page cache.
    if (!Open(temporary, "pragma journal_mode=off; pragma synchronous=off") || !Exec(schema))
        return false;
    struct stat info;
    if (::stat(path.c_str(), &info) == 0)
    {
        // The old file must hold exactly what schema made in it; the tables not replaced keep
        // their rows.
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(m_db, "attach ?1 as prior", -1, &raw, nullptr) != SQLITE_OK)
            return Fail();
        Statement attach(raw);
        sqlite3_bind_text(attach.get(), 1, path.c_str(), -1, SQLITE_STATIC);
        if (sqlite3_step(attach.get()) != SQLITE_DONE)
            return Fail();
        attach.reset();
        const char* const kSame =
            "select (select count(*) from (select type, name, tbl_name, sql from main.sqlite_master"
            " except select type, name, tbl_name, sql from prior.sqlite_master))"
            " + (select count(*) from (select type, name, tbl_name, sql from prior.sqlite_master"
            " except select type, name, tbl_name, sql from main.sqlite_master))";
        auto equal = [&](const char* pragma) {
            return QueryText(m_db, (std::string("pragma prior.") + pragma).c_str()) ==
                   QueryText(m_db, (std::string("pragma main.") + pragma).c_str());
        };
        // A file in write-ahead mode keeps it; the journal mode is read once the file was.
        const bool same = QueryText(m_db, kSame) == "0" && equal("page_size") &&
                          equal("auto_vacuum") && equal("application_id") &&
                          QueryText(m_db, "pragma prior.journal_mode") != "wal";
        if (!same)
            return Fail("The database holds more than the report's tables.");
        sameSchema = true;
        std::string kept;
        sqlite3_stmt* listRaw = nullptr;
        if (sqlite3_prepare_v2(m_db, "select name from main.sqlite_master where type = 'table'", -1,
                               &listRaw, nullptr) != SQLITE_OK)
            return Fail();
        Statement list(listRaw);
        while (sqlite3_step(list.get()) == SQLITE_ROW)
        {
            const char* name = reinterpret_cast<const char*>(sqlite3_column_text(list.get(), 0));
            bool replaced = false;
            for (const Table& table : tables)
                replaced = replaced || std::strcmp(table.table, name) == 0;
            if (!replaced)
                kept += "insert into main." + Quoted(name) + " select * from prior." +
                        Quoted(name) + ";";
        }
        list.reset();
        if (!Exec(("begin;" + kept + "commit; detach prior").c_str()))
            return false;
    }
    else
    {
        sameSchema = true;
    }
    if (!Exec("begin"))
        return false;
    for (const Table& table : tables)
    {
        if (!Insert(table, true))
            return false;
    }
    if (!Exec("commit"))
        return false;
    Close();
    if (!SyncFile(temporary))
        return Fail("The database file could not be written to disk.");
    return true;
}

ReportDb::Outcome ReportDb::Export(const std::string& path, const char* schema,
                                   const std::vector<Table>& tables)
{
    m_error.clear();
    // Built anew only a file of the user's own that no other name shares: the rename gives it
    // a new inode, and the mode is kept below.
    struct stat info;
    const bool missing = ::lstat(path.c_str(), &info) != 0 && errno == ENOENT;
    const bool ownFile = !missing && S_ISREG(info.st_mode) && info.st_nlink == 1 &&
                         info.st_uid == ::geteuid() && (info.st_mode & 0222) != 0 &&
                         ::access(path.c_str(), W_OK) == 0;
    if (missing || ownFile)
    {
        // The old file's write lock is held until the new file has taken its place, as the
        // transaction of a change in place would hold it.
        ReportDb old;
        bool locked = missing;
        if (ownFile &&
            sqlite3_open_v2(path.c_str(), &old.m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                            nullptr) == SQLITE_OK)
        {
            sqlite3_busy_timeout(old.m_db, 5000);
            locked = old.Exec("begin immediate");
        }
        const std::string temporary = locked ? CreateTemporary(path) : std::string();
        if (!temporary.empty())
        {
            bool sameSchema = false;
            bool built = Build(path, temporary, schema, tables, sameSchema);
            if (built && !missing)
                built = ::chmod(temporary.c_str(), info.st_mode & 07777) == 0 ||
                        Fail("The database file's permissions could not be kept.");
            if (built && ::rename(temporary.c_str(), path.c_str()) != 0)
                built = Fail(std::strerror(errno));
            Close();
            if (built)
                return Outcome::Done;
            ::unlink(temporary.c_str());
            if (sameSchema)
                return Outcome::Failed;
        }
    }
    // Changed in place, in one transaction.
    if (!Open(path, schema))
        return Outcome::NotOpened;
    const Outcome outcome = ReplaceTables(tables) ? Outcome::Done : Outcome::Failed;
    Close();
    return outcome;
}
