/*
 * Checks the simulated news desk first as an object and then through a running quote server. The
 * desk holds an archive of items with rising ids and answers with finished packets: id lists,
 * headlines, and stories cut into pieces. Ids and Assemble take such packets apart again so that
 * the tests can compare them with the desk's own items. A hostile desk also publishes malformed
 * items, and the last test follows a client through logon, live feed and query.
 */
#include "NewsDesk.h"

#include "QuoteRole.h"
#include "SimServer.h"
#include "TestClient.h"
#include "WireReader.h"
#include "WireWriter.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace simserver {
namespace {

using namespace test;
using Bytes = std::vector<uint8_t>;

constexpr int32_t kNow = 1700000000;

// Each call uses the same seed, default universe and time, so tests can rely on fixed ids such as
// 300 for the newest item.
NewsDesk Desk(bool hostile = false)
{
    return NewsDesk(1, Market().Universe(), kNow, hostile);
}

// The ids of a 71/3 packet.
std::vector<uint32_t> Ids(const Bytes& packet)
{
    // Reading starts at byte 3, after the header. Two integers fill bytes 3 to 10, which puts the
    // sub-type at byte 11 and the count at byte 12; tests below index packets by these positions.
    WireReader r(packet, 3);
    r.Int();
    r.Int();
    EXPECT_EQ(r.Byte(), 3);
    std::vector<uint32_t> ids(r.Byte());
    for (uint32_t& id : ids)
        id = static_cast<uint32_t>(r.Int());
    // Bytes left over would mean that the count and the ids sent do not agree.
    EXPECT_EQ(r.Remaining(), 0u);
    return ids;
}

// The story of each id, put together from 71/1 packets at the pieces' offsets.
std::map<uint32_t, std::string> Assemble(const std::vector<Bytes>& packets, int32_t requestId)
{
    std::map<uint32_t, std::string> stories;
    for (const Bytes& p : packets)
    {
        WireReader r(p, 3);
        r.Int();
        EXPECT_EQ(r.Int(), requestId);
        EXPECT_EQ(r.Byte(), 1);
        const uint8_t count = r.Byte();
        EXPECT_LE(count, NewsDesk::kPiecesPerPacket);
        for (uint8_t i = 0; i < count; ++i)
        {
            const auto id = static_cast<uint32_t>(r.Int());
            const auto offset = static_cast<uint32_t>(r.Int());
            const uint16_t length = r.Word();
            std::string& story = stories[id];
            // The story gathered so far gives the next offset, so the first piece of an id must
            // start at 0, and a gap, an overlap or a wrong order fails.
            EXPECT_EQ(offset, story.size()) << "pieces follow each other";
            for (uint16_t k = 0; k < length; ++k)
                story += static_cast<char>(r.Byte());
        }
        EXPECT_EQ(r.Remaining(), 0u);
    }
    return stories;
}

} // namespace

