/*
 * Checks the exact bytes and the destination of market data requests, using servers that record
 * instead of sending. The fixture installs a MarketRequests object as the global market link, so
 * calls on symbol records, CMarketInfo and free functions pass through it to RecordingLinks, which
 * hands out an order server or a quote server. Tests then compare the recorded packets with
 * expected ones built from Str, I32, Cat and Framed. The link must be set before a request is made
 * and cleared before the fixture goes away.
 */
#include "MarketRequests.h"

#include "CMarketInfo.h"
#include "CPacket.h"
#include "CSymbolData.h"
#include "st_Option.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Stands in for a server connection: it keeps what is queued and counts flushes, and loggedOn lets
// a test play a server that is not ready.
class RecordingServer : public net::QuoteTarget
{
public:
    bool IsLoggedOn() const override { return loggedOn; }
    bool QueuePkg(const char* packet) override
    {
        // The first two bytes give the packet's full length, themselves included. The bytes are
        // copied, so the caller may reuse its buffer.
        uint16_t length = 0;
        std::memcpy(&length, packet, 2);
        packets.emplace_back(packet, packet + length);
        return true;
    }
    void Flush() override { ++flushes; }
    int RequestSymbolDesc(const char* symbol, int flags) override
    {
        descs.push_back(std::string(symbol) + "/" + std::to_string(flags));
        return 1;
    }

    bool loggedOn = true;
    std::vector<Bytes> packets;
    std::vector<std::string> descs;
    int flushes = 0;
};

// Hands out the two recording servers and logs each quote lookup as "symbol:type". The lookup is
// logged even when hasQuote is false and null is returned.
class RecordingLinks : public net::ServerLinks
{
public:
    net::RequestTarget* GetOrderServer() override { return &order; }
    net::QuoteTarget* GetServerFor(const char* symbol, int type) override
    {
        asked.push_back(std::string(symbol) + ":" + std::to_string(type));
        return hasQuote ? &quote : nullptr;
    }
    int Unsubscribe(const char* symbol, int type) override
    {
        asked.push_back("unsub " + std::string(symbol) + ":" + std::to_string(type));
        return 1;
    }

    RecordingServer order;
    RecordingServer quote;
    bool hasQuote = true;
    std::vector<std::string> asked;
};

// Bytes of a packet string.
Bytes Str(const std::string& text)
{
    Bytes out{static_cast<uint8_t>(text.size())};
    out.insert(out.end(), text.begin(), text.end());
    return out;
}

// Joins parts in order; a braced list such as {31, 1} becomes a part of raw bytes.
Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// The length word in front of the body.
Bytes Framed(const Bytes& body)
{
    // The length counts its own two bytes, low byte first: the body 31, 1, 3, "IBM" has 6 bytes,
    // so the frame starts with 8, 0.
    auto length = static_cast<uint16_t>(body.size() + 2);
    return Cat({{static_cast<uint8_t>(length & 0xFF), static_cast<uint8_t>(length >> 8)}, body});
}

Bytes I32(int32_t v)
{
    Bytes out(4);
    std::memcpy(out.data(), &v, 4);
    return out;
}

// The names of a bulk-feed list packet, checking its frame.
std::vector<std::string> ListNames(const Bytes& packet, int subCode)
{
    EXPECT_LE(packet.size(), 2048u);
    EXPECT_EQ(packet[2], 60);
    EXPECT_EQ(packet[3], 0);
    EXPECT_EQ(packet[4], subCode);
    std::vector<std::string> names;
    // Names start after length, type and sub-code, each as a length byte and its characters.
    std::size_t at = 5;
    while (at < packet.size())
    {
        std::size_t n = packet[at];
        names.emplace_back(reinterpret_cast<const char*>(&packet[at + 1]), n);
        at += 1 + n;
    }
    // A last entry that claimed more bytes than the packet has would leave the position past the
    // end.
    EXPECT_EQ(at, packet.size());
    // An entry of length 0 closes the list; it is dropped so that callers see real names only.
    EXPECT_EQ(names.back(), "");
    names.pop_back();
    return names;
}

// Each test gets a new symbol store, so records and prices set in one do not reach the next.
class MarketRequestsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetMarketLink(&requests);
        InitSymbolStore(200);
    }
    void TearDown() override
    {
        // The global link points to a member of this fixture, so it is cleared while that member
        // still exists.
        SetMarketLink(nullptr);
        FreeSymbolStore();
    }

    // Declared before requests, which is built with a reference to it and must be destroyed first.
    // The clock is fixed so that packets holding the time can be compared byte by byte.
    RecordingLinks links;
    MarketRequests requests{links, [] { return std::time_t{1700000000}; }};
};

} // namespace

