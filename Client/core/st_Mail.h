#pragma once
// One internal mail message: the in-memory record and the 1,132-byte record of the mail
// store file, written and read field by field in little-endian order.

#include "RecordFields.h"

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

    // The fields in their wire order (each text line its own field), each one always present.
    static const core::RecordFields& Fields();

    void Clear();
    // Reads the body of a mail message; 1, or 0 when the packet ran short.
    template <class Packet> int Decode(Packet& pkt)
    {
        return Fields().DecodeFields(this, pkt, Fields().FullMask()) ? 1 : 0;
    }
    template <class Packet> int Encode(Packet& pkt) const
    {
        Fields().EncodeFields(this, pkt, Fields().FullMask());
        return 1;
    }
    bool IsUnread() const { return (Flag & kUnread) != 0; }
    // True when everything but the flag word (which says whether it was read) is equal:
    // names, receiver, subject, text and time. Two mails of one sender in one second differ
    // by their subject or text; the server sending one mail again does not.
    bool SameMail(const st_Mail& other) const;

    void WriteRecord(platform::LeWriter& out) const;
    // Reads a 1,132-byte file record; false (record cleared) when the input is short.
    bool ReadRecord(platform::LeReader& in);
};

static_assert(sizeof(st_Mail) == st_Mail::kRecordSize);
