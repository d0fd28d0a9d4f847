#include "CQuoteManager.h"

#include "CMarketInfo.h"
#include "CPacket.h"
#include "CSymbolData.h"
#include "CSystem.h"
#include "Clock.h"
#include "FixtureBroker.h"
#include "Loopback.h"
#include "Market.h"
#include "NetService.h"
#include "OptionCode.h"
#include "OrderServerLink.h"
#include "QueuedMsgPoster.h"
#include "QuoteRole.h"
#include "ScriptedPrompts.h"
#include "Session.h"
#include "SimServer.h"
#include "StartupHooks.h"
#include "WindowHooks.h"
#include "st_IsldOrder.h"
#include "st_Option.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <netinet/in.h>
#include <ostream>
#include <set>
#include <string>
#include <sys/socket.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The trader of the fixture broker the quote servers know, with its quote rights.
constexpr int32_t kTraderId = 101;
constexpr int kTraderFlags =
    0x100 | 0x1000 | 0x2000 | 0x02000000 | 0x04000000 | 0x08000000 | 0x10000000;

// An order connection that is logged on and granted the quote credential; it counts what is
// queued on it.
struct LoggedOnOrderLink : net::OrderServerLink
{
    bool IsLoggedOn() const override { return true; }
    const char* GetQuoteCredential() const override { return credential.c_str(); }
    bool QueuePkg(const char*) override
    {
        ++queued;
        return true;
    }
    std::string credential = "QC101";
    int queued = 0;
};

struct DesktopCounter : StartupHooks
{
    void LoadDefaultDesktop() override { ++loads; }
    int loads = 0;
};

simserver::QuoteServerOptions Options(uint32_t maskA = 0xFFFFFFFF, bool masks = true)
{
    simserver::QuoteServerOptions options;
    options.rate = 0;
    options.maskA = maskA;
    options.sendMasks = masks;
    return options;
}

class QuoteManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(StartNetService(), 0);
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(StartIoWorker(), 0);
        InitSymbolStore(200);
        InitOptionStore();
        net::SetOrderServerLink(&order);
        SetStartupHooks(&desktop);
        CSystem& sys = GetSystem();
        sys.SetLogonIdentity("SIM", "trader1", "");
        sys.GetLogonTrader().TraderId = kTraderId;
        sys.GetLogonTrader().TraderRights[0] = 0x4000;
        sys.SetServerListCounter(0);
        sys.SetSessionFlags(CSystem::kSessionActive | CSystem::kSessionNoLostConnDlg);
        manager.SetRights(kTraderFlags);
        manager.Install();
    }
    void TearDown() override
    {
        manager.Uninstall();
        StopNetService();
        for (auto& server : servers)
            if (server)
                server->Stop();
        SetStartupHooks(nullptr);
        net::SetOrderServerLink(nullptr);
        FreeOptionStore();
        FreeSymbolStore();
        // The configuration outlives the test when tests share one process.
        GetSystem().WriteCfgStr("SERVERS", "0", "");
    }

    // Starts the two quote servers and points "SERVERS" at them.
    void StartServers(simserver::QuoteServerOptions first = Options(),
                      simserver::QuoteServerOptions second = Options())
    {
        auto broker = std::make_shared<simserver::FixtureBroker>();
        market = std::make_shared<simserver::Market>(1, 50, 3, marketTime);
        int i = 0;
        for (const auto& options : {first, second})
        {
            servers[i] = std::make_unique<simserver::SimServer>(
                std::make_unique<simserver::QuoteRole>(broker, market, options));
            ASSERT_TRUE(servers[i]->Start());
            ++i;
        }
        std::string entry = "127.0.0.1|7001|2|127.0.0.1|" + std::to_string(servers[0]->Port()) +
                            "|127.0.0.1|" + std::to_string(servers[1]->Port());
        GetSystem().WriteCfgStr("SERVERS", "0", entry.c_str());
    }

    bool Pump(const std::function<bool()>& done) { return poster.PumpUntil(done, 10s); }

    void LogOn()
    {
        manager.ConnectServers();
        ASSERT_TRUE(Pump([&] { return manager.AllLoggedOn(); }));
    }

    // Every subscription request server i has received, as "subscribe X type N" or
    // "remove X type N". A symbol-description request sent behind them marks the end: what
    // was sent before it has arrived once it has.
    std::vector<std::string> Requests(int i)
    {
        CQuoteServer& conn = manager.GetServer(i);
        if (conn.IsLoggedOn())
        {
            EXPECT_NE(conn.RequestSymbolDesc("SYNC", 1), 0);
            EXPECT_TRUE(servers[i]->WaitForRequest(101, 10s).has_value());
        }
        std::vector<std::string> texts;
        for (const auto& request : servers[i]->Requests())
            if (request.type == 20)
                texts.push_back(request.text);
        return texts;
    }
    void ClearRequests()
    {
        for (int i = 0; i < 2; ++i)
        {
            Requests(i);
            servers[i]->ClearRequests();
        }
    }

    // Drops every connection of server i from the server's side.
    void DropConnections(int i)
    {
        servers[i]->Run([&] {
            for (const auto& session : servers[i]->Sessions())
                session->Close();
        });
    }

    static std::map<std::string, int> Count(const std::vector<std::string>& texts)
    {
        std::map<std::string, int> counts;
        for (const auto& text : texts)
            ++counts[text];
        return counts;
    }

    static std::string Sub(const std::string& symbol, int type)
    {
        return "subscribe " + symbol + " type " + std::to_string(type);
    }

    static std::vector<std::string> Symbols(int n)
    {
        std::vector<std::string> symbols;
        for (int i = 0; i < n; ++i)
            symbols.push_back("SYM" + std::string(1, static_cast<char>('A' + i)));
        return symbols;
    }

    net::QueuedMsgPoster poster;
    platform::ScriptedPrompts prompts;
    platform::ScopedPrompts installedPrompts{prompts};
    LoggedOnOrderLink order;
    DesktopCounter desktop;
    // The server date the market's option chains expire after; 0 takes today's.
    int32_t marketTime = 0;
    std::shared_ptr<simserver::Market> market;
    std::unique_ptr<simserver::SimServer> servers[2];
    CQuoteManager manager;
};

