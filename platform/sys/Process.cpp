#include "Process.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace {

constexpr size_t kMaxInput = 4096;

// The state letter of /proc/<pid>/stat; 0 when the process is gone.
char ProcessState(int pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", pid);
    FILE* file = std::fopen(path, "r");
    if (!file)
        return 0;
    char text[512] = {};
    size_t n = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    // The name in parentheses may hold anything; the state follows the last ')'.
    for (size_t i = n; i > 0; --i)
    {
        if (text[i - 1] == ')')
            return i + 1 < n ? text[i + 1] : 0;
    }
    return 0;
}

bool Alive(int pid)
{
    char state = ProcessState(pid);
    return state != 0 && state != 'Z' && state != 'X';
}

} // namespace

int StartDetached(const ProcessStart& start, int* pid)
{
    if (start.input.size() > kMaxInput)
        return EINVAL;
    int input = -1;
    if (start.input.empty())
    {
        input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (input < 0)
            return errno;
    }
    else
    {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return errno;
        // The whole input fits the pipe, so it is written before the program starts: no wait,
        // and no broken pipe should the program end without reading it.
        if (::write(ends[1], start.input.data(), start.input.size()) !=
            static_cast<ssize_t>(start.input.size()))
        {
            int error = errno != 0 ? errno : EIO;
            ::close(ends[0]);
            ::close(ends[1]);
            return error;
        }
        ::close(ends[1]);
        input = ends[0];
    }

    std::vector<std::string> words{start.program};
    words.insert(words.end(), start.arguments.begin(), start.arguments.end());
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input, 0);
    if (!start.folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, start.folder.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t child = 0;
    int error =
        ::posix_spawn(&child, start.program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input);
    if (error != 0)
        return error;
    if (pid)
        *pid = child;
    // Reaped when it ends; should we end first, it is inherited and reaped by the system.
    std::thread([child] { ::waitpid(child, nullptr, 0); }).detach();
    return 0;
}

ProcessHandle::ProcessHandle(int pid) : m_pid(pid)
{
    if (pid < 1)
    {
        m_error = ESRCH;
        return;
    }
    m_fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (m_fd >= 0)
    {
        m_opened = true;
        return;
    }
    m_error = errno;
    // Kernels without pidfds: the id itself, checked for life.
    if (m_error == ENOSYS && Alive(pid))
    {
        m_opened = true;
        m_error = 0;
    }
}

ProcessHandle::~ProcessHandle()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::string ProcessHandle::Executable()
{
    if (!m_opened)
        return {};
    char link[64];
    std::snprintf(link, sizeof link, "/proc/%d/exe", m_pid);
    std::string target(4096, '\0');
    ssize_t n = ::readlink(link, target.data(), target.size());
    if (n <= 0 || static_cast<size_t>(n) >= target.size())
        return {};
    target.resize(static_cast<size_t>(n));
    // Read while the process still runs, so the path was its own and not a successor's.
    return Running() ? target : std::string();
}

bool ProcessHandle::Signal(int signal)
{
    if (!m_opened)
        return false;
    if (m_fd >= 0)
        return ::syscall(SYS_pidfd_send_signal, m_fd, signal, nullptr, 0) == 0;
    return Alive(m_pid) && ::kill(m_pid, signal) == 0;
}

bool ProcessHandle::WaitEnd(std::chrono::milliseconds timeout)
{
    if (!m_opened)
        return true;
    if (m_fd >= 0)
    {
        pollfd p{m_fd, POLLIN, 0};
        int wait = timeout.count() < 0 ? -1 : static_cast<int>(timeout.count());
        for (;;)
        {
            int n = ::poll(&p, 1, wait);
            if (n >= 0)
                return n > 0;
            if (errno != EINTR)
                return false;
        }
    }
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (Alive(m_pid))
    {
        if (timeout.count() >= 0 && std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

} // namespace platform
