// The system object's start-up: the configuration load with the global settings, the ECN
// list, the socket error texts and the speech voices.
#include "BoxQueue.h"
#include "CAlertManager.h"
#include "CCfgFile.h"
#include "CMarketInfo.h"
#include "CPerDefOrderManager.h"
#include "CSystem.h"
#include "Clock.h"
#include "FileSave.h"
#include "Folders.h"
#include "Prompts.h"
#include "SpeechSynth.h"
#include "SpeechVoice.h"
#include "StartupHooks.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

// The list of the folders outside the configuration folder that the program saved in.
constexpr const char* kSaveFolderList = "SaveFolders.lst";

CCfgFile& Cfg()
{
    return *Tovalin_GetCfg();
}

std::string Cut(const char* text, std::size_t length)
{
    return std::string(text).substr(0, length);
}

// A configuration file that could not be read whole, and what was damaged in it.
struct DamagedFile
{
    std::string path;
    int damaged;
};

// Reads a configuration file into the store. When it is damaged, a copy of it as it was is
// kept beside it before any save can replace it, and it is noted for the start-up report.
void ReadCfgFile(const std::string& path, std::vector<DamagedFile>& damaged)
{
    const int count = Cfg().ReadFile(path.c_str());
    if (count <= 0)
        return;
    std::string bytes;
    if (platform::LoadFile(path, bytes))
        platform::SaveFileAtomic(path + ".damaged", bytes);
    damaged.push_back({path, count});
}

// The damaged configuration files in the log, a line each, and in one box.
void ReportDamagedFiles(CSystem& system, const std::vector<DamagedFile>& damaged)
{
    if (damaged.empty())
        return;
    std::string text = "Damaged configuration files were read as far as they could be; what "
                       "could not be read is left out, and each file as it was is kept with "
                       "\".damaged\" added to its name:";
    for (const DamagedFile& file : damaged)
    {
        system.WriteLog(0, LOG_ERROR, "%s is damaged: %d of its lines could not be read as written",
                        file.path.c_str(), file.damaged);
        text += "\n" + file.path;
    }
    platform::MessageBox(text);
}

// Merges a file of the program folder into the store and saves the store to "Config.cfg"
// with the program's version. True when the save succeeded.
bool MergeAndSave(CSystem& system, const std::string& file, std::vector<DamagedFile>& damaged)
{
    ReadCfgFile(file, damaged);
    system.WriteCfgInt("Client", "Version", static_cast<int>(system.GetShortVersion()));
    const std::string config = system.GetPath(0, "Config.cfg");
    const bool saved = Cfg().SaveCfg(config.c_str()) == 1;
    // Reading remembered the merged file: a later save must never go there, even when this
    // one failed, or the whole store would become "Config.fix" and win at every start.
    Cfg().SetCfgFileName(config.c_str());
    return saved;
}

void ReadHeartBeat(CSystem& system, GlobalSettings& settings)
{
    int values[4] = {5, 3, 0, 5};
    ScanInts(system.ReadCfgStr("Connection", "HeartBeat"), '|', values, 4);
    // 0 is "no heartbeats", as the network settings dialog stores it.
    const bool valid = values[0] == 0 || (values[0] >= 5 && values[0] <= 255);
    settings.heartBeatSeconds = valid ? values[0] : 10;
    settings.heartBeatMissed = values[1];
    system.SetSessionFlags(
        system.GetSessionFlags() |
        (values[2] & ~(CSystem::kSessionActive | CSystem::kSessionFirstQuoteLogon)));
    settings.reconnectMs = (values[3] < 2 ? 5 : values[3]) * 1000;
}

void ReadWindowSettings(CSystem& system, GlobalSettings& settings)
{
    settings.defOrdN.Parse(system.ReadCfgStr("DEFORDN", "Global"));
    settings.defOrdQ.Parse(system.ReadCfgStr("DEFORDQ", "Global"));
    settings.defOrdO.Parse(system.ReadCfgStr("DEFORDO", "Global"));
    settings.defOrdFlag = system.ReadCfgInt("DEFORDFLG", "Global");
    settings.priceRangePercent = system.ReadCfgDouble("DEFORDPRG", "Pcent");
    settings.priceRangeDollar = system.ReadCfgDouble("DEFORDPRG", "Dollar");
    for (int i = 0; i < 20; ++i)
    {
        std::string key = "Title" + std::to_string(i);
        settings.mktViewTitles[static_cast<std::size_t>(i)] =
            Cut(system.ReadCfgStr("MKTVIEW", key.c_str()), 49);
    }
    for (int i = 0; i < 2; ++i)
    {
        std::string key = "Title" + std::to_string(i);
        std::string title = Cut(system.ReadCfgStr("POSWND", key.c_str()), 49);
        settings.posWndTitles[static_cast<std::size_t>(i)] =
            title.empty() ? "Position " + std::to_string(i) : title;
    }
    settings.isbookColb1 = static_cast<std::uint32_t>(system.ReadCfgInt("ISBOOK", "Colb1"));
    settings.isbookColb2 = static_cast<std::uint32_t>(system.ReadCfgInt("ISBOOK", "Colb2"));
    settings.isbookFont = Cut(system.ReadCfgStr("ISBOOK", "FONT"), 49);
    settings.isbookFlag = system.ReadCfgInt("ISBOOK", "FLAG");
    settings.isbookGroupSize = system.ReadCfgDouble("ISBOOK", "GROUPSZ");
    settings.frameTitle = Cut(system.ReadCfgStr("Frame", "Title"), 59);
    settings.endKeyDefine = Cut(system.ReadCfgStr("EndKey", "Define"), 49);
}

