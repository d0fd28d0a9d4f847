/*
 * Exercises packet framing inside one node and the movement of bytes between a queue and a node. A
 * packet starts with a two-byte length that counts itself, and 2 to 2048 is the range a node
 * accepts. Helpers build packets and raw nodes, so a test can cut a byte stream at any point. The
 * later tests consume a packet first, then let the queue top up the node, and compare the unread
 * bytes with what the stream should hold.
 */
#include "CPacketQueue.h"

#include "CPacketNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// A packet of the given total length whose body bytes count up from seed.
std::vector<char> Packet(uint16_t length, char seed = 'a')
{
    // At least two bytes are allocated so the length word fits even for the invalid lengths 0 and
    // 1, which the refusal tests need.
    std::vector<char> p(std::max<uint16_t>(length, 2));
    std::memcpy(p.data(), &length, 2);
    for (size_t i = 2; i < p.size(); ++i)
    {
        // The offset includes the length word, so with seed 'a' the first body byte is 'c'. In
        // long packets the values wrap every 256 bytes.
        p[i] = static_cast<char>(seed + i);
    }
    return p;
}

// A node holding exactly these raw bytes.
CPacketNode* NodeWith(const std::vector<char>& bytes)
{
    CPacketNode* node = AllocPacketNode();
    // The bytes go in unframed, which lets a test place partial or malformed packets. Nothing
    // checks the size here, so callers must stay within the node's 2048 bytes.
    std::copy(bytes.begin(), bytes.end(), node->Tail());
    node->AddFill(static_cast<uint16_t>(bytes.size()));
    return node;
}

std::vector<char> Unread(CPacketNode* node)
{
    return std::vector<char>(node->Data(), node->Data() + node->DataLength());
}

// Nodes come from AllocPacketNode and so go back through FreePacketNode, not delete. unique_ptr
// skips the deleter for null, so an empty PopHead result can be wrapped as well.
struct NodeDeleter
{
    void operator()(CPacketNode* node) const { FreePacketNode(node); }
};
using NodePtr = std::unique_ptr<CPacketNode, NodeDeleter>;

TEST(PacketNode, FullSizePacketFillsANodeAndNothingFitsBehindIt)
{
    NodePtr node(AllocPacketNode());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->FreeSpace(), 2048);
    EXPECT_EQ(node->Append(Packet(2048).data()), 1);
    EXPECT_EQ(node->FreeSpace(), 0);
    EXPECT_EQ(node->Append(Packet(2).data()), 0);
    EXPECT_EQ(node->DataLength(), 2048);
}

TEST(PacketNode, RefusesToAppendWhatIsNoPacket)
{
    NodePtr node(AllocPacketNode());
    EXPECT_EQ(node->Append(Packet(1).data()), 0);
    // The buffer is larger than the length it claims, so even a copy of all 2049 bytes would read
    // within it.
    std::vector<char> tooLong(4096);
    const uint16_t length = 2049;
    std::memcpy(tooLong.data(), &length, 2);
    EXPECT_EQ(node->Append(tooLong.data()), 0);
    EXPECT_EQ(node->DataLength(), 0);
}

struct CutCase
{
    const char* name;
    std::vector<char> bytes;
    std::vector<uint16_t> packets; // lengths cut out, in order
    uint16_t left;                 // unread bytes afterwards
    bool frameError;
};

class PacketNodeCut : public testing::TestWithParam<CutCase>
{
};

TEST_P(PacketNodeCut, CutsWholePacketsOnly)
{
    const CutCase& c = GetParam();
    NodePtr node(NodeWith(c.bytes));
    std::vector<uint16_t> cut;
    // NextPkg returns null both when bytes are still missing and when the length is invalid; only
    // HasFrameError tells the two apart.
    while (const char* p = node->NextPkg())
    {
        uint16_t length;
        // Copied rather than cast, since a packet can start at an odd address after one of odd
        // length.
        std::memcpy(&length, p, 2);
        cut.push_back(length);
    }
    EXPECT_EQ(cut, c.packets);
    EXPECT_EQ(node->DataLength(), c.left);
    EXPECT_EQ(node->HasFrameError(), c.frameError);
}

