#include "ReportExport.h"

#include "COrderSession.h"
#include "CSystem.h"
#include "CsvField.h"
#include "FileSave.h"
#include "OrderServerLink.h"
#include "st_Account.h"
#include "st_Branch.h"
#include "st_Order.h"
#include "st_Ticket.h"
#include "st_Trade.h"
#include "st_Trader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iterator>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <type_traits>
#include <unistd.h>

namespace {

// Flag word bits the report reads; tickets and orders share the order's places.
constexpr std::int32_t kBuy = 0x40;
constexpr std::int32_t kShort = 0x80;
constexpr std::int32_t kCash = 0x100;
constexpr std::int32_t kMarket = 0x200;
constexpr std::int32_t kStop = 0x400;
constexpr std::int32_t kSolicited = 0x8000;
constexpr std::int32_t kAddedLiquidity = 0x100000;
constexpr std::int32_t kTrainingBit = 0x1000000;

template <std::size_t N> std::string_view Text(const char (&field)[N])
{
    return {field, strnlen(field, N)};
}

// "%g" in the C locale, whatever the process's locale says; the text's length.
std::size_t FormatNum(double value, char (&buffer)[32])
{
    auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return static_cast<std::size_t>(result.ptr - buffer);
}

std::string TraderName(std::int32_t id)
{
    char buffer[16] = {};
    GetTraderName(id, buffer);
    return buffer;
}

std::string AccountName(std::int32_t id)
{
    char buffer[16] = {};
    GetAccountName(id, buffer);
    return buffer;
}

std::string CsvTime(std::int32_t t)
{
    return GetSystem().GetServerClock().FmtDateTime(t);
}

// The server wall-clock date of t, "YYYY-MM-DD HH:MM:SS", put in buffer; empty for no time.
// zoneShift is the server clock's, read where the record was.
std::string_view DbTime(std::int32_t t, std::int32_t zoneShift, char (&buffer)[40])
{
    if (t == 0)
        return {};
    const std::time_t wall = t - static_cast<std::time_t>(zoneShift);
    std::tm tm{};
    if (!localtime_r(&wall, &tm))
        return {};
    const int year = tm.tm_year + 1900;
    if (year < 0 || year > 9999)
    {
        const int n = std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", year,
                                    tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
        return {buffer, static_cast<std::size_t>(std::clamp(n, 0, 39))};
    }
    auto two = [&](int at, int value) {
        buffer[at] = static_cast<char>('0' + value / 10 % 10);
        buffer[at + 1] = static_cast<char>('0' + value % 10);
    };
    two(0, year / 100);
    two(2, year % 100);
    buffer[4] = '-';
    two(5, tm.tm_mon + 1);
    buffer[7] = '-';
    two(8, tm.tm_mday);
    buffer[10] = ' ';
    two(11, tm.tm_hour);
    buffer[13] = ':';
    two(14, tm.tm_min);
    buffer[16] = ':';
    two(17, tm.tm_sec);
    return {buffer, 19};
}

// A one-letter code as text; no letter for 0.
std::string_view Letter(const std::uint8_t& code)
{
    return {reinterpret_cast<const char*>(&code), code != 0 ? 1u : 0u};
}

const char* BuySell(std::int32_t bits)
{
    return (bits & kBuy) ? "B" : "S";
}
const char* YesNo(std::int32_t bits, std::int32_t bit)
{
    return (bits & bit) ? "Y" : "N";
}
const char* MktLmt(std::int32_t bits)
{
    return (bits & kMarket) ? "Mkt" : "Lmt";
}
std::int64_t MarginType(std::int32_t bits)
{
    return (bits & kCash) ? 1 : (bits & kShort) ? 3 : 2;
}

// Appends one line straight to its file's text: the fields, each quoted when it must be,
// separated by commas, numbers formatted without the locale; End() closes the line.
class CsvLine
{
public:
    explicit CsvLine(std::string& text) : m_text(text) {}
    CsvLine& operator<<(std::string_view field)
    {
        if (!m_first)
            m_text += ',';
        m_first = false;
        platform::AppendCsvField(m_text, field);
        return *this;
    }
    CsvLine& operator<<(std::int32_t value)
    {
        char buffer[16];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        return *this << std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer));
    }
    CsvLine& operator<<(double value)
    {
        char buffer[32];
        return *this << std::string_view(buffer, FormatNum(value, buffer));
    }
    void End() { platform::AppendCrLfLine(m_text, {}); }

private:
    std::string& m_text;
    bool m_first = true;
};

std::string JoinPath(const std::string& folder, const char* name)
{
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path + "/" + name;
}

