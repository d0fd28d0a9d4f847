/*
 * Feeds hand-built quote packets to the message handlers and checks the dispatch result, a text
 * dump of the stores and a text log of what the handlers sent out. Packets pass through the
 * fixture's Apply, after SetUp has fixed the time base that delta-coded times are decoded against.
 * Rows() supplies packets that must be applied when whole and change nothing when cut short; a
 * second table supplies packets that must be refused and counted as bad. The remaining tests send
 * short sequences to pin down rules that depend on earlier state, such as crossing orders,
 * removals and the previous last price.
 */
#include "CQuoteMessageHandlers.h"

#include "CSystem.h"
#include "Clock.h"
#include "PromptHold.h"
#include "QuoteTestRig.h"
#include "ScriptedPrompts.h"
#include "WireWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using quotetest::DumpStore;
using simserver::WireWriter;
using Bytes = std::vector<uint8_t>;

namespace {

// Serves both as the handlers' time base and as the absolute time in packets, so an expected time
// reads as this number plus a small offset: Delta(kBase + 3, kBase) must come back as 1700000003.
constexpr int32_t kBase = 1'700'000'000;

// A packet of a type whose body starts at offset 4 behind a second header byte.
WireWriter Sub(uint8_t type, uint8_t sub)
{
    // ByteType has already covered two length bytes and the type byte, offsets 0 to 2, so the next
    // byte written lands at offset 3 and the body follows at 4.
    WireWriter w = WireWriter::ByteType(type);
    w.Byte(sub);
    return w;
}

// Packs a four-letter market maker name into the integer form that level-two entries carry. The
// argument needs at least four readable bytes, because the copy below does not stop at a
// terminator.
uint32_t Code(const char* mmid)
{
    uint32_t v = 0;
    // Copying the bytes keeps the letters in memory order and avoids reading a char array through
    // a uint32_t pointer, which would break the alignment and aliasing rules.
    std::memcpy(&v, mmid, 4);
    return v;
}

// Shared by the plain tests and, through inheritance, by both packet tables. GoogleTest constructs
// a new fixture for every test and every table row, so the handlers' counters and the recorder
// start anew each time.
class QuoteHandlers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The prompt hook is a plain pointer to a member of this fixture, so TearDown has to clear
        // it before the member is destroyed.
        platform::SetPrompts(&prompts);
        // Without this base the delta-coded times in the packets would not decode to the kBase
        // offsets that the expected strings contain.
        handlers.SetTimeBase(kBase);
    }
    void TearDown() override { platform::SetPrompts(nullptr); }

    // Passes the packet with its true buffer size and returns the dispatcher's result, which the
    // tables expect to be 1 for an applied packet and 0 for a refused one. The cut-short test also
    // calls DispatchQuote directly, because it needs a size that disagrees with the length word.
    int Apply(const Bytes& packet)
    {
        return handlers.DispatchQuote(reinterpret_cast<const char*>(packet.data()),
                                      static_cast<int>(packet.size()));
    }
    std::string Log() const { return recorder.Text(); }

    // Members are built in this order and destroyed in reverse, so the stores exist before the
    // handlers and the recorder and outlive both.
    quotetest::Stores stores;
    quotetest::TestHandlers handlers;
    quotetest::Recorder recorder;
    platform::ScriptedPrompts prompts;
};

// One packet of each handler family with what applying it must show.
struct Row
{
    // Becomes part of the GoogleTest test name, so it must be unique in its table and made only of
    // letters, digits and underscores.
    const char* name;
    // A function rather than ready bytes, so the packet is built inside the running test.
    std::function<Bytes()> build;
    std::vector<std::string> expected; // lines of the recorder's log or the store's dump
};

