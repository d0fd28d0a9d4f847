#include "CSocketBase.h"

#include "Loopback.h"
#include "NetService.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Records the events the socket layer delivers.
class ProbeConn : public CSocketBase
{
public:
    ~ProbeConn() override { StopIo(); }

    std::atomic<int> connects{0};
    std::atomic<int> lastError{-2};
    std::atomic<int> closes{0};
    // The receive timer the first connect sets, twice, and the results of both settings.
    std::chrono::microseconds timerDelay{0};
    std::atomic<int> timerSet{-1};
    std::atomic<int> timerSetAgain{-1};
    std::atomic<int> timers{0};
    // With unwatch set, the first connect takes the socket out of the I/O threads' watch;
    // the first requested receive run puts up a wait, whose completion unwatches it again,
    // and a requested send run sends sendText.
    bool unwatch = false;
    std::atomic<int> unwatched{-1};
    std::atomic<int> waitPosted{-1};
    std::atomic<int> waitsFired{0};
    std::atomic<int> unwatchedAgain{-1};
    std::string sendText;
    std::atomic<int> sent{-2};

protected:
    int OnRecvDone(int error) override
    {
        if (error != 0 || !unwatch)
            return 0;
        if (waitPosted.load() < 0)
        {
            waitPosted.store(WaitRecv());
            return 0;
        }
        waitsFired.fetch_add(1);
        unwatchedAgain.store(Unwatch());
        return 0;
    }
    int OnSendDone(int /*error*/, CPacketNode* node, char* /*buffer*/, int /*bytes*/) override
    {
        if (node == nullptr && !sendText.empty())
        {
            int error = 0;
            sent.store(SendNow(sendText.data(), static_cast<int>(sendText.size()), error));
        }
        return 0;
    }
    int OnConnect(int error) override
    {
        lastError.store(error);
        if (unwatch && error == 0 && connects.load() == 0)
            unwatched.store(Unwatch());
        if (connects.fetch_add(1) == 0 && error == 0 && timerDelay.count() > 0)
        {
            timerSet.store(StartRecvTimer(timerDelay));
            timerSetAgain.store(StartRecvTimer(timerDelay));
        }
        return 0;
    }
    void OnClose() override { closes.fetch_add(1); }
    void OnRecvTimer() override { timers.fetch_add(1); }
};

class SocketLayer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(StartNetService(), 0);
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(StartIoWorker(), 0);
    }
    void TearDown() override
    {
        StopNetService();
        CSocketBase::SetConnectTimeout(CSocketBase::kDefaultConnectTimeoutMs);
    }
};

TEST_F(SocketLayer, StartsOnceUntilStopped)
{
    EXPECT_EQ(StartNetService(), -1);
    EXPECT_TRUE(IsNetServiceRunning());
}

TEST_F(SocketLayer, ConnectSucceedsWithThePeerAddressAndBufferOptions)
{
    test::Listener listener;
    ProbeConn conn;
    ASSERT_EQ(conn.Connect(test::LoopbackAddr(), listener.Port()), 0);
    ASSERT_TRUE(test::WaitFor([&] { return conn.connects.load() == 1; }));
    EXPECT_EQ(conn.lastError.load(), 0);
    EXPECT_TRUE(conn.IsAttached());
    EXPECT_EQ(conn.GetPeerPort(), listener.Port());
    EXPECT_EQ(conn.GetPeerAddr(), test::LoopbackAddr());
    EXPECT_EQ(conn.SetRcvBuf(204800), 0);
    EXPECT_GE(conn.GetRcvBuf(), 204800);
    EXPECT_EQ(conn.GetLocalAddr(), test::LoopbackAddr());
    ASSERT_EQ(conn.SetKeepAlive(30, 10, 3), 0);
    int on = 0, idle = 0, count = 0;
    socklen_t length = sizeof(int);
    getsockopt(conn.GetSocket(), SOL_SOCKET, SO_KEEPALIVE, &on, &length);
    getsockopt(conn.GetSocket(), IPPROTO_TCP, TCP_KEEPIDLE, &idle, &length);
    getsockopt(conn.GetSocket(), IPPROTO_TCP, TCP_KEEPCNT, &count, &length);
    EXPECT_EQ(on, 1);
    EXPECT_EQ(idle, 30);
    EXPECT_EQ(count, 3);
}

TEST_F(SocketLayer, SocketOptionsWithoutASocketFail)
{
    ProbeConn conn;
    EXPECT_EQ(conn.SetKeepAlive(30, 10, 3), -1);
    EXPECT_EQ(conn.GetLocalAddr(), 0u);
}

TEST_F(SocketLayer, RefusedConnectReportsTheErrorAndNoClose)
{
    uint16_t port;
    {
        test::Listener closed;
        port = closed.Port();
    }
    ProbeConn conn;
    ASSERT_EQ(conn.Connect(test::LoopbackAddr(), port), 0);
    ASSERT_TRUE(test::WaitFor([&] { return conn.connects.load() == 1; }));
    EXPECT_EQ(conn.lastError.load(), WSAECONNREFUSED);
    EXPECT_FALSE(conn.IsAttached());
    EXPECT_EQ(conn.GetSocket(), -1);
    EXPECT_EQ(conn.closes.load(), 0);
}