void TicketCsv(const st_Ticket& t, std::string& text)
{
    CsvLine line(text);
    line << t.TicketID << t.TradeID << TraderName(t.Trader) << AccountName(t.Account)
         << GetBranchText(t.Branch, true) << Text(t.route) << Text(t.bkrsym) << Text(t.rrno)
         << BuySell(t.StatusBit) << YesNo(t.StatusBit, kShort) << MktLmt(t.StatusBit)
         << Text(t.symb) << t.qty << t.price << t.commission << t.RouteFee << CsvTime(t.time);
    line.End();
}

void TradeCsv(const st_Trade& t, std::string& text)
{
    CsvLine line(text);
    line << t.TradeID << t.OrderID << TraderName(t.Trader) << AccountName(t.Account)
         << GetBranchText(t.Branch, true) << Text(t.route) << Text(t.bkrsym) << Text(t.rrno)
         << BuySell(t.StatusBit) << YesNo(t.StatusBit, kShort) << MktLmt(t.StatusBit)
         << Text(t.symb) << t.qty << t.price << CsvTime(t.c_date);
    line.End();
}

void OrderCsv(const st_Order& o, std::string& text)
{
    CsvLine line(text);
    line << o.OrderID << TraderName(o.Trader) << AccountName(o.Account)
         << GetBranchText(o.Branch, true) << Text(o.route) << Text(o.bkrsym) << Text(o.rrno)
         << BuySell(o.StatusBit) << YesNo(o.StatusBit, kShort) << MktLmt(o.StatusBit)
         << ((o.StatusBit & kStop) ? "Stop" : "") << Text(o.symb) << o.qty << o.lvsqty << o.price
         << o.stopprice << o.trailprice << CsvTime(o.c_date);
    line.End();
}

// A file's text starts with its header, with room for its lines: a day's file is hundreds of
// megabytes, which growing by doubling would copy again and again.
void StartCsv(std::string& text, const char* header, int records)
{
    constexpr std::size_t kLineRoom = 128;
    text = header;
    text.reserve(text.size() + static_cast<std::size_t>(std::max(records, 0)) * kLineRoom);
}

// An existing file the user may not write: read-only, or another's.
bool IsReadOnly(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 &&
           ((info.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0);
}

} // namespace

ReportSettings ReportSettings::Load()
{
    ReportSettings settings;
    CSystem& system = GetSystem();
    settings.flags = static_cast<std::uint32_t>(system.ReadCfgInt("REPORT", "FLAG"));
    char path[kMaxPath + 1] = {};
    system.ReadCfgBuf("REPORT", "PATH", path, sizeof path);
    settings.path = path;
    if (settings.path.empty())
        settings.path = system.GetPath(0, "");
    return settings;
}

void ReportSettings::Save() const
{
    CSystem& system = GetSystem();
    system.WriteCfgInt("REPORT", "FLAG", static_cast<int>(flags));
    system.WriteCfgStr("REPORT", "PATH", path.c_str());
    system.CommitCfg();
}

std::string ReportDbPath(const std::string& folder)
{
    return JoinPath(folder, "Report.db");
}

const char* const kReportDbSchema =
    "PRAGMA user_version=1;"
    "CREATE TABLE IF NOT EXISTS \"rpttickets\" (\"brshort\" TEXT, \"Buy\" TEXT, \"c_date\" TEXT,"
    " \"Commision\" REAL, \"e_date\" TEXT, \"exchange\" TEXT,"
    " \"execnum\" INTEGER CHECK (\"execnum\" BETWEEN 0 AND 255), \"Limit\" TEXT,"
    " \"mtype\" INTEGER CHECK (\"mtype\" BETWEEN 0 AND 255), \"Orderid\" INTEGER,"
    " \"Price\" REAL, \"qty\" INTEGER, \"route\" TEXT, \"rrno\" TEXT, \"secsym\" TEXT,"
    " \"Short\" TEXT, \"solicit\" TEXT, \"staccid\" TEXT, \"stentrid\" TEXT, \"sttrid\" TEXT,"
    " \"ticketid\" INTEGER, \"bkrsym\" TEXT, \"StatusBit\" INTEGER, \"EcnFee\" REAL);"
    "CREATE TABLE IF NOT EXISTS \"rpttrades\" (\"tradeid\" INTEGER, \"sttrid\" TEXT,"
    " \"staccid\" TEXT, \"stentrid\" TEXT, \"storigacc\" TEXT, \"storigtrid\" TEXT,"
    " \"origoid\" INTEGER, \"orderid\" INTEGER, \"brshort\" TEXT, \"route\" TEXT,"
    " \"bkrsym\" TEXT, \"rrno\" TEXT, \"Buy\" TEXT, \"Short\" TEXT,"
    " \"mtype\" INTEGER CHECK (\"mtype\" BETWEEN 0 AND 255), \"Limit\" TEXT, \"solicit\" TEXT,"
    " \"execnum\" INTEGER CHECK (\"execnum\" BETWEEN 0 AND 255), \"qty\" INTEGER,"
    " \"Price\" REAL, \"secsym\" TEXT, \"exchange\" TEXT, \"Commision\" REAL,"
    " \"bidprice\" REAL, \"askprice\" REAL, \"c_date\" TEXT, \"e_date\" TEXT,"
    " \"ststatus\" TEXT, \"StatusBit\" INTEGER);"
    "CREATE TABLE IF NOT EXISTS \"rptOrders\" (\"askprice\" REAL, \"bidprice\" REAL,"
    " \"bkrsym\" TEXT, \"brshort\" TEXT, \"Buy\" TEXT, \"c_date\" TEXT, \"cxlqty\" INTEGER,"
    " \"exchange\" TEXT, \"execnum\" INTEGER CHECK (\"execnum\" BETWEEN 0 AND 255),"
    " \"Limit\" TEXT, \"lvsqty\" INTEGER, \"m_date\" TEXT,"
    " \"mtype\" INTEGER CHECK (\"mtype\" BETWEEN 0 AND 255), \"orderid\" INTEGER,"
    " \"origoid\" INTEGER, \"Price\" REAL, \"qty\" INTEGER, \"route\" TEXT, \"rrno\" TEXT,"
    " \"secsym\" TEXT, \"Short\" TEXT, \"solicit\" TEXT, \"staccid\" TEXT, \"Status\" TEXT,"
    " \"stentrid\" TEXT, \"stopprice\" REAL, \"sttrid\" TEXT, \"trailer\" REAL,"
    " \"StatusBit\" INTEGER);";