// Each builder writes its fields in exactly the order the handler reads them, and the flag bits
// decide which fields are present. Setting a bit without adding its field, or the reverse, shifts
// everything behind it.
std::vector<Row> Rows()
{
    return {
        {"LevelOne",
         [] {
             WireWriter w = WireWriter::ByteType(10);
             // The bits add up to 0x84f, the same mask the log lines must show. Each bit announces
             // one of the six fields that follow: time, ask, ask size, bid, last and the type
             // byte. Bid size and volume have no bit here, so both stay 0 in the dump.
             w.Str("MSFT").Word(0x0001 | 0x0002 | 0x0004 | 0x0008 | 0x0040 | 0x0800);
             w.Int(kBase).Price(25.10).Qty(300).Price(25.05).Price(25.07).Byte('Q');
             return w.Finish();
         },
         {"MSFT t1700000000 a25.1/300 b25.05/0 q0 l25.07", "ty81", "lv1bus MSFT 0x84f",
          "chartlv1 MSFT 0x84f", "ticker MSFT 0 0"}},
        {"LevelTwo",
         [] {
             WireWriter w = WireWriter::ByteType(11);
             // The byte after the name is the entry count. In each entry, bit 0x80 marks a whole
             // entry and bit 0x01 the ask side. The stored flags join the flag byte and the
             // letter: 0x81 with 'B' (0x42) gives 0x8142.
             w.Str("MSFT").Byte(2);
             w.Int(static_cast<int32_t>(Code("ARCA")))
                 .Byte(0x80)
                 .Price(25.0)
                 .Qty(500)
                 .Byte('A')
                 .Delta(kBase + 3, kBase);
             w.Int(static_cast<int32_t>(Code("NSDQ")))
                 .Byte(0x81)
                 .Price(25.2)
                 .Qty(100)
                 .Byte('B')
                 .Delta(kBase + 4, kBase);
             return w.Finish();
         },
         {"| ARCA:25/500/1700000003/0x8041 | NSDQ:25.2/100/1700000004/0x8142", "lv2 MSFT 0 entry",
          "lv2 MSFT 1 entry", "ev lv2entry MSFT NSDQ 0x8142 25.2 100 1700000004"}},
        {"Print",
         [] {
             WireWriter w = WireWriter::ByteType(15);
             // Flag 0x20 on the print must reach the level-one bus as 0x40, the bit that level-one
             // packets use for the last price. The trailing '@' is stored as its character code,
             // 64.
             w.Str("MSFT").Price(25.5).Qty(200).Word(0x20).Delta(kBase + 9, kBase).Byte('@');
             return w.Finish();
         },
         {"prints 1 25.5/200/0x20/1700000009/64", "printbus MSFT 25.5 200 0x20 1700000009 @",
          "lv1bus MSFT 0x40"}},
        {"PrintHistory",
         [] {
             WireWriter w = WireWriter::ByteType(16);
             w.Str("IBM").Byte(2);
             w.Price(100).Qty(10).Word(0).Delta(kBase, kBase).Byte('A');
             w.Price(100.5).Qty(20).Word(0).Delta(kBase + 1, kBase).Byte('B');
             return w.Finish();
         },
         {"prints 2 100/10/0/1700000000/65 100.5/20/0/1700000001/66",
          "clearprints IBM\nprintbus IBM 100 10 0 1700000000 A\nprintbus IBM 100.5 20 0 "
          "1700000001 B"}},
        {"TopList",
         [] {
             WireWriter w = WireWriter::ByteType(18);
             // Each group is a list id, an entry count and then that many pairs of slot and name.
             // A list id of 0 ends the packet, which is why a zero follows the GE entry.
             w.Byte(1).Byte(2).Byte(0).Str("AAPL").Byte(19).Str("TSLA");
             w.Byte(6).Byte(1).Byte(5).Str("GE").Byte(0);
             return w.Finish();
         },
         {"top1[0] AAPL", "top1[19] TSLA", "top6[5] GE", "toplists\nev toplist"}},
        {"HiLowHit",
         [] {
             WireWriter w = Sub(19, 0);
             // The wire order differs from the event order: the price 31.5 is sent before 2.5 and
             // 30 but is reported after them, so a swapped field would show up here.
             w.Byte(1).Int(kBase).Double(31.5).Int(9000).Double(2.5).Double(30.0).Str("INTC");
             return w.Finish();
         },
         {"ev hilo INTC 1 30 2.5 31.5 9000 1700000000"}},
        {"Chart",
         [] {
             WireWriter w = WireWriter::ByteType(28);
             // Flags 0x02, 0x10 and 0x20 sum to 0x32 and leave two of a bar's values out, which is
             // why each expected bar has zeros in its second and third places.
             w.Byte(0).Int(7).Int(100).Int(200).Byte(0x02 | 0x10 | 0x20).Byte(1);
             w.Str("DELL").Word(2);
             w.Price(10).Price(11).WideDelta(1000, 0).WideDelta(100, 0);
             // The second bar's deltas count from the first bar's values, 1500 from 1000 and 160
             // from 100, so the handler has to carry the previous bar along while it decodes.
             w.Price(12).Price(13).WideDelta(1500, 1000).WideDelta(160, 100);
             return w.Finish();
         },
         {"chartdata DELL 0 0x32 100 200 [10 0 0 11 1000 100] [12 0 0 13 1500 160]"}},
        {"SecInfo",
         [] {
             WireWriter w = WireWriter::ByteType(32);
             w.Byte(0).Byte(2).Str("#ES").Int(77).Str("#NQ").Int(88);
             return w.Finish();
         },
         {"#ES ", "info77", "info88", "lv1bus #ES 0\nlv1bus #NQ 0"}},
        {"OptionQuote",
         [] {
             WireWriter w = Sub(35, 1);
             // The leading '+' marks an option and is not part of the stored name. The two flag
             // bytes are reported as one mask with the second byte on top: 0x1d and 0x0c become
             // 0xc1d.
             w.Str("+MSFT^A").Byte(0x01 | 0x04 | 0x08 | 0x10).Byte(0x04 | 0x08);
             w.Price(1.25).Qty(10).Byte('C').Price(1.3).Qty(7);
             return w.Finish();
         },
         {"option MSFT^A u'' k0 r0 cs100 x0 q0 b1.25/10/67", "l1.3/7", "chain MSFT^A 0xc1d",
          "montage MSFT^A 0xc1d", "optionbus MSFT^A 0xc1d"}},
        {"OptionContract",
         [] {
             WireWriter w = Sub(35, 3);
             w.Str("MSFT^B").Str("MSFT").Int(25000).Byte('M').Int(100).Int(kBase).Int(5);
             // The ask comes first on the wire and the bid second, so 2.1 must end up as the ask
             // and 2.0 as the bid.
             w.Price(2.1).Price(2.0);
             return w.Finish();
         },
         {"option MSFT^B u'MSFT' k25000 r77 cs100 x1700000000 q5 b2/0/0 a2.1/0/0",
          "optionbus MSFT^B 0xff"}},
        {"OptionInfo",
         [] {
             WireWriter w = Sub(63, 0);
             // Bit 0x01 brings the contract fields, from the underlying name to the expiry, so
             // this packet can create an option that the store does not yet hold.
             w.Str("IBM^C").Word(0x01 | 0x04).Str("IBM").Byte('I').Int(150000).Int(kBase);
             w.Byte(0x01 | 0x08)
                 .Word(10)
                 .Int(3)
                 .Double(4.5)
                 .Double(1)
                 .Double(2)
                 .Double(3)
                 .Double(4);
             w.Double(4.4).Int(12);
             return w.Finish();
         },
         {"option IBM^C u'IBM' k150000 r73 cs10 x1700000000 q0 b4.4/12/0 a0/0/0 l4.5/3 0 1 2 3 4",
          "chain IBM^C 0xff"}},
        {"SingleBookAdd",
         [] {
             WireWriter w = WireWriter::ByteType(40);
             // Bit 0x04 means a count word precedes the symbol. Bits 0x10 and 0x20 select the
             // short forms, a word of cents and a byte of hundreds of shares: 3000 becomes 300000
             // and 5 becomes 500.
             w.Byte(0x04 | 0x10 | 0x20).Word(2).Str("QQQ");
             // The count flag 0x04 also brings each order's extra value.
             w.Int(11).Int(0).Word(3000).Byte(5);
             w.Int(12).Int(9).Word(2990).Byte(1);
             return w.Finish();
         },
         {"single 11/300000/500/0 12/299000/100/9", "ev single 0 11 300000 500"}},
        {"SingleBookRefresh",
         [] {
             WireWriter w = WireWriter::ByteType(42);
             w.Str("QQQ");
             w.Byte(0x02 | 0x20).Int(21).Int(3010000).Int(300);
             // This entry has no price bit and therefore takes the 3010000 of the entry before it.
             // At the same price the later order is placed in front, so 22 is listed ahead of 21.
             w.Byte(0x02).Int(22).Int(400);
             // A flag byte with bit 0x01 ends the order list. The handler needs it, since no count
             // is sent.
             w.Byte(0x01);
             return w.Finish();
         },
         {"| single | single 22/3010000/400/0 21/3010000/300/0"}},
        {"IsldAdd",
         [] {
             WireWriter w = WireWriter::ByteType(50);
             w.Str("SPY").Byte(2);
             w.Byte('B').Int(31).Price(400.1).Qty(100).Int(kBase);
             w.Byte('S').Int(32).Price(400.2).Qty(200).Int(kBase + 1);
             return w.Finish();
         },
         {"| isld B31/400.1/100/1700000000 | isld S32/400.2/200/1700000001", "isldbook SPY B",
          "ev isld SPY A 1 31 400.1 100 1700000000"}},
        {"IsldAddAll",
         [] {
             WireWriter w = WireWriter::ByteType(52);
             // Unlike type 50, an order here carries no time, so its time is stored as 0. Both
             // sides are announced although only a bid was sent.
             w.Str("SPY").Byte(1).Byte('B').Int(41).Price(399).Qty(50);
             return w.Finish();
         },
         {"isld B41/399/50/0", "isldbook SPY B\nisldbook SPY S"}},
        {"EBookAdd",
         [] {
             WireWriter w = WireWriter::ByteType(55);
             // The first byte selects the venue book and the second holds the flags, where 0x01
             // means the ask side. The dump shows that side as the 1 in front of the order number.
             w.Byte(2).Byte(1).Int(51).Str("AMD").Qty(300).Double(90.5);
             return w.Finish();
         },
         {"ecn2 1:51/90.5/300", "ecnbus AMD 2 1 51"}},
        {"EBookExe",
         [] {
             WireWriter w = WireWriter::ByteType(58);
             w.Byte(3).Byte(4).Delta(kBase + 2, kBase).Str("AMD").Qty(100).Double(91);
             return w.Finish();
         },
         {"exebus AMD 3 4 91 100 1700000002"}},
        {"EBookRefresh",
         [] {
             WireWriter w = WireWriter::ByteType(59);
             w.Byte(1).Str("AMD").Byte(1).Byte(1);
             w.Int(61).Price(90).Qty(100);
             w.Int(62).Price(91).Qty(200);
             return w.Finish();
         },
         {"ecn1 0:61/90/100 1:62/91/200", "ecnbus AMD 1 0 0\necnbus AMD 1 1 0"}},
        {"EBookTradeRefresh",
         [] {
             WireWriter w = WireWriter::ByteType(60);
             // The word 0x0203 is reported as two numbers, the high byte 2 first and then the low
             // byte 3.
             w.Str("AMD").Byte(1).Word(0x0203).Price(92).Qty(10).Delta(kBase + 5, kBase);
             return w.Finish();
         },
         {"exebus AMD 2 3 92 10 1700000005"}},
        {"BulkQuote",
         [] {
             WireWriter w = WireWriter::ByteType(61);
             // The first price of a plain entry is the ask, while the first price of an entry
             // whose name starts with '+' is the bid. The two kinds of entry therefore need
             // separate decoding within one packet.
             w.Word(2).Str("CSCO").Byte(0x01 | 0x02 | 0x80).Price(50.2).Price(50.1).Int(900);
             w.Str("+CSCO^D").Byte(0x01 | 0x04).Price(1.5).Price(1.7);
             return w.Finish();
         },
         {"CSCO t0 a50.2/0 b50.1/0 q900",
          "option CSCO^D u'' k0 r0 cs100 x0 q0 b1.5/0/0 a0/0/0 l1.7", "risk CSCO"}},
        {"SymbolDescription",
         [] {
             WireWriter w(101);
             w.Word(1).Str("ORCL").Str("Oracle Corp");
             return w.Finish();
         },
         {"name'Oracle Corp'", "ev 15 ORCL"}},
        {"Imbalance",
         [] {
             WireWriter w(102);
             w.Str("KO").Int64(-5000);
             return w.Finish();
         },
         {"imb-5000", "ev 16 KO"}},
        {"Vwap",
         [] {
             WireWriter w(103);
             w.Double(61.25).Str("KO");
             return w.Finish();
         },
         {"vw61.25", "ev 22 KO"}},
        {"Noii",
         [] {
             WireWriter w(104);
             w.Str("KO")
                 .Double(1)
                 .Double(2)
                 .Double(3)
                 .Int64(400)
                 .Int64(-600)
                 .Byte(66)
                 .Byte(67)
                 .Byte(68);
             return w.Finish();
         },
         {"imb-600 noii1/2/3/400/666768", "ev 24 KO"}},
    };
}

