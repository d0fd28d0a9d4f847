/*
 * Implements the packet calls that are not inline: beginning, finishing and attaching, plus the
 * text, raw and real-number fields. Start opens the write limit and leaves the read limit at 0,
 * Attach does the reverse, so a field call in the wrong direction fails its bounds check. A writer
 * runs Start, the Put calls, then Finish; a reader runs Attach, then the Get calls, and checks
 * HasError. A failure zeroes both limits, so later fields fail too until the next Start or Attach.
 */
#include "CPacket.h"

#include "CSystem.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>

// Fields are copied as they lie in memory; the wire is little-endian.
static_assert(std::endian::native == std::endian::little);

namespace {

// A string's length byte, or 255 and a second byte for 255 to 510 bytes; the writer cuts
// longer texts to this.
constexpr uint32_t kMaxStr = 510;

uint32_t StrPrefixWidth(uint32_t n)
{
    return n < 255 ? 1 : 2;
}

} // namespace

int CPacket::Start(char* buffer, uint16_t capacity)
{
    if (capacity == 0 || capacity > kMaxPacket)
    {
        capacity = kMaxPacket;
    }
    m_data = buffer;
    m_out = buffer;
    m_capacity = capacity;
    // Writing begins behind the two-byte length word, which Finish fills in.
    m_length = 2;
    m_pos = 2;
    m_written = 2;
    m_readLimit = 0;
    m_writeLimit = capacity;
    m_error = false;
    if (buffer == nullptr || capacity < 2)
    {
        Fail();
    }
    return 0;
}

char* CPacket::Finish()
{
    if (m_out == nullptr || m_error)
    {
        return nullptr;
    }
    // The length is the current position, not the high-water mark: after going back with SetLen to
    // patch a field, restore the position first, or the packet ends right after the patch.
    const auto length = static_cast<uint16_t>(m_pos);
    std::memcpy(m_out, &length, 2);
    m_length = length;
    return m_out;
}

void CPacket::Attach(const char* packet, uint16_t position)
{
    m_data = packet;
    m_out = nullptr;
    m_capacity = 0;
    m_length = 0;
    m_written = 0;
    // Not checked here; a position at or past the length makes the first read fail.
    m_pos = position;
    m_writeLimit = 0;
    m_error = false;
    if (packet == nullptr)
    {
        Fail();
        return;
    }
    uint16_t length;
    std::memcpy(&length, packet, 2);
    m_length = length;
    m_readLimit = length;
}

uint16_t CPacket::GetRoom() const
{
    if (m_out == nullptr || m_pos > m_capacity)
    {
        return 0;
    }
    return static_cast<uint16_t>(m_capacity - m_pos);
}

void CPacket::PutStr(const char* text)
{
    const size_t n = text != nullptr ? std::strlen(text) : 0;
    // Cut before narrowing to 16 bits: a text of 65,536 bytes would otherwise become length 0.
    PutStrN(text, static_cast<uint16_t>(std::min<size_t>(n, kMaxStr)));
}

void CPacket::PutStrN(const char* text, uint16_t n)
{
    const uint32_t length = std::min<uint32_t>(n, kMaxStr);
    // Prefix and text are checked together, so a text that does not fit leaves no stray prefix
    // behind.
    if (!CanWrite(StrPrefixWidth(length) + length))
    {
        return;
    }
    uint8_t prefix[2] = {static_cast<uint8_t>(length), 0};
    if (length >= 255)
    {
        // A 300-byte text gets the prefix 255, 45.
        prefix[0] = 255;
        prefix[1] = static_cast<uint8_t>(length - 255);
    }
    Write(prefix, StrPrefixWidth(length));
    if (length > 0)
    {
        Write(text, length);
    }
}

void CPacket::PutReal(double v)
{
    // Converting a finite double beyond the float range is undefined; those go as doubles.
    const bool fitsFloat = !std::isfinite(v) || std::fabs(v) <= FLT_MAX;
    // Only values a float holds exactly take the short form: 0.5 needs 5 bytes, 0.1 needs 9. NaN
    // never equals itself and goes as a double.
    if (fitsFloat && static_cast<double>(static_cast<float>(v)) == v)
    {
        if (CanWrite(5))
        {
            const uint8_t tag = 2;
            const auto f = static_cast<float>(v);
            Write(&tag, 1);
            Write(&f, 4);
        }
    }
    else if (CanWrite(9))
    {
        const uint8_t tag = 3;
        Write(&tag, 1);
        Write(&v, 8);
    }
}

bool CPacket::ReadLongStrLength(uint32_t& n)
{
    if (!CanRead(2))
    {
        return false;
    }
    const auto second = static_cast<uint8_t>(m_data[m_pos + 1]);
    if (!CanRead(2 + 255 + second))
    {
        return false;
    }
    if (second == 255)
    {
        // The writer cut a longer text to these 510 bytes.
        GetSystem().WriteLog(0, LOG_ERROR, "RawStr is too long!");
    }
    m_pos += 2;
    n = 255 + second;
    return true;
}

// An empty result can be an empty text or a failed read; HasError tells them apart.
std::string CPacket::GetStr()
{
    uint32_t n = 0;
    if (!ReadStrLength(n))
    {
        return {};
    }
    std::string text(m_data + m_pos, n);
    m_pos += n;
    return text;
}

void CPacket::GetRaw(void* dest, int n)
{
    if (n <= 0)
    {
        return;
    }
    if (CanRead(static_cast<uint32_t>(n)))
    {
        Read(dest, static_cast<uint32_t>(n));
    }
    else
    {
        std::memset(dest, 0, static_cast<size_t>(n));
    }
}

double CPacket::GetDoublePrice()
{
    const double price = GetDouble();
    // Written so that a NaN fails too.
    if (!(price >= -kMaxPrice && price <= kMaxPrice))
    {
        Fail();
        return 0.0;
    }
    return price;
}

double CPacket::GetReal()
{
    if (!CanRead(1))
    {
        return 0.0;
    }
    // Only the low two bits select the form.
    const auto tag = static_cast<uint8_t>(m_data[m_pos]) & 3;
    if (tag == 2)
    {
        if (!CanRead(5))
        {
            return 0.0;
        }
        float f;
        m_pos += 1;
        Read(&f, 4);
        return f;
    }
    if (tag == 3)
    {
        if (!CanRead(9))
        {
            return 0.0;
        }
        double d;
        m_pos += 1;
        Read(&d, 8);
        return d;
    }
    // Tags 0 and 1 are not written by any sender: zero, and the tag is left unread.
    return 0.0;
}