void ReadTradeSettings(CSystem& system, GlobalSettings& settings)
{
    settings.agingOffset = 0.05;
    settings.agingLimit = 20;
    ScanIntDoubleInt(system.ReadCfgStr("QUOTESFLAG", ""), settings.agingFlags, settings.agingOffset,
                     settings.agingLimit);
    std::string route = Cut(system.ReadCfgStr("PANIC", "ROUTE"), 9);
    settings.panicRoute = route.empty() ? "ARCAM" : route;
    ScanUnsigned(system.ReadCfgStr("TradeWnd", "BtnColor"), ',', settings.buttonColors.data(),
                 static_cast<int>(settings.buttonColors.size()));
    settings.quorlaneFlag = system.ReadCfgInt("Quorlane", "flag");
    settings.quorlaneDll = Cut(system.ReadCfgStr("Quorlane", "DLL"), 299);
}

// Notice prompts are off for today when "MSGNOPROMPT" holds today's UTC date.
void ReadNoticePrompt(CSystem& system, GlobalSettings& settings)
{
    const char* text = system.ReadCfgStr("MSGNOPROMPT", "");
    if (!*text)
        return;
    int date[3] = {0, 0, 0};
    ScanInts(text, ',', date, 3);
    std::time_t now = platform::Now();
    std::tm utc{};
    gmtime_r(&now, &utc);
    settings.noticePromptAllowed =
        !(date[0] == utc.tm_year + 1900 && date[1] == utc.tm_mon + 1 && date[2] == utc.tm_mday);
}

} // namespace

void CSystem::ReadLevel2Settings()
{
    m_settings.isbNum = ReadCfgInt("ECNCFG", "ISBNUM");
    m_settings.level2Grid = ReadCfgInt("Level2", "Grid");
    for (int i = 0; i < 8; ++i)
    {
        std::string key = "Brand" + std::to_string(i);
        m_settings.l2Brands[static_cast<std::size_t>(i)] =
            static_cast<std::uint32_t>(ReadCfgInt("L2Color", key.c_str()));
    }
    m_settings.level2Font = Cut(ReadCfgStr("Level2", "Font"), 50);
    m_settings.level2ColorBand = ReadCfgDouble("Level2", "ColorBand");
}