class QuotePacketTable : public QuoteHandlers, public ::testing::WithParamInterface<Row>
{
};

// Searches the dump and the log as one text, so an expected string may come from either. An
// expected string that contains a line break also fixes the order of two neighbouring log lines.
TEST_P(QuotePacketTable, AppliesTheWholePacket)
{
    const Bytes packet = GetParam().build();
    EXPECT_EQ(Apply(packet), 1);
    const std::string all = DumpStore() + Log();
    for (const std::string& expected : GetParam().expected)
        EXPECT_NE(all.find(expected), std::string::npos) << expected << "\n" << all;
    EXPECT_EQ(handlers.GetBadPkgs(), 0u);
    EXPECT_EQ(handlers.packets, 1);
}

// Proves that a handler checks the entire packet before it touches a store or sends anything. A
// handler that applied fields as it read them would leave a new symbol or a log line behind at
// some length.
TEST_P(QuotePacketTable, ChangesNothingWhenCutShortAtAnyLength)
{
    const Bytes packet = GetParam().build();
    const std::string before = DumpStore();
    // Starts at 3 because a shorter piece would lack the type byte behind the two length bytes.
    for (std::size_t length = 3; length < packet.size(); ++length)
    {
        Bytes cut(packet.begin(), packet.begin() + static_cast<std::ptrdiff_t>(length));
        // The length word is rewritten, low byte first, so that it agrees with the cut. The
        // dispatcher's own length comparison then cannot catch the packet and the handler has to
        // notice the missing fields.
        cut[0] = static_cast<uint8_t>(length);
        cut[1] = static_cast<uint8_t>(length >> 8);
        EXPECT_EQ(Apply(cut), 0) << "cut at " << length;
        // The same bytes under the whole packet's length word.
        EXPECT_EQ(handlers.DispatchQuote(reinterpret_cast<const char*>(packet.data()),
                                         static_cast<int>(length)),
                  0);
    }
    // Checked once after all cuts, so a failure here shows that some length leaked a change but
    // not which one.
    EXPECT_EQ(DumpStore(), before);
    EXPECT_EQ(Log(), "");
}

