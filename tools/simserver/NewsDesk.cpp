/*
 * Generates synthetic news and encodes it as type-71 packets. The constructor fills an archive
 * through MakeItem, and Publish appends live items to the same vector, whose ascending ids Find
 * and IdList depend on. One generator feeds both, so the seed, the universe and the number of
 * items made so far settle what comes next. IdList yields ids, which Headlines and Stories turn
 * into headline entries and story pieces; Live packs a single item for the feed. On a hostile desk
 * some live items also bring deliberately malformed packets.
 */
#include "NewsDesk.h"

#include "WireWriter.h"

#include <algorithm>

namespace simserver {

namespace {

// Headline templates by category (1-18); '@' stands for the item's first symbol.
constexpr const char* kHeadlines[] = {
    "@ halts trading pending news",
    "@ leads the market higher in heavy trading",
    "Why @ may be worth a closer look",
    "@ prices its offering above the range",
    "@ extends its winning streak to five sessions",
    "@ moves sharply on unusual volume",
    "@ wins a contract from a regional utility",
    "@ and peers rally as the sector rotates",
    "@ upgraded to Buy at Harbor Securities",
    "@ downgraded to Hold at Harbor Securities",
    "Coverage of @ initiated at Outperform",
    "Analysts reiterate Neutral on @",
    "@ announces a two-for-one stock split",
    "@ board approves a share buyback",
    "@ raises its quarterly dividend",
    "Analysts lift earnings estimates for @",
    "@ warns of weaker quarterly sales",
    "@ expects results above forecasts",
};

// Sentences without '@' pass through Replace unchanged. MakeItem takes the array's size for its
// draw, so entries can be added freely, though that changes the stories a seed gives.
constexpr const char* kSentences[] = {
    "Shares of @ traded actively in the morning session as investors weighed the news.",
    "The company said it expects the change to take effect within the current quarter.",
    "Volume in @ ran well above its thirty-day average by midday.",
    "Analysts at several firms said the move had been widely anticipated.",
    "A spokesperson for @ declined to comment beyond the statement released earlier.",
    "The stock has gained ground over the past month, outpacing its sector.",
    "Management will discuss the details on a conference call with analysts.",
    "Options activity in @ pointed to continued interest from larger traders.",
    "The board noted that the decision reflects confidence in the business.",
    "Some observers cautioned that conditions in the wider market remain uncertain.",
};

std::string Replace(std::string text, const std::string& symbol)
{
    for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at))
    {
        // The search resumes behind the inserted symbol, so its own characters are not scanned
        // again and the loop ends even if a symbol contains '@'.
        text.replace(at, 1, symbol);
        at += symbol.size();
    }
    return text;
}

// The start of a type-71 packet: a zero int32, the request id, the sub-type and a count
// that is patched when the entries are in.
WireWriter NewsPacket(int32_t requestId, uint8_t subType)
{
    WireWriter w = WireWriter::ByteType(71);
    w.Int(0).Int(requestId).Byte(subType).Byte(0);
    return w;
}

// The three bytes ahead of the body, the zero int32 at 3, the request id at 7 and the sub-type at
// 11 put the count at 12. It must change along with NewsPacket.
constexpr std::size_t kCountOffset = 3 + 4 + 4 + 1;
// Room a headline packet keeps free: one more entry must still fit.
constexpr std::size_t kHeadlineRoom = 1700;

} // namespace

NewsDesk::NewsDesk(uint64_t seed, std::vector<std::string> universe, int32_t now, bool hostile)
    : m_random(seed * 7919 + 17), m_universe(std::move(universe)), m_hostile(hostile)
{
    // MakeItem draws a symbol modulo the universe's size, so the universe must not be empty.
    if (m_universe.empty())
        m_universe.push_back("XAA");
    for (std::size_t i = 1; i <= kArchive; ++i)
    {
        // Items are ten minutes apart: id 1 is 300 * 600 = 180000 seconds (50 hours) old, id 300
        // is 600 seconds old.
        const auto age = static_cast<int32_t>((kArchive - i + 1) * 600);
        m_items.push_back(MakeItem(static_cast<uint32_t>(i), now - age));
    }
}

