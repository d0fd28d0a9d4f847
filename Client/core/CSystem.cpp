/*
 * Serves the rest of the program with settings, file paths, window rectangles, server addresses,
 * logs and mail from one process-wide object. Setting writes change only the store in memory;
 * CommitCfg, or the close of the last open batch, asks the saver thread to put that store on disk.
 * Log text is formatted and escaped before it reaches the file and the event list. Order events
 * and mails are kept on disk as fixed-size records, and LoadMail builds the in-memory mail list,
 * which owns its heap copies, from such a file. OpenOrdLog has to succeed before WriteOrdLog keeps
 * anything. The commit state, the program log and the order log each have their own mutex, while
 * the mail list is locked through ScopedLock.
 */
#include "CSystem.h"

#include "CAlertManager.h"
#include "CCfgFile.h"
#include "CMarketInfo.h"
#include "CPerDefOrderManager.h"
#include "Clock.h"
#include "EventLogList.h"
#include "FieldReader.h"
#include "Folders.h"
#include "LeReader.h"
#include "LeWriter.h"
#include "OrderRequests.h"
#include "Prompts.h"
#include "SpeechVoice.h"
#include "StartupHooks.h"
#include "TextHelpers.h"
#include "WindowHooks.h"
#include "st_AccAccess.h"
#include "st_Account.h"
#include "st_Branch.h"
#include "st_ManualOrder.h"
#include "st_Option.h"
#include "st_Order.h"
#include "st_Person.h"
#include "st_Ticket.h"
#include "st_Trade.h"
#include "st_TriggerOrder.h"
#include "st_TriggerSet.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace {

CCfgFile& Cfg()
{
    return *Tovalin_GetCfg();
}

std::string FormatG(double value)
{
    char text[32];
    // Six significant digits with a point as decimal sign whatever the locale, so 1234567.0
    // becomes "1.23457e+06". The longest such text is far below 32 characters, which is why the
    // error code is not looked at.
    auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
    return std::string(text, end.ptr);
}

// A log entry on one line whatever it quotes: control characters (CR and LF above all, which
// would let a server's text forge a line of its own) are written as escapes. Tabs stay: the
// program's own entries indent with them.
std::string EscapeControls(const char* text)
{
    std::string out;
    for (const char* p = text; *p != '\0'; ++p)
    {
        // Plain char may be signed; without the cast, bytes from 0x80 up, as in UTF-8 text, would
        // compare below 0x20 and be escaped.
        const auto c = static_cast<unsigned char>(*p);
        if ((c >= 0x20 && c != 0x7F) || c == '\t')
        {
            out += *p;
            continue;
        }
        switch (c)
        {
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        default: {
            // Four characters such as \x01 and the terminating null fill this exactly.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
        }
    }
    return out;
}

struct Category
{
    const char* name;
    uint32_t colour;
};

// GetLogCategory indexes this table with the LogCategory value, so the rows must stay in the order
// of that enum, and a new category needs a row here and a new upper bound there.
constexpr Category kCategories[] = {
    {"Log", 0x000000},      {"Trade", 0x000000},    {"TradeErr", 0x0000FF},
    {"Error", 0x00FFFF},    {"RiskCtrl", 0xA8A8FF}, {"Msg", 0xC8FFFF},
    {"TradeLog", 0xFFE1E1}, {"ChartLog", 0x000000}, {"TriggerLog", 0xFFFFFF}};

} // namespace

CSystem::CSystem() : m_tradingDayStart(GetLocalMidnight()) {}

// Both containers hold raw pointers, so their records must be deleted here, before the members
// themselves are destroyed.
CSystem::~CSystem()
{
    FreeTriggerSets();
    ClearMailList();
}

// ---- configuration facade ----

const char* CSystem::ReadCfgStr(const char* id, const char* key)
{
    return Cfg().Get(id, key);
}

int CSystem::WriteCfgStr(const char* id, const char* key, const char* text)
{
    // A null text is stored as an empty value.
    Cfg().Set(id, key, text ? text : "");
    return 0;
}