TEST_F(QuoteManagerTest, RoutesEachPairToTheFirstServerWhoseMasksServeIt)
{
    // The 1st serves level 1 and prints of every name and symbol information; the 2nd sends
    // no masks, so it serves everything.
    StartServers(Options(0x0001 | 0x1000 | 0x10000), Options(0, false));
    LogOn();
    EXPECT_EQ(manager.GetServer(1).GetMaskA(), 0xFFFFFFFFu);
    EXPECT_EQ(manager.GetServer(1).GetMaskB(), 0xFFFFFFFFu);

    for (int type : {0, 1, 2, 3, 7, 16})
        manager.Subscribe("MSFT", type);
    manager.Subscribe("AB", 1);    // level 2 of a short name: mask 0x2000
    manager.Subscribe("#ABCD", 0); // '#' names by mask 0x0800 whatever the type
    manager.Subscribe("MSFT", 11); // counted, but no server serves it

    EXPECT_EQ(Count(Requests(0)), Count({Sub("MSFT", 0), Sub("MSFT", 2), Sub("MSFT", 16)}));
    EXPECT_EQ(Count(Requests(1)), Count({Sub("MSFT", 1), Sub("MSFT", 3), Sub("MSFT", 7),
                                         Sub("AB", 1), Sub("#ABCD", 0)}));
    EXPECT_EQ(manager.GetTypeCount(11), 1);
    EXPECT_EQ(manager.GetServerFor("MSFT", 11), nullptr);
    EXPECT_EQ(manager.GetServerFor("MSFT", 0), &manager.GetServer(0));

    // A silent link must not show stale prices for ever: quote sockets probe the peer.
    int keepAlive = 0;
    socklen_t length = sizeof keepAlive;
    getsockopt(manager.GetServer(0).GetSocket(), SOL_SOCKET, SO_KEEPALIVE, &keepAlive, &length);
    EXPECT_EQ(keepAlive, 1);
}

TEST_F(QuoteManagerTest, TwoWindowsOnOneSymbolShareOneStreamUntilTheLastLetsGo)
{
    auto streaming = Options();
    streaming.rate = 2000;
    StartServers(streaming, streaming);
    LogOn();

    EXPECT_EQ(manager.Subscribe("MSFT", 0), 0);
    EXPECT_EQ(manager.Subscribe("MSFT", 0), 1);
    EXPECT_EQ(manager.Unsubscribe("MSFT", 0), 0);
    EXPECT_EQ(manager.GetRefCount("MSFT", 0), 1);
    EXPECT_EQ(Requests(0), std::vector<std::string>{Sub("MSFT", 0)});

    // The stream goes on for the window that stays.
    const uint32_t before = manager.GetPktCount();
    ASSERT_TRUE(Pump([&] { return manager.GetPktCount() > before + 50; }));

    EXPECT_EQ(manager.Unsubscribe("MSFT", 0), 1);
    EXPECT_EQ(manager.Unsubscribe("MSFT", 0), 0);
    EXPECT_EQ(Requests(0), (std::vector<std::string>{Sub("MSFT", 0), "remove MSFT type 0"}));
    EXPECT_TRUE(Requests(1).empty());
    EXPECT_FALSE(manager.GetServer(0).Carries("MSFT", 0));
}

TEST_F(QuoteManagerTest, LevelTwoBeyondTheLimitWaitsAndTakesTheSlotOfOneThatCloses)
{
    StartServers();
    LogOn();
    const auto symbols = Symbols(12);
    for (const auto& symbol : symbols)
        manager.Subscribe(symbol.c_str(), 1);

    std::vector<std::string> first;
    for (int i = 0; i < 9; ++i)
        first.push_back(Sub(symbols[i], 1));
    EXPECT_EQ(Requests(0), first);
    EXPECT_EQ(manager.GetRequestedCount(1), 9);
    EXPECT_EQ(manager.GetTypeCount(1), 12);
    EXPECT_FALSE(manager.MayRequest(symbols[9].c_str(), 1));
    EXPECT_EQ(manager.GetRefCount(symbols[11].c_str(), 1), 1);

    // A waiting pair that goes sends nothing; a requested one hands its slot to the oldest
    // waiting pair.
    manager.Unsubscribe(symbols[10].c_str(), 1);
    manager.Unsubscribe(symbols[0].c_str(), 1);
    first.push_back("remove " + symbols[0] + " type 1");
    first.push_back(Sub(symbols[9], 1));
    EXPECT_EQ(Requests(0), first);
    EXPECT_EQ(manager.GetRequestedCount(1), 9);
}

