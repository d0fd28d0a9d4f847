#pragma once
// Writes all of bytes to a file descriptor, continuing after short writes.

#include <string_view>
#include <unistd.h>

namespace platform {

inline bool WriteAll(int fd, std::string_view bytes)
{
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0)
    {
        ssize_t written = write(fd, data, left);
        if (written <= 0)
            return false;
        data += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

} // namespace platform