void CSystem::CommitCfg()
{
    // A store read from no file (a test's) has nowhere to go.
    const char* file = Cfg().GetCfgFileName();
    if (*file == '\0')
        return;
    {
        // The lock ends before Request is called, because the saver's job, SaveCommittedCfg, takes
        // the same mutex to copy the file name.
        std::lock_guard hold(m_cfgSaveMutex);
        m_cfgSaveFile = file;
        // Inside a batch the commit is only remembered; EndCfgBatch makes the one request for all
        // of them.
        if (m_cfgBatches > 0)
        {
            m_cfgBatchCommit = true;
            return;
        }
    }
    m_cfgSaver.Request();
}

void CSystem::BeginCfgBatch()
{
    std::lock_guard hold(m_cfgSaveMutex);
    ++m_cfgBatches;
}

void CSystem::EndCfgBatch()
{
    {
        std::lock_guard hold(m_cfgSaveMutex);
        // The order of the tests matters: a surplus call stops at count 0 without taking it below,
        // and an inner close stops after the decrement. With two open batches and one commit, the
        // first close takes the count from 2 to 1 and returns, and the second reaches 0 and
        // requests the write. A batch without a commit writes nothing.
        if (m_cfgBatches == 0 || --m_cfgBatches > 0 || !m_cfgBatchCommit)
            return;
        m_cfgBatchCommit = false;
    }
    m_cfgSaver.Request();
}

void CSystem::WaitCfgCommitted()
{
    m_cfgSaver.Wait();
}

void CSystem::HoldCfgCommits()
{
    m_cfgSaver.Hold();
}

void CSystem::ReleaseCfgCommits()
{
    m_cfgSaver.Release();
}

void CSystem::StopCfgSaver()
{
    m_cfgSaver.Stop();
}

void CSystem::SaveCommittedCfg()
{
    // Any result other than 1 counts as a failed write.
    if (Cfg().SaveCfg(nullptr) == 1)
        return;
    std::string file;
    {
        // This runs on the saver's thread while another commit may be assigning the name, so it is
        // copied under the lock and logged after the lock is released.
        std::lock_guard hold(m_cfgSaveMutex);
        file = m_cfgSaveFile;
    }
    WriteLog(0, LOG_ERROR, "Cannot save the configuration to %s", file.c_str());
}

// Configuration values are read as they have always been stored and read: by the number a
// value begins with, 0 for none. Forms check what a user types before it is written here.
int CSystem::ReadCfgInt(const char* id, const char* key)
{
    return AtoiC(Cfg().Get(id, key));
}

void CSystem::WriteCfgInt(const char* id, const char* key, int value)
{
    Cfg().Set(id, key, std::to_string(value).c_str());
}

// As ReadCfgInt: the number the stored value begins with.
double CSystem::ReadCfgDouble(const char* id, const char* key)
{
    return AtofC(Cfg().Get(id, key));
}

int CSystem::WriteCfgDouble(const char* id, const char* key, double value)
{
    // FormatG keeps six significant digits, so 123456.789 is stored as 123457 and reads back as
    // that.
    Cfg().Set(id, key, FormatG(value).c_str());
    return 1;
}

int CSystem::ReadCfgBuf(const char* id, const char* key, char* buffer, int size)
{
    if (!buffer || size < 1)
        return 1;
    // Cuts a longer value to size - 1 characters and always terminates it. The value goes through
    // "%s" so that a percent sign in it is not taken as a format.
    std::snprintf(buffer, static_cast<size_t>(size), "%s", Cfg().Get(id, key));
    return 1;
}

int CSystem::ReadCfgIntList(const char* id, const char* key, int* list, int maxCount)
{
    if (!list || maxCount < 1)
        return 0;
    std::string value(Cfg().Get(id, key));
    // Only the first 999 characters count; a number that straddles that limit is read from its
    // remaining digits.
    value = value.substr(0, 999);
    int count = 0;
    size_t start = 0;
    while (start <= value.size() && count < maxCount)
    {
        size_t comma = value.find(',', start);
        if (comma == std::string::npos)
            comma = value.size();
        // Empty items are skipped and do not use up a place: "5,,7," gives 5 and 7 with a count of
        // 2.
        if (comma > start)
            list[count++] = AtoiChecked(value.substr(start, comma - start).c_str());
        start = comma + 1;
    }
    // A 0 follows the last number when there is room, so a caller may scan for it instead of using
    // the count. A full list has no such end mark, and then only the returned count tells its
    // length.
    if (count == 0)
        list[0] = 0;
    else if (count < maxCount)
        list[count] = 0;
    return count;
}

