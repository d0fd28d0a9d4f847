/*
 * Runs complete update sessions against the loopback server, from the logon to the call of the
 * installer, and checks what the user sees and what lies in the update folder. A test usually sets
 * up role, calls Run and compares its result with the boxes, events and requests; several runs in
 * one test share the program folder, so staged files carry over from run to run. The stop test
 * instead runs the session on a worker thread and ends it from outside while it waits for the
 * server.
 */
#include "CUpdateSession.h"
#include "Folders.h"
#include "UpdateFixture.h"

#include <future>

namespace quintrel::test {
namespace {

using namespace std::chrono_literals;
using Strings = std::vector<std::string>;

// Comes after the name of the failed step, as in "LoadFilesFromServer error:Fail to update
// nThreadRet==1!", and stands alone when the connection itself fails.
const std::string kFailed = ":Fail to update nThreadRet==1!";
const std::string kLatest = "Your program is the latest version, no need to update";

struct LogonRow
{
    const char* name;
    std::string user;
    std::string reply; // the role's reply to a known account; "" for its own
    int result;
    Strings boxes;
};

class LoginFeedback : public UpdateRunFixture, public testing::WithParamInterface<LogonRow>
{
};

// StartRole replaces the server from SetUp with one that gives the row's reply. No script is set,
// so an accepted logon ends with 2 and not with an installation.
TEST_P(LoginFeedback, DecidesTheRun)
{
    const LogonRow& row = GetParam();
    simserver::UpdateServerOptions o;
    o.accounts = {{"firm", "secret"}};
    o.latestVersion = "1.0.0.2";
    o.logonReply = row.reply;
    StartRole(o);
    EXPECT_EQ(Run(row.user), row.result);
    EXPECT_EQ(frontEnd->Boxes(), row.boxes);
    // The end of the run must be the last thing reported, after any box.
    EXPECT_EQ(frontEnd->Events().back(), "exit " + std::to_string(row.result));
}

const Strings kFormat = {"Invalid Main exe name and version format!",
                         "ReceiveLoginFeedback error" + kFailed};

// A good reply is "y:", the main program's name, a colon and the version. A name with a slash or
// backslash, a name of 256 bytes, a version of 64 and a version with a blank or newline are all
// format errors. PELMORA passes because the file is found whatever its capitals. quorlane has the
// right format but no file, so that run fails one step later, in SendMainExeVersion.
INSTANTIATE_TEST_SUITE_P(
    Replies, LoginFeedback,
    testing::Values(
        LogonRow{"UnknownUser",
                 "nobody",
                 "",
                 1,
                 {"Invalid user name", "ReceiveLoginFeedback error" + kFailed}},
        LogonRow{"WrongPassword",
                 "firm",
                 "p",
                 1,
                 {"Invalid user password", "ReceiveLoginFeedback error" + kFailed}},
        LogonRow{"Accepted", "firm", "y:pelmora:1.0.0.2", 2, {kLatest}},
        LogonRow{"NameInCapitals", "firm", "y:PELMORA:1.0.0.2", 2, {kLatest}},
        LogonRow{"NoColon", "firm", "y pelmora 1.0.0.2", 1, kFormat},
        LogonRow{"OnlyY", "firm", "y", 1, kFormat}, LogonRow{"TwoBytes", "firm", "y:", 1, kFormat},
        LogonRow{"EmptyName", "firm", "y::1.0.0.2", 1, kFormat},
        LogonRow{"NameWithSlash", "firm", "y:../pelmora:1.0.0.2", 1, kFormat},
        LogonRow{"NameWithBackslash", "firm", "y:a\\pelmora:1.0.0.2", 1, kFormat},
        LogonRow{"LongName", "firm", "y:" + std::string(256, 'p') + ":1.0.0.2", 1, kFormat},
        LogonRow{"EmptyVersion", "firm", "y:pelmora:", 1, kFormat},
        LogonRow{"VersionWithBlank", "firm", "y:pelmora:1.0 .2", 1, kFormat},
        LogonRow{"VersionWithNewline", "firm", "y:pelmora:1.0.0.2\n", 1, kFormat},
        LogonRow{"LongVersion", "firm", "y:pelmora:" + std::string(64, '1'), 1, kFormat},
        LogonRow{"UnknownMainProgram",
                 "firm",
                 "y:quorlane:1.0.0.2",
                 1,
                 {"Cannot find the main program", "SendMainExeVersion error" + kFailed}},
        LogonRow{"OtherFirstByte",
                 "firm",
                 "ok",
                 1,
                 {"Unexpected error happened when receiving login feedback data from server!",
                  "ReceiveLoginFeedback error" + kFailed}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(UpdateRunFixture, AServerThatRefusesTheConnectionFailsTheRunWithoutAStepText)
{
    server->SetFault(simserver::Fault::Refuse);
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(frontEnd->Boxes(), (Strings{"Cannot connect to server", kFailed}));
    // No connection reached the role, so the failure comes from connecting and not from a later
    // step.
    EXPECT_EQ(role->Traffic().connections, 0);
}

TEST_F(UpdateRunFixture, TheInstalledVersionIsSentAndNoScriptMeansNothingToUpdate)
{
    EXPECT_EQ(Run(), 2);
    // This is the version stamped on pelmora by SetUp, not a value taken from the server's reply.
    EXPECT_EQ(role->Traffic().versions, Strings{"1.0.0.1"});
    EXPECT_EQ(frontEnd->Events(),
              (Strings{"status connecting server", "status sending name, password and version info",
                       "status Waiting for update info from server", "version ",
                       "status Your program is the latest version, don't need to update",
                       "box " + kLatest, "exit 2"}));
    // A run with nothing to update must not leave an empty update folder behind.
    EXPECT_FALSE(platform::FolderExists(program / kUpdateFolderName));
    EXPECT_TRUE(installer->calls.empty());

    // An update folder with something in it stays.
    std::filesystem::create_directory(program / kUpdateFolderName);
    platform::WriteWholeFile(Staged("kept"), "x");
    EXPECT_EQ(Run(), 2);
    EXPECT_TRUE(platform::FileExists(Staged("kept")));
}

TEST_F(UpdateRunFixture, AScriptWithoutFilesGoesStraightToTheInstallation)
{
    role->SetScript("1.0.0.1", "DelFile old.txt\r\n");
    EXPECT_EQ(Run(), 0);
    // Nothing is downloaded, yet the update folder is made and the marker written, as the
    // installer's call shows.
    EXPECT_TRUE(role->Traffic().requests.empty());
    EXPECT_EQ(installer->calls, (Strings{"install failinfo.txt", "run lines"}));
    Strings events = frontEnd->Events();
    // Must come first: taking six from the end of a shorter list would be undefined behaviour.
    ASSERT_GE(events.size(), 6u);
    EXPECT_EQ(Strings(events.end() - 6, events.end()),
              (Strings{"status requesting new file from server", "status updating files now",
                       "status The update is successful!", "version 1.0.0.2",
                       "box The update is successful", "exit 0"}));
}

TEST_F(UpdateRunFixture, FilesAreStagedUnderTheirDashedNamesWithTheScriptsTimes)
{
    // The program folder only serves to stamp the new version. The bytes are read into memory and
    // the copy removed, so the server is the one place the run can get them from.
    ASSERT_TRUE(CopyWithVersion(StandInProgram(), program / "new-pelmora", "1.0.0.2"));
    std::vector<uint8_t> pelmora = FileBytes(program / "new-pelmora");
    std::filesystem::remove(program / "new-pelmora");
    std::vector<uint8_t> library = Pattern(25000, 1);
    std::vector<uint8_t> readme = {'h', 'i'};
    role->SetFile("pelmora", pelmora);
    role->SetFile("lib/libTovalin.so", library);
    role->SetFile("docs/readme.txt", readme);
    role->SetScript("1.0.0.1", "UpdateFile pelmora " + std::to_string(kScriptTime) +
                                   "\r\nupdateIfNewFile lib\\libTovalin.so " +
                                   std::to_string(kScriptTime + 10) + "\nAddFile docs/readme.txt " +
                                   std::to_string(kScriptTime + 20) + "\n");

    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(FileBytes(Staged("pelmora")), pelmora);
    // The backslash in the script's path becomes a dash in the staged name, just as a slash does.
    EXPECT_EQ(FileBytes(Staged("lib-libTovalin.so")), library);
    EXPECT_EQ(FileBytes(Staged("docs-readme.txt")), readme);
    EXPECT_EQ(StagedTime("pelmora"), kScriptTime);
    // Ten ticks are one microsecond, so a staged time rounded to whole seconds would fail here.
    EXPECT_EQ(StagedTime("lib-libTovalin.so"), kScriptTime + 10);
    EXPECT_EQ(StagedTime("docs-readme.txt"), kScriptTime + 20);
    EXPECT_EQ(platform::ReadWholeFile(Staged(kFailInfoName)), "fail Main Version:1.0.0.2\r\n");
    EXPECT_EQ(
        installer->calls,
        (Strings{"install docs-readme.txt failinfo.txt lib-libTovalin.so pelmora", "run lines"}));

    // In path order: each file's chunk range and positions, then the files done so far.
    auto requests = role->Traffic().requests;
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].path, "docs/readme.txt");
    // The request carries the path as the script spells it, while the order follows the key with a
    // slash.
    EXPECT_EQ(requests[1].path, "lib\\libTovalin.so");
    EXPECT_EQ(requests[2].path, "pelmora");
    Strings expected = {"3:3"};
    int files = 0;
    // The sizes must stand in the order of the requests above, as the expected codes are built
    // file by file.
    for (size_t size : {readme.size(), library.size(), pelmora.size()})
    {
        // Rounds up to chunks of 10000 bytes: 25000 bytes give 34999 / 10000 = 3 chunks, and the 2
        // bytes of the readme give 1.
        int chunks = static_cast<int>((size + 9999) / 10000);
        expected.push_back("0:" + std::to_string(chunks));
        for (int i = 1; i <= chunks; ++i)
            expected.push_back("1:" + std::to_string(i));
        expected.push_back("4:" + std::to_string(++files));
    }
    // Once the files are done, both ranges are set back to 0.
    expected.push_back("0:0");
    expected.push_back("3:0");
    EXPECT_EQ(frontEnd->ProgressCodes(), expected);
}

TEST_F(UpdateRunFixture, AnInterruptedDownloadResumesForTheSameVersionAndStartsOverForANewOne)
{
    std::vector<uint8_t> big = Pattern(35000, 2);
    role->SetFile("big.bin", big);
    auto script = [](uint64_t time) {
        return "UpdateFile big.bin " + std::to_string(time) + "\r\n";
    };
    role->SetScript("1.0.0.1", script(kScriptTime));
    // The role keeps its requests from run to run, so this gives the resume size of each run so
    // far that asked for the file.
    auto resumes = [this] {
        std::vector<int32_t> sizes;
        for (const auto& r : role->Traffic().requests)
            sizes.push_back(r.resume);
        return sizes;
    };

    // Two chunks of 10000 bytes come through, so 20000 of the 35000 bytes stay staged and the next
    // run asks for the rest from there.
    role->SetChunkLimit(2);
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(frontEnd->Boxes(), Strings{"LoadFilesFromServer error" + kFailed});
    EXPECT_EQ(FileBytes(Staged("big.bin")), std::vector<uint8_t>(big.begin(), big.begin() + 20000));

    role->SetChunkLimit(0);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(FileBytes(Staged("big.bin")), big);

    // Complete: the server has no chunk left, and the file stays as it is.
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(FileBytes(Staged("big.bin")), big);
    // One entry for each run: from the start, after two chunks, and with the whole file already
    // there.
    EXPECT_EQ(resumes(), (std::vector<int32_t>{0, 20000, 35000}));

    // A later time in the script: the staged copy is old, so it is fetched again.
    role->SetScript("1.0.0.1", script(kScriptTime + 1));
    // Shows that a file the script does not name is cleared from the update folder even when the
    // latest version is unchanged.
    platform::WriteWholeFile(Staged("stray"), "x");
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(resumes().back(), 0);
    EXPECT_EQ(FileBytes(Staged("big.bin")), big);
    EXPECT_FALSE(platform::FileExists(Staged("stray")));

    // A new latest version discards whatever was staged before.
    role->SetLatestVersion("1.0.0.3");
    // With one chunk only, the staged file shows which run it came from: 10000 bytes mean it was
    // started over, since the old complete copy had 35000.
    role->SetChunkLimit(1);
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(resumes().back(), 0);
    EXPECT_EQ(FileBytes(Staged("big.bin")).size(), 10000u);
    // The marker now names the new version, which is what lets a later run tell whose files are
    // staged.
    EXPECT_EQ(platform::ReadWholeFile(Staged(kFailInfoName)), "fail Main Version:1.0.0.3\r\n");
}

// Guards against a link named like the update folder: the files of the folder it led to were
// deleted and the download staged there, outside the program folder.
TEST_F(UpdateRunFixture, AnUpdateFolderThatIsALinkIsRefusedAndWhereItLeadsIsLeftAlone)
{
    platform::TempFolder elsewhere;
    platform::WriteWholeFile(elsewhere / "precious", "keep me");
    std::filesystem::create_directory_symlink(elsewhere.Path(), program / kUpdateFolderName);
    role->SetFile("big.bin", Pattern(100, 4));
    role->SetScript("1.0.0.1", "UpdateFile big.bin 1\n");
    EXPECT_EQ(Run(), 1);
    // Calling back() on an empty list is undefined, so the test stops here if no box came.
    ASSERT_FALSE(frontEnd->Boxes().empty());
    EXPECT_EQ(frontEnd->Boxes().back(), "PrepareUpdateFolder error" + kFailed);
    EXPECT_EQ(platform::FolderNames(elsewhere.Path()), Strings{"precious"});
    EXPECT_EQ(platform::ReadWholeFile(elsewhere / "precious"), "keep me");
    // The refusal comes before the first file is asked for.
    EXPECT_TRUE(role->Traffic().requests.empty());
}

// Guards against a refused script leaving an empty update folder behind.
TEST_F(UpdateRunFixture, ARefusedScriptLeavesNoUpdateFolder)
{
    role->SetScript("1.0.0.1", "UpdateFile ../outside 1\n");
    EXPECT_EQ(Run(), 1);
    // The parser shows its own box first, then the failed step adds the closing one.
    EXPECT_EQ(frontEnd->Boxes(), (Strings{"Serious error, Invalid path:../outside",
                                          "ReceiveScriptUpdateInfo error" + kFailed}));
    EXPECT_FALSE(platform::FolderExists(program / kUpdateFolderName));
}

struct StopRow
{
    const char* name;
    simserver::UpdateFault fault;
    int chunkLimit;
    size_t stagedSize;
};

class StopWhileWaiting : public UpdateRunFixture, public testing::WithParamInterface<StopRow>
{
};

// The worker ends at once on Stop, shows nothing, sends no end of run, and frees the session
// (which lets go of the front end) once.
TEST_P(StopWhileWaiting, EndsTheRunAtOnceWithoutABox)
{
    const StopRow& row = GetParam();
    role->SetFault(row.fault);
    role->SetChunkLimit(row.chunkLimit, true);
    role->SetFile("big.bin", Pattern(35000, 3));
    role->SetScript("1.0.0.1", "UpdateFile big.bin 1\n");

    auto session = NewSession();
    // Taken before the session moves into the worker, since UpdateThreadProc owns it from then on
    // and session is left empty.
    auto stop = session->GetStop();
    // launch::async forces a real thread; a deferred task would not start until get(). The lambda
    // is mutable because it moves the captured session out again.
    auto worker = std::async(std::launch::async, [s = std::move(session)]() mutable {
        return UpdateThreadProc(std::move(s));
    });
    // Stop must come while the run is under way, so the test first waits for proof of that: the
    // logon at the server for the silent one, the progress code of the last allowed chunk for the
    // held download.
    if (row.chunkLimit == 0)
    {
        ASSERT_TRUE(role->WaitFor([](const auto& t) { return !t.logons.empty(); }, 10s));
    }
    else
    {
        ASSERT_TRUE(frontEnd->WaitForProgress("1:" + std::to_string(row.chunkLimit), 10s));
    }
    stop->Stop();
    // Checked before get(), which would wait without a limit if the worker hung.
    ASSERT_EQ(worker.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(worker.get(), 1);
    EXPECT_TRUE(frontEnd->Boxes().empty());
    for (const auto& event : frontEnd->Events())
    {
        EXPECT_FALSE(event.starts_with("exit")) << event;
    }
    // Only the fixture's own pointer is left, so the session has been destroyed and holds no
    // reference.
    EXPECT_EQ(frontEnd.use_count(), 1);
    // A stopped download keeps the chunk it already has: 10000 bytes for HeldDownload.
    EXPECT_EQ(FileBytes(Staged("big.bin")).size(), row.stagedSize);
}

INSTANTIATE_TEST_SUITE_P(
    Servers, StopWhileWaiting,
    testing::Values(StopRow{"SilentServer", simserver::UpdateFault::Silent, 0, 0},
                    StopRow{"HeldDownload", simserver::UpdateFault::None, 1, 10000}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace quintrel::test
