/*
 * Exercises the platform layer on the real system: a replaceable clock, folder paths, whole-file
 * saves, appending, record files and little-endian data. Tests that write files each do so in
 * their own TempFolder, so they share none, and mostly read the bytes back instead of relying on
 * return values. The little-endian round trips also compare single bytes, because a writer and a
 * reader with the same wrong order would still agree with each other. The umask belongs to the
 * whole process, so the test that sets it puts it back.
 */
#include "AppendFile.h"
#include "Clock.h"
#include "FileSave.h"
#include "Folders.h"
#include "LeAppender.h"
#include "LeReader.h"
#include "LeWriter.h"
#include "RecordFile.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace platform;

TEST(Clock, InstalledClockAnswersUntilTheScopeEnds)
{
    std::time_t before = Now();
    FixedClock fixed(1236211200);
    {
        ScopedClock installed(fixed);
        EXPECT_EQ(Now(), 1236211200);
        fixed.Advance(5);
        EXPECT_EQ(Now(), 1236211205);
        // The tick count moves with the machine until pinned, then only when told.
        const uint64_t machine = TickCount();
        EXPECT_GE(TickCount(), machine);
        fixed.SetTicks(1000);
        fixed.AdvanceTicks(250);
        // 1000 pinned plus 250 advanced; the earlier Advance(5) moved only the time, before the
        // ticks were pinned.
        EXPECT_EQ(TickCount(), 1250u);
    }
    EXPECT_GE(Now(), before);
}

TEST(Folders, ProgramFolderHoldsTheRunningProgram)
{
    std::string folder = ProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_EQ(folder + std::string(BaseName(ProgramFile())), ProgramFile());
    EXPECT_TRUE(FileExists(ProgramFile()));
}

TEST(Folders, ConfiguredBackslashPathsBecomeSlashFolders)
{
    EXPECT_EQ(AsFolder("D:\\cfg"), "D:/cfg/");
    EXPECT_EQ(AsFolder("/etc/pel/"), "/etc/pel/");
    EXPECT_EQ(AsFolder(""), "");
    EXPECT_EQ(BaseName("a\\b/c.txt"), "c.txt");
}

TEST(Folders, MakeFoldersCreatesEveryMissingLevelWithoutMovingTheCurrentFolder)
{
    TempFolder temp;
    char before[4096];
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    EXPECT_TRUE(MakeFolders(temp / "a\\b/c"));
    EXPECT_TRUE(FolderExists(temp / "a/b/c"));
    // Folders that already exist count as success, and so does a trailing slash.
    EXPECT_TRUE(MakeFolders(temp / "a/b/c/"));
    char after[4096];
    ASSERT_NE(getcwd(after, sizeof after), nullptr);
    EXPECT_STREQ(before, after);

    SaveFileAtomic(temp / "file", "x");
    // A regular file stands where a folder level is needed, so the path cannot be made.
    EXPECT_FALSE(MakeFolders(temp / "file/sub"));
}

TEST(FileSave, ReplacesTheWholeFileAndLeavesNoTemporaryBehind)
{
    TempFolder temp;
    std::string text;
    AppendCrLfLine(text, "a:b:c");
    AppendCrLfLine(text, "d:e:f");
    // The first content is longer than the 14 bytes that follow, so writing over it in place
    // without truncating would leave a visible tail.
    ASSERT_TRUE(SaveFileAtomic(temp / "Config.cfg", "old content that is longer"));
    ASSERT_TRUE(SaveFileAtomic(temp / "Config.cfg", text));
    EXPECT_EQ(ReadWholeFile(temp / "Config.cfg"), "a:b:c\r\nd:e:f\r\n");
    size_t files = 0;
    for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(temp.Path()))
        ++files;
    EXPECT_EQ(files, 1u);
}

TEST(FileSave, FailedSaveKeepsTheOldFile)
{
    TempFolder temp;
    EXPECT_FALSE(SaveFileAtomic(temp / "missing/Config.cfg", "new"));
    ASSERT_TRUE(SaveFileAtomic(temp / "Config.cfg", "old"));
    // Without write permission on the folder no new file can be created in it, though Config.cfg
    // itself stays writable.
    ASSERT_EQ(chmod(temp.Path().c_str(), 0500), 0);
    // Root ignores permission bits, so the save would succeed there and the check would mean
    // nothing.
    if (geteuid() != 0)
    {
        EXPECT_FALSE(SaveFileAtomic(temp / "Config.cfg", "new"));
        EXPECT_EQ(ReadWholeFile(temp / "Config.cfg"), "old");
    }
    // Write permission must return before temp goes out of scope, or its destructor could not
    // delete the file inside.
    chmod(temp.Path().c_str(), 0700);
}

