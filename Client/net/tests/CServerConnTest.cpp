#include "CServerConn.h"

#include "CPacketNode.h"
#include "CQuoteMessageHandlers.h"
#include "Clock.h"
#include "EventLogList.h"
#include "Loopback.h"
#include "NetService.h"
#include "PromptHold.h"
#include "QueuedMsgPoster.h"
#include "ScriptedPrompts.h"
#include "TestServerConn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <poll.h>
#include <random>
#include <sys/socket.h>
#include <thread>

namespace {

using namespace std::chrono_literals;
using test::NumberedPkt;
using test::TestServerConn;

// Writes count numbered packets to peer in bursts of 1 to 16 of random lengths, each burst
// once every packet before it is dispatched; sets stalled when that takes over 10 s.
void WriteBurstsInTurn(int peer, uint32_t count, unsigned seed, std::atomic<uint32_t>& dispatched,
                       std::atomic<bool>& stalled)
{
    std::mt19937 random(seed);
    for (uint32_t seq = 0; seq < count;)
    {
        std::string burst;
        for (uint32_t n = 1 + random() % 16; n > 0 && seq < count; --n)
            burst += NumberedPkt(static_cast<uint16_t>(6 + random() % 20), seq++);
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        if (!test::WriteAll(peer, burst.data(), burst.size()))
            return;
        while (dispatched.load() < seq)
        {
            if (std::chrono::steady_clock::now() > deadline)
            {
                stalled.store(true);
                return;
            }
            std::this_thread::yield();
        }
    }
}

// A queued poster that also watches arrival signals, as the hidden socket window does.
struct WatchingPoster : net::QueuedMsgPoster
{
    void WatchSocket(CServerConn* conn, int signal) override
    {
        watched = conn;
        fd = signal;
    }
    void UnwatchSocket(CServerConn* conn) override
    {
        if (conn == watched)
            fd = -1;
    }
    // The GUI thread's loop: runs the messages, and the connection's arrivals as they come.
    bool PumpAndWatchUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!done())
        {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            Pump();
            pollfd signal{fd, POLLIN, 0};
            if (fd >= 0 && poll(&signal, 1, 1) == 1)
            {
                ++arrivals;
                net::HandleSocketReadable(watched);
            }
        }
        return true;
    }
    CServerConn* watched = nullptr;
    int fd = -1;
    int arrivals = 0;
};

class ServerConn : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(StartNetService(), 0);
        for (int i = 0; i < 4; ++i)
            StartIoWorker();
    }
    void TearDown() override
    {
        if (m_peer >= 0)
            close(m_peer);
        StopNetService();
    }

    // A connection to the test's listener, with the peer's end of the stream in m_peer.
    std::unique_ptr<TestServerConn> Connected(int kind)
    {
        auto conn = std::make_unique<TestServerConn>(kind);
        conn->Connect("127.0.0.1", listener.Port());
        m_peer = listener.Accept();
        EXPECT_GE(m_peer, 0);
        EXPECT_TRUE(
            poster.PumpUntil([&] { return conn->GetState() == CServerConn::kConnected; }, 10s));
        return conn;
    }

    void Send(const std::string& bytes)
    {
        ASSERT_TRUE(test::WriteAll(m_peer, bytes.data(), bytes.size()));
    }

    // Quote connections' arrivals are handled only where a test pumps with PumpAndWatchUntil.
    WatchingPoster poster;
    platform::ScriptedPrompts prompts;
    platform::ScopedPrompts installedPrompts{prompts};
    test::Listener listener;
    int m_peer = -1;
};

TEST_F(ServerConn, DispatchesEveryPacketWholeAndInOrderOnTheDrainingThread)
{
    auto conn = Connected(CServerConn::kOrderConn);
    std::string stream;
    const uint16_t sizes[] = {6, 2048, 7, 1500, 2048, 600, 2047, 9};
    for (uint32_t seq = 0; seq < 80; ++seq)
        stream += NumberedPkt(sizes[seq % 8], seq);
    // Odd-sized writes, so that packets straddle reads and nodes.
    std::mt19937 random(7);
    for (size_t at = 0; at < stream.size();)
    {
        const size_t n = std::min<size_t>(stream.size() - at, 1 + random() % 3000);
        Send(stream.substr(at, n));
        at += n;
    }
    ASSERT_TRUE(poster.PumpUntil([&] { return conn->packets.size() >= 80; }, 10s));
    ASSERT_EQ(conn->packets.size(), 80u);
    for (uint32_t seq = 0; seq < 80; ++seq)
        EXPECT_EQ(conn->packets[seq], NumberedPkt(sizes[seq % 8], seq)) << seq;
    EXPECT_EQ(conn->foreignDispatches, 0);
    EXPECT_EQ(conn->GetDispatchedPkgs(), 80u);
}

