#include "SaveTemp.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr std::string_view kMark = ".tmp-";
constexpr size_t kRandom = 6;
constexpr long long kNoProcess = -1;
constexpr long long kUnknown = -2;

bool IsAlnum(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsNumber(std::string_view text)
{
    if (text.empty() || text.size() > 20)
        return false;
    for (char c : text)
    {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// The start of process pid in clock ticks after boot: field 22 of its stat, counted after the
// command name, which may hold blanks. kNoProcess when there is no such process, kUnknown when
// it cannot be told.
long long StartTicks(long pid)
{
    char path[40];
    std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
    std::FILE* file = std::fopen(path, "re");
    if (file == nullptr)
        return errno == ENOENT || errno == ESRCH ? kNoProcess : kUnknown;
    char line[1024];
    const size_t n = std::fread(line, 1, sizeof line - 1, file);
    std::fclose(file);
    line[n] = '\0';
    const char* at = std::strrchr(line, ')');
    if (at == nullptr)
        return kUnknown;
    // Fields after the name start at field 3.
    ++at;
    for (int field = 3; field <= 22; ++field)
    {
        at = std::strchr(at, ' ');
        if (at == nullptr)
            return kUnknown;
        ++at;
    }
    unsigned long long ticks = 0;
    return std::sscanf(at, "%llu", &ticks) == 1 ? static_cast<long long>(ticks) : kUnknown;
}

// "<pid>.<start>" of this process, made again after a fork.
std::string OwnerTag()
{
    static std::mutex mutex;
    static pid_t pid = 0;
    static std::string tag;
    std::lock_guard hold(mutex);
    if (pid != ::getpid())
    {
        pid = ::getpid();
        tag = std::to_string(pid) + "." + std::to_string(StartTicks(pid));
    }
    return tag;
}

// Splits a temporary's name into its target's name and its owner ("" for an earlier version's
// name); false for any other name.
bool SplitTemp(std::string_view name, std::string_view& target, std::string_view& owner)
{
    const size_t at = name.rfind(kMark);
    if (at == std::string_view::npos || at == 0)
        return false;
    std::string_view rest = name.substr(at + kMark.size());
    if (rest.size() < kRandom)
        return false;
    for (char c : rest.substr(rest.size() - kRandom))
    {
        if (!IsAlnum(c))
            return false;
    }
    owner = rest.substr(0, rest.size() - kRandom);
    if (!owner.empty())
    {
        if (owner.back() != '-')
            return false;
        owner.remove_suffix(1);
        const size_t dot = owner.find('.');
        if (dot == std::string_view::npos || !IsNumber(owner.substr(0, dot)) ||
            !IsNumber(owner.substr(dot + 1)))
            return false;
    }
    target = name.substr(0, at);
    return true;
}

// True while the process that owns a temporary runs: the process of that id exists and started
// when the name says. An earlier version's temporary has no owner that runs.
bool OwnerRuns(std::string_view owner)
{
    if (owner.empty())
        return false;
    const size_t dot = owner.find('.');
    const long pid = std::strtol(std::string(owner.substr(0, dot)).c_str(), nullptr, 10);
    const long long start = std::strtoll(std::string(owner.substr(dot + 1)).c_str(), nullptr, 10);
    const long long running = StartTicks(pid);
    return running == kUnknown || (running != kNoProcess && running == start);
}

// Removes the temporaries in folder (of target only, when not null) whose owners have ended.
int Sweep(const std::string& folder, const std::string_view* onlyTarget, int* kept)
{
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr)
        return 0;
    std::string base = folder;
    if (!base.empty() && base.back() != '/')
        base += '/';
    int removed = 0;
    while (const dirent* entry = ::readdir(dir))
    {
        std::string_view target;
        std::string_view owner;
        if (!SplitTemp(entry->d_name, target, owner) ||
            (onlyTarget != nullptr && target != *onlyTarget))
            continue;
        if (OwnerRuns(owner))
        {
            if (kept != nullptr)
                ++*kept;
            continue;
        }
        const std::string path = base + entry->d_name;
        struct stat info;
        if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            ::unlink(path.c_str()) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

} // namespace

std::string SaveTempPattern(const std::string& path)
{
    return path + std::string(kMark) + OwnerTag() + "-XXXXXX";
}

bool IsSaveTemp(std::string_view name)
{
    std::string_view target;
    std::string_view owner;
    return SplitTemp(name, target, owner);
}

int RemoveDeadSaveTemps(const std::string& target)
{
    const size_t slash = target.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string_view name = slash == std::string::npos
                                      ? std::string_view(target)
                                      : std::string_view(target).substr(slash + 1);
    return Sweep(folder, &name, nullptr);
}

int RemoveStaleSaveTemps(const std::string& folder, int* kept)
{
    return Sweep(folder, nullptr, kept);
}

} // namespace platform
