/*
 * Carries out the client's side of an update run: it logs on, reports the main program's version,
 * takes the script and stages the listed files in the update folder, while installing is left to
 * an UpdateInstaller. On the wire an integer is four bytes, low byte first, and a message is such
 * a length followed by its bytes. ScanVersions and the login reply must come before
 * SendMainExeVersion, and the script before PrepareUpdateFolder and LoadFilesFromServer. Staged
 * files carry the script's time and the marker file the version, by which a later run resumes a
 * broken download.
 */
#include "CUpdateSession.h"

#include "FileSave.h"
#include "FileVersion.h"
#include "Folders.h"
#include "SocketTransport.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

std::string FinisherCmdLine;

namespace quintrel {

namespace {

// 1601-01-01 to 1970-01-01 in 100-ns intervals.
constexpr uint64_t kFileTimeEpoch = 116444736000000000ULL;

// Changes A to Z only, whatever the locale; other bytes stay as they are. "Main.EXE" becomes
// "main.exe", the form used for the keys of m_versions.
std::string Lower(std::string text)
{
    for (char& c : text)
    {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

std::string ErrorText(const char* format, const std::string& name, int error)
{
    char text[600];
    std::snprintf(text, sizeof text, format, name.c_str(), error);
    return text;
}

// The marker of "failinfo.txt": the first blank-delimited word after the first ':' of the
// first line.
std::string ReadFailedVersion(const std::string& path)
{
    // A missing file, an empty one or a line without a colon gives an empty marker, which matches
    // no valid version.
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return {};
    char line[1024] = {};
    bool read = std::fgets(line, sizeof line, file) != nullptr;
    std::fclose(file);
    if (!read)
        return {};
    const char* colon = std::strchr(line, ':');
    if (!colon)
        return {};
    const char* begin = colon + 1;
    while (*begin == ' ' || *begin == '\t')
        ++begin;
    const char* end = begin;
    while (*end && *end != ' ' && *end != '\t' && *end != '\r' && *end != '\n')
        ++end;
    return std::string(begin, end);
}

uint64_t ModifiedFileTime(const struct stat& info)
{
    return TimespecToFileTime(info.st_mtim);
}

bool IsDotEntry(const char* name)
{
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

// A name the server may give as the main program: a plain file name.
bool ValidMainExeName(std::string_view name)
{
    return !name.empty() && name.size() <= 255 && name.find_first_of("/\\") == name.npos;
}

// Takes 1 to 63 bytes with no blank or control character, so the version reads back whole from the
// marker file, where a blank ends the word.
bool ValidVersionText(std::string_view version)
{
    if (version.empty() || version.size() > 63)
        return false;
    for (char c : version)
    {
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F)
            return false;
    }
    return true;
}

} // namespace

// Splits 100-ns units since 1601 into seconds and nanoseconds since 1970. tv_nsec may not be
// negative, so a time before 1970 rounds its seconds down: half a second before gives before =
// 5000000, tv_sec = -1 and tv_nsec = 500000000.
struct timespec FileTimeToTimespec(uint64_t fileTime)
{
    constexpr uint64_t kPerSecond = 10000000;
    struct timespec time
    {
    };
    if (fileTime >= kFileTimeEpoch)
    {
        uint64_t since = fileTime - kFileTimeEpoch;
        time.tv_sec = static_cast<time_t>(since / kPerSecond);
        time.tv_nsec = static_cast<long>(since % kPerSecond * 100);
        return time;
    }
    uint64_t before = kFileTimeEpoch - fileTime;
    uint64_t rest = before % kPerSecond;
    time.tv_sec = -static_cast<time_t>(before / kPerSecond) - (rest != 0 ? 1 : 0);
    time.tv_nsec = rest != 0 ? static_cast<long>((kPerSecond - rest) * 100) : 0;
    return time;
}

uint64_t TimespecToFileTime(const struct timespec& time)
{
    constexpr int64_t kPerSecond = 10000000;
    constexpr int64_t kFirst = -static_cast<int64_t>(kFileTimeEpoch / kPerSecond);
    // One second is held back so that adding up to 9999999 units from tv_nsec to the last allowed
    // second cannot overflow. Seconds outside kFirst..kLast are clamped to 0 or UINT64_MAX.
    constexpr int64_t kLast = static_cast<int64_t>((UINT64_MAX - kFileTimeEpoch) / kPerSecond) - 1;
    int64_t seconds = time.tv_sec;
    if (seconds < kFirst)
        return 0;
    if (seconds > kLast)
        return UINT64_MAX;
    uint64_t base = seconds >= 0 ? kFileTimeEpoch + static_cast<uint64_t>(seconds) * kPerSecond
                                 : kFileTimeEpoch - static_cast<uint64_t>(-seconds) * kPerSecond;
    return base + static_cast<uint64_t>(time.tv_nsec / 100);
}

std::string ScriptPathKey(std::string_view path)
{
    return platform::ToSlashes(path);
}

// Flattens a script path to one file name, so that staging needs no subfolders: "data/a.dll"
// becomes "data-a.dll".
std::string StagedName(std::string_view path)
{
    std::string name(path);
    for (char& c : name)
    {
        if (c == '\\' || c == '/')
            c = '-';
    }
    return name;
}

// Undoes StagedName, with '/' for either slash. It relies on IsSafeScriptPath refusing '-' in
// paths; "a-b.dll" would come back as "a/b.dll".
std::string StagedNameToPath(std::string_view name)
{
    std::string path(name);
    for (char& c : path)
    {
        if (c == '-')
            c = '/';
    }
    return path;
}

// Accepts a relative path of at most kMaxScriptWord bytes, without control characters, '-' or a
// segment that is empty, "." or "..".
bool IsSafeScriptPath(std::string_view path)
{
    if (path.empty() || path.size() > kMaxScriptWord || path[0] == '/' || path[0] == '\\')
        return false;
    for (char c : path)
    {
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || c == '-')
            return false;
    }
    std::string key = ScriptPathKey(path);
    size_t begin = 0;
    // The <= lets the loop see an empty last segment: for "a/" begin reaches 2, the key's size,
    // and the path is refused.
    while (begin <= key.size())
    {
        size_t end = key.find('/', begin);
        if (end == key.npos)
            end = key.size();
        std::string_view segment(key.data() + begin, end - begin);
        if (segment.empty() || segment == "." || segment == "..")
            return false;
        if (begin == 0 && segment == kUpdateFolderName)
            return false;
        begin = end + 1;
    }
    // Staged, this path would share the marker file's name in the update folder.
    return key != kFailInfoName;
}

} // namespace quintrel

using namespace quintrel;

CUpdateSession::CUpdateSession(std::string user, std::string password, std::string version,
                               std::string server, int port, int processId,
                               std::shared_ptr<UpdateFrontEnd> frontEnd, std::string programFolder)
    : m_transport(std::make_unique<SocketTransport>()), m_frontEnd(std::move(frontEnd)),
      m_user(std::move(user)), m_password(std::move(password)),
      m_mainExeVersion(std::move(version)), m_server(std::move(server)),
      m_port(static_cast<uint16_t>(port)), m_processId(processId),
      m_programFolder(std::move(programFolder))
{
    // Names are appended straight to this folder, so it must end in a slash; an empty folder stays
    // empty, which makes the paths relative to the current directory.
    if (!m_programFolder.empty() && m_programFolder.back() != '/')
        m_programFolder += '/';
    m_updateFolder = m_programFolder + kUpdateFolderName + "/";
    FinisherCmdLine.clear();
    m_failedVersion = ReadFailedVersion(m_updateFolder + kFailInfoName);
    // A stop object of its own keeps m_stop non-null until the caller sets a shared one, so the
    // destructor and SetTransport use it unchecked.
    SetStop(std::make_shared<UpdateStop>());
}

CUpdateSession::~CUpdateSession()
{
    // The stop object may be shared and outlive the session, so it must first drop its raw pointer
    // to the transport.
    m_stop->SetInterrupt({});
    Close();
}

void CUpdateSession::SetStop(std::shared_ptr<UpdateStop> stop)
{
    if (m_stop)
        m_stop->SetInterrupt({});
    m_stop = std::move(stop);
    m_stop->SetInterrupt([transport = m_transport.get()] { transport->Interrupt(); });
}

void CUpdateSession::SetTransport(std::unique_ptr<UpdateTransport> transport)
{
    // The assignment destroys the old transport, so its interrupt is removed before and the new
    // one set after.
    m_stop->SetInterrupt({});
    m_transport = std::move(transport);
    m_stop->SetInterrupt([t = m_transport.get()] { t->Interrupt(); });
}

void CUpdateSession::SetInstaller(std::shared_ptr<UpdateInstaller> installer)
{
    m_installer = std::move(installer);
}

void CUpdateSession::ShowMessage(const std::string& text)
{
    // Once stopped, failures caused by the interrupt stay silent; status and progress still go
    // out.
    if (m_frontEnd && !Stopped())
        m_frontEnd->MessageBox(text, "Quintrel");
}

void CUpdateSession::SetStatusText(const std::string& text)
{
    if (m_frontEnd)
        m_frontEnd->SetStatusText(text);
}

void CUpdateSession::SetVersionText(const std::string& text)
{
    if (m_frontEnd)
        m_frontEnd->SetVersionText(text);
}

void CUpdateSession::Progress(int code, int value)
{
    if (m_frontEnd)
        m_frontEnd->Progress(code, value);
}

void CUpdateSession::ThreadExit(int result)
{
    // A stopped run sends no end report: the dialog that stopped it joins the worker itself.
    if (m_frontEnd && !Stopped())
        m_frontEnd->ThreadExit(result);
}

int CUpdateSession::InitializeSocket()
{
    std::string error;
    if (m_transport->Open(m_server, error))
        return 1;
    if (!error.empty())
        ShowMessage(error);
    return 0;
}

int CUpdateSession::ConnectServer()
{
    return m_transport->Connect(m_port) ? 1 : 0;
}

int CUpdateSession::SendData(const void* data, size_t size)
{
    TransportStatus status = m_transport->Send(data, size);
    if (status == TransportStatus::Reset)
        ShowMessage("error:maybe server is busy now, please try later");
    return status == TransportStatus::Ok ? 1 : 0;
}

int CUpdateSession::ReceiveData(void* data, size_t size)
{
    TransportStatus status = m_transport->Receive(data, size);
    if (status == TransportStatus::Reset)
        ShowMessage("error:maybe server is busy now, try later");
    return status == TransportStatus::Ok ? 1 : 0;
}

void CUpdateSession::CloseSocket()
{
    m_transport->Close();
}

// An unfinished download gets its time here too, since a FetchFile that failed midway leaves
// m_file open for CloseFile to stamp and close.
void CUpdateSession::Close()
{
    CloseSocket();
    CloseFile();
}

void CUpdateSession::CloseFile()
{
    if (m_file < 0)
        return;
    // Writing moves the time: the staged file carries the script's time once it is closed,
    // which tells the next run for the same version to resume it.
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1] = FileTimeToTimespec(m_fileTime);
    ::futimens(m_file, times);
    ::close(m_file);
    m_file = -1;
}