TEST_F(ServerConn, RefusedConnectEndsDisconnectedWithoutALostConnection)
{
    uint16_t port;
    {
        test::Listener closed;
        port = closed.Port();
    }
    TestServerConn conn(CServerConn::kOrderConn);
    EXPECT_EQ(conn.Connect("127.0.0.1", port), 0);
    EXPECT_EQ(conn.GetState(), CServerConn::kConnecting);
    ASSERT_TRUE(poster.PumpUntil([&] { return !poster.Statuses().empty(); }, 10s));
    EXPECT_EQ(conn.GetState(), CServerConn::kDisconnected);
    EXPECT_EQ(poster.Statuses(), std::vector<int>{net::kStatusDisconnected});
    poster.Pump();
    EXPECT_EQ(conn.lost, 0);
}

TEST_F(ServerConn, EachEndOfTheStreamGivesOneLostOnTheDrainingThreadAndFreesEveryNode)
{
    struct Case
    {
        const char* name;
        bool peerCloses;
    };
    for (const Case& row : {Case{"peer closes", true}, Case{"we disconnect", false}})
    {
        SCOPED_TRACE(row.name);
        const long nodesBefore = PacketNodesInUse();
        {
            auto conn = Connected(CServerConn::kOrderConn);
            // A whole packet and the start of another that never completes.
            Send(NumberedPkt(100, 1) + NumberedPkt(100, 2).substr(0, 40));
            ASSERT_TRUE(poster.PumpUntil([&] { return conn->packets.size() == 1; }, 10s));
            if (row.peerCloses)
            {
                close(m_peer);
                m_peer = -1;
            }
            else
            {
                conn->Disconnect();
            }
            ASSERT_TRUE(poster.PumpUntil([&] { return conn->lost > 0; }, 10s));
            EXPECT_EQ(conn->GetState(), CServerConn::kDisconnected);
            EXPECT_FALSE(conn->IsAttached());
            // Whatever else was posted for this end runs now; it must not be a second loss.
            EXPECT_FALSE(poster.PumpUntil([&] { return conn->lost > 1; }, 200ms));
            EXPECT_EQ(conn->lost, 1);
            EXPECT_EQ(conn->foreignLost, 0);
            if (m_peer >= 0)
            {
                close(m_peer);
                m_peer = -1;
            }
        }
        poster.Pump();
        EXPECT_EQ(PacketNodesInUse(), nodesBefore);
    }
}

TEST_F(ServerConn, ConnectToTheServerItIsLoggedOnToIsRefusedAndKeepsTheStream)
{
    auto conn = Connected(CServerConn::kOrderConn);
    conn->SetState(CServerConn::kLoggedOn);
    EXPECT_EQ(conn->Connect("127.0.0.1", listener.Port()), -1);
    EXPECT_TRUE(conn->IsAttached());
    EXPECT_TRUE(conn->IsLoggedOn());
}

TEST_F(ServerConn, QueuePkgAcceptsOnlyPacketsOfAProtocolLengthOnAnAttachedConnection)
{
    TestServerConn idle(CServerConn::kOrderConn);
    EXPECT_EQ(idle.QueuePkg(NumberedPkt(10, 1).data()), 0);

    auto conn = Connected(CServerConn::kOrderConn);
    std::string tooLong(2050, 'x');
    const uint16_t length = 2049;
    std::memcpy(tooLong.data(), &length, 2);
    const std::string tooShort("\x01\x00", 2);
    EXPECT_EQ(conn->QueuePkg(tooLong.data()), 0);
    EXPECT_EQ(conn->QueuePkg(tooShort.data()), 0);
    EXPECT_EQ(conn->QueuePkg(NumberedPkt(2048, 1).data()), 1);
    EXPECT_EQ(conn->GetQueuedPkgs(), 1u);
    conn->StartSend();
    std::string received(2048, '\0');
    ASSERT_TRUE(test::ReadAll(m_peer, received.data(), received.size()));
    EXPECT_EQ(received, NumberedPkt(2048, 1));
}