int CSystem::LoadSettings(const char* commandLine)
{
    InitFolders();
    SetConfigFolder(commandLine ? commandLine : "");

    std::vector<DamagedFile> damaged;
    ReadCfgFile(GetPath(0, "Config.cfg"), damaged);
    // The merged files are deleted only once the merge is safely in "Config.cfg"; merging
    // the same file again after a failed save changes nothing.
    std::string configEx = GetPath(2, "ConfigEx.cfg");
    if (platform::FileExists(configEx))
    {
        if (MergeAndSave(*this, configEx, damaged))
            std::remove(configEx.c_str());
        else
            WriteLog(0, LOG_ERROR, "Can not save %s", GetPath(0, "Config.cfg").c_str());
    }
    std::string fix = GetPath(2, "Config.fix");
    if (platform::FileExists(fix) && !MergeAndSave(*this, fix, damaged))
        WriteLog(0, LOG_ERROR, "Can not save %s", GetPath(0, "Config.cfg").c_str());

    SetSystemFlag(ReadCfgInt("System", "Flag"));
    m_settings.gridFlag = ReadCfgInt("System", "GridFlag");
    WriteLog(0, LOG_LOG, "System Start up");
    ReportDamagedFiles(*this, damaged);
    // Messages past the bound of the box queue are not shown; the log keeps them.
    platform::BoxQueue::SetDroppedLog([](std::string_view text) {
        GetSystem().WriteLog(0, LOG_ERROR, "Too many messages waiting, not shown: %.*s",
                             static_cast<int>(text.size()), text.data());
    });
    // Saves killed part way left their temporaries: here (the configuration, desktops, tool
    // bars) and in the other folders the program saved in (exports), which it notes.
    platform::SetSaveFolderList(GetPath(0, kSaveFolderList));
    if (int stale =
            platform::RemoveStaleSaveTemps(GetConfigFolder()) + platform::SweepSaveFolders())
        WriteLog(0, LOG_LOG, "Removed %d temporary files of unfinished saves", stale);
    ReadHeartBeat(*this, m_settings);

    StartupHooks& hooks = GetStartupHooks();
    hooks.CreateImageLists();
    LoadEcnList();
    ReadLevel2Settings();

    if (!MarketInfoStore)
    {
        MarketInfoStore = new CMarketInfo;
        MarketInfoStore->LoadSpecMain();
    }
    ReadWindowSettings(*this, m_settings);

    if (!m_alertManager)
        m_alertManager = std::make_unique<CAlertManager>();
    if (!m_perDefOrderManager)
        m_perDefOrderManager = std::make_unique<CPerDefOrderManager>();
    m_hotKeyMap.LoadHotKeyFile(GetConfigFolder());

    ReadTradeSettings(*this, m_settings);
    if (m_settings.quorlaneFlag != 0 && !m_settings.quorlaneDll.empty())
        hooks.LoadQuoteBridge(m_settings.quorlaneDll.c_str());
    hooks.CreateMessageFont();

    if (!OpenOrdLog())
        WriteLog(0, LOG_ERROR, "Can not open %s", GetPath(3, "OrdLog.LOA").c_str());

    // Opening the speech engine and the sound device takes longer than drawing the desktop:
    // the voices are made once it has painted, or before by whatever speaks first.
    m_voicesWanted = true;
    hooks.AfterStartPainted([this] { MakeWantedVoices(); });

    for (int i = 0; i < 10; ++i)
    {
        const char* path = ReadCfgStr("PELPLUGIN", std::to_string(i).c_str());
        if (*path)
            hooks.LoadPlugIn(std::string(path).c_str());
    }

    m_settings.unrealizedFlag = ReadCfgInt("Unrealized", "flag");
    ReadNoticePrompt(*this, m_settings);
    m_settings.disableHint = ReadCfgInt("TradeWnd", "DisableHint");
    return 0;
}

// ---- ECN list ----

int CSystem::LoadEcnList()
{
    m_ecnList.RemoveAll();
    std::string text = ReadCfgStr("ECNLST", "ECN");
    std::size_t start = 0;
    while (start < text.size())
    {
        std::size_t comma = text.find(',', start);
        if (comma == std::string::npos)
            comma = text.size();
        std::string code = text.substr(start, std::min<std::size_t>(comma - start, 19));
        if (code.empty())
            break;
        if (!m_ecnList.Find(code.c_str()))
            m_ecnList.Add(code.c_str(), 0);
        start = comma + 1;
    }
    return 1;
}

int CSystem::SaveEcnList()
{
    std::string text;
    for (const std::string& code : GetEcnCodes())
        text += code + ",";
    WriteCfgStr("ECNLST", "ECN", text.c_str());
    return 1;
}

std::vector<std::string> CSystem::GetEcnCodes() const
{
    std::vector<std::string> codes;
    ScopedLock<const CLockedStrMap<int>> hold(m_ecnList);
    for (auto* node = m_ecnList.GetFirst(); node; node = m_ecnList.GetNext(node))
        codes.emplace_back(node->key);
    // The chain holds the newest first: give the codes in the order they were added, so that
    // a save writes the list as it was read.
    std::reverse(codes.begin(), codes.end());
    return codes;
}

bool CSystem::IsEcnCode(const char* code) const
{
    return code && m_ecnList.Find(code) != nullptr;
}

bool CSystem::IsEcnCode(uint32_t code) const
{
    char text[5] = {};
    for (int i = 0; i < 4; ++i)
        text[i] = static_cast<char>((code >> (8 * i)) & 0xFF);
    return IsEcnCode(text);
}

// ---- socket error texts ----

