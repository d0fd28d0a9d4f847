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
    uint16_t GetLen() const { return m_pos; }
    uint16_t SetLen(uint16_t position);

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
    void GetStrBuf(char* dest, int size);
    // Copies n bytes; on a short packet dest gets n zero bytes.
    void GetRaw(void* dest, int n);

    // Compact forms of the quote protocol. previous is the running price of the packet.
    double GetPrice(double& previous);
    uint32_t GetQty();
    int32_t GetDelta(int32_t base);
    int32_t GetWideDelta(int32_t base);
    double GetReal();

private:
    // True when n more bytes can be read; sets the error otherwise.
    bool CanRead(uint32_t n)
    {
        if (m_error || m_data == nullptr || m_pos + n > m_length)
        {
            m_error = true;
            return false;
        }
        return true;
    }
    // True when n more bytes can be written; sets the error otherwise.
    bool CanWrite(uint32_t n)
    {
        if (m_error || m_out == nullptr || m_pos + n > m_capacity)
        {
            m_error = true;
            return false;
        }
        return true;
    }
    void Write(const void* src, uint32_t n)
    {
        std::memcpy(m_out + m_pos, src, n);
        m_pos = static_cast<uint16_t>(m_pos + n);
        m_written = m_pos > m_written ? m_pos : m_written;
    }
    void Read(void* dest, uint32_t n)
    {
        std::memcpy(dest, m_data + m_pos, n);
        m_pos = static_cast<uint16_t>(m_pos + n);
    }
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
    int32_t GetDifference(int32_t base, uint32_t wordBias, bool wide);
    // Reads a string's length prefix; false on error.
    bool ReadStrLength(uint32_t& n);

    const char* m_data = nullptr; // the packet being read or written
    char* m_out = nullptr;        // the same buffer when writing; null when reading
    uint16_t m_capacity = 0;
    uint32_t m_length = 0;
    uint16_t m_pos = 0;
    uint16_t m_written = 0; // high-water mark of the bytes written
    bool m_error = false;
};