void CSystem::WriteCfgIntList(const char* id, const char* key, const int* list, int count)
{
    std::string value;
    char digits[16];
    // A null list or a count of 0 stores an empty value, which ReadCfgIntList reads back as no
    // numbers.
    for (int i = 0; list && i < count; ++i)
    {
        if (i > 0)
            value += ',';
        value.append(digits, std::to_chars(digits, digits + sizeof digits, list[i]).ptr);
    }
    Cfg().Set(id, key, value.c_str());
}

// ---- paths ----

std::string CSystem::GetPath(int kind, const char* name) const
{
    std::string file = name ? name : "";
    switch (kind)
    {
    case 0:
        return GetConfigFolder() + file;
    case 1:
        return GetConfigFolder() + "Log/" + file;
    case 2:
        return GetProgramFolder() + file;
    case 3:
        return GetConfigFolder() + "Log/" + GetDateStamp() + file;
    default:
        return {};
    }
}

// ---- window placement ----

std::string CSystem::FormatWindowPos(const WindowPos& pos)
{
    char text[64];
    // The stored order is left, right, top, bottom, not the order of the struct's fields, and
    // ParseWindowPos relies on it. Left 10, top 20, right 300, bottom 200 gives "10,300,20,200,".
    std::snprintf(text, sizeof text, "%d,%d,%d,%d,", pos.left, pos.right, pos.top, pos.bottom);
    return text;
}

bool CSystem::ParseWindowPos(const char* text, WindowPos& pos)
{
    int v[4];
    if (!text || !core::ReadWholeList(text, v, 4))
        return false;
    // Filled aside and copied only after the checks, so pos keeps the caller's values when the
    // text is refused.
    WindowPos read;
    read.left = v[0];
    read.right = v[1];
    read.top = v[2];
    read.bottom = v[3];
    if (read.left >= read.right || read.top >= read.bottom)
        return false;
    pos = read;
    return true;
}

WindowPos CSystem::FitWindowPos(WindowPos pos, int parentWidth, int parentHeight)
{
    auto shift = [](int& low, int& high, int by) {
        low += by;
        high += by;
    };
    // The far edges are fitted before the near ones, so a window larger than its parent ends with
    // its left and top at 0 and overhangs on the right or below. With 500 to 900 in a width of
    // 800, the shift of -100 gives 400 to 800. In a width of 300 the shift of -600 gives -100 to
    // 300, and the later test on left moves it to 0 to 400.
    if (parentWidth >= 0 && pos.right > parentWidth)
        shift(pos.left, pos.right, parentWidth - pos.right);
    if (parentHeight >= 0 && pos.bottom > parentHeight)
        shift(pos.top, pos.bottom, parentHeight - pos.bottom);
    if (pos.left < 0)
        shift(pos.left, pos.right, -pos.left);
    if (pos.top < 0)
        shift(pos.top, pos.bottom, -pos.top);
    return pos;
}

// ---- server address table ----

void CSystem::SetServerAddr(uint8_t kind, uint32_t addr, uint16_t port)
{
    // Kind 0 marks a free slot, so it can't be stored as an address.
    if (kind == 0)
        return;
    bool found = false;
    for (st_ServerAddr& entry : m_serverAddr)
    {
        if (entry.kind == kind)
        {
            entry.addr = addr;
            entry.port = port;
            found = true;
        }
    }
    if (found)
        return;
    for (int i = 0; i < kMaxServerAddr; ++i)
    {
        // A new kind takes the first free slot; when all slots are taken the address is dropped
        // without notice. The count is one past the highest slot used since the last clear.
        if (m_serverAddr[static_cast<size_t>(i)].kind == 0)
        {
            m_serverAddr[static_cast<size_t>(i)] = {kind, addr, port};
            if (i >= m_serverAddrCount)
                m_serverAddrCount = i + 1;
            return;
        }
    }
}

