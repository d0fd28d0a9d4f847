#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace simserver {

// Reads the fields of one received packet at a running position. Every read is bounded by
// the packet: a field that would run past its end reads as zero and marks the reader bad,
// so a short or hostile packet can never be read outside its bytes.
class WireReader
{
public:
    // Starts reading at `offset` (2 to read the type, 3 after a byte type, 4 after a word).
    WireReader(std::span<const uint8_t> packet, std::size_t offset);

    uint8_t Byte();
    uint16_t Word();
    int32_t Int();
    int64_t Int64();
    double Double();
    float Float();
    // The string form; a second length byte of 255 stands for the writer's 510-byte cut.
    std::string Str();
    // A string kept into a field of `capacity` bytes: at most capacity - 1 characters.
    std::string Text(std::size_t capacity);

    double Price();
    uint32_t Qty();
    int32_t Delta(int32_t base);
    int32_t WideDelta(int32_t base);
    double Real();

    std::size_t Position() const { return m_pos; }
    std::size_t Remaining() const { return m_bad ? 0 : m_data.size() - m_pos; }
    bool Bad() const { return m_bad; }
    // Starts the running previous price afresh (a new packet).
    void ResetPrice() { m_prevPrice = 0.0; }

private:
    bool Need(std::size_t n);
    uint64_t Get(int width);
    uint8_t Peek();

    std::span<const uint8_t> m_data;
    std::size_t m_pos;
    bool m_bad = false;
    double m_prevPrice = 0.0;
};

} // namespace simserver
