/*
 * Makes a copy of a program with another version by finding the version note in its bytes and
 * overwriting the two version words in place, so the size stays the same. Reading the copy back
 * confirms the write.
 */
#include "VersionStamp.h"

#include "FileVersion.h"
#include "TempFolder.h"

#include <cstdio>
#include <filesystem>

namespace quintrel::test {

bool CopyWithVersion(const std::string& from, const std::string& to, const std::string& version)
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (std::sscanf(version.c_str(), "%u.%u.%u.%u", &a, &b, &c, &d) != 4)
        return false;
    std::string bytes = platform::ReadWholeFile(from);
    auto read = [&bytes](uint64_t offset, void* out, size_t size) {
        if (offset > bytes.size() || size > bytes.size() - offset)
            return false;
        std::copy_n(bytes.data() + offset, size, static_cast<char*>(out));
        return true;
    };
    FileVersion found;
    uint64_t at = 0;
    if (!FindVersionNote(read, bytes.size(), found, &at))
        return false;
    uint32_t words[2] = {a << 16 | b, c << 16 | d};
    for (int w = 0; w < 2; ++w)
    {
        for (int i = 0; i < 4; ++i)
            bytes[at + 4 + 4 * w + i] = static_cast<char>(words[w] >> (8 * i));
    }
    std::error_code ec;
    std::filesystem::remove(to, ec);
    platform::WriteWholeFile(to, bytes);
    std::filesystem::permissions(to, std::filesystem::status(from).permissions(), ec);
    return platform::ReadWholeFile(to) == bytes;
}

std::string StandInProgram()
{
    return UPDATER_STANDIN;
}

} // namespace quintrel::test
