#pragma once
// A text or byte file opened for appending ("a+b"): created when missing, every write goes to
// its end. Not locked: its owner serialises writers.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

class AppendFile
{
public:
    AppendFile() = default;
    ~AppendFile();
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    bool Open(const std::string& path);
    bool IsOpen() const { return m_fd >= 0; }
    void Close();
    const std::string& Path() const { return m_path; }

    // Writes the bytes with one system call, so concurrent appenders never interleave them.
    bool Write(std::string_view bytes);
    // Writes line followed by CR LF.
    bool WriteLine(std::string_view line);

private:
    int m_fd = -1;
    std::string m_path;
};

} // namespace platform
