/*
 * Checks the quote server in two ways. The QuotePackets tests call the static packet builders of
 * QuoteRole and compare the result with bytes written out by hand, with no server running. The
 * QuoteRoleTest cases start a SimServer on a fixed clock, log a TestClient on, subscribe and
 * decode the answers with WireReader. Many of those cases look at the market the server uses, or
 * build a second Market that starts out equal and predict the packets from it. Start has to come
 * before LogOn, and LogOn before any request that expects an answer.
 */
#include "QuoteRole.h"

#include "SimServer.h"
#include "TestClient.h"
#include "WireReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <set>
#include <thread>
#include <utility>

namespace simserver {
namespace {

using namespace test;
using Bytes = std::vector<uint8_t>;

// Every expected time derives from this second. It is 0x6553F100, seen in the golden bytes as 00
// F1 53 65, and lies 20 seconds past a full minute, which the bar count of the chart test depends
// on.
constexpr int32_t kBase = 1700000000;

// Packed prices and times are relative to what the reader already knows, so one wrong field shifts
// the meaning of those after it. Comparing whole packets catches that where checking single fields
// could miss it.
TEST(QuotePackets, LevelOneLevelTwoAndPrintMatchTheirGoldenBytes)
{
    SymbolQuote q;
    q.symbol = "XAA";
    q.time = kBase;
    q.ask = 10.01;
    q.askSize = 500;
    q.bid = 10.00;
    q.bidSize = 300;
    // The first two bytes are the length of the whole packet, themselves included: 0x12 is 18
    // bytes. Mask 0x001F selects time, ask, ask size, bid and bid size. The ask goes out in full,
    // and the bid as a single byte relative to it, where 0x80 would mean no change and each cent
    // counts two: one cent down is 0x7E.
    EXPECT_EQ(QuoteRole::Level1(q, 0x001F),
              (Bytes{0x12, 0x00, 0x0A, 0x03, 'X', 'A', 'A', 0x1F, 0x00, // symbol, mask
                     0x00, 0xF1, 0x53, 0x65,                            // quote time
                     0xA5, 0x0F,                                        // ask 10.01
                     0x15,                                              // ask size 500
                     0x7E,                                              // bid 10.00, one cent down
                     0x0D}));                                           // bid size 300

    // Sizes in lots of 100 shares.
    std::vector<BookChange> changes = {{true, {"NSDQ", 10.02, 200, kBase + 3}},
                                       {false, {"ARCX", 9.99, 0, kBase}}};
    // The times of the entries are relative to the base passed last, so kBase + 3 becomes 0x80 + 2
    // * 3 = 0x86. An entry of size 0 shrinks to the maker's name, a flag byte and a zero, with
    // neither price nor time.
    EXPECT_EQ(QuoteRole::Level2("XAA", changes, kBase),
              (Bytes{0x18, 0x00, 0x0B, 0x03, 'X',  'A',  'A',  0x02,             //
                     'N',  'S',  'D',  'Q',  0x81, 0xA9, 0x0F, 0x08, 0x00, 0x86, // whole ask entry
                     'A',  'R',  'C',  'X',  0x04, 0x00})); // bid size 0: removed
    // "MMC3" quotes closed.
    const Bytes closedQuote =
        QuoteRole::Level2("XAA", {{false, {"MMC3", 10.00, 300, kBase}}}, kBase);
    // Offset 3 skips the two length bytes and the type byte. Str, Byte and Int then step over the
    // symbol, the entry count and the maker's name, which is four bare characters and so fits an
    // Int. The flag is 0x80 here against 0x81 in the packet above because this entry is a bid.
    WireReader closed(closedQuote, 3);
    closed.Str();
    closed.Byte();
    closed.Int();
    EXPECT_EQ(closed.Byte(), 0x80);
    closed.Price();
    // 300 shares come back as 3, since the book counts in lots.
    EXPECT_EQ(closed.Qty(), 3u);
    EXPECT_EQ(closed.Byte(), 'C');

    // The two condition characters share one integer, low byte first on the wire: 0x61, then 'F'.
    // The print time is two seconds before the base and therefore packs into 0x80 - 4 = 0x7C.
    const TradePrint print{10.01, 100, kBase - 2, 'n', 'F' << 8 | 0x61, 3, 0x3};
    EXPECT_EQ(QuoteRole::Print("XAA", print, kBase),
              (Bytes{0x0E, 0x00, 0x0F, 0x03, 'X', 'A', 'A', 0xA5, 0x0F, 0x05, // price, size
                     0x61, 'F', 0x7C, 'n'})); // at the ask, 'F', two seconds back, NYSE
    // The order holds its price in cents, while the packet wants 1/10,000: 1003 * 100 = 100300, or
    // 0x000187CC. Shares are sent as they are, not in lots: 700 is 0x02BC.
    SingleBookOrder order{5000001, "EDGX", true, 1003, 700};
    EXPECT_EQ(QuoteRole::SingleBookRefresh("XAA", {order}),
              (Bytes{0x19, 0x00, 0x2A, 0x03, 'X',  'A',  'A',  0x2A, // flags: maker, i32 price, ask
                     0x41, 0x4B, 0x4C, 0x00, 'E',  'D',  'G',  'X',  // reference, maker
                     0xCC, 0x87, 0x01, 0x00, 0xBC, 0x02, 0x00, 0x00, // 10.03 in 1/10,000, shares
                     0x01}));                                        // the end of the list
    // The same print in another layout: the time step 0x7C stands before the symbol, and the price
    // is an eight-byte double instead of packed cents.
    EXPECT_EQ(
        QuoteRole::VenueExecution("XAA", print, kBase),
        (Bytes{0x13, 0x00, 0x3A, 0x03, 0x03, 0x7C, 0x03, 'X', 'A', 'A', 0x05, // BRUT ask hidden
               0x85, 0xEB, 0x51, 0xB8, 0x1E, 0x05, 0x24, 0x40}));             // 10.01
}

TEST(QuotePackets, SingleVenueBookAndImbalanceMatchTheirGoldenBytes)
{
    // Venue orders keep their price in whole cents, so 1001 is 10.01.
    VenueOrder o{7, 'B', 1001, 300, kBase};
    EXPECT_EQ(QuoteRole::VenueBookChange("XAA", VenueChange{true, o}),
              (Bytes{0x14, 0x00, 0x32, 0x03, 'X',  'A', 'A', 0x01, // one order added
                     'B',  0x07, 0x00, 0x00, 0x00,                 // bid side, reference 7
                     0xA5, 0x0F, 0x0D,                             // 10.01 x 300
                     0x00, 0xF1, 0x53, 0x65}));                    // time
    // An order that is used up travels as a change to zero shares. That packet has neither side
    // nor price, so a receiver must already know the order by its reference, here 7.
    o.shares = 0;
    EXPECT_EQ(QuoteRole::VenueBookChange("XAA", VenueChange{false, o}),
              (Bytes{0x11, 0x00, 0x33, 0x03, 'X', 'A', 'A', // order changed
                     0x07, 0x00, 0x00, 0x00, 0x00, 0x00,    // reference 7, byte, no shares left
                     0x00, 0xF1, 0x53, 0x65}));
    VenueBook book;
    // The snapshot has no field for an order's time, hence the zeros. Its running price crosses
    // from the bids to the asks: 10.01 after the bid of 10.00 is the single byte 0x82.
    book.bids = {VenueOrder{7, 'B', 1000, 300, 0}};
    book.asks = {VenueOrder{8, 'S', 1001, 500, 0}};
    EXPECT_EQ(QuoteRole::VenueBookSnapshot("XAA", book),
              (Bytes{0x17, 0x00, 0x34, 0x03, 'X',  'A',  'A',  0x02, // two orders
                     'B',  0x07, 0x00, 0x00, 0x00, 0xA1, 0x0F, 0x0D, // 10.00 x 300
                     'S',  0x08, 0x00, 0x00, 0x00, 0x82, 0x15}));    // a cent up, x 500

    // The two share counts are signed eight-byte integers, low byte first, so the imbalance of
    // -300 fills its upper bytes with 0xFF.
    NoiiItem item{"XAA", 10.5, 10.25, 10.0, 1200, -300, 'S', 'C', 'L'};
    EXPECT_EQ(QuoteRole::Noii(item),
              (Bytes{0x33, 0x00, 0x68, 0x00, 0x03, 'X',  'A',  'A',  // a byte, the symbol
                     0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x25, 0x40, // far 10.5
                     0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x24, 0x40, // near 10.25
                     0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x24, 0x40, // reference 10
                     0xB0, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // paired 1200
                     0xD4, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, // imbalance -300
                     'S',  'C',  'L'}));
}

// Holds a running server together with the market it quotes from. Each test chooses its own stream
// rate through Start, so nothing is started in a SetUp.
class QuoteRoleTest : public testing::Test
{
protected:
    // Builds a new market, role and server on each call, so a test may call it again for other
    // options. A rate of 0 keeps the stream silent, which the tests that count replies exactly
    // rely on. The ASSERT in here leaves only this helper when it fails; the calling test runs on.
    void Start(uint32_t rate, std::chrono::milliseconds topListInterval = std::chrono::seconds(2),
               uint32_t noiiRate = 0)
    {
        QuoteServerOptions o;
        // With the clock fixed, times in packets can be compared for equality.
        o.fixedTime = kBase;
        o.rate = rate;
        o.topListInterval = topListInterval;
        o.noiiRate = noiiRate;
        // Shared with the role, so a test can look up option symbols and current quotes in the
        // very market the server is sending from.
        market = std::make_shared<Market>(1, 50, 3, kBase);
        auto role = std::make_unique<QuoteRole>(std::make_shared<FixtureBroker>(), market, o);
        // Must be taken before the move below, after which role is empty.
        quotes = role.get();
        server = std::make_unique<SimServer>(std::move(role));
        ASSERT_TRUE(server->Start(0));
    }