void CSystem::ClearServerAddr()
{
    m_serverAddr.fill(st_ServerAddr{});
    m_serverAddrCount = 0;
}

const st_ServerAddr* CSystem::FindServerAddr(uint8_t kind) const
{
    for (const st_ServerAddr& entry : m_serverAddr)
    {
        // Without the test for 0, asking for kind 0 would return a free slot. The pointer leads
        // into the table itself, so later changes to the entry show through it.
        if (kind != 0 && entry.kind == kind)
            return &entry;
    }
    return nullptr;
}

// ---- small helpers ----

bool CSystem::IsTestSymbol(const char* symbol)
{
    if (!symbol)
        return false;
    // The length test also keeps symbol + 2 inside the string. The second form takes any two
    // characters before the suffix, as in "ABZZT"; both tests are case-sensitive.
    return std::strstr(symbol, "TEST") != nullptr ||
           (std::strlen(symbol) == 5 && std::strncmp(symbol + 2, "ZZT", 3) == 0);
}

uint32_t CSystem::GetContrastColor(uint32_t colour)
{
    uint32_t r = colour & 0xFF;
    uint32_t g = (colour >> 8) & 0xFF;
    uint32_t b = (colour >> 16) & 0xFF;
    // The weights add up to 100, so 12800 is a brightness of 128 out of 255. Red is the lowest
    // byte: 0x0000FF gives 30 * 255 = 7650 and white, 0x00FF00 gives 59 * 255 = 15045 and black.
    return 30 * r + 59 * g + 11 * b >= 12800 ? 0x000000 : 0xFFFFFF;
}