// The draws follow a fixed order from the shared generator; adding, dropping or moving one changes
// this item and the items made after it.
NewsItem NewsDesk::MakeItem(uint32_t id, int32_t time)
{
    NewsItem item;
    item.id = id;
    item.time = time;
    item.category = static_cast<int32_t>(m_random() % 18) + 1;
    const std::size_t symbolCount = 1 + m_random() % 3;
    std::vector<std::string> symbols;
    for (std::size_t i = 0; i < symbolCount; ++i)
    {
        // A symbol drawn twice is kept once, so an item has one to three symbols and
        // symbols.front() below is valid.
        const std::string& s = m_universe[m_random() % m_universe.size()];
        if (std::find(symbols.begin(), symbols.end(), s) == symbols.end())
            symbols.push_back(s);
    }
    for (const std::string& s : symbols)
        item.symbols += (item.symbols.empty() ? "" : ",") + s;
    // Category 1 takes entry 0 and category 18 the last, so the headline table and the range of
    // the category draw must stay the same size.
    item.headline = Replace(kHeadlines[item.category - 1], symbols.front());

    // A third of the stories carry the vendor's lead-in and footer, a fifth a full-story link.
    const uint64_t shape = m_random();
    // One draw decides both extras: a shape of 3 gives lead-in and footer, 5 only the link, 15 all
    // of them.
    std::string story = shape % 3 == 0 ? kLeadIn : "";
    // The target is 1200 to 3999 characters and the last sentence may run past it, so a generated
    // story needs at least two pieces of 700.
    const std::size_t length = 1200 + m_random() % 2800;
    while (story.size() < length)
    {
        const std::string& s = symbols[m_random() % symbols.size()];
        story += " " + Replace(kSentences[m_random() % std::size(kSentences)], s);
        if (m_random() % 4 == 0)
            story += "\r\n";
    }
    if (shape % 5 == 0)
        story += std::string("\r\n") + kMarker + " http://news.tidings.example/story/" +
                 std::to_string(id) + "\r\n";
    if (shape % 3 == 0)
        story += std::string("\r\n") + kFooter + "\r\n";
    item.story = std::move(story);
    // Taken after the link and footer are appended, so the announced size covers them too.
    item.announced = static_cast<uint32_t>(item.story.size());
    return item;
}

// Binary search for the first id not below the wanted one; the equality test turns a miss into
// null. The pointer leads into m_items, so it holds only until the next Publish, which may
// reallocate the vector.
const NewsItem* NewsDesk::Find(uint32_t id) const
{
    auto it = std::lower_bound(m_items.begin(), m_items.end(), id,
                               [](const NewsItem& item, uint32_t key) { return item.id < key; });
    return it != m_items.end() && it->id == id ? &*it : nullptr;
}

const NewsItem& NewsDesk::Publish(int32_t now)
{
    // The item is generated in full even if its text is replaced below, so hostile and ordinary
    // desks of one seed consume the same draws and agree on the other items.
    NewsItem item = MakeItem(NewestId() + 1, now);
    // Every third live item of a hostile desk comes with the packets no server should send.
    if (m_hostile && item.id % 3 == 0)
    {
        item.hostile = true;
        // After the archive's 300 items the first hostile one is 303, odd, announcing 0x7FFFFFFF;
        // the next, 306, announces 0xFFFFFFFF, which goes out as -1.
        item.announced = item.id % 2 == 0 ? 0xFFFFFFFFu : 0x7FFFFFFFu;
        item.headline = "<b>Bold</b> claims for " + item.symbols;
        item.story = "<script>alert(1)</script><img src=\"file:///etc/passwd\">"
                     "<a href=\"file:///etc/hosts\">hosts</a> " +
                     std::string(kMarker) + " file:///etc/passwd";
    }
    m_items.push_back(std::move(item));
    return m_items.back();
}

// Walks from the newest item back, with category 0 or an empty symbol switching that filter off.
// The bound is exclusive, so paging passes the last id received: with only the archive and no
// filters, 301 lists 300 down to 281, and 281 then continues at 280. Without a match the packet
// still goes out, with count 0.
std::vector<uint8_t> NewsDesk::IdList(int32_t requestId, const std::string& symbol,
                                      int32_t category, uint32_t lowest) const
{
    WireWriter w = NewsPacket(requestId, 3);
    uint8_t count = 0;
    for (auto it = m_items.rbegin(); it != m_items.rend() && count < kMaxListed; ++it)
    {
        if (it->id >= lowest || (category != 0 && it->category != category) ||
            (!symbol.empty() && it->symbols.find(symbol) == std::string::npos))
            continue;
        w.Int(static_cast<int32_t>(it->id));
        ++count;
    }
    w.PatchByte(kCountOffset, count);
    return w.Finish();
}

