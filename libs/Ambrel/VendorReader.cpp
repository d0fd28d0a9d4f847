/*
 * Turns a byte stream that may arrive in pieces of any size into decoded messages. Feed appends to
 * one buffer and Next takes a single message from its front, so a caller repeats Next until it
 * returns something other than Message. A bad length or body sets a flag after which Feed ignores
 * its input and Next reports failure.
 */
#include "VendorReader.h"

#include "LeReader.h"
#include "VendorWire.h"

namespace ambrel {

void VendorReader::Feed(const char* data, std::size_t size)
{
    if (m_failed || size == 0)
        return;
    // Drop what was taken before the buffer grows again.
    if (m_start > 0)
    {
        m_buffer.erase(0, m_start);
        m_start = 0;
    }
    m_buffer.append(data, size);
}

VendorReader::Status VendorReader::Next(VendorMessage& out)
{
    if (m_failed)
        return Status::Failed;
    if (Buffered() < 4)
        return Status::NeedMore;
    const auto* at = reinterpret_cast<const std::uint8_t*>(m_buffer.data()) + m_start;
    platform::LeReader head(at, 4);
    const std::uint32_t size = head.U32();
    if (size == 0 || size > wire::kMaxBody)
    {
        m_failed = true;
        return Status::Failed;
    }
    // At least four bytes are buffered here, so the subtraction cannot wrap. Nothing is consumed
    // on this path; the length is read again next time.
    if (Buffered() - 4 < size)
        return Status::NeedMore;
    if (!Decode(at + 4, size, out))
    {
        m_failed = true;
        return Status::Failed;
    }
    m_start += 4 + size;
    return Status::Message;
}

bool VendorReader::Decode(const std::uint8_t* body, std::size_t size, VendorMessage& out) const
{
    platform::LeReader in(body, size);
    out = VendorMessage();
    switch (in.U8())
    {
    case wire::kResult:
        out.kind = VendorMessage::Kind::Result;
        out.call = in.U32();
        out.result = in.I32();
        out.value = in.U32();
        // Leftover bytes fail just as missing ones do: a Result body is exactly 13 bytes.
        return in.Ok() && in.Remaining() == 0;
    case wire::kEvent:
        out.kind = VendorMessage::Kind::Event;
        out.dispid = in.I32();
        switch (in.U8())
        {
        case wire::kArgText:
            out.isText = true;
            out.text.assign(reinterpret_cast<const char*>(body) + in.Position(), in.Remaining());
            return in.Ok();
        case wire::kArgInt:
            out.number = in.I32();
            return in.Ok() && in.Remaining() == 0;
        default:
            return false;
        }
    default:
        return false;
    }
}

} // namespace ambrel