TEST_F(MarketRequestsTest, SymbolInformationGoesToTheServerOfTypeSixteen)
{
    CSymbolData* record = GetSymbol("IBM", 1);
    EXPECT_EQ(record->RequestInfo(), 1);
    ASSERT_EQ(links.quote.packets.size(), 1u);
    EXPECT_EQ(links.quote.packets[0], Framed(Cat({{31, 1}, Str("IBM")})));
    EXPECT_EQ(links.asked, (std::vector<std::string>{"IBM:16"}));
    EXPECT_EQ(links.quote.flushes, 1);
    // no server: still 1, nothing sent
    links.hasQuote = false;
    EXPECT_EQ(record->RequestInfo(), 1);
    EXPECT_EQ(links.quote.packets.size(), 1u);
}

// Unlike RequestInfo, which returns 1 either way, this call reports false when no quote server is
// available.
TEST_F(MarketRequestsTest, TheWholeSingleBookIsAskedOfTheServerOfTypeThree)
{
    EXPECT_TRUE(GetMarketLink().RequestFullSingleBook("XAA"));
    ASSERT_EQ(links.quote.packets.size(), 1u);
    EXPECT_EQ(links.quote.packets[0], Framed(Cat({{40}, Str("XAA"), {0}})));
    EXPECT_EQ(links.asked, (std::vector<std::string>{"XAA:3"}));
    EXPECT_EQ(links.quote.flushes, 1);
    links.hasQuote = false;
    EXPECT_FALSE(GetMarketLink().RequestFullSingleBook("XAA"));
    EXPECT_EQ(links.quote.packets.size(), 1u);
}

// The description is asked for through RequestSymbolDesc, so the request shows up in descs and not
// as a queued packet.
TEST_F(MarketRequestsTest, CompanyNameIsAskedOfTheLevelOneServer)
{
    char name[200];
    GetSymbol("MSFT", 1)->GetCompanyName(name, sizeof name);
    EXPECT_EQ(links.asked, (std::vector<std::string>{"MSFT:0"}));
    EXPECT_EQ(links.quote.descs, (std::vector<std::string>{"MSFT/1"}));
}

// Types are low byte first: 0xD6, 0x07 is 2006, 0xD4, 0x07 is 2004 and 0xD2, 0x07 is 2002. Three
// packets in all means that GetShortable queues nothing itself.
TEST_F(MarketRequestsTest, OrderServerRequestsAreLaidOutByteByByte)
{
    CMarketInfo info;
    info.GetSecInfo("#ABCDE12");
    st_Shortable* record = info.GetShortable("IBM");
    record->flags = 0x101;
    record->qty = 5000;
    EXPECT_EQ(SendShortable(*record), 1);
    const char* names[] = {"IBM", "MSFT"};
    EXPECT_EQ(RequestShortable(names, 2), 1);
    ASSERT_EQ(links.order.packets.size(), 3u);
    EXPECT_EQ(links.order.packets[0], Framed(Cat({{0xD6, 0x07, 1}, Str("#ABCDE12")})));
    EXPECT_EQ(links.order.packets[1],
              Framed(Cat({{0xD4, 0x07}, Str("IBM"), I32(0x101), I32(5000)})));
    EXPECT_EQ(links.order.packets[2], Framed(Cat({{0xD2, 0x07, 2}, Str("IBM"), Str("MSFT")})));
}

TEST_F(MarketRequestsTest, OrderServerRequestsWaitForTheLogon)
{
    links.order.loggedOn = false;
    CMarketInfo info;
    EXPECT_EQ(info.GetSecInfo("#ABCDE12"), nullptr);
    const char* names[] = {"IBM"};
    EXPECT_EQ(RequestShortable(names, 1), 0);
    EXPECT_TRUE(links.order.packets.empty());
    // nothing was recorded as pending, so the logon brings the request
    links.order.loggedOn = true;
    info.GetSecInfo("#ABCDE12");
    // Just one packet: the shortable request refused before the logon is not repeated later.
    EXPECT_EQ(links.order.packets.size(), 1u);
}

TEST_F(MarketRequestsTest, ShortableQueriesSplitAtTheOneByteCountAndThePacketSize)
{
    // guards against a count of more than 255 names written into one byte
    std::vector<std::string> texts;
    for (int i = 0; i < 600; ++i)
        texts.push_back("S" + std::to_string(i));
    // long names: fewer fit in 2,048 bytes than the count allows
    for (int i = 0; i < 200; ++i)
        texts.push_back("LONGSYMBOLNAME" + std::to_string(10000 + i));
    std::vector<const char*> names;
    // Pointers are taken only once texts is complete, since a growing vector may move its strings
    // and leave earlier pointers dangling.
    for (const std::string& text : texts)
        names.push_back(text.c_str());
    EXPECT_EQ(RequestShortable(names.data(), static_cast<int>(names.size())), 1);
    std::vector<std::string> seen;
    for (const Bytes& packet : links.order.packets)
    {
        ASSERT_LE(packet.size(), 2048u);
        EXPECT_EQ(packet[2] | packet[3] << 8, 2002);
        // No closing entry here, unlike the bulk-feed lists: after the count byte at offset 4 the
        // names run to the end of the packet. The short names take at most 5 bytes each, so 255 of
        // them need no more than 1275 and the count is the limit. A long one takes 20, so at most
        // 102 fit in the 2043 bytes left after the header.
        std::size_t at = 5;
        int count = 0;
        while (at < packet.size())
        {
            seen.emplace_back(reinterpret_cast<const char*>(&packet[at + 1]), packet[at]);
            at += 1u + packet[at];
            ++count;
        }
        EXPECT_EQ(count, packet[4]);
    }
    // Comparing the whole sequence catches a name lost, repeated or moved where one packet ends
    // and the next begins.
    EXPECT_EQ(seen, texts);
    EXPECT_GE(links.order.packets.size(), 4u);
}

