#include "SocketMsgWnd.h"

#include "CLostConnDlg.h"
#include "CServerConn.h"
#include "Loopback.h"
#include "NetService.h"
#include "Prompts.h"
#include "ScriptedPrompts.h"
#include "TestServerConn.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QSocketNotifier>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <poll.h>
#include <thread>

namespace {

using test::NumberedPkt;
using test::TestServerConn;

bool ProcessUntil(const std::function<bool()>& done, int ms = 10000)
{
    QDeadlineTimer deadline(ms);
    while (!done())
    {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

class SocketWindow : public ::testing::Test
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
        if (peer >= 0)
            close(peer);
        StopNetService();
        QCoreApplication::processEvents();
    }

    SocketMsgWnd* wnd = CreateSocketMsgWnd();
    platform::ScriptedPrompts prompts;
    platform::ScopedPrompts installedPrompts{prompts};
    test::Listener listener;
    int peer = -1;
};

TEST_F(SocketWindow, IsOneHiddenObjectThatPostsForTheConnections)
{
    EXPECT_EQ(wnd->objectName(), "SOCKETMSGWND");
    EXPECT_EQ(CreateSocketMsgWnd(), wnd);
    EXPECT_EQ(net::GetMsgPoster(), static_cast<net::MsgPoster*>(wnd));
}

TEST_F(SocketWindow, QuoteBurstIsDispatchedOnTheGuiThreadInSlicesWithOtherEventsBetween)
{
    TestServerConn conn(CServerConn::kQuoteConn);
    std::vector<int> statuses;
    wnd->SetStatusHandler([&](int lParam) { statuses.push_back(lParam); });
    conn.Connect("127.0.0.1", listener.Port());
    peer = listener.Accept();
    ASSERT_GE(peer, 0);
    ASSERT_TRUE(ProcessUntil([&] { return conn.GetState() == CServerConn::kConnected; }));

    // An event of another window, queued while the first slice is being dispatched, so that
    // it is certainly behind the first drain: it must run between two slices.
    std::vector<size_t> seenBetween;
    conn.onDispatch = [&](const std::string&) {
        if (conn.packets.size() == 1)
            QTimer::singleShot(0, [&] { seenBetween.push_back(conn.packets.size()); });
    };
    std::string burst;
    for (uint32_t seq = 0; seq < 1000; ++seq)
        burst += NumberedPkt(8, seq);
    ASSERT_TRUE(test::WriteAll(peer, burst.data(), burst.size()));
    ASSERT_TRUE(test::WaitFor([&] { return conn.Queued(burst.size()); }));
    ASSERT_TRUE(ProcessUntil([&] { return conn.packets.size() == 1000 && !seenBetween.empty(); }));
    EXPECT_GE(seenBetween[0], size_t{CServerConn::kQuoteSlice});
    EXPECT_LT(seenBetween[0], 1000u);
    EXPECT_EQ(conn.foreignDispatches, 0);

    close(peer);
    peer = -1;
    ASSERT_TRUE(ProcessUntil([&] { return conn.lost == 1; }));
    EXPECT_EQ(conn.foreignLost, 0);
    EXPECT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back(), net::kStatusDisconnected);
    wnd->SetStatusHandler({});
}

// Passes everything on to the window and counts the drain messages of the I/O threads.
struct CountingPoster : net::MsgPoster
{
    explicit CountingPoster(SocketMsgWnd* window) : wnd(window) {}
    void PostSocketMsg(CServerConn* conn, int msg, int error) override
    {
        if (msg == net::kMsgDrain)
            drains.fetch_add(1);
        wnd->PostSocketMsg(conn, msg, error);
    }
    void PostStatus(int lParam) override { wnd->PostStatus(lParam); }
    void WatchSocket(CServerConn* conn, int signal) override { wnd->WatchSocket(conn, signal); }
    void UnwatchSocket(CServerConn* conn) override { wnd->UnwatchSocket(conn); }

    SocketMsgWnd* wnd;
    std::atomic<int> drains{0};
};

