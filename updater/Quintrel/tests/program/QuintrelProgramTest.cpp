// Quintrel and Sarnick as the programs they are, in a temporary program folder holding copies
// of both, a stand-in main program that waits to be ended, a configuration file and a file to
// delete; the update role serves the release.
#include "CCfgFile.h"
#include "Folders.h"
#include "Process.h"
#include "UpdateFixture.h"

#include <sys/wait.h>
#include <unistd.h>

namespace quintrel::test {
namespace {

using namespace std::chrono_literals;
using Strings = std::vector<std::string>;

// Runs the built programs as child processes and judges them by exit code, error output and the
// files left in the folder.
class QuintrelProgram : public UpdateRunFixture
{
protected:
    void SetUp() override
    {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        UpdateRunFixture::SetUp();
        // The programs are copied because the update replaces or moves files in the folder they
        // run from.
        std::filesystem::copy_file(QUINTREL_PROGRAM, program / "quintrel");
        std::filesystem::copy_file(SARNICK_PROGRAM, program / "sarnick");
        platform::WriteWholeFile(program / "old.txt", "delete me");
    }

    std::vector<uint8_t> Stamped(const std::string& version)
    {
        std::string copy = logs / ("stand-in-" + version);
        EXPECT_TRUE(CopyWithVersion(StandInProgram(), copy, version));
        return FileBytes(copy);
    }

    // quintrel --unattended, the password on its standard input.
    std::unique_ptr<Child> StartQuintrel(int mainProgram)
    {
        // mainProgram is the id of the process Quintrel is to end; 0 means there is none.
        return std::make_unique<Child>(program / "quintrel",
                                       Strings{"firm", "*", "127.0.0.1",
                                               std::to_string(server->Port()),
                                               std::to_string(mainProgram), "--unattended"},
                                       program.Path(), "secret\n", logs / "quintrel.err");
    }

    // An unattended run prints the text of its boxes to standard error, which makes this file the
    // record of what a user would have seen.
    std::string Log() { return platform::ReadWholeFile(logs / "quintrel.err"); }