namespace {

// A trader's or account's name as the report shows it: none is longer than 15 characters.
using Name = std::array<char, 16>;

// The last name a lookup gave, kept for the rows of one read: they mostly share their trader,
// account and branch.
class NameMemo
{
public:
    const Name& Get(int (*lookup)(std::int32_t, char*), std::int32_t id)
    {
        if (!m_set || m_id != id)
        {
            m_name.fill('\0');
            lookup(id, m_name.data());
            m_id = id;
            m_set = true;
        }
        return m_name;
    }

private:
    Name m_name{};
    std::int32_t m_id = 0;
    bool m_set = false;
};

class BranchMemo
{
public:
    const std::string& Get(std::int32_t id)
    {
        if (!m_set || m_id != id)
        {
            m_text = GetBranchText(id, true);
            m_id = id;
            m_set = true;
        }
        return m_text;
    }

private:
    std::string m_text;
    std::int32_t m_id = 0;
    bool m_set = false;
};

std::string_view View(const Name& name)
{
    return {name.data(), strnlen(name.data(), name.size())};
}

// One row of a table: a copy of its record and what the row reads from the other stores,
// made where the stores may be read. Its times are formatted as it is written, into room of
// its own, so that its texts all stay put until the row is.
struct TicketRow
{
    st_Ticket t;
    std::string branch;
    Name account, trader2, trader;
    char cDate[40], eDate[40];
};
struct TradeRow
{
    st_Trade t; // Commision holds the summed commission of the trade's tickets
    std::string branch;
    Name trader, account, stentrid, storigacc, storigtrid;
    char cDate[40], eDate[40];
};
struct OrderRow
{
    st_Order o;
    std::string branch;
    Name account, stentrid, trader;
    const char* status;
    char cDate[40], mDate[40];
};

// The lookups of one read.
struct Lookups
{
    NameMemo trader, trader2, trader3, account, account2;
    BranchMemo branch;
};

void Fill(TicketRow& row, const st_Ticket& t, Lookups& names)
{
    row.t = t;
    row.branch = names.branch.Get(t.Branch);
    row.account = names.account.Get(GetAccountName, t.Account);
    row.trader2 = names.trader2.Get(GetTraderName, t.Trader2);
    row.trader = names.trader.Get(GetTraderName, t.Trader);
}

void Fill(TradeRow& row, const st_Trade& t, Lookups& names)
{
    row.t = t;
    row.branch = names.branch.Get(t.Branch);
    row.trader = names.trader.Get(GetTraderName, t.Trader);
    row.account = names.account.Get(GetAccountName, t.Account);
    row.stentrid = names.trader2.Get(GetTraderName, t.stentrid);
    row.storigacc = names.account2.Get(GetAccountName, t.storigacc);
    row.storigtrid = names.trader3.Get(GetTraderName, t.storigtrid);
}

void Fill(OrderRow& row, const st_Order& o, Lookups& names)
{
    row.o = o;
    row.branch = names.branch.Get(o.Branch);
    row.account = names.account.Get(GetAccountName, o.Account);
    row.stentrid = names.trader2.Get(GetTraderName, o.stentrid);
    row.trader = names.trader.Get(GetTraderName, o.Trader);
    row.status = o.GetStatusText();
}

// Gives a row's values, in its table's column order, to a sink: the insert's binder, or the
// values of a ReportDb::Row.
template <class Sink> class Values
{
public:
    Values(Sink& sink, std::int32_t zoneShift) : m_sink(sink), m_zoneShift(zoneShift) {}
    Values& Int(std::int64_t value)
    {
        m_sink.Int(value);
        return *this;
    }
    Values& Real(double value)
    {
        m_sink.Real(value);
        return *this;
    }
    Values& Text(std::string_view text)
    {
        m_sink.Text(text);
        return *this;
    }
    // NULL for no time.
    Values& Time(std::int32_t t, char (&buffer)[40])
    {
        const std::string_view text = DbTime(t, m_zoneShift, buffer);
        if (text.empty())
            m_sink.Null();
        else
            m_sink.Text(text);
        return *this;
    }

private:
    Sink& m_sink;
    std::int32_t m_zoneShift;
};

template <class Sink> void Write(TicketRow& row, Values<Sink>& out)
{
    const st_Ticket& t = row.t;
    const std::int32_t bits = t.StatusBit;
    out.Text(row.branch)
        .Text(BuySell(bits))
        .Time(t.TicketInt19, row.cDate)
        .Real(t.commission - t.RouteFee)
        .Time(t.time, row.eDate)
        .Text(Letter(t.TicketByte14))
        .Int(t.TicketByte10)
        .Text((bits & kMarket) ? "M" : "L")
        .Int(MarginType(bits))
        .Int(t.TicketInt5)
        .Real(t.price)
        .Int(t.qty)
        .Text(Text(t.route))
        .Text(Text(t.rrno))
        .Text(Text(t.symb))
        .Text(YesNo(bits, kShort))
        .Text(YesNo(bits, kSolicited))
        .Text(View(row.account))
        .Text(View(row.trader2))
        .Text(View(row.trader))
        .Int(t.TicketID)
        .Text(Text(t.bkrsym))
        .Int(bits)
        .Real(t.RouteFee);
}

template <class Sink> void Write(TradeRow& row, Values<Sink>& out)
{
    const st_Trade& t = row.t;
    const std::int32_t bits = t.StatusBit;
    out.Int(t.TradeID)
        .Text(View(row.trader))
        .Text(View(row.account))
        .Text(View(row.stentrid))
        .Text(View(row.storigacc))
        .Text(View(row.storigtrid))
        .Int(t.origoid)
        .Int(t.OrderID)
        .Text(row.branch)
        .Text(Text(t.route))
        .Text(Text(t.bkrsym))
        .Text(Text(t.rrno))
        .Text(BuySell(bits))
        .Text(YesNo(bits, kShort))
        .Int(MarginType(bits))
        .Text((bits & kMarket) ? "M" : "L")
        .Text(YesNo(bits, kSolicited))
        .Int(t.execnum)
        .Int(t.qty)
        .Real(t.price)
        .Text(Text(t.symb))
        .Text(Letter(t.exchange))
        .Real(t.Commision)
        .Real(t.GetRealizedPL())
        .Real(t.GetEcnFee())
        .Time(t.c_date, row.cDate)
        .Time(t.e_date, row.eDate)
        .Text(t.IsOpenUnallocated() ? "O" : "C")
        .Int(bits);
}

template <class Sink> void Write(OrderRow& row, Values<Sink>& out)
{
    const st_Order& o = row.o;
    const std::int32_t bits = o.StatusBit;
    out.Real(o.askprice)
        .Real(o.bidprice)
        .Text(Text(o.bkrsym))
        .Text(row.branch)
        .Text(BuySell(bits))
        .Time(o.c_date, row.cDate)
        .Text(Letter(o.exchange))
        .Int(o.execnum)
        .Text((bits & kMarket) ? "M" : "L")
        .Int(o.lvsqty)
        .Time(o.m_date, row.mDate)
        .Int(MarginType(bits))
        .Int(o.OrderID)
        .Int(o.origoid)
        .Real(o.price)
        .Int(o.qty)
        .Text(Text(o.route))
        .Text(Text(o.rrno))
        .Text(Text(o.symb))
        .Text(YesNo(bits, kShort))
        .Text(YesNo(bits, kSolicited))
        .Text(View(row.account))
        .Text(row.status)
        .Text(View(row.stentrid))
        .Real(o.stopprice)
        .Text(View(row.trader))
        .Real(o.trailprice)
        .Int(bits);
}

// The values of a row as ReportDb::Row holds them.
struct RowValues
{
    ReportDb::Row row;
    void Null() { row.emplace_back(); }
    void Int(std::int64_t value) { row.emplace_back(value); }
    void Real(double value) { row.emplace_back(value); }
    void Text(std::string_view text) { row.emplace_back(std::string(text)); }
};

template <class Row, class Record> ReportDb::Row MakeRowOf(const Record& record)
{
    Row row;
    Lookups names;
    Fill(row, record, names);
    RowValues sink;
    Values<RowValues> out(sink, GetSystem().GetServerClock().GetZoneShift());
    Write(row, out);
    return std::move(sink.row);
}

} // namespace

