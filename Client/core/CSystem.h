#pragma once
// The system object: the program's settings (a facade over the process-wide configuration
// store), its folders, the program log with its categories, the order log and the mail store.
// One per process (GetSystem()); used on the GUI thread, except WriteLog and WriteOrdLog,
// which any thread may call. Owns the open log files and the mail list's records.

#include "AppendFile.h"
#include "CAppEnv.h"
#include "CHotKeyMap.h"
#include "CLockedIntMap.h"
#include "CLockedList.h"
#include "CLockedStrMap.h"
#include "CServerClock.h"
#include "GlobalSettings.h"
#include "RecordFile.h"
#include "SaveWorker.h"
#include "st_Mail.h"
#include "st_OrderEvent.h"
#include "st_Trader.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class QComboBox;
class QWidget;
class CAlertManager;
class CPerDefOrderManager;
struct st_Order;
struct st_TriggerSet;
namespace platform {
class SpeechVoice;
}

// Log categories of CSystem::WriteLog.
enum LogCategory
{
    LOG_LOG = 0,
    LOG_TRADE = 1,
    LOG_TRADEERR = 2,
    LOG_ERROR = 3,
    LOG_RISKCTRL = 4,
    LOG_MSG = 5,
    LOG_TRADELOG = 6,
    LOG_CHARTLOG = 7,
    LOG_TRIGGERLOG = 8
};

// One entry of the server address table.
struct st_ServerAddr
{
    uint8_t kind; // 0 = free; 20 and 21 = first and second quote server
    uint32_t addr;
    uint16_t port;
};

// A window rectangle as stored under KEY "WindowPos": right and bottom excluded.
struct WindowPos
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const WindowPos&) const = default;
};

class CSystem : public CAppEnv
{
public:
    static constexpr int kMaxServerAddr = 100;
    // "System"/"Flag" bit that switches the log file on.
    static constexpr int kFlagLogFile = 0x2;

    CSystem();
    ~CSystem() override;
    CSystem(const CSystem&) = delete;
    CSystem& operator=(const CSystem&) = delete;

    // Configuration facade over the process-wide store.
    const char* ReadCfgStr(const char* id, const char* key);
    int WriteCfgStr(const char* id, const char* key, const char* text);
    int ReadCfgInt(const char* id, const char* key);
    void WriteCfgInt(const char* id, const char* key, int value);
    double ReadCfgDouble(const char* id, const char* key);
    int WriteCfgDouble(const char* id, const char* key, double value);
    int ReadCfgBuf(const char* id, const char* key, char* buffer, int size);
    int ReadCfgIntList(const char* id, const char* key, int* list, int maxCount);
    void WriteCfgIntList(const char* id, const char* key, const int* list, int count);
    // What the user makes is on disk when it is made: a finished user change (a record
    // added, changed or deleted, settings committed by a dialog's OK, Apply, Add or Delete)
    // commits the store, which is then written to its file whole (a crash leaves the old file
    // or the new one) on the saver's thread, so the GUI thread never waits for the disk. The
    // commits of a burst cost one write more at most. Packet and quote handlers never commit.
    void CommitCfg();
    // Returns once everything committed so far is on disk (or the write failed, as logged).
    void WaitCfgCommitted();
    // Whoever replaces the store and its file (a restore) holds the writes off meanwhile;
    // commits made then are written on release.
    void HoldCfgCommits();
    void ReleaseCfgCommits();
    // At exit, before the store goes: writes what was committed and ends the saver's thread.
    void StopCfgSaver();
    // One user action that stores many records (a basket file's orders) opens a batch: the
    // commits made inside it are written once, when the last batch closes, instead of the saver
    // writing the whole store again and again while the records go in. Never held across a
    // prompt: what is made before a question is on disk before it is asked.
    void BeginCfgBatch();
    void EndCfgBatch();

    // kind 0: configuration folder + name; 1: its "Log/" + name; 2: program folder + name;
    // 3: configuration folder + "Log/" + today's "yymmdd" + name. Any other kind gives "".
    std::string GetPath(int kind, const char* name) const;