TEST_F(SocketLayer, ConnectThatNobodyAnswersTimesOutAndRefusesASecondMeanwhile)
{
    CSocketBase::SetConnectTimeout(300);
    // A listener that never accepts: once its queue is full, further handshakes go unanswered.
    test::Listener deaf(0);
    std::vector<ProbeConn> fillers(3);
    for (ProbeConn& filler : fillers)
        filler.Connect(test::LoopbackAddr(), deaf.Port());
    ASSERT_TRUE(test::WaitFor([&] {
        for (ProbeConn& filler : fillers)
        {
            if (filler.connects.load() == 0)
                return false;
        }
        return true;
    }));
    ProbeConn conn;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(conn.Connect(test::LoopbackAddr(), deaf.Port()), 0);
    EXPECT_EQ(conn.Connect(test::LoopbackAddr(), deaf.Port()), -1);
    ASSERT_TRUE(test::WaitFor([&] { return conn.connects.load() == 1; }));
    EXPECT_EQ(conn.lastError.load(), WSAETIMEDOUT);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
    EXPECT_FALSE(conn.IsAttached());
    EXPECT_EQ(conn.GetSocket(), -1);
}

TEST_F(SocketLayer, HostsConnectWhetherDottedOrLookedUp)
{
    // "127.1" is no dotted address: the resolver reads it, off the calling thread.
    for (const char* host : {"127.0.0.1", "127.1"})
    {
        SCOPED_TRACE(host);
        test::Listener listener;
        ProbeConn conn;
        ASSERT_EQ(conn.ConnectHost(host, listener.Port()), 0);
        ASSERT_TRUE(test::WaitFor([&] { return conn.connects.load() == 1; }));
        EXPECT_EQ(conn.lastError.load(), 0);
        EXPECT_EQ(conn.GetPeerAddr(), test::LoopbackAddr());
    }
}

TEST_F(SocketLayer, CloseOfAConnectedSocketCallsOnCloseOnce)
{
    test::Listener listener;
    ProbeConn conn;
    conn.Connect(test::LoopbackAddr(), listener.Port());
    ASSERT_TRUE(test::WaitFor([&] { return conn.connects.load() == 1; }));
    conn.Close(1);
    EXPECT_FALSE(conn.IsAttached());
    conn.Close(0);
    ASSERT_TRUE(test::WaitFor([&] { return conn.GetSocket() == -1; }));
    ASSERT_TRUE(test::WaitFor([&] { return conn.closes.load() == 1; }));
    EXPECT_NE(conn.GetFlags() & CSocketBase::kShutdown, 0u);
}

// A receive timer runs once, on the socket it was set for: one left over from a socket that a
// new connect replaced must not reach the new one, whose bytes it would read too early.
TEST_F(SocketLayer, AReceiveTimerRunsOnceAndNeverOnTheSocketOfALaterConnect)
{
    using namespace std::chrono_literals;
    using Clock = std::chrono::steady_clock;
    test::Listener listener;
    // Connects, sets the timer twice (the second setting is refused) and, with reconnect,
    // connects again; false when the second connect came too late to show anything.
    auto run = [&](bool reconnect, std::chrono::milliseconds delay) {
        ProbeConn conn;
        conn.timerDelay = delay;
        const Clock::time_point start = Clock::now();
        EXPECT_EQ(conn.Connect(test::LoopbackAddr(), listener.Port()), 0);
        // OnConnect counts the connect before it sets the timers: wait for both settings.
        EXPECT_TRUE(test::WaitFor([&] { return conn.timerSetAgain.load() != -1; }));
        EXPECT_EQ(conn.connects.load(), 1);
        EXPECT_EQ(conn.timerSet.load(), 1);
        EXPECT_EQ(conn.timerSetAgain.load(), 0);
        if (!reconnect)
        {
            EXPECT_TRUE(test::WaitFor([&] { return conn.timers.load() == 1; }));
            EXPECT_FALSE(test::WaitFor([&] { return conn.timers.load() > 1; }, 100ms));
            return true;
        }
        EXPECT_EQ(conn.Connect(test::LoopbackAddr(), listener.Port()), 0);
        EXPECT_TRUE(test::WaitFor([&] { return conn.connects.load() == 2; }));
        // The timer was set after start: a second connect done before start + delay replaced
        // the socket before the timer was due. Done later, the timer rightly ran on the first.
        const Clock::time_point due = start + delay;
        const Clock::time_point now = Clock::now();
        if (now >= due)
            return false;
        const auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(due - now);
        EXPECT_FALSE(test::WaitFor([&] { return conn.timers.load() > 0; }, rest + 300ms));
        return true;
    };
    {
        SCOPED_TRACE("expires");
        run(false, 1ms);
    }
    SCOPED_TRACE("reconnect");
    // A loaded machine may take longer than the delay to connect twice: longer delays then.
    bool shown = false;
    for (std::chrono::milliseconds delay = 1000ms; !shown && delay <= 16000ms; delay *= 4)
        shown = run(true, delay);
    EXPECT_TRUE(shown) << "the second connect never came before the timer was due";
}