const char* const rstRptTicket::kTable = "rpttickets";
const char* const rstRptTicket::kDelete = "delete from rpttickets";

const std::vector<const char*>& rstRptTicket::Columns()
{
    static const std::vector<const char*> columns = {
        "brshort",  "Buy",    "c_date",   "Commision", "e_date",    "exchange",
        "execnum",  "Limit",  "mtype",    "Orderid",   "Price",     "qty",
        "route",    "rrno",   "secsym",   "Short",     "solicit",   "staccid",
        "stentrid", "sttrid", "ticketid", "bkrsym",    "StatusBit", "EcnFee"};
    return columns;
}

ReportDb::Row rstRptTicket::MakeRow(const st_Ticket& record)
{
    return MakeRowOf<TicketRow>(record);
}

const char* const rstRptTrade::kTable = "rpttrades";
const char* const rstRptTrade::kDelete = "delete from rpttrades";

const std::vector<const char*>& rstRptTrade::Columns()
{
    static const std::vector<const char*> columns = {
        "tradeid",  "sttrid",  "staccid", "stentrid", "storigacc", "storigtrid",
        "origoid",  "orderid", "brshort", "route",    "bkrsym",    "rrno",
        "Buy",      "Short",   "mtype",   "Limit",    "solicit",   "execnum",
        "qty",      "Price",   "secsym",  "exchange", "Commision", "bidprice",
        "askprice", "c_date",  "e_date",  "ststatus", "StatusBit"};
    return columns;
}

