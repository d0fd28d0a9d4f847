/*
 * Finds the running program's path and folder, converts configured paths to '/', and tests for or
 * creates folders. AsFolder and MakeFolders start from ToSlashes, and ProgramFolder passes on the
 * empty string of a failed ProgramFile.
 */
#include "Folders.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

std::string ProgramFile()
{
    std::string buffer(4096, '\0');
    ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    // readlink cuts a long path without an error, so a completely filled buffer counts as failure.
    if (length <= 0 || static_cast<size_t>(length) >= buffer.size())
        return {};
    buffer.resize(static_cast<size_t>(length));
    return buffer;
}

std::string ProgramFolder()
{
    std::string file = ProgramFile();
    size_t slash = file.rfind('/');
    if (slash == std::string::npos)
        return {};
    return file.substr(0, slash + 1);
}

std::string ToSlashes(std::string_view path)
{
    std::string result(path);
    for (char& c : result)
    {
        if (c == '\\')
            c = '/';
    }
    return result;
}

std::string AsFolder(std::string_view path)
{
    std::string result = ToSlashes(path);
    if (!result.empty() && result.back() != '/')
        result += '/';
    return result;
}

std::string_view BaseName(std::string_view path)
{
    size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool FileExists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool FolderExists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool MakeFolders(std::string_view path)
{
    std::string full = ToSlashes(path);
    if (full.empty())
        return false;
    size_t position = 0;
    while (position <= full.size())
    {
        size_t slash = full.find('/', position);
        if (slash == std::string::npos)
            slash = full.size();
        // A leading '/' gives an empty first prefix, which is skipped: /a/b makes /a, then /a/b.
        if (slash > 0)
        {
            std::string prefix = full.substr(0, slash);
            // mkdir also fails on a folder that exists; testing after the attempt covers one that
            // another process has just made.
            if (mkdir(prefix.c_str(), 0777) != 0 && !FolderExists(prefix))
                return false;
        }
        position = slash + 1;
    }
    return true;
}

} // namespace platform
