// The news service's two packets: the requests' bytes, and what a received packet gives.
#include "pkgNews.h"

#include "CPacket.h"
#include "NewsModelFixture.h"

#include <string>
#include <vector>

namespace {

using newstest::Bytes;
using newstest::News;

// Turns a built packet into bytes that can be compared. The first two bytes hold the total length,
// themselves included, and a null packet gives an empty result. The length is copied out because
// the buffer need not be aligned for a 16-bit read.
Bytes Copy(const char* packet)
{
    if (packet == nullptr)
        return {};
    std::uint16_t length = 0;
    std::memcpy(&length, packet, sizeof length);
    return Bytes(packet, packet + length);
}

// The receiver's calls as lines.
struct Recorder : NewsReceiver
{
    // One line for each call in the order they came, so a call too many, too few or out of turn
    // breaks the comparison.
    std::vector<std::string> lines;

    void OnPiece(std::uint32_t requestId, std::uint32_t id, std::uint32_t offset, const char* bytes,
                 std::uint16_t length) override
    {
        // The text is built from the given length, so a piece needs no terminator. Headline and
        // symbols below are appended as C strings and do need one.
        lines.push_back("piece " + std::to_string(requestId) + " " + std::to_string(id) + " " +
                        std::to_string(offset) + " '" + std::string(bytes, length) + "'");
    }
    void OnHeadline(std::uint32_t requestId, std::uint32_t id, std::int32_t time,
                    std::uint32_t bodySize, std::int32_t category, const char* headline,
                    const char* symbols) override
    {
        lines.push_back("headline " + std::to_string(requestId) + " " + std::to_string(id) + " " +
                        std::to_string(time) + " " + std::to_string(bodySize) + " " +
                        std::to_string(category) + " '" + headline + "' '" + symbols + "'");
    }
    void OnIdList(std::uint32_t requestId, const std::vector<std::uint32_t>& ids) override
    {
        std::string line = "ids " + std::to_string(requestId);
        for (std::uint32_t id : ids)
            line += " " + std::to_string(id);
        lines.push_back(line);
    }
};

// A packet and the calls it must lead to. Empty lines mean the receiver must not be called at all.
struct DecodeRow
{
    const char* name;
    Bytes packet;
    std::vector<std::string> lines;
};

class NewsDecode : public ::testing::TestWithParam<DecodeRow>
{
};

Bytes TwoPiecesAfterALongOne()
{
    // Request 4, sub-type 1 for story pieces, three entries announced.
    simserver::WireWriter w = News(4, 1, 3);
    w.Int(9).Int(0).Word(2).Raw("ab", 2);
    // Where the next entry starts depends on this length, so reading stops here and the intact
    // third piece is lost too.
    w.Int(9).Int(2).Word(2049).Raw("cd", 2); // longer than a packet can hold
    w.Int(9).Int(4).Word(2).Raw("ef", 2);
    return w.Finish();
}

Bytes HeadlineWithLongTexts()
{
    simserver::WireWriter w = News(0, 2, 1);
    // Id -2 and body size -1 arrive as the unsigned values 4294967294 and 4294967295. Both texts
    // are longer than the 254 and 49 characters that are kept.
    w.Int(-2).Int(100).Int(-1).Int(19).Str(std::string(300, 'h')).Str(std::string(60, 's'));
    return w.Finish();
}

Bytes PiecesCutShort()
{
    Bytes packet = newstest::Piece(1, 5, 0, "abcdef");
    // Four of the piece's six bytes remain. The length in the header is lowered to match, so only
    // the piece's own length is wrong and the piece is dropped whole. Writing one length byte is
    // enough because the packet is shorter than 256 bytes.
    packet.resize(packet.size() - 2);
    packet[0] = static_cast<std::uint8_t>(packet.size());
    return packet;
}

} // namespace

