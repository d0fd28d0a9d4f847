// sarnick PROCESS_ID: finishes an update that replaced Quintrel itself. Started by Quintrel
// from the program folder with Quintrel's process id, it waits for that process to end, moves
// the new "quintrel" from the update folder over the old one and removes the update folder.
// Every failure is printed and the next step still runs.
#include "Process.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void Print(const char* format, int value)
{
    std::printf(format, value);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 1;
    int pid = 0;
    std::sscanf(argv[1], "%d", &pid);
    Print("processid: %d\n", pid);

    // An id below 1 (garbage reads as 0) would name a process group or every process, and we
    // would wait for ourselves forever.
    platform::ProcessHandle process(pid == ::getpid() ? 0 : pid);
    if (process.Opened())
    {
        std::puts("open process success");
        std::fflush(stdout);
        process.WaitEnd(std::chrono::milliseconds(-1));
    }
    else
    {
        Print("open process fail: %d\n", process.Error());
    }

    const char* source = "update/quintrel";
    const char* target = "quintrel";
    // The new file takes the mode of the one it replaces.
    struct stat old;
    if (::stat(target, &old) == 0)
        ::chmod(source, old.st_mode & 07777);
    if (::rename(source, target) != 0)
    {
        Print("move file error:%d\n", errno);
    }
    else if (int folder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); folder >= 0)
    {
        ::fsync(folder); // the move reaches the disk before we report it done
        ::close(folder);
    }
    if (::rmdir("update") != 0)
        Print("RemoveDirectory error:%d\n", errno);
    return 0;
}
