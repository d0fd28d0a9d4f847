// Sarnick as the program it is: started in a temporary program folder with its output in a
// file beside it.
#include "Folders.h"
#include "Process.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// POSIX leaves this declaration to the program; posix_spawn below passes the environment on
// through it.
extern char** environ;

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Sets an old program with mode 0750 against a new one with mode 0644, so a test can tell whether
// the replacement took over the old mode.
class Sarnick : public testing::Test
{
protected:
    void SetUp() override
    {
        fs::create_directory(program / "update");
        platform::WriteWholeFile(program / "quintrel", "old");
        ::chmod((program / "quintrel").c_str(), 0750);
        platform::WriteWholeFile(program / "update/quintrel", "new");
        ::chmod((program / "update/quintrel").c_str(), 0644);
    }

    // Starts Sarnick without waiting; the caller passes the id to Finish. The folder change
    // happens in the child only, and the output file is truncated at each start, so Output() shows
    // the latest run alone.
    pid_t Start(const std::vector<std::string>& args)
    {
        std::vector<std::string> words{SARNICK_PROGRAM};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        // The pointers refer into words, which must not change again before the spawn.
        for (auto& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, program.Path().c_str());
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        pid_t pid = 0;
        EXPECT_EQ(::posix_spawn(&pid, SARNICK_PROGRAM, &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    }

    // Blocks until the child ends and reaps it. Death by a signal gives -1, which no exit code can
    // equal.
    int Finish(pid_t pid)
    {
        int status = 0;
        EXPECT_EQ(::waitpid(pid, &status, 0), pid);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string Output() const { return platform::ReadWholeFile(output); }
    std::string Installed() const { return platform::ReadWholeFile(program / "quintrel"); }

    platform::TempFolder program;
    platform::TempFolder logs;
    // Initialised from logs, so it has to be declared after it.
    std::string output = logs / "out.txt";
};

TEST_F(Sarnick, WithoutExactlyOneArgumentDoesNothing)
{
    for (const auto& args : {std::vector<std::string>{}, std::vector<std::string>{"1", "2"}})
    {
        EXPECT_EQ(Finish(Start(args)), 1);
        EXPECT_EQ(Output(), "");
        EXPECT_EQ(Installed(), "old");
    }
}

TEST_F(Sarnick, MovesAtOnceWhenTheProcessIsGoneOrTheIdIsNone)
{
    struct Row
    {
        const char* arg;
        const char* printed;
    };
    // Error 3 is ESRCH, no such process. The first id lies above the highest Linux allows,
    // "garbage" leaves the id at 0, and -1 would address every process if it reached kill.
    for (Row row : {Row{"99999999", "processid: 99999999\nopen process fail: 3\n"},
                    Row{"garbage", "processid: 0\nopen process fail: 3\n"},
                    Row{"-1", "processid: -1\nopen process fail: 3\n"}})
    {
        // Each run uses up the staged file and removes the update folder, so the next row needs
        // them laid out again.
        SetUp();
        EXPECT_EQ(Finish(Start({row.arg})), 0) << row.arg;
        EXPECT_EQ(Output(), row.printed) << row.arg;
        EXPECT_EQ(Installed(), "new") << row.arg;
        struct stat info;
        ASSERT_EQ(::stat((program / "quintrel").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0750u) << row.arg;
        EXPECT_FALSE(platform::FolderExists(program / "update")) << row.arg;
    }
}

TEST_F(Sarnick, WaitsForALiveProcessBeforeTheMove)
{
    // Sleeps far longer than the test takes, so only the signal below ends it.
    platform::ProcessStart sleeper{"/bin/sleep", {"1000"}, "", ""};
    int pid = 0;
    ASSERT_EQ(platform::StartDetached(sleeper, &pid), 0);
    platform::ProcessHandle waited(pid);
    pid_t sarnick = Start({std::to_string(pid)});
    // Its output is a file: looked at every few milliseconds.
    for (int i = 0; i < 10000 && Output().find("success") == std::string::npos; ++i)
        std::this_thread::sleep_for(5ms);
    EXPECT_EQ(Output(), "processid: " + std::to_string(pid) + "\nopen process success\n");
    // Sarnick has opened the process but not moved anything, because the sleeper is still alive.
    EXPECT_EQ(Installed(), "old");
    waited.Signal(SIGTERM);
    EXPECT_EQ(Finish(sarnick), 0);
    EXPECT_EQ(Installed(), "new");
}

TEST_F(Sarnick, ALeftoverFileKeepsTheUpdateFolder)
{
    // rmdir removes only an empty folder, so this file makes it fail with 39, ENOTEMPTY on Linux.
    platform::WriteWholeFile(program / "update/zlib1.so", "z");
    EXPECT_EQ(Finish(Start({"99999999"})), 0);
    EXPECT_EQ(Output(), "processid: 99999999\nopen process fail: 3\nRemoveDirectory error:39\n");
    EXPECT_EQ(Installed(), "new");
    EXPECT_EQ(platform::FolderNames(program / "update"), std::vector<std::string>{"zlib1.so"});

    // The new program was already moved by the first run, so the rename now fails with 2, ENOENT.
    // The exit code is still 0, since failures are printed and not returned.
    EXPECT_EQ(Finish(Start({"99999999"})), 0);
    EXPECT_EQ(Output(), "processid: 99999999\nopen process fail: 3\nmove file error:2\n"
                        "RemoveDirectory error:39\n");
}

} // namespace