TEST_F(SocketWindow, QuoteBytesWakeAnIdleGuiThreadThroughTheSocketAndComeInOrder)
{
    // Watches of connections of earlier tests go with their deferred deletes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CountingPoster counting(wnd);
    net::SetMsgPoster(&counting);
    std::shared_ptr<void> restore(nullptr, [this](void*) { net::SetMsgPoster(wnd); });
    auto conn = std::make_unique<TestServerConn>(CServerConn::kQuoteConn);
    conn->Connect("127.0.0.1", listener.Port());
    peer = listener.Accept();
    ASSERT_GE(peer, 0);
    ASSERT_TRUE(ProcessUntil([&] { return conn->GetState() == CServerConn::kConnected; }));
    EXPECT_EQ(wnd->findChildren<QSocketNotifier*>().size(), 1);

    // One packet at a time from a thread of its own, as a feed sends them, each once the one
    // before is dispatched, so that it reaches a GUI thread asleep in its loop: the socket's
    // arrival signal starts most drains, so the I/O thread posts fewer messages than packets.
    constexpr uint32_t kPackets = 200;
    std::atomic<uint32_t> dispatched{0};
    conn->onDispatch = [&](const std::string&) { dispatched.fetch_add(1); };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::thread feed([&] {
        for (uint32_t seq = 0; seq < kPackets; ++seq)
        {
            while (dispatched.load() < seq)
            {
                if (std::chrono::steady_clock::now() > deadline)
                    return;
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
            const std::string packet = NumberedPkt(8, seq);
            if (!test::WriteAll(peer, packet.data(), packet.size()))
                return;
        }
    });
    QTimer tick;
    tick.start(20);
    while (dispatched.load() < kPackets && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    feed.join();
    ASSERT_EQ(conn->packets.size(), kPackets);
    for (uint32_t seq = 0; seq < kPackets; ++seq)
        EXPECT_EQ(conn->packets[seq], NumberedPkt(8, seq)) << seq;
    EXPECT_EQ(conn->foreignDispatches, 0);
    EXPECT_LT(counting.drains.load(), static_cast<int>(kPackets));

    // A connection that goes takes its watch with it.
    conn.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(wnd->findChildren<QSocketNotifier*>().isEmpty());
}

int EnabledWatches(SocketMsgWnd* wnd)
{
    int enabled = 0;
    for (QSocketNotifier* notifier : wnd->findChildren<QSocketNotifier*>())
        enabled += notifier->isEnabled() ? 1 : 0;
    return enabled;
}

TEST_F(SocketWindow, QuoteBytesThatComeWhileTheWatchRestsOrMovesToANewSocketComeOnceInOrder)
{
    auto conn = std::make_unique<TestServerConn>(CServerConn::kQuoteConn);
    conn->Connect("127.0.0.1", listener.Port());
    peer = listener.Accept();
    ASSERT_GE(peer, 0);
    ASSERT_TRUE(ProcessUntil([&] { return conn->GetState() == CServerConn::kConnected; }));
    EXPECT_EQ(EnabledWatches(wnd), 1);

    // The first packet's handler runs a nested loop while the rest arrive: the socket wakes
    // that loop, but the outer drain dispatches them, after the first.
    constexpr uint32_t kPackets = 50;
    std::string rest;
    for (uint32_t seq = 1; seq < kPackets; ++seq)
        rest += NumberedPkt(8, seq);
    int watchesInside = -1;
    conn->onDispatch = [&](const std::string& packet) {
        if (test::SeqOf(packet) != 0)
            return;
        ASSERT_TRUE(test::WriteAll(peer, rest.data(), rest.size()));
        ProcessUntil([&] { return conn->GetRecvBytes() == 8 * kPackets; });
        watchesInside = EnabledWatches(wnd);
    };
    const std::string first = NumberedPkt(8, 0);
    ASSERT_TRUE(test::WriteAll(peer, first.data(), first.size()));
    ASSERT_TRUE(ProcessUntil([&] { return conn->packets.size() >= kPackets; }));
    EXPECT_EQ(watchesInside, 0);
    // The watch is back once the drain ends, and the next bytes are read as before.
    EXPECT_EQ(EnabledWatches(wnd), 1);
    const std::string last = NumberedPkt(8, kPackets);
    ASSERT_TRUE(test::WriteAll(peer, last.data(), last.size()));
    ASSERT_TRUE(ProcessUntil([&] { return conn->packets.size() > kPackets; }));
    QCoreApplication::processEvents();
    ASSERT_EQ(conn->packets.size(), kPackets + 1);
    for (uint32_t seq = 0; seq <= kPackets; ++seq)
        EXPECT_EQ(conn->packets[seq], NumberedPkt(8, seq)) << seq;

    // A disconnect ends the stream for the peer while the GUI thread still holds its watch:
    // no event is processed before the peer reads the end.
    conn->onDispatch = nullptr;
    conn->Disconnect();
    pollfd end{peer, POLLIN, 0};
    ASSERT_EQ(poll(&end, 1, 10000), 1);
    char byte;
    EXPECT_EQ(recv(peer, &byte, 1, 0), 0);
    ASSERT_TRUE(ProcessUntil([&] { return conn->lost == 1; }));
    EXPECT_TRUE(ProcessUntil([&] { return EnabledWatches(wnd) == 0; }));
    close(peer);

    // A new connect watches its own socket; its bytes come whole, once and in order, also
    // those sent before its connect reaches this thread.
    conn->packets.clear();
    conn->Connect("127.0.0.1", listener.Port());
    peer = listener.Accept();
    ASSERT_GE(peer, 0);
    std::string stream;
    for (uint32_t seq = 0; seq < kPackets; ++seq)
        stream += NumberedPkt(8, seq);
    ASSERT_TRUE(test::WriteAll(peer, stream.data(), 8 * 10));
    ASSERT_TRUE(ProcessUntil([&] { return conn->GetState() == CServerConn::kConnected; }));
    EXPECT_EQ(EnabledWatches(wnd), 1);
    ASSERT_TRUE(test::WriteAll(peer, stream.data() + 8 * 10, stream.size() - 8 * 10));
    ASSERT_TRUE(ProcessUntil([&] { return conn->packets.size() >= kPackets; }));
    QCoreApplication::processEvents();
    ASSERT_EQ(conn->packets.size(), kPackets);
    for (uint32_t seq = 0; seq < kPackets; ++seq)
        EXPECT_EQ(conn->packets[seq], NumberedPkt(8, seq)) << seq;
    EXPECT_EQ(conn->lost, 1);
    EXPECT_EQ(conn->foreignDispatches, 0);
}

TEST_F(SocketWindow, LostConnectionDialogShowsItsTextOnceAtATime)
{
    TestServerConn conn(CServerConn::kOrderConn);
    QString caption;
    QString text;
    int nested = -1;
    prompts.AnswerModal(IDOK, [&](void* dialog) {
        auto* dlg = static_cast<CLostConnDlg*>(dialog);
        caption = dlg->windowTitle();
        text = dlg->GetText();
        EXPECT_TRUE(conn.HasLostConnDlg());
        nested = conn.RunLostConnDlg("again");
    });
    EXPECT_EQ(conn.RunLostConnDlg("Lost Connection to OrderServer"), IDOK);
    EXPECT_EQ(caption, "Lost connection.");
    EXPECT_EQ(text, "Lost Connection to OrderServer");
    EXPECT_EQ(nested, 0);
    EXPECT_FALSE(conn.HasLostConnDlg());
}

} // namespace