ReportDb::Row rstRptTrade::MakeRow(const st_Trade& record)
{
    return MakeRowOf<TradeRow>(record);
}

const char* const rstRptOrder::kTable = "rptOrders";
const char* const rstRptOrder::kDelete = "delete from rptOrders";

const std::vector<const char*>& rstRptOrder::Columns()
{
    // cxlqty is never written and stays NULL.
    static const std::vector<const char*> columns = {
        "askprice", "bidprice", "bkrsym",   "brshort",   "Buy",    "c_date",  "exchange",
        "execnum",  "Limit",    "lvsqty",   "m_date",    "mtype",  "orderid", "origoid",
        "Price",    "qty",      "route",    "rrno",      "secsym", "Short",   "solicit",
        "staccid",  "Status",   "stentrid", "stopprice", "sttrid", "trailer", "StatusBit"};
    return columns;
}

ReportDb::Row rstRptOrder::MakeRow(const st_Order& record)
{
    return MakeRowOf<OrderRow>(record);
}

bool ReportExport::Passes(std::uint32_t flags, std::int32_t statusBit, std::int32_t account,
                          const char* symbol)
{
    if (!(flags & ReportSettings::kTraining))
    {
        // A record of a training account is one, marked or not.
        const st_Account* owner = GetAccount(account);
        if ((statusBit & kTrainingBit) || (owner != nullptr && owner->IsTraining()))
            return false;
    }
    return !CSystem::IsTestSymbol(symbol);
}

std::string ReportExport::LiquiditySummary(std::uint32_t flags)
{
    struct Entry
    {
        std::string route;
        std::int64_t added = 0;
        std::int64_t removed = 0;
    };
    std::map<std::int32_t, std::vector<Entry>> accounts;
    TradeStore.Lock();
    for (auto* node = TradeStore.GetFirst(); node; node = TradeStore.GetNext(node))
    {
        const st_Trade& trade = *node->value;
        char symbol[sizeof trade.symb + 1] = {};
        std::memcpy(symbol, trade.symb, sizeof trade.symb);
        if (!Passes(flags, trade.StatusBit, trade.Account, symbol))
            continue;
        auto& entries = accounts[trade.Account];
        const std::string route(Text(trade.route));
        Entry* entry = nullptr;
        for (Entry& e : entries)
            if (e.route == route)
                entry = &e;
        if (entry == nullptr)
            entry = &entries.emplace_back(Entry{route});
        (trade.StatusBit & kAddedLiquidity ? entry->added : entry->removed) += trade.qty;
    }
    TradeStore.Unlock();
    std::string text;
    for (const auto& [account, entries] : accounts)
    {
        for (const Entry& e : entries)
        {
            text += AccountName(account) + "," + e.route + ",Add Liq " + std::to_string(e.added) +
                    ", Remove Liq " + std::to_string(e.removed) + "\r\n";
        }
    }
    return text;
}