TEST_F(ServerConn, AMegabyteQueuedFromSeveralThreadsArrivesWholeThroughSmallBuffers)
{
    auto conn = Connected(CServerConn::kOrderConn);
    const int small = 8192;
    setsockopt(conn->GetSocket(), SOL_SOCKET, SO_SNDBUF, &small, sizeof(small));
    constexpr int kThreads = 4;
    constexpr uint32_t kPerThread = 128; // 4 x 128 x 2,048 bytes = 1 MB
    std::vector<std::thread> senders;
    for (uint32_t t = 0; t < kThreads; ++t)
    {
        senders.emplace_back([&, t] {
            for (uint32_t i = 0; i < kPerThread; ++i)
            {
                const std::string packet = NumberedPkt(2048, t << 16 | i);
                while (conn->QueuePkg(packet.data()) == 0)
                    std::this_thread::yield();
                conn->StartSend();
            }
        });
    }
    std::map<uint32_t, uint32_t> next; // thread -> next sequence expected
    std::string packet(2048, '\0');
    int received = 0;
    for (; received < kThreads * static_cast<int>(kPerThread); ++received)
    {
        ASSERT_TRUE(test::ReadAll(m_peer, packet.data(), packet.size())) << received;
        const uint32_t seq = test::SeqOf(packet);
        ASSERT_EQ(packet, NumberedPkt(2048, seq));
        ASSERT_EQ(seq & 0xFFFF, next[seq >> 16]++) << "thread " << (seq >> 16);
    }
    for (std::thread& sender : senders)
        sender.join();
    EXPECT_TRUE(test::WaitFor([&] { return conn->GetSentBytes() == 1024u * 1024u; }));
}

// A burst that is all received before the GUI thread gets to it, then one event of the test
// queued behind the first drain.
struct BurstCase
{
    const char* name;
    int kind;
    bool yields;
};

class QuoteBurst : public ServerConn, public ::testing::WithParamInterface<BurstCase>
{
};

TEST_P(QuoteBurst, IsDispatchedInSlicesOnlyOnQuoteConnections)
{
    auto conn = Connected(GetParam().kind);
    std::string burst;
    for (uint32_t seq = 0; seq < 1000; ++seq)
        burst += NumberedPkt(8, seq);
    Send(burst);
    ASSERT_TRUE(test::WaitFor([&] { return conn->Queued(burst.size()); }));
    ASSERT_TRUE(test::WaitFor([&] { return poster.Waiting() > 0; }));
    size_t seenByOtherEvent = 0;
    bool yieldedBefore = false;
    bool otherEventRan = false;
    poster.PostCall([&] {
        seenByOtherEvent = conn->packets.size();
        yieldedBefore = conn->HasYielded();
        otherEventRan = true;
    });
    ASSERT_TRUE(
        poster.PumpUntil([&] { return otherEventRan && conn->packets.size() == 1000; }, 10s));
    if (GetParam().yields)
    {
        EXPECT_GT(seenByOtherEvent, size_t{CServerConn::kQuoteSlice});
        EXPECT_LT(seenByOtherEvent, 1000u);
        EXPECT_TRUE(yieldedBefore);
    }
    else
    {
        EXPECT_EQ(seenByOtherEvent, 1000u);
        EXPECT_FALSE(yieldedBefore);
    }
    for (uint32_t seq = 0; seq < 1000; ++seq)
        ASSERT_EQ(test::SeqOf(conn->packets[seq]), seq);
    poster.Pump();
    EXPECT_EQ(poster.Waiting(), 0u);
    // The burst was a backlog, but the drains emptied it: that is not worth a log line.
    for (const EventLogEntry& entry : GetEventLogList().TakeAll())
        EXPECT_EQ(entry.message.find("Message queue"), std::string::npos) << entry.message;
}

INSTANTIATE_TEST_SUITE_P(Kinds, QuoteBurst,
                         ::testing::Values(BurstCase{"Quote", CServerConn::kQuoteConn, true},
                                           BurstCase{"Order", CServerConn::kOrderConn, false}),
                         [](const auto& row) { return std::string(row.param.name); });

