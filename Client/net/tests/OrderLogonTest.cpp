/*
 * Checks the packets that open and keep an order connection, the parsing of the logon reply, the
 * heartbeat timing and the reading of the server list. Reply tests build a reply with
 * AcceptedReply, may shorten it with Cut and hand it to Parse; the offsets in BuiltReply tell
 * where to cut. Heartbeat tests pass the time in as plain millisecond numbers, so none of them
 * waits. The server list test writes to the configuration of the shared CSystem object and has to
 * blank its keys again at the end.
 */
#include "OrderLogon.h"

#include "CPacket.h"
#include "CSystem.h"
#include "OrderHeartBeat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The length word counts itself, so it is the size of the whole packet: a logout is 4, 0, 3, 0,
// four bytes. Copying frees the buffer for the next packet.
Bytes Copy(const char* packet)
{
    uint16_t length = 0;
    std::memcpy(&length, packet, 2);
    return Bytes(packet, packet + length);
}

// A reply cut after its first n bytes, with the length word saying so.
Bytes Cut(Bytes bytes, size_t n)
{
    // n must be at least 2 to leave room for the length word; a value beyond the current size
    // would pad with zeros instead of cutting.
    bytes.resize(n);
    const auto length = static_cast<uint16_t>(n);
    std::memcpy(bytes.data(), &length, 2);
    return bytes;
}

struct ReplyParts
{
    int quoteServers = 2;
    bool block1 = true;
    bool block2 = true;
    bool block3 = true;
    std::string credential = "cred";
};

// An accepted logon reply, and the offsets where its optional blocks start.
struct BuiltReply
{
    Bytes bytes;
    size_t block1 = 0, block2 = 0, block3 = 0;
};