TEST_F(QuoteManagerTest, TheUnlimitedRightLiftsTheLevelTwoLimit)
{
    StartServers();
    manager.SetRights(kTraderFlags | CQuoteManager::kRightUnlimited);
    LogOn();
    for (const auto& symbol : Symbols(12))
        manager.Subscribe(symbol.c_str(), 1);
    EXPECT_EQ(Requests(0).size(), 12u);
}

TEST_F(QuoteManagerTest, EachConnectionShowsItsTrafficAndANewLogonDropsBoth)
{
    StartServers();
    LogOn();
    for (int i = 0; i < 2; ++i)
    {
        const net::ConnTraffic traffic = manager.GetConnTraffic(i);
        EXPECT_TRUE(traffic.loggedOn) << i;
        EXPECT_TRUE(traffic.attached) << i;
        EXPECT_EQ(traffic.host, "127.0.0.1");
        EXPECT_EQ(traffic.port, servers[i]->Port());
    }
    EXPECT_FALSE(manager.GetConnTraffic(2).attached);
    // The About box's socket status: the first connection's state and its open socket.
    net::QuoteConnStatus status = manager.GetFirstConnStatus();
    EXPECT_EQ(status.state, manager.GetServer(0).GetState());
    EXPECT_NE(status.state, CServerConn::kDisconnected);
    EXPECT_NE(status.socketState & static_cast<int>(CSocketBase::kAttached), 0);
    EXPECT_GE(status.refCount, 1);
    manager.DropConnections();
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_FALSE(manager.GetConnTraffic(i).attached) << i;
        EXPECT_EQ(manager.GetServer(i).GetState(), CServerConn::kDisconnected) << i;
    }
    status = manager.GetFirstConnStatus();
    EXPECT_EQ(status.state, CServerConn::kDisconnected);
    EXPECT_EQ(status.socketState & static_cast<int>(CSocketBase::kAttached), 0);
}

TEST_F(QuoteManagerTest, DropAndReconnectBringsEverySubscriptionBackOnce)
{
    StartServers(Options(0x0001 | 0x1000), Options());
    GetSystem().SetSessionFlags(CSystem::kSessionActive | CSystem::kSessionNoLostConnDlg |
                                CSystem::kSessionFirstQuoteLogon);
    LogOn();
    EXPECT_EQ(desktop.loads, 1);
    EXPECT_EQ(GetSystem().GetSessionFlags() & CSystem::kSessionFirstQuoteLogon, 0);

    // Twelve level-2 symbols: nine hold a slot. Level 1 goes to the 1st server, the rest to
    // the 2nd.
    const auto symbols = Symbols(12);
    std::map<std::string, int> wanted[2];
    for (std::size_t i = 0; i < symbols.size(); ++i)
    {
        const char* symbol = symbols[i].c_str();
        manager.Subscribe(symbol, 0);
        manager.Subscribe(symbol, 0); // a second window
        manager.Subscribe(symbol, 1);
        ++wanted[0][Sub(symbol, 0)];
        if (i < 9)
            ++wanted[1][Sub(symbol, 1)];
    }
    manager.Subscribe("MSFT", 2);
    ++wanted[0][Sub("MSFT", 2)];
    ASSERT_EQ(Count(Requests(0)), wanted[0]);
    ASSERT_EQ(Count(Requests(1)), wanted[1]);
    ClearRequests();

    // Security information asked before the drop is asked again after it.
    MarketInfoStore = new CMarketInfo;
    EXPECT_EQ(MarketInfoStore->GetSecInfo("#IBMXX"), nullptr);
    EXPECT_EQ(order.queued, 1);

    DropConnections(0);
    DropConnections(1);
    // Lost on both: what each server carried is forgotten.
    ASSERT_TRUE(Pump([&] {
        return manager.GetServer(0).GetSubscriptionCount() == 0 &&
               manager.GetServer(1).GetSubscriptionCount() == 0;
    }));
    EXPECT_FALSE(manager.GetServer(0).IsLoggedOn());
    EXPECT_EQ(manager.GetServerFor(symbols[0].c_str(), 0), nullptr);
    MarketInfoStore->GetSecInfo("#IBMXX");
    EXPECT_EQ(order.queued, 2);

    // The frame's reconnect. Whichever server logs on first may take pairs the other served
    // before; what counts is that each wanted pair goes out once.
    std::map<std::string, int> all = wanted[0];
    for (const auto& [text, n] : wanted[1])
        all[text] += n;
    LogOn();
    auto both = [&] {
        auto counts = Count(Requests(0));
        for (const auto& [text, n] : Count(Requests(1)))
            counts[text] += n;
        return counts;
    };
    EXPECT_EQ(both(), all);
    EXPECT_EQ(manager.GetRequestedCount(1), 9);

    // Another logon round sends nothing twice.
    manager.ResubscribeAll();
    EXPECT_EQ(both(), all);
    delete MarketInfoStore;
    MarketInfoStore = nullptr;
}

