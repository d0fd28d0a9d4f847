// The program against servers that turn hostile after the logon: a flood of messages that
// each ask for a box, packets that lie about their prices, names and lengths, a text that
// would forge a log line, a logon reply nobody asked for, and the notice server dropping the
// connection, logging the program out and coming back.

#include "AppFixture.h"
#include "BoxQueue.h"
#include "CMsgCenterSocket.h"
#include "COrderServer.h"
#include "CQuoteManager.h"
#include "CQuoteServer.h"
#include "NoticeRole.h"
#include "OpenMessageBoxes.h"
#include "PromptHold.h"
#include "QtPrompts.h"
#include "Session.h"
#include "WireWriter.h"

#include <QAbstractButton>
#include <QMessageBox>

#include <limits>

namespace {

using namespace e2e;

uint64_t SteadyMs()
{
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

bool HasLine(const std::vector<std::string>& lines, const std::string& part)
{
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(part) != std::string::npos;
    });
}

class HostileServer : public AppFixture
{
protected:
    static COrderServer& Orders() { return dynamic_cast<COrderServer&>(net::GetOrderServerLink()); }
    static CQuoteServer& Quotes()
    {
        return dynamic_cast<CQuoteManager&>(net::GetQuoteManagerLink()).GetServer(0);
    }
    // Runs the main frame's timer, which reconnects, until done() holds: its ticks run here
    // rather than once a second.
    bool TickUntil(const std::function<bool()>& done)
    {
        return RunUntil([&] {
            app->GetMainFrame()->OnTimer(SteadyMs());
            return done();
        });
    }
};

// Guards against boxes opening inside each other's loops until the stack ran out.
TEST_F(HostileServer, AFloodOfBoxesOpensOneAtATimeWhileThePacketsGoOn)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    simserver::SimServer& server = *broker->OrderServer();
    platform::QtPrompts boxes; // real boxes, with their own event loops
    platform::SetPrompts(&boxes);
    constexpr uint32_t kFlood = 5000;
    const uint32_t before = Orders().GetDispatchedPkgs();
    size_t most = 0;
    int closed = 0;
    bool flooded = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const std::vector<QMessageBox*> open = OpenMessageBoxes();
        most = std::max(most, open.size());
        if (open.empty())
            return;
        if (!flooded)
        {
            // The rest arrive while the first box is open.
            flooded = true;
            for (uint32_t i = 1; i < kFlood; ++i)
                server.Push(simserver::OrderRole::Message(100, "Flood " + std::to_string(i)));
            return;
        }
        if (Orders().GetDispatchedPkgs() - before >= kFlood)
        {
            open.front()->button(QMessageBox::Ok)->click();
            ++closed;
        }
    });
    watch.start(5);
    server.Push(simserver::OrderRole::Message(100, "Flood 0"));
    EXPECT_TRUE(RunUntil(
        [&] { return flooded && OpenMessageBoxes().empty() && platform::PromptHold::Held() == 0; },
        60s));
    watch.stop();
    platform::SetPrompts(&prompts);

    EXPECT_EQ(most, 1u);
    // The first, the server's share of waiting boxes, and one that counts the rest.
    EXPECT_EQ(closed, 2 + static_cast<int>(platform::BoxQueue::kMaxWaiting));
    EXPECT_TRUE(LoggedOn());
    const std::vector<std::string> lines = LogLines();
    EXPECT_TRUE(HasLine(lines, "Msg:Flood 4999"));
    EXPECT_TRUE(HasLine(lines, "Too many messages waiting, not shown: Flood 4999"));
}

