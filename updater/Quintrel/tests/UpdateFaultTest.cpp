#include "CUpdateSession.h"
#include "FileSave.h"
#include "UpdateFixture.h"

#include <fcntl.h>
#include <unistd.h>

namespace quintrel::test {
namespace {

using simserver::UpdateFault;
using Strings = std::vector<std::string>;

const std::string kFailed = ":Fail to update nThreadRet==1!";
constexpr int64_t kNoFile = -1;

struct FaultRow
{
    const char* name;
    UpdateFault fault;
    Strings boxes;
    int64_t stagedSize;   // of big.bin after the run; kNoFile when absent
    int64_t sparseBefore; // a staged big.bin of this size (sparse) from an earlier run; 0: none
};

class ServerFault : public UpdateRunFixture, public testing::WithParamInterface<FaultRow>
{
};

// Whatever the server does wrong, the run fails with the step's text, the staged file ends
// where a later run can resume it, and nothing outside the update folder changes.
TEST_P(ServerFault, FailsTheRunAndKeepsTheStagedFileWhole)
{
    const FaultRow& row = GetParam();
    role->SetFile("big.bin", Pattern(25000, 4));
    role->SetScript("1.0.0.1", "UpdateFile big.bin " + std::to_string(kScriptTime) + "\r\n");
    if (row.sparseBefore > 0)
    {
        std::filesystem::create_directory(program / kUpdateFolderName);
        platform::SaveFileAtomic(Staged(kFailInfoName), "fail Main Version:1.0.0.2\r\n");
        int fd = ::open(Staged("big.bin").c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, row.sparseBefore), 0);
        struct timespec times[2] = {{0, UTIME_OMIT}, FileTimeToTimespec(kScriptTime)};
        ::futimens(fd, times);
        ::close(fd);
    }
    std::string before = ProgramTree(program.Path());
    role->SetFault(row.fault);

    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(frontEnd->Boxes(), row.boxes);
    struct stat info;
    int64_t size = ::stat(Staged("big.bin").c_str(), &info) == 0 ? info.st_size : kNoFile;
    EXPECT_EQ(size, row.stagedSize);
    EXPECT_EQ(ProgramTree(program.Path()), before);
    EXPECT_TRUE(installer->calls.empty());
}

const Strings kScript = {"ReceiveScriptUpdateInfo error" + kFailed};
const Strings kDownload = {"LoadFilesFromServer error" + kFailed};
constexpr int64_t kLimit = 2147483647;

INSTANTIATE_TEST_SUITE_P(
    Faults, ServerFault,
    testing::Values(
        FaultRow{"NegativeMessageLength", UpdateFault::NegativeLength, kScript, kNoFile, 0},
        FaultRow{"MessageOverTheBuffer", UpdateFault::LongMessage, kScript, kNoFile, 0},
        FaultRow{"NegativeChunkCount", UpdateFault::NegativeChunkCount, kDownload, 0, 0},
        FaultRow{"EmptyChunk", UpdateFault::EmptyChunk, kDownload, 0, 0},
        FaultRow{"ChunkOverTheArea", UpdateFault::LongChunk, kDownload, 0, 0},
        FaultRow{"ChunkNotZlib", UpdateFault::BadChunk, kDownload, 0, 0},
        FaultRow{"ChunkInflatingPastTheBuffer", UpdateFault::OversizedChunk, kDownload, 0, 0},
        FaultRow{"CloseInMidChunk", UpdateFault::CloseMidChunk, kDownload, 0, 0},
        FaultRow{
            "ResetAfterTheLogon",
            UpdateFault::Reset,
            {"error:maybe server is busy now, try later", "ReceiveLoginFeedback error" + kFailed},
            kNoFile,
            0},
        // The server starts over at 0 on a staged file near the largest resume size: the
        // chunk would take it past what a resume size can say.
        FaultRow{"ChunkPastTheResumeLimit", UpdateFault::IgnoreResume, kDownload, kLimit - 5000,
                 kLimit - 5000},
        FaultRow{"StagedFileOverTheResumeLimit", UpdateFault::None, kDownload, kLimit + 1,
                 kLimit + 1}),
    [](const auto& row) { return std::string(row.param.name); });

// A link planted under a staged name would send the download elsewhere.
TEST_F(UpdateRunFixture, AStagedNameThatIsALinkIsReplacedNotFollowed)
{
    std::vector<uint8_t> bytes = Pattern(100, 5);
    role->SetFile("big.bin", bytes);
    role->SetScript("1.0.0.1", "UpdateFile big.bin " + std::to_string(kScriptTime) + "\r\n");
    std::filesystem::create_directory(program / kUpdateFolderName);
    platform::SaveFileAtomic(Staged(kFailInfoName), "fail Main Version:1.0.0.2\r\n");
    std::filesystem::create_symlink(program / "Config.cfg", Staged("big.bin"));
    std::string config = platform::ReadWholeFile(program / "Config.cfg");

    EXPECT_EQ(Run(), 0);
    EXPECT_FALSE(std::filesystem::is_symlink(Staged("big.bin")));
    EXPECT_EQ(FileBytes(Staged("big.bin")), bytes);
    EXPECT_EQ(platform::ReadWholeFile(program / "Config.cfg"), config);
}

} // namespace
} // namespace quintrel::test