// Guards against a quote server's refusal ending the trader's session, which stopped the
// reconnect of every connection, and against a box for every refused reconnect.
TEST_F(QuoteManagerTest, ARefusedLogonShowsItsReasonOnceAndTheSessionGoesOn)
{
    StartServers();
    order.credential = "wrong";
    auto refusedLogons = [&](size_t n) {
        return Pump([&] {
            for (int i = 0; i < 2; ++i)
            {
                size_t logons = 0;
                for (const auto& request : servers[i]->Requests())
                    logons += request.type == 1;
                if (logons < n || manager.GetServer(i).IsAttached())
                    return false;
            }
            return true;
        });
    };
    manager.ConnectServers();
    ASSERT_TRUE(refusedLogons(1));
    ASSERT_TRUE(Pump([&] { return !prompts.Texts().empty(); }));
    EXPECT_EQ(prompts.Texts()[0], "QrderSever Logon Error:Invalid quote credential");
    const size_t boxes = prompts.Texts().size();
    EXPECT_NE(GetSystem().GetSessionFlags() & CSystem::kSessionActive, 0);
    EXPECT_FALSE(manager.AllLoggedOn());

    // The frame's reconnect is refused again: logged, and no second box.
    manager.ConnectServers();
    ASSERT_TRUE(refusedLogons(2));
    EXPECT_EQ(prompts.Texts().size(), boxes);

    order.credential = "QC101";
    LogOn();
}

// Guards against an empty logon reply read as a refusal from the bytes behind the packet.
TEST_F(QuoteManagerTest, ACutLogonReplyDropsTheConnectionAndTheNextConnectLogsOn)
{
    StartServers();
    for (auto& server : servers)
        server->SetFault(simserver::Fault::NoLogonReply);
    manager.ConnectServers();
    // The logons are sent once the connects complete, which the pump delivers.
    ASSERT_TRUE(Pump([&] {
        for (const auto& server : servers)
        {
            const auto requests = server->Requests();
            if (std::none_of(requests.begin(), requests.end(),
                             [](const auto& request) { return request.type == 1; }))
                return false;
        }
        return true;
    }));
    for (auto& server : servers)
        server->Push({3, 0, 2});
    ASSERT_TRUE(Pump([&] {
        return manager.GetServer(0).GetBadPkgs() == 1 && manager.GetServer(1).GetBadPkgs() == 1 &&
               !manager.GetServer(0).IsAttached() && !manager.GetServer(1).IsAttached();
    }));
    EXPECT_TRUE(prompts.Texts().empty());
    EXPECT_NE(GetSystem().GetSessionFlags() & CSystem::kSessionActive, 0);

    for (auto& server : servers)
        server->SetFault(simserver::Fault::None);
    LogOn();
}

// Regression: the first rights word's 0x2000 is the news right; it once kept the trader off
// the quote servers altogether.
TEST_F(QuoteManagerTest, TheNewsRightDoesNotKeepATraderOffTheQuoteServers)
{
    StartServers();
    GetSystem().GetLogonTrader().TraderRights[0] = 0x6000;
    manager.ConnectServers();
    const bool loggedOn = Pump([&] { return manager.AllLoggedOn(); });
    GetSystem().GetLogonTrader().TraderRights[0] = 0;
    EXPECT_TRUE(loggedOn);
}

// A symbol's state as text: level 1, both level-2 sides, the last 200 prints, one venue book
// and the single book, each list sorted so that the client's and the simulator's orders do not
// matter.
std::string Money(double price);

struct SymbolDump
{
    std::string level1;
    std::vector<std::string> bids, asks, prints, venueBids, venueAsks, singleBook;
    bool operator==(const SymbolDump&) const = default;
};

void PrintTo(const SymbolDump& d, std::ostream* os)
{
    auto list = [&](const char* name, const std::vector<std::string>& items) {
        *os << "\n  " << name << ":";
        for (const auto& item : items)
            *os << " [" << item << "]";
    };
    *os << "\n  level1: " << d.level1;
    list("bids", d.bids);
    list("asks", d.asks);
    list("prints", d.prints);
    list("venue bids", d.venueBids);
    list("venue asks", d.venueAsks);
    list("single book", d.singleBook);
}

std::string SingleOrderText(bool ask, int32_t ref, const std::string& maker, double price,
                            int64_t shares)
{
    return std::string(ask ? "ask " : "bid ") + std::to_string(ref) + " " + maker + " " +
           Money(price) + " " + std::to_string(shares);
}

std::string Money(double price)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", price);
    return text;
}

