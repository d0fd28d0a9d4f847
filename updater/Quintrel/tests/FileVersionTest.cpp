#include "FileVersion.h"

#include "TempFolder.h"
#include "VersionStamp.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quintrel {
namespace {

using test::CopyWithVersion;
using test::StandInProgram;

// "none" stands for a false return, which keeps a refusal apart from a version of 0.0.0.0.
std::string VersionOf(const std::string& path)
{
    FileVersion v;
    if (!GetFileVersion(v, path))
        return "none";
    return VersionText(v.fileVersionMS, v.fileVersionLS) + " cp" + std::to_string(v.codePage);
}

TEST(FileVersion, ReadsTheBuiltVersionAndAStampedCopy)
{
    platform::TempFolder folder;
    std::string project = PELMORA_VERSION;
    while (std::count(project.begin(), project.end(), '.') < 3)
        project += ".0";
    EXPECT_EQ(VersionOf(StandInProgram()), project + " cp1252");
    // 65535 is the largest 16-bit number; between 2 and 0 it would show a part that is cut or
    // spills into its neighbour.
    ASSERT_TRUE(CopyWithVersion(StandInProgram(), folder / "copy", "2.65535.0.17"));
    EXPECT_EQ(VersionOf(folder / "copy"), "2.65535.0.17 cp1252");
}

TEST(FileVersion, ReadsSmallImagesOfBothWidthsAmongOtherNotes)
{
    for (auto [name, version] : {std::pair{"elf64-note", "1.0.0.1 cp1252"},
                                 {"elf32-note", "2.3.4.5 cp1252"},
                                 {"two-notes", "0.1.0.2 cp1252"}})
        EXPECT_EQ(VersionOf(std::string(VERSION_BLOCK_INPUTS) + "/" + name), version) << name;
}

// Each row damages a stamped copy; none may read past the file or report a version.
TEST(FileVersion, FilesWithoutAWholeVersionBlockHaveNone)
{
    platform::TempFolder folder;
    std::string program = platform::ReadWholeFile(StandInProgram());
    // The length 8 keeps the terminating zero in the search text; without it the string would end
    // after seven letters.
    size_t note = program.find(std::string("Pelmora\0", 8));
    ASSERT_NE(note, std::string::npos);
    struct Row
    {
        const char* name;
        std::string bytes;
    };
    std::string otherOwner = program;
    otherOwner[note] = 'Q';
    std::string badSignature = program;
    // The first byte after the eight bytes of the owner name. Flipping a bit guarantees a
    // different value, whatever was there.
    badSignature[note + 8] ^= 1;
    std::string hugeTable = program;
    // In a 64-bit ELF header the program header offset takes bytes 32 to 39, so in little-endian
    // order 39 is its highest byte. 0x7F leaves the sign bit clear, so the offset is huge but not
    // negative.
    hugeTable[32 + 7] = 0x7F; // program header offset far past the end
    Row rows[] = {
        {"empty", ""},
        {"text", "#!/bin/sh\necho not a program\n"},
        {"header only", program.substr(0, 64)},
        {"cut inside the note", program.substr(0, note + 10)},
        {"another owner", otherOwner},
        {"another signature", badSignature},
        {"program headers past the end", hugeTable},
    };
    for (const Row& row : rows)
    {
        platform::WriteWholeFile(folder / "file", row.bytes);
        EXPECT_EQ(VersionOf(folder / "file"), "none") << row.name;
    }
    EXPECT_EQ(VersionOf(folder / "missing"), "none");
    // A folder exists and has a path, but has no bytes to read as a program.
    EXPECT_EQ(VersionOf(folder.Path()), "none");
}

} // namespace
} // namespace quintrel
