/*
 * Packs deals and traders into byte buffers with CPacket, decodes the bytes into fresh records and
 * checks which values survive. Helpers fill a deal, split it into 1034 messages and compare two
 * deals; the tests chain them as fill, encode, attach a reader, decode, compare. Each reader
 * starts past the header bytes, so the position it is given must match the form of the message.
 * Some tests change a field or build a message by hand to pin down how absent values, another
 * deal's block and a short entry are decoded.
 */
#include "CPacket.h"
#include "st_Deal.h"
#include "st_Trader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A deal of its own pool records, freed with its paths when the test ends.
struct OwnedDeal
{
    OwnedDeal() : deal(NewDeal()) {}
    ~OwnedDeal() { FreeDeal(deal); }
    // Not copyable: two owners would pass the same deal to FreeDeal twice.
    OwnedDeal(const OwnedDeal&) = delete;
    OwnedDeal& operator=(const OwnedDeal&) = delete;
    st_Deal* operator->() const { return deal; }
    st_Deal& operator*() const { return *deal; }
    st_Deal* deal;
};

// Fills each field that ExpectSameBody compares, every one with a different value, so a field that
// is skipped or swapped on the wire shows up.
void SetDeal(st_Deal& deal)
{
    deal.DealId = 42;
    deal.Brid = 3;
    // The twelve low bits are set so that the optional values go into the message; a test that
    // wants them absent sets the word to 0 afterwards.
    deal.flag = 0xFFF;
    std::strcpy(deal.name, "GOLD");
    deal.defaultdeal = 7;
    deal.sharelmt = 500;
    deal.shareadj = 0.0035;
    deal.limitadj = 0.25;
    deal.mktadj = 1.5;
    deal.valadj = 0.1;
    deal.baseshare = 100;
    deal.basecharge = 4.95;
    deal.sharecap = 1000;
    deal.sharecap1 = 2000;
    deal.shareadj1 = 0.002;
    deal.commcap = 25.0;
    deal.mnicomm = 1.0;
    deal.symbolfee = 0.33;
    std::strcpy(deal.note, "note text");
    deal.DealInt = 9;
}

// Leaves out the costs where n + type divides by 3, so flag words differ between paths: n = 0 sets
// types 1, 2, 4 and 5, while n = 1 sets types 1, 3 and 4 to 1.001, 3.001 and 4.001.
st_DealPath MakePath(int n)
{
    st_DealPath path{};
    // The remainder keeps the number to five digits. Names repeat from n = 100000 on, and the
    // comparison by name needs them distinct.
    std::snprintf(path.Path, sizeof path.Path, "R%d", n % 100000);
    for (int type = 1; type <= 5; ++type)
        if ((n + type) % 3 != 0)
            path.SetCost(type, true, n * 0.001 + type); // mostly not exact floats: 9-byte reals
    return path;
}

void AddPaths(st_Deal& deal, int count)
{
    for (int n = 0; n < count; ++n)
    {
        // Fill the record before AddPath: the assignment replaces the whole struct, its next link
        // included.
        auto* path = static_cast<st_DealPath*>(PathPool.Alloc());
        *path = MakePath(n);
        deal.AddPath(path, 1);
    }
}

// Reals are compared exactly, without a tolerance, so 0.0035 must come back as the same double.
// EXPECT rather than ASSERT lets one run report every differing field.
void ExpectSameBody(const st_Deal& a, const st_Deal& b)
{
    EXPECT_EQ(a.DealId, b.DealId);
    EXPECT_EQ(a.Brid, b.Brid);
    EXPECT_EQ(a.flag, b.flag);
    EXPECT_STREQ(a.name, b.name);
    EXPECT_EQ(a.defaultdeal, b.defaultdeal);
    EXPECT_EQ(a.sharelmt, b.sharelmt);
    EXPECT_EQ(a.shareadj, b.shareadj);
    EXPECT_EQ(a.limitadj, b.limitadj);
    EXPECT_EQ(a.mktadj, b.mktadj);
    EXPECT_EQ(a.valadj, b.valadj);
    EXPECT_EQ(a.baseshare, b.baseshare);
    EXPECT_EQ(a.basecharge, b.basecharge);
    EXPECT_EQ(a.sharecap, b.sharecap);
    EXPECT_EQ(a.sharecap1, b.sharecap1);
    EXPECT_EQ(a.shareadj1, b.shareadj1);
    EXPECT_EQ(a.commcap, b.commcap);
    EXPECT_EQ(a.mnicomm, b.mnicomm);
    EXPECT_EQ(a.symbolfee, b.symbolfee);
    EXPECT_STREQ(a.note, b.note);
    EXPECT_EQ(a.DealInt, b.DealInt);
}

