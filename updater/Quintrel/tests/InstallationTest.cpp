/*
 * Runs Installation against real files in a temporary folder and compares the whole folder before
 * and after. Tables of rows cover moving files and editing configuration files, and further tests
 * cover a crash after each step, the modes of new files and the programs started by run lines. The
 * common rule is all or nothing: an installation either reaches its full result or leaves the
 * folder as it was. Most checks therefore compare complete Tree texts and the exact list of
 * messages, so that an unexpected extra file or message fails too.
 */
#include "Installation.h"

#include "CCfgFile.h"
#include "InstallFixture.h"

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace quintrel::test {
namespace {

using Strings = std::vector<std::string>;

// Split in two because a hex escape takes in all hex digits that follow: in one literal the E of
// ELF would become part of the escape. The four bytes are the ELF magic, by which the tables
// expect an installed file to become executable.
const std::string kElf = "\x7f"
                         "ELF binary";

// One installation: the folder before, the staged files, the script, and the expected return
// value, messages and folder.
struct InstallRow
{
    const char* name;
    std::vector<std::pair<std::string, std::string>> installed; // path, content (mode 0640)
    std::vector<std::pair<std::string, std::string>> staged;    // staged name, content
    std::string script;
    int result;
    Strings boxes;    // after "Please exit pelmora ..."; "<program>" stands for the folder
    std::string tree; // "" when the folder must stay as it was
};

// GoogleTest finds this by name and prints a failing row by its name instead of its raw bytes.
void PrintTo(const InstallRow& row, std::ostream* out)
{
    *out << row.name;
}

class InstallStaged : public InstallFixture, public testing::WithParamInterface<InstallRow>
{
};

TEST_P(InstallStaged, MovesFilesInOrLeavesTheFolderAsItWas)
{
    const InstallRow& row = GetParam();
    for (const auto& [path, content] : row.installed)
        Write(path, content, 0640);
    for (const auto& [name, content] : row.staged)
        Stage(name, content);
    // Taken after staging, so "as it was" includes the update folder: a failed installation must
    // leave the staged files in place too.
    std::string before = Tree();

    EXPECT_EQ(Install(row.script), row.result);
    Strings boxes = frontEnd->Boxes();
    // Fatal, because the next lines use the first element.
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0], "Please exit pelmora to complete the update if it's still running!");
    for (auto& box : boxes)
    {
        // The temporary path differs from run to run. It ends with a slash, which the replacement
        // has to put back.
        if (size_t at = box.find(program.Path()); at != std::string::npos)
            box.replace(at, program.Path().size(), "<program>/");
    }
    EXPECT_EQ(Strings(boxes.begin() + 1, boxes.end()), row.boxes);
    EXPECT_EQ(Tree(), row.tree.empty() ? before : row.tree);
}