void ReportExport::AskForRecords(const ReportSettings& settings,
                                 const std::function<void(const std::string& missing)>& done)
{
    net::OrderServerLink& link = net::GetOrderServerLink();
    if (!link.IsLoggedOn())
    {
        done(kNotConnected);
        return;
    }
    if (settings.Has(ReportSettings::kTickets) || settings.Has(ReportSettings::kTrades))
        COrderSession().QueryTickets(GetSystem().GetLogonTrader().BranchId, 0);
    if (!link.AwaitAnswers([done](bool answered) { done(answered ? "" : kConnectionLost); }))
        done(kNotConnected);
}

namespace {

// How a Collect reads: the record filter's flags and which outputs it makes.
struct Reading
{
    std::uint32_t flags;
    bool csv;
    bool db;
};

// Reads a store under its lock into item: the file's header and a line for each record that
// passes the filter, and the ids of those of them the table takes.
template <class Record, CLockedIntMap<Record*>& Store, void (*Line)(const Record&, std::string&),
          std::int32_t Record::*Id, bool (*InTable)(const Record&)>
void ReadStore(const char* header, ReportExport::Item& item, const Reading& how)
{
    Store.Lock();
    if (how.csv)
        StartCsv(item.csv, header, Store.GetCount());
    for (auto* node = Store.GetFirst(); node; node = Store.GetNext(node))
    {
        const Record& record = *node->value;
        if (!ReportExport::Passes(how.flags, record.StatusBit, record.Account,
                                  std::string(Text(record.symb)).c_str()))
            continue;
        if (how.csv)
            Line(record, item.csv);
        if (how.db && InTable(record))
            item.ids.push_back(record.*Id);
    }
    Store.Unlock();
}

template <class Record> bool Always(const Record&)
{
    return true;
}

// A ticket of no shares has no row.
bool HasShares(const st_Ticket& ticket)
{
    return ticket.qty != 0;
}

// One record set of the export: the settings bit that selects it, its file and its table, and
// the read of its store.
struct ExportKind
{
    std::uint32_t bit;
    const char* fileName;
    const char* csvError;
    const char* clear;
    const char* table;
    const std::vector<const char*>& (*columns)();
    const char* header;
    void (*read)(const char* header, ReportExport::Item& item, const Reading& how);
};

// In export order, the order of ReportExport's items.
const ExportKind kExportKinds[] = {
    {ReportSettings::kTickets, "Tickets.csv", "Can't save ticket file!", rstRptTicket::kDelete,
     rstRptTicket::kTable, &rstRptTicket::Columns,
     "TicketID,TradeID,Trader,Account,Branch,route,bkrsym,rrno,B/S,"
     "SHORT,Market,symb,qty,price,commission,RouteFee,time\r\n",
     &ReadStore<st_Ticket, TicketStore, TicketCsv, &st_Ticket::TicketID, HasShares>},
    {ReportSettings::kOrders, "Orders.csv", "Can't save Orders file!", rstRptOrder::kDelete,
     rstRptOrder::kTable, &rstRptOrder::Columns,
     "OrderID,Trader,Account,Branch,route,bkrsym,rrno,B/S,SHORT,"
     "Market,stop,symb,qty,lvsqty,price,stopprice,trailprice,time\r\n",
     &ReadStore<st_Order, OrderStore, OrderCsv, &st_Order::OrderID, Always<st_Order>>},
    {ReportSettings::kTrades, "Trades.csv", "Can't save Trades file!", rstRptTrade::kDelete,
     rstRptTrade::kTable, &rstRptTrade::Columns,
     "TradeID,OrderID,Trader,Account,Branch,route,bkrsym,rrno,B/S,"
     "SHORT,Market,symb,qty,price,time\r\n",
     &ReadStore<st_Trade, TradeStore, TradeCsv, &st_Trade::TradeID, Always<st_Trade>>},
};

// The summed commission of each trade's tickets of shares, by trade id, each sum adding its
// tickets in the order the store holds them.
std::vector<std::pair<std::int32_t, double>> TicketCommissions()
{
    std::vector<std::pair<std::int32_t, double>> sums;
    TicketStore.Lock();
    sums.reserve(static_cast<std::size_t>(TicketStore.GetCount()));
    for (auto* node = TicketStore.GetFirst(); node; node = TicketStore.GetNext(node))
    {
        if (node->value->qty != 0)
            sums.emplace_back(node->value->TradeID, node->value->commission);
    }
    TicketStore.Unlock();
    std::stable_sort(sums.begin(), sums.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    auto out = sums.begin();
    for (auto in = sums.begin(); in != sums.end(); ++in)
    {
        if (out != sums.begin() && (out - 1)->first == in->first)
            (out - 1)->second += in->second;
        else
            *out++ = *in;
    }
    sums.erase(out, sums.end());
    sums.shrink_to_fit();
    return sums;
}

} // namespace

ReportExport ReportExport::Collect(const ReportSettings& settings, const std::string& dbPath)
{
    static_assert(std::size(kExportKinds) == std::extent_v<decltype(m_items)>);
    ReportExport job;
    job.m_settings = settings;
    job.m_folder = settings.path;
    job.m_dbPath = dbPath;
    const Reading how{settings.flags, settings.Has(ReportSettings::kCsv),
                      settings.Has(ReportSettings::kDatabase)};
    for (std::size_t i = 0; i < std::size(kExportKinds); ++i)
    {
        const ExportKind& kind = kExportKinds[i];
        Item& item = job.m_items[i];
        item.selected = settings.Has(kind.bit);
        item.fileName = kind.fileName;
        item.csvError = kind.csvError;
        item.clear = kind.clear;
        item.table = kind.table;
        item.columns = &kind.columns();
        if (item.selected)
            kind.read(kind.header, item, how);
    }
    // The table's trades carry the commissions of their tickets; the stored trades stay as
    // the server sent them.
    if (job.Trades().selected && how.db)
        job.m_commissions = TicketCommissions();
    if (settings.Has(ReportSettings::kLiquidity))
        job.m_liquidity = LiquiditySummary(settings.flags);
    return job;
}

void ReportExport::OpenAfter(const std::string& path, std::vector<Step>& steps) const
{
    struct stat info;
    if (!m_settings.Has(ReportSettings::kOpenAfter) || ::stat(path.c_str(), &info) != 0 ||
        !S_ISREG(info.st_mode))
        return;
    // The desktop would start a file that may be run, not open it; a save keeps the mode of the
    // file it replaces, so an executable of the same name stays one.
    if ((info.st_mode & 0111) != 0)
        steps.push_back(
            {Step::Message, path + " is saved but not opened: it is an executable file."});
    else
        steps.push_back({Step::Open, path});
}

void ReportExport::SaveCsv(const Item& item, std::vector<Step>& steps) const
{
    const std::string path = JoinPath(m_folder, item.fileName);
    // The rename of a save asks only the folder: a file the user may not write is kept here.
    if (IsReadOnly(path) || !platform::SaveFileAtomic(path, item.csv))
    {
        steps.push_back({Step::Message, item.csvError});
        return;
    }
    OpenAfter(path, steps);
}

// One read's rows of a table, of the kind of its item, and the server clock's zone shift then.
struct ReportExport::Batch
{
    std::vector<TicketRow> tickets;
    std::vector<TradeRow> trades;
    std::vector<OrderRow> orders;
    std::size_t size = 0; // the rows in use; the vectors keep the rest for the next read
    std::int32_t zoneShift = 0;
    std::size_t ids = 0;  // the ids the read went past
    bool stopped = false; // the reader could no longer read