std::vector<std::string> CSystem::GetRouteList(char routeClass, bool listAll)
{
    if (routeClass == 'V')
        routeClass = 'T';
    else if (routeClass == 'v')
        routeClass = 'u';
    const char key[2] = {routeClass, '\0'};
    std::string value = ReadCfgStr("RouteEquity", key);
    // A list without a capital letter, whether empty or holding only commas or digits, counts as
    // not given for this class.
    if (std::none_of(value.begin(), value.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
        value = ReadCfgStr("RouteEquity", "");
    constexpr std::size_t kMaxRoutes = 100;
    std::vector<std::string> routes;
    std::size_t start = 0;
    while (start <= value.size() && routes.size() < kMaxRoutes)
    {
        std::size_t comma = value.find(',', start);
        if (comma == std::string::npos)
            comma = value.size();
        std::string name = value.substr(start, comma - start);
        start = comma + 1;
        if (name.empty())
            continue;
        st_Order scratch{};
        // A fresh order is used for each name, so that no route leaves a trace in the next test. A
        // name that SetRoute refuses stays in the list; only one that is accepted and makes a stop
        // order is left out.
        if (!listAll && scratch.SetRoute(name.c_str()) && scratch.IsStop())
            continue;
        routes.push_back(std::move(name));
    }
    return routes;
}

std::string CSystem::GetRouteTypeName(char letter)
{
    switch (letter)
    {
    case 'A':
        return "ASE";
    case 'B':
        return "BSE";
    case 'C':
        return "CBO";
    case 'I':
        return "ISE";
    case 'N':
        return "PSE";
    case 'O':
        return "OPR";
    case 'P':
        return "PCE";
    case 'Q':
        return "NSD";
    case 'W':
        return "C2";
    case 'X':
        return "PHS";
    case 'Z':
        return "BAT";
    default:
        return std::string("??") + letter;
    }
}

int CSystem::BrowseFile(std::string& path, bool open, unsigned flags, const char* title,
                        const char* filter, const char* defaultExt, const char* initialFile,
                        const char* initialFolder)
{
    platform::FileRequest request;
    request.open = open;
    request.flags = flags | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    request.title = title ? title : "";
    request.filter = filter ? filter : "";
    request.defaultExt = defaultExt ? defaultExt : "";
    request.initialFile = initialFile ? initialFile : "";
    request.initialFolder = initialFolder ? initialFolder : "";
    return platform::ChooseFile(request, path) ? 1 : 0;
}

int BrowseForFolder(const char* title, const char* initialFolder, std::string& path)
{
    platform::FolderRequest request{title ? title : "", initialFolder ? initialFolder : ""};
    return platform::GetPrompts().ChooseFolder(request, path) ? 1 : 0;
}

int CreateDirPath(const char* path)
{
    return path && platform::MakeFolders(path) ? 1 : 0;
}

// ---- program log ----

const char* CSystem::GetLogCategory(int category, uint32_t* colour)
{
    // A category outside the table is logged as LOG_LOG instead of reading past the array.
    const Category& entry =
        category >= 0 && category <= LOG_TRIGGERLOG ? kCategories[category] : kCategories[LOG_LOG];
    if (colour)
        *colour = entry.colour;
    return entry.name;
}

int CSystem::WriteLog(std::time_t t, int category, const char* format, ...)
{
    if (t == 0)
        t = platform::Now();
    std::string time = m_serverClock.FmtTime(t);
    uint32_t colour = 0;
    const char* name = GetLogCategory(category, &colour);

    // Longer messages are cut to 999 characters. Escaping comes after the cut, so the written line
    // may be longer but never ends in half an escape.
    char message[1000];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format ? format : "", args);
    va_end(args);
    const std::string line = EscapeControls(message);

    if (m_systemFlag & kFlagLogFile)
    {
        // One lock covers opening and writing, so two threads can't both open the file and their
        // lines don't mix. The file is opened with the first line that needs it, and while it
        // stays open it keeps the date of that moment in its name, even past midnight.
        std::lock_guard lock(m_logMutex);
        if (!m_logFile.IsOpen())
        {
            platform::MakeFolders(GetPath(1, ""));
            m_logFile.Open(GetPath(3, "Log.txt"));
        }
        m_logFile.WriteLine(time + "," + name + "," + line);
    }
    return AddEventLogEntry(time.c_str(), name, line.c_str(), colour);
}

// ---- order log ----

bool CSystem::OpenOrdLog()
{
    std::lock_guard lock(m_ordLogMutex);
    if (m_ordLog.IsOpen())
        return true;
    // Without the folder the log would stay closed and every order event would be lost.
    platform::MakeFolders(GetPath(1, ""));
    const std::string path = GetPath(3, "OrdLog.LOA");
    if (!m_ordLog.Open(path))
        return false;
    m_ordLogPath = path;
    return true;
}

std::string CSystem::GetOrdLogPath()
{
    std::lock_guard lock(m_ordLogMutex);
    return m_ordLog.IsOpen() ? m_ordLogPath : std::string();
}

int CSystem::WriteOrdLog(const st_OrderEvent& event)
{
    uint8_t record[st_OrderEvent::kRecordSize];
    // The record is built before the lock is taken, so other threads wait only for the append
    // itself.
    platform::LeWriter out(record, sizeof record);
    event.WriteRecord(out);
    std::lock_guard lock(m_ordLogMutex);
    // An event that arrives while the log is closed is not kept, and the result is 1 all the same.
    if (m_ordLog.IsOpen())
        m_ordLog.Append(record);
    return 1;
}

namespace {

// Every whole record of a file of fixed records (a record type with kRecordSize and
// ReadRecord), in file order; none when there is no file. A partial record at the end is
// left out.
template <class Record> std::vector<Record> ReadRecords(const std::string& path)
{
    std::vector<Record> records;
    platform::RecordFile file(Record::kRecordSize);
    // AppendMail uses the same Open for a store that need not exist yet, so a missing file is
    // ruled out here before opening.
    if (!platform::FileExists(path) || !file.Open(path))
        return records;
    uint8_t bytes[Record::kRecordSize];
    for (size_t i = 0; file.Read(i, bytes); ++i)
    {
        platform::LeReader in(bytes, sizeof bytes);
        Record record;
        record.ReadRecord(in);
        records.push_back(record);
    }
    return records;
}

} // namespace

std::vector<st_OrderEvent> CSystem::ReadOrdLog(const std::string& path)
{
    return ReadRecords<st_OrderEvent>(path);
}

// ---- mail store ----

void CSystem::ClearMailList()
{
    // Deleting the records and emptying the list happen under one lock, so no other holder of the
    // lock meets a node whose record is gone.
    ScopedLock<CLockedList<st_Mail*>> hold(m_mailList);
    for (auto* node = m_mailList.GetHead(); node; node = node->next)
        delete node->value;
    m_mailList.RemoveAll();
}

int CSystem::LoadMail(int traderId)
{
    ClearMailList();
    // Earlier versions kept the store in the program folder, shared by every user of the
    // installation: the trader's own mail moves with the configuration once.
    const std::string store = GetMailStorePath();
    const std::string legacy = GetPath(2, "Mail.dat");
    // The takeover runs only while the new store is missing. The first mail moved creates it, so
    // later logons skip this step; when no mail belongs to the trader, the old store is looked
    // through again next time.
    if (legacy != store && !platform::FileExists(store))
    {
        for (const st_Mail& mail : ReadRecords<st_Mail>(legacy))
        {
            if (mail.ReceiverID == traderId)
                AppendMail(mail);
        }
    }
    int32_t newest = 0;
    for (const st_Mail& mail : ReadRecords<st_Mail>(store))
    {
        // AddMail stands last because it changes the list: only mail of this trader, later than
        // the start of the trading day, may reach it. A duplicate makes it return false and is
        // left out of the newest time as well.
        if (mail.ReceiverID != traderId || mail.time <= m_tradingDayStart || !AddMail(mail))
            continue;
        if (mail.time > newest)
            newest = mail.time;
    }
    GetTradingWindowHooks().RefreshMailList();
    // Mail sent while the trader was away; the session asks only when logged on.
    GetOrderRequests().RequestMail(traderId, newest);
    UpdateUnreadFlag();
    return 1;
}

bool CSystem::AddMail(const st_Mail& mail)
{
    // The search for a duplicate and the insertion share one lock, so the same mail arriving twice
    // can't slip in between them.
    ScopedLock<CLockedList<st_Mail*>> hold(m_mailList);
    for (auto* node = m_mailList.GetHead(); node; node = node->next)
    {
        if (node->value->SameMail(mail))
            return false;
    }
    auto* copy = new st_Mail(mail);
    // The list takes over the copy only when the insertion succeeds; otherwise it still belongs to
    // this method and has to be deleted.
    if (!m_mailList.InsertSorted(copy->time, copy))
    {
        delete copy;
        return false;
    }
    return true;
}

int CSystem::AppendMail(const st_Mail& mail)
{
    const std::string path = GetMailStorePath();
    // The whole store is read for each mail appended. This keeps records unique, which lets
    // SaveMailFlags stop at its first match.
    for (const st_Mail& stored : ReadRecords<st_Mail>(path))
    {
        if (stored.SameMail(mail))
            return 1;
    }
    platform::RecordFile store(st_Mail::kRecordSize);
    if (!store.Open(path))
        return 0;
    uint8_t record[st_Mail::kRecordSize];
    platform::LeWriter out(record, sizeof record);
    mail.WriteRecord(out);
    return store.Append(record) ? 1 : 0;
}

int CSystem::SaveMailFlags(const st_Mail& mail)
{
    platform::RecordFile store(st_Mail::kRecordSize);
    const std::string path = GetMailStorePath();
    if (!platform::FileExists(path) || !store.Open(path))
        return 0;
    uint8_t record[st_Mail::kRecordSize];
    for (size_t i = 0; store.Read(i, record); ++i)
    {
        platform::LeReader in(record, sizeof record);
        st_Mail stored;
        stored.ReadRecord(in);
        if (!stored.SameMail(mail))
            continue;
        // Only the flag word is taken from the caller; the other fields are written back as they
        // were read, into the same record position.
        stored.Flag = mail.Flag;
        platform::LeWriter out(record, sizeof record);
        stored.WriteRecord(out);
        store.Write(i, record);
        break;
    }
    return 1;
}

bool CSystem::UpdateUnreadFlag()
{
    ScopedLock<CLockedList<st_Mail*>> hold(m_mailList);
    // Worked out afresh from the whole list, so the flag also falls back to false once the last
    // unread mail is read or the list is empty.
    m_hasUnreadMail = false;
    for (auto* node = m_mailList.GetHead(); node; node = node->next)
    {
        if (node->value->IsUnread())
            m_hasUnreadMail = true;
    }
    return m_hasUnreadMail;
}

int CSystem::MarkMailRead(const st_Mail& mail)
{
    // A copy is taken under the lock because the record may be deleted by ClearMailList once the
    // lock is released. The file is then rewritten from the copy, without holding up other users
    // of the list.
    st_Mail stored;
    {
        ScopedLock<CLockedList<st_Mail*>> hold(m_mailList);
        st_Mail* found = nullptr;
        for (auto* node = m_mailList.GetHead(); node && !found; node = node->next)
        {
            if (node->value->SameMail(mail))
                found = node->value;
        }
        if (!found)
            return 0;
        found->Flag &= ~st_Mail::kUnread;
        stored = *found;
    }
    SaveMailFlags(stored);
    UpdateUnreadFlag();
    return 1;
}

std::vector<st_Mail> CSystem::GetMailList() const
{
    // Returns copies, so a caller may keep them after the list has been cleared.
    ScopedLock<const CLockedList<st_Mail*>> hold(m_mailList);
    std::vector<st_Mail> mails;
    for (auto* node = m_mailList.GetHead(); node; node = node->next)
        mails.push_back(*node->value);
    return mails;
}

int CSystem::ClearTradeData()
{
    FreeBranches();
    FreeTraders();
    FreeAccountObjects();
    FreeAccAccess();
    FreePositions();
    // New orders sent before the logon keep their pending copies: the server's answer and
    // first record for them may still come on the new connection.
    FreeStoredOrders();
    FreeTrades();
    FreeTickets();
    FreeManualOrders();
    // The previous session's holders and addresses (social security numbers among them) must
    // not outlive it either.
    FreePersons();
    FreeAddresses();
    ::FreeTriggerOrders();
    // The hooks come after all the stores have been emptied, so windows that refresh on them do
    // not pick up records of the old session.
    GetTradingWindowHooks().OnTradeDataCleared();
    GetAdminHooks().OnTradeDataCleared();
    return 1;
}

double CSystem::GetMaintRate(const char* symbol, int posType)
{
    // This test comes first, so such a symbol has the rate 0.5 for short positions too.
    if (MarketInfoStore && MarketInfoStore->IsSpecMain(symbol))
        return 0.5;
    return posType == 3 ? 0.3 : 0.25;
}

double CSystem::GetSymbolMultiplier(const char* symbol)
{
    // The first character selects the kind of instrument, so symbol must not be null; an empty
    // string gets 1.0.
    if (symbol[0] == '+')
    {
        // A record with a contract size of 0 or less is treated like a missing one, since a
        // multiplier of 0 would value the position at nothing.
        const st_Option* option = GetOption(symbol, 0);
        return option && option->contractSize > 0 ? option->contractSize
                                                  : st_Option::kStandardContractSize;
    }
    // Without a market information store a '#' symbol falls through to 1.0; with a store but no
    // record it gets the default multiplier.
    if (symbol[0] == '#' && MarketInfoStore)
    {
        const st_SecInfo* info = MarketInfoStore->GetSecInfo(symbol);
        return info ? info->GetMultiplier() : st_SecInfo::kDefaultMultiplier;
    }
    return 1.0;
}

namespace {

std::atomic<std::uint32_t (*)()> g_tickSource{nullptr};

} // namespace

std::uint32_t CSystem::GetTickCount()
{
    // Loaded once, so the pointer tested is the pointer called even if SetTickSource changes it in
    // between.
    if (auto* source = g_tickSource.load())
        return source();
    // The count wraps after 2^32 milliseconds, about 49.7 days. Compare two ticks by unsigned
    // subtraction, which stays right across the wrap: 0x00000010 - 0xFFFFFFF0 is 0x20, or 32 ms.
    return static_cast<std::uint32_t>(platform::TickCount());
}

void CSystem::SetTickSource(std::uint32_t (*source)())
{
    g_tickSource.store(source);
}

CSystem& GetSystem()
{
    // Built on the first call, which the language makes safe between threads, and destroyed at
    // program exit.
    static CSystem system;
    return system;
}
