// Reads a received packet with a sequence of field readers chosen by the input: the first byte
// is the number of reads, then one byte per read, then the packet. Texts read are written
// back and must read back the same.
#include "CPacket.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Aborts unless text survives a write and a read in a fresh packet. The caller passes only texts
// read without an error, from a packet no larger than buffer, so a null from Finish counts as a
// failure too.
void CheckTextRoundTrip(const std::string& text)
{
    char buffer[CPacket::kMaxPacket];
    CPacket writer;
    writer.Start(buffer, 0);
    writer.PutStrN(text.data(), static_cast<uint16_t>(text.size()));
    if (writer.Finish() == nullptr)
    {
        std::abort();
    }
    CPacket reader;
    // The fields start at 2, just past the length word.
    reader.Attach(buffer, 2);
    if (reader.GetStr() != text || reader.HasError())
    {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
    {
        return 0;
    }
    // Capped so that ops stays inside the input: with 10 bytes and a first byte of 200, reads is
    // 9, no packet is left and the run ends below.
    const size_t reads = std::min<size_t>(data[0], size - 1);
    const uint8_t* ops = data + 1;
    const size_t packetSize = std::min<size_t>(size - 1 - reads, CPacket::kMaxPacket);
    // Two bytes are needed for the length word. They also keep ops[0] readable when reads is 0, as
    // it is then the packet's own first byte.
    if (packetSize < 2)
    {
        return 0;
    }
    // Exactly the packet's bytes, so any read outside them is caught.
    std::vector<char> packet(ops + reads, ops + reads + packetSize);
    uint16_t stated;
    std::memcpy(&stated, packet.data(), 2);
    // A length beyond the buffer is cut to fit; a shorter one, even 0, stays as given.
    if (stated > packetSize)
    {
        stated = static_cast<uint16_t>(packetSize);
        std::memcpy(packet.data(), &stated, 2);
    }

    CPacket reader;
    // Starts at 2, 3 or 4, so fields are also read from an odd offset.
    reader.Attach(packet.data(), static_cast<uint16_t>(2 + ops[0] % 3));
    double previous = 0;
    // Carried from one delta read to the next, across both widths.
    int32_t base = 0;
    char text[21];
    uint8_t raw[64];
    for (size_t i = 0; i < reads && !reader.HasError(); ++i)
    {
        switch (ops[i] % 16)
        {
        case 0:
            reader.GetByte();
            break;
        case 1:
            reader.GetWord();
            break;
        case 2:
            reader.GetInt();
            break;
        case 3:
            reader.GetInt64();
            break;
        case 4:
            reader.GetDouble();
            break;
        case 5: {
            const std::string s = reader.GetStr();
            if (!reader.HasError())
            {
                CheckTextRoundTrip(s);
            }
            break;
        }
        case 6:
            // The size passed is 1 to 21: an op of 22 gives 1 + 22 % 21 = 2. The check after it
            // also runs when the read failed, so text must be terminated even then.
            reader.GetStrBuf(text, 1 + ops[i] % static_cast<int>(sizeof text));
            if (std::strlen(text) >= sizeof text)
            {
                std::abort();
            }
            break;
        case 7:
            reader.GetRaw(raw, ops[i] % static_cast<int>(sizeof raw));
            break;
        case 8:
            reader.GetPrice(previous);
            break;
        case 9:
            reader.GetQty();
            break;
        case 10:
            base = reader.GetDelta(base);
            break;
        case 11:
            base = reader.GetWideDelta(base);
            break;
        case 12:
            reader.GetReal();
            break;
        case 13:
            reader.SetLen(ops[i]);
            break;
        default:
            reader.GetStr();
            break;
        }
        // Without an error, the position may reach the packet's length but not pass it.
        if (reader.GetLen() > reader.GetLength() && !reader.HasError())
        {
            std::abort();
        }
    }
    return 0;
}