// Every path of expected is in actual with the same flag word and the costs it sets
// (costTypes of them), and the two hold as many paths.
void ExpectSamePaths(const st_Deal& expected, const st_Deal& actual, int costTypes)
{
    // With distinct names, equal counts plus a hit for each expected path also rule out extra
    // ones.
    EXPECT_EQ(actual.CountPaths(), expected.CountPaths());
    for (const st_DealPath* p = expected.paths; p; p = p->next)
    {
        // Looked up by name because decoding can change the order of the list.
        const st_DealPath* q = actual.FindPath(p->Path);
        ASSERT_NE(q, nullptr) << p->Path;
        // The mask keeps only the compared costs: costTypes 4 gives 0x0F, 5 gives 0x1F.
        EXPECT_EQ(q->flag & ((1 << costTypes) - 1), p->flag & ((1 << costTypes) - 1)) << p->Path;
        for (int type = 1; type <= costTypes; ++type)
        {
            double want = 0;
            double got = 0;
            if (p->GetCost(type, want))
            {
                ASSERT_EQ(q->GetCost(type, got), 1) << p->Path << " type " << type;
                EXPECT_EQ(got, want) << p->Path << " type " << type;
            }
        }
    }
}

// Reads a packet as the dispatcher hands it on: after the type word and the bytes it reads
// itself.
CPacket ReaderAfter(const std::vector<char>& bytes, std::uint16_t position)
{
    // Positions count from the length word: 4 skips length and type, 5 one byte more, 6 also the
    // kind, and 7 the block count of a kind 1 message.
    CPacket in;
    in.Attach(bytes.data(), position);
    return in;
}

// The length word opens the message and counts its own two bytes. The buffers here have the full
// packet size, so this is the only way to tell where the message ends.
std::uint16_t LengthOf(const std::vector<char>& bytes)
{
    std::uint16_t length;
    std::memcpy(&length, bytes.data(), 2);
    return length;
}

// The 1034 messages of a deal, as the deal view sends them.
std::vector<std::vector<char>> EncodeInBlocks(const st_Deal& deal)
{
    std::vector<std::vector<char>> packets;
    // One buffer serves all messages, so each is copied out, cut to its length, before Start
    // begins the next.
    std::vector<char> buffer(CPacket::kMaxPacket);
    CPacket pkt;
    pkt.Start(buffer.data(), 0);
    // The result is the first path still to be sent, or null when this message took them all.
    st_DealPath* next = deal.EncodePaths(pkt, 6);
    EXPECT_FALSE(pkt.HasError());
    packets.emplace_back(buffer.begin(), buffer.begin() + LengthOf(buffer));
    while (next)
    {
        pkt.Start(buffer.data(), 0);
        st_DealPath* after = deal.EncodePathBlock(next, pkt);
        EXPECT_FALSE(pkt.HasError());
        EXPECT_NE(after, next) << "a block that sends no path never ends";
        // EXPECT_NE only records the failure; this break is what keeps the loop from running
        // forever.
        if (after == next)
            break;
        next = after;
        packets.emplace_back(buffer.begin(), buffer.begin() + LengthOf(buffer));
    }
    return packets;
}

} // namespace

TEST(DealWire, WholeDealMessageRoundTripsItsFieldsAndFourCostsPerPath)
{
    OwnedDeal original;
    SetDeal(*original);
    AddPaths(*original, 6);

    std::vector<char> buffer(CPacket::kMaxPacket);
    CPacket pkt;
    pkt.Start(buffer.data(), 0);
    ASSERT_EQ(original->Encode(pkt, 5), 1);
    ASSERT_FALSE(pkt.HasError());
    std::uint16_t type;
    std::memcpy(&type, buffer.data() + 2, 2);
    EXPECT_EQ(type, 1033);

    CPacket in = ReaderAfter(buffer, 5);
    OwnedDeal decoded;
    ASSERT_EQ(decoded->Decode(in, 5), 1);
    // The read position has reached the message length, so the decoder left no bytes over.
    EXPECT_EQ(in.GetLen(), in.GetLength());
    ExpectSameBody(*original, *decoded);
    ExpectSamePaths(*original, *decoded, 4);
    EXPECT_STREQ(decoded->paths->Path, "R5") << "the decoder prepends: the last path comes first";
}