    // Reads both packets that follow a good logon, the reply and then the time base, so the next
    // packet a test reads belongs to its own request.
    void LogOn(TestClient& c)
    {
        ASSERT_TRUE(c.Connect(server->Port()));
        c.Send(QuoteLogon(101, "QC101"));
        auto reply = c.Next();
        ASSERT_TRUE(reply);
        EXPECT_EQ(*reply,
                  QuoteRole::LogonReply(true, "Simulated quotes", true, 0xFFFFFFFF, 0xFFFFFFFF));
        EXPECT_EQ(c.Next(), QuoteRole::TimeBase(kBase));
    }

    // Every packet up to the answer of a sync request sent after `request`.
    std::vector<Bytes> Exchange(TestClient& c, const Bytes& request, int32_t mark)
    {
        // The server echoes the sync packet byte for byte, and does so after answering the request
        // before it, so the echo marks the end of the answer without waiting for a timeout. Use a
        // different mark for each call on a connection, or a late echo could be taken for the new
        // one. On a streaming subscription the result also holds the updates that arrived in
        // between.
        c.Send(request);
        c.Send(WireWriter::ByteType(100).Byte(0).Int(mark).Finish());
        auto end = WireWriter::ByteType(100).Byte(0).Int(mark).Finish();
        std::vector<Bytes> out;
        // Next comes back empty when nothing arrives in time, which ends the loop too; the caller
        // then gets what had come so far.
        while (auto p = c.Next())
        {
            if (*p == end)
                break;
            out.push_back(*p);
        }
        return out;
    }

