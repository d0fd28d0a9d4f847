/*
 * Tests backup and restore on real archives in temporary folders. Ordinary archives are made
 * through the public functions by way of Backup; unusual ones are written with libzip directly.
 * The restore tests then compare the target folder's files and names with what they should be,
 * which also reveals a leftover scratch folder. The picker test scripts the answers of the prompt
 * service, so no dialog is needed.
 */
#include "PelZip.h"

#include "ScriptedPrompts.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>
#include <zip.h>

namespace fs = std::filesystem;

namespace {

struct Entry
{
    std::string name;
    std::string content;
    unsigned mode = 0; // unix file type and permissions; 0 leaves libzip's default
};

// Writes an archive with libzip directly, so tests can make entries our writer never makes.
void WriteRawArchive(const std::string& path, const std::vector<Entry>& entries)
{
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const Entry& entry : entries)
    {
        // The final 0 leaves the buffer with the caller, so entries must stay alive until
        // zip_close has read it.
        zip_source_t* source =
            zip_source_buffer(archive, entry.content.data(), entry.content.size(), 0);
        zip_int64_t index = zip_file_add(archive, entry.name.c_str(), source, 0);
        ASSERT_GE(index, 0) << entry.name;
        // The mode goes into the upper 16 bits, where IsRegularEntry looks for it.
        if (entry.mode != 0)
            zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0,
                                             ZIP_OPSYS_UNIX, entry.mode << 16);
    }
    ASSERT_EQ(zip_close(archive), 0);
}

// Packs the files and returns the first error, or the result of closing; -1 means that the archive
// could not be opened.
int Backup(const std::string& archive, const std::vector<std::string>& files, const char* password)
{
    std::string path = archive;
    int handle = OpenZipFile(path.data());
    if (handle <= 0)
        return -1;
    // The file name is copied because AddFileToZip takes a non-const char pointer. The password
    // gets a fresh copy for the same reason, while a null password is passed on as null.
    for (std::string file : files)
    {
        std::string pwd = password ? password : "";
        if (int error = AddFileToZip(handle, file.data(), password ? pwd.data() : nullptr))
        {
            // Closing is the only way to give the handle back, so it happens after a failed add
            // too.
            CloseZipFile(handle);
            return error;
        }
    }
    return CloseZipFile(handle);
}

} // namespace

TEST(PelZip, RoundTripWithPasswordReplacesFilesAndKeepsOthers)
{
    platform::TempFolder temp;
    fs::create_directory(temp / "src");
    fs::create_directory(temp / "dst");
    platform::WriteWholeFile(temp / "src/Config.cfg", "[Main]\nA=1\n");
    // 70003 bytes do not fit the 16384-byte extraction buffer, so this file needs several rounds
    // of reading and writing.
    platform::WriteWholeFile(temp / "src/Default.dsk", std::string(70000, 'x') + "end");
    platform::WriteWholeFile(temp / "dst/Config.cfg", "old");
    platform::WriteWholeFile(temp / "dst/Other.txt", "untouched");

    std::string archive = temp / "backup.zip";
    ASSERT_EQ(Backup(archive, {temp / "src/Config.cfg", temp / "src/Default.dsk"}, "s3cret"), 0);

    // The content is encrypted: without the password, or with a wrong one, nothing changes.
    EXPECT_EQ(UnzipToFolderWithPassword(archive.c_str(), nullptr, (temp / "dst").c_str()),
              ZIPERR_PASSWORD);
    // Only failure is required, not ZIPERR_PASSWORD, because a wrong password can also come to
    // light as damaged data.
    EXPECT_NE(UnzipToFolderWithPassword(archive.c_str(), "wrong", (temp / "dst").c_str()), 0);
    EXPECT_EQ(platform::ReadWholeFile(temp / "dst/Config.cfg"), "old");

    ASSERT_EQ(UnzipToFolderWithPassword(archive.c_str(), "s3cret", (temp / "dst").c_str()), 0);
    EXPECT_EQ(platform::ReadWholeFile(temp / "dst/Config.cfg"), "[Main]\nA=1\n");
    EXPECT_EQ(platform::ReadWholeFile(temp / "dst/Default.dsk"),
              platform::ReadWholeFile(temp / "src/Default.dsk"));
    EXPECT_EQ(platform::ReadWholeFile(temp / "dst/Other.txt"), "untouched");
    // No scratch folder is left behind.
    EXPECT_EQ(platform::FolderNames(temp / "dst"),
              (std::vector<std::string>{"Config.cfg", "Default.dsk", "Other.txt"}));
}

TEST(PelZip, AddingTheSameNameTwiceKeepsTheLaterFile)
{
    platform::TempFolder temp;
    fs::create_directory(temp / "a");
    fs::create_directory(temp / "out");
    platform::WriteWholeFile(temp / "Keys.htk", "first");
    // Same base name, different folder: both files aim at the entry Keys.htk, and the second add
    // must replace the first.
    platform::WriteWholeFile(temp / "a/Keys.htk", "second");
    std::string archive = temp / "twice.zip";
    ASSERT_EQ(Backup(archive, {temp / "Keys.htk", temp / "a/Keys.htk"}, nullptr), 0);
    ASSERT_EQ(UnzipToFolderWithPassword(archive.c_str(), nullptr, (temp / "out").c_str()), 0);
    EXPECT_EQ(platform::ReadWholeFile(temp / "out/Keys.htk"), "second");
}

