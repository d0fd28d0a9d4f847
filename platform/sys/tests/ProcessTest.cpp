/*
 * Checks process handles and detached starts against real processes. The first test uses ids that
 * can name no process to open; the second follows one shell from its start through its change of
 * program to its end by signal.
 */
#include "Process.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <thread>
#include <unistd.h>

using namespace platform;
using namespace std::chrono_literals;

TEST(Process, IdsBelowOneAndEndedProcessesAreNeverOpened)
{
    for (int pid : {0, -1, -4242})
    {
        ProcessHandle handle(pid);
        EXPECT_FALSE(handle.Opened()) << pid;
        EXPECT_FALSE(handle.Signal(SIGTERM)) << pid;
        EXPECT_TRUE(handle.WaitEnd(-1ms)) << pid;
    }
    // This id is above the highest Linux can give out, so no running process can have it.
    ProcessHandle gone(99999999);
    EXPECT_FALSE(gone.Opened());
    EXPECT_EQ(gone.Error(), ESRCH);
}

TEST(Process, ADetachedProgramRunsInItsFolderWithItsInputAndCanBeEnded)
{
    TempFolder folder;
    ProcessStart start;
    start.program = "/bin/sh";
    start.arguments = {"-c", "read line; echo \"$line\" > got; exec sleep 1000"};
    start.folder = folder.Path();
    start.input = "hello\n";
    int pid = 0;
    ASSERT_EQ(StartDetached(start, &pid), 0);
    ProcessHandle child(pid);
    ASSERT_TRUE(child.Opened());
    // A process whose session id equals its own id leads a session of its own, apart from the
    // test's.
    EXPECT_EQ(getsid(pid), pid);
    EXPECT_FALSE(child.WaitEnd(0ms));
    // The shell writes, then becomes sleep.
    for (int i = 0; i < 1000 && std::filesystem::path(child.Executable()).filename() != "sleep";
         ++i)
        child.WaitEnd(10ms);
    // The shell reaches exec only after echo is done, so once sleep is seen the file is complete.
    EXPECT_EQ(ReadWholeFile(folder / "got"), "hello\n");
    EXPECT_TRUE(child.Signal(SIGTERM));
    EXPECT_TRUE(child.WaitEnd(60s));
    EXPECT_FALSE(child.Running());
    EXPECT_EQ(child.Executable(), "");

    EXPECT_EQ(StartDetached({folder / "missing", {}, "", ""}), ENOENT);
}