std::string Level1Text(double bid, int bidSize, double ask, int askSize, double last,
                       int64_t volume, int time)
{
    return Money(bid) + "x" + std::to_string(bidSize) + " " + Money(ask) + "x" +
           std::to_string(askSize) + " last " + Money(last) + " vol " + std::to_string(volume) +
           " at " + std::to_string(time);
}

SymbolDump ClientDump(const char* name, bool level1, int venue, bool singleBook = false)
{
    SymbolDump d;
    CSymbolData* s = GetSymbol(name, 0);
    if (s == nullptr)
        return d;
    if (level1)
        d.level1 = Level1Text(s->m_bid, s->m_bidSize, s->m_ask, s->m_askSize, s->m_last,
                              s->m_quantity, s->m_time);
    auto side = [](const CBookLevelList& list, std::vector<std::string>& out) {
        for (const st_BookEntry* e = list.GetFirst(); e; e = e->next)
        {
            char code[5] = {};
            std::memcpy(code, &e->code, 4);
            out.push_back(std::string(code) + " " + Money(e->price) + " " +
                          std::to_string(e->size));
        }
        std::sort(out.begin(), out.end());
    };
    side(s->m_lv2Bid, d.bids);
    side(s->m_lv2Ask, d.asks);
    for (const st_TmSale* p = s->m_newestPrint; p && d.prints.size() < 200; p = p->older)
        d.prints.push_back(Money(p->price) + " " + std::to_string(p->size) + " " +
                           std::to_string(p->time));
    if (CEcnBook* book = venue != 0 ? s->GetEcnBook(venue) : nullptr)
    {
        for (int bookSide = 0; bookSide < 2; ++bookSide)
        {
            auto& out = bookSide == 0 ? d.venueBids : d.venueAsks;
            for (const st_EcnBookEntry* e = book->GetFirst(bookSide); e; e = e->next)
                if (e->shares > 0)
                    out.push_back(Money(e->price) + " " + std::to_string(e->shares));
            std::sort(out.begin(), out.end());
        }
    }
    for (int list = 0; singleBook && list < 2; ++list)
    {
        for (const st_IsldOrder* o = s->m_isldOrders[list]; o != nullptr; o = o->next)
        {
            char maker[5] = {};
            std::memcpy(maker, &o->extra, 4);
            d.singleBook.push_back(
                SingleOrderText(list == 1, o->ref, maker, o->GetPrice(), o->shares));
        }
    }
    std::sort(d.singleBook.begin(), d.singleBook.end());
    return d;
}

SymbolDump SimulatorDump(simserver::Market& market, const char* name, bool level1, bool level2,
                         bool prints, int venue, bool singleBook = false)
{
    SymbolDump d;
    const simserver::SymbolQuote q = market.Snapshot(name, 0);
    if (level1)
        d.level1 = Level1Text(q.bid, static_cast<int>(q.bidSize), q.ask,
                              static_cast<int>(q.askSize), q.last, q.volume, q.time);
    // Level 2 travels in lots of 100 shares, the venue books in shares.
    auto side = [](const std::vector<simserver::BookEntry>& entries, bool withName,
                   std::vector<std::string>& out) {
        for (const auto& e : entries)
            if (e.size > 0)
                out.push_back((withName ? e.mmid + " " : "") + Money(e.price) + " " +
                              std::to_string(withName ? e.size / 100 : e.size));
        std::sort(out.begin(), out.end());
    };
    if (level2)
    {
        side(q.bids, true, d.bids);
        side(q.asks, true, d.asks);
    }
    if (prints)
        for (auto p = q.prints.rbegin(); p != q.prints.rend() && d.prints.size() < 200; ++p)
            d.prints.push_back(Money(p->price) + " " + std::to_string(p->size) + " " +
                               std::to_string(p->time));
    if (venue != 0)
    {
        side(q.bids, false, d.venueBids);
        side(q.asks, false, d.venueAsks);
    }
    if (singleBook)
    {
        for (const simserver::SingleBookOrder& o : market.SingleBook(name, 0))
            d.singleBook.push_back(
                SingleOrderText(o.ask, o.ref, o.mmid, o.cents / 100.0, o.shares));
        std::sort(d.singleBook.begin(), d.singleBook.end());
    }
    return d;
}

