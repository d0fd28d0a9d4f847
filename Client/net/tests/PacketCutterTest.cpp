/*
 * Tests how queued receive nodes are cut into whole packets, each starting with a 16-bit length
 * word that counts its own two bytes. PushBytes() puts raw bytes into a CPacketQueue, CutAll()
 * drains a PacketCutter over that queue, and the result is compared with the packets that went in.
 * The cases are packets split between nodes, a packet that comes in pieces, impossible length
 * words, and a queue filled by another thread while the cutter runs.
 */
#include "PacketCutter.h"

#include "CPacketNode.h"
#include "CPacketQueue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<char>;
using net::PacketCutter;
using Cut = PacketCutter::Cut;

// The filler depends on seed and position, so a lost or shifted byte shows in a comparison: with
// seed 2, byte 2 is 2 * 31 + 2 = 64. The length must be at least 2 to hold its own word.
Bytes Packet(uint16_t length, uint32_t seed)
{
    Bytes p(length);
    std::memcpy(p.data(), &length, 2);
    for (size_t i = 2; i < p.size(); ++i)
    {
        p[i] = static_cast<char>(seed * 31 + i);
    }
    return p;
}

// Puts the bytes into a single node, so callers keep size to 2048 or less.
void PushBytes(CPacketQueue& queue, const char* data, size_t size)
{
    CPacketNode* node = AllocPacketNode();
    ASSERT_NE(node, nullptr);
    std::memcpy(node->Tail(), data, size);
    node->AddFill(static_cast<uint16_t>(size));
    queue.Push(node, 1);
}

// Every packet the cutter gives until it waits; the last result in last.
std::vector<Bytes> CutAll(PacketCutter& cutter, Cut& last)
{
    std::vector<Bytes> packets;
    const char* p = nullptr;
    // NodeDone brings no packet, but the next node may, so the loop goes on. Waiting and
    // FrameError end it.
    while ((last = cutter.Next(p)) == Cut::Packet || last == Cut::NodeDone)
    {
        if (last == Cut::Packet)
        {
            uint16_t length;
            std::memcpy(&length, p, 2);
            packets.emplace_back(p, p + length);
        }
    }
    return packets;
}

TEST(PacketCutter, JoinsAPacketSplitAtEveryByteAcrossTwoNodes)
{
    for (const uint16_t length : {2, 3, 700, 2048})
    {
        const Bytes before = Packet(1200, 1);
        const Bytes spanning = Packet(length, 2);
        const Bytes after = Packet(5, 3);
        Bytes stream = before;
        stream.insert(stream.end(), spanning.begin(), spanning.end());
        stream.insert(stream.end(), after.begin(), after.end());
        // The split runs from one byte inside the spanning packet to one byte before its end. For
        // length 2 that is 1201 alone, which cuts the length word in half.
        for (size_t split = before.size() + 1; split < before.size() + length; ++split)
        {
            // What doesn't fit in 2048 bytes goes into a further node. With length 2048 and split
            // 1201 the stream has 3253 bytes: 1201, then 2048, then the last 4.
            const size_t secondSize = std::min<size_t>(stream.size() - split, 2048);
            CPacketQueue queue;
            PacketCutter cutter(queue);
            PushBytes(queue, stream.data(), std::min<size_t>(split, 2048));
            if (split > 2048)
            {
                PushBytes(queue, stream.data() + 2048, split - 2048);
            }
            PushBytes(queue, stream.data() + split, secondSize);
            if (split + secondSize < stream.size())
            {
                PushBytes(queue, stream.data() + split + secondSize,
                          stream.size() - split - secondSize);
            }
            Cut last;
            const std::vector<Bytes> cut = CutAll(cutter, last);
            ASSERT_EQ(cut, (std::vector<Bytes>{before, spanning, after}))
                << "length " << length << " split at " << split;
            EXPECT_EQ(last, Cut::Waiting);
            EXPECT_EQ(cutter.Pending(), 0);
        }
    }
}