TEST(NewsRequests, MatchTheirGoldenBytes)
{
    // One buffer serves all the requests, so each result is copied before the next is built.
    char buffer[CPacket::kMaxPacket];
    EXPECT_EQ(Copy(pkgNewsReq::BuildHeadlineQuery(buffer, 7, "IBM", 9, pkgNewsReq::kNoneShown)),
              (Bytes{0x19, 0x00, 0x46,          // length 25, type 70
                     0x00, 0x00, 0x00, 0x00,    // always 0
                     0x07, 0x00, 0x00, 0x00,    // request id
                     0x01, 0x0B,                // headline query, constant 11
                     0x03, 'I',  'B',  'M',     // symbol filter
                     0x09, 0x00, 0x00, 0x00,    // category filter
                     0xFF, 0xFF, 0xFF, 0xFF})); // nothing shown yet
    // Four distinct bytes show the order: 0x01020304 goes out lowest byte first as 04 03 02 01.
    const std::uint32_t one[] = {0x01020304};
    EXPECT_EQ(Copy(pkgNewsReq::BuildItemRequest(buffer, pkgNewsReq::kBodies, 0, one)),
              (Bytes{0x11, 0x00, 0x46, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, //
                     0x02, 0x01, 0x04, 0x03, 0x02, 0x01}));
    const std::uint32_t two[] = {5, 0xFFFFFFFE};
    // After the request id come the kind, 3, the number of ids, 2, and the ids. The length is 3 +
    // 4 + 4 + 2 + 8 = 21, or 0x15.
    EXPECT_EQ(Copy(pkgNewsReq::BuildItemRequest(buffer, pkgNewsReq::kListed, 0x100, two)),
              (Bytes{0x15, 0x00, 0x46, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, //
                     0x03, 0x02, 0x05, 0x00, 0x00, 0x00, 0xFE, 0xFF, 0xFF, 0xFF}));
}

TEST_P(NewsDecode, GivesTheEntriesThePacketHolds)
{
    Recorder recorder;
    pkgNews::Read(newstest::Chars(GetParam().packet), recorder);
    EXPECT_EQ(recorder.lines, GetParam().lines);
}

// Counts of 128 and 255, which would be negative in a signed byte, give no entries even though one
// id follows. Ids and offsets stay unsigned: 0xFFFFFFF0 is reported as 4294967280. The case names
// become test names, so they hold letters and digits only.
INSTANTIATE_TEST_SUITE_P(
    Packets, NewsDecode,
    ::testing::Values(
        DecodeRow{"StoryPieces", newstest::Piece(3, 9, 700, "text"), {"piece 3 9 700 'text'"}},
        DecodeRow{"Headline",
                  newstest::Headline(0, 12, "IBM,MSFT", 10, "Cut", 4000),
                  {"headline 0 12 1236263415 4000 10 'Cut' 'IBM,MSFT'"}},
        DecodeRow{"IdList", newstest::IdList(6, {30, 29, 0xFFFFFFFF}), {"ids 6 30 29 4294967295"}},
        DecodeRow{"UnknownSubTypeIsIgnored", News(6, 4, 1).Int(30).Finish(), {}},
        DecodeRow{"CountOf128GivesNothing", News(6, 3, 128).Int(30).Finish(), {}},
        DecodeRow{"CountOf255GivesNothing", News(6, 2, 255).Int(30).Finish(), {}},
        DecodeRow{"ALongPieceEndsThePacket", TwoPiecesAfterALongOne(), {"piece 4 9 0 'ab'"}},
        DecodeRow{"TextsAreCutToTheirFields",
                  HeadlineWithLongTexts(),
                  {"headline 0 4294967294 100 4294967295 19 '" + std::string(254, 'h') + "' '" +
                   std::string(49, 's') + "'"}},
        DecodeRow{"APacketCutShortEndsWhereItDoes", PiecesCutShort(), {}},
        DecodeRow{"ANegativeOffsetArrivesUnsigned",
                  newstest::Piece(0, 1, 0xFFFFFFF0, "x"),
                  {"piece 0 1 4294967280 'x'"}}),
    [](const auto& row) { return std::string(row.param.name); });