    // Kept apart from the program folder, so logs and stamped copies stay out of the ProgramTree
    // listings.
    platform::TempFolder logs;
};

TEST_F(QuintrelProgram, UpdatesTheFolderEndsTheMainProgramAndHandsItselfToSarnick)
{
    std::vector<uint8_t> pelmora = Stamped("1.0.0.2");
    std::vector<uint8_t> quintrel = Stamped("1.0.0.3");
    std::vector<uint8_t> library = Pattern(15000, 8);
    role->SetFile("pelmora", pelmora);
    role->SetFile("quintrel", quintrel);
    role->SetFile("lib/libextra.so", library);
    role->SetFile("marker", Stamped("1.0.0.0"));
    const std::string t = std::to_string(kScriptTime);
    // The script names the library with a backslash, while the file is served and installed as
    // lib/libextra.so.
    role->SetScript("1.0.0.1", "UpdateFile pelmora " + t + "\r\nUpdateFile quintrel " + t +
                                   "\r\nUpdateFile lib\\libextra.so " + t + "\r\nAddFile marker " +
                                   t +
                                   "\r\nAddKey Config.cfg Sim:Updated:1\r\nModifyKey Config.cfg "
                                   "AutoUpdate:Port:9000\r\nDelFile old.txt\r\nrun marker\r\n"
                                   "runandquit sarnick\r\n");
    Child main(program / "pelmora", {"wait"}, program.Path(), "", logs / "pelmora.err");
    ASSERT_TRUE(WaitUntil([&] { return platform::FileExists(program / "pelmora.ready"); }));
    // Removed because the listing at the end covers the whole folder.
    std::filesystem::remove(program / "pelmora.ready");

    auto quintrelRun = StartQuintrel(main.Pid());
    EXPECT_EQ(quintrelRun->Finish(), 0) << Log();
    EXPECT_EQ(main.Finish(), 128 + SIGTERM);
    // Each box's text, after whatever Qt says of the offscreen platform.
    EXPECT_TRUE(Log().ends_with("Please exit pelmora to complete the update if it's still "
                                "running!\nThe update is successful\n"
                                "please exit Quintrel to complete the final update\n"))
        << Log();

    // Sarnick, started with Quintrel's process id, moves the new Quintrel in once it ended.
    ASSERT_TRUE(WaitUntil([&] { return !platform::FolderExists(program / kUpdateFolderName); }))
        << platform::ReadWholeFile(logs / "quintrel.err");
    // The marker runs as a process of its own and may finish later than Quintrel, hence the wait.
    ASSERT_TRUE(WaitUntil([&] { return platform::FileExists(program / "marker.ran"); }));
    EXPECT_EQ(FileBytes(program / "quintrel"), quintrel);
    EXPECT_EQ(FileBytes(program / "pelmora"), pelmora);
    EXPECT_EQ(FileBytes(program / "lib/libextra.so"), library);
    // The changed line keeps its place and the new key follows it. With line ends that is 22 + 15
    // = 37 bytes, the size in the listing below.
    EXPECT_EQ(platform::ReadWholeFile(program / "Config.cfg"),
              "AutoUpdate:Port:9000\r\nSim:Updated:1\r\n");
    CCfgFile store;
    store.ReadFile((program / "Config.cfg").c_str());
    EXPECT_STREQ(store.Get("Sim", "Updated"), "1");
    auto size = [](size_t n) { return std::to_string(n); };
    // The full listing also catches leftovers: old.txt and the update folder must be absent.
    // marker.ran is empty because the run line passed no arguments, and marker is as large as
    // pelmora since both are stamped copies of one program.
    EXPECT_EQ(ProgramTree(program.Path()),
              "Config.cfg 37\nlib dir\nlib/libextra.so 15000\nlibTovalin.so " +
                  size(std::filesystem::file_size(StandInProgram())) + "\nmarker " +
                  size(pelmora.size()) + "\nmarker.ran 0\npelmora " + size(pelmora.size()) +
                  "\nquintrel " + size(quintrel.size()) + "\nsarnick " +
                  size(std::filesystem::file_size(SARNICK_PROGRAM)) + "\n");
}

TEST_F(QuintrelProgram, KilledInTheDownloadLeavesTheFolderAndTheNextRunResumes)
{
    // Two pieces of 10000 bytes arrive before the role holds back, so the kill comes with 20000 of
    // 35000 bytes staged.
    std::vector<uint8_t> big = Pattern(35000, 9);
    role->SetFile("big.bin", big);
    role->SetScript("1.0.0.1", "UpdateFile big.bin " + std::to_string(kScriptTime) + "\r\n");
    role->SetChunkLimit(2, true);
    std::string before = ProgramTree(program.Path());

    auto first = StartQuintrel(0);
    ASSERT_TRUE(WaitUntil([&] {
        return std::filesystem::exists(Staged("big.bin")) &&
               std::filesystem::file_size(Staged("big.bin")) == 20000;
    })) << Log();
    ::kill(first->Pid(), SIGKILL);
    // SIGKILL cannot be caught, so the first run gets no chance to tidy up.
    EXPECT_EQ(first->Finish(), 128 + SIGKILL);
    EXPECT_EQ(ProgramTree(program.Path()), before);

    // Zero lifts the limit, and the second run can fetch the rest.
    role->SetChunkLimit(0);
    auto second = StartQuintrel(0);
    EXPECT_EQ(second->Finish(), 0) << Log();
    std::vector<int32_t> resumes;
    for (const auto& request : role->Traffic().requests)
        resumes.push_back(request.resume);
    // The first run asked from the start and the second from byte 20000, so only the missing 15000
    // bytes were sent again.
    EXPECT_EQ(resumes, (std::vector<int32_t>{0, 20000}));
    EXPECT_EQ(FileBytes(program / "big.bin"), big);
    EXPECT_FALSE(platform::FolderExists(program / kUpdateFolderName));
}

} // namespace
} // namespace quintrel::test