INSTANTIATE_TEST_SUITE_P(Families, QuotePacketTable, ::testing::ValuesIn(Rows()),
                         [](const auto& row) { return std::string(row.param.name); });

// A venue-book order message for AMD at price: type 55 adds, 56 changes.
Bytes VenueOrder(uint8_t type, uint8_t flags, double price)
{
    WireWriter w = WireWriter::ByteType(type);
    w.Byte(1).Byte(flags).Int(7).Str("AMD").Qty(100).Double(price);
    return w.Finish();
}

// Packets whose counts, lengths, names or prices are not what they claim.
struct HostileRow
{
    const char* name;
    std::function<Bytes()> build;
};

class HostilePacketTable : public QuoteHandlers, public ::testing::WithParamInterface<HostileRow>
{
};

// The bad packet counter must rise by exactly one, so a refusal has to be counted, and counted
// only once.
TEST_P(HostilePacketTable, IsRefusedWithoutAnyChange)
{
    const std::string before = DumpStore();
    EXPECT_EQ(Apply(GetParam().build()), 0);
    EXPECT_EQ(DumpStore(), before);
    EXPECT_EQ(Log(), "");
    EXPECT_EQ(handlers.GetBadPkgs(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Lies, HostilePacketTable,
    ::testing::Values(
        HostileRow{"LevelTwoCountBeyondItsEntries",
                   [] {
                       WireWriter w = WireWriter::ByteType(11);
                       // Claims 255 entries but holds one complete entry. The handler must not
                       // keep the entry that it could read.
                       w.Str("MSFT").Byte(255).Int(1).Byte(0x80).Price(1).Qty(1).Byte(0).Delta(
                           kBase, kBase);
                       return w.Finish();
                   }},
        HostileRow{"ChartBarCountBeyondThePacket",
                   [] {
                       WireWriter w = WireWriter::ByteType(28);
                       // Claims 60000 bars with the bytes of a single delta behind them. The
                       // claimed count must be checked against the packet before anything relies
                       // on it.
                       w.Byte(0).Int(0).Int(0).Int(0).Byte(0).Byte(1).Str("DELL").Word(60000);
                       w.WideDelta(1, 0);
                       return w.Finish();
                   }},
        HostileRow{"SingleBookCountBeyondThePacket",
                   [] {
                       WireWriter w = WireWriter::ByteType(40);
                       w.Byte(0x04).Word(65535).Str("QQQ").Int(1).Int(1).Int(1);
                       return w.Finish();
                   }},
        HostileRow{"BulkCountBeyondItsEntries",
                   [] {
                       WireWriter w = WireWriter::ByteType(61);
                       w.Word(65535).Str("CSCO").Byte(0x01).Price(1);
                       return w.Finish();
                   }},
        HostileRow{"SymbolLengthBeyondThePacket",
                   [] {
                       WireWriter w = WireWriter::ByteType(10);
                       // The length byte promises 200 characters and Raw adds just four, with no
                       // length of its own. The two bytes after them are all that is left in the
                       // packet.
                       w.Byte(200).Raw("MSFT", 4).Word(0);
                       return w.Finish();
                   }},
        HostileRow{"LongStringLengthBeyondThePacket",
                   [] {
                       WireWriter w = WireWriter::ByteType(15);
                       w.Byte(255).Byte(255).Raw("MSFT", 4);
                       return w.Finish();
                   }},
        HostileRow{"SingleBookRefreshWithoutItsEnd",
                   [] {
                       WireWriter w = WireWriter::ByteType(42);
                       // One complete order, but no closing flag byte with bit 0x01, so the end of
                       // the packet must not be taken for the end of the list.
                       w.Str("QQQ").Byte(0x20).Int(1).Int(100).Int(5);
                       return w.Finish();
                   }},
        HostileRow{"TopListWithoutItsEnd",
                   [] {
                       WireWriter w = WireWriter::ByteType(18);
                       // The list itself is complete. Only the closing list id of 0 is absent.
                       w.Byte(1).Byte(1).Byte(0).Str("AAPL");
                       return w.Finish();
                   }},
        // Prices no book level holds: the bid overflowed the level arithmetic, the ask sorted
        // ahead of every real one.
        HostileRow{"VenueBookBidAtAnEnormousPrice", [] { return VenueOrder(55, 0x00, 1e300); }},
        HostileRow{"VenueBookAskAtAnInfinitePrice",
                   [] { return VenueOrder(55, 0x01, std::numeric_limits<double>::infinity()); }},
        HostileRow{"VenueBookChangeToNoPrice",
                   [] { return VenueOrder(56, 0x04, std::numeric_limits<double>::quiet_NaN()); }},
        HostileRow{"LevelOneAskAtAnInfinitePrice",
                   [] {
                       WireWriter w = WireWriter::ByteType(10);
                       // A price whose first byte is 3 is followed by a full double. Writing that
                       // form by hand lets the tests send values such as infinity and NaN.
                       w.Str("MSFT").Word(0x0002).Byte(3).Double(
                           -std::numeric_limits<double>::infinity());
                       return w.Finish();
                   }},
        HostileRow{"PrintAtNoPrice",
                   [] {
                       WireWriter w = WireWriter::ByteType(15);
                       w.Str("MSFT").Byte(3).Double(std::numeric_limits<double>::quiet_NaN());
                       w.Qty(100).Word(0).Delta(kBase, kBase).Byte('@');
                       return w.Finish();
                   }},
        // Two names cut to the same 19 characters merged into one record.
        HostileRow{"SymbolLongerThanItsField",
                   [] {
                       WireWriter w = WireWriter::ByteType(10);
                       // The name has 20 characters, one more than a symbol record can hold. The
                       // limit test below sends the first 19 of them and expects success.
                       w.Str("ABCDEFGHIJKLMNOPQRST").Word(0x0040).Price(25);
                       return w.Finish();
                   }},
        HostileRow{"PacketTooShortForItsType",
                   [] {
                       // Just a length word that correctly says 2, with no type byte to choose a
                       // handler by.
                       return Bytes{2, 0};
                   }}),
    [](const auto& row) { return std::string(row.param.name); });

// The counterpart of the refusal rows: 19 characters and prices of exactly plus and minus
// kMaxPrice still belong to the valid range. The prices travel as full doubles, so exact
// comparison is right here.
TEST_F(QuoteHandlers, NamesAndPricesAtTheirLimitsAreTaken)
{
    WireWriter w = WireWriter::ByteType(10);
    w.Str("ABCDEFGHIJKLMNOPQRS").Word(0x0002 | 0x0040).Byte(3).Double(CPacket::kMaxPrice);
    w.Byte(3).Double(-CPacket::kMaxPrice);
    EXPECT_EQ(Apply(w.Finish()), 1);
    const CSymbolData* symbol = GetSymbol("ABCDEFGHIJKLMNOPQRS", 0);
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(symbol->m_ask, CPacket::kMaxPrice);
    EXPECT_EQ(symbol->m_last, -CPacket::kMaxPrice);
    EXPECT_EQ(handlers.GetBadPkgs(), 0u);
}

// Names of every length, each a prefix of the next, in packets that end right after the name
// or a few bytes later: a name read a word at a time must neither reach past the packet (ASan
// checks this) nor find a record of a longer or shorter name.
TEST_F(QuoteHandlers, EveryNameLengthFindsItsOwnRecord)
{
    const std::string all = "ABCDEFGHIJKLMNOPQRS";
    auto last = [](const std::string& name, double price) {
        WireWriter w = WireWriter::ByteType(10);
        w.Str(name).Word(0x0040).Price(price);
        return w.Finish();
    };
    for (std::size_t n = 1; n <= all.size(); ++n)
    {
        const std::string name = all.substr(0, n);
        // Two different prices per name, for example 3 and then 3.5, leave 3.5 as the last and 3
        // as the previous last. The second packet must find the record made by the first for this
        // to hold.
        EXPECT_EQ(Apply(last(name, static_cast<double>(n))), 1) << name;
        EXPECT_EQ(Apply(last(name, n + 0.5)), 1) << name;
        // With an empty mask the packet ends two bytes behind the name, the tightest place for a
        // read that goes a word at a time.
        WireWriter bare = WireWriter::ByteType(10);
        bare.Str(name).Word(0);
        EXPECT_EQ(Apply(bare.Finish()), 1) << name;
    }
    // A lookup that missed would have added a duplicate, and one that matched a prefix would have
    // merged two names. Either would change this count from 19.
    EXPECT_EQ(SymbolStore.GetCount(), static_cast<int>(all.size()));
    // Runs after all the names are stored, so it also catches a longer name that overwrote the
    // record of a shorter one.
    for (std::size_t n = 1; n <= all.size(); ++n)
    {
        const CSymbolData* symbol = GetSymbol(all.substr(0, n).c_str(), 0);
        ASSERT_NE(symbol, nullptr) << n;
        EXPECT_STREQ(symbol->m_symbol, all.substr(0, n).c_str());
        EXPECT_EQ(symbol->m_last, n + 0.5);
        EXPECT_EQ(symbol->m_prevLast, static_cast<double>(n));
    }
    EXPECT_EQ(handlers.GetBadPkgs(), 0u);
}

// Sends 10, 11 and 11. If the repeated price also moved the previous last, that value would be 11
// at the end and the 10 would be lost.
TEST_F(QuoteHandlers, LevelOneLastMovesThePreviousLastOnlyWhenItDiffers)
{
    auto last = [](double price) {
        WireWriter w = WireWriter::ByteType(10);
        w.Str("MSFT").Word(0x0040).Price(price);
        return w.Finish();
    };
    Apply(last(10));
    Apply(last(11));
    Apply(last(11));
    const CSymbolData* s = GetSymbol("MSFT", 0);
    EXPECT_EQ(s->m_last, 11);
    EXPECT_EQ(s->m_prevLast, 10);
}

TEST_F(QuoteHandlers, IndexQuoteSetsTheMidpointAndSendsItsPrint)
{
    WireWriter w = WireWriter::ByteType(10);
    w.Str("$SPX").Word(0x0001 | 0x0002 | 0x0008 | 0x0800).Int(kBase).Price(101).Price(99).Byte('$');
    Apply(w.Finish());
    // The midpoint of 101 and 99 is 100, and it goes out as a print of size 0 ahead of the
    // level-one line. The packet's mask is 0x080b; the reported 0x484b adds 0x4000 and 0x40, the
    // latter being the last price bit.
    EXPECT_NE(Log().find("printbus $SPX 100 0 0 1700000000 $\nlv1bus $SPX 0x484b"),
              std::string::npos)
        << Log();
}

// The flags 0x60 combine 0x20, which sets the last price, with 0x40, which adds the size to the
// volume. Sending the same print twice must give 200 + 200 = 400.
TEST_F(QuoteHandlers, PrintThatIsLastAndVolumeAddsItsSizeAndFiresTheLastBit)
{
    WireWriter w = WireWriter::ByteType(15);
    w.Str("MSFT").Price(30).Qty(200).Word(0x60).Delta(kBase, kBase).Byte(0);
    Bytes print = w.Finish();
    Apply(print);
    Apply(print);
    const CSymbolData* s = GetSymbol("MSFT", 0);
    EXPECT_EQ(s->m_quantity, 400);
    EXPECT_EQ(s->m_last, 30);
    EXPECT_NE(Log().find("lv1bus MSFT 0x40"), std::string::npos);
    // The print's own flag 0x20 must not leak out as a level-one mask, where bits have other
    // meanings.
    EXPECT_EQ(Log().find("lv1bus MSFT 0x20"), std::string::npos);
}

TEST_F(QuoteHandlers, TwentyFivePrintsWithinAHundredMillisecondsSetTheBatchMode)
{
    platform::FixedClock clock(kBase);
    platform::SetClock(&clock);
    WireWriter w = WireWriter::ByteType(15);
    w.Str("MSFT").Price(30).Qty(200).Word(0x0160).Delta(kBase, kBase).Byte('t');
    const Bytes print = w.Finish();
    // Every 25th print measures the time since the 25th before it. The count runs on across
    // the process, so each pace lasts 50 prints: the last measure then falls inside it.
    uint64_t ticks = 1'000'000;
    // Between two measured prints lie 25 steps, so the paces give 250, 75, 100, 75 and 25 ms. The
    // 4 ms pace lands exactly on 100 ms and expects mode 0, so the limit itself no longer counts
    // as fast.
    const std::pair<int, int> paces[] = {{10, 0}, {3, 1}, {4, 0}, {3, 1}, {1, 1}};
    for (const auto& [msPerPrint, mode] : paces)
    {
        for (int i = 0; i < 50; ++i)
        {
            ticks += static_cast<uint64_t>(msPerPrint);
            clock.SetTicks(ticks);
            Apply(print);
        }
        // An EXPECT rather than an ASSERT, so a failure does not leave the test before the clock
        // is detached below.
        EXPECT_EQ(net::GetTmSaleBatchMode(), mode) << msPerPrint << " ms per print";
    }
    // The clock is a local variable, so the global pointer to it must be cleared before the test
    // returns.
    platform::SetClock(nullptr);
}

// The second whole entry has the same market maker but another price, and still replaces the
// first, so entries are matched by name and side rather than by price.
TEST_F(QuoteHandlers, LevelTwoWholeEntryReplacesAndZeroSizeRemoves)
{
    auto change = [](uint8_t flags, double price, uint32_t size) {
        WireWriter w = WireWriter::ByteType(11);
        w.Str("MSFT").Byte(1).Int(static_cast<int32_t>(Code("ARCA"))).Byte(flags);
        // Mirrors the wire format: a whole entry carries price, size, letter and time, while a
        // change without bit 0x80 carries just the size here.
        if (flags & 0x80)
            w.Price(price).Qty(size).Byte('A').Delta(kBase, kBase);
        else
            w.Qty(size);
        return w.Finish();
    };
    Apply(change(0x81, 25.0, 100));
    Apply(change(0x81, 25.5, 300));
    const CSymbolData* s = GetSymbol("MSFT", 0);
    ASSERT_NE(s->m_lv2Ask.GetFirst(), nullptr);
    EXPECT_EQ(s->m_lv2Ask.GetFirst()->price, 25.5);
    EXPECT_EQ(s->m_lv2Ask.GetCount(), 1);
    // 0x05 joins the ask side bit 0x01 with the size bit 0x04. The size of 0 removes the entry.
    Apply(change(0x05, 0, 0));
    EXPECT_EQ(s->m_lv2Ask.GetFirst(), nullptr);
    EXPECT_NE(Log().find("lv2 MSFT 1 gone"), std::string::npos);
}

TEST_F(QuoteHandlers, NyseEntryFiresBothSidesWithTheMessageTime)
{
    WireWriter w = WireWriter::ByteType(11);
    w.Str("IBM").Byte(2);
    w.Int(static_cast<int32_t>(Code("NYSE")))
        .Byte(0x80)
        .Price(99)
        .Qty(100)
        .Byte('A')
        .Delta(kBase + 1, kBase);
    w.Int(static_cast<int32_t>(Code("NYSE")))
        .Byte(0x81)
        .Price(100)
        .Qty(200)
        .Byte('A')
        .Delta(kBase + 2, kBase);
    Apply(w.Finish());
    // The first event fires with only the bid known, so the ask price and ask size are 0. The
    // second repeats the stored bid beside the new ask, and each carries the time of its own
    // entry.
    EXPECT_NE(Log().find("ev nyse IBM 99 0 100 0 1700000001\n"), std::string::npos) << Log();
    EXPECT_NE(Log().find("ev nyse IBM 99 100 100 200 1700000002\n"), std::string::npos);
}

TEST_F(QuoteHandlers, ChartUnitOneShiftsTheRangeAndBarTimes)
{
    WireWriter w = WireWriter::ByteType(28);
    // Unit 1 scales times by 2048, a shift of 11 bits: the range 3 to 4 becomes 6144 to 8192 and
    // the bar time 5 becomes 10240.
    w.Byte(1).Int(0).Int(3).Int(4).Byte(0).Byte(1).Str("DELL").Word(1).WideDelta(5, 0);
    Apply(w.Finish());
    EXPECT_NE(Log().find("chartdata DELL 1 0 6144 8192 [0 0 0 0 0 10240]"), std::string::npos)
        << Log();
}

TEST_F(QuoteHandlers, TopListEntriesThatDoNotFitAreDroppedAndTheRestStored)
{
    WireWriter w = WireWriter::ByteType(18);
    // Slot 20 is past the last slot, 19, and the 12-character name is too long for its place. Both
    // entries still have to be read in full, or the MSFT entry behind them would be decoded from
    // the wrong offset.
    w.Byte(2).Byte(3).Byte(20).Str("AAPL").Byte(4).Str("VERYLONGNAME").Byte(4).Str("MSFT");
    w.Byte(0);
    EXPECT_EQ(Apply(w.Finish()), 1);
    const char* list = MarketInfoStore->GetTopListTitle(2);
    // Slots are 10 bytes wide, so slot 4 begins at byte 40.
    EXPECT_STREQ(list + 40, "MSFT");
    EXPECT_EQ(DumpStore().find("AAPL"), std::string::npos);
    EXPECT_NE(Log().find("toplists"), std::string::npos);
}

TEST_F(QuoteHandlers, BadTopListIdStoresWhatCameBeforeAndHoldsItsBoxForTheDrainsEnd)
{
    WireWriter w = WireWriter::ByteType(18);
    // List id 9 is not valid and stops the processing. AAPL in list 1 came before it and stays
    // stored; GE came after it and must not appear.
    w.Byte(1).Byte(1).Byte(0).Str("AAPL").Byte(9).Byte(1).Byte(0).Str("GE").Byte(0);
    {
        // While the hold exists the box waits; leaving this block destroys the hold and releases
        // it. The inner braces are therefore part of the test.
        platform::PromptHold drain;
        Apply(w.Finish());
        EXPECT_TRUE(prompts.Texts().empty());
    }
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"Error:toplist id Invalid!"});
    EXPECT_NE(DumpStore().find("top1[0] AAPL"), std::string::npos);
    EXPECT_EQ(DumpStore().find("GE"), std::string::npos);
}

