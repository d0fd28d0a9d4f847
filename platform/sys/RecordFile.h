#pragma once
// A file of fixed-size records with no header, read and updated in place. Only whole records
// count: a partial record at the end (left by a crash mid-write) is never read, and the next
// append overwrites it so later records stay aligned.

#include <cstddef>
#include <string>

namespace platform {

class RecordFile
{
public:
    explicit RecordFile(size_t recordSize) : m_recordSize(recordSize) {}
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    // Opens for reading and writing, creating the file when missing, never truncating it.
    bool Open(const std::string& path);
    bool IsOpen() const { return m_fd >= 0; }
    void Close();
    size_t RecordSize() const { return m_recordSize; }

    // Number of whole records in the file.
    size_t Count() const;
    // Reads record index (RecordSize() bytes); false when there is no such whole record.
    bool Read(size_t index, void* record) const;
    // Rewrites record index in place; false when there is no such whole record.
    bool Write(size_t index, const void* record);
    // Writes the record after the last whole record.
    bool Append(const void* record);

private:
    bool WriteAt(size_t index, const void* record);

    size_t m_recordSize;
    int m_fd = -1;
};

} // namespace platform
