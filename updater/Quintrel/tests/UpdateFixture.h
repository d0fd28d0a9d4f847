/*
 * Lets a test run a whole update session in one process and look at what came out.
 * UpdateRunFixture::SetUp fills a temporary program folder and starts a loopback server;
 * NewSession ties a session to that server, a fresh recording front end and the shared recording
 * installer, and Run passes it through UpdateThreadProc. A test sets files, scripts or faults on
 * role before Run and compares boxes, events, progress codes and staged files afterwards. The
 * front end guards its lists with a mutex, since a session may report from a worker thread while
 * the test reads. Child and WaitUntil serve tests that start real processes.
 */
#pragma once
// What the update-run tests share: a front end and an installer that record what they get,
// a temporary program folder of stamped program files, and the update role on loopback.

#include "CUpdateSession.h"
#include "Process.h"
#include "SimServer.h"
#include "TempFolder.h"
#include "UpdateRole.h"
#include "VersionStamp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <mutex>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program; Child passes it to posix_spawn so that the child
// gets the test's environment.
extern char** environ;
#include <thread>
#include <vector>

namespace quintrel::test {

// Status, version, box and exit share one list in order of arrival. Progress has its own, so a
// test of the events need not count chunks.
class RecordingFrontEnd : public UpdateFrontEnd
{
public:
    void SetStatusText(const std::string& text) override { Add("status " + text); }
    void SetVersionText(const std::string& text) override { Add("version " + text); }
    void Progress(int code, int value) override
    {
        {
            std::lock_guard lock(m_mutex);
            m_progress.push_back(std::to_string(code) + ":" + std::to_string(value));
        }
        // Notified after the lock is released, so the woken waiter does not block on it at once.
        m_changed.notify_all();
    }
    void MessageBox(const std::string& text, const std::string& caption) override
    {
        EXPECT_EQ(caption, "Quintrel");
        std::lock_guard lock(m_mutex);
        m_boxes.push_back(text);
        m_events.push_back("box " + text);
    }
    void ThreadExit(int result) override { Add("exit " + std::to_string(result)); }

    std::vector<std::string> Boxes() const
    {
        std::lock_guard lock(m_mutex);
        return m_boxes;
    }
    std::vector<std::string> Events() const
    {
        std::lock_guard lock(m_mutex);
        return m_events;
    }
    // "code:value" in the order sent.
    std::vector<std::string> ProgressCodes() const
    {
        std::lock_guard lock(m_mutex);
        return m_progress;
    }
    // Waits until the progress code "code:value" has come.
    bool WaitForProgress(const std::string& code, std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(m_mutex);
        // The predicate is checked before the first wait, so a code that came before this call
        // counts too.
        return m_changed.wait_for(lock, timeout, [&] {
            return std::find(m_progress.begin(), m_progress.end(), code) != m_progress.end();
        });
    }

private:
    // Takes the mutex itself and must not be called with it held: std::mutex is not recursive.
    void Add(std::string event)
    {
        std::lock_guard lock(m_mutex);
        m_events.push_back(std::move(event));
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_boxes;
    std::vector<std::string> m_events;
    std::vector<std::string> m_progress;
};

// Stands in for the installation: records the staged files it was given.
class RecordingInstaller : public UpdateInstaller
{
public:
    // Lists the update folder at the moment of the call, giving for example "install
    // failinfo.txt", so a test sees what was staged when the installation began.
    int UpdateFiles(CUpdateSession& session) override
    {
        std::string line = "install";
        for (const auto& name : platform::FolderNames(session.UpdateFolder()))
            line += " " + name;
        calls.push_back(line);
        return result;
    }
    int ExecuteRunCommLine(CUpdateSession& /*session*/) override
    {
        calls.push_back("run lines");
        return 1;
    }