// The ask at 9.99 removes bids 1 (10.00) and 2 (9.99), since a bid at the same price also crosses.
// Bid 3 at 9.98 stays, which leaves two orders in both the book and the index.
TEST_F(QuoteHandlers, NewSingleBookOrderRemovesTheOrdersItCrosses)
{
    auto add = [](uint8_t side, int32_t ref, uint16_t cents) {
        WireWriter w = WireWriter::ByteType(40);
        w.Byte(side | 0x10 | 0x20).Str("QQQ").Int(ref).Word(cents).Byte(1);
        return w.Finish();
    };
    Apply(add(0x00, 1, 1000)); // bids 10.00, 9.99, 9.98
    Apply(add(0x00, 2, 999));
    Apply(add(0x00, 3, 998));
    Apply(add(0x02, 4, 999)); // an ask at 9.99 takes the two bids at or above it
    EXPECT_NE(DumpStore().find("| single 3/99800/100/0 | single 4/99900/100/0"), std::string::npos)
        << DumpStore();
    // The space after the order number keeps a longer number that starts with the same digit from
    // matching.
    EXPECT_NE(Log().find("ev single 2 1 "), std::string::npos);
    EXPECT_NE(Log().find("ev single 2 2 "), std::string::npos);
    EXPECT_EQ(IsldOrderIndex.GetCount(), 2);
}