// Bursts sent each the moment the one before is dispatched. Through messages, they guard
// the window between the drain's last look at the queue and the end of the drain, where such
// a burst often arrives and nothing else would come to drain it. Woken from the socket, most
// reach a consumer asleep on the signal, which reads them while the I/O thread may be reading
// too.
TEST_F(ServerConn, BurstsSentAsTheLastIsDispatchedAreEachDispatchedOnceAndInOrder)
{
    struct Case
    {
        const char* name;
        int kind;
        bool watch;
        uint32_t packets;
        unsigned seed;
    };
    for (const Case& row : {Case{"through messages", CServerConn::kOrderConn, false, 100000, 11},
                            Case{"woken from the socket", CServerConn::kQuoteConn, true, 20000, 5}})
    {
        SCOPED_TRACE(row.name);
        auto conn = Connected(row.kind);
        ASSERT_EQ(poster.fd >= 0, row.watch);
        std::atomic<uint32_t> dispatched{0};
        std::atomic<bool> stalled{false};
        conn->onDispatch = [&](const std::string&) { dispatched.fetch_add(1); };
        std::thread writer(WriteBurstsInTurn, m_peer, row.packets, row.seed, std::ref(dispatched),
                           std::ref(stalled));
        const auto done = [&] { return dispatched.load() == row.packets || stalled.load(); };
        if (row.watch)
            poster.PumpAndWatchUntil(done, 120s);
        else
            poster.PumpUntil(done, 120s);
        writer.join();
        ASSERT_FALSE(stalled.load()) << "stalled after " << dispatched.load() << " packets";
        ASSERT_EQ(conn->packets.size(), row.packets);
        for (uint32_t seq = 0; seq < row.packets; ++seq)
            ASSERT_EQ(test::SeqOf(conn->packets[seq]), seq);
        EXPECT_EQ(conn->foreignDispatches, 0);
        EXPECT_EQ(poster.arrivals > 0, row.watch);
        close(m_peer);
        m_peer = -1;
    }
}

// The consumer often reads the end of the stream before the I/O thread, which closes the
// connection: the loss must still come, once, after the last packet.
TEST_F(ServerConn, AStreamThatEndsRightAfterItsLastBurstIsDispatchedWholeThenLostOnce)
{
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round)
    {
        SCOPED_TRACE(round);
        auto conn = Connected(CServerConn::kQuoteConn);
        ASSERT_GE(poster.fd, 0);
        // Some rounds send nothing: the end of the stream alone wakes both sides.
        const uint32_t count = random() % 17;
        std::string burst;
        for (uint32_t seq = 0; seq < count; ++seq)
            burst += NumberedPkt(static_cast<uint16_t>(6 + random() % 200), seq);
        ASSERT_TRUE(burst.empty() || test::WriteAll(m_peer, burst.data(), burst.size()));
        close(m_peer);
        m_peer = -1;
        ASSERT_TRUE(poster.PumpAndWatchUntil([&] { return conn->lost > 0; }, 10s));
        ASSERT_EQ(conn->packets.size(), count);
        for (uint32_t seq = 0; seq < count; ++seq)
            ASSERT_EQ(test::SeqOf(conn->packets[seq]), seq);
        EXPECT_FALSE(poster.PumpAndWatchUntil([&] { return conn->lost > 1; }, 5ms));
        EXPECT_EQ(conn->GetState(), CServerConn::kDisconnected);
    }
}

