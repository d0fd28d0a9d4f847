/*
 * Finds each record by arithmetic, index times record size, and moves it with positioned reads and
 * writes, so calls share no file offset. The record count comes from the file's current size at
 * every call, and Read and Write check their index against it first.
 */
#include "RecordFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

RecordFile::~RecordFile()
{
    Close();
}

bool RecordFile::Open(const std::string& path)
{
    Close();
    m_fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    return m_fd >= 0;
}

void RecordFile::Close()
{
    if (m_fd >= 0)
        close(m_fd);
    // Marking the descriptor closed lets Close run again harmlessly, as Open and the destructor
    // both call it.
    m_fd = -1;
}

size_t RecordFile::Count() const
{
    struct stat info;
    if (m_fd < 0 || m_recordSize == 0 || fstat(m_fd, &info) != 0)
        return 0;
    // Division drops a partial tail: 10 bytes of 4-byte records give 2, so Append writes at byte
    // 8.
    return static_cast<size_t>(info.st_size) / m_recordSize;
}

bool RecordFile::Read(size_t index, void* record) const
{
    if (index >= Count())
        return false;
    char* out = static_cast<char*>(record);
    size_t done = 0;
    while (done < m_recordSize)
    {
        ssize_t got = pread(m_fd, out + done, m_recordSize - done,
                            static_cast<off_t>(index * m_recordSize + done));
        // A short read continues from done; 0 means the file ended inside the record.
        if (got <= 0)
            return false;
        done += static_cast<size_t>(got);
    }
    return true;
}

bool RecordFile::Write(size_t index, const void* record)
{
    return index < Count() && WriteAt(index, record);
}

bool RecordFile::Append(const void* record)
{
    return m_fd >= 0 && WriteAt(Count(), record);
}

bool RecordFile::WriteAt(size_t index, const void* record)
{
    const char* data = static_cast<const char*>(record);
    size_t done = 0;
    while (done < m_recordSize)
    {
        ssize_t put = pwrite(m_fd, data + done, m_recordSize - done,
                             static_cast<off_t>(index * m_recordSize + done));
        if (put <= 0)
            return false;
        done += static_cast<size_t>(put);
    }
    return fdatasync(m_fd) == 0;
}

} // namespace platform