TEST_F(QuoteHandlers, SingleBookSizeZeroRemovesTheOrder)
{
    WireWriter add = WireWriter::ByteType(40);
    add.Byte(0x10 | 0x20).Str("QQQ").Int(7).Word(1000).Byte(1);
    Apply(add.Finish());
    WireWriter remove = WireWriter::ByteType(41);
    // The message names no symbol, so the order has to be found through the global index by its
    // number. Flag 0x01 carries the removal without a size field.
    remove.Byte(0x01).Int(7);
    EXPECT_EQ(Apply(remove.Finish()), 1);
    EXPECT_EQ(GetSymbol("QQQ", 0)->m_isldOrders[0], nullptr);
    EXPECT_EQ(IsldOrderIndex.GetCount(), 0);
    // Receivers first see the order change to size 0 (code 1) and then its removal (code 2), in
    // that order.
    EXPECT_NE(Log().find("ev single 1 7 100000 0\nev single 2 7"), std::string::npos) << Log();
}

// Guards against a removal through a broken link overwriting the list head.
TEST_F(QuoteHandlers, BrokenSingleBookLinkKeepsTheListAndHoldsItsBox)
{
    WireWriter add = WireWriter::ByteType(40);
    add.Byte(0x10 | 0x20).Str("QQQ").Int(7).Word(1000).Byte(1);
    Apply(add.Finish());
    CSymbolData* symbol = GetSymbol("QQQ", 0);
    // An indexed order that its symbol's list does not hold.
    st_IsldOrder* stray = NewIsldOrder();
    stray->ref = 8;
    stray->symbol = symbol;
    IsldOrderIndex.Add(8, stray);
    WireWriter remove = WireWriter::ByteType(41);
    remove.Byte(0x01).Int(8);
    {
        platform::PromptHold drain;
        Apply(remove.Finish());
        EXPECT_TRUE(prompts.Texts().empty());
    }
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"SingleBook Link broken"});
    ASSERT_NE(symbol->m_isldOrders[0], nullptr);
    EXPECT_EQ(symbol->m_isldOrders[0]->ref, 7);
    // Orders 7 and 8 were both indexed before. The removal still takes one entry out of the index,
    // while order 7 stays at the head of the list.
    EXPECT_EQ(IsldOrderIndex.GetCount(), 1);
}