// The expected trees also fix these rules. A replaced file keeps its mode, 0640 here, while a new
// one gets 0644, or 0755 when its content starts as an ELF program or a "#!" script. One missing
// folder is created, but for a/b/c.so both a and b are missing and the installation fails with
// error 2, no such file or folder. After success the update folder is gone, unless a new quintrel
// waits in it. Deleting a file that does not exist is no failure. In the last row b.so has already
// been replaced when the move onto folder c fails, and gets its old content back.
INSTANTIATE_TEST_SUITE_P(
    Installations, InstallStaged,
    testing::Values(
        InstallRow{"ReplacesAFileKeepingItsMode",
                   {{"lib.so", "old"}},
                   {{"lib.so", "new"}},
                   "UpdateFile lib.so 1",
                   1,
                   {},
                   "lib.so 0640 new\n"},
        InstallRow{"CreatesOneMissingFolder",
                   {{"plugins/old.so", "o"}},
                   {{"plugins-a.so", kElf}, {"more-b.txt", "b"}, {"more-run.sh", "#!/bin/sh"}},
                   "UpdateFile plugins\\a.so 1\nUpdateFile more/b.txt 1\nUpdateFile more/run.sh 1",
                   1,
                   {},
                   "more/\nmore/b.txt 0644 b\nmore/run.sh 0755 #!/bin/sh\nplugins/\n"
                   "plugins/a.so 0755 " +
                       kElf + "\nplugins/old.so 0640 o\n"},
        InstallRow{"TwoMissingFoldersFail",
                   {{"keep.txt", "k"}},
                   {{"a-b-c.so", "c"}, {"z.so", "z"}},
                   "UpdateFile a/b/c.so 1\nUpdateFile z.so 1",
                   0,
                   {"CreateDirectory:<program>/a/b error:2"},
                   ""},
        InstallRow{"AddFileKeepsAnInstalledFile",
                   {{"notes.txt", "mine"}},
                   {{"notes.txt", "theirs"}, {"new.txt", "fresh"}},
                   "AddFile notes.txt 1\nAddFile new.txt 1",
                   1,
                   {},
                   "new.txt 0644 fresh\nnotes.txt 0640 mine\n"},
        InstallRow{"QuintrelStaysStaged",
                   {{"quintrel", "running"}, {"pelmora", "old"}},
                   {{"quintrel", "next"}, {"pelmora", "new"}},
                   "UpdateFile quintrel 1\nUpdateFile pelmora 1",
                   1,
                   {},
                   "pelmora 0640 new\nquintrel 0640 running\nupdate/\nupdate/quintrel - next\n"},
        InstallRow{"DeletesAFile",
                   {{"old.txt", "x"}, {"sub/gone.dll", "y"}},
                   {},
                   "DelFile old.txt\nDelFile sub\\gone.dll\nDelFile never.txt",
                   1,
                   {},
                   "sub/\n"},
        // The last move fails (a folder holds its place): what moved is put back.
        InstallRow{"AFailingMoveRollsBack",
                   {{"b.so", "old b"}, {"c/inside", "i"}, {"Config.cfg", "A:B:1\r\n"}},
                   {{"a.so", "new a"}, {"b.so", "new b"}, {"c", "new c"}},
                   "UpdateFile a.so 1\nUpdateFile b.so 1\nUpdateFile c 1\nDelFile "
                   "Config.cfg",
                   0,
                   {"MoveFileEx:<program>/update/c, error: 21"},
                   ""}),
    [](const auto& row) { return std::string(row.param.name); });

// For every step of one installation, a child process runs it and ends right after that
// step; the next start puts the old installation back (or, after the commit mark, finishes
// it), and a new run then installs.
TEST_F(InstallFixture, ACrashAfterAnyStepIsUndoneByTheNextStart)
{
    // Chosen to pass through the different kinds of step: replacing, creating a folder, leaving
    // quintrel staged, deleting and editing a configuration file.
    const std::string script = "UpdateFile pelmora 1\nUpdateFile lib\\libx.so 1\nUpdateFile "
                               "quintrel 1\nDelFile old.txt\nAddKey Config.cfg A:N:1\n";
    auto prepare = [&] {
        Write("pelmora", "old pelmora", 0755);
        Write("quintrel", "running quintrel", 0755);
        Write("old.txt", "old");
        Write("Config.cfg", "A:B:1\r\n");
        Stage("pelmora", "new pelmora");
        Stage("lib-libx.so", kElf);
        Stage("quintrel", "new quintrel");
    };
    prepare();
    const std::string before = Tree();
    // A run without a crash supplies the only two states that are allowed later. They must differ,
    // or the comparisons below would prove nothing.
    ASSERT_EQ(Install(script), 1);
    const std::string after = Tree();
    ASSERT_NE(after, before);

    // Steps count from 1. The loop lets the child crash one step later each time, until a child
    // gets through without reaching its step.
    int crashAfter = 1;
    for (;; ++crashAfter)
    {
        // The round before left the folder in its installed state, so it is rebuilt with what
        // SetUp and prepare put there; the comparison confirms that it is the same start.
        std::filesystem::remove_all(program.Path());
        std::filesystem::create_directories(program / kUpdateFolderName);
        platform::WriteWholeFile(Staged(kFailInfoName), "fail Main Version:1.0.0.2\r\n");
        prepare();
        ASSERT_EQ(Tree(), before);
        auto session = Session(script);
        Installation installation;
        // _exit ends the process without destructors or other cleanup, as a crash would, so only
        // what is already on disk remains. The parent holds the same hook but does not run this
        // installation.
        installation.SetStepHook([crashAfter](int step) {
            if (step == crashAfter)
                ::_exit(0);
        });
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The exit code tells the parent what happened: 0 from the hook, 3 for a finished
        // installation, 4 for a failed one. The parent's check for 0 below turns a 4 into a test
        // failure.
        if (child == 0)
            ::_exit(installation.UpdateFiles(*session) == 1 ? 3 : 4);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == 3)
            break; // no step left to crash after
        ASSERT_EQ(WEXITSTATUS(status), 0);

        EXPECT_TRUE(RecoverInstallation(program.Path()));
        // The missing fail-info file is the commit mark: without it recovery must complete the new
        // state, with it recovery must return to the old one.
        bool committed = std::filesystem::exists(Staged(kFailInfoName)) == false;
        EXPECT_EQ(Tree(), committed ? after : before) << "crashed after step " << crashAfter;
        // The first call must leave nothing to recover, so a second start finds no work.
        EXPECT_FALSE(RecoverInstallation(program.Path()));
        if (!committed)
        {
            // Undoing must also keep the staged files usable: the same script installs from them
            // without a new download.
            EXPECT_EQ(Install(script), 1) << "crashed after step " << crashAfter;
            EXPECT_EQ(Tree(), after) << "crashed after step " << crashAfter;
        }
        // Ends the loop should the hook keep firing. The eight steps listed below mean that round
        // 9 is the first to get through.
        ASSERT_LT(crashAfter, 50);
    }
    // A folder made, a file kept and one moved in, a new file moved in, a file kept for
    // deletion, a configuration file kept and written, and the commit mark.
    EXPECT_EQ(crashAfter, 9);
}