    std::shared_ptr<Market> market;
    std::unique_ptr<SimServer> server;
    // Not owned: it points into the role that server holds, and dangles once that server is gone.
    // Start sets it again.
    QuoteRole* quotes = nullptr;
};

// The credential has to match the user number: 101 goes with "QC101", so "QC102" is refused. A
// refused connection may still send, but its subscription goes unanswered.
TEST_F(QuoteRoleTest, LogonNeedsTheCredentialTheOrderServerGranted)
{
    Start(0);
    TestClient bad(true);
    ASSERT_TRUE(bad.Connect(server->Port()));
    bad.Send(QuoteLogon(101, "QC102"));
    EXPECT_EQ(bad.Next(), QuoteRole::LogonReply(false, "Invalid quote credential", false, 0, 0));
    bad.Send(Subscribe("XAA", 0));
    // Silence can only be shown by waiting, so this costs the full 150 ms.
    EXPECT_FALSE(bad.Next(150ms));

    TestClient good(true);
    LogOn(good);
}

// One subscription and the type of the first packet that answers it. The meaning of dataType
// depends on the symbol: 0 brings level 1 (type 10) for "XAA", but the top lists (type 18) for the
// empty symbol.
struct SnapshotCase
{
    // Becomes the last part of the test's name, so it must be unique and made of letters and
    // digits.
    const char* name;
    const char* symbol;
    uint8_t dataType;
    uint8_t replyType;
};

class QuoteSnapshot : public QuoteRoleTest, public testing::WithParamInterface<SnapshotCase>
{
};

TEST_P(QuoteSnapshot, AnswersASubscriptionWithItsSnapshot)
{
    Start(0);
    TestClient c(true);
    LogOn(c);
    std::string symbol = GetParam().symbol;
    // Option symbols come from the market, which exists only after Start, whereas the case table
    // is built before any test runs. "OPTION" holds the place until here.
    if (symbol == "OPTION")
        symbol = market->Options().front().symbol;
    auto replies = Exchange(c, Subscribe(symbol, GetParam().dataType), 1);
    ASSERT_FALSE(replies.empty());
    // Only the first packet is checked, since a subscription may bring several kinds: data type 3
    // answers with the venue book (52) and also with packets of type 40.
    EXPECT_EQ(c.TypeOf(replies.front()), GetParam().replyType);
}

INSTANTIATE_TEST_SUITE_P(
    DataTypes, QuoteSnapshot,
    testing::Values(SnapshotCase{"LevelOne", "XAA", 0, 10}, SnapshotCase{"LevelTwo", "XAAC", 1, 11},
                    SnapshotCase{"TimeAndSale", "XAA", 2, 16},
                    SnapshotCase{"SingleVenueBook", "XAA", 3, 52},
                    SnapshotCase{"VenueTimeAndSale", "XAA", 6, 60},
                    SnapshotCase{"VenueBook", "XAA", 8, 59},
                    SnapshotCase{"SymbolInfo", "XAA", 16, 32},
                    SnapshotCase{"Option", "OPTION", 5, 35}, SnapshotCase{"TopLists", "", 0, 18},
                    SnapshotCase{"News", "", 1, 71}, SnapshotCase{"BulkFeed", "", 16, 61}),
    [](const auto& row) { return row.param.name; });

// Compares two views of one book: the best orders sent on subscribing, in packets of type 40, and
// the whole book sent on request, in packets of type 42. With rate 0 the book stands still between
// the two, so every order shown first must turn up again in the full list.
TEST_F(QuoteRoleTest, TheSingleBookStartsWithItsBestOrdersAndARequestBringsItAll)
{
    Start(0);
    TestClient c(true);
    LogOn(c);
    std::vector<int32_t> shown;
    for (const Bytes& p : Exchange(c, Subscribe("XAA", 3), 1))
    {
        if (c.TypeOf(p) != 40)
            continue;
        WireReader r(p, 3);
        const int flags = r.Byte();
        // In this packet the count comes before the symbol, and all the orders share one flags
        // byte. Type 42 below has a flags byte for each order instead.
        const int count = r.Word();
        EXPECT_EQ(flags & 0x0C, 0x0C) << "a count and market makers";
        EXPECT_EQ(r.Str(), "XAA");
        EXPECT_EQ(count, 5);
        for (int i = 0; i < count; ++i)
        {
            shown.push_back(r.Int());
            r.Int();
            r.Int();
            EXPECT_GT(r.Int(), 0);
        }
        EXPECT_EQ(r.Remaining(), 0u);
    }
    // Two packets of five orders each.
    EXPECT_EQ(shown.size(), 10u);

    std::vector<int32_t> all;
    for (const Bytes& p : Exchange(c, WireWriter::ByteType(40).Str("XAA").Byte(0).Finish(), 2))
    {
        ASSERT_EQ(c.TypeOf(p), 42);
        WireReader r(p, 3);
        EXPECT_EQ(r.Str(), "XAA");
        // The list has no count: each order starts with its flags, and a byte with bit 0x01 set
        // ends it. Bad() also stops the loop, so that a packet cut short cannot keep it running.
        for (int flags = r.Byte(); !(flags & 0x01) && !r.Bad(); flags = r.Byte())
        {
            all.push_back(r.Int());
            r.Int();
            r.Int();
            r.Int();
        }
        EXPECT_EQ(r.Remaining(), 0u);
    }
    EXPECT_EQ(all.size(), 48u);
    for (int32_t ref : shown)
        EXPECT_NE(std::find(all.begin(), all.end(), ref), all.end()) << ref;
}

TEST_F(QuoteRoleTest, LevelOneSnapshotCarriesEveryFieldAndDecodes)
{
    Start(0);
    TestClient c(true);
    LogOn(c);
    auto replies = Exchange(c, Subscribe("XAA", 0), 1);
    ASSERT_EQ(replies.size(), 1u);
    WireReader r(replies[0], 3);
    EXPECT_EQ(r.Str(), "XAA");
    // All twelve mask bits are set, so every field is present and the reads below can follow a
    // fixed order.
    EXPECT_EQ(r.Word(), 0x0FFF);
    EXPECT_EQ(r.Int(), kBase);
    double ask = r.Price();
    r.Qty();
    double bid = r.Price();
    EXPECT_GT(ask, bid);
    // The bid size and the volume.
    for (int i = 0; i < 2; ++i)
        r.Qty();
    // Last, high, low, open and previous close.
    for (int i = 0; i < 5; ++i)
        EXPECT_GT(r.Price(), 0.0);
    EXPECT_EQ(r.Byte(), 'Q');
    EXPECT_EQ(r.Remaining(), 0u);
}

TEST_F(QuoteRoleTest, StreamsAfterTheSnapshotAndRemoveStopsIt)
{
    Start(1000);
    TestClient c(true);
    LogOn(c);
    c.Send(Subscribe("XAA", 0));
    c.Send(Subscribe("XAA", 0)); // repeated after a logon: a new snapshot, not a second stream
    int updates = 0;
    // The snapshots are of type 10 as well and count towards the twenty.
    while (updates < 20)
    {
        auto p = c.NextOfType(10);
        ASSERT_TRUE(p);
        ++updates;
    }
    // Updates already on their way when the removal was sent land in rest and prove nothing. Only
    // what comes after the echo would show a stream still running.
    auto rest = Exchange(c, Subscribe("XAA", 0, false), 2);
    (void)rest;
    EXPECT_TRUE(c.Drain(150ms).empty());
}

// Applies a level-1 packet's fields to q as a client does; the packet's mask.
uint16_t ApplyLevel1(const Bytes& packet, SymbolQuote& q)
{
    // Fields missing from the mask keep their old value in q, so calling this for packet after
    // packet builds up the current quote.
    WireReader r(packet, 3);
    r.Str();
    const uint16_t mask = r.Word();
    if (mask & 0x0001)
        q.time = r.Int();
    // In mask order: 0x0002 ask, 0x0004 ask size ... 0x0400 previous close.
    const std::pair<double*, uint32_t*> fields[] = {
        {&q.ask, nullptr},    {nullptr, &q.askSize},  {&q.bid, nullptr},  {nullptr, &q.bidSize},
        {nullptr, &q.volume}, {&q.last, nullptr},     {&q.high, nullptr}, {&q.low, nullptr},
        {&q.open, nullptr},   {&q.prevClose, nullptr}};
    // Bit n belongs to fields[n - 1], and exactly one pointer of each pair is set. With mask
    // 0x0044, bits 2 and 6 are on: the ask size is read, then the last. The order matters because
    // the reader works out each price from the one before.
    for (int bit = 1; bit <= 10; ++bit)
    {
        if (!(mask & (1 << bit)))
            continue;
        const auto& [price, size] = fields[bit - 1];
        if (price != nullptr)
            *price = r.Price();
        else
            *size = r.Qty();
    }
    if (mask & 0x0800)
        q.typeLetter = static_cast<char>(r.Byte());
    // Bytes left over would mean that the mask and the fields disagree.
    EXPECT_EQ(r.Remaining(), 0u);
    return mask;
}

// Level 1 carries the last, high and low of the prints every feed makes; it used to carry the
// quote only, so a watched symbol's last and low stood still while prints went on.
TEST_F(QuoteRoleTest, LevelOneFollowsThePrintsThatOtherFeedsMake)
{
    // One client watches level 1 while another takes the prints of the same symbol. The prints
    // made for the second have to show up in the first one's last, high, low and volume.
    Start(1000);
    TestClient watcher(true);
    TestClient tape(true);
    LogOn(watcher);
    LogOn(tape);
    watcher.Send(Subscribe("XAA", 0));
    auto snapshot = watcher.NextOfType(10);
    ASSERT_TRUE(snapshot);
    SymbolQuote seen;
    ApplyLevel1(*snapshot, seen);
    tape.Send(Subscribe("XAA", 2));
    ASSERT_TRUE(tape.NextOfType(16));
    for (int prints = 0; prints < 100; ++prints)
        ASSERT_TRUE(tape.NextOfType(15));
    Exchange(tape, Subscribe("XAA", 2, false), 1); // the tape has stopped once this returns
    // Taken once the tape is unsubscribed, so any later rise in the count comes from the watcher's
    // own stream.
    const uint64_t streamedBeforeStop = quotes->StreamedPackets();
    int lasts = 0;
    for (int updates = 0; updates < 30; ++updates)
    {
        auto update = watcher.NextOfType(10);
        ASSERT_TRUE(update);
        // 0x0040 is the mask bit of the last price.
        lasts += (ApplyLevel1(*update, seen) & 0x0040) ? 1 : 0;
    }
    // The tape's last prints reach the watcher's level 1 with the watcher's next step: on a
    // loaded machine the updates read above may all be older than that.
    const auto streamDeadline = std::chrono::steady_clock::now() + 10s;
    while (quotes->StreamedPackets() <= streamedBeforeStop &&
           std::chrono::steady_clock::now() < streamDeadline)
        std::this_thread::sleep_for(1ms);
    ASSERT_GT(quotes->StreamedPackets(), streamedBeforeStop);
    // Stops the market from moving on, so that the watcher's copy can catch up with it.
    quotes->SetRate(0);
    // What the stream sent before it stopped arrives in its own time: read it until the
    // watcher's level 1 is the market's, or ten seconds have gone.
    auto same = [](const SymbolQuote& a, const SymbolQuote& b) {
        auto near = [](double x, double y) { return std::fabs(x - y) <= 1e-9; };
        return near(a.last, b.last) && near(a.high, b.high) && near(a.low, b.low) &&
               a.volume == b.volume && near(a.bid, b.bid);
    };
    SymbolQuote now = market->Snapshot("XAA", kBase);
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!same(seen, now) && std::chrono::steady_clock::now() < deadline)
    {
        if (auto update = watcher.NextOfType(10, 200ms))
            ApplyLevel1(*update, seen);
        // Read again on every pass, so that a step still under way when the rate was set to 0 does
        // not leave an outdated target.
        now = market->Snapshot("XAA", kBase);
    }
    EXPECT_NEAR(seen.last, now.last, 1e-9);
    EXPECT_NEAR(seen.high, now.high, 1e-9);
    EXPECT_NEAR(seen.low, now.low, 1e-9);
    EXPECT_EQ(seen.volume, now.volume);
    EXPECT_NEAR(seen.bid, now.bid, 1e-9);
    EXPECT_GT(lasts, 0) << "the watcher's own trades move the last too";
}

TEST_F(QuoteRoleTest, RateKnobBoundsTheStream)
{
    Start(2000);
    TestClient c(true);
    LogOn(c);
    // Started before the subscription goes out, so the measured time is never shorter than the
    // time the stream ran, and the bound below cannot come out too tight.
    const auto start = std::chrono::steady_clock::now();
    c.Send(Subscribe("XAA", 2));
    ASSERT_TRUE(c.NextOfType(16));
    // 1,000 prints expected in half a second; timers may run late, never early. A loaded
    // machine runs them later still, so the stream is read on until 400 have come; the bound
    // holds for however long that took.
    auto window = c.Drain(500ms);
    while (window.size() < 400)
    {
        auto p = c.Next();
        ASSERT_TRUE(p) << window.size() << " prints";
        window.push_back(std::move(*p));
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The margin of 200 allows for a burst: after half a second, up to 1,200 prints would pass.
    EXPECT_LT(double(window.size()), 2000 * seconds + 200);
    for (const auto& p : window)
        ASSERT_EQ(c.TypeOf(p), 15);
}

TEST_F(QuoteRoleTest, AnswersSymbolDescriptionAndOptionRequests)
{
    Start(0);
    TestClient c(true);
    LogOn(c);
    auto desc = Exchange(c, WireWriter(101).Word(0).Str("XAB").Finish(), 1);
    ASSERT_EQ(desc.size(), 1u);
    // Offset 4, because this packet has a two-byte type after its length.
    WireReader r(desc[0], 4);
    EXPECT_EQ(r.Word(), 1);
    EXPECT_EQ(r.Str(), "XAB");
    EXPECT_EQ(r.Str(), "Simulated XAB Inc");

    auto option =
        Exchange(c, WireWriter(35).Byte(2).Str(market->Options().back().symbol).Finish(), 2);
    ASSERT_EQ(option.size(), 2u);
    // Index 3 is the first byte after length and type, which tells the kinds of option packet
    // apart. One request brings the contract first, then its quote.
    EXPECT_EQ(option[0][3], 3); // contract
    EXPECT_EQ(option[1][3], 1); // quote
}

TEST(QuotePackets, ChartDataMatchesItsGoldenBytes)
{
    // Each bar travels as high, low, open and close, then volume and time, with every value
    // relative to the one before, also across bars. After 10.05 the low of 9.98 is seven cents
    // down: 0x80 - 14 = 0x72. The second volume is sent as 300 - 500 = -200, and the second time
    // as 60 seconds on: 0x80 + 120 = 0xF8.
    const std::vector<SimBar> bars = {{10.00, 10.05, 9.98, 10.02, 500, kBase + 40},
                                      {10.02, 10.03, 10.01, 10.03, 300, kBase + 100}};
    const auto packets = QuoteRole::ChartData("XAA", 0, kBase, kBase + 120, 0x3E, bars);
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0], (Bytes{0x2B, 0x00, 0x1C, 0x00, // length, type, scale
                                 0x00, 0x00, 0x00, 0x00, // unused
                                 0x00, 0xF1, 0x53, 0x65, 0x78, 0xF1, 0x53, 0x65, // from, to
                                 0x3E, 0x01, 0x03, 'X',  'A',  'A',  0x02, 0x00, // mask, symbols
                                 0xB5, 0x0F, 0x72, 0x84, 0x84, // 10.05 9.98 10 10.02
                                 0xD1, 0x87,                   // volume 500
                                 0x07, 0x28, 0xF1, 0x53, 0x65, // time
                                 0x82, 0x7C, 0x82, 0x82,       // 10.03 10.01 10.02 10.03
                                 0xE1, 0x7C,                   // volume 300
                                 0xF8}));                      // 60 seconds later
}