// A socket the I/O threads no longer watch is still read by RecvNow; a wait, a send and a
// close each take it back first: the wait fires on the next bytes, the send leaves, and the
// close ends the stream with one OnClose rather than leaving the descriptor open.
TEST_F(SocketLayer, AnUnwatchedSocketStillReadsWaitsSendsAndCloses)
{
    test::Listener listener;
    ProbeConn conn;
    conn.unwatch = true;
    conn.sendText = "xyz";
    ASSERT_EQ(conn.Connect(test::LoopbackAddr(), listener.Port()), 0);
    const int peer = listener.Accept();
    ASSERT_GE(peer, 0);
    ASSERT_TRUE(test::WaitFor([&] { return conn.connects.load() == 1; }));
    EXPECT_EQ(conn.unwatched.load(), 1);

    auto receive = [&](std::size_t size) {
        std::string got;
        test::WaitFor([&] {
            char buffer[16];
            int error = 0;
            const int n = conn.RecvNow(buffer, sizeof buffer, error);
            if (n > 0)
                got.append(buffer, static_cast<std::size_t>(n));
            return got.size() >= size;
        });
        return got;
    };
    ASSERT_TRUE(test::WriteAll(peer, "ab", 2));
    EXPECT_EQ(receive(2), "ab");

    conn.RequestIo(1);
    ASSERT_TRUE(test::WaitFor([&] { return conn.waitPosted.load() >= 0; }));
    EXPECT_EQ(conn.waitPosted.load(), 1);
    ASSERT_TRUE(test::WriteAll(peer, "c", 1));
    // The wait's completion counts itself before it unwatches: wait for the unwatch.
    ASSERT_TRUE(test::WaitFor([&] { return conn.unwatchedAgain.load() != -1; }));
    EXPECT_EQ(conn.waitsFired.load(), 1);
    EXPECT_EQ(conn.unwatchedAgain.load(), 1);
    EXPECT_EQ(receive(1), "c");

    conn.StartSend();
    ASSERT_TRUE(test::WaitFor([&] { return conn.sent.load() != -2; }));
    EXPECT_EQ(conn.sent.load(), 3);
    char echoed[3];
    ASSERT_TRUE(test::ReadAll(peer, echoed, sizeof echoed));
    EXPECT_EQ(std::string(echoed, sizeof echoed), "xyz");

    conn.Close(1);
    ASSERT_TRUE(test::WaitFor([&] { return conn.closes.load() == 1; }));
    EXPECT_EQ(conn.GetSocket(), -1);
    char end;
    EXPECT_EQ(read(peer, &end, 1), 0);
    EXPECT_FALSE(
        test::WaitFor([&] { return conn.closes.load() > 1; }, std::chrono::milliseconds(50)));
    close(peer);
}

// The GUI thread sets options and reads the local address while the I/O thread closes the
// socket: each call sees the open socket or none, and after the close every call fails.
TEST_F(SocketLayer, SocketOptionsDuringACloseOnTheIoThreadSeeTheSocketOrNone)
{
    test::Listener listener;
    for (int round = 0; round < 20; ++round)
    {
        ProbeConn conn;
        ASSERT_EQ(conn.Connect(test::LoopbackAddr(), listener.Port()), 0);
        ASSERT_TRUE(test::WaitFor([&] { return conn.connects.load() == 1; }));
        const int peer = listener.Accept();
        ASSERT_GE(peer, 0);
        std::atomic<bool> stop{false};
        std::atomic<int> wrongAddr{0};
        std::thread caller([&] {
            while (!stop.load())
            {
                conn.SetRcvBuf(65536);
                const uint32_t local = conn.GetLocalAddr();
                if (local != 0 && local != test::LoopbackAddr())
                    wrongAddr.fetch_add(1);
            }
        });
        conn.Close(0);
        EXPECT_TRUE(test::WaitFor([&] { return conn.GetSocket() == -1; }));
        stop.store(true);
        caller.join();
        EXPECT_EQ(wrongAddr.load(), 0);
        EXPECT_EQ(conn.SetRcvBuf(65536), -1);
        EXPECT_EQ(conn.GetLocalAddr(), 0u);
        close(peer);
    }
}

TEST(SocketService, StopReturnsWithinTwoSecondsWithConnectionsOpen)
{
    ASSERT_EQ(StartNetService(), 0);
    for (int i = 0; i < 4; ++i)
        StartIoWorker();
    test::Listener listener;
    std::vector<ProbeConn> conns(3);
    for (ProbeConn& conn : conns)
        conn.Connect(test::LoopbackAddr(), listener.Port());
    ASSERT_TRUE(test::WaitFor([&] {
        for (ProbeConn& conn : conns)
        {
            if (!conn.IsAttached())
                return false;
        }
        return true;
    }));
    const auto start = std::chrono::steady_clock::now();
    StopNetService();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_FALSE(IsNetServiceRunning());
    for (ProbeConn& conn : conns)
        EXPECT_EQ(conn.GetSocket(), -1);
}

} // namespace