TEST_F(QuoteHandlers, SingleBookRefreshReusesThePreviousPrice)
{
    WireWriter w = WireWriter::ByteType(42);
    // The first order has price bit 0x10 and sends 1234 cents, stored as 123400. The second has
    // only 0x80, the size in hundreds, and so reuses that price. The final byte 1 ends the list.
    w.Str("QQQ").Byte(0x10 | 0x80).Int(1).Word(1234).Byte(2).Byte(0x80).Int(2).Byte(3).Byte(1);
    Apply(w.Finish());
    EXPECT_NE(DumpStore().find("| single 2/123400/300/0 1/123400/200/0"), std::string::npos)
        << DumpStore();
}

TEST_F(QuoteHandlers, IsldChangeFiresTheShareChangeAndZeroRemoves)
{
    WireWriter add = WireWriter::ByteType(50);
    add.Str("SPY").Byte(1).Byte('B').Int(31).Price(400).Qty(100).Int(kBase);
    Apply(add.Finish());
    auto change = [](uint32_t shares) {
        WireWriter w = WireWriter::ByteType(51);
        // A change carries the order number and the new share count but no side or price, so the
        // event's 1 and 400 must come from the stored order.
        w.Str("SPY").Int(31).Byte(0).Qty(shares).Int(kBase + 1);
        return w.Finish();
    };
    Apply(change(60));
    // The event reports the difference and not the new size: 60 - 100 = -40.
    EXPECT_NE(Log().find("ev isld SPY C 1 31 400 -40 1700000001"), std::string::npos) << Log();
    Apply(change(0));
    EXPECT_EQ(GetSymbol("SPY", 0)->m_isldBid.GetFirst(), nullptr);
}