int CUpdateSession::SendInt(int32_t value)
{
    uint8_t bytes[4];
    // Shifting the unsigned form is well defined for negative values too; 258 goes out as 2, 1, 0,
    // 0.
    auto u = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(u >> (8 * i));
    return SendData(bytes, sizeof bytes);
}

int CUpdateSession::ReceiveInt(int32_t& value)
{
    uint8_t bytes[4];
    if (!ReceiveData(bytes, sizeof bytes))
        return 0;
    value = static_cast<int32_t>(
        static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
        static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
    return 1;
}

int CUpdateSession::SendMessage(std::string_view text)
{
    return SendInt(static_cast<int32_t>(text.size())) && SendData(text.data(), text.size()) ? 1 : 0;
}

int CUpdateSession::ReceiveMessage(MessageBuffer& buffer, int32_t& length)
{
    if (!ReceiveInt(length))
        return 0;
    // A length the buffer cannot hold with its NUL is refused before anything is read.
    if (length < 0 || length > kMaxMessage)
        return 0;
    if (length > 0 && !ReceiveData(buffer.data(), static_cast<size_t>(length)))
        return 0;
    // ParseScript gets the bare pointer, so the text must end in a NUL; a length of 0 leaves an
    // empty string.
    buffer[static_cast<size_t>(length)] = '\0';
    return 1;
}

int CUpdateSession::SendNamePassVersion(MessageBuffer& /*buffer*/)
{
    return SendMessage(m_user + "\n" + m_password + "\n");
}

int CUpdateSession::ReceiveLoginFeedback(MessageBuffer& buffer)
{
    int32_t length = 0;
    if (!ReceiveMessage(buffer, length))
        return 0;
    std::string_view reply(buffer.data(), static_cast<size_t>(length));
    char first = reply.empty() ? '\0' : reply[0];
    if (first == 'n')
    {
        ShowMessage("Invalid user name");
        return 0;
    }
    if (first == 'p')
    {
        ShowMessage("Invalid user password");
        return 0;
    }
    if (first != 'y')
    {
        ShowMessage("Unexpected error happened when receiving login feedback data from server!");
        return 0;
    }
    // "y", one byte of no meaning here, then name:version.
    size_t colon = reply.size() < 3 ? reply.npos : reply.find(':', 2);
    std::string_view name = colon == reply.npos ? "" : reply.substr(2, colon - 2);
    std::string_view version = colon == reply.npos ? "" : reply.substr(colon + 1);
    if (colon == reply.npos || !ValidMainExeName(name) || !ValidVersionText(version))
    {
        ShowMessage("Invalid Main exe name and version format!");
        return 0;
    }
    SetMainExe(name);
    m_latestVersion = version;
    return 1;
}

void CUpdateSession::SetMainExe(std::string_view name)
{
    // The server's spelling may differ from the file's in letter case: the name is matched
    // without regard to case, and the file's own name is kept, under which the running main
    // program is found and ended.
    m_mainExe = std::string(name);
    const std::string wanted = Lower(m_mainExe);
    DIR* folder = ::opendir(m_programFolder.c_str());
    if (folder == nullptr)
        return;
    std::string found;
    while (const dirent* entry = ::readdir(folder))
    {
        const std::string file = entry->d_name;
        // The exact spelling wins and ends the search; otherwise the first match without regard to
        // case is kept. With no match the server's spelling stays.
        if (file == name)
        {
            found = file;
            break;
        }
        if (found.empty() && Lower(file) == wanted)
            found = file;
    }
    ::closedir(folder);
    if (!found.empty())
        m_mainExe = found;
}

int CUpdateSession::SendMainExeVersion(MessageBuffer& /*buffer*/)
{
    // Needs m_mainExe from the login reply and the map filled by ScanVersions, whose keys are
    // lower case.
    auto found = m_versions.find(Lower(m_mainExe));
    if (found == m_versions.end())
    {
        ShowMessage("Cannot find the main program");
        return 0;
    }
    m_mainExeVersion = found->second;
    return SendMessage(m_mainExeVersion);
}

// Returns 1 for a script that was parsed, 0 for an empty message, which carries no script, and -1
// when receiving or parsing failed.
int CUpdateSession::ReceiveScriptUpdateInfo(MessageBuffer& buffer)
{
    int32_t length = 0;
    if (!ReceiveMessage(buffer, length))
        return -1;
    if (length == 0)
        return 0;
    return ParseScript(buffer.data()) ? 1 : -1;
}

int CUpdateSession::PrepareUpdateFolder(std::string& latestVersion)
{
    latestVersion = m_latestVersion;
    // Made only once a script was taken, and opened without following a link: through a link
    // named like it, the files of the folder it points to would be deleted and the download
    // staged outside the program folder.
    const std::string folderPath = m_updateFolder.substr(0, m_updateFolder.size() - 1);
    ::mkdir(folderPath.c_str(), 0755);
    const int folderFd =
        ::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // fdopendir takes over folderFd, and closedir then closes it; if it fails, the descriptor is
    // still ours to close.
    DIR* folder = folderFd >= 0 ? ::fdopendir(folderFd) : nullptr;
    if (folder == nullptr)
    {
        const int error = errno;
        if (folderFd >= 0)
            ::close(folderFd);
        ShowMessage(ErrorText("The update folder %s cannot be used, error: %d", folderPath, error));
        return 0;
    }
    // The marker is written before a file is fetched, so finding the same version in it means an
    // earlier run got this far and its staged files may be resumed.
    bool newVersion = m_failedVersion != m_latestVersion;
    std::map<std::string, uint64_t> wanted;
    for (const auto& [key, item] : m_loadedFileMap)
        wanted[StagedName(key)] = item.fileTime;
    for (;;)
    {
        dirent* entry = ::readdir(folder);
        if (!entry)
            break;
        if (IsDotEntry(entry->d_name))
            continue;
        std::string name = entry->d_name;
        std::string path = m_updateFolder + name;
        bool keep = false;
        // For the same version the marker stays, and so do regular files whose name is in the
        // script and whose time is not older than the script's. A link, a folder or a file with an
        // older time is deleted; for a new version the whole content is.
        if (!newVersion)
        {
            auto found = wanted.find(name);
            struct stat info;
            if (name == kFailInfoName)
                keep = true;
            else if (found != wanted.end() && ::lstat(path.c_str(), &info) == 0 &&
                     S_ISREG(info.st_mode))
                keep = found->second <= ModifiedFileTime(info);
        }
        if (!keep)
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    }
    ::closedir(folder);
    // Written after the clearing: a run broken off during it leaves the old marker or none, and
    // the next run clears again.
    if (newVersion)
    {
        m_failedVersion = m_latestVersion;
        std::string line;
        platform::AppendCrLfLine(line, "fail Main Version:" + m_latestVersion);
        platform::SaveFileAtomic(m_updateFolder + kFailInfoName, line);
    }
    return 1;
}

int CUpdateSession::LoadFilesFromServer(MessageBuffer& buffer, const std::string& updateFolder)
{
    Progress(kTotalRange, static_cast<int>(m_loadedFileMap.size()));
    int filesCounted = 0;
    for (const auto& [key, item] : m_loadedFileMap)
    {
        if (!FetchFile(item, buffer, updateFolder, filesCounted))
            return 0;
    }
    return 1;
}

// For one file, sends the path and the size already staged, receives a chunk count, then for each
// chunk a length and zlib data.
int CUpdateSession::FetchFile(const st_FetchItem& item, MessageBuffer& buffer,
                              const std::string& updateFolder, int& filesCounted)
{
    if (!SendMessage(item.path))
        return 0;
    SetStatusText(std::string("receiving file: ") + item.path);

    std::string staged = platform::AsFolder(updateFolder) + StagedName(item.path);
    // Not following links and not waiting on a FIFO: only a plain file in the update folder
    // is written. The lock keeps a second run off the same file.
    int fd = ::open(staged.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    struct stat info;
    // Stays 0 only for a regular file that was opened, locked and measured, so info is valid
    // further down.
    int error = 0;
    if (fd < 0)
        error = errno;
    else if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &info) != 0)
        error = errno;
    else if (!S_ISREG(info.st_mode))
        error = EINVAL;
    if (error != 0)
    {
        if (fd >= 0)
            ::close(fd);
        ShowMessage(ErrorText("CreateFile:%s with error: %d", staged, error));
        return 0;
    }
    // From here m_file owns the descriptor. A return on failure leaves it open, and Close() later
    // stamps and closes it, which keeps the part received so far.
    m_file = fd;
    m_fileTime = item.fileTime;
    // The resume size goes out as an i32, so a larger staged file cannot be resumed.
    if (info.st_size > INT32_MAX)
        return 0;
    int64_t size = info.st_size;
    if (!SendInt(static_cast<int32_t>(size)))
        return 0;
    ++filesCounted;

    int32_t chunks = 0;
    if (!ReceiveInt(chunks) || chunks < 0)
        return 0;
    if (chunks == 0)
    {
        CloseFile();
        return 1;
    }
    Progress(kFileRange, chunks);
    std::vector<uint8_t> compressed(kMaxCompressedChunk);
    for (int32_t chunk = 1; chunk <= chunks; ++chunk)
    {
        if (!m_transport->PauseBeforeChunk())
            return 0;
        int32_t length = 0;
        if (!ReceiveInt(length) || length < 1 || length > kMaxCompressedChunk)
            return 0;
        if (!ReceiveData(compressed.data(), static_cast<size_t>(length)))
            return 0;
        // On entry this is the buffer's capacity, on return the unpacked size; a chunk that would
        // unpack to more fails.
        uLongf plain = kMessageBufferSize;
        if (::uncompress(reinterpret_cast<Bytef*>(buffer.data()), &plain, compressed.data(),
                         static_cast<uLong>(length)) != Z_OK)
            return 0;
        // Keeps the staged size within the i32 in which the next run sends it.
        if (static_cast<int64_t>(plain) > INT32_MAX - size)
            return 0;
        size_t written = 0;
        while (written < plain)
        {
            // A write may be short: with size 1000, plain 300 and 200 bytes written first, the
            // next call writes 100 bytes at offset 1200.
            ssize_t n = ::pwrite(fd, buffer.data() + written, plain - written,
                                 static_cast<off_t>(size + static_cast<int64_t>(written)));
            if (n <= 0)
                break;
            written += static_cast<size_t>(n);
        }
        if (written != plain)
        {
            // Cut back to where the chunk began, so the next run resumes from whole chunks.
            if (::ftruncate(fd, static_cast<off_t>(size)) != 0)
                ::ftruncate(fd, 0);
            ShowMessage("SizeAfter != actual");
            return 0;
        }
        size += static_cast<int64_t>(plain);
        Progress(kFilePosition, chunk);
    }
    CloseFile();
    Progress(kTotalPosition, filesCounted);
    return 1;
}

