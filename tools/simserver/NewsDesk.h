#pragma once

#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace simserver {

// One news item of the desk: a headline with its symbols and category, and its story.
struct NewsItem
{
    uint32_t id = 0;
    int32_t time = 0;
    int32_t category = 0;
    std::string symbols;
    std::string headline;
    std::string story;
    // The body size its headline announces; the story's length but for hostile items.
    uint32_t announced = 0;
    bool hostile = false;
};

// The quote server's news desk: a seeded archive of a few hundred items back in time, with
// stories of several pieces, and the live items it publishes at its own pace. It answers the
// news requests with the packets of type 71 a news server sends. Optionally it mixes hostile
// packets into the feed (sizes, offsets and counts no server should send). Plain value; one
// thread (the quote server's).
class NewsDesk
{
public:
    // The news vendor's fixed lead-in, footer and "full story" marker.
    static constexpr const char* kLeadIn = " (Tidings) -";
    static constexpr const char* kFooter =
        "For comments and feedback: contact comments@tidings.example";
    static constexpr const char* kMarker = "please view full story at:";
    static constexpr std::size_t kArchive = 300;
    static constexpr std::size_t kPieceSize = 700;
    static constexpr std::size_t kPiecesPerPacket = 2;
    static constexpr std::size_t kMaxListed = 20;

    NewsDesk(uint64_t seed, std::vector<std::string> universe, int32_t now, bool hostile);

    const std::vector<NewsItem>& Items() const { return m_items; }
    const NewsItem* Find(uint32_t id) const;
    uint32_t NewestId() const { return m_items.empty() ? 0 : m_items.back().id; }
    // A new live item at time now.
    const NewsItem& Publish(int32_t now);

    // 71/3: up to 20 ids of items matching the filters, older (lower) than lowest, newest
    // first.
    std::vector<uint8_t> IdList(int32_t requestId, const std::string& symbol, int32_t category,
                                uint32_t lowest) const;
    // 71/2 packets with the headlines of the known ids among ids, as many as they fill.
    std::vector<std::vector<uint8_t>> Headlines(int32_t requestId,
                                                std::span<const uint32_t> ids) const;
    // 71/1 packets with the pieces of the stories of the ids, at their offsets.
    std::vector<std::vector<uint8_t>> Stories(int32_t requestId,
                                              std::span<const uint32_t> ids) const;
    // The live feed's packets for an item: its headline, and for a hostile item the hostile
    // packets before it.
    std::vector<std::vector<uint8_t>> Live(const NewsItem& item) const;

private:
    NewsItem MakeItem(uint32_t id, int32_t time);
    static std::vector<uint8_t> HeadlinePacket(int32_t requestId,
                                               std::span<const NewsItem* const> items);

    std::mt19937_64 m_random;
    std::vector<std::string> m_universe;
    std::vector<NewsItem> m_items; // by ascending id
    bool m_hostile;
};

} // namespace simserver