const char* CSystem::GetSockErrText(int code)
{
    switch (code)
    {
    case 10014:
        return "The lpSockAddrLen argument was invalid: the lpSockAddr buffer was too small to "
               "accommodate the peer address.";
    case 10022:
        return "The socket has not been bound with Bind.";
    case 10024:
        return "No more file descriptors are available.";
    case 10035:
        return "The socket is marked as nonblocking and the ReceiveFrom operation would block.";
    case 10036:
        return "A blocking Windows Sockets operation is in progress.";
    case 10038:
        return "The descriptor is not a socket.";
    case 10040:
        return "The datagram was too large to fit into the specified buffer and was truncated.";
    case 10041:
        return "The specified port is the wrong type for this socket.";
    case 10043:
        return "The specified port is not supported.";
    case 10044:
        return "The specified socket type is not supported in this address family.";
    case 10045:
        return "MSG_OOB was specified, but the socket is not of type SOCK_STREAM.";
    case 10047:
        return "The specified address family is not supported.";
    case 10048:
        return "The specified address is already in use. (See the SO_REUSEADDR socket option "
               "under SetSockOpt.)";
    case 10050:
        return "The Windows Sockets implementation detected that the network subsystem failed";
    case 10053:
        return "The virtual circuit was aborted due to timeout or other failure.";
    case 10054:
        return "The virtual circuit was reset by the remote side. ";
    case 10055:
        return "No buffer space is available. The socket cannot be created.";
    case 10057:
        return "The socket is not connected (SOCK_STREAM only).";
    case 10058:
        return "The socket has been shut down; it is not possible to call ReceiveFrom on a "
               "socket after ShutDown has been invoked with nHow set to 0 or 2.";
    case 10093:
        return "A successful AfxSocketInit must occur before using this API.";
    default:
        return "Can't connect to server!";
    }
}

int CSystem::ToWinSockError(int linuxErrno)
{
    switch (linuxErrno)
    {
    case EFAULT:
        return 10014;
    case EINVAL:
        return 10022;
    case EMFILE:
    case ENFILE:
        return 10024;
    case EAGAIN:
        return 10035;
    case EINPROGRESS:
    case EALREADY:
        return 10036;
    case ENOTSOCK:
    case EBADF:
        return 10038;
    case EMSGSIZE:
        return 10040;
    case EPROTOTYPE:
        return 10041;
    case ENOPROTOOPT:
        return 10042;
    case EPROTONOSUPPORT:
        return 10043;
    case ESOCKTNOSUPPORT:
        return 10044;
    case EOPNOTSUPP:
        return 10045;
    case EPFNOSUPPORT:
        return 10046;
    case EAFNOSUPPORT:
        return 10047;
    case EADDRINUSE:
        return 10048;
    case EADDRNOTAVAIL:
        return 10049;
    case ENETDOWN:
        return 10050;
    case ENETUNREACH:
        return 10051;
    case ENETRESET:
        return 10052;
    case ECONNABORTED:
    case ETIMEDOUT:
        return linuxErrno == ETIMEDOUT ? 10060 : 10053;
    case ECONNRESET:
    case EPIPE:
        return 10054;
    case ENOBUFS:
    case ENOMEM:
        return 10055;
    case EISCONN:
        return 10056;
    case ENOTCONN:
        return 10057;
    case ESHUTDOWN:
        return 10058;
    case ECONNREFUSED:
        return 10061;
    case EHOSTDOWN:
        return 10064;
    case EHOSTUNREACH:
        return 10065;
    default:
        return 0;
    }
}

// ---- speech ----

std::unique_ptr<platform::SpeechVoice> CreateSpeechVoice()
{
    static bool s_told = false;
    if (platform::SpeechSynth::SampleRate() == 0)
        return nullptr;
    auto voice = std::make_unique<platform::SpeechVoice>();
    if (!voice->HasDevice() && !s_told)
    {
        s_told = true;
        GetSystem().WriteLog(0, LOG_LOG, "No sound device: speech is not heard");
    }
    return voice;
}

void CSystem::MakeWantedVoices() const
{
    if (!m_voicesWanted)
        return;
    m_voicesWanted = false;
    for (auto& voice : m_voices)
    {
        if (!voice)
            voice = CreateSpeechVoice();
    }
}

platform::SpeechVoice* CSystem::GetVoice(int index) const
{
    MakeWantedVoices();
    return index == 0 || index == 1 ? m_voices[index].get() : nullptr;
}

void CSystem::SetVoice(int index, std::unique_ptr<platform::SpeechVoice> voice)
{
    if (index == 0 || index == 1)
        m_voices[index] = std::move(voice);
}

namespace {

int Command(platform::SpeechVoice& voice, const char* text, int flags, int command)
{
    switch (command)
    {
    case -1:
        return voice.Speak(text, flags >= 1 && flags <= 7 ? flags : 0);
    case 0:
        return voice.Pause();
    case 1:
        return voice.Resume();
    default:
        return -2;
    }
}

} // namespace

int CSystem::Speak(const char* text, int flags, int command)
{
    MakeWantedVoices();
    return m_voices[0] ? Command(*m_voices[0], text, flags, command) : 0;
}

int CSystem::SpeakAlert(const char* text, int flags, int command)
{
    MakeWantedVoices();
    if (!m_voices[1])
        return 0;
    Command(*m_voices[1], text, flags, command);
    return 1;
}