TEST(NewsDesk, KeepsAnArchiveOfEveryCategoryWithStoriesOfSeveralPieces)
{
    const NewsDesk desk = Desk();
    ASSERT_EQ(desk.Items().size(), NewsDesk::kArchive);
    std::set<int32_t> categories;
    int leadIns = 0, footers = 0, links = 0, several = 0;
    int32_t last = 0;
    for (const NewsItem& item : desk.Items())
    {
        categories.insert(item.category);
        // Strictly rising times also prove that the items are stored oldest first.
        EXPECT_GT(item.time, last);
        EXPECT_LT(item.time, kNow);
        last = item.time;
        EXPECT_EQ(item.announced, item.story.size());
        EXPECT_LT(item.symbols.size(), 50u);
        leadIns += item.story.rfind(NewsDesk::kLeadIn, 0) == 0 ? 1 : 0;
        footers += item.story.find(NewsDesk::kFooter) != std::string::npos ? 1 : 0;
        links += item.story.find(NewsDesk::kMarker) != std::string::npos ? 1 : 0;
        // One item can add two to this counter: one for a story longer than two pieces and one for
        // naming more than one symbol.
        several += item.story.size() > 2 * NewsDesk::kPieceSize ? 1 : 0;
        several += item.symbols.find(',') != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(categories.size(), 18u);
    EXPECT_EQ(*categories.begin(), 1);
    EXPECT_GT(leadIns, 50);
    EXPECT_GT(footers, 50);
    EXPECT_GT(links, 30);
    EXPECT_GT(several, 300);
}

TEST(NewsDesk, ListsTwentyMatchingIdsOlderThanTheLowestShown)
{
    const NewsDesk desk = Desk();
    // An empty symbol and category 0 match everything. The last argument is an upper bound that is
    // itself left out: 281 gives 280 first, and 1 gives an empty list.
    std::vector<uint32_t> newest = Ids(desk.IdList(4, "", 0, 0xFFFFFFFF));
    ASSERT_EQ(newest.size(), 20u);
    EXPECT_EQ(newest.front(), 300u);
    EXPECT_EQ(newest.back(), 281u);
    EXPECT_EQ(Ids(desk.IdList(4, "", 0, 281)).front(), 280u);
    EXPECT_TRUE(Ids(desk.IdList(4, "", 0, 1)).empty());

    const NewsItem& sample = desk.Items()[150];
    const std::string symbol = sample.symbols.substr(0, sample.symbols.find(','));
    for (uint32_t id : Ids(desk.IdList(4, symbol, sample.category, 0xFFFFFFFF)))
    {
        EXPECT_NE(desk.Find(id)->symbols.find(symbol), std::string::npos);
        EXPECT_EQ(desk.Find(id)->category, sample.category);
    }
}

TEST(NewsDesk, SendsHeadlinesAndStoriesOfListedIds)
{
    const NewsDesk desk = Desk();
    std::vector<uint32_t> ids;
    for (uint32_t id = 281; id <= 300; ++id)
        ids.push_back(id);
    // The desk leaves out an id it does not know, so 21 ids asked for give 20 headlines.
    ids.push_back(5000); // unknown
    const auto headlines = desk.Headlines(9, ids);
    ASSERT_GE(headlines.size(), 1u);
    std::size_t count = 0;
    for (const Bytes& p : headlines)
    {
        EXPECT_LE(p.size(), WireWriter::kMaxPacket);
        WireReader r(p, 3);
        r.Int();
        EXPECT_EQ(r.Int(), 9);
        EXPECT_EQ(r.Byte(), 2);
        const uint8_t n = r.Byte();
        // The count runs on across packets, because the headlines may be split over several.
        for (uint8_t i = 0; i < n; ++i, ++count)
        {
            const NewsItem* item = desk.Find(static_cast<uint32_t>(r.Int()));
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(r.Int(), item->time);
            EXPECT_EQ(static_cast<uint32_t>(r.Int()), item->announced);
            EXPECT_EQ(r.Int(), item->category);
            EXPECT_EQ(r.Str(), item->headline);
            EXPECT_EQ(r.Str(), item->symbols);
        }
        EXPECT_EQ(r.Remaining(), 0u);
    }
    EXPECT_EQ(count, 20u);

    const uint32_t two[] = {17, 18};
    const auto stories = Assemble(desk.Stories(9, two), 9);
    EXPECT_EQ(stories.at(17), desk.Find(17)->story);
    EXPECT_EQ(stories.at(18), desk.Find(18)->story);
}

TEST(NewsDesk, AHostileDeskMixesInWhatNoServerShouldSend)
{
    NewsDesk desk = Desk(true);
    // The archive ends at 300, so these two are 301 and 302, and the third item published, 303, is
    // the hostile one.
    EXPECT_FALSE(desk.Publish(kNow).hostile);
    EXPECT_FALSE(desk.Publish(kNow).hostile);
    const NewsItem& hostile = desk.Publish(kNow + 1);
    ASSERT_TRUE(hostile.hostile);
    EXPECT_EQ(hostile.id, 303u);
    // At least 0x7FFFFFFF, the largest signed 32-bit number, so the announced size is huge or,
    // read as signed, negative.
    EXPECT_GT(hostile.announced, 0x7FFFFFFEu);

    const auto live = desk.Live(hostile);
    ASSERT_EQ(live.size(), 4u);
    EXPECT_EQ(live[0][12], 0x80) << "a count of 128";
    EXPECT_EQ(live[1][11], 9) << "an unknown sub-type";
    // Starts at the count, then passes the id and the offset to reach the length, which claims
    // 65535 bytes.
    WireReader longPiece(live[2], 12);
    longPiece.Byte();
    longPiece.Int();
    longPiece.Int();
    EXPECT_EQ(longPiece.Word(), 0xFFFF);

    const uint32_t ids[] = {hostile.id};
    const auto pieces = desk.Stories(0, ids);
    WireReader first(pieces.front(), 12);
    EXPECT_EQ(first.Byte(), 2);
    first.Int();
    // Read as signed here. As an unsigned offset the same bits are 4294967280.
    EXPECT_EQ(first.Int(), -16) << "before the buffer";
}

TEST(NewsDesk, TheQuoteServerAnswersQueriesAndPublishesAtItsOwnPace)
{
    QuoteServerOptions options;
    // The fixed time keeps the role from following the clock, and the short interval brings new
    // items quickly enough for the loop below.
    options.fixedTime = kNow;
    options.rate = 1000;
    options.newsInterval = std::chrono::milliseconds(20);
    auto role = std::make_unique<QuoteRole>(std::make_shared<FixtureBroker>(),
                                            std::make_shared<Market>(), options);
    SimServer server(std::move(role));
    ASSERT_TRUE(server.Start(0));
    TestClient c(true);
    ASSERT_TRUE(c.Connect(server.Port()));
    c.Send(QuoteLogon(101, "QC101"));
    ASSERT_TRUE(c.NextOfType(9));

    c.Send(Subscribe("", 1));
    // The feed opens with the newest archived item, 300, and goes on with the items published
    // after it.
    for (uint32_t expected : {300u, 301u, 302u})
    {
        auto headline = c.NextOfType(71);
        ASSERT_TRUE(headline);
        WireReader r(*headline, 7);
        EXPECT_EQ(r.Int(), 0) << "the live feed";
        EXPECT_EQ(r.Byte(), 2);
        EXPECT_EQ(r.Byte(), 1);
        EXPECT_EQ(static_cast<uint32_t>(r.Int()), expected);
    }
    // Ends the live feed before the query. Headlines already on their way have type 71 too, so the
    // loop below drops packets until one has sub-type 3, the id list.
    c.Send(Subscribe("", 1, false));

    WireWriter query = WireWriter::ByteType(70);
    query.Int(0).Int(12).Byte(1).Byte(11).Str("").Int(0).Int(100);
    c.Send(query.Finish());
    std::optional<Bytes> list;
    while ((list = c.NextOfType(71)) && (*list)[11] != 3)
    {
    }
    // The loop also ends when no packet comes, and that case fails here before the list is used.
    ASSERT_TRUE(list);
    EXPECT_EQ(Ids(*list).front(), 99u);
    const auto request = server.WaitForRequest(70, std::chrono::seconds(10));
    ASSERT_TRUE(request);
    // The server's record of the query shows its request number 12, the empty symbol, category 0
    // and the bound 100, which is why the list begins with 99.
    EXPECT_EQ(request->text, "news headlines 12 '' 0 100");
    server.Stop();
}

} // namespace simserver