TEST(DealWire, AbsentOptionalValuesDecodeAsUnset)
{
    OwnedDeal original;
    SetDeal(*original);
    original->flag = 0;
    std::vector<char> buffer(CPacket::kMaxPacket);
    CPacket pkt;
    pkt.Start(buffer.data(), 0);
    original->Encode(pkt, 5);

    CPacket in = ReaderAfter(buffer, 5);
    OwnedDeal decoded;
    // 77 is neither the original's 2000 nor the unset value -1, so finding it later proves that
    // the decoder did not write the field.
    decoded->sharecap1 = 77;
    ASSERT_EQ(decoded->Decode(in, 5), 1);
    EXPECT_EQ(decoded->sharelmt, -1);
    EXPECT_EQ(decoded->shareadj, -1.0);
    EXPECT_EQ(decoded->sharecap, -1);
    EXPECT_EQ(decoded->valadj, -1.0);
    EXPECT_EQ(decoded->mnicomm, -1.0);
    EXPECT_EQ(decoded->sharecap1, 77) << "left as it was";
    EXPECT_EQ(decoded->symbolfee, 0.33);
}

// Guards the split of a deal's paths: no packet may outgrow 2,048 bytes and every path must
// arrive, and the first message must announce the number of messages actually sent.
TEST(DealWire, TwoHundredPathsSplitIntoPacketsWithinTheLimitAndDecodeToTheSameDeal)
{
    OwnedDeal original;
    SetDeal(*original);
    AddPaths(*original, 200);

    std::vector<std::vector<char>> packets = EncodeInBlocks(*original);
    ASSERT_GE(packets.size(), 4u);
    for (const auto& bytes : packets)
        EXPECT_LE(bytes.size(), CPacket::kMaxPacket);
    // The count includes the first message itself. The cast matters where char is signed, as a
    // count above 127 would turn negative.
    EXPECT_EQ(static_cast<std::uint8_t>(packets[0][6]), packets.size())
        << "the block count of the first message";

    OwnedDeal decoded;
    CPacket first = ReaderAfter(packets[0], 7);
    ASSERT_EQ(decoded->DecodeWithPaths(first, 6), 1);
    EXPECT_EQ(first.GetLen(), first.GetLength());
    // Later blocks go into the same deal, which needs its id from the first message before
    // DecodePaths accepts them.
    for (std::size_t n = 1; n < packets.size(); ++n)
    {
        EXPECT_EQ(packets[n][5], 2) << "kind 2";
        CPacket more = ReaderAfter(packets[n], 6);
        ASSERT_EQ(decoded->DecodePaths(more), 1);
        EXPECT_EQ(more.GetLen(), more.GetLength());
        // Offset 10 is the block's path count, four bytes after the reader's start at 6.
        EXPECT_LE(packets[n][10], st_Deal::kPathsPerBlock);
    }
    ExpectSameBody(*original, *decoded);
    ExpectSamePaths(*original, *decoded, 5);
}

// The body still has to travel when there are no paths: EncodePaths returns null at once, and its
// message announces one block and ends in a zero count.
TEST(DealWire, DealWithoutPathsSendsOneBlockOfNoPaths)
{
    OwnedDeal original;
    SetDeal(*original);
    std::vector<std::vector<char>> packets = EncodeInBlocks(*original);
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0][6], 1);
    EXPECT_EQ(packets[0].back(), 0) << "path count";
}

TEST(DealWire, PathBlockOfAnotherDealIsRefused)
{
    OwnedDeal original;
    SetDeal(*original);
    AddPaths(*original, 80);
    std::vector<std::vector<char>> packets = EncodeInBlocks(*original);
    ASSERT_GE(packets.size(), 2u);

    OwnedDeal other;
    // The blocks carry deal 42, so 43 must make DecodePaths return 0 and leave the path list
    // empty.
    other->DealId = 43;
    CPacket more = ReaderAfter(packets[1], 6);
    EXPECT_EQ(other->DecodePaths(more), 0);
    EXPECT_EQ(other->paths, nullptr);
}

