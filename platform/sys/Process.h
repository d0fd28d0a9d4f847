#pragma once
// Processes: starting a program that runs on its own, and holding another process by its id
// to signal it and wait for its end. Standard library and Linux calls only.

#include <chrono>
#include <string>
#include <vector>

namespace platform {

struct ProcessStart
{
    std::string program;                // path of the program file
    std::vector<std::string> arguments; // after the program's own name
    std::string folder;                 // its working folder; "" keeps ours
    // Written to its standard input, which then ends (at most 4,096 bytes); without it the
    // standard input is /dev/null.
    std::string input;
};

// Starts a program without a shell, in a session of its own, and reaps it when it ends, so it
// outlives us or ends before us alike. 0, or the system's error number; pid receives its id.
int StartDetached(const ProcessStart& start, int* pid = nullptr);

// Another process, held from the moment it is opened: a later reuse of its id never reaches
// a stranger. Ids below 1 are never opened. One thread at a time.
class ProcessHandle
{
public:
    explicit ProcessHandle(int pid);
    ~ProcessHandle();
    ProcessHandle(const ProcessHandle&) = delete;
    ProcessHandle& operator=(const ProcessHandle&) = delete;

    bool Opened() const { return m_opened; }
    // Why it could not be opened (the system's error number).
    int Error() const { return m_error; }
    int Pid() const { return m_pid; }
    // The full path of its program file; "" when it cannot be read or it has ended.
    std::string Executable();
    bool Signal(int signal);
    // Waits at most timeout for it to end (a negative time-out waits without limit). True
    // once it has ended; an ended process not yet reaped by its parent counts as ended.
    bool WaitEnd(std::chrono::milliseconds timeout);
    bool Running() { return !WaitEnd(std::chrono::milliseconds(0)); }

private:
    int m_pid = 0;
    int m_fd = -1; // a pidfd where the kernel has them
    bool m_opened = false;
    int m_error = 0;
};

} // namespace platform