// Guards the installation that set the umask to 0 to learn it, on its worker thread: a file
// another thread made in that instant (the program's own, in a running session) came out
// writable by everyone.
TEST_F(InstallFixture, NewFilesTakeTheUmaskThatTheInstallationNeverChanges)
{
    ::umask(027);
    // A thousand files keep the installation busy long enough for the other thread to create many
    // files meanwhile. With umask 027 a file asked for with 0666 must come out as 0640.
    std::string script;
    for (int n = 0; n < 1000; ++n)
    {
        const std::string name = "f" + std::to_string(n) + ".txt";
        Stage(name, "x");
        script += "UpdateFile " + name + " 1\n";
    }
    // A folder of its own keeps the other thread's file out of Tree.
    platform::TempFolder elsewhere;
    std::atomic<bool> installing{true};
    // A plain int is enough: only the other thread changes it, and it is read after join.
    int wrongModes = 0;
    std::thread other([&] {
        const std::string path = elsewhere / "other";
        // At least 100 rounds, even if the installation ends before this thread gets going.
        for (int n = 0; installing.load() || n < 100; ++n)
        {
            // O_EXCL insists on a new file, since an existing one would keep its old mode and hide
            // the umask of this moment. The unlink below clears the name for the next round.
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
            struct stat info;
            if (fd >= 0 && ::fstat(fd, &info) == 0 && (info.st_mode & 0777) != 0640)
                ++wrongModes;
            if (fd >= 0)
                ::close(fd);
            ::unlink(path.c_str());
        }
    });
    EXPECT_EQ(Install(script), 1);
    installing = false;
    other.join();
    EXPECT_EQ(wrongModes, 0);
    const std::string tree = Tree();
    EXPECT_NE(tree.find("f0.txt 0640 x\n"), std::string::npos) << tree.substr(0, 200);
    EXPECT_NE(tree.find("f999.txt 0640 x\n"), std::string::npos);
}

// One edit of Config.cfg. The result is checked twice, as bytes in the file and as the entries the
// store reads from them, so line ends and meaning are both covered.
struct EditRow
{
    const char* name;
    std::string config;
    std::string script;
    std::string result;  // the file after; "" when it must not change
    std::string entries; // what the store reads back, "ID:KEY=value" a line
    Strings boxes;
};

void PrintTo(const EditRow& row, std::ostream* out)
{
    *out << row.name;
}

