#pragma once
// Whole-file saves that never leave half a file: the bytes go to a temporary file in the same
// folder, which is flushed to disk and then renamed over the target. A save killed part way
// leaves its temporary behind (SaveTemp.h): the next save of the same target removes it, and
// so does the start-up sweep of the folders the program saves in.

#include "SaveTemp.h"

#include <string>
#include <string_view>

namespace platform {

// Replaces path with bytes. Returns false (and leaves any old file untouched) on failure.
bool SaveFileAtomic(const std::string& path, std::string_view bytes);

// Where the folders of this process's saves outside the list's own folder are noted, a line
// each, before each save's temporary is made there: the start-up sweep of a later run finds
// what a killed save left in them. Empty (the default): nothing is noted.
void SetSaveFolderList(const std::string& path);

// The start-up sweep of the noted folders: removes the temporaries that ended processes left
// in them (RemoveStaleSaveTemps) and keeps noted only the folders where temporaries of running
// processes remain. The number removed.
int SweepSaveFolders();

// Reads a whole regular file into bytes. False (bytes empty) when it cannot be read.
bool LoadFile(const std::string& path, std::string& bytes);

// Appends line and CR LF to text: the line end of every text file the program writes.
inline void AppendCrLfLine(std::string& text, std::string_view line)
{
    text.append(line);
    text.append("\r\n");
}

} // namespace platform