TEST(PelZip, WritingErrorsAreReported)
{
    platform::TempFolder temp;
    std::string missingFolder = temp / "no/such/folder/x.zip";
    int handle = OpenZipFile(missingFolder.data());
    if (handle > 0) // libzip opens lazily: the failure shows when the archive is written
    {
        std::string file = temp / "f.cfg";
        platform::WriteWholeFile(file, "x");
        EXPECT_EQ(AddFileToZip(handle, file.data(), nullptr), 0);
        EXPECT_EQ(CloseZipFile(handle), ZIPERR_WRITE);
    }
    std::string archive = temp / "a.zip";
    handle = OpenZipFile(archive.data());
    ASSERT_GT(handle, 0);
    std::string missing = temp / "missing.cfg";
    EXPECT_EQ(AddFileToZip(handle, missing.data(), nullptr), ZIPERR_FILE);
    // The failed add left the handle open, and closing an archive without entries still succeeds.
    EXPECT_EQ(CloseZipFile(handle), 0);
    EXPECT_EQ(CloseZipFile(handle), ZIPERR_ARGUMENT);
    // The file is missing as well, but the handle is checked first, so the result is
    // ZIPERR_ARGUMENT and not ZIPERR_FILE.
    EXPECT_EQ(AddFileToZip(handle, missing.data(), nullptr), ZIPERR_ARGUMENT);
}

// One archive that must be refused; name becomes the test's suffix.
struct HostileRow
{
    const char* name;
    std::vector<Entry> entries;
};

class HostileArchive : public ::testing::TestWithParam<HostileRow>
{
};

TEST_P(HostileArchive, IsRefusedWithoutWritingAnything)
{
    platform::TempFolder temp;
    fs::create_directory(temp / "cfg");
    platform::WriteWholeFile(temp / "cfg/Config.cfg", "mine");
    std::string archive = temp / "hostile.zip";
    WriteRawArchive(archive, GetParam().entries);
    // Taken after the archive is written, so hostile.zip is in the list and any difference later
    // is a file that escaped from cfg into its parent.
    std::vector<std::string> before = platform::FolderNames(temp.Path());

    EXPECT_EQ(UnzipToFolderWithPassword(archive.c_str(), nullptr, (temp / "cfg").c_str()),
              ZIPERR_UNSAFE);
    // Nothing besides the old file may be there, so not even a scratch folder was left.
    EXPECT_EQ(platform::FolderNames(temp / "cfg"), std::vector<std::string>{"Config.cfg"});
    EXPECT_EQ(platform::ReadWholeFile(temp / "cfg/Config.cfg"), "mine");
    EXPECT_EQ(platform::FolderNames(temp.Path()), before);
    // The AbsoluteName row points outside the temporary folder, where the listings would not
    // notice it.
    EXPECT_FALSE(fs::exists("/tmp/pelzip-absolute-entry.cfg"));
}

// A valid entry placed first in each row. If entries were judged one at a time while extracting,
// this one would already have replaced "mine" before the bad one was reached.
const Entry kGood{"Config.cfg", "replaced"};

// The SymbolicLink row has a plain name and is caught by its file type alone; the other rows fail
// on the name.
INSTANTIATE_TEST_SUITE_P(
    PelZip, HostileArchive,
    ::testing::Values(HostileRow{"ParentTraversal", {kGood, {"../escaped.cfg", "x"}}},
                      HostileRow{"NestedTraversal", {kGood, {"a/../../escaped.cfg", "x"}}},
                      HostileRow{"AbsoluteName", {kGood, {"/tmp/pelzip-absolute-entry.cfg", "x"}}},
                      HostileRow{"BackslashName", {kGood, {"..\\escaped.cfg", "x"}}},
                      HostileRow{"FolderEntry", {kGood, {"sub/", ""}}},
                      HostileRow{"SymbolicLink",
                                 {kGood, {"link.cfg", "../escaped.cfg", S_IFLNK | 0777}}},
                      HostileRow{"DotName", {kGood, {".", "x"}}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(PelZip, PickersGoThroughThePromptService)
{
    platform::ScriptedPrompts prompts;
    platform::ScopedPrompts scope(prompts);
    char path[kZipPathSize];
    prompts.AnswerPath("/home/me/b.zip");
    EXPECT_EQ(GetBkpFileName(path), 0);
    EXPECT_STREQ(path, "/home/me/b.zip");
    // An empty answer stands for a cancelled dialog.
    prompts.AnswerPath("");
    EXPECT_EQ(GetRestoreFileName(path), ZIPERR_CANCELLED);
    // 500 characters are one too many for the 500-character buffer, which also has to hold the
    // terminator.
    prompts.AnswerPath(std::string(kZipPathSize, 'p'));
    EXPECT_NE(GetRestoreFileName(path), 0);
    // The cancelled and the refused request reached the prompt service too.
    EXPECT_EQ(prompts.Records().size(), 3u);
}

TEST(PelZip, AFailedMoveIntoPlacePutsBackWhatWasReplaced)
{
    platform::TempFolder temp;
    fs::create_directories(temp / "cfg/Default.dsk"); // a folder where a file should go
    platform::WriteWholeFile(temp / "cfg/Config.cfg", "mine");
    std::string archive = temp / "backup.zip";
    // The order matters. Config.cfg replaces a file and New.cfg arrives without a predecessor
    // before Default.dsk meets the folder, so the rollback has to use both of its branches: rename
    // back and delete.
    WriteRawArchive(archive, {{"Config.cfg", "theirs"}, {"New.cfg", "new"}, {"Default.dsk", "d"}});

    EXPECT_EQ(UnzipToFolderWithPassword(archive.c_str(), nullptr, (temp / "cfg").c_str()),
              ZIPERR_EXTRACT);
    EXPECT_EQ(platform::ReadWholeFile(temp / "cfg/Config.cfg"), "mine");
    // New.cfg is gone again, and so is the scratch folder.
    EXPECT_EQ(platform::FolderNames(temp / "cfg"),
              (std::vector<std::string>{"Config.cfg", "Default.dsk"}));
}
