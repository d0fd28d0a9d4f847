#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes. For tests and scratch work.

#include <string>
#include <vector>

namespace platform {

class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder, ending with '/'.
    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + name; }

private:
    std::string m_path;
};

// Whole content of a file; "" when it cannot be read.
std::string ReadWholeFile(const std::string& path);
// Replaces a file's content with text, as is; the folder must exist.
void WriteWholeFile(const std::string& path, const std::string& text);
// Names of a folder's entries, sorted.
std::vector<std::string> FolderNames(const std::string& folder);

} // namespace platform