// A chart data request (type 27) as the client sends it.
Bytes ChartRequest(const std::string& symbol, uint8_t flags, uint8_t period, int32_t from,
                   int32_t to)
{
    // With flags 0, from and to are plain seconds; with flags 1 the caller must pass them already
    // divided into units of 2,048 seconds.
    return WireWriter::ByteType(27)
        .Byte(flags)
        .Int(0)
        .Str(symbol)
        .Byte(period)
        .Int(from)
        .Int(to)
        .Finish();
}

// Every bar of the chart data packets, decoded as the client reads them.
std::vector<SimBar> ReadChartData(const std::vector<Bytes>& packets, uint8_t scale)
{
    std::vector<SimBar> bars;
    for (const Bytes& p : packets)
    {
        EXPECT_LE(p.size(), WireWriter::kMaxPacket);
        // A new reader for each packet, and volume and time back at zero below: every packet has
        // to decode on its own, without the running values of the one before.
        WireReader r(p, 3);
        EXPECT_EQ(r.Byte(), scale);
        r.Int();
        r.Int();
        r.Int();
        EXPECT_EQ(r.Byte(), 0x3E);
        EXPECT_EQ(r.Byte(), 1);
        r.Str();
        const uint16_t count = r.Word();
        int32_t volume = 0;
        int32_t time = 0;
        for (uint16_t i = 0; i < count; ++i)
        {
            SimBar bar;
            bar.high = r.Price();
            bar.low = r.Price();
            bar.open = r.Price();
            bar.close = r.Price();
            volume = r.WideDelta(volume);
            bar.volume = static_cast<uint32_t>(volume);
            time = r.WideDelta(time);
            // Shifted as unsigned, so that no signed value can overflow. The low eleven bits were
            // dropped by the sender, so a daily time comes back rounded down to a multiple of
            // 2,048.
            bar.time = scale ? static_cast<int32_t>(static_cast<uint32_t>(time) << 11) : time;
            bars.push_back(bar);
        }
        EXPECT_FALSE(r.Bad());
        EXPECT_EQ(r.Remaining(), 0u);
    }
    return bars;
}

