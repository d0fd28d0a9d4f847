#include "FileSave.h"

#include "FdWrite.h"

#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool SaveFileAtomic(const std::string& path, std::string_view bytes)
{
    std::string temporary = SaveTempPattern(path);
    int fd = mkstemp(temporary.data());
    if (fd < 0)
        return false;
    // Keep the old file's permissions; a new file gets the usual ones.
    struct stat old;
    mode_t mode = 0666;
    if (stat(path.c_str(), &old) == 0)
    {
        mode = old.st_mode & 07777;
    }
    else
    {
        mode_t mask = umask(0);
        umask(mask);
        mode &= ~mask;
    }
    bool ok = fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (ok && rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    unlink(temporary.c_str());
    return false;
}

int RemoveStaleSaveTemps(const std::string& folder, std::time_t before)
{
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return 0;
    std::string base = folder;
    if (!base.empty() && base.back() != '/')
        base += '/';
    int removed = 0;
    while (const dirent* entry = readdir(dir))
    {
        if (!IsSaveTemp(entry->d_name))
            continue;
        const std::string path = base + entry->d_name;
        struct stat info;
        if (lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_mtime < before &&
            unlink(path.c_str()) == 0)
            ++removed;
    }
    closedir(dir);
    return removed;
}

std::time_t ProcessStartTime()
{
    // The start in clock ticks after boot (field 22 of /proc/self/stat, counted after the
    // command name, which may hold blanks), and the boot time from /proc/stat.
    std::ifstream stat("/proc/self/stat");
    std::string line;
    std::getline(stat, line);
    const size_t close = line.rfind(')');
    unsigned long long ticks = 0;
    bool found = false;
    if (close != std::string::npos)
    {
        std::string rest = line.substr(close + 2);
        size_t at = 0;
        // Fields after the name start at field 3; the start time is field 22.
        for (int field = 3; field < 22 && at != std::string::npos; ++field)
        {
            at = rest.find(' ', at);
            if (at != std::string::npos)
                ++at;
        }
        found = at != std::string::npos && std::sscanf(rest.c_str() + at, "%llu", &ticks) == 1;
    }
    std::ifstream boot("/proc/stat");
    long long btime = -1;
    for (std::string word; found && boot >> word;)
    {
        if (word == "btime")
        {
            boot >> btime;
            break;
        }
    }
    const long hz = sysconf(_SC_CLK_TCK);
    if (!found || btime < 0 || hz <= 0)
        return std::time(nullptr);
    return static_cast<std::time_t>(
        btime + static_cast<long long>(ticks / static_cast<unsigned long long>(hz)));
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
