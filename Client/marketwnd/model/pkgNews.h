#pragma once
// The two quote-server packets of the news service: the request pkgNewsReq (type 70), built
// here, and the answer pkgNews (type 71), read here into a receiver's calls. The reader checks
// every field against the packet's length: a packet that runs short ends where it does.
// Plain functions; any thread, one packet at a time.

#include <cstdint>
#include <span>
#include <vector>

struct pkgNewsReq
{
    static constexpr int kType = 70;
    // Sub-types: the headline query, story bodies by id, headlines of listed ids.
    static constexpr int kHeadlines = 1;
    static constexpr int kBodies = 2;
    static constexpr int kListed = 3;
    // The lowest shown id a query carries when the window shows none.
    static constexpr std::uint32_t kNoneShown = 0xFFFFFFFF;

    // Each builds the request into buffer (CPacket::kMaxPacket bytes) and returns it; null
    // when it does not fit.
    static char* BuildHeadlineQuery(char* buffer, std::uint32_t requestId, const char* symbol,
                                    std::int32_t category, std::uint32_t lowestShown);
    // Sub-type kBodies or kListed with the ids (at most 255).
    static char* BuildItemRequest(char* buffer, int subType, std::uint32_t requestId,
                                  std::span<const std::uint32_t> ids);
};

// What a news packet says, entry by entry.
class NewsReceiver
{
public:
    virtual ~NewsReceiver() = default;
    virtual void OnPiece(std::uint32_t requestId, std::uint32_t id, std::uint32_t offset,
                         const char* bytes, std::uint16_t length) = 0;
    virtual void OnHeadline(std::uint32_t requestId, std::uint32_t id, std::int32_t time,
                            std::uint32_t bodySize, std::int32_t category, const char* headline,
                            const char* symbols) = 0;
    virtual void OnIdList(std::uint32_t requestId, const std::vector<std::uint32_t>& ids) = 0;
};

struct pkgNews
{
    static constexpr int kType = 71;
    static constexpr int kPieces = 1;
    static constexpr int kHeadlines = 2;
    static constexpr int kIdList = 3;
    // The longest story piece; a longer one ends the packet.
    static constexpr std::uint16_t kMaxPiece = 2048;

    // Reads a received type-71 packet (its first u16 is its length, backed by as many
    // bytes). Unknown sub-types and counts of 128 or more give nothing.
    static void Read(const char* packet, NewsReceiver& receiver);
};