// A watched quote connection leaves the reading to the GUI thread while it keeps up; once it
// stops reading the socket (busy, or in a nested loop), the I/O thread must take over, and
// hand back when it reads again.
TEST_F(ServerConn, AQuoteConsumerThatStopsReadingStillGetsEveryPacketInOrder)
{
    auto conn = Connected(CServerConn::kQuoteConn);
    ASSERT_GE(poster.fd, 0);
    uint32_t seq = 0;
    auto sendBatch = [&] {
        std::string batch;
        for (uint32_t end = seq + 50; seq < end; ++seq)
            batch += NumberedPkt(static_cast<uint16_t>(6 + seq % 90), seq);
        Send(batch);
    };
    const auto all = [&] { return conn->packets.size() == seq; };
    for (const bool reads : {true, false, true, false})
    {
        SCOPED_TRACE(reads ? "reading" : "not reading");
        // A loaded machine can keep the reading consumer from the socket past the pump's
        // grace, and the pump then rightly reads the batch: batches go until the consumer
        // has read one itself.
        const int arrivals = poster.arrivals;
        for (int batch = 0; batch < (reads ? 20 : 1) && poster.arrivals == arrivals; ++batch)
        {
            sendBatch();
            ASSERT_TRUE(reads ? poster.PumpAndWatchUntil(all, 10s) : poster.PumpUntil(all, 10s));
        }
    }
    for (uint32_t at = 0; at < seq; ++at)
        ASSERT_EQ(conn->packets[at], NumberedPkt(static_cast<uint16_t>(6 + at % 90), at));
    EXPECT_GT(poster.arrivals, 0);
    EXPECT_EQ(conn->foreignDispatches, 0);
}

// The GUI thread's read goes straight to the cutter only while nothing read before it waits
// in the queue. Each round splits a run of packets at a random byte between two reads: the
// first read by the I/O thread (the consumer leaves it past its grace) and still queued when
// the consumer reads the second, or both read by the consumer, the cut half a packet held
// by the cutter in between. Either way every packet comes once, whole and in order.
TEST_F(ServerConn, AReadSplitBetweenTheIoThreadAndTheConsumerIsDispatchedInOrder)
{
    auto conn = Connected(CServerConn::kQuoteConn);
    ASSERT_GE(poster.fd, 0);
    std::mt19937 random(3);
    std::vector<std::string> expected;
    uint64_t sent = 0;
    for (int round = 0; round < 60; ++round)
    {
        const bool ioFirst = round % 2 == 0;
        SCOPED_TRACE(::testing::Message() << "round " << round << (ioFirst ? ", I/O first" : ""));
        std::string run;
        for (uint32_t n = 2 + random() % 6; n > 0; --n)
        {
            const uint32_t seq = static_cast<uint32_t>(expected.size());
            expected.push_back(NumberedPkt(static_cast<uint16_t>(6 + random() % 300), seq));
            run += expected.back();
        }
        const size_t split = 1 + random() % (run.size() - 1);
        Send(run.substr(0, split));
        sent += split;
        if (ioFirst)
        {
            ASSERT_TRUE(test::WaitFor([&] {
                return conn->GetRecvBytes() == sent && conn->GetRecvQueue().GetCount() > 0;
            }));
        }
        else
        {
            net::HandleSocketReadable(conn.get());
        }
        Send(run.substr(split));
        sent += run.size() - split;
        net::HandleSocketReadable(conn.get());
        ASSERT_TRUE(
            poster.PumpAndWatchUntil([&] { return conn->packets.size() == expected.size(); }, 10s));
    }
    EXPECT_EQ(conn->packets, expected);
    EXPECT_EQ(conn->GetDispatchedPkgs(), expected.size());
    EXPECT_EQ(conn->foreignDispatches, 0);
}

TEST_F(ServerConn, AHandlerThatDrainsAgainOrRaisesABoxLeavesTheDrainIntact)
{
    auto conn = Connected(CServerConn::kOrderConn);
    int nested = -1;
    size_t heldDuringDrain = 0;
    conn->onDispatch = [&](const std::string& packet) {
        if (test::SeqOf(packet) == 1)
        {
            // As a modal loop or a wait for a reply would.
            nested = conn->DrainPkgs();
            platform::MessageBox("Order rejected");
            heldDuringDrain = prompts.Texts().size();
        }
    };
    std::string stream;
    for (uint32_t seq = 0; seq < 200; ++seq)
        stream += NumberedPkt(1000, seq);
    Send(stream);
    ASSERT_TRUE(poster.PumpUntil([&] { return conn->packets.size() == 200; }, 10s));
    EXPECT_EQ(nested, 0);
    EXPECT_EQ(heldDuringDrain, 0u);
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"Order rejected"});
    for (uint32_t seq = 0; seq < 200; ++seq)
        ASSERT_EQ(conn->packets[seq], NumberedPkt(1000, seq));
}