BuiltReply AcceptedReply(const ReplyParts& parts = {})
{
    char buffer[CPacket::kMaxPacket];
    CPacket pkt;
    pkt.Start(buffer, 0);
    pkt.PutWord(2);
    pkt.PutByte(1);
    pkt.PutInt(77);   // trader id
    pkt.PutInt(0x31); // flag word
    pkt.PutInt(5);    // branch
    pkt.PutInt(1'700'000'000);
    pkt.PutWord(2023);
    pkt.PutByte(11);
    pkt.PutByte(14);
    pkt.PutByte(22);
    pkt.PutByte(13);
    pkt.PutByte(20);
    pkt.PutStr("Welcome");
    pkt.PutByte(9);
    pkt.PutInt(-1);
    pkt.PutByte(parts.quoteServers);
    for (int i = 0; i < parts.quoteServers; ++i)
    {
        // Entries differ by index so that a mix-up shows: entry 1 gets kind 21, address 0x01000080
        // and port 7001. Each takes 1 + 4 + 2 = 7 bytes.
        pkt.PutByte(20 + i % 2);
        pkt.PutInt(0x0100007F + i);
        pkt.PutWord(7000 + i);
    }
    BuiltReply built;
    // Taken before the flag is tested, so the offset is set even when the block is left out.
    built.block1 = pkt.GetLen();
    if (parts.block1)
    {
        // This block is 2 + 2 + 3 * 8 = 28 bytes, so a cut at offset 27 leaves it one byte short.
        pkt.PutWord(3);
        pkt.PutWord(4);
        pkt.PutDouble(1.5);
        pkt.PutDouble(2.5);
        pkt.PutDouble(0.75);
    }
    built.block2 = pkt.GetLen();
    if (parts.block2)
    {
        pkt.PutStr("FIRM");
        pkt.PutStr(parts.credential.c_str());
    }
    built.block3 = pkt.GetLen();
    if (parts.block3)
    {
        pkt.PutWord(0x0226);
        pkt.PutInt(0x2000);
        pkt.PutInt(2);
        pkt.PutInt(3);
    }
    char* done = pkt.Finish();
    EXPECT_NE(done, nullptr);
    built.bytes = Copy(done);
    return built;
}

// The parser gets no size besides the length word in the bytes, so a shortened reply needs that
// word rewritten first, as Cut does.
bool Parse(const Bytes& bytes, net::LogonReply& reply)
{
    return net::ParseLogonReply(reinterpret_cast<const char*>(bytes.data()), reply);
}

TEST(OrderLogon, LogonPacketCarriesEveryFieldInOrder)
{
    net::LogonRequest request;
    request.firm = "ACME";
    request.user = "jdoe";
    request.password = "xyz";
    request.heartBeatSec = 15;
    request.localAddr = 0x0100007F;
    request.clientVersion = 0x0305;
    request.clientValue = 0x11223344;
    request.openOrdersOnly = true;
    char buffer[CPacket::kMaxPacket];
    CPacket pkt;
    const Bytes got = Copy(net::BuildLogon(pkt, buffer, request));
    // Firm and user travel as one text joined by a dot, 4 + 1 + 4 = 9 characters. Numbers go low
    // byte first, so version 0x0305 appears as 5, 3. The last eleven bytes stay zero for this
    // request.
    const Bytes want = {41,   0,   100, 0,   9,  'A',  'C', 'M', 'E', '.', 'j', 'd',  'o',  'e',
                        3,    'x', 'y', 'z', 15, 0x7F, 0,   0,   1,   5,   3,   0x44, 0x33, 0x22,
                        0x11, 1,   0,   0,   0,  0,    0,   0,   0,   0,   0,   0,    0};
    EXPECT_EQ(got, want);
}

TEST(OrderLogon, ConnectionPacketsAreLaidOutAsTheServerReadsThem)
{
    char buffer[CPacket::kMaxPacket];
    CPacket pkt;
    EXPECT_EQ(Copy(net::BuildLogout(pkt, buffer)), (Bytes{4, 0, 3, 0}));
    EXPECT_EQ(Copy(net::BuildHeartBeat(pkt, buffer, 0x01020304)), (Bytes{8, 0, 7, 0, 4, 3, 2, 1}));
    EXPECT_EQ(Copy(net::BuildQuoteAddrRequest(pkt, buffer)), (Bytes{7, 0, 9, 0, 2, 20, 21}));
    EXPECT_EQ(Copy(net::BuildCommand(pkt, buffer, "ab")), (Bytes{7, 0, 0xF4, 1, 2, 'a', 'b'}));
}

TEST(OrderLogon, AcceptedReplyFillsEveryField)
{
    net::LogonReply reply;
    ASSERT_TRUE(Parse(AcceptedReply().bytes, reply));
    EXPECT_TRUE(reply.accepted);
    EXPECT_EQ(reply.traderId, 77);
    EXPECT_EQ(reply.traderFlags, 0x31);
    EXPECT_EQ(reply.branchId, 5);
    EXPECT_EQ(reply.serverTime, 1'700'000'000);
    EXPECT_EQ((std::vector<int>{reply.year, reply.month, reply.day, reply.hour, reply.minute,
                                reply.second}),
              (std::vector<int>{2023, 11, 14, 22, 13, 20}));
    EXPECT_EQ(reply.notice, "Welcome");
    ASSERT_EQ(reply.quoteServers.size(), 2u);
    EXPECT_EQ(reply.quoteServers[1].kind, 21);
    EXPECT_EQ(reply.quoteServers[1].addr, 0x01000080u);
    EXPECT_EQ(reply.quoteServers[1].port, 7001);
    EXPECT_TRUE(reply.hasTradingParams);
    EXPECT_EQ(reply.priceMultiplier, 3);
    EXPECT_EQ(reply.overnightMultiplier, 4);
    EXPECT_EQ(reply.orderCharge, 0.75);
    EXPECT_EQ(reply.firm, "FIRM");
    EXPECT_EQ(reply.quoteCredential, "cred");
    EXPECT_EQ(reply.serverVersion, 0x0226);
    EXPECT_EQ(reply.rights, (std::array<int32_t, 3>{0x2000, 2, 3}));
}

TEST(OrderLogon, RefusedReplyCarriesItsReason)
{
    char buffer[64];
    CPacket pkt;
    pkt.Start(buffer, sizeof buffer);
    pkt.PutWord(2);
    pkt.PutByte(0);
    pkt.PutStr("Invalid user");
    net::LogonReply reply;
    ASSERT_TRUE(Parse(Copy(pkt.Finish()), reply));
    EXPECT_FALSE(reply.accepted);
    EXPECT_EQ(reply.reason, "Invalid user");
    // A refusal whose reason is cut off stays a refusal.
    ASSERT_TRUE(Parse(Bytes{5, 0, 2, 0, 0}, reply));
    EXPECT_FALSE(reply.accepted);
    // Without the accepted byte there is no answer to read, so parsing fails; with just that byte,
    // as in the case above, it succeeds.
    EXPECT_TRUE(Parse(Bytes{4, 0, 2, 0}, reply) == false);
}

TEST(OrderLogon, CredentialKeepsNineteenCharacters)
{
    ReplyParts parts;
    parts.credential = std::string(40, 'c');
    net::LogonReply reply;
    ASSERT_TRUE(Parse(AcceptedReply(parts).bytes, reply));
    EXPECT_EQ(reply.quoteCredential, std::string(19, 'c'));
    // Finding the version block shows that the parser steps over all 40 characters on the wire,
    // not just the 19 it keeps.
    EXPECT_TRUE(reply.hasVersion);
}

TEST(OrderLogon, MoreThanAHundredQuoteServersKeepsTheFirstHundred)
{
    ReplyParts parts;
    // The largest count one byte can hold; with 100 kept, 155 are dropped.
    parts.quoteServers = 255;
    net::LogonReply reply;
    ASSERT_TRUE(Parse(AcceptedReply(parts).bytes, reply));
    ASSERT_EQ(reply.quoteServers.size(), 100u);
    EXPECT_EQ(reply.droppedServers, 155);
    EXPECT_EQ(reply.quoteServers[99].port, 7099);
    // The blocks behind the list are still found.
    EXPECT_TRUE(reply.hasTradingParams);
    EXPECT_TRUE(reply.hasVersion);
}

struct CutRow
{
    const char* name;
    // Where to cut: the start of optional block 1, 2 or 3 (0-2) or the end (3), plus an
    // offset; -1 keeps the whole reply.
    int block;
    int offset;
    // Whether the reply is built with the blocks behind the first.
    bool later;
    bool ok;
    bool block1, block2, block3;
};

class LogonReplyCut : public testing::TestWithParam<CutRow>
{
};

TEST_P(LogonReplyCut, ReadsOnlyTheBlocksThatAreAllThere)
{
    const CutRow& row = GetParam();
    ReplyParts parts;
    parts.block2 = parts.block3 = row.later;
    const BuiltReply full = AcceptedReply(parts);
    const size_t starts[] = {full.block1, full.block2, full.block3, full.bytes.size()};
    // A negative offset wraps when cast to size_t and the unsigned sum wraps back, so -20 still
    // lands 20 bytes before the start.
    const size_t at =
        row.block < 0 ? full.bytes.size() : starts[row.block] + static_cast<size_t>(row.offset);
    net::LogonReply reply;
    EXPECT_EQ(Parse(Cut(full.bytes, at), reply), row.ok);
    if (!row.ok)
        return;
    EXPECT_EQ(reply.hasTradingParams, row.block1);
    EXPECT_EQ(reply.hasFirm, row.block2);
    EXPECT_EQ(reply.hasVersion, row.block3);
    if (!row.block3)
    {
        EXPECT_EQ(reply.serverVersion, 0);
    }
}

// A cut in the required part fails the parse; a cut in an optional block loses just that block and
// those behind it. At -20 the cut falls right after the notice, because 1 + 4 + 1 + 2 * 7 = 20
// bytes lie between it and block 1. At -3 the last server loses its port and one address byte.
INSTANTIATE_TEST_SUITE_P(
    OrderLogon, LogonReplyCut,
    testing::Values(CutRow{"Whole", -1, 0, true, true, true, true, true},
                    CutRow{"InsideTheFixedPart", 0, -20, true, false, false, false, false},
                    CutRow{"InsideTheQuoteList", 0, -3, true, false, false, false, false},
                    CutRow{"NoOptionalBlocks", 0, 0, true, true, false, false, false},
                    CutRow{"TradingParamsOneByteShort", 0, 27, false, true, false, false, false},
                    CutRow{"OnlyTradingParams", 1, 0, true, true, true, false, false},
                    CutRow{"CredentialCutShort", 2, -2, true, true, true, false, false},
                    CutRow{"VersionBlockOneByteShort", 3, -1, true, true, true, true, false},
                    CutRow{"VersionBlockHalfThere", 2, 5, true, true, true, true, false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(OrderHeartBeat, SendsOnSilenceAndDropsAfterTheMissLimit)
{
    OrderHeartBeat beat;
    beat.OnLogon(1000);
    // Interval 10 s, miss limit 3.
    EXPECT_EQ(beat.Check(5000, 10, 3, true), OrderHeartBeat::kNothing);
    // With the last argument false nothing is sent and the clock is not restarted: the same moment
    // with true still finds 10001 ms of silence.
    EXPECT_EQ(beat.Check(11001, 10, 3, false), OrderHeartBeat::kNothing);
    // The first silence restarts the clock at 11001.
    EXPECT_EQ(beat.Check(11001, 10, 3, true), OrderHeartBeat::kSend);
    EXPECT_EQ(beat.GetLastReceive(), 11001u);
    EXPECT_EQ(beat.Check(21002, 10, 3, true), OrderHeartBeat::kSend);
    // Later heartbeats leave the clock at 11001, so one second after the last one the silence is
    // 11001 ms and another is due.
    EXPECT_EQ(beat.Check(22002, 10, 3, true), OrderHeartBeat::kSend);
    EXPECT_EQ(beat.Check(41001, 10, 3, true), OrderHeartBeat::kSend);
    // The limit is 3 * 10 s = 30000 ms after 11001 and must be exceeded: 41001 is exactly on it,
    // 41002 is past it. The missed result does not count as sent.
    EXPECT_EQ(beat.Check(41002, 10, 3, true), OrderHeartBeat::kMissed);
    EXPECT_EQ(beat.GetSent(), 4);
    // An answer resets the silence.
    beat.OnReceive(50000);
    EXPECT_EQ(beat.Check(59000, 10, 3, true), OrderHeartBeat::kNothing);
}

TEST(OrderHeartBeat, WithoutAMissLimitKeepsSendingAndWithoutAnIntervalDoesNothing)
{
    OrderHeartBeat beat;
    beat.OnLogon(0);
    // The first heartbeat restarts the clock; from then on every tick past it sends one.
    EXPECT_EQ(beat.Check(2000, 1, 0, true), OrderHeartBeat::kSend);
    // 3001 is the first millisecond more than 1 s after the restart at 2000. A limit of 0 gives no
    // missed result even after minutes of silence.
    for (uint64_t now = 3001; now < 600000; now += 1000)
        ASSERT_EQ(beat.Check(now, 1, 0, true), OrderHeartBeat::kSend) << now;
    OrderHeartBeat off;
    off.OnLogon(0);
    EXPECT_EQ(off.Check(600000, 0, 3, true), OrderHeartBeat::kNothing);
}

TEST(OrderHeartBeat, LogonWaitIsTheMissWindowAndAtLeastThirtySeconds)
{
    OrderHeartBeat beat;
    beat.OnConnected(1000);
    // 5 * 2 = 10 s is below the floor, so 30 s count from the connect at 1000, and 31000 is not
    // yet over. With 20 * 3 = 60 s the product decides, and 61000 is the last moment in time.
    EXPECT_FALSE(beat.LogonTimedOut(31000, 5, 2));
    EXPECT_TRUE(beat.LogonTimedOut(31001, 5, 2));
    EXPECT_TRUE(beat.LogonTimedOut(31001, 0, 0));
    EXPECT_FALSE(beat.LogonTimedOut(61000, 20, 3));
    EXPECT_TRUE(beat.LogonTimedOut(61001, 20, 3));
}

TEST(OrderLogon, ServerListFallsBackToTheEmptyKeyOnlyForTheFirstEntry)
{
    CSystem& sys = GetSystem();
    sys.WriteCfgStr("SERVERS", "0", "");
    sys.WriteCfgStr("SERVERS", "1", "");
    sys.WriteCfgStr("SERVERS", "", "fallback|9000|1");
    net::OrderServerAddr entry;
    ASSERT_TRUE(net::ReadOrderServerAddr(0, entry));
    EXPECT_EQ(entry.host, "fallback");
    EXPECT_EQ(entry.port, 9000);
    EXPECT_FALSE(net::ReadOrderServerAddr(1, entry));

    // The fallback record is still stored here, which shows that a record under key 0 goes before
    // it. Fields after the port may be absent, as in the second record.
    sys.WriteCfgStr("SERVERS", "0", "10.0.0.1|7001|0|q1|1|q2|2");
    sys.WriteCfgStr("SERVERS", "1", "host.example|7002");
    ASSERT_TRUE(net::ReadOrderServerAddr(0, entry));
    EXPECT_EQ(entry.host, "10.0.0.1");
    EXPECT_EQ(entry.port, 7001);
    ASSERT_TRUE(net::ReadOrderServerAddr(1, entry));
    EXPECT_EQ(entry.host, "host.example");
    EXPECT_EQ(entry.port, 7002);
    EXPECT_FALSE(net::ParseOrderServerAddr("|7000", entry));
    for (const char* key : {"0", "1", ""})
        sys.WriteCfgStr("SERVERS", key, "");
}

} // namespace
