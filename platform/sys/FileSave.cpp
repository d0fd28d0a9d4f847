#include "FileSave.h"

#include "FdWrite.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool SaveFileAtomic(const std::string& path, std::string_view bytes)
{
    std::string temporary = path + ".XXXXXX";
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

} // namespace platform