int CUpdateSession::ScanVersions()
{
    m_versions.clear();
    DIR* folder = ::opendir(m_programFolder.c_str());
    if (!folder)
    {
        ShowMessage("Scan version error:" + m_programFolder + "*");
        return 0;
    }
    for (;;)
    {
        // readdir returns null at the end and on an error alike; only errno tells them apart, so
        // it is cleared before each call.
        errno = 0;
        dirent* entry = ::readdir(folder);
        if (!entry)
        {
            if (errno != 0)
            {
                ShowMessage("error: " + std::to_string(errno));
                m_versions.clear();
            }
            break;
        }
        if (IsDotEntry(entry->d_name))
            continue;
        FileVersion version;
        if (GetFileVersion(version, m_programFolder + entry->d_name))
            m_versions[Lower(entry->d_name)] =
                VersionText(version.fileVersionMS, version.fileVersionLS);
    }
    ::closedir(folder);
    return 1;
}

int CUpdateSession::UpdateFiles(int result)
{
    // For result 2 the installer is not called, and rmdir removes the update folder only if it is
    // empty.
    if (result == 2)
    {
        ::rmdir(m_updateFolder.c_str());
        return 1;
    }
    return m_installer ? m_installer->UpdateFiles(*this) : 0;
}

int CUpdateSession::ExecuteRunCommLine()
{
    // Without an installer this returns 1, while UpdateFiles returns 0.
    return m_installer ? m_installer->ExecuteRunCommLine(*this) : 1;
}
