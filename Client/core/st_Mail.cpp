/*
 * Moves one mail record between memory, network packets and the mail store file. Packets go
 * through the field table, which leaves out the reserved bytes, while WriteRecord and ReadRecord
 * spell out the file layout with those gaps included. The two must keep the same fields, order and
 * gaps, or stored mails no longer read back.
 */
#include "st_Mail.h"

#include "LeReader.h"
#include "LeWriter.h"

#include <cstring>
#include <iterator>

namespace {

constexpr std::size_t kLineWidth = sizeof(st_Mail::lines[0]);

// Each text line is a separate row, found by its offset from the start of the array: the third
// begins 2 x 256 = 512 bytes in.
constexpr core::Field kMailFields[] = {
    RECORD_FIELD(st_Mail, from),
    RECORD_FIELD(st_Mail, to),
    RECORD_FIELD(st_Mail, ReceiverID),
    RECORD_FIELD(st_Mail, subject),
    RECORD_FIELD(st_Mail, Flag),
    RECORD_FIELD(st_Mail, byte),
    core::MakeField<char[kLineWidth]>(offsetof(st_Mail, lines) + 0 * kLineWidth),
    core::MakeField<char[kLineWidth]>(offsetof(st_Mail, lines) + 1 * kLineWidth),
    core::MakeField<char[kLineWidth]>(offsetof(st_Mail, lines) + 2 * kLineWidth),
    core::MakeField<char[kLineWidth]>(offsetof(st_Mail, lines) + 3 * kLineWidth),
    RECORD_FIELD(st_Mail, time),
};
// The four line rows above are written by hand, so a changed line count has to stop the build.
static_assert(sizeof(st_Mail::lines) == 4 * kLineWidth);

constexpr core::RecordFields kMailTable(kMailFields, 32);

} // namespace

const core::RecordFields& st_Mail::Fields()
{
    return kMailTable;
}

void st_Mail::Clear()
{
    // Wipes the reserved bytes too. This works only while the struct stays plain data, without
    // virtual methods or owning members.
    std::memset(this, 0, sizeof *this);
}

bool st_Mail::SameMail(const st_Mail& other) const
{
    // The compares are bounded by the field sizes because a full field may lack a terminator;
    // bytes after a terminator do not count.
    if (std::strncmp(from, other.from, sizeof from) != 0 ||
        std::strncmp(to, other.to, sizeof to) != 0 || ReceiverID != other.ReceiverID ||
        time != other.time || std::strncmp(subject, other.subject, sizeof subject) != 0)
        return false;
    for (std::size_t i = 0; i < std::size(lines); ++i)
    {
        if (std::strncmp(lines[i], other.lines[i], sizeof lines[i]) != 0)
            return false;
    }
    return true;
}

void st_Mail::WriteRecord(platform::LeWriter& out) const
{
    out.Text(from);
    out.Text(to);
    out.I32(ReceiverID);
    out.Text(subject);
    out.Zeros(2);
    out.I32(Flag);
    out.U8(byte);
    for (const auto& line : lines)
        out.Text(line);
    // The file offsets add up to 1,125 bytes here; three zeros bring time to 1,128 and the record
    // to 1,132.
    out.Zeros(3);
    out.I32(time);
}

bool st_Mail::ReadRecord(platform::LeReader& in)
{
    Clear();
    if (in.Remaining() < kRecordSize)
        return false;
    in.Bytes(from, sizeof from);
    in.Bytes(to, sizeof to);
    ReceiverID = in.I32();
    in.Bytes(subject, sizeof subject);
    in.Skip(2);
    Flag = in.I32();
    byte = in.U8();
    for (auto& line : lines)
        in.Bytes(line, sizeof line);
    in.Skip(3);
    time = in.I32();
    return in.Ok();
}
