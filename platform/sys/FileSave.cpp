#include "FileSave.h"

#include "FdWrite.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <random>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The folder list and the folders this process has noted in it.
std::mutex g_listMutex;
std::string g_listPath;
std::string g_listFolder; // the list's own folder, resolved, which the start-up sweeps anyway
std::set<std::string> g_noted;

std::string Resolved(const std::string& folder)
{
    char resolved[PATH_MAX];
    return ::realpath(folder.empty() ? "." : folder.c_str(), resolved) ? std::string(resolved)
                                                                       : std::string();
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Notes the folder of a save's target in the list, once per process, before a temporary is
// made there.
void NoteSaveFolder(const std::string& path)
{
    std::lock_guard hold(g_listMutex);
    if (g_listPath.empty())
        return;
    const std::string folder = Resolved(FolderOf(path));
    if (folder.empty() || folder == g_listFolder || g_noted.count(folder) != 0)
        return;
    const int fd = ::open(g_listPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    // One write: lines of processes that note at once never mix.
    if (WriteAll(fd, folder + "\n"))
        g_noted.insert(folder);
    ::close(fd);
}

// Creates the temporary of a save of path as any new file is made, mode 0666 narrowed by the
// umask in the kernel: the umask is never changed to be read, which would give a file that
// another thread makes in that instant no umask at all. -1 when none could be made.
int CreateTemporary(const std::string& path, std::string& temporary)
{
    static constexpr char kChars[] =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    thread_local std::mt19937_64 random{std::random_device{}()};
    const std::string pattern = SaveTempPattern(path);
    const size_t tail = pattern.size() - pattern.find_last_not_of('X') - 1;
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        temporary = pattern;
        for (size_t i = temporary.size() - tail; i < temporary.size(); ++i)
            temporary[i] = kChars[random() % (sizeof kChars - 1)];
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

bool SaveFileAtomic(const std::string& path, std::string_view bytes)
{
    // What a killed save of this target left goes first, and the folder is noted for the
    // start-up sweep before a temporary of this save can be left there.
    RemoveDeadSaveTemps(path);
    NoteSaveFolder(path);
    std::string temporary;
    int fd = CreateTemporary(path, temporary);
    if (fd < 0)
        return false;
    // Keep the old file's permissions; a new file has the usual ones already.
    struct stat old;
    bool ok = stat(path.c_str(), &old) != 0 || fchmod(fd, old.st_mode & 07777) == 0;
    ok = ok && WriteAll(fd, bytes) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (ok && rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    unlink(temporary.c_str());
    return false;
}

void SetSaveFolderList(const std::string& path)
{
    std::lock_guard hold(g_listMutex);
    g_listPath = path;
    g_listFolder = path.empty() ? std::string() : Resolved(FolderOf(path));
    g_noted.clear();
}

int SweepSaveFolders()
{
    std::string path;
    {
        std::lock_guard hold(g_listMutex);
        path = g_listPath;
    }
    std::string text;
    if (path.empty() || !LoadFile(path, text))
        return 0;
    std::set<std::string> folders;
    for (size_t start = 0; start < text.size();)
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            folders.insert(text.substr(start, end - start));
        start = end + 1;
    }
    int removed = 0;
    std::string left;
    for (const std::string& folder : folders)
    {
        int kept = 0;
        removed += RemoveStaleSaveTemps(folder, &kept);
        if (kept > 0)
            left += folder + "\n";
    }
    if (left.empty())
        ::unlink(path.c_str());
    else
        SaveFileAtomic(path, left);
    return removed;
}

bool LoadFile(const std::string& path, std::string& bytes)
{
    bytes.clear();
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat info;
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    char buffer[65536];
    while (ok)
    {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0)
            ok = false;
        else
            bytes.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    if (!ok)
        bytes.clear();
    return ok;
}

} // namespace platform