TEST_F(QuoteRoleTest, AnswersChartRequestsWithTheSeededHistoryInPacketsOfAtMost2048Bytes)
{
    Start(0);
    TestClient c(true);
    LogOn(c);
    const int32_t from = kBase - 5 * 86400;
    auto minutes = Exchange(c, ChartRequest("XAB", 0, 1, from, kBase), 1);
    EXPECT_GT(minutes.size(), 10u);
    const std::vector<SimBar> got = ReadChartData(minutes, 0);
    const std::vector<SimBar> seeded = Market().MinuteBars("XAB", from, kBase, kBase);
    // The first minute began 20 seconds before from and is left out, and so is the minute still
    // running at kBase. That leaves 5 * 1440 - 1 = 7199 bars.
    ASSERT_EQ(got.size(), 5u * 1440 - 1); // the bar of the first minute starts before from
    ASSERT_EQ(got.size(), seeded.size());
    // A stride of 997 samples eight bars spread over the whole range, and so over many packets.
    for (std::size_t i = 0; i < got.size(); i += 997)
    {
        EXPECT_EQ(got[i].time, seeded[i].time);
        EXPECT_NEAR(got[i].close, seeded[i].close, 1e-6); // running price deltas
        EXPECT_EQ(got[i].volume, seeded[i].volume);
    }
    // The last finished minute, which starts 80 seconds before kBase.
    EXPECT_EQ(got.back().time, (kBase / 60 - 1) * 60);

    // Daily bars travel in units of 2,048 seconds: a year of weekdays, then today.
    const uint32_t dayFrom = static_cast<uint32_t>(kBase - 370 * 86400) >> 11;
    auto days = Exchange(c,
                         ChartRequest("XAB", 1, 100, static_cast<int32_t>(dayFrom),
                                      static_cast<int32_t>(uint32_t{kBase} >> 11)),
                         2);
    const std::vector<SimBar> daily = ReadChartData(days, 1);
    // 370 calendar days hold about 264 weekdays; the two limits leave room for where the range
    // begins and ends.
    ASSERT_GT(daily.size(), 250u);
    EXPECT_LT(daily.size(), 270u);
    // Midnight of the last day is 1699920000. Rounded down to a multiple of 2,048 it becomes
    // 1699919872, which is 128 seconds earlier.
    EXPECT_EQ(daily.back().time, static_cast<int32_t>(((kBase / 86400 * 86400) >> 11) << 11));

    // Other period codes and options get no answer.
    EXPECT_TRUE(Exchange(c, ChartRequest("XAB", 0, 7, from, kBase), 3).empty());
    EXPECT_TRUE(Exchange(c, ChartRequest("+XAB-C10", 0, 1, from, kBase), 4).empty());
    // The last entry of the log is the sync request that Exchange sent, so the chart request is
    // the one before it. It is logged although it got no answer.
    const auto requests = server->Requests();
    EXPECT_EQ(requests[requests.size() - 2].text.substr(0, 21), "chart request +XAB-C1");
}