std::vector<char> Concat(std::initializer_list<std::vector<char>> parts)
{
    std::vector<char> all;
    for (const auto& part : parts)
    {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// The length word is low byte first: {1, 8} is 1 + 8 * 256 = 2049, one above the limit. A bad
// length leaves its bytes unread, so the row with Packet(3) still ends with 4.
INSTANTIATE_TEST_SUITE_P(
    Lengths, PacketNodeCut,
    testing::Values(
        CutCase{"Empty", {}, {}, 0, false}, CutCase{"HalfALengthWord", {5}, {}, 1, false},
        CutCase{"ShortestPacket", {2, 0}, {2}, 0, false},
        CutCase{"IncompleteWaits", {10, 0, 'x'}, {}, 3, false},
        CutCase{"TwoThenIncomplete", Concat({Packet(4), Packet(6), {9, 0}}), {4, 6}, 2, false},
        CutCase{"LengthZeroIsAFramingError", Concat({Packet(3), {0, 0, 1, 2}}), {3}, 4, true},
        CutCase{"LengthOneIsAFramingError", {1, 0, 7, 7}, {}, 4, true},
        CutCase{"LengthAboveTheLimitIsAFramingError", {1, 8, 0, 0}, {}, 4, true}),
    [](const testing::TestParamInfo<CutCase>& row) { return std::string(row.param.name); });

TEST(PacketNode, CompactMovesUnreadBytesToTheStart)
{
    NodePtr node(NodeWith(Concat({Packet(4), {6, 0, 'z'}})));
    ASSERT_NE(node->NextPkg(), nullptr);
    node->Compact();
    // Of 7 bytes 4 were consumed; the 3 unread ones leave 2048 - 3 = 2045 free.
    EXPECT_EQ(node->FreeSpace(), 2045);
    EXPECT_EQ(Unread(node.get()), (std::vector<char>{6, 0, 'z'}));
}

TEST(PacketQueue, PushesAtEitherEndAndPopsFromTheHead)
{
    CPacketQueue queue;
    EXPECT_EQ(queue.PopHead(), nullptr);
    CPacketNode* a = NodeWith({'a'});
    CPacketNode* b = NodeWith({'b'});
    CPacketNode* c = NodeWith({'c'});
    // A second argument of 1 adds at the tail and 0 at the head, hence "cab".
    queue.Push(a, 1);
    queue.Push(b, 1);
    queue.Push(c, 0);
    EXPECT_EQ(queue.GetCount(), 3u);
    std::string order;
    while (NodePtr node{queue.PopHead()})
    {
        order += node->Data()[0];
    }
    EXPECT_EQ(order, "cab");
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_EQ(queue.GetCount(), 0u);

    queue.Push(NodeWith({'d'}), 1);
    queue.Push(NodeWith({'e'}), 1);
    queue.Clear();
    EXPECT_TRUE(queue.IsEmpty());
    queue.Push(NodeWith({'f'}), 1);
    NodePtr last(queue.PopHead());
    EXPECT_EQ(last->Data()[0], 'f');
}

TEST(PacketQueue, AppendedPacketsShareANodeUntilItIsFull)
{
    CPacketQueue queue;
    EXPECT_EQ(queue.AppendPkg(Packet(1000).data()), 1);
    EXPECT_EQ(queue.AppendPkg(Packet(1000).data()), 1);
    EXPECT_EQ(queue.GetCount(), 1u);
    // Two packets of 1000 leave 48 bytes free, so 49 is the smallest size that needs a second
    // node.
    EXPECT_EQ(queue.AppendPkg(Packet(49).data()), 1);
    EXPECT_EQ(queue.GetCount(), 2u);
    EXPECT_EQ(queue.AppendPkg(Packet(0).data()), 0);
    NodePtr first(queue.PopHead());
    EXPECT_EQ(first->DataLength(), 2000);
}

TEST(PacketQueue, GatherStopsBeforeANodeThatWouldOverflow)
{
    CPacketQueue queue;
    queue.Push(NodeWith(Packet(1000, 'b')), 1);
    queue.Push(NodeWith(Packet(500, 'c')), 1);
    queue.Push(NodeWith(Packet(600, 'd')), 1);
    NodePtr node(NodeWith(Concat({Packet(100), Packet(300, 'a')})));
    ASSERT_NE(node->NextPkg(), nullptr);

    // Gathering takes whole nodes only: 300 + 1000 + 500 = 1800 fits, while another 600 would make
    // 2400, so that node stays queued.
    EXPECT_EQ(queue.GatherInto(node.get()), 1);
    EXPECT_EQ(Unread(node.get()), Concat({Packet(300, 'a'), Packet(1000, 'b'), Packet(500, 'c')}));
    EXPECT_EQ(queue.GetCount(), 1u);
    NodePtr left(queue.PopHead());
    EXPECT_EQ(Unread(left.get()), Packet(600, 'd'));
}

TEST(PacketQueue, RefillJoinsAPacketSpanningTwoNodes)
{
    const std::vector<char> packet = Packet(10);
    CPacketQueue queue;
    // The queued node starts with the last 7 bytes of the packet, followed by 13 filler bytes.
    queue.Push(NodeWith(Concat({std::vector<char>(packet.begin() + 3, packet.end()),
                                std::vector<char>(13, 'q')})),
               1);
    NodePtr node(
        NodeWith(Concat({Packet(5), std::vector<char>(packet.begin(), packet.begin() + 3)})));
    ASSERT_NE(node->NextPkg(), nullptr);
    // Only 3 of the 10 bytes are there, so the packet is not cut and its start stays unread for
    // the refill.
    EXPECT_EQ(node->NextPkg(), nullptr);

    queue.RefillNode(node.get());
    EXPECT_EQ(node->DataLength(), 23);
    EXPECT_TRUE(queue.IsEmpty());
    const char* p = node->NextPkg();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::vector<char>(p, p + 10), packet);
}

TEST(PacketQueue, RefillSplitsANodeLargerThanTheFreeSpace)
{
    const std::vector<char> first = Packet(2000, 'a');
    const std::vector<char> second = Packet(2000, 'b');
    CPacketQueue queue;
    queue.Push(NodeWith(Concat({std::vector<char>(first.begin() + 1500, first.end()),
                                std::vector<char>(second.begin(), second.begin() + 1548)})),
               1);
    NodePtr node(
        NodeWith(Concat({Packet(100), std::vector<char>(first.begin(), first.begin() + 1500)})));
    ASSERT_NE(node->NextPkg(), nullptr);

    // Unlike gathering, a refill may split a node. The consumed 100 bytes must be reclaimed first:
    // 1500 unread bytes then leave 548 free, enough for the 500 that complete the first packet
    // plus 48 of the second.
    queue.RefillNode(node.get());
    EXPECT_EQ(node->FreeSpace(), 0);
    const char* p = node->NextPkg();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::vector<char>(p, p + 2000), first);
    ASSERT_EQ(queue.GetCount(), 1u);
    NodePtr rest(queue.PopHead());
    EXPECT_EQ(Unread(rest.get()), std::vector<char>(second.begin() + 48, second.begin() + 1548));
}

} // namespace
