#include "CSocketBase.h"

#include "Loopback.h"
#include "NetService.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <thread>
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

protected:
    int OnConnect(int error) override
    {
        lastError.store(error);
        connects.fetch_add(1);
        return 0;
    }
    void OnClose() override { closes.fetch_add(1); }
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

TEST_F(SocketLayer, HostNamesResolveOffTheCallingThread)
{
    test::Listener listener;
    ProbeConn conn;
    ASSERT_EQ(conn.ConnectHost("127.0.0.1", listener.Port()), 0);
    ASSERT_TRUE(test::WaitFor([&] { return conn.connects.load() == 1; }));
    EXPECT_EQ(conn.lastError.load(), 0);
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