TEST_F(QuoteRoleTest, TopListsRankTheMarketInSixListsAndComeAgainWhileSubscribed)
{
    Start(1000, 50ms);
    TestClient c(true);
    LogOn(c);
    c.Send(Subscribe("", 0));
    auto first = c.NextOfType(18);
    ASSERT_TRUE(first);
    // Nothing else walks the market, so a fresh one of the same seed ranks alike.
    Market fresh;
    WireReader r(*first, 3);
    for (uint8_t list = 1; list <= 6; ++list)
    {
        // Each list is its number, a count and then pairs of rank and symbol. The zero after the
        // sixth list stands where another list number would be and ends the packet.
        EXPECT_EQ(r.Byte(), list);
        const uint8_t n = r.Byte();
        ASSERT_EQ(n, 20);
        const std::vector<std::string> expected = fresh.TopList(list, kBase, 20);
        for (uint8_t i = 0; i < n; ++i)
        {
            EXPECT_EQ(r.Byte(), i);
            EXPECT_EQ(r.Str(), expected[i]) << int(list) << " " << int(i);
        }
    }
    EXPECT_EQ(r.Byte(), 0);
    EXPECT_EQ(r.Remaining(), 0u);
    // List 1 ranks by volume, so its first symbol must have traded at least as much as its second.
    EXPECT_GE(fresh.Snapshot(fresh.TopList(1, kBase, 2)[0], kBase).volume,
              fresh.Snapshot(fresh.TopList(1, kBase, 2)[1], kBase).volume);

    EXPECT_TRUE(c.NextOfType(18)) << "again after the interval";
    // Lists sent before the removal are swallowed here; the drain after it must not find another.
    Exchange(c, Subscribe("", 0, false), 2);
    for (const auto& p : c.Drain(150ms))
        EXPECT_NE(c.TypeOf(p), 18);
}

TEST_F(QuoteRoleTest, HighLowHitsReportTheWalksNewExtremes)
{
    Start(1000);
    TestClient c(true);
    LogOn(c);
    c.Send(Subscribe("", 2));
    const auto universe = Market().Universe();
    for (int i = 0; i < 5; ++i)
    {
        auto hit = c.NextOfType(19);
        ASSERT_TRUE(hit);
        WireReader r(*hit, 4);
        const bool high = r.Byte() != 0;
        EXPECT_EQ(r.Int(), kBase);
        const double price = r.Double();
        r.Int();
        const double other = r.Double();
        EXPECT_GT(r.Double(), 0.0) << "the previous close";
        // A new high cannot lie below the other price in the packet, nor a new low above it.
        EXPECT_TRUE(high ? price >= other : price <= other);
        EXPECT_NE(std::find(universe.begin(), universe.end(), r.Str()), universe.end());
        EXPECT_EQ(r.Remaining(), 0u);
    }
}

// Reads an option quote (35, sub-type 1) that carries both mask bytes.
OptionDay ReadOptionQuote(const Bytes& packet, std::string& symbol)
{
    // Both mask bytes are checked before any field is read: with a different mask, fields would be
    // missing and every read after the gap would return the wrong one. For the same reason the
    // reads must stay in this order.
    WireReader r(packet, 3);
    OptionDay day;
    EXPECT_EQ(r.Byte(), 1);
    symbol = r.Str();
    EXPECT_EQ(r.Byte(), 0xFD);
    EXPECT_EQ(r.Byte(), 0xFF);
    day.bid = r.Price();
    day.bidSize = r.Qty();
    day.bidExchange = static_cast<char>(r.Byte());
    day.ask = r.Price();
    day.askSize = r.Qty();
    day.askExchange = static_cast<char>(r.Byte());
    day.high = r.Price();
    day.low = r.Price();
    day.last = r.Price();
    day.volume = r.Qty();
    day.open = r.Price();
    day.todayClose = r.Price();
    day.prevClose = r.Price();
    day.openInterest = r.Qty();
    EXPECT_EQ(r.Remaining(), 0u);
    EXPECT_FALSE(r.Bad());
    return day;
}