TEST_F(QuoteManagerTest, AfterAHundredThousandStreamedUpdatesTheStoreEqualsTheServersMarket)
{
    auto streaming = Options();
    streaming.rate = 100000;
    StartServers(streaming, Options());
    const std::string entry = "o|1|0|127.0.0.1|" + std::to_string(servers[0]->Port());
    GetSystem().WriteCfgStr("SERVERS", "0", entry.c_str());
    LogOn();

    // Each book is streamed on one data type only: a book change goes out on the stream that
    // made it.
    struct Wanted
    {
        const char* symbol;
        std::vector<int> types;
        bool level1, level2, prints;
        int venue;
        bool singleBook;
    };
    const Wanted wanted[] = {{"AAAA", {0, 1, 2}, true, true, true, 0, false},
                             {"BBBB", {0, 7}, true, false, false, 3, false},
                             {"CCCC", {2, 8}, false, false, true, 4, false},
                             {"DDDD", {9}, false, false, false, 2, false},
                             {"EEEE", {10}, false, false, false, 5, false},
                             {"FFFF", {3}, false, false, false, 0, true}};
    for (const auto& w : wanted)
        for (int type : w.types)
            manager.Subscribe(w.symbol, type);

    auto& role = static_cast<simserver::QuoteRole&>(servers[0]->GetRole());
    ASSERT_TRUE(poster.PumpUntil([&] { return role.StreamedPackets() >= 100000; }, 300s));
    role.SetRate(0);
    // The whole single book, then the description, whose answer comes behind every update
    // sent before it.
    char request[64];
    CPacket packet;
    packet.Start(request, 0);
    packet.PutByte(40);
    packet.PutStr("FFFF");
    packet.PutByte(0);
    ASSERT_TRUE(manager.GetServer(0).QueuePkg(packet.Finish()));
    ASSERT_NE(manager.GetServer(0).RequestSymbolDesc("ZZZZ", 1), 0);
    // The server lets megabytes pile up before it holds the stream back, so on a slow build
    // the client may still be reading the stream for as long as it took to send it.
    ASSERT_TRUE(poster.PumpUntil(
        [] {
            CSymbolData* marker = GetSymbol("ZZZZ", 0);
            return marker != nullptr && marker->m_companyName[0] != '\0';
        },
        300s));

    EXPECT_EQ(manager.GetServer(0).GetBadPkgs(), 0u);
    for (const auto& w : wanted)
    {
        SCOPED_TRACE(w.symbol);
        EXPECT_EQ(
            ClientDump(w.symbol, w.level1, w.venue, w.singleBook),
            SimulatorDump(*market, w.symbol, w.level1, w.level2, w.prints, w.venue, w.singleBook));
    }
    EXPECT_EQ(ClientDump("AAAA", false, 0).prints.size(), 200u);
}

struct ServersRow
{
    const char* name;
    const char* entry; // %1 and %2: the two servers' ports
    int addressKinds;  // bit 0: kind 20 in the address table, bit 1: kind 21
    bool first;
    bool second;
};

class QuoteServersConfig : public QuoteManagerTest, public ::testing::WithParamInterface<ServersRow>
{
};