// Guards the save that set the umask to 0 to learn it: a file another thread made in that
// instant (the GUI's, while an export saved on its worker) came out writable by everyone.
TEST(FileSave, NewFilesFollowTheUmaskAndSavesNeverChangeIt)
{
    TempFolder temp;
    // With 022 masked out, a file asked for with 0666 must come out as 0644; any other mode means
    // the umask was changed at that moment.
    const mode_t before = umask(022);
    std::atomic<bool> saving{true};
    int wrongModes = 0;
    std::thread other([&] {
        const std::string path = temp / "other";
        // At least 100 rounds run even if the saves finish before this thread gets going.
        for (int n = 0; saving.load() || n < 100; ++n)
        {
            // O_EXCL makes the open fail on an existing file, so the mode checked is that of a
            // file made just now.
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
            struct stat info;
            if (fd >= 0 && fstat(fd, &info) == 0 && (info.st_mode & 0777) != 0644)
                ++wrongModes;
            if (fd >= 0)
                close(fd);
            unlink(path.c_str());
        }
    });
    // Each save makes a new file: only a new file's mode comes from the umask.
    struct stat saved = {};
    for (int n = 0; n < 1000; ++n)
    {
        SaveFileAtomic(temp / "saved", "x");
        stat((temp / "saved").c_str(), &saved);
        unlink((temp / "saved").c_str());
    }
    // The other thread loops until it sees this, so it must come before the join.
    saving = false;
    other.join();
    umask(before);
    EXPECT_EQ(wrongModes, 0);
    EXPECT_EQ(saved.st_mode & 0777, 0644u);
}

// What a killed save leaves must be found at start-up, and nothing a user names.
TEST(FileSave, TemporariesAreKnownByTheirNameAlone)
{
    TempFolder temp;
    std::string made = SaveTempPattern(temp / "Default.dsk");
    // mkstemp replaces the X characters in made, which then ends in six letters or digits as
    // IsSaveTemp requires.
    const int fd = mkstemp(made.data());
    ASSERT_GE(fd, 0);
    close(fd);
    EXPECT_TRUE(IsSaveTemp(BaseName(made)));
    // The near misses each break one rule: "abc" is shorter than six, "abcdefg" leaves an "a" that
    // is no owner followed by a dash, "ab.cd1" holds a dot among its six, and the last has no
    // target name before the mark.
    for (const char* name : {"Default.dsk", "Default.dsk.backup", "Config.cfg.tmp-abc",
                             "Config.cfg.tmp-abcdefg", "Config.cfg.tmp-ab.cd1", ".tmp-a1B2c3"})
        EXPECT_FALSE(IsSaveTemp(name)) << name;
}

TEST(AppendFile, AppendsLinesWithCrLfAfterWhatIsThere)
{
    TempFolder temp;
    ASSERT_TRUE(SaveFileAtomic(temp / "Log.txt", "first\r\n"));
    AppendFile file;
    // Writing before Open must report failure, and the final comparison shows that "lost" never
    // reached the file.
    EXPECT_FALSE(file.WriteLine("lost"));
    ASSERT_TRUE(file.Open(temp / "Log.txt"));
    EXPECT_TRUE(file.WriteLine("second"));
    EXPECT_TRUE(file.Write("raw"));
    EXPECT_EQ(ReadWholeFile(temp / "Log.txt"), "first\r\nsecond\r\nraw");
}

TEST(RecordFile, ReadsOnlyWholeRecordsAndAppendsOverAPartialTail)
{
    TempFolder temp;
    // Ten bytes at record size 4 make two whole records and a tail of two bytes, "CC".
    ASSERT_TRUE(SaveFileAtomic(temp / "rec", "AAAABBBBCC"));
    RecordFile file(4);
    ASSERT_TRUE(file.Open(temp / "rec"));
    EXPECT_EQ(file.Count(), 2u);
    char record[4];
    EXPECT_TRUE(file.Read(1, record));
    EXPECT_EQ(std::string(record, 4), "BBBB");
    EXPECT_FALSE(file.Read(2, record));

    EXPECT_TRUE(file.Write(0, "aaaa"));
    // Index 2 is the partial tail, which Write refuses; only Append may write there.
    EXPECT_FALSE(file.Write(2, "xxxx"));
    // The new record goes to byte 8, over "CC", giving 12 bytes with no gap.
    EXPECT_TRUE(file.Append("DDDD"));
    EXPECT_EQ(ReadWholeFile(temp / "rec"), "aaaaBBBBDDDD");
}