TEST_F(QuoteHandlers, VenueBookAddThatCrossesRemovesTheOtherSide)
{
    auto add = [](uint8_t flags, int32_t ref, double price) {
        WireWriter w = WireWriter::ByteType(55);
        w.Byte(1).Byte(flags).Int(ref).Str("AMD").Qty(100).Double(price);
        return w.Finish();
    };
    Apply(add(0x00, 1, 90)); // bids 90, 89
    Apply(add(0x00, 2, 89));
    // Flag 0x08 accompanies the crossing ask. The bid at 90 is at or above 89.50 and goes, while
    // the one at 89 stays.
    Apply(add(0x01 | 0x08, 3, 89.5)); // a crossing ask at 89.50
    EXPECT_NE(DumpStore().find("ecn1 0:2/89/100 1:3/89.5/100"), std::string::npos) << DumpStore();
}

TEST_F(QuoteHandlers, VenueBookEventClearsOnlyAnExistingSymbolsBook)
{
    WireWriter add = WireWriter::ByteType(55);
    add.Byte(1).Byte(0).Int(1).Str("AMD").Qty(100).Double(90);
    Apply(add.Finish());
    auto event = [](const char* symbol) {
        WireWriter w = WireWriter::ByteType(62);
        w.Str(symbol).Byte(1).Int(1);
        return w.Finish();
    };
    Apply(event("AMD"));
    // An event for a symbol that has no record must not create one, which the null lookup below
    // confirms.
    Apply(event("NEW"));
    // Book id 1 on the wire is read here as element 0 of the array.
    EXPECT_EQ(GetSymbol("AMD", 0)->m_ecnBooks[0].GetCount(), 0);
    EXPECT_EQ(GetSymbol("NEW", 0), nullptr);
}

TEST_F(QuoteHandlers, OptionBookStoresBothSidesAndPassesALonePair)
{
    WireWriter contract = Sub(35, 3);
    contract.Str("MSFT^B")
        .Str("MSFT")
        .Int(25000)
        .Byte('M')
        .Int(100)
        .Int(kBase)
        .Int(0)
        .Price(0)
        .Price(0);
    Apply(contract.Finish());
    WireWriter w = Sub(35, 2);
    w.Str("MSFT^B").Byte(1).Byte('C').Byte(0).Price(1.1).Qty(10).Price(1.2).Qty(20);
    EXPECT_EQ(Apply(w.Finish()), 1);
    EXPECT_NE(DumpStore().find("| C1.2/20 | C1.1/10"), std::string::npos) << DumpStore();
    // The log keeps the two pairs in wire order, 1.1/10 before 1.2/20, whereas the dump lists them
    // the other way round.
    EXPECT_NE(Log().find("chainbook MSFT^B 1.1/10 1.2/20\nmontagebook MSFT^B"), std::string::npos);
}

TEST_F(QuoteHandlers, OptionInfoWithoutContractIgnoresAnUnknownOption)
{
    WireWriter w = Sub(63, 0);
    // The mask has 0x02 but not 0x01, so no contract fields come along. With nothing to describe
    // the option, the handler must neither create it nor report it.
    w.Str("XYZ^Q").Word(0x02).Double(1.5).Int(10);
    EXPECT_EQ(Apply(w.Finish()), 0);
    EXPECT_EQ(GetOption("XYZ^Q", 0), nullptr);
    EXPECT_EQ(Log(), "");
}

TEST_F(QuoteHandlers, TimeBaseSyncAndNewsReachTheirReceivers)
{
    WireWriter base = WireWriter::ByteType(9);
    base.Int(42);
    Apply(base.Finish());
    // This replaces the base that SetUp gave the handlers. Any delta-coded time sent later in this
    // test would be decoded against 42.
    EXPECT_EQ(handlers.GetTimeBase(), 42);
    WireWriter sync = WireWriter::ByteType(100);
    sync.Byte(0).Int(77);
    Apply(sync.Finish());
    EXPECT_EQ(handlers.lastSync, 77);
    WireWriter news = WireWriter::ByteType(71);
    news.Byte(1).Int(5);
    Apply(news.Finish());
    // The 8 is the length of the whole packet: three header bytes, one byte and a four-byte
    // integer. The receiver is therefore handed the header too.
    EXPECT_NE(Log().find("news 8"), std::string::npos);
    EXPECT_EQ(handlers.packets, 3);
}

TEST_F(QuoteHandlers, LevelOneUpdatesAgeTheBookWhenAgingIsOn)
{
    GlobalSettings& settings = GetSystem().GetSettings();
    // The settings live outside the fixture, so a copy is kept and put back before the final
    // check. Otherwise aging would stay switched on for the tests that follow in the same process.
    const GlobalSettings saved = settings;
    settings.agingFlags = 1;
    settings.agingOffset = 0.05;
    settings.agingLimit = 20;
    WireWriter book = WireWriter::ByteType(11);
    book.Str("MSFT")
        .Byte(1)
        .Int(static_cast<int32_t>(Code("ARCA")))
        .Byte(0x81)
        .Price(25)
        .Qty(100)
        .Byte('A')
        .Delta(kBase - 100, kBase);
    // The entry is stamped 100 before the time base, against a limit of 20. At 25 it is also 0.50
    // below the ask of 25.5 that follows, against an offset of 0.05.
    Apply(book.Finish());
    WireWriter quote = WireWriter::ByteType(10);
    quote.Str("MSFT").Word(0x0002).Price(25.5);
    // The level-two packet only stores the entry. It is this later level-one ask that must lead to
    // the aged flag.
    Apply(quote.Finish());
    settings = saved;
    EXPECT_TRUE(GetSymbol("MSFT", 0)->m_lv2Ask.GetFirst()->flags & st_BookEntry::kAged);
}

} // namespace
