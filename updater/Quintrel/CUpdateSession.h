#pragma once
// One update run: the conversation with the update server, the version scan, the staging
// folder with its resume marker, the download, and the script's lists for the installer.
// Created on the GUI thread (which runs ScanVersions), then owned and used by the worker
// thread (UpdateThreadProc) to its end; only the shared UpdateStop reaches it from outside.

#include "UpdateFrontEnd.h"
#include "UpdateStop.h"
#include "UpdateTransport.h"
#include "st_FetchItem.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CUpdateSession;

namespace quintrel {

// The worker's message buffer: a received message and its NUL, or one decompressed chunk.
constexpr size_t kMessageBufferSize = 10000;
using MessageBuffer = std::array<char, kMessageBufferSize>;
// The longest message the server may send: the buffer less the NUL.
constexpr int32_t kMaxMessage = 9999;
// A chunk's compressed bytes are read into an area this big.
constexpr int32_t kMaxCompressedChunk = 10100;
constexpr int kMaxRunLines = 10;
// Text limits of script paths and words (char[100]) and of script lines.
constexpr size_t kMaxScriptWord = 99;
constexpr size_t kMaxScriptLine = 1023;

constexpr const char* kUpdateFolderName = "update";
constexpr const char* kFailInfoName = "failinfo.txt";

// Installs what a run staged and starts the script's run lines, for result 0 of a run. The
// program fills the session's slot; without one a run that downloaded ends with result 1.
class UpdateInstaller
{
public:
    virtual ~UpdateInstaller() = default;
    // 1 when installed; 0 after the installer has shown why not.
    virtual int UpdateFiles(CUpdateSession& session) = 0;
    virtual int ExecuteRunCommLine(CUpdateSession& session) = 0;
};

// FILETIME (100 ns since 1601) and Unix time; times beyond either range are clamped.
struct timespec FileTimeToTimespec(uint64_t fileTime);
uint64_t TimespecToFileTime(const struct timespec& time);

// A script path with its separators ('\' or '/') as '/'; the staged file name, with '-' for
// each separator; and a staged name turned back into a path.
std::string ScriptPathKey(std::string_view path);
std::string StagedName(std::string_view path);
std::string StagedNameToPath(std::string_view name);
// A relative path that stays inside the program folder and stages as itself.
bool IsSafeScriptPath(std::string_view path);

} // namespace quintrel

// The runandquit operand of the last successful parse: the finisher the dialog starts after
// the run's end. Written by the worker, read on the GUI thread after ThreadExit.
extern std::string FinisherCmdLine;

class CUpdateSession
{
public:
    // programFolder: Quintrel's own folder, which holds the installed files. Reads the
    // failed-version marker and empties FinisherCmdLine.
    CUpdateSession(std::string user, std::string password, std::string version, std::string server,
                   int port, int processId, std::shared_ptr<quintrel::UpdateFrontEnd> frontEnd,
                   std::string programFolder);
    ~CUpdateSession();
    CUpdateSession(const CUpdateSession&) = delete;
    CUpdateSession& operator=(const CUpdateSession&) = delete;

    // The stop shared with the dialog (made by the session when none is given).
    void SetStop(std::shared_ptr<quintrel::UpdateStop> stop);
    const std::shared_ptr<quintrel::UpdateStop>& GetStop() const { return m_stop; }
    // A transport in place of the socket (the fuzz target's bytes).
    void SetTransport(std::unique_ptr<quintrel::UpdateTransport> transport);
    void SetInstaller(std::shared_ptr<quintrel::UpdateInstaller> installer);
    bool Stopped() const { return m_stop->Stopped(); }

    // Transport.
    int InitializeSocket();
    int ConnectServer();
    int SendData(const void* data, size_t size);
    int ReceiveData(void* data, size_t size);
    void CloseSocket();
    void Close();

    // The conversation.
    int SendNamePassVersion(quintrel::MessageBuffer& buffer);
    int ReceiveLoginFeedback(quintrel::MessageBuffer& buffer);
    int SendMainExeVersion(quintrel::MessageBuffer& buffer);
    // 1 script received and parsed, 0 no script for this version, -1 failure.
    int ReceiveScriptUpdateInfo(quintrel::MessageBuffer& buffer);
    // Makes the staging folder and empties it of what this run does not resume; 0 (after a
    // message) when it is not a folder of its own, such as a link.
    int PrepareUpdateFolder(std::string& latestVersion);
    int LoadFilesFromServer(quintrel::MessageBuffer& buffer, const std::string& updateFolder);
    int ScanVersions();

