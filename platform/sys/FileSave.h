#pragma once
// Whole-file saves that never leave half a file: the bytes go to a temporary file in the same
// folder, which is flushed to disk and then renamed over the target.

#include <string>
#include <string_view>

namespace platform {

// Replaces path with bytes. Returns false (and leaves any old file untouched) on failure.
bool SaveFileAtomic(const std::string& path, std::string_view bytes);

// Reads a whole regular file into bytes. False (bytes empty) when it cannot be read.
bool LoadFile(const std::string& path, std::string& bytes);

// Appends line and CR LF to text: the line end of every text file the program writes.
inline void AppendCrLfLine(std::string& text, std::string_view line)
{
    text.append(line);
    text.append("\r\n");
}

} // namespace platform