// The caller limits the batch, since the count has to fit in one byte. The size sent is the
// announced one, which for a hostile item differs from its story's length.
std::vector<uint8_t> NewsDesk::HeadlinePacket(int32_t requestId,
                                              std::span<const NewsItem* const> items)
{
    WireWriter w = NewsPacket(requestId, 2);
    for (const NewsItem* item : items)
    {
        w.Int(static_cast<int32_t>(item->id)).Int(item->time);
        w.Int(static_cast<int32_t>(item->announced)).Int(item->category);
        w.Str(item->headline).Str(item->symbols);
    }
    w.PatchByte(kCountOffset, static_cast<uint8_t>(items.size()));
    return w.Finish();
}

std::vector<std::vector<uint8_t>> NewsDesk::Headlines(int32_t requestId,
                                                      std::span<const uint32_t> ids) const
{
    std::vector<std::vector<uint8_t>> packets;
    std::vector<const NewsItem*> batch;
    std::size_t size = kCountOffset + 1;
    for (uint32_t id : ids)
    {
        const NewsItem* item = Find(id);
        if (item == nullptr)
            continue;
        // Four int32 fields make 16 bytes, and each of the two strings is reckoned at one byte
        // beyond its characters.
        const std::size_t entry = 16 + 2 + item->headline.size() + item->symbols.size();
        // With entries of 65 bytes, 25 bring the packet to 13 + 1625 = 1638; another would make
        // 1703, so it opens a new packet. The empty-batch test lets an oversized entry travel
        // alone instead of sending an empty packet.
        if (!batch.empty() && size + entry > kHeadlineRoom)
        {
            packets.push_back(HeadlinePacket(requestId, batch));
            batch.clear();
            size = kCountOffset + 1;
        }
        batch.push_back(item);
        size += entry;
    }
    if (!batch.empty())
        packets.push_back(HeadlinePacket(requestId, batch));
    return packets;
}

// Unknown ids are skipped, and each story starts a packet of its own. A story of 1500 characters
// gives one packet with pieces at offsets 0 and 700, and a second with the last 100 at 1400.
std::vector<std::vector<uint8_t>> NewsDesk::Stories(int32_t requestId,
                                                    std::span<const uint32_t> ids) const
{
    std::vector<std::vector<uint8_t>> packets;
    for (uint32_t id : ids)
    {
        const NewsItem* item = Find(id);
        if (item == nullptr)
            continue;
        if (item->hostile)
        {
            // A piece before the buffer, and one whose end wraps round in 32 bits.
            WireWriter w = NewsPacket(requestId, 1);
            // Offset -16 plus 32 bytes ends at 16, so only the start is out of range; in the
            // second piece 0xFFFFFFFF + 1 wraps to 0.
            w.Int(static_cast<int32_t>(id)).Int(-16).Word(32);
            w.Raw(std::string(32, 'X').data(), 32);
            w.Int(static_cast<int32_t>(id)).Int(-1).Word(1).Byte('Y');
            w.PatchByte(kCountOffset, 2);
            packets.push_back(w.Finish());
        }
        for (std::size_t offset = 0; offset < item->story.size();)
        {
            WireWriter w = NewsPacket(requestId, 1);
            uint8_t count = 0;
            for (; count < kPiecesPerPacket && offset < item->story.size(); ++count)
            {
                // At most 700, so the length fits its 16-bit field.
                const std::size_t n = std::min(kPieceSize, item->story.size() - offset);
                w.Int(static_cast<int32_t>(id)).Int(static_cast<int32_t>(offset));
                w.Word(static_cast<uint16_t>(n)).Raw(item->story.data() + offset, n);
                offset += n;
            }
            w.PatchByte(kCountOffset, count);
            packets.push_back(w.Finish());
        }
    }
    return packets;
}

std::vector<std::vector<uint8_t>> NewsDesk::Live(const NewsItem& item) const
{
    std::vector<std::vector<uint8_t>> packets;
    if (item.hostile)
    {
        // A count of 128 or more, an unknown sub-type, and a piece longer than any packet.
        WireWriter many = NewsPacket(0, 2);
        // The count is patched to 128 although a single id follows it.
        many.PatchByte(kCountOffset, 0x80);
        many.Int(static_cast<int32_t>(item.id));
        packets.push_back(many.Finish());
        packets.push_back(NewsPacket(0, 9).Int(1).Finish());
        WireWriter longPiece = NewsPacket(0, 1);
        longPiece.PatchByte(kCountOffset, 1);
        // Announces 65535 bytes but carries one.
        longPiece.Int(static_cast<int32_t>(item.id)).Int(0).Word(0xFFFF).Raw("Z", 1);
        packets.push_back(longPiece.Finish());
    }
    const NewsItem* one[] = {&item};
    // The well-formed headline goes last, after any malformed packets, with request id 0 as in the
    // others here.
    packets.push_back(HeadlinePacket(0, one));
    return packets;
}

} // namespace simserver