    // The script (1, or 0 after the message naming the refused line).
    int ParseScript(const char* script);
    // Tokens of a file command; false when a word, path or version part is over its limit.
    static bool ParseFileItem(std::string_view line, std::string& command, std::string& path,
                              uint64_t& fileTime, uint32_t* versionMS, uint32_t* versionLS);
    // Result 2: removes the empty update folder; result 0: the installer. 1 or 0.
    int UpdateFiles(int result);
    int ExecuteRunCommLine();
    // Ends the main program before its files are replaced: 1 when it was ended, 0 when the
    // process id names no running main program of this folder (nothing is signalled), -1 when
    // it still runs after SIGTERM and SIGKILL, each followed by a wait of at most grace.
    int KillMainProgram(std::chrono::milliseconds grace);
    // The line edits of one configuration file's content: 1, or 0 for an item that is not
    // "ID:KEY:VALUE" holding all the value it announces (DelKey takes any item).
    static int ApplyAddKey(std::string& content, std::string_view item);
    static int ApplyDelKey(std::string& content, std::string_view item);
    static int ApplyModifyKey(std::string& content, std::string_view item);

    // The worker's view of the front end, with boxes suppressed once stopped.
    void ShowMessage(const std::string& text);
    void SetStatusText(const std::string& text);
    void SetVersionText(const std::string& text);
    void Progress(int code, int value);
    void ThreadExit(int result);

    const std::string& ProgramFolder() const { return m_programFolder; }
    const std::string& UpdateFolder() const { return m_updateFolder; }
    const std::string& MainExe() const { return m_mainExe; }
    // The main program's name as LoginFeedback gives it, kept as the program folder's file of
    // that name in any letter case spells it (the exact spelling first), else as given.
    void SetMainExe(std::string_view name);
    const std::string& LatestVersion() const { return m_latestVersion; }
    const std::string& MainExeVersion() const { return m_mainExeVersion; }
    int ProcessId() const { return m_processId; }
    const std::map<std::string, std::string>& Versions() const { return m_versions; }
    const std::map<std::string, st_FetchItem>& LoadedFileMap() const { return m_loadedFileMap; }
    const std::vector<std::string>& AddKeyList() const { return m_addKeyList; }
    const std::vector<std::string>& DelKeyList() const { return m_delKeyList; }
    const std::vector<std::string>& ModifyKeyList() const { return m_modifyKeyList; }
    const std::vector<std::string>& DelFileList() const { return m_delFileList; }
    const std::vector<std::string>& AddFileList() const { return m_addFileList; }
    const std::vector<std::string>& RunLines() const { return m_runLines; }

private:
    int ReceiveMessage(quintrel::MessageBuffer& buffer, int32_t& length);
    int SendMessage(std::string_view text);
    int ReceiveInt(int32_t& value);
    int SendInt(int32_t value);
    int FetchFile(const st_FetchItem& item, quintrel::MessageBuffer& buffer,
                  const std::string& updateFolder, int& filesCounted);
    bool ScriptFileNeeded(const std::string& command, const std::string& key, uint64_t fileTime,
                          uint32_t versionMS, uint32_t versionLS) const;
    void CloseFile();

    std::unique_ptr<quintrel::UpdateTransport> m_transport;
    std::shared_ptr<quintrel::UpdateFrontEnd> m_frontEnd;
    std::shared_ptr<quintrel::UpdateStop> m_stop;
    std::shared_ptr<quintrel::UpdateInstaller> m_installer;
    std::string m_user;
    std::string m_password;
    std::string m_mainExeVersion;
    std::string m_server;
    uint16_t m_port = 0;
    int m_processId = 0;
    std::string m_mainExe;
    std::string m_latestVersion;
    // Keyed by the path with '/' separators, so two spellings of one file stage it once.
    std::map<std::string, st_FetchItem> m_loadedFileMap;
    std::vector<std::string> m_addKeyList;
    std::vector<std::string> m_delKeyList;
    std::vector<std::string> m_modifyKeyList;
    std::vector<std::string> m_delFileList;
    std::vector<std::string> m_addFileList;
    std::map<std::string, std::string> m_versions;
    int m_file = -1;
    uint64_t m_fileTime = 0;
    std::string m_failedVersion;
    std::vector<std::string> m_runLines;
    std::string m_programFolder;
    std::string m_updateFolder;
};

// The worker thread's run: connects, logs on, sends the installed version, parses the script,
// stages the files and hands them to the installer. Owns the session and frees it at the end.
// Returns 0 (installed), 1 (failed or stopped) or 2 (nothing to update).
int UpdateThreadProc(std::unique_ptr<CUpdateSession> session);
