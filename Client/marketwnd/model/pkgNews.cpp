/*
 * Builds news requests field by field and splits a news answer into receiver calls. Both request
 * builders share one header, and Read checks the answer's header and count before handing the
 * packet to the reader for its sub-type. Pieces and headlines are reported one at a time as they
 * are read, so those before a damaged entry have already been delivered; an id list is gathered
 * first and reported in one call.
 */
#include "pkgNews.h"

#include "CPacket.h"

namespace {

// Starts a request of the sub-type: type, a zero int32, the request id, the sub-type.
void StartRequest(CPacket& packet, char* buffer, int subType, std::uint32_t requestId)
{
    packet.Start(buffer, 0);
    packet.PutByte(pkgNewsReq::kType);
    packet.PutInt(0);
    packet.PutInt(static_cast<std::int32_t>(requestId));
    packet.PutByte(subType);
}

void ReadPieces(CPacket& packet, std::uint32_t requestId, int count, NewsReceiver& receiver)
{
    char bytes[pkgNews::kMaxPiece];
    for (int i = 0; i < count; ++i)
    {
        const auto id = static_cast<std::uint32_t>(packet.GetInt());
        const auto offset = static_cast<std::uint32_t>(packet.GetInt());
        const std::uint16_t length = packet.GetWord();
        // A piece longer than a packet can hold means the rest cannot be trusted either.
        if (length > pkgNews::kMaxPiece)
            return;
        packet.GetRaw(bytes, length);
        if (packet.HasError())
            return;
        // The bytes lie in a local buffer that the next piece overwrites, so a receiver must copy
        // what it wants to keep.
        receiver.OnPiece(requestId, id, offset, bytes, length);
    }
}

void ReadHeadlines(CPacket& packet, std::uint32_t requestId, int count, NewsReceiver& receiver)
{
    for (int i = 0; i < count; ++i)
    {
        const auto id = static_cast<std::uint32_t>(packet.GetInt());
        const std::int32_t time = packet.GetInt();
        const auto bodySize = static_cast<std::uint32_t>(packet.GetInt());
        const std::int32_t category = packet.GetInt();
        char headline[255];
        char symbols[50];
        packet.GetStrBuf(headline, sizeof headline);
        packet.GetStrBuf(symbols, sizeof symbols);
        // One check after the six reads is enough, and it must come before the call so that a
        // headline cut short is not reported.
        if (packet.HasError())
            return;
        receiver.OnHeadline(requestId, id, time, bodySize, category, headline, symbols);
    }
}

} // namespace

char* pkgNewsReq::BuildHeadlineQuery(char* buffer, std::uint32_t requestId, const char* symbol,
                                     std::int32_t category, std::uint32_t lowestShown)
{
    CPacket packet;
    StartRequest(packet, buffer, kHeadlines, requestId);
    packet.PutByte(11);
    packet.PutStr(symbol != nullptr ? symbol : "");
    packet.PutInt(category);
    // The cast keeps the bit pattern: kNoneShown goes out as -1, the same four bytes of ff.
    packet.PutInt(static_cast<std::int32_t>(lowestShown));
    return packet.Finish();
}

char* pkgNewsReq::BuildItemRequest(char* buffer, int subType, std::uint32_t requestId,
                                   std::span<const std::uint32_t> ids)
{
    // The count travels in one byte, which could not tell 256 ids from none.
    if (ids.size() > 255)
        return nullptr;
    CPacket packet;
    StartRequest(packet, buffer, subType, requestId);
    packet.PutByte(static_cast<int>(ids.size()));
    for (std::uint32_t id : ids)
        packet.PutInt(static_cast<std::int32_t>(id));
    return packet.Finish();
}

void pkgNews::Read(const char* packet, NewsReceiver& receiver)
{
    CPacket in;
    // Reading starts at offset 3, past the u16 length and the type byte.
    in.Attach(packet, 3);
    in.GetInt();
    const auto requestId = static_cast<std::uint32_t>(in.GetInt());
    const std::uint8_t subType = in.GetByte();
    // The count is a signed byte: 128 and more count as negative and give nothing.
    const int count = static_cast<std::int8_t>(in.GetByte());
    if (in.HasError() || count <= 0)
        return;
    switch (subType)
    {
    case kPieces:
        ReadPieces(in, requestId, count, receiver);
        break;
    case kHeadlines:
        ReadHeadlines(in, requestId, count, receiver);
        break;
    // A list cut short is still reported with the ids read so far: a count of 5 with three whole
    // ids gives one call with three.
    case kIdList: {
        std::vector<std::uint32_t> ids;
        for (int i = 0; i < count; ++i)
        {
            const auto id = static_cast<std::uint32_t>(in.GetInt());
            if (in.HasError())
                break;
            ids.push_back(id);
        }
        receiver.OnIdList(requestId, ids);
        break;
    }
    default:
        break;
    }
}