    template <class Row> Row& Add(std::vector<Row>& rows)
    {
        if (size == rows.size())
            rows.emplace_back();
        return rows[size++];
    }
};

void ReportExport::MakeRows(const Item& item, std::size_t& next, Batch& batch) const
{
    batch.zoneShift = GetSystem().GetServerClock().GetZoneShift();
    Lookups names;
    // Ids whose records are gone take no room in the batch: only the end of the ids leaves it
    // empty.
    auto make = [&](auto& store, auto& rows, auto&& fill) {
        store.Lock();
        for (; next < item.ids.size() && batch.size < kBatchRows; ++next)
        {
            if (const auto* node = store.Find(item.ids[next]))
                fill(batch.Add(rows), *node->value);
        }
        store.Unlock();
    };
    auto fill = [&](auto& row, const auto& record) { Fill(row, record, names); };
    if (&item == &Tickets())
        make(TicketStore, batch.tickets, fill);
    else if (&item == &Orders())
        make(OrderStore, batch.orders, fill);
    else
        make(TradeStore, batch.trades, [&](TradeRow& row, const st_Trade& stored) {
            Fill(row, stored, names);
            auto sum = std::lower_bound(
                m_commissions.begin(), m_commissions.end(), stored.TradeID,
                [](const auto& entry, std::int32_t id) { return entry.first < id; });
            row.t.Commision =
                sum != m_commissions.end() && sum->first == stored.TradeID ? sum->second : 0;
        });
}

namespace {

// The batches between the thread that makes the tables' rows, through the reader, and the one
// that writes them: the next batch is made while one is written, so neither waits on the
// other but for the slower of the two. A batch is taken in the order made.
class BatchQueue
{
public:
    explicit BatchQueue(ReportExport::Batch (&slots)[2]) : m_slots(slots) {}