    // Window placement. The widget forms live in the core GUI library.
    static std::string FormatWindowPos(const WindowPos& pos);
    // False when the text does not hold four numbers or the rectangle is empty.
    static bool ParseWindowPos(const char* text, WindowPos& pos);
    // Moves pos into a parent client area of the given size (a size below 0 means no parent),
    // keeping its size, and never left of or above 0.
    static WindowPos FitWindowPos(WindowPos pos, int parentWidth, int parentHeight);
    int SaveWindowPos(const char* name, QWidget* window);
    int LoadWindowPos(const char* name, QWidget* window);
    // Empties the combo box and lists the names of the accounts the trader has access to,
    // in name order, each with its account id as item data; selects the given account (none
    // when it is not listed). Returns 1.
    int FillAccountCombo(QComboBox* combo, int traderId, int accountId);

    // Server address table.
    void SetServerAddr(uint8_t kind, uint32_t addr, uint16_t port);
    void ClearServerAddr();
    const st_ServerAddr* FindServerAddr(uint8_t kind) const;
    int GetServerAddrCount() const { return m_serverAddrCount; }

    static bool IsTestSymbol(const char* symbol);
    static uint32_t GetContrastColor(uint32_t colour);
    static std::string GetRouteTypeName(char letter);
    // The route names the order server listed for a route class ("RouteEquity"/class, 'V'
    // read as 'T' and 'v' as 'u'; the list of key "" when the class's holds no capital
    // letter), in list order; routes that make an order a stop order only with listAll.
    std::vector<std::string> GetRouteList(char routeClass, bool listAll);
    // Fills a route combo box (kind 0 a QComboBox, 1 a CAdvComboBox) with GetRouteList; the
    // text it showed before stays shown, selected when listed. Returns 1.
    int FillRouteCombo(QWidget* combo, int kind, char routeClass, bool listAll);

    // File and folder pickers through the prompt service; 1 with the chosen path, else 0.
    int BrowseFile(std::string& path, bool open, unsigned flags = 0, const char* title = nullptr,
                   const char* filter = nullptr, const char* defaultExt = nullptr,
                   const char* initialFile = nullptr, const char* initialFolder = nullptr);

