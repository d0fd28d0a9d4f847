#pragma once
// One internal mail message: the in-memory record and the 1,132-byte record of the mail
// store file, written and read field by field in little-endian order.

#include <cstddef>
#include <cstdint>

namespace platform {
class LeReader;
class LeWriter;
} // namespace platform

struct st_Mail
{
    static constexpr size_t kRecordSize = 1132;
    static constexpr int32_t kUnread = 0x2;

    char from[20]; // the sender's trader name
    char to[20];   // the receiver's trader name
    int32_t ReceiverID;
    char subject[50];
    char reserved1[2];
    int32_t Flag;
    uint8_t byte;
    char lines[4][256];
    char reserved2[3];
    int32_t time; // the mail list key

    void Clear();
    bool IsUnread() const { return (Flag & kUnread) != 0; }
    // True when the two names, the receiver and the time stamp are equal: the same mail.
    bool SameMail(const st_Mail& other) const;

    void WriteRecord(platform::LeWriter& out) const;
    // Reads a 1,132-byte file record; false (record cleared) when the input is short.
    bool ReadRecord(platform::LeReader& in);
};

static_assert(sizeof(st_Mail) == st_Mail::kRecordSize);
