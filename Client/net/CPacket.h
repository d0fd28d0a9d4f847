#pragma once

#include <cstdint>
#include <cstring>
#include <string>

// Reader and writer of one wire packet: a u16 total length, the type, then typed fields in
// little-endian order at a running position. The buffer belongs to the caller. Every read is
// bounded by the packet's length and every write by the capacity: a field that does not fit
// sets a sticky error, reads then yield zeros and empty texts, and Finish refuses the packet.
// Not thread-safe; one packet is used by one thread at a time.
class CPacket
{
public:
    // The protocol's limit on a whole packet, length word included.
    static constexpr uint16_t kMaxPacket = 2048;
    // The largest magnitude a price field may carry: far beyond any traded price, and well
    // inside what the books' micro-unit levels (64-bit) hold.
    static constexpr double kMaxPrice = 1e9;

    CPacket() = default;
    virtual ~CPacket() = default;

    // Begins a packet in buffer; capacity 0 means kMaxPacket, and no packet is built longer
    // than kMaxPacket. The next write is the type.
    int Start(char* buffer, uint16_t capacity);
    // Stores the position as the total length and returns the buffer; null when a write
    // failed, so a half-built request is never sent.
    char* Finish();
    // Reads a received packet whose first u16 is its length, which the caller guarantees is
    // backed by as many bytes; reading starts at position.
    void Attach(const char* packet, uint16_t position);

    bool HasError() const { return m_error; }
    uint32_t GetLength() const { return m_length; }
    uint16_t GetCapacity() const { return m_capacity; }
    // Free room for writing; 0 without a buffer.
    uint16_t GetRoom() const;
    // The position; SetLen moves it (to back-patch a field or skip unread bytes) and returns
    // the old one. A position outside the packet sets the error and leaves the position.
    uint16_t GetLen() const { return static_cast<uint16_t>(m_pos); }
    uint16_t SetLen(uint16_t position)
    {
        const auto old = static_cast<uint16_t>(m_pos);
        // A writer may only go back over bytes it wrote, so no unwritten byte is ever sent.
        const uint32_t limit = m_out != nullptr ? m_written : m_length;
        if (m_data == nullptr || position > limit)
            Fail();
        else
            m_pos = position;
        return old;
    }

    void PutByte(int v) { Put(static_cast<uint8_t>(v)); }
    void PutWord(int v) { Put(static_cast<uint16_t>(v)); }
    void PutInt(int32_t v) { Put(v); }
    void PutLong(int32_t v) { PutInt(v); }
    void PutDouble(double v) { Put(v); }
    void PutStr(const char* text);
    // Texts of 510 bytes and more are cut to their first 510 bytes.
    void PutStrN(const char* text, uint16_t n);
    void PutReal(double v);

    uint8_t GetByte() { return Take<uint8_t>(); }
    uint16_t GetWord() { return Take<uint16_t>(); }
    int32_t GetInt() { return Take<int32_t>(); }
    int32_t GetLong() { return GetInt(); }
    int64_t GetInt64() { return Take<int64_t>(); }
    double GetDouble() { return Take<double>(); }
    std::string GetStr();
    // Copies at most size - 1 bytes and a terminating zero; the position moves over the
    // whole string either way.
    inline void GetStrBuf(char* dest, int size);
    // A text that must fit dest whole, such as a symbol: a longer one sets the error rather
    // than being cut, since two long names cut alike would merge into one.
    inline void GetStrWhole(char* dest, int size);
    // Copies n bytes; on a short packet dest gets n zero bytes.
    void GetRaw(void* dest, int n);

    // Compact forms of the quote protocol. previous is the running price of the packet.
    inline double GetPrice(double& previous);
    inline uint32_t GetQty();
    int32_t GetDelta(int32_t base) { return GetDifference(base, 511, false); }
    int32_t GetWideDelta(int32_t base) { return GetDifference(base, 8192, true); }
    double GetReal();
    // A price sent as a plain double. One that is not finite or beyond kMaxPrice either way
    // sets the error, as the eight-byte form of GetPrice does.
    double GetDoublePrice();

private:
    // True when n more bytes can be read; sets the error otherwise.
    bool CanRead(uint32_t n)
    {
        if (m_pos + n > m_readLimit)
        {
            Fail();
            return false;
        }
        return true;
    }
    // True when n more bytes can be written; sets the error otherwise.
    bool CanWrite(uint32_t n)
    {
        if (m_pos + n > m_writeLimit)
        {
            Fail();
            return false;
        }
        return true;
    }
    void Fail()
    {
        m_error = true;
        m_readLimit = 0;
        m_writeLimit = 0;
    }
    void Write(const void* src, uint32_t n)
    {
        std::memcpy(m_out + m_pos, src, n);
        m_pos += n;
        m_written = m_pos > m_written ? m_pos : m_written;
    }
    void Read(void* dest, uint32_t n)
    {
        std::memcpy(dest, m_data + m_pos, n);
        m_pos += n;
    }
    uint8_t Peek() const { return static_cast<uint8_t>(m_data[m_pos]); }
    // One fixed-width field; zero when it is not all there.
    template <class T> T Take()
    {
        T v{};
        if (CanRead(sizeof v))
        {
            Read(&v, sizeof v);
        }
        return v;
    }
    template <class T> void Put(T v)
    {
        if (CanWrite(sizeof v))
        {
            Write(&v, sizeof v);
        }
    }
    // The compact difference forms; wide adds the four-byte relative form.
    inline int32_t GetDifference(int32_t base, uint32_t wordBias, bool wide);
    // Reads a string's length prefix; false on error.
    bool ReadStrLength(uint32_t& n)
    {
        if (!CanRead(1))
        {
            return false;
        }
        const uint8_t first = Peek();
        if (first < 255)
        {
            if (!CanRead(1 + first))
            {
                return false;
            }
            m_pos += 1;
            n = first;
            return true;
        }
        return ReadLongStrLength(n);
    }
    bool ReadLongStrLength(uint32_t& n);