TEST_P(QuoteServersConfig, ConnectsTheConfiguredServersAndLogsOnWithThoseAlone)
{
    const ServersRow& row = GetParam();
    StartServers();
    std::string entry = row.entry;
    for (int i = 0; i < 2; ++i)
    {
        const std::string mark = "%" + std::to_string(i + 1);
        const auto at = entry.find(mark);
        if (at != std::string::npos)
            entry.replace(at, 2, std::to_string(servers[i]->Port()));
        // A slot without a port stands for no slot (earlier rows may have filled one).
        const bool slot = (row.addressKinds & (1 << i)) != 0;
        GetSystem().SetServerAddr(static_cast<uint8_t>(20 + i), slot ? htonl(INADDR_LOOPBACK) : 0,
                                  slot ? servers[i]->Port() : 0);
    }
    GetSystem().WriteCfgStr("SERVERS", "0", entry.c_str());
    manager.ConnectServers();
    EXPECT_EQ(manager.GetServer(0).GetPort() != 0, row.first);
    EXPECT_EQ(manager.GetServer(1).GetPort() != 0, row.second);
    if (!row.first && !row.second)
    {
        EXPECT_FALSE(manager.AllLoggedOn());
        return;
    }
    ASSERT_TRUE(Pump([&] { return manager.AllLoggedOn(); }));
    char text[100];
    manager.FormatServers(text, sizeof text);
    std::string expected;
    for (int i = 0; i < 2; ++i)
        if (manager.GetServer(i).GetPort() != 0)
            expected += (expected.empty() ? "" : " ") + std::string("127.0.0.1,") +
                        std::to_string(servers[i]->Port());
    EXPECT_EQ(text, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, QuoteServersConfig,
    ::testing::Values(
        ServersRow{"BothFromTheEntry", "o|1|2|127.0.0.1|%1|127.0.0.1|%2", 0, true, true},
        ServersRow{"SecondFlagClear", "o|1|0|127.0.0.1|%1|127.0.0.1|%2", 0, true, false},
        ServersRow{"BothFromTheAddressTable", "o|1|1|x|1|x|2", 3, true, true},
        ServersRow{"FirstOnlyInTheAddressTable", "o|1|1|x|1", 1, true, false},
        ServersRow{"TooFewFields", "o|1|0|127.0.0.1", 0, false, false},
        ServersRow{"NoEntry", "", 0, false, false}),
    [](const auto& row) { return std::string(row.param.name); });

struct RightsRow
{
    const char* name;
    const char* symbol;
    int type;
    int rights;
    bool allowed;
};

class QuoteRights : public ::testing::TestWithParam<RightsRow>
{
};

TEST_P(QuoteRights, EachPairNeedsItsFlagWordBit)
{
    const RightsRow& row = GetParam();
    CQuoteManager manager;
    manager.SetRights(row.rights);
    EXPECT_EQ(manager.MayRequest(row.symbol, row.type), row.allowed);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, QuoteRights,
    ::testing::Values(RightsRow{"TopListsNeedNothing", "", 0, 0, true},
                      RightsRow{"NewsNeedsItsBit", "", 1, 0x100, false},
                      RightsRow{"NewsWithItsBit", "", 1, 0x2000, true},
                      RightsRow{"LevelOneNeedsNothing", "MSFT", 0, 0, true},
                      RightsRow{"LevelTwoNeedsItsBit", "MSFT", 1, 0x2000, false},
                      RightsRow{"LevelTwoWithItsBit", "MSFT", 1, 0x100, true},
                      RightsRow{"SingleVenueBook", "MSFT", 3, 0x10000000, true},
                      RightsRow{"VenueBookWithAnotherBit", "MSFT", 7, 0x02000000, false},
                      RightsRow{"OptionNeedsItsBit", "+ABC^A", 0, 0, false},
                      RightsRow{"OptionWithItsBit", "+ABC^A", 0, 0x1000, true},
                      RightsRow{"TrailingPlusNeedsItsBit", "ABC+", 0, 0x1000, false},
                      RightsRow{"TrailingPlusWithItsBit", "ABC+", 0, 0x0800, true}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(QuoteManagerTest, OnlyAnOptionTheRegistryDoesNotKnowAsksForItsContract)
{
    // guards against the registry check missing contracts filed without their '+', so that
    // every option subscription asked for the whole contract again
    StartServers();
    LogOn();
    GetOptionFor("ABC^0BK5", "ABC");
    manager.Subscribe("+ABC^0BK5", 5);
    manager.Subscribe("+XYZ^0BK5", 5);
    std::vector<std::string> contracts;
    for (int i = 0; i < 2; ++i)
    {
        Requests(i);
        for (const auto& request : servers[i]->Requests())
            if (request.type == 35)
                contracts.push_back(request.text);
    }
    EXPECT_EQ(contracts, std::vector<std::string>{"option contract +XYZ^0BK5"});
}

// The market windows' hooks, recording which options they were told of.
struct OptionHooks : MarketWindowHooks
{
    OptionHooks() { SetMarketWindowHooks(this); }
    ~OptionHooks() override { SetMarketWindowHooks(nullptr); }
    void OnOptionUpdate(st_Option& option, int) override { updated.insert(option.symbol); }
    void OnOptionBook(st_Option& option, const OptionBookPair*) override
    {
        books.insert(option.symbol);
    }
    std::set<std::string> updated, books;
};

// The contracts the registry files under an underlying, by key.
std::map<std::string, const st_Option*> FiledUnder(const char* underlying)
{
    std::map<std::string, const st_Option*> options;
    decltype(OptionStore.contractsByUnderlying.GetFirst()) pos = nullptr;
    while (auto* node = OptionStore.contractsByUnderlying.FindNext(underlying, pos))
        options[node->value->symbol] = node->value;
    return options;
}

TEST_F(QuoteManagerTest, AnUnderlyingsOptionFeedFillsTheRegistryAndAnOptionsLevelTwoItsBook)
{
    marketTime = 1797163200; // 2026-12-13 12:00 UTC
    OptionHooks hooks;
    StartServers();
    LogOn();
    const std::vector<simserver::OptionContract> chain = market->Chain("XAA");
    ASSERT_EQ(chain.size(), 42u);
    manager.Subscribe("XAA", 5);
    // Each contract's quote follows all the information messages.
    ASSERT_TRUE(Pump([&] {
        const auto filed = FiledUnder("XAA");
        return filed.size() == chain.size() &&
               std::all_of(filed.begin(), filed.end(),
                           [](const auto& entry) { return entry.second->volume > 0; });
    }));
    const auto filed = FiledUnder("XAA");
    for (const simserver::OptionContract& contract : chain)
    {
        SCOPED_TRACE(contract.symbol);
        const auto it = filed.find(contract.symbol.substr(1));
        ASSERT_NE(it, filed.end());
        const st_Option& o = *it->second;
        EXPECT_EQ(GetOption(contract.symbol.c_str(), 0), &o);
        EXPECT_STREQ(o.underlying, "XAA");
        EXPECT_EQ(o.contractSize, 100);
        EXPECT_EQ(o.openInterest, static_cast<int>(contract.openInterest));
        EXPECT_GT(o.bid, 0.0);
        EXPECT_LT(o.bid, o.ask);
        EXPECT_GT(o.prevClose, 0.0);
        EXPECT_NE(o.bidExch, 0);
        // The code reads back as the contract: its side, strike and expiry.
        char root[20];
        int side = 0, year = 0, month = 0, day = 0;
        double strike = 0;
        ASSERT_EQ(ParseOptionCode(contract.symbol.c_str(), root, sizeof root, side, year, month,
                                  day, strike),
                  1);
        EXPECT_STREQ(root, "XAA");
        EXPECT_EQ(side, contract.call ? 1 : 0);
        EXPECT_EQ(o.IsCallPutSym(), side);
        EXPECT_EQ(static_cast<int>(std::lround(strike * 1000)), o.strike);
        EXPECT_EQ(OptionExpiry(year, month, day), o.expiry);
        EXPECT_GT(o.expiry, marketTime);
    }
    EXPECT_EQ(hooks.updated.size(), chain.size());

    // A contract the registry holds asks for no description; its book comes by exchange.
    const simserver::OptionContract& chosen = chain[5];
    manager.Subscribe(chosen.symbol.c_str(), 1);
    const st_Option* option = GetOption(chosen.symbol.c_str(), 0);
    auto count = [](const st_OptQuote* q) {
        int n = 0;
        for (; q; q = q->next)
            ++n;
        return n;
    };
    ASSERT_TRUE(
        Pump([&] { return count(option->quotes[0]) == 5 && count(option->quotes[1]) == 5; }));
    EXPECT_NEAR(option->quotes[1]->price, option->bid, 1e-9) << "the best bid first";
    EXPECT_NEAR(option->quotes[0]->price, option->ask, 1e-9) << "the best ask first";
    EXPECT_EQ(hooks.books, std::set<std::string>{chosen.symbol.substr(1)});
    for (const auto& request : servers[0]->Requests())
        EXPECT_NE(request.type, 35) << request.text;

    // Releasing the contract's level 2 through its record drops the pair it was asked under.
    EXPECT_EQ(const_cast<st_Option*>(option)->Unsubscribe(2), 1);
    EXPECT_EQ(manager.GetRefCount(chosen.symbol.c_str(), 1), 0);
    const std::vector<std::string> requests = Requests(0);
    EXPECT_EQ(requests.back(), "remove " + chosen.symbol + " type 1");
}

TEST_F(QuoteManagerTest, ALogonReplyReadAfterTheCloseLeavesTheConnectionFreeToReconnect)
{
    // guards against a reply queued before the close marking a socketless connection logged
    // on, which then never reconnected and dropped every later subscription
    StartServers();
    servers[0]->SetFault(simserver::Fault::CloseAfterLogon);
    CQuoteServer& conn = manager.GetServer(0);
    manager.ConnectServers();
    // Until the logon is out; the reply and the close are left for later, found together.
    ASSERT_TRUE(Pump([&] { return conn.GetQueuedPkgs() > 0; }));
    ASSERT_TRUE(
        test::WaitFor([&] { return servers[0]->SessionCount() == 0 && !conn.IsAttached(); }, 10s));
    // The I/O thread drops the socket a moment before it hands the close on, so the state is
    // waited for too; a reply dispatched after the close would leave it logged on for good.
    EXPECT_TRUE(Pump([&] {
        return poster.Waiting() == 0 && manager.GetServer(1).IsLoggedOn() &&
               conn.GetState() == CServerConn::kDisconnected;
    }));
    EXPECT_EQ(conn.GetState(), CServerConn::kDisconnected);

    servers[0]->SetFault(simserver::Fault::None);
    manager.ConnectServers();
    ASSERT_TRUE(Pump([&] { return manager.AllLoggedOn(); }));
    manager.Subscribe("MSFT", 0);
    EXPECT_EQ(Requests(0), std::vector<std::string>{Sub("MSFT", 0)});
}

TEST_F(QuoteManagerTest, HeartBeatsGoOutOnlyWhileTheServerIsSilent)
{
    StartServers();
    LogOn();
    CQuoteServer& server = manager.GetServer(0);
    // Far beyond any receive so far: the first tick only sets the mark.
    const uint64_t t = platform::TickCount() + 100000;
    EXPECT_EQ(server.CheckHeartBeat(t), 0);
    EXPECT_EQ(server.CheckHeartBeat(t + 5000), 0);
    EXPECT_EQ(server.CheckHeartBeat(t + 5001), 1);
    EXPECT_EQ(server.CheckHeartBeat(t + 6000), 0);
    EXPECT_EQ(server.CheckHeartBeat(t + 10002), 1);
    EXPECT_EQ(server.CheckHeartBeat(t + 15001), 0); // a new mark
    EXPECT_EQ(server.GetHeartBeatCount(), 2u);
    auto beat = servers[0]->WaitForRequest(7, 10s);
    ASSERT_TRUE(beat.has_value());
    int32_t stamp;
    std::memcpy(&stamp, beat->bytes.data() + 4, 4);
    EXPECT_EQ(stamp, static_cast<int32_t>(t + 5001));
}

TEST(QuoteDataTypes, NamesFollowTheSymbolKind)
{
    EXPECT_STREQ(CQuoteManager::GetDataTypeName("MSFT", 1), "Level 2");
    EXPECT_STREQ(CQuoteManager::GetDataTypeName("MSFT", 6), "ECN Time&Sale");
    EXPECT_STREQ(CQuoteManager::GetDataTypeName("MSFT", 12), "N/A");
    EXPECT_STREQ(CQuoteManager::GetDataTypeName("MSFT", 16), "Symbol Info");
    EXPECT_STREQ(CQuoteManager::GetDataTypeName(nullptr, 1), "News");
    EXPECT_STREQ(CQuoteManager::GetDataTypeName(nullptr, 16), "Bulk Feed");
    EXPECT_STREQ(CQuoteManager::GetDataTypeName(nullptr, 2), "N/A");
}

} // namespace
