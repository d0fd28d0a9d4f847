#include "st_Mail.h"

#include "LeReader.h"
#include "LeWriter.h"

#include <cstring>

void st_Mail::Clear()
{
    std::memset(this, 0, sizeof *this);
}

bool st_Mail::SameMail(const st_Mail& other) const
{
    return std::strncmp(from, other.from, sizeof from) == 0 &&
           std::strncmp(to, other.to, sizeof to) == 0 && ReceiverID == other.ReceiverID &&
           time == other.time;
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