// Checks what must hold for any quote, however far the stream has moved it: bid below ask, sizes
// above zero, known exchanges, high not below low. The open interest is the exception and must
// equal the contract's.
void ExpectSoundQuote(const OptionDay& day, const OptionContract& option)
{
    EXPECT_GT(day.bid, 0.0);
    EXPECT_LT(day.bid, day.ask);
    EXPECT_GT(day.bidSize, 0u);
    EXPECT_GT(day.askSize, 0u);
    EXPECT_NE(std::string("ACIPX").find(day.bidExchange), std::string::npos);
    EXPECT_NE(std::string("ACIPX").find(day.askExchange), std::string::npos);
    EXPECT_GE(day.high, day.low);
    EXPECT_GT(day.open, 0.0);
    EXPECT_EQ(day.todayClose, 0.0) << "no close yet";
    EXPECT_GT(day.prevClose, 0.0);
    EXPECT_EQ(day.openInterest, option.openInterest);
}

TEST_F(QuoteRoleTest, OptionQuotesCarryTheirDayAndStreamToLevelOneSubscriptions)
{
    Start(1000);
    TestClient c(true);
    LogOn(c);
    const OptionContract option = market->Options().front();
    c.Send(Subscribe(option.symbol, 0));
    // The same checks are applied to each of the three packets, whether it answers the
    // subscription or comes from the stream.
    for (int i = 0; i < 3; ++i)
    {
        auto quote = c.NextOfType(35);
        ASSERT_TRUE(quote);
        std::string symbol;
        ExpectSoundQuote(ReadOptionQuote(*quote, symbol), option);
        EXPECT_EQ(symbol, option.symbol);
    }
}

TEST(QuotePackets, OptionInformationMatchesItsGoldenBytes)
{
    OptionContract o;
    o.symbol = "+XAA^GC110";
    o.underlying = o.root = "XAA";
    o.strike = 10;
    o.expiry = kBase;
    o.openInterest = 250;
    OptionDay day;
    day.ask = 0.5;
    day.askSize = 30;
    day.bid = 0.25;
    day.bidSize = 20;
    // The strike goes out as an integer in thousandths, 10 * 1000 = 0x2710. Prices are eight-byte
    // doubles and sizes four-byte integers, with the ask before the bid.
    EXPECT_EQ(QuoteRole::OptionInfo(o, day),
              (Bytes{0x3D, 0x00, 0x3F, 0x00, 0x0A, '+',  'X',  'A',  'A',  '^',  'G',  'C',
                     '1',  '1',  '0',  0x07, 0x00,                   // mask: contract, ask, bid
                     0x03, 'X',  'A',  'A',  'X',                    // underlying, root byte
                     0x10, 0x27, 0x00, 0x00, 0x00, 0xF1, 0x53, 0x65, // strike x 1,000, expiry
                     0x03, 0x64, 0x00, 0xFA, 0x00, 0x00, 0x00,       // size 100, interest 250
                     0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE0, 0x3F, 0x1E, 0x00, 0x00, 0x00,
                     0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xD0, 0x3F, 0x14, 0x00, 0x00, 0x00}));
}

TEST_F(QuoteRoleTest, AnUnderlyingsOptionSubscriptionSendsItsChainThenStreamsItsQuotes)
{
    Start(1000);
    TestClient c(true);
    LogOn(c);
    const std::vector<OptionContract> chain = market->Chain("XAA");
    ASSERT_EQ(chain.size(), 42u);
    c.Send(Subscribe("XAA", 5));
    // Uses Next instead of NextOfType here and in the loop after it: all the contracts must come
    // first, in chain order, then one quote for each, with nothing in between although the stream
    // is on.
    for (const OptionContract& o : chain)
    {
        auto info = c.Next();
        ASSERT_TRUE(info);
        ASSERT_EQ(c.TypeOf(*info), 63);
        WireReader r(*info, 4);
        EXPECT_EQ(r.Str(), o.symbol);
        EXPECT_EQ(r.Word(), 0x07);
        EXPECT_EQ(r.Str(), "XAA");
        EXPECT_EQ(r.Byte(), 'X');
        EXPECT_EQ(r.Int(), std::lround(o.strike * 1000));
        EXPECT_EQ(r.Int(), o.expiry);
        EXPECT_EQ(r.Byte(), 0x03);
        EXPECT_EQ(r.Word(), 100);
        EXPECT_EQ(r.Int(), static_cast<int32_t>(o.openInterest));
        const double ask = r.Double();
        EXPECT_GT(r.Int(), 0);
        EXPECT_LT(r.Double(), ask);
        EXPECT_GT(r.Int(), 0);
        EXPECT_EQ(r.Remaining(), 0u);
    }
    for (const OptionContract& o : chain)
    {
        auto quote = c.Next();
        ASSERT_TRUE(quote);
        ASSERT_EQ(c.TypeOf(*quote), 35);
        std::string symbol;
        ExpectSoundQuote(ReadOptionQuote(*quote, symbol), o);
        EXPECT_EQ(symbol, o.symbol);
    }
    // The stream visits every contract of the chain in turn.
    std::set<std::string> streamed;
    // Because the contracts take turns, any 42 quotes in a row name 42 different symbols, wherever
    // in the chain the stream happens to be. A contract skipped or repeated makes the set smaller.
    for (std::size_t i = 0; i < chain.size(); ++i)
    {
        auto quote = c.NextOfType(35);
        ASSERT_TRUE(quote);
        std::string symbol;
        ReadOptionQuote(*quote, symbol);
        streamed.insert(symbol);
    }
    EXPECT_EQ(streamed.size(), chain.size());
}