TEST_F(ServerConn, AFeedFasterThanTheDrainIsHeldAtTheBoundAndNothingIsLost)
{
    // guards against a quote feed faster than the GUI thread growing memory without limit
    auto conn = Connected(CServerConn::kQuoteConn);
    // Small fixed socket buffers on both ends: with the kernel's autotuning the two buffers
    // alone can hold most of the stream on a machine whose limits are high, and the writer
    // would finish before the bound is ever tested.
    const int kBuffer = 256 * 1024;
    ASSERT_EQ(setsockopt(conn->GetSocket(), SOL_SOCKET, SO_RCVBUF, &kBuffer, sizeof kBuffer), 0);
    ASSERT_EQ(setsockopt(m_peer, SOL_SOCKET, SO_SNDBUF, &kBuffer, sizeof kBuffer), 0);
    constexpr uint32_t kPackets = 8000; // 16 MB: four times the bound, past the kernel's buffers
    std::atomic<bool> written{false};
    std::thread writer([&] {
        for (uint32_t seq = 0; seq < kPackets; ++seq)
        {
            const std::string packet = NumberedPkt(2048, seq);
            if (!test::WriteAll(m_peer, packet.data(), packet.size()))
                return;
        }
        written = true;
    });
    // The GUI thread is stalled: nothing is dispatched until the pump has stopped reading.
    ASSERT_TRUE(test::WaitFor([&] { return conn->IsRecvPaused(); }, 20s));
    EXPECT_FALSE(test::WaitFor(
        [&] { return conn->GetRecvQueue().GetCount() > CTcpConn::kMaxRecvNodes; }, 200ms));
    EXPECT_FALSE(written);
    // The socket still has bytes, but the GUI thread may not read them: its watch rests
    // rather than waking it on every pass, and comes back when the drain ends.
    ASSERT_GE(poster.fd, 0);
    net::HandleSocketReadable(conn.get());
    EXPECT_EQ(poster.fd, -1);

    ASSERT_TRUE(poster.PumpUntil([&] { return conn->packets.size() == kPackets; }, 60s));
    EXPECT_GE(poster.fd, 0);
    writer.join();
    EXPECT_EQ(net::GetLv2BurstFlag(), 1);
    for (uint32_t seq = 0; seq < kPackets; ++seq)
        ASSERT_EQ(test::SeqOf(conn->packets[seq]), seq);
    EXPECT_FALSE(conn->IsRecvPaused());
}

TEST_F(ServerConn, TrafficStatisticsAverageSlowTrafficAndSurviveAZeroInterval)
{
    // guards against the statistics reading the machine's steady clock: a fixed time in the
    // test is later than the clock of a machine that started a few minutes ago
    platform::FixedClock clock(0);
    clock.SetTicks(1000);
    platform::ScopedClock installed(clock);

    TestServerConn idle(CServerConn::kOrderConn);
    clock.AdvanceTicks(4000);
    idle.UpdateTraffic();
    EXPECT_EQ(idle.GetTrafficStat().totalMs, 0u);

    auto conn = Connected(CServerConn::kOrderConn);
    conn->UpdateTraffic();
    const st_TrafficStat before = conn->GetTrafficStat();
    Send(NumberedPkt(100, 1));
    // A read adds its bytes before its count: the dispatched packet follows both.
    ASSERT_TRUE(poster.PumpUntil([&] { return conn->packets.size() == 1; }, 10s));
    EXPECT_EQ(conn->GetRecvBytes(), 100u);
    // 100 bytes and the segment allowance over 10 seconds: a few bytes per second, not 0.
    clock.AdvanceTicks(10000);
    conn->UpdateTraffic();
    const st_TrafficStat after = conn->GetTrafficStat();
    const uint64_t in = 100 + CServerConn::kSegmentOverhead * conn->GetRecvCount();
    EXPECT_EQ(after.totalIn - before.totalIn, in);
    EXPECT_EQ(after.totalMs - before.totalMs, 10000u);
    EXPECT_EQ(after.maxIn, in * 1000 / 10000);
    EXPECT_GT(after.avgIn, 0u);
    conn->UpdateTraffic();
    EXPECT_EQ(conn->GetTrafficStat().maxIn, after.maxIn);
    EXPECT_EQ(conn->GetTrafficStat().totalMs, after.totalMs);
}

} // namespace