    // The program log. Each line goes to the event list and, while "System"/"Flag" has
    // kFlagLogFile, to the dated "Log.txt"; t = 0 means now. Control characters but tabs are
    // written as backslash escapes (\r, \n, \x01), so every entry stays one line. Returns 1.
    int WriteLog(std::time_t t, int category, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    static const char* GetLogCategory(int category, uint32_t* colour = nullptr);
    int GetSystemFlag() const { return m_systemFlag; }
    // The order server's clock as learnt at logon; log lines and time columns use it.
    CServerClock& GetServerClock() { return m_serverClock; }
    void SetSystemFlag(int flag) { m_systemFlag = flag; }

    // The dated order log "OrdLog.LOA" in the "Log" folder (created when missing).
    bool OpenOrdLog();
    // Appends one 88-byte record when the order log is open; returns 1.
    int WriteOrdLog(const st_OrderEvent& event);
    // Every whole record of an order log file, in file order.
    static std::vector<st_OrderEvent> ReadOrdLog(const std::string& path);
    // The file the open order log writes; "" while none is open. After midnight the dated
    // path names another day, so readers of the open log ask here.
    std::string GetOrdLogPath();

    // The mail store "Mail.dat" in the configuration folder, so that users of one shared
    // installation keep their mail apart, and the mail list (time ascending). LoadMail keeps
    // the trader's mail of the trading day (taking over the trader's mail of a store left in
    // the program folder by earlier versions), refreshes the mail window and asks the order
    // server for what came after the newest mail kept.
    int LoadMail(int traderId);
    // Inserts a copy of mail into the mail list by its time, after the mails of the same time;
    // false when the list holds that mail already (the server sent it again).
    bool AddMail(const st_Mail& mail);
    // Appends mail to the store unless the store holds it already; 1 when stored, 0 when the
    // store cannot be written.
    int AppendMail(const st_Mail& mail);
    // Rewrites the flag word of the stored copy of mail. 1 when done or when no record
    // matched, 0 when the store cannot be opened.
    int SaveMailFlags(const st_Mail& mail);
    std::string GetMailStorePath() const { return GetPath(0, "Mail.dat"); }
    bool UpdateUnreadFlag();
    // Marks the mail list's copy of mail read: clears its unread bit, rewrites its flags in
    // the store and recomputes the unread flag. 0 when the list holds no such mail.
    int MarkMailRead(const st_Mail& mail);
    bool HasUnreadMail() const { return m_hasUnreadMail; }
    std::vector<st_Mail> GetMailList() const;
    void ClearMailList();

    // The logged-on trader's record; all zero before a logon.
    st_Trader& GetLogonTrader() { return m_logonTrader; }
    const st_Trader& GetLogonTrader() const { return m_logonTrader; }
    std::int32_t GetTraderID() const { return m_logonTrader.TraderId; }
    // Empties every trading store before a new logon's records arrive; returns 1.
    int ClearTradeData();
    // Margin rate of a position: 0.5 for "SpecMain" symbols, else 0.3 short, 0.25 otherwise.
    static double GetMaintRate(const char* symbol, int posType);
    // The price multiplier of a symbol: an option's contract size (the standard size while its
    // record is missing, so that one option is never valued at two sizes), a '#' instrument's
    // security-information multiplier; 1.0 for other symbols.
    static double GetSymbolMultiplier(const char* symbol);
    // Milliseconds of the steady clock in 32 bits, wrapping round as a tick count does. Tests
    // install their own source; null restores the clock.
    static std::uint32_t GetTickCount();
    static void SetTickSource(std::uint32_t (*source)());

    // Start of the trading day; initially today's local midnight.
    std::time_t GetTradingDayStart() const { return m_tradingDayStart; }
    void SetTradingDayStart(std::time_t t) { m_tradingDayStart = t; }

    // How many level 1 ticker windows may be open at once (the ticker table holds ten).
    int GetTickerCount() const { return m_tickerCount; }

    // The regular session, in seconds after midnight.
    int GetMarketOpen() const { return m_marketOpen; }
    int GetMarketClose() const { return m_marketClose; }

    // Fixed values of the trading rules: the price below which a stock is not marginable, in
    // dollars, and the fee on sell value, in dollars per million dollars sold.
    double GetMarginablePrice() const { return m_marginablePrice; }
    double GetValueFeeRate() const { return m_valueFeeRate; }

    // ---- start-up ----

    // Fixes the configuration folder (the command line, else the program folder), reads
    // "Config.cfg" and merges "ConfigEx.cfg" and "Config.fix" from the program folder, reads
    // the global settings and creates the long-lived objects. Always 0.
    int LoadSettings(const char* commandLine);
    // The level-2 values every new book panel copies, from the configuration.
    void ReadLevel2Settings();
    GlobalSettings& GetSettings() { return m_settings; }
    CHotKeyMap& GetHotKeyMap() { return m_hotKeyMap; }
    // Session flags.
    static constexpr int kSessionNoAutoReconnect = 0x02;
    static constexpr int kSessionActive = 0x04;
    // The first quote-server logon after a logon from the logon dialog is still to come.
    static constexpr int kSessionFirstQuoteLogon = 0x08;
    // The default desktop has been read for this logon.
    static constexpr int kSessionDesktopLoaded = 0x10;
    static constexpr int kSessionNoLostConnDlg = 0x20;
    // Automatic reconnect runs while the flags masked with this equal kSessionActive.
    static constexpr int kSessionReconnectMask = kSessionNoAutoReconnect | kSessionActive;
    int GetSessionFlags() const { return m_sessionFlags; }
    void SetSessionFlags(int flags) { m_sessionFlags = flags; }
    // The logon identity the logon dialog fills and the order-server logon sends: the firm
    // prefix and user name of "PREFIX.USER", and the password in its scrambled form.
    const std::string& GetFirmPrefix() const { return m_firmPrefix; }
    const std::string& GetUserName() const { return m_userName; }
    const std::string& GetScrambledPwd() const { return m_scrambledPwd; }
    void SetLogonIdentity(std::string firmPrefix, std::string userName, std::string scrambledPwd)
    {
        m_firmPrefix = std::move(firmPrefix);
        m_userName = std::move(userName);
        m_scrambledPwd = std::move(scrambledPwd);
    }
    // Key of the "SERVERS" entry the order connection uses now (-1: the entry with an empty
    // key, tried first).
    int GetServerListCounter() const { return m_serverListCounter; }
    void SetServerListCounter(int counter) { m_serverListCounter = counter; }
    CAlertManager* GetAlertManager() { return m_alertManager.get(); }
    CPerDefOrderManager* GetPerDefOrderManager() { return m_perDefOrderManager.get(); }

    // The ECN venue codes ("ECNLST"/"ECN", comma-separated).
    int LoadEcnList();
    // Writes each code followed by ',' in the order the codes were added; 1.
    int SaveEcnList();
    // A 4-character code packed first character lowest, or a text code.
    bool IsEcnCode(uint32_t code) const;
    bool IsEcnCode(const char* code) const;
    // The codes in the order they were added.
    std::vector<std::string> GetEcnCodes() const;

    // The fixed English text of a Windows Sockets error code; "Can't connect to server!" for
    // any other. ToWinSockError turns a Linux errno into that code (0 when it has none).
    static const char* GetSockErrText(int code);
    static int ToWinSockError(int linuxErrno);

    // Speech through the general voice (Speak) and the alert voice (SpeakAlert): command -1
    // speaks text with flags (1 asynchronous, 2 purge first, 4 text is a file name; other
    // values count as 0), 0 pauses, 1 resumes, any other gives -2. Speak gives the voice's
    // answer (-1 for a null text), SpeakAlert 1; both 0 when the voice does not exist.
    int Speak(const char* text, int flags, int command);
    int SpeakAlert(const char* text, int flags, int command);
    platform::SpeechVoice* GetVoice(int index) const;
    // Makes the voices the start-up put off, once; a voice set meanwhile is kept.
    void MakeWantedVoices() const;
    // Puts voice in place of voice index (0 general, 1 alerts).
    void SetVoice(int index, std::unique_ptr<platform::SpeechVoice> voice);

    // ---- session ----

    // After the order server accepted the logon: the initial data requests (a plain trader's
    // own data, or the branch's for a manager or administrator), today's mail and the saved
    // trigger sets; 1.
    int StartSession();
    // Rebuilds the trigger-set map from the saved sets and listens on the order channel.
    // Nothing is dropped here: the orders have only just been asked for, so the pass that
    // keeps the sets of open orders waits for OnSessionRequestsAnswered.
    int LoadTriggerSets();
    // The order server has answered everything asked before it (the echo of a heartbeat
    // sent after the session start): the sets of orders not open are dropped with their
    // alerts and sections.
    void OnSessionRequestsAnswered();
    bool IsTriggerSetPassPending() const { return m_triggerSetPassPending; }
    // Listener on the order channel: a closed order with a trigger tag loses its sets, and
    // the trader is told; an open order that replaces it (its origoid) takes the triggers
    // over, each with a new alert item on the new order.
    static int OnOrderEvent(int channel, void* context, void* data, int argument);
    // Once per run, when notices came and prompts are allowed: the notices dialog.
    int ShowNotices();
    // Deletes the set of that order id with its alerts and section; fires the trigger-set
    // channel. Nothing for id 0, without an alert manager or when there is no set.
    int RemoveTriggerSet(int orderId);
    CLockedIntMap<st_TriggerSet*>& GetTriggerSets() { return m_triggerSets; }
    // At exit, after the connections stopped: deletes the long-lived objects, saves the
    // configuration, stops the speech voices and logs "System Shut Down!"; 1.
    int ShutDown();

private:
    // A trigger of a closed order: a predefined order or a group.
    struct ClosedTrigger
    {
        int id;
        int isGroup;
    };

    void DropTriggerSet(int key, st_TriggerSet* set, bool fire);
    void FreeTriggerSets();
    void LoadSavedTriggerSets();
    void DropClosedOrderTriggers(const st_Order& order);
    void FollowReplacedOrder(const st_Order& replacement);
    // The saver thread's work: the store to its file.
    void SaveCommittedCfg();

    GlobalSettings m_settings;
    CHotKeyMap m_hotKeyMap;
    int m_sessionFlags = 0;
    std::string m_firmPrefix;
    std::string m_userName;
    std::string m_scrambledPwd;
    int m_serverListCounter = -1;
    CLockedStrMap<int> m_ecnList; // one chain, newest first
    // Made after the start has painted, or by their first use before (MakeWantedVoices).
    mutable std::unique_ptr<platform::SpeechVoice> m_voices[2];
    mutable bool m_voicesWanted = false;
    std::unique_ptr<CAlertManager> m_alertManager;
    std::unique_ptr<CPerDefOrderManager> m_perDefOrderManager;
    CLockedIntMap<st_TriggerSet*> m_triggerSets{16};
    // The triggers of orders closed unfilled this session, by order id, for an order that
    // replaces one of them.
    std::map<int, std::vector<ClosedTrigger>> m_closedTriggers;
    bool m_noticesShown = false;
    bool m_triggerSetPassPending = false;
    bool m_listening = false;

private:
    int m_tickerCount = 1;
    int m_marketOpen = 34200;
    int m_marketClose = 57600;
    double m_marginablePrice = 5.0;
    double m_valueFeeRate = 25.7;
    std::atomic<int> m_systemFlag{0}; // read by WriteLog on any thread
    CServerClock m_serverClock;
    std::time_t m_tradingDayStart;

    st_Trader m_logonTrader{};
    std::array<st_ServerAddr, kMaxServerAddr> m_serverAddr{};
    int m_serverAddrCount = 0;

    std::mutex m_logMutex;
    platform::AppendFile m_logFile;
    std::mutex m_ordLogMutex;
    platform::RecordFile m_ordLog{st_OrderEvent::kRecordSize};
    std::string m_ordLogPath; // guarded by m_ordLogMutex

    CLockedList<st_Mail*> m_mailList;
    bool m_hasUnreadMail = false;

    std::mutex m_cfgSaveMutex;
    std::string m_cfgSaveFile;     // the store's file at the last commit, for the saver's log line
    int m_cfgBatches = 0;          // open batches; under m_cfgSaveMutex
    bool m_cfgBatchCommit = false; // a commit came inside them
    // Last, so that it ends first: a save may still be writing while the object goes.
    platform::SaveWorker m_cfgSaver{[this] { SaveCommittedCfg(); }};
};

// The process-wide system object.
CSystem& GetSystem();

// A batch of commits (CSystem::BeginCfgBatch) for its scope; End closes it early, before a prompt.
class CfgCommitBatch
{
public:
    CfgCommitBatch() { GetSystem().BeginCfgBatch(); }
    ~CfgCommitBatch() { End(); }
    CfgCommitBatch(const CfgCommitBatch&) = delete;
    CfgCommitBatch& operator=(const CfgCommitBatch&) = delete;
    void End()
    {
        if (m_open)
            GetSystem().EndCfgBatch();
        m_open = false;
    }

private:
    bool m_open = true;
};

// A speech voice; null when the speech engine cannot start. Logs once when the machine has
// no sound device (the voice then speaks silently, taking as long as the phrase lasts).
std::unique_ptr<platform::SpeechVoice> CreateSpeechVoice();

// Creates every missing folder of path without changing the current folder; 1, or 0 when a
// folder can neither be entered nor created.
int CreateDirPath(const char* path);
// The folder picker; 1 with the chosen folder in path, 0 when cancelled.
int BrowseForFolder(const char* title, const char* initialFolder, std::string& path);
