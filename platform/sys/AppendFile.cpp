/*
 * Holds one append descriptor with its path: a successful open sets both, closing drops both, and
 * writes fail while the descriptor is -1.
 */
#include "AppendFile.h"

#include "FdWrite.h"

#include <fcntl.h>
#include <unistd.h>

namespace platform {

AppendFile::~AppendFile()
{
    Close();
}

bool AppendFile::Open(const std::string& path)
{
    // The old file goes first, so a failed open leaves no file and an empty path.
    Close();
    m_fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (m_fd >= 0)
        m_path = path;
    return m_fd >= 0;
}

void AppendFile::Close()
{
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
    m_path.clear();
}

bool AppendFile::Write(std::string_view bytes)
{
    return m_fd >= 0 && WriteAll(m_fd, bytes);
}

bool AppendFile::WriteLine(std::string_view line)
{
    // Joined first, so no other appender can write between the line and its CR LF.
    std::string text;
    text.reserve(line.size() + 2);
    text.append(line);
    text.append("\r\n");
    return Write(text);
}

} // namespace platform