TEST(LittleEndian, WriterAndReaderAgreeOnEveryWidth)
{
    // Exactly what is written below: 1 + 2 + 4 + 8 + 6 for the text with its terminator + 8 zeros
    // = 29.
    uint8_t buffer[29];
    LeWriter writer(buffer, sizeof buffer);
    writer.U8(0xAB);
    writer.I16(-2);
    writer.I32(0x01020304);
    writer.F64(10.5);
    char text[6] = "hello";
    writer.Text(text);
    writer.Zeros(8);
    ASSERT_TRUE(writer.Ok());
    // The 32-bit value starts at offset 3, after one and two bytes, so its lowest byte is at 3 and
    // its highest at 6.
    EXPECT_EQ(buffer[3], 0x04);
    EXPECT_EQ(buffer[6], 0x01);

    LeReader reader(buffer, sizeof buffer);
    EXPECT_EQ(reader.U8(), 0xAB);
    EXPECT_EQ(reader.I16(), -2);
    EXPECT_EQ(reader.I32(), 0x01020304);
    EXPECT_EQ(reader.F64(), 10.5);
    char back[6];
    reader.Text(back);
    EXPECT_STREQ(back, "hello");
    reader.Skip(8);
    EXPECT_TRUE(reader.Ok());
    EXPECT_EQ(reader.Remaining(), 0u);
}

TEST(LittleEndian, ShortInputFailsWithoutReadingOrWritingPastTheEnd)
{
    uint8_t buffer[3] = {1, 2, 3};
    LeReader reader(buffer, sizeof buffer);
    EXPECT_EQ(reader.U16(), 0x0201);
    // One byte is left where four are needed, so the read yields 0 and the reader has failed.
    EXPECT_EQ(reader.I32(), 0);
    EXPECT_FALSE(reader.Ok());
    // The failure lasts: the byte 3 was never consumed, yet a one-byte read now gives 0 too.
    EXPECT_EQ(reader.U8(), 0);
    char text[4] = "abc";
    reader.Text(text);
    EXPECT_STREQ(text, "");

    LeWriter writer(buffer, sizeof buffer);
    writer.U16(0xFFFF);
    writer.U32(0);
    EXPECT_FALSE(writer.Ok());
    // The 32-bit write did not fit and wrote nothing, not even the one byte that had room.
    EXPECT_EQ(buffer[2], 3);
}

TEST(LittleEndian, AppenderGrowsItsStringAndPatchesALengthWrittenEarlier)
{
    std::string out = "x";
    LeAppender writer(out);
    writer.I32(0);
    writer.U16(0x0102);
    writer.Text("ab");
    writer.Zeros(2);
    // Offset 1 is where the first I32 landed, behind the "x" already in the string; -2 is stored
    // as FE FF FF FF.
    writer.PatchI32(1, -2);
    // The length 12 is given because the text holds zero bytes, and the literal is split because
    // "ab" would otherwise be read as more hex digits of \x01.
    EXPECT_EQ(out, std::string("x\xFE\xFF\xFF\xFF\x02\x01"
                               "ab\0\0\0",
                               12));
    LeReader reader(out.data() + 1, out.size() - 1);
    EXPECT_EQ(reader.I32(), -2);
}

TEST(LittleEndian, TerminatedTextsAreCutToTheirFieldAndNeedTheirTerminator)
{
    std::string out;
    LeAppender writer(out);
    writer.Text("abcdef");
    writer.F64(-2.25);
    writer.Text("xy");
    LeReader reader(out.data(), out.size());
    char cut[4];
    // Four bytes hold "abc" and a terminator, but the reader still moves past all of "abcdef" and
    // its terminator; otherwise the F64 after it would come out wrong.
    reader.CText(cut, sizeof cut);
    EXPECT_STREQ(cut, "abc");
    EXPECT_EQ(reader.F64(), -2.25);
    char whole[8];
    reader.CText(whole, sizeof whole);
    EXPECT_STREQ(whole, "xy");
    EXPECT_TRUE(reader.Ok());

    // Bytes that end before a terminator fail the reader.
    LeReader open("abc", 3);
    open.CText(whole, sizeof whole);
    // The failed read also clears whole, which held "xy" until now.
    EXPECT_STREQ(whole, "");
    EXPECT_FALSE(open.Ok());
}