TEST(PacketCutter, IncompletePacketWaitsForItsRest)
{
    const Bytes packet = Packet(300, 4);
    CPacketQueue queue;
    PacketCutter cutter(queue);
    // One byte is half a length word, so the packet's size is still unknown. The next push makes
    // the size known but brings only 101 of the 300 bytes.
    PushBytes(queue, packet.data(), 1);
    Cut last;
    EXPECT_TRUE(CutAll(cutter, last).empty());
    EXPECT_EQ(last, Cut::Waiting);
    EXPECT_EQ(cutter.Pending(), 1);

    PushBytes(queue, packet.data() + 1, 100);
    EXPECT_TRUE(CutAll(cutter, last).empty());
    EXPECT_EQ(cutter.Pending(), 101);

    PushBytes(queue, packet.data() + 101, 199);
    EXPECT_EQ(CutAll(cutter, last), std::vector<Bytes>{packet});
}

TEST(PacketCutter, BadLengthStopsTheStreamWithoutDispatchingIt)
{
    // Guards against cutting on after a length word that no packet can have.
    for (const uint16_t bad : {0, 1, 2049, 65535})
    {
        // The first good packet must come out and the second must not: after a wrong length word,
        // nothing tells where the next packet starts.
        const Bytes good = Packet(4, 5);
        Bytes stream = good;
        // The low byte goes first, as in the packets built above: 2049 is pushed as 0x01, 0x08.
        stream.push_back(static_cast<char>(bad & 0xFF));
        stream.push_back(static_cast<char>(bad >> 8));
        stream.insert(stream.end(), good.begin(), good.end());
        CPacketQueue queue;
        PacketCutter cutter(queue);
        PushBytes(queue, stream.data(), stream.size());
        Cut last;
        EXPECT_EQ(CutAll(cutter, last), std::vector<Bytes>{good}) << bad;
        EXPECT_EQ(last, Cut::FrameError);
        const char* p = nullptr;
        // The error stays until Reset(), which must also drop the bytes still queued, since Next()
        // then has nothing to cut.
        EXPECT_EQ(cutter.Next(p), Cut::FrameError);
        cutter.Reset();
        EXPECT_EQ(cutter.Next(p), Cut::Waiting);
    }
}

TEST(PacketCutter, RandomPacketsInRandomNodesComeOutOnceInOrderWhileAnotherThreadFills)
{
    constexpr int kPackets = 100000;
    // Fixed seeds here and in the producer give the same packets and node sizes in each run. Only
    // the timing of the threads varies.
    std::mt19937 random(20240611);
    std::vector<Bytes> sent;
    sent.reserve(kPackets);
    Bytes stream;
    for (int i = 0; i < kPackets; ++i)
    {
        // Mostly quote-sized packets, with some up to the limit.
        const auto length =
            static_cast<uint16_t>(random() % 8 == 0 ? 2 + random() % 2047 : 2 + random() % 60);
        // The long draw reaches 2 + 2046 = 2048 bytes and the short one 2 + 59 = 61.
        sent.push_back(Packet(length, static_cast<uint32_t>(i)));
        stream.insert(stream.end(), sent.back().begin(), sent.back().end());
    }

    CPacketQueue queue;
    std::thread producer([&] {
        std::mt19937 cuts(7);
        for (size_t at = 0; at < stream.size();)
        {
            const size_t size = std::min<size_t>(1 + cuts() % 2048, stream.size() - at);
            PushBytes(queue, stream.data() + at, size);
            at += size;
        }
    });

    PacketCutter cutter(queue);
    size_t received = 0;
    bool identical = true;
    // The deadline makes a lost packet fail the count check below instead of hanging the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (received < sent.size() && std::chrono::steady_clock::now() < deadline)
    {
        const char* p = nullptr;
        const Cut cut = cutter.Next(p);
        if (cut == Cut::Packet)
        {
            const Bytes& expected = sent[received++];
            // The length word is compared first, because a shorter packet than expected must not
            // be read to the expected size.
            identical = identical && std::memcmp(p, expected.data(), 2) == 0 &&
                        std::memcmp(p, expected.data(), expected.size()) == 0;
        }
        else if (cut == Cut::Waiting)
        {
            std::this_thread::yield();
        }
        else if (cut == Cut::FrameError)
        {
            break;
        }
    }
    // The producer uses stream and queue by reference, so it must end before they are destroyed,
    // also when the loop stopped early.
    producer.join();
    EXPECT_EQ(received, sent.size());
    EXPECT_TRUE(identical);
    Cut last;
    EXPECT_TRUE(CutAll(cutter, last).empty());
    EXPECT_EQ(last, Cut::Waiting);
    EXPECT_EQ(cutter.Pending(), 0);
    EXPECT_TRUE(queue.IsEmpty());
}

} // namespace