TEST_F(QuoteRoleTest, AnOptionsLevelTwoIsItsBookByExchangeSentWholeAsItChanges)
{
    Start(1000);
    TestClient c(true);
    LogOn(c);
    const OptionContract option = market->Chain("XABC").at(9); // a put
    // Taken from a separate market built with the same arguments as the server's, whose own book
    // may have moved by the time the packet is read.
    const std::vector<OptionExchangeQuote> first = Market(1, 50, 3, kBase).OptionBook(option);
    c.Send(Subscribe(option.symbol, 1));
    for (int i = 0; i < 5; ++i)
    {
        auto book = c.NextOfType(35);
        ASSERT_TRUE(book);
        WireReader r(*book, 3);
        ASSERT_EQ(r.Byte(), 2);
        EXPECT_EQ(r.Str(), option.symbol);
        ASSERT_EQ(r.Byte(), 5);
        // Every packet must list the same exchanges in the same order. The values are compared
        // only for the first one, since the later ones have moved on.
        for (const OptionExchangeQuote& e : first)
        {
            EXPECT_EQ(r.Byte(), static_cast<uint8_t>(e.exchange));
            EXPECT_EQ(r.Byte(), 0);
            const double bid = r.Price();
            const uint32_t bidSize = r.Qty();
            const double ask = r.Price();
            const uint32_t askSize = r.Qty();
            EXPECT_LT(bid, ask);
            EXPECT_GT(bidSize, 0u);
            EXPECT_GT(askSize, 0u);
            if (i == 0)
            {
                EXPECT_NEAR(bid, e.bid, 1e-9);
                EXPECT_EQ(bidSize, e.bidSize);
                EXPECT_NEAR(ask, e.ask, 1e-9);
                EXPECT_EQ(askSize, e.askSize);
            }
        }
        EXPECT_EQ(r.Remaining(), 0u);
    }
}

TEST_F(QuoteRoleTest, TheSingleVenueBookStreamsAddsChangesAndRemovals)
{
    Start(2000);
    TestClient c(true);
    LogOn(c);
    c.Send(Subscribe("XAA", 3));
    auto snapshot = c.NextOfType(52);
    ASSERT_TRUE(snapshot);
    WireReader r(*snapshot, 3);
    EXPECT_EQ(r.Str(), "XAA");
    // The server's book moves on as soon as it is sent: a fresh market of the same seed holds
    // the book it started from.
    Market fresh;
    const VenueBook first = fresh.SingleVenueBook("XAA", kBase);
    // An ASSERT, because with a different count the reads below would run out of step with the
    // packet.
    ASSERT_EQ(r.Byte(), first.bids.size() + first.asks.size());
    // Bids first, then asks, each in the order the book holds them.
    for (const auto* side : {&first.bids, &first.asks})
    {
        for (const VenueOrder& o : *side)
        {
            EXPECT_EQ(r.Byte(), static_cast<uint8_t>(o.side));
            EXPECT_EQ(r.Int(), o.ref);
            EXPECT_NEAR(r.Price(), o.Price(), 1e-9);
            EXPECT_EQ(r.Qty(), o.shares);
        }
    }
    EXPECT_EQ(r.Remaining(), 0u);
    // The stream is read until both kinds have come often, however slowly the machine runs.
    std::map<uint16_t, int> types;
    // Looking up 50 and 51 adds them to the map with a count of zero; that does no harm, as both
    // are allowed types in the check at the end.
    while (types[50] <= 10 || types[51] <= 10)
    {
        const auto p = c.Next();
        ASSERT_TRUE(p) << "the book stream stopped";
        ++types[c.TypeOf(*p)];
    }
    EXPECT_GT(types[50], 10);
    EXPECT_GT(types[51], 10);
    // Adds and changes only; the market makers' single book (40-42) shares the subscription.
    for (const auto& [type, count] : types)
        EXPECT_TRUE(type == 50 || type == 51 || (type >= 40 && type <= 42)) << type;
}

// Nobody subscribes in this test: the items must come merely because noiiRate is above zero, and
// must stay away when it is zero.
TEST_F(QuoteRoleTest, ImbalanceItemsArePushedUnaskedWhenAPaceIsSet)
{
    Start(0);
    TestClient quiet(true);
    LogOn(quiet);
    EXPECT_TRUE(quiet.Drain(150ms).empty()) << "no pace, no items";
    server->Stop();

    // Replaces the market, role and server of the first half. The stream rate stays 0, which shows
    // that the items have a pace of their own.
    Start(0, std::chrono::seconds(2), 400);
    TestClient c(true);
    LogOn(c);
    auto item = c.NextOfType(104);
    ASSERT_TRUE(item);
    WireReader r(*item, 4);
    const std::string symbol = r.Str();
    const auto universe = market->Universe();
    // Items are made only for the first 25 symbols of the universe. The same position serves as
    // the end of the search and as its "not found" result.
    EXPECT_NE(std::find(universe.begin(), universe.begin() + 25, symbol), universe.begin() + 25);
    const double farPrice = r.Double();
    const double nearPrice = r.Double();
    const double reference = r.Double();
    // A zero in any of the three prices makes the product zero and fails the check.
    EXPECT_GT(farPrice * nearPrice * reference, 0.0);
    r.Int64();
    const int64_t imbalance = r.Int64();
    // The side letter follows the sign of the imbalance, with 'N' for exactly zero; the golden
    // packet above pairs -300 with 'S'.
    EXPECT_EQ(r.Byte(), imbalance > 0 ? 'B' : imbalance < 0 ? 'S' : 'N');
    r.Byte();
    r.Byte();
    EXPECT_EQ(r.Remaining(), 0u);
    // 400 a second: more keep coming, however late a loaded machine runs the pace's timer.
    for (int more = 0; more <= 20; ++more)
        ASSERT_TRUE(c.NextOfType(104)) << more;
}

} // namespace
} // namespace simserver