// The entries the configuration store reads from a file, sorted, "ID:KEY=value" a line.
std::string ReadBack(const std::string& path)
{
    // Reads through the program's own store, so a rewritten file must be valid for its real
    // reader. Sorting makes the text independent of the order in which the store lists entries.
    CCfgFile store;
    store.ReadFile(path.c_str());
    Strings entries;
    const char *id = nullptr, *key = nullptr, *value = nullptr;
    for (CfgPosition at = store.EnumFirst(&id, &key, &value); at;
         at = store.EnumNext(at, &id, &key, &value))
        entries.push_back(std::string(id) + ":" + key + "=" + value);
    std::sort(entries.begin(), entries.end());
    std::string text;
    for (const auto& entry : entries)
        text += entry + "\n";
    return text;
}

class ConfigurationEdit : public InstallFixture, public testing::WithParamInterface<EditRow>
{
};

TEST_P(ConfigurationEdit, RewritesTheFileWholeOrNotAtAll)
{
    const EditRow& row = GetParam();
    Write("Config.cfg", row.config);
    // A bystander with a likely name for a scratch file: the rewrite must not use or remove it.
    Write("temp.txt", "mine");
    // The row has no result field for the return value: an expected message means failure, 0, and
    // none means success, 1.
    EXPECT_EQ(Install(row.script), row.boxes.empty() ? 1 : 0);
    Strings boxes = frontEnd->Boxes();
    // Skips the request to exit the program, which comes first in each installation.
    EXPECT_EQ(Strings(boxes.begin() + 1, boxes.end()), row.boxes);
    std::string after = platform::ReadWholeFile(program / "Config.cfg");
    EXPECT_EQ(after, row.result.empty() ? row.config : row.result);
    EXPECT_EQ(platform::ReadWholeFile(program / "temp.txt"), "mine");
    EXPECT_EQ(ReadBack(program / "Config.cfg"), row.entries);
}

// Two letters show where a segment was cut. The 120 characters are written as 51 x, then 19 x and
// 32 y (51 again), then the remaining 18 y.
const std::string kLong = std::string(70, 'x') + std::string(50, 'y');
// As the store writes it: segments of 51 characters and the rest.
const std::string kLongEntry = "A:L:~ 120:" + std::string(51, 'x') + "\r\n" + std::string(19, 'x') +
                               std::string(32, 'y') + "\r\n" + std::string(18, 'y') + "\r\n";

