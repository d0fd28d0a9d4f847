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
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <sys/stat.h>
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

// A server wall-clock date value; NULL for no time.
ReportDb::Value DbTime(std::int32_t t)
{
    if (t == 0)
        return {};
    auto tm = GetSystem().GetServerClock().GetServerTm(t);
    if (!tm)
        return {};
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", tm->tm_year + 1900,
                  tm->tm_mon + 1, tm->tm_mday, tm->tm_hour, tm->tm_min, tm->tm_sec);
    return std::string(buffer);
}

ReportDb::Value Int(std::int64_t value)
{
    return value;
}

ReportDb::Value Str(std::string_view text)
{
    return std::string(text);
}

ReportDb::Value Letter(std::uint8_t code)
{
    return code != 0 ? std::string(1, static_cast<char>(code)) : std::string();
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

ReportDb::Row rstRptTicket::MakeRow(const st_Ticket& t)
{
    const std::int32_t bits = t.StatusBit;
    return {Str(GetBranchText(t.Branch, true)),
            Str(BuySell(bits)),
            DbTime(t.TicketInt19),
            t.commission - t.RouteFee,
            DbTime(t.time),
            Letter(t.TicketByte14),
            Int(t.TicketByte10),
            Str((bits & kMarket) ? "M" : "L"),
            Int(MarginType(bits)),
            Int(t.TicketInt5),
            t.price,
            Int(t.qty),
            Str(Text(t.route)),
            Str(Text(t.rrno)),
            Str(Text(t.symb)),
            Str(YesNo(bits, kShort)),
            Str(YesNo(bits, kSolicited)),
            Str(AccountName(t.Account)),
            Str(TraderName(t.Trader2)),
            Str(TraderName(t.Trader)),
            Int(t.TicketID),
            Str(Text(t.bkrsym)),
            Int(bits),
            t.RouteFee};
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

ReportDb::Row rstRptTrade::MakeRow(const st_Trade& t)
{
    const std::int32_t bits = t.StatusBit;
    return {Int(t.TradeID),
            Str(TraderName(t.Trader)),
            Str(AccountName(t.Account)),
            Str(TraderName(t.stentrid)),
            Str(AccountName(t.storigacc)),
            Str(TraderName(t.storigtrid)),
            Int(t.origoid),
            Int(t.OrderID),
            Str(GetBranchText(t.Branch, true)),
            Str(Text(t.route)),
            Str(Text(t.bkrsym)),
            Str(Text(t.rrno)),
            Str(BuySell(bits)),
            Str(YesNo(bits, kShort)),
            Int(MarginType(bits)),
            Str((bits & kMarket) ? "M" : "L"),
            Str(YesNo(bits, kSolicited)),
            Int(t.execnum),
            Int(t.qty),
            t.price,
            Str(Text(t.symb)),
            Letter(t.exchange),
            t.Commision,
            t.GetRealizedPL(),
            t.GetEcnFee(),
            DbTime(t.c_date),
            DbTime(t.e_date),
            Str(t.IsOpenUnallocated() ? "O" : "C"),
            Int(bits)};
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

ReportDb::Row rstRptOrder::MakeRow(const st_Order& o)
{
    const std::int32_t bits = o.StatusBit;
    return {o.askprice,
            o.bidprice,
            Str(Text(o.bkrsym)),
            Str(GetBranchText(o.Branch, true)),
            Str(BuySell(bits)),
            DbTime(o.c_date),
            Letter(o.exchange),
            Int(o.execnum),
            Str((bits & kMarket) ? "M" : "L"),
            Int(o.lvsqty),
            DbTime(o.m_date),
            Int(MarginType(bits)),
            Int(o.OrderID),
            Int(o.origoid),
            o.price,
            Int(o.qty),
            Str(Text(o.route)),
            Str(Text(o.rrno)),
            Str(Text(o.symb)),
            Str(YesNo(bits, kShort)),
            Str(YesNo(bits, kSolicited)),
            Str(AccountName(o.Account)),
            Str(o.GetStatusText()),
            Str(TraderName(o.stentrid)),
            o.stopprice,
            Str(TraderName(o.Trader)),
            o.trailprice,
            Int(bits)};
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

void ReportExport::MakeRows(const Item& item, std::size_t& next,
                            std::vector<ReportDb::Row>& rows) const
{
    // Ids whose records are gone take no room in the batch: only the end of the ids leaves it
    // empty.
    auto make = [&](auto& store, auto&& row) {
        store.Lock();
        for (; next < item.ids.size() && rows.size() < kBatchRows; ++next)
        {
            if (const auto* node = store.Find(item.ids[next]))
                rows.push_back(row(*node->value));
        }
        store.Unlock();
    };
    if (&item == &Tickets())
        make(TicketStore, rstRptTicket::MakeRow);
    else if (&item == &Orders())
        make(OrderStore, rstRptOrder::MakeRow);
    else
        make(TradeStore, [this](const st_Trade& stored) {
            st_Trade trade = stored;
            auto sum = std::lower_bound(
                m_commissions.begin(), m_commissions.end(), trade.TradeID,
                [](const auto& entry, std::int32_t id) { return entry.first < id; });
            trade.Commision =
                sum != m_commissions.end() && sum->first == trade.TradeID ? sum->second : 0;
            return rstRptTrade::MakeRow(trade);
        });
}

bool ReportExport::SaveTables(std::vector<Step>& steps, const std::function<void(int)>& progress,
                              const StoreReader& reader) const
{
    std::size_t total = 0;
    std::size_t done = 0;
    std::vector<ReportDb::Table> tables;
    for (const Item& item : m_items)
    {
        if (!item.selected)
            continue;
        total += item.ids.size();
        auto next = [&, source = &item,
                     at = std::size_t{0}](std::vector<ReportDb::Row>& rows) mutable {
            if (at == source->ids.size())
                return true;
            const std::size_t from = at;
            auto read = [&] { MakeRows(*source, at, rows); };
            if (!reader)
                read();
            else if (!reader(read))
                return false;
            done += at - from;
            // The files took the first three quarters.
            if (progress)
                progress(75 + static_cast<int>(done * 25 / total));
            return true;
        };
        tables.push_back({item.clear, item.table, item.columns, next});
    }
    if (tables.empty())
        return true;
    // One transaction over every table: a failure or a kill leaves the tables of one export.
    ReportDb db;
    if (!db.Open(m_dbPath, kReportDbSchema))
    {
        steps.push_back({Step::Message, "Couldn't open database: " + db.Error()});
        return false;
    }
    if (!db.ReplaceTables(tables))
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