    const char* m_data = nullptr; // the packet being read or written
    char* m_out = nullptr;        // the same buffer when writing; null when reading
    uint16_t m_capacity = 0;
    uint32_t m_length = 0;
    uint32_t m_pos = 0;
    uint32_t m_written = 0; // high-water mark of the bytes written
    // How far reads and writes may go: the length when reading, the capacity when writing,
    // 0 otherwise and after an error, so each field costs one comparison.
    uint32_t m_readLimit = 0;
    uint32_t m_writeLimit = 0;
    bool m_error = false;
};

// The readers of the compact and text forms are hot in quote decoding; they stay inline.

inline void CPacket::GetStrBuf(char* dest, int size)
{
    uint32_t n = 0;
    const bool ok = ReadStrLength(n);
    if (size <= 0 || dest == nullptr)
    {
        m_pos += n;
        return;
    }
    const uint32_t copied = std::min<uint32_t>(n, static_cast<uint32_t>(size - 1));
    if (ok && copied > 0)
    {
        std::memcpy(dest, m_data + m_pos, copied);
    }
    dest[copied] = '\0';
    m_pos += n;
}

inline void CPacket::GetStrWhole(char* dest, int size)
{
    uint32_t n = 0;
    if (!ReadStrLength(n) || size <= 0 || n >= static_cast<uint32_t>(size))
    {
        if (size > 0)
        {
            dest[0] = '\0';
        }
        Fail();
        return;
    }
    std::memcpy(dest, m_data + m_pos, n);
    dest[n] = '\0';
    m_pos += n;
}

inline double CPacket::GetPrice(double& previous)
{
    if (!CanRead(1))
    {
        return 0.0;
    }
    const auto t = static_cast<uint8_t>(m_data[m_pos]);
    double price = 0.0;
    if (t == 7)
    {
        m_pos += 1;
        return 0.0;
    }
    if ((t & 1) == 0)
    {
        m_pos += 1;
        price = previous + ((t >> 1) - 64) / 100.0;
    }
    else if ((t & 3) == 1)
    {
        if (!CanRead(2))
        {
            return 0.0;
        }
        uint16_t w;
        Read(&w, 2);
        price = (w >> 2) / 100.0;
    }
    else
    {
        if (!CanRead(9))
        {
            return 0.0;
        }
        m_pos += 1;
        Read(&price, 8);
        if (!(price >= -kMaxPrice && price <= kMaxPrice))
        {
            Fail();
            return 0.0;
        }
    }
    previous = price;
    return price;
}

inline uint32_t CPacket::GetQty()
{
    if (!CanRead(1))
    {
        return 0;
    }
    const auto t = static_cast<uint8_t>(m_data[m_pos]);
    uint32_t value = 0;
    if ((t & 2) == 0)
    {
        m_pos += 1;
        value = t >> 2;
    }
    else if ((t & 6) == 2)
    {
        if (!CanRead(2))
        {
            return 0;
        }
        uint16_t w;
        Read(&w, 2);
        value = w >> 3;
    }
    else if ((t & 0xE) == 6)
    {
        if (!CanRead(4))
        {
            return 0;
        }
        Read(&value, 4);
        value >>= 4;
    }
    else
    {
        if (!CanRead(5))
        {
            return 0;
        }
        m_pos += 1;
        Read(&value, 4);
    }
    // Unsigned arithmetic: an out-of-range count wraps as the sender's 32-bit field would.
    return (t & 1) != 0 ? value * 100u : value;
}

// Differences add in unsigned arithmetic so that any base wraps instead of overflowing.
inline int32_t CPacket::GetDifference(int32_t base, uint32_t wordBias, bool wide)
{
    if (!CanRead(1))
    {
        return 0;
    }
    const auto t = static_cast<uint8_t>(m_data[m_pos]);
    const auto ubase = static_cast<uint32_t>(base);
    if ((t & 1) == 0)
    {
        m_pos += 1;
        return static_cast<int32_t>(ubase + (t >> 1) - 64u);
    }
    if ((t & 3) == 1)
    {
        if (!CanRead(2))
        {
            return 0;
        }
        uint16_t w;
        Read(&w, 2);
        return static_cast<int32_t>(ubase + (w >> 2) - wordBias);
    }
    uint32_t value;
    if (wide && (t & 7) == 3)
    {
        if (!CanRead(4))
        {
            return 0;
        }
        Read(&value, 4);
        return static_cast<int32_t>(ubase + (value >> 3) - (1u << 28));
    }
    // The absolute value in the four bytes after the tag.
    if (!CanRead(5))
    {
        return 0;
    }
    m_pos += 1;
    Read(&value, 4);
    return static_cast<int32_t>(value);
}
