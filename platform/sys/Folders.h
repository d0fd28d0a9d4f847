#pragma once
// Program and folder paths. Paths are built with '/'; configured paths written with '\'
// are converted. Folders returned here end with '/'.

#include <string>
#include <string_view>

namespace platform {

// Full path of the running program (from /proc/self/exe); "" when it cannot be resolved.
std::string ProgramFile();
// Folder of the running program, ending with '/'; "" when it cannot be resolved.
std::string ProgramFolder();

// The path with every '\' turned into '/'.
std::string ToSlashes(std::string_view path);
// The path with slashes converted and a trailing '/' added when missing; "" stays "".
std::string AsFolder(std::string_view path);
// The part of path after its last '/' or '\'.
std::string_view BaseName(std::string_view path);

bool FileExists(const std::string& path);
bool FolderExists(const std::string& path);

// Creates every missing folder of path (relative to the current folder or absolute) without
// changing the current folder. Returns false at the first component that is not a folder
// and cannot be created; the folders made before it stay.
bool MakeFolders(std::string_view path);

} // namespace platform