    int result = 1;
    std::vector<std::string> calls;
};

// Waits at most timeout for what another process or thread brings about, looking every few
// milliseconds: there is nothing to wait on for a file another program writes.
inline bool WaitUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds timeout = std::chrono::seconds(60))
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done())
    {
        // Tested only after done() has failed, so done() runs at least once even with a timeout of
        // zero.
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// A child of the test: started in a folder with a text on its standard input and its output
// in a file; reaped by Finish.
class Child
{
public:
    Child(const std::string& program, const std::vector<std::string>& args,
          const std::string& folder, const std::string& input, const std::string& output)
    {
        std::vector<std::string> words{program};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        // argv points into the strings of words, which must not change or go away before the
        // spawn.
        for (auto& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        int ends[2];
        EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0);
        // Written before the child exists to read it, so the input must fit in the pipe's buffer.
        // Closing the write end then lets the child see the end of its input.
        EXPECT_EQ(::write(ends[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
        ::close(ends[1]);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[0], 0);
        posix_spawn_file_actions_addopen(&actions, 2, output.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                         0644);
        // The actions run in the order added: a relative output path is opened from the test's own
        // folder, a relative program path is looked up in the new one.
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        EXPECT_EQ(::posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ),
                  0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(ends[0]);
    }
    ~Child()
    {
        // Also reached when an earlier Finish timed out: the child is killed and reaped, so it
        // does not outlive the test.
        if (!m_reaped)
        {
            ::kill(m_pid, SIGKILL);
            Finish();
        }
    }

    int Pid() const { return m_pid; }
    // The exit code, or 128 + the signal that ended it; -1 when it did not end in time.
    int Finish(std::chrono::milliseconds timeout = std::chrono::seconds(60))
    {
        if (!m_reaped)
        {
            // The time limit is kept here, as waitpid alone would block without one. After
            // reaping, later calls answer from the stored status.
            if (!platform::ProcessHandle(m_pid).WaitEnd(timeout))
                return -1;
            ::waitpid(m_pid, &m_status, 0);
            m_reaped = true;
        }
        // A child ended by SIGTERM, signal 15, gives 143.
        return WIFEXITED(m_status) ? WEXITSTATUS(m_status) : 128 + WTERMSIG(m_status);
    }

private:
    pid_t m_pid = 0;
    int m_status = 0;
    bool m_reaped = false;
};

// 2020-01-01 00:00 UTC as a FILETIME.
constexpr uint64_t kScriptTime = 132223104000000000ULL;

inline std::vector<uint8_t> Pattern(size_t size, unsigned seed)
{
    std::vector<uint8_t> bytes(size);
    uint32_t x = seed * 2654435761u + 1;
    for (auto& b : bytes)
    {
        // Unsigned arithmetic wraps, so a size and seed give the same bytes each time. The byte is
        // taken from bit 16 up because the low bits of such a generator repeat after few steps.
        x = x * 1103515245u + 12345u;
        b = static_cast<uint8_t>(x >> 16);
    }
    return bytes;
}

inline std::vector<uint8_t> FileBytes(const std::string& path)
{
    std::string text = platform::ReadWholeFile(path);
    return {text.begin(), text.end()};
}

// The program folder as "path size" lines, the update folder left out: what a run must not
// touch.
inline std::string ProgramTree(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::vector<std::string> lines;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
    {
        std::string path = entry.path().lexically_relative(folder).generic_string();
        // The slash in the prefix keeps in the list a neighbour whose name merely begins like the
        // update folder's.
        if (path == kUpdateFolderName || path.starts_with(std::string(kUpdateFolderName) + "/"))
            continue;
        lines.push_back(path + " " +
                        (entry.is_regular_file() ? std::to_string(entry.file_size()) : "dir"));
    }
    // Directory iteration has no fixed order; sorting makes two dumps comparable.
    std::sort(lines.begin(), lines.end());
    std::string dump;
    for (const auto& line : lines)
        dump += line + "\n";
    return dump;
}

class UpdateRunFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CopyWithVersion(StandInProgram(), program / "pelmora", "1.0.0.1"));
        ASSERT_TRUE(CopyWithVersion(StandInProgram(), program / "libTovalin.so", "1.0.0.1"));
        platform::WriteWholeFile(program / "Config.cfg", "AutoUpdate:Port:8989\r\n");
        simserver::UpdateServerOptions o;
        o.accounts = {{"firm", "secret"}};
        o.mainProgram = "pelmora";
        o.latestVersion = "1.0.0.2";
        StartRole(std::move(o));
    }

    // May be called again after SetUp to replace the server with one of other options; a role
    // pointer kept from before is then no longer valid.
    void StartRole(simserver::UpdateServerOptions o)
    {
        if (server)
            server->Stop();
        auto r = std::make_unique<simserver::UpdateRole>(std::move(o));
        role = r.get();
        server = std::make_unique<simserver::SimServer>(std::move(r));
        ASSERT_TRUE(server->Start(0));
    }

    std::unique_ptr<CUpdateSession> NewSession(const std::string& user = "firm",
                                               const std::string& password = "secret")
    {
        // Each session gets a new front end, so boxes and events cover the last run only, while
        // the installer's calls add up over the runs of a test.
        frontEnd = std::make_shared<RecordingFrontEnd>();
        auto session = std::make_unique<CUpdateSession>(
            user, password, "", "127.0.0.1", server->Port(), 4242, frontEnd, program.Path());
        session->SetInstaller(installer);
        EXPECT_EQ(session->ScanVersions(), 1);
        return session;
    }

    // Runs on the test's own thread and gives the session away. The tests expect 0 after an
    // installed update, 1 after a failure and 2 when there is nothing to update.
    int Run(const std::string& user = "firm", const std::string& password = "secret")
    {
        return UpdateThreadProc(NewSession(user, password));
    }

    // Joined without a separator, so Path() has to end in a slash.
    std::string Staged(const std::string& name) const
    {
        return program.Path() + kUpdateFolderName + "/" + name;
    }

    // The staged file's last-write time as a FILETIME; 0 when it is missing.
    uint64_t StagedTime(const std::string& name) const
    {
        struct stat info;
        return ::stat(Staged(name).c_str(), &info) == 0 ? TimespecToFileTime(info.st_mtim) : 0;
    }

    // Declared before the server so that it is destroyed after it.
    platform::TempFolder program;
    std::unique_ptr<simserver::SimServer> server;
    simserver::UpdateRole* role = nullptr;
    std::shared_ptr<RecordingFrontEnd> frontEnd;
    std::shared_ptr<RecordingInstaller> installer = std::make_shared<RecordingInstaller>();
};

} // namespace quintrel::test