// A rewritten file gets CRLF line ends, even where AddKey finds its entry and keeps the value 1.
// DelKey needs the colon after the key: "A:B" deletes nothing, while "A:B:" deletes both A:B
// entries. Changing or deleting a long value must take its continuation lines along, or they would
// remain as stray text. "~ 50:abc" announces 50 characters but holds 3 and is refused. In the last
// two rows the first AddKey is valid, yet the file stays unchanged because a later line fails.
INSTANTIATE_TEST_SUITE_P(
    Edits, ConfigurationEdit,
    testing::Values(
        EditRow{"AddKeyOfAnExistingEntry",
                "A:B:1\nC:D:2\n",
                "AddKey Config.cfg A:B:9",
                "A:B:1\r\nC:D:2\r\n",
                "A:B=1\nC:D=2\n",
                {}},
        EditRow{"AddKeyOfANewEntry",
                "A:B:1\r\nC:D:2",
                "addkey Config.cfg E:F:new value",
                "A:B:1\r\nC:D:2\r\nE:F:new value\r\n",
                "A:B=1\nC:D=2\nE:F=new value\n",
                {}},
        EditRow{
            "DelKeyWithoutTheFinalColon", "A:B:1\r\n", "DelKey Config.cfg A:B", "", "A:B=1\n", {}},
        EditRow{"DelKey",
                "A:B:1\r\nA:B:2\r\nA:C:3\r\n",
                "DelKey Config.cfg A:B:",
                "A:C:3\r\n",
                "A:C=3\n",
                {}},
        EditRow{"ModifyKeyOfAMissingEntry",
                "A:B:1\r\n",
                "ModifyKey Config.cfg X:Y:2",
                "",
                "A:B=1\n",
                {}},
        EditRow{"ModifyKey",
                "A:B:1\r\nC:D:2\r\n",
                "ModifyKey Config.cfg C:D:3",
                "A:B:1\r\nC:D:3\r\n",
                "A:B=1\nC:D=3\n",
                {}},
        EditRow{"ALongValueIsDeletedWithItsLines",
                "A:B:1\r\n" + kLongEntry + "C:D:2\r\n",
                "DelKey Config.cfg A:L:",
                "A:B:1\r\nC:D:2\r\n",
                "A:B=1\nC:D=2\n",
                {}},
        EditRow{"ALongValueIsChangedWithItsLines",
                kLongEntry + "C:D:2\r\n",
                "ModifyKey Config.cfg A:L:short",
                "A:L:short\r\nC:D:2\r\n",
                "A:L=short\nC:D=2\n",
                {}},
        EditRow{"ALongValueStays",
                kLongEntry,
                "AddKey Config.cfg A:M:1",
                kLongEntry + "A:M:1\r\n",
                "A:L=" + kLong + "\nA:M=1\n",
                {}},
        EditRow{"AnItemAnnouncingMoreThanItHolds",
                "A:B:1\r\n",
                "AddKey Config.cfg A:L:~ 50:abc",
                "",
                "A:B=1\n",
                {"Invalid configure item:A:L:~ 50:abc"}},
        EditRow{"AnItemWithoutTwoColons",
                "A:B:1\r\n",
                "AddKey Config.cfg A:C:1\r\nModifyKey Config.cfg A-B",
                "",
                "A:B=1\n",
                {"Invalid configure item:A-B"}},
        EditRow{"AFileThatCannotBeRead",
                "A:B:1\r\n",
                "AddKey Config.cfg A:C:1\r\nAddKey Missing.cfg A:C:1",
                "",
                "A:B=1\n",
                {"File:Missing.cfg is failed to open!"}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(InstallFixture, ARunLineThatCannotStartIsShownAndTheNextOneStarts)
{
    ASSERT_TRUE(CopyWithVersion(StandInProgram(), program / "tool", "1.0.0.0"));
    auto session = Session("run missing\nrun tool\n");
    Installation installation;
    // Returns 1 although the first line could not start: the failure is only shown, with error 2
    // for a missing file, and the next line still gets its turn.
    EXPECT_EQ(installation.ExecuteRunCommLine(*session), 1);
    EXPECT_EQ(frontEnd->Boxes(), Strings{"ExecuteRunCommLine:ShellExecute error:2"});
    // The program runs in a process of its own, so its mark may appear some time after the call
    // returns.
    EXPECT_TRUE(WaitUntil([&] { return std::filesystem::exists(program / "tool.ran"); }));
}

// Guards against run targets checked as text only: "run linkdir/x" started a program outside
// the program folder through a link.
TEST_F(InstallFixture, RunTargetsAreResolvedInsideTheProgramFolder)
{
    platform::TempFolder elsewhere;
    ASSERT_TRUE(CopyWithVersion(StandInProgram(), elsewhere / "x", "1.0.0.0"));
    ASSERT_TRUE(CopyWithVersion(StandInProgram(), program / "tool", "1.0.0.0"));
    // The text "linkdir/x" has no ".." and is not absolute; only resolving the link shows that it
    // leads out of the folder.
    std::filesystem::create_directory_symlink(elsewhere.Path(), program / "linkdir");
    // Both commands are tried with the same target, so each must refuse it, and the valid last
    // line must still run.
    auto session = Session("runandquit linkdir/x\nrun linkdir/x\nrun tool\n");
    Installation installation;
    EXPECT_EQ(installation.ExecuteRunCommLine(*session), 1);
    EXPECT_EQ(frontEnd->Boxes(), (Strings{"Serious error, Invalid path:linkdir/x",
                                          "Serious error, Invalid path:linkdir/x"}));
    // A refused runandquit line must not leave its command behind.
    EXPECT_TRUE(FinisherCmdLine.empty());
    // Waiting for the last program first also gives a wrongly started x time to leave its mark
    // before the next check looks for it.
    EXPECT_TRUE(WaitUntil([&] { return std::filesystem::exists(program / "tool.ran"); }));
    EXPECT_FALSE(std::filesystem::exists(program / "x.ran"));
}

} // namespace
} // namespace quintrel::test