// Guards against hostile prices reaching the books, long names merging into one record, short
// packets passing unseen, and a server's CR LF forging a line of the log.
TEST_F(HostileServer, MalformedPacketsAreCountedLoggedAndChangeNothing)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    const uint32_t quoteBad = Quotes().GetBadPkgs();
    const uint32_t orderBad = Orders().GetBadPkgs();

    simserver::SimServer& quotes = *broker->QuoteServer1();
    quotes.Push({2, 0}); // first: the log shows the 1st, 2nd, 4th... malformed packet
    for (double price :
         {1e300, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
    {
        simserver::WireWriter add = simserver::WireWriter::ByteType(55);
        add.Byte(1).Byte(price == 1e300 ? 0x00 : 0x01).Int(1).Str("HOST").Qty(100).Double(price);
        quotes.Push(add.Finish());
    }
    simserver::WireWriter level1 = simserver::WireWriter::ByteType(10);
    level1.Str("ABCDEFGHIJKLMNOPQRST").Word(0x0040).Price(25);
    quotes.Push(level1.Finish());

    simserver::SimServer& orders = *broker->OrderServer();
    orders.Push({2, 0});
    orders.Push({3, 0, 7});
    orders.Push(simserver::OrderRole::Message(0, "hello\r\n09:00:00,Error,forged"));

    EXPECT_TRUE(RunUntil([&] {
        return Quotes().GetBadPkgs() - quoteBad >= 5 && Orders().GetBadPkgs() - orderBad >= 2 &&
               HasLine(LogLines(), "hello");
    }));
    EXPECT_EQ(Quotes().GetBadPkgs() - quoteBad, 5u);
    EXPECT_EQ(Orders().GetBadPkgs() - orderBad, 2u);
    EXPECT_EQ(GetSymbol("HOST", 0), nullptr);
    EXPECT_EQ(GetSymbol("ABCDEFGHIJKLMNOPQRS", 0), nullptr);

    const std::vector<std::string> lines = LogLines();
    EXPECT_TRUE(HasLine(lines, "Msg:hello\\r\\n09:00:00,Error,forged"));
    EXPECT_FALSE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.rfind("09:00:00", 0) == 0;
    }));
    EXPECT_TRUE(HasLine(lines, "Quote packet of 2 bytes has no type"));
    EXPECT_TRUE(HasLine(lines, "OrderServer packet of 3 bytes is too short for its type"));
    EXPECT_TRUE(LoggedOn());
}

// Guards against the notice connection staying down for the rest of the run after a loss.
TEST_F(HostileServer, NoticeConnectionComesBackWhenTheServerDoes)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    CMsgCenterSocket& notice = GetMsgCenter();
    ASSERT_TRUE(RunUntil([&] { return notice.IsNoticeLogon(); }));
    simserver::SimServer& server = *broker->NoticeServer();
    const int logons = CountRequests(server, CMsgCenterSocket::pkgNoticeLogon);
    const uint16_t port = server.Port();
    server.Stop();
    ASSERT_TRUE(server.Start(port));

    EXPECT_TRUE(TickUntil([&] {
        return notice.IsNoticeLogon() &&
               CountRequests(server, CMsgCenterSocket::pkgNoticeLogon) == logons + 1;
    }));
    EXPECT_TRUE(HasLine(LogLines(), "Lost connection to MPID server"));
}

// Guards against a logon reply cut to its type, on a logged-on quote connection, read as a
// refusal: it ended the session, and a dropped order connection was never restored.
TEST_F(HostileServer, ALogonReplyNobodyAskedForLeavesTheSessionReconnecting)
{
    brokerOptions.afterLogon["quote"] = {3, 0, 2};
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    ASSERT_TRUE(RunUntil([&] { return Quotes().GetBadPkgs() >= 1; }));
    EXPECT_TRUE(LoggedOn());
    EXPECT_NE(GetSystem().GetSessionFlags() & CSystem::kSessionActive, 0);

    simserver::SimServer& orders = *broker->OrderServer();
    const int logons = CountRequests(orders, 100);
    orders.Run([&] {
        for (const auto& session : orders.Sessions())
            session->Close();
    });
    ASSERT_TRUE(RunUntil([&] { return !Orders().IsLoggedOn(); }));
    EXPECT_TRUE(
        TickUntil([&] { return Orders().IsLoggedOn() && CountRequests(orders, 100) > logons; }));
    EXPECT_TRUE(Quotes().IsLoggedOn());
}

// Guards against the notice connection staying open and logged off after the server's logout.
TEST_F(HostileServer, NoticeLogoutIsFollowedByANewLogon)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    CMsgCenterSocket& notice = GetMsgCenter();
    ASSERT_TRUE(RunUntil([&] { return notice.IsNoticeLogon(); }));
    simserver::SimServer& server = *broker->NoticeServer();
    const int logons = CountRequests(server, CMsgCenterSocket::pkgNoticeLogon);
    server.PushLoggedOn(simserver::NoticeRole::Logout());
    ASSERT_TRUE(RunUntil([&] { return !notice.IsNoticeLogon(); }));
    EXPECT_TRUE(TickUntil([&] {
        return notice.IsNoticeLogon() &&
               CountRequests(server, CMsgCenterSocket::pkgNoticeLogon) == logons + 1;
    }));
}

} // namespace
