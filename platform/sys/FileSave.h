#pragma once
// Whole-file saves that never leave half a file: the bytes go to a temporary file in the same
// folder, which is flushed to disk and then renamed over the target. A save killed part way
// leaves its temporary behind; RemoveStaleSaveTemps clears those at start-up.

#include <ctime>
#include <string>
#include <string_view>

namespace platform {

// Replaces path with bytes. Returns false (and leaves any old file untouched) on failure.
bool SaveFileAtomic(const std::string& path, std::string_view bytes);

// The mkstemp pattern of a save's temporary: the target's name, ".tmp-" and six characters
// ("Config.cfg.tmp-a1B2c3"), a name no file of the program or its user ends with, and which
// no file filter by suffix (".cfg", ".dsk") takes.
inline std::string SaveTempPattern(const std::string& path)
{
    return path + ".tmp-XXXXXX";
}

// True for a file name that SaveTempPattern made.
inline bool IsSaveTemp(std::string_view name)
{
    constexpr std::string_view kMark = ".tmp-";
    constexpr size_t kRandom = 6;
    if (name.size() <= kMark.size() + kRandom ||
        name.substr(name.size() - kRandom - kMark.size(), kMark.size()) != kMark)
        return false;
    for (char c : name.substr(name.size() - kRandom))
    {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return false;
    }
    return true;
}

// Removes the save temporaries (IsSaveTemp) directly in folder that were last written before
// `before`, such as the process's start: what saves killed part way left. A temporary written
// since may belong to a save in progress and stays. The number removed.
int RemoveStaleSaveTemps(const std::string& folder, std::time_t before);

// When this process started, by the wall clock that stamps files; now when unknown.
std::time_t ProcessStartTime();

// Reads a whole regular file into bytes. False (bytes empty) when it cannot be read.
bool LoadFile(const std::string& path, std::string& bytes);

// Appends line and CR LF to text: the line end of every text file the program writes.
inline void AppendCrLfLine(std::string& text, std::string_view line)
{
    text.append(line);
    text.append("\r\n");
}

} // namespace platform