TEST_F(MarketRequestsTest, BulkFeedSplitsLongSetsAndCountsEachSymbolOnce)
{
    CMarketInfo info;
    CLockedStrMap<int> changes(200);
    std::vector<std::string> expected;
    for (int i = 0; i < 500; ++i)
    {
        // 19-character names: a list that fills packets right to their end
        changes.SetAt(("BULKSYMBOLNAME" + std::to_string(10000 + i)).c_str(), 1);
    }
    // The expected order is taken from walking the map, as it need not be the order of insertion.
    for (auto* node = changes.GetFirst(); node; node = changes.GetNext(node))
        expected.emplace_back(node->key);
    info.UpdateBulkFeed(changes, 0);
    std::vector<std::string> sent;
    for (const Bytes& packet : links.quote.packets)
    {
        for (const std::string& name : ListNames(packet, 1))
            sent.push_back(name);
    }
    // Each name takes 20 bytes, so a packet holds at most 102 beside its 5 header bytes and the
    // closing zero, and 500 names need several. They still share a single flush.
    EXPECT_GT(links.quote.packets.size(), 1u);
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(links.quote.flushes, 1);
    EXPECT_EQ(links.asked.front(), ":16");
}

// The value in the map picks the list: 1 goes out under sub-code 1, -1 under sub-code 2. Non-zero
// flags add a packet with sub-code 3, while 0 adds none, so the two calls make three packets.
TEST_F(MarketRequestsTest, BulkFeedRemovesAndFlagsAreTheirOwnPackets)
{
    CMarketInfo info;
    CLockedStrMap<int> changes(20);
    changes.SetAt("IBM", 1);
    info.UpdateBulkFeed(changes, 0);
    changes.SetAt("IBM", -1);
    info.UpdateBulkFeed(changes, 19);
    ASSERT_EQ(links.quote.packets.size(), 3u);
    EXPECT_EQ(links.quote.packets[0], Framed(Cat({{60, 0, 1}, Str("IBM"), Str("")})));
    EXPECT_EQ(links.quote.packets[1], Framed(Cat({{60, 0, 2}, Str("IBM"), Str("")})));
    EXPECT_EQ(links.quote.packets[2], Framed({60, 0, 3, 19}));
}

TEST_F(MarketRequestsTest, UnsubscribeGoesToTheConnectionManager)
{
    requests.Unsubscribe("+IBM^0BK105", 1);
    EXPECT_EQ(links.asked, (std::vector<std::string>{"unsub +IBM^0BK105:1"}));
}

TEST_F(MarketRequestsTest, OptionInformationCarriesTheUnderlyingPriceInThousandths)
{
    st_Option option;
    std::snprintf(option.symbol, sizeof option.symbol, "+IBM^0BK105");
    std::snprintf(option.underlying, sizeof option.underlying, "IBM");
    option.expiry = 1290470400;
    option.strike = 105000;
    char buffer[CPacket::kMaxPacket];
    // Reads the buffer anew on each call, so it shows the latest WriteInfo.
    auto written = [&] {
        uint16_t length = 0;
        std::memcpy(&length, buffer, 2);
        return Bytes(buffer, buffer + length);
    };
    // The price is the last field, four bytes wide.
    auto price = [&] {
        Bytes all = written();
        return Bytes(all.end() - 4, all.end());
    };
    // the underlying's record is created; with no last its bid is used
    EXPECT_EQ(option.WriteInfo(buffer), 1);
    ASSERT_NE(GetSymbol("IBM", 0), nullptr);
    // The strike is in thousandths too, 105000 for 105. The time is the fixture's fixed clock, and
    // the closing price is 0 because the new record has neither last nor bid.
    EXPECT_EQ(written(), Framed(Cat({{0x02, 0x04, 1},
                                     Str("+IBM^0BK105"),
                                     I32(1290470400),
                                     I32(105000),
                                     Str("IBM"),
                                     I32(100),
                                     I32(1700000000),
                                     I32(0)})));
    GetSymbol("IBM", 0)->m_bid = 101.25;
    option.WriteInfo(buffer);
    EXPECT_EQ(price(), I32(101250));
    // The bid of 101.25 is still set, so 101500 shows that a last price takes precedence over it.
    GetSymbol("IBM", 0)->m_last = 101.5;
    option.WriteInfo(buffer);
    EXPECT_EQ(price(), I32(101500));
}
