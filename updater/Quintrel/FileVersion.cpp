/*
 * Finds the version note in an ELF image and turns its two version words into text. GetFileVersion
 * opens a regular file and passes a reading callback to FindVersionNote, which checks the ELF
 * header, walks the program headers and loads each note segment of acceptable size. FindInSegment
 * then steps through the notes of that segment until one has the expected owner, type and
 * signature. Sizes and offsets taken from the image are compared with the available bytes before
 * they are used.
 */
#include "FileVersion.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace quintrel {

namespace {

constexpr uint32_t kPtNote = 4;
constexpr uint32_t kNoteType = 1;
constexpr char kNoteOwner[] = "Pelmora"; // with its NUL: the note's 8-byte name
// Note segments are a few hundred bytes; a larger one is not read.
constexpr uint64_t kMaxNoteSegment = 64 * 1024;
constexpr uint32_t kMaxProgramHeaders = 4096;

// Built byte by byte, so neither the alignment of p nor the byte order of the host matters.
uint32_t Le32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint64_t Le64(const uint8_t* p)
{
    return static_cast<uint64_t>(Le32(p)) | static_cast<uint64_t>(Le32(p + 4)) << 32;
}

uint16_t Le16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

bool Fits(uint64_t offset, uint64_t size, uint64_t total)
{
    // Subtracting after the first comparison avoids offset + size, which could wrap around for
    // large values from the file.
    return offset <= total && size <= total - offset;
}

// Walks the notes of one segment; align is the segment's note alignment (4 or 8).
bool FindInSegment(const std::vector<uint8_t>& notes, uint64_t segmentOffset, uint64_t align,
                   FileVersion& version, uint64_t* descriptorOffset)
{
    // Rounds up to a multiple of align: with 4, a size of 5 becomes 8 and 8 stays 8. The 32-bit
    // note sizes are widened to 64 bits first, so the sums below cannot overflow.
    auto padded = [align](uint64_t n) { return (n + align - 1) / align * align; };
    uint64_t at = 0;
    while (Fits(at, 12, notes.size()))
    {
        uint32_t nameSize = Le32(&notes[at]);
        uint32_t descSize = Le32(&notes[at + 4]);
        uint32_t type = Le32(&notes[at + 8]);
        uint64_t name = at + 12;
        uint64_t desc = name + padded(nameSize);
        // A note that runs past the segment ends the walk here, since the start of the next one
        // cannot be found. The caller goes on with the next segment.
        if (!Fits(name, padded(nameSize), notes.size()) ||
            !Fits(desc, padded(descSize), notes.size()))
            return false;
        // Twelve bytes cover the signature and the two version words; a longer descriptor is
        // accepted and its remainder ignored.
        if (type == kNoteType && nameSize == sizeof kNoteOwner &&
            std::memcmp(&notes[name], kNoteOwner, sizeof kNoteOwner) == 0 && descSize >= 12 &&
            Le32(&notes[desc]) == kVersionSignature)
        {
            version = FileVersion{};
            version.fileVersionMS = Le32(&notes[desc + 4]);
            version.fileVersionLS = Le32(&notes[desc + 8]);
            // The position in notes is relative to the segment. For a first note in a segment at
            // 0x200, the descriptor follows 12 header bytes and the 8-byte name, so its file
            // offset is 0x214.
            if (descriptorOffset)
                *descriptorOffset = segmentOffset + desc;
            return true;
        }
        at = desc + padded(descSize);
    }
    return false;
}

} // namespace

bool FindVersionNote(const ReadAt& read, uint64_t fileSize, FileVersion& version,
                     uint64_t* descriptorOffset)
{
    uint8_t header[64];
    // 52 bytes are a whole 32-bit ELF header and enough to learn the class; a 64-bit header is
    // read again below in its full 64 bytes.
    if (!Fits(0, 52, fileSize) || !read(0, header, 52))
        return false;
    if (std::memcmp(header,
                    "\x7f"
                    "ELF",
                    4) != 0 ||
        header[5] != 1) // little-endian only
        return false;
    bool wide = header[4] == 2;
    if (!wide && header[4] != 1)
        return false;
    if (wide && (!Fits(0, 64, fileSize) || !read(0, header, 64)))
        return false;

    uint64_t tableOffset = wide ? Le64(header + 32) : Le32(header + 28);
    uint16_t entrySize = Le16(header + (wide ? 54 : 42));
    uint16_t entryCount = Le16(header + (wide ? 56 : 44));
    uint16_t minimumEntry = wide ? 56 : 32;
    // Entries may be larger than the known layout, since the loop steps by entrySize, but not
    // smaller, because fields up to the minimum size are read from each.
    if (entrySize < minimumEntry || entryCount == 0 || entryCount > kMaxProgramHeaders ||
        !Fits(tableOffset, static_cast<uint64_t>(entrySize) * entryCount, fileSize))
        return false;

    std::vector<uint8_t> entry(entrySize);
    std::vector<uint8_t> notes;
    for (uint16_t i = 0; i < entryCount; ++i)
    {
        if (!read(tableOffset + static_cast<uint64_t>(i) * entrySize, entry.data(), entrySize))
            return false;
        if (Le32(entry.data()) != kPtNote)
            continue;
        // The 32-bit and 64-bit program headers order their fields differently, so each class has
        // its own offsets.
        uint64_t offset = wide ? Le64(&entry[8]) : Le32(&entry[4]);
        uint64_t size = wide ? Le64(&entry[32]) : Le32(&entry[16]);
        uint64_t align = wide ? Le64(&entry[48]) : Le32(&entry[28]);
        // An unusable segment is passed over so that a later one can still supply the note,
        // whereas a failed read ends the search.
        if (size == 0 || size > kMaxNoteSegment || !Fits(offset, size, fileSize))
            continue;
        notes.resize(size);
        if (!read(offset, notes.data(), size))
            return false;
        if (FindInSegment(notes, offset, align == 8 ? 8 : 4, version, descriptorOffset))
            return true;
    }
    return false;
}

std::string VersionText(uint32_t ms, uint32_t ls)
{
    char text[32];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF);
    return text;
}

} // namespace quintrel

int GetFileVersion(quintrel::FileVersion& version, const std::string& path)
{
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO; the fstat below
    // then turns away whatever is not a regular file.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return 0;
    struct stat info;
    bool found = false;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
    {
        auto read = [fd](uint64_t offset, void* out, size_t size) {
            size_t done = 0;
            // pread may return fewer bytes than asked, so the loop goes on until all are there. An
            // error or the end of the file, for example after the file has shrunk since fstat,
            // makes the read fail.
            while (done < size)
            {
                ssize_t n = ::pread(fd, static_cast<char*>(out) + done, size - done,
                                    static_cast<off_t>(offset + done));
                if (n <= 0)
                    return false;
                done += static_cast<size_t>(n);
            }
            return true;
        };
        found = quintrel::FindVersionNote(read, static_cast<uint64_t>(info.st_size), version);
    }
    ::close(fd);
    return found ? 1 : 0;
}