TEST(DealWire, EntryWhoseLengthCoversFourCostsLeavesTheFifthUnset)
{
    // Kind 1 message after its count byte: body length, body, one entry of a path that sets
    // all five costs but whose length byte ends after the fourth.
    std::vector<char> buffer(CPacket::kMaxPacket);
    CPacket pkt;
    pkt.Start(buffer.data(), 0);
    pkt.PutWord(1034);
    pkt.PutByte(1);
    pkt.PutByte(1);
    pkt.PutByte(1);
    OwnedDeal body;
    SetDeal(*body);
    body->flag = 0;
    std::vector<char> bodyBytes(CPacket::kMaxPacket);
    CPacket bodyPkt;
    bodyPkt.Start(bodyBytes.data(), 0);
    body->Encode(bodyPkt, 6); // type, sub-code, body, count 0
    // Takes off length, type, sub-code and the closing path count, which leaves the body alone; it
    // starts at offset 5 of that message.
    std::uint16_t bodyLength = static_cast<std::uint16_t>(LengthOf(bodyBytes) - 2 - 2 - 1 - 1);
    pkt.PutWord(bodyLength);
    for (int n = 0; n < bodyLength; ++n)
        pkt.PutByte(bodyBytes[5 + n]);
    pkt.PutByte(1);
    // 1 + 5 + 20 = 26 bytes. The values 1 to 4 are exact as floats, hence the 5-byte form; a value
    // such as 1.001 would take 9 and break this sum.
    pkt.PutByte(1 + 5 + 4 * 5); // flag, "ARCA", four 5-byte reals
    // All five cost bits are set although only four costs follow, so the decoder has to go by the
    // entry length.
    pkt.PutByte(0x1F);
    pkt.PutStr("ARCA");
    for (int type = 1; type <= 4; ++type)
        pkt.PutReal(type);
    ASSERT_NE(pkt.Finish(), nullptr);

    CPacket in = ReaderAfter(buffer, 7);
    OwnedDeal decoded;
    ASSERT_EQ(decoded->DecodeWithPaths(in, 6), 1);
    ASSERT_NE(decoded->FindPath("ARCA"), nullptr);
    // Costs are stored from index 0, so type 4 is cost[3] and type 5 is cost[4].
    EXPECT_EQ(decoded->FindPath("ARCA")->cost[3], 4.0);
    EXPECT_EQ(decoded->FindPath("ARCA")->cost[4], -1.0);
}

// Encoding with mask 0xC002 writes 14 bytes, room for the id and "JOE" only, yet the mask read
// back is 0xC003: the high bits stay and bit 0 is added for the id.
TEST(TraderWire, MainFormKeepsAnnouncedBitsButCarriesOnlyTheFirstElevenFields)
{
    st_Trader trader{};
    trader.TraderId = 5;
    std::strcpy(trader.LoginName, "JOE");
    trader.TraderRights[0] = 0x1234;
    trader.MasterTrader = 9;
    std::vector<char> buffer(CPacket::kMaxPacket);
    CPacket pkt;
    pkt.Start(buffer.data(), 0);
    pkt.PutWord(1100);
    trader.Encode(pkt, 0xC002);
    ASSERT_NE(pkt.Finish(), nullptr);
    // length, type, mask, id, login name: nothing of the rights words or the master id.
    EXPECT_EQ(LengthOf(buffer), 2 + 2 + 2 + 4 + 1 + 3);

    CPacket in = ReaderAfter(buffer, 4);
    EXPECT_EQ(in.GetWord(), 0xC003);
}

// The id 77 follows the mask in the message, but with no bit set Decode must leave it unread and
// the trader at zero.
TEST(TraderWire, ZeroMaskReadsNothing)
{
    std::vector<char> buffer(CPacket::kMaxPacket);
    CPacket pkt;
    pkt.Start(buffer.data(), 0);
    pkt.PutWord(1000);
    pkt.PutWord(0);
    pkt.PutInt(77);
    ASSERT_NE(pkt.Finish(), nullptr);
    CPacket in = ReaderAfter(buffer, 4);
    st_Trader decoded{};
    EXPECT_EQ(decoded.Decode(in), 0u);
    EXPECT_EQ(decoded.TraderId, 0);
    EXPECT_EQ(decoded.RecvMask, 0u);
}