    // The maker's: the slot to make the next batch in once the writer has let it go; null
    // when the writer gave up.
    ReportExport::Batch* Free()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_given - m_released < 2 || m_cancelled; });
        if (m_cancelled)
            return nullptr;
        ReportExport::Batch& batch = m_slots[m_given % 2];
        batch.size = 0;
        batch.ids = 0;
        batch.stopped = false;
        return &batch;
    }
    void Give()
    {
        std::lock_guard hold(m_mutex);
        ++m_given;
        m_changed.notify_all();
    }

    // The writer's: lets the batch it took before go, and takes the next one.
    ReportExport::Batch& Take()
    {
        std::unique_lock lock(m_mutex);
        if (m_taken > m_released)
        {
            ++m_released;
            m_changed.notify_all();
        }
        m_changed.wait(lock, [&] { return m_given > m_taken; });
        return m_slots[m_taken++ % 2];
    }
    void Cancel()
    {
        std::lock_guard hold(m_mutex);
        m_cancelled = true;
        m_changed.notify_all();
    }

private:
    ReportExport::Batch (&m_slots)[2];
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::size_t m_given = 0;
    std::size_t m_taken = 0;
    std::size_t m_released = 0;
    bool m_cancelled = false;
};

} // namespace

bool ReportExport::SaveTables(std::vector<Step>& steps, const std::function<void(int)>& progress,
                              const StoreReader& reader) const
{
    std::vector<const Item*> items;
    std::size_t total = 0;
    for (const Item& item : m_items)
    {
        if (item.selected)
        {
            items.push_back(&item);
            total += item.ids.size();
        }
    }
    if (items.empty())
        return true;

    Batch slots[2];
    BatchQueue queue(slots);
    // Each table's batches end with an empty one: at the end of its ids, or made by a read
    // that found the rest of its records gone. A read the reader refused ends them all.
    std::thread maker([&] {
        for (const Item* item : items)
        {
            for (std::size_t at = 0;;)
            {
                Batch* batch = queue.Free();
                if (batch == nullptr)
                    return;
                if (at < item->ids.size())
                {
                    const std::size_t from = at;
                    auto read = [&] { MakeRows(*item, at, *batch); };
                    if (!reader)
                        read();
                    else
                        batch->stopped = !reader(read);
                    batch->ids = at - from;
                }
                const bool last = batch->size == 0 || batch->stopped;
                queue.Give();
                if (batch->stopped)
                    return;
                if (last)
                    break;
            }
        }
    });

    std::size_t done = 0;
    Batch* current = nullptr;
    std::vector<ReportDb::Table> tables;
    for (const Item* item : items)
    {
        auto next = [&](std::size_t& rows) {
            current = &queue.Take();
            if (current->stopped)
                return false;
            rows = current->size;
            done += current->ids;
            // The files took the first three quarters.
            if (progress && current->ids != 0)
                progress(75 + static_cast<int>(done * 25 / total));
            return true;
        };
        auto write = [&, item](std::size_t i, ReportDb::RowBinder& binder) {
            Values<ReportDb::RowBinder> out(binder, current->zoneShift);
            if (item == &Tickets())
                Write(current->tickets[i], out);
            else if (item == &Orders())
                Write(current->orders[i], out);
            else
                Write(current->trades[i], out);
        };
        tables.push_back({item->clear, item->table, item->columns, next, write});
    }
    // All tables or none: a failure or a kill leaves the tables of one export.
    ReportDb db;
    const ReportDb::Outcome outcome = db.Export(m_dbPath, kReportDbSchema, tables);
    queue.Cancel();
    maker.join();
    if (outcome == ReportDb::Outcome::NotOpened)
    {
        steps.push_back({Step::Message, "Couldn't open database: " + db.Error()});
        return false;
    }
    if (outcome == ReportDb::Outcome::Failed)
    {
        steps.push_back({Step::Message, db.Error()});
        return false;
    }
    steps.push_back({Step::Wrote, m_dbPath});
    return true;
}

std::vector<ReportExport::Step> ReportExport::Run(const std::function<void(int)>& progress,
                                                  const StoreReader& reader) const
{
    std::vector<Step> steps;
    const bool csv = m_settings.Has(ReportSettings::kCsv);
    const bool database = m_settings.Has(ReportSettings::kDatabase);
    int done = 0;
    for (const Item& item : m_items)
    {
        if (item.selected && csv)
            SaveCsv(item, steps);
        if (progress)
            progress(++done * 100 / 4);
    }
    const bool tables = database && SaveTables(steps, progress, reader);
    if (progress)
        progress(100);
    if (m_settings.Has(ReportSettings::kLiquidity) && !m_liquidity.empty())
        steps.push_back({Step::Message, m_liquidity});
    if (tables)
        OpenAfter(m_dbPath, steps);
    return steps;
}
