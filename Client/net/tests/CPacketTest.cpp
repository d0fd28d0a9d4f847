/*
 * Checks CPacket's wire format from both sides, writing and reading, mostly with tables of
 * hand-computed bytes. Written packets pass through Built, which starts a packet, runs the row's
 * calls and copies out the finished bytes. Bytes to be read come from there or from Framed, and a
 * reader is attached at position 2, just behind the length word. Many tests then check the value,
 * the read position from GetLen and the error flag together, because a wrong width would otherwise
 * surface only in the next field. After a failed read or write the error sticks, and Finish on a
 * failed writer returns null.
 */
#include "CPacket.h"

#include "EventLogList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Names table rows after their name field.
struct RowName
{
    template <class T> std::string operator()(const testing::TestParamInfo<T>& row) const
    {
        // GoogleTest makes this text part of the test's name, so a row's name must be unique in
        // its table and hold no spaces or punctuation.
        return row.param.name;
    }
};

// A received packet: the length word followed by body.
Bytes Framed(const Bytes& body)
{
    // The length counts its own two bytes and goes out low byte first: a body of 3 bytes gives 05
    // 00.
    const auto length = static_cast<uint16_t>(body.size() + 2);
    Bytes packet{static_cast<uint8_t>(length & 0xFF), static_cast<uint8_t>(length >> 8)};
    packet.insert(packet.end(), body.begin(), body.end());
    return packet;
}

// Runs write on a fresh packet and returns the finished bytes, length word included. The bytes are
// copied because the packet lives in a local buffer that is gone on return.
Bytes Built(const std::function<void(CPacket&)>& write)
{
    char buffer[CPacket::kMaxPacket];
    CPacket packet;
    packet.Start(buffer, 0);
    write(packet);
    const char* done = packet.Finish();
    if (done == nullptr)
    {
        // A failed packet comes back empty, which can't match an expected row, since even the
        // shortest one holds a length word.
        return {};
    }
    return Bytes(done, done + packet.GetLength());
}

// The pointer is into the vector's own storage, so the vector must outlive the reader attached to
// it and must not be resized meanwhile.
const char* Chars(const Bytes& bytes)
{
    return reinterpret_cast<const char*>(bytes.data());
}

// The expected bytes include the length word. PutWord(1020), for instance, gives 04 00 for four
// bytes in total, then FC 03, which is 0x03FC low byte first. PutReal adds a tag: 2 before a
// four-byte float when the value survives the conversion, as 0.5 does, and 3 before an eight-byte
// double when it doesn't, as with 0.1 or 1e300.
struct WriterCase
{
    const char* name;
    std::function<void(CPacket&)> write;
    Bytes expected;
};

class PacketWriter : public testing::TestWithParam<WriterCase>
{
};

TEST_P(PacketWriter, WritesTheWireBytes)
{
    EXPECT_EQ(Built(GetParam().write), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, PacketWriter,
    testing::Values(
        WriterCase{"TypeOnly", [](CPacket& p) { p.PutWord(1020); }, {0x04, 0x00, 0xFC, 0x03}},
        WriterCase{"ByteKeepsLowBits", [](CPacket& p) { p.PutByte(0x1A5); }, {0x03, 0x00, 0xA5}},
        WriterCase{
            "NegativeInt", [](CPacket& p) { p.PutInt(-2); }, {0x06, 0x00, 0xFE, 0xFF, 0xFF, 0xFF}},
        WriterCase{"LongIsInt",
                   [](CPacket& p) { p.PutLong(0x01020304); },
                   {0x06, 0x00, 0x04, 0x03, 0x02, 0x01}},
        WriterCase{"Double",
                   [](CPacket& p) { p.PutDouble(1.5); },
                   {0x0A, 0x00, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F}},
        WriterCase{"EmptyText", [](CPacket& p) { p.PutStr(""); }, {0x03, 0x00, 0x00}},
        WriterCase{
            "ShortText", [](CPacket& p) { p.PutStr("IBM"); }, {0x06, 0x00, 0x03, 'I', 'B', 'M'}},
        WriterCase{"CountedTextStopsAtCount",
                   [](CPacket& p) { p.PutStrN("ABCDEF", 2); },
                   {0x05, 0x00, 0x02, 'A', 'B'}},
        WriterCase{"RealExactAsFloat",
                   [](CPacket& p) { p.PutReal(0.5); },
                   {0x07, 0x00, 0x02, 0x00, 0x00, 0x00, 0x3F}},
        WriterCase{"RealNeedingDouble",
                   [](CPacket& p) { p.PutReal(0.1); },
                   {0x0B, 0x00, 0x03, 0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xB9, 0x3F}},
        WriterCase{"RealBeyondFloatRange",
                   [](CPacket& p) { p.PutReal(1e300); },
                   {0x0B, 0x00, 0x03, 0x9C, 0x75, 0x00, 0x88, 0x3C, 0xE4, 0x37, 0x7E}}),
    RowName());

// A string's length takes one byte up to 254. From 255 on it is the byte 255 followed by the
// remainder, so 509 is 255, 254 and the longest, 510, is 255, 255. Longer text is cut to 510,
// which is why textLength and sentLength differ in the last row.
struct StringCase
{
    const char* name;
    size_t textLength;
    Bytes prefix;
    size_t sentLength;
};

// Plain tests may share this suite name, because GoogleTest puts the instantiation's prefix before
// the parameterised ones, as in Lengths/PacketString.
class PacketString : public testing::TestWithParam<StringCase>
{
};

TEST_P(PacketString, EncodesItsLengthAndReadsBackAsSent)
{
    const StringCase& c = GetParam();
    std::string text(c.textLength, 'x');
    for (size_t i = 0; i < text.size(); ++i)
    {
        // Cycling through the alphabet makes a dropped or shifted character visible, which a run
        // of one letter would hide.
        text[i] = static_cast<char>('a' + i % 26);
    }
    const Bytes wire = Built([&](CPacket& p) {
        p.PutStr(text.c_str());
        // A marker behind the string: it reads back as 0xEE only if the reader stopped exactly at
        // the string's end.
        p.PutByte(0xEE);
    });
    // Length word, prefix, text and marker: 2 + 2 + 509 + 1 = 514 for the longest uncut two-byte
    // row below the limit. This is an ASSERT because the slice below would run outside a shorter
    // vector.
    ASSERT_EQ(wire.size(), 2 + c.prefix.size() + c.sentLength + 1);
    EXPECT_EQ(Bytes(wire.begin() + 2, wire.begin() + 2 + c.prefix.size()), c.prefix);

    CPacket reader;
    reader.Attach(Chars(wire), 2);
    EXPECT_EQ(reader.GetStr(), text.substr(0, c.sentLength));
    EXPECT_EQ(reader.GetByte(), 0xEE);
    EXPECT_FALSE(reader.HasError());
}

INSTANTIATE_TEST_SUITE_P(Lengths, PacketString,
                         testing::Values(StringCase{"Empty", 0, {0}, 0},
                                         StringCase{"One", 1, {1}, 1},
                                         StringCase{"LongestOneByteLength", 254, {254}, 254},
                                         StringCase{"ShortestTwoByteLength", 255, {255, 0}, 255},
                                         StringCase{"LongestTwoByteLength", 509, {255, 254}, 509},
                                         StringCase{"CutLimit", 510, {255, 255}, 510},
                                         StringCase{"LongerTextIsCut", 600, {255, 255}, 510}),
                         RowName());

TEST(PacketString, LongestFormIsReadWholeAndLogged)
{
    // The log list outlives a single test, so entries left by earlier ones are taken out first;
    // they would upset the count of one below.
    GetEventLogList().TakeAll();
    const std::string text(510, 'q');
    const Bytes wire = Built([&](CPacket& p) {
        p.PutStr(text.c_str());
        p.PutStr("next");
    });

    CPacket reader;
    reader.Attach(Chars(wire), 2);
    char small[8];
    // Eight bytes hold seven characters and the terminator. The reader still moves past all 510,
    // or the next GetStr would not find "next".
    reader.GetStrBuf(small, sizeof small);
    EXPECT_STREQ(small, "qqqqqqq");
    EXPECT_EQ(reader.GetStr(), "next");
    EXPECT_FALSE(reader.HasError());
    const std::vector<EventLogEntry> logged = GetEventLogList().TakeUnshown();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].message, "RawStr is too long!");
}

// The destination size limits only what is copied, not what is consumed. The 12-character text
// leaves "HELL" and a terminator in five bytes, and the following byte 7 must still be the next
// field. A size of 0 skips the string just the same.
TEST(PacketString, CutCopyStillSkipsTheWholeString)
{
    const Bytes wire = Framed({12, 'H', 'E', 'L', 'L', 'O', ' ', 'W', 'O', 'R', 'L', 'D', '!', 7});
    CPacket reader;
    reader.Attach(Chars(wire), 2);
    char dest[5];
    reader.GetStrBuf(dest, sizeof dest);
    EXPECT_STREQ(dest, "HELL");
    EXPECT_EQ(reader.GetByte(), 7);

    reader.Attach(Chars(wire), 2);
    reader.GetStrBuf(dest, 0);
    EXPECT_EQ(reader.GetByte(), 7);
}

// A capacity of 0 stands for the full 2048 bytes. Start reserves the length word, so 2046 are
// free, and 2044 after a word is written. Before Start there is no room at all.
TEST(PacketFraming, StartFinishAndRoom)
{
    char buffer[CPacket::kMaxPacket];
    CPacket packet;
    EXPECT_EQ(packet.GetRoom(), 0);
    EXPECT_EQ(packet.Start(buffer, 0), 0);
    EXPECT_EQ(packet.GetCapacity(), 2048);
    EXPECT_EQ(packet.GetRoom(), 2046);
    packet.PutWord(60);
    EXPECT_EQ(packet.GetRoom(), 2044);
    EXPECT_EQ(packet.Finish(), buffer);
    EXPECT_EQ(packet.GetLength(), 4u);

    packet.Start(buffer, 10);
    EXPECT_EQ(packet.GetRoom(), 8);
}

TEST(PacketFraming, BackPatchesACountWrittenEarlier)
{
    const Bytes wire = Built([](CPacket& p) {
        p.PutByte(70);
        // GetLen gives the current write position, here 3: two bytes of length and the byte 70.
        // The zero written next only holds the place for the count.
        const uint16_t countAt = p.GetLen();
        p.PutByte(0);
        p.PutInt(11);
        p.PutInt(12);
        // SetLen moves the position and returns the one it left, 12 here, so the writer can go
        // back there after the patch.
        const uint16_t end = p.SetLen(countAt);
        p.PutByte(2);
        // Without this return the position would stay at 4, and a further field would overwrite
        // the first integer.
        p.SetLen(end);
    });
    EXPECT_EQ(wire, (Bytes{0x0C, 0x00, 70, 2, 11, 0, 0, 0, 12, 0, 0, 0}));
}

// After the word the position is 4. Moving to 20 fits the 64-byte buffer but would send 16 bytes
// nobody wrote, so the limit is what has been written, not the capacity.
TEST(PacketFraming, WriterCannotSkipPastWhatItWrote)
{
    char buffer[64];
    CPacket packet;
    packet.Start(buffer, sizeof buffer);
    packet.PutWord(1);
    packet.SetLen(20);
    EXPECT_TRUE(packet.HasError());
    EXPECT_EQ(packet.Finish(), nullptr);
}

TEST(PacketBounds, WriteThatDoesNotFitFailsTheWholePacket)
{
    char buffer[16];
    // The fill pattern shows stray writes. The packet is told of only 10 of the 16 bytes, so those
    // from index 10 on must keep it.
    std::memset(buffer, 0x5A, sizeof buffer);
    CPacket packet;
    packet.Start(buffer, 10);
    packet.PutWord(1);
    packet.PutInt(2);
    EXPECT_FALSE(packet.HasError());
    // Eight bytes are used and two are left, so the double is refused. The single byte after it
    // would fit, but the error sticks and it is not written either, as the check of buffer[8]
    // shows.
    packet.PutDouble(3.0);
    packet.PutByte(4);
    EXPECT_TRUE(packet.HasError());
    EXPECT_EQ(packet.Finish(), nullptr);
    EXPECT_EQ(buffer[8], 0x5A) << "a refused field must not be written in part";

    packet.Start(buffer, 10);
    packet.PutStr("a text of more than eight bytes");
    EXPECT_EQ(packet.Finish(), nullptr);
    EXPECT_EQ(buffer[10], 0x5A);
}

TEST(PacketBounds, NoPacketIsBuiltLongerThanTheProtocolAllows)
{
    std::vector<char> big(4096);
    CPacket packet;
    packet.Start(big.data(), 4096);
    EXPECT_EQ(packet.GetCapacity(), CPacket::kMaxPacket);
    // Each string takes 2 + 509 = 511 bytes. Four of them end at 2046, and the fifth passes 2048
    // although the buffer has 4096.
    const std::string text(509, 't');
    for (int i = 0; i < 5; ++i)
    {
        packet.PutStr(text.c_str());
    }
    EXPECT_EQ(packet.Finish(), nullptr);
}

struct ShortReadCase
{
    const char* name;
    Bytes body; // one byte short of what the reader needs
    // Returns double so that readers of different result types fit one table; a refused read must
    // give 0.
    std::function<double(CPacket&)> read;
};

class PacketBounds : public testing::TestWithParam<ShortReadCase>
{
};

// The position must return to 2 even where a tag or length byte was already read. In each row the
// first body byte is non-zero, so the final GetByte would show it if the error did not stick.
// Delta readers must also give 0 here, not their base of 9.
TEST_P(PacketBounds, ReadPastTheEndYieldsZeroAndStaysFailed)
{
    const ShortReadCase& c = GetParam();
    const Bytes wire = Framed(c.body);
    CPacket reader;
    reader.Attach(Chars(wire), 2);
    EXPECT_EQ(c.read(reader), 0.0);
    EXPECT_TRUE(reader.HasError());
    EXPECT_EQ(reader.GetLen(), 2) << "a failed read consumes nothing";
    EXPECT_EQ(reader.GetByte(), 0) << "the error is sticky even where bytes remain";
}

// GetPrice takes the running price by reference, and a failed read must leave it alone. If it
// changed, -1 is returned and the row's comparison with 0 fails.
double Previous(CPacket& p)
{
    double previous = 5.0;
    const double price = p.GetPrice(previous);
    return previous == 5.0 ? price : -1.0;
}

INSTANTIATE_TEST_SUITE_P(
    Readers, PacketBounds,
    testing::Values(
        ShortReadCase{"Word", {1}, [](CPacket& p) { return p.GetWord(); }},
        ShortReadCase{"Int", {1, 2, 3}, [](CPacket& p) { return p.GetInt(); }},
        ShortReadCase{"Int64", {1, 2, 3, 4, 5, 6, 7}, [](CPacket& p) { return p.GetInt64(); }},
        ShortReadCase{"Double", {1, 2, 3, 4, 5, 6, 7}, [](CPacket& p) { return p.GetDouble(); }},
        ShortReadCase{"StringBody",
                      {4, 'a', 'b', 'c'},
                      [](CPacket& p) { return static_cast<double>(p.GetStr().size()); }},
        ShortReadCase{"StringSecondLengthByte",
                      {255},
                      [](CPacket& p) { return static_cast<double>(p.GetStr().size()); }},
        ShortReadCase{"StringBufBody",
                      {4, 'a', 'b', 'c'},
                      [](CPacket& p) {
                          // Prefilled so that a length of 0 proves the reader stored a terminator
                          // when it failed.
                          char dest[8] = "zzzzzzz";
                          p.GetStrBuf(dest, sizeof dest);
                          return static_cast<double>(std::strlen(dest));
                      }},
        ShortReadCase{"Raw",
                      {1, 2, 3},
                      [](CPacket& p) {
                          // The nines make the sum zero only if both the first and last byte were
                          // cleared.
                          uint8_t dest[4] = {9, 9, 9, 9};
                          p.GetRaw(dest, 4);
                          return static_cast<double>(dest[0] + dest[3]);
                      }},
        ShortReadCase{"PriceTwoByteForm", {0x01}, Previous},
        ShortReadCase{"PriceDoubleForm", {0x03, 0, 0, 0, 0, 0, 0, 0}, Previous},
        ShortReadCase{"QtyTwoByteForm", {0x02}, [](CPacket& p) { return p.GetQty(); }},
        ShortReadCase{"QtyFourByteForm", {0x06, 0, 0}, [](CPacket& p) { return p.GetQty(); }},
        ShortReadCase{"QtyFiveByteForm", {0x0E, 0, 0, 0}, [](CPacket& p) { return p.GetQty(); }},
        ShortReadCase{"DeltaTwoByteForm", {0x01}, [](CPacket& p) { return p.GetDelta(9); }},
        ShortReadCase{
            "DeltaFiveByteForm", {0x03, 1, 2, 3}, [](CPacket& p) { return p.GetDelta(9); }},
        ShortReadCase{
            "WideDeltaFourByteForm", {0x03, 1, 2}, [](CPacket& p) { return p.GetWideDelta(9); }},
        ShortReadCase{
            "WideDeltaFiveByteForm", {0x07, 1, 2, 3}, [](CPacket& p) { return p.GetWideDelta(9); }},
        ShortReadCase{"RealFloat", {0x02, 0, 0}, [](CPacket& p) { return p.GetReal(); }},
        ShortReadCase{
            "RealDouble", {0x03, 0, 0, 0, 0, 0, 0, 0}, [](CPacket& p) { return p.GetReal(); }}),
    RowName());

TEST(PacketBounds, ReadsStopAtTheStatedLengthNotTheBuffer)
{
    // The bytes after the stated length belong to the next packet.
    const Bytes wire{0x04, 0x00, 0x11, 0x22, 0x33, 0x44};
    // The packet is spelled out by hand because Framed would count all six bytes. With a stated
    // length of 4, the second word must fail although 33 44 lies right behind in memory.
    CPacket reader;
    reader.Attach(Chars(wire), 2);
    EXPECT_EQ(reader.GetWord(), 0x2211);
    EXPECT_EQ(reader.GetWord(), 0);
    EXPECT_TRUE(reader.HasError());
}

// Low bits of the first byte choose the form. With bit 0 clear, one byte holds a change in cents,
// (byte >> 1) - 64, so 0xFE is +63 and 10.00 becomes 10.63. With the low bits 01, two bytes hold
// the price itself in cents: 91 01 is 0x0191, and 0x0191 >> 2 = 100, or 1.00. The byte 3 precedes
// a full double, and 7 alone means zero. The count consumed leaves out the length word.
struct CompactCase
{
    const char* name;
    Bytes body;
    double value;
    size_t consumed;
};

class CompactPrice : public testing::TestWithParam<CompactCase>
{
};

TEST_P(CompactPrice, DecodesAgainstPreviousTen)
{
    const CompactCase& c = GetParam();
    const Bytes wire = Framed(c.body);
    CPacket reader;
    reader.Attach(Chars(wire), 2);
    double previous = 10.0;
    EXPECT_DOUBLE_EQ(reader.GetPrice(previous), c.value);
    EXPECT_EQ(reader.GetLen(), 2 + c.consumed);
    // A decoded price becomes the base for the next one, except for the zero form, which leaves
    // the base at 10. A zero sent as cents, 01 00, does replace it.
    EXPECT_DOUBLE_EQ(previous, c.body[0] == 7 ? 10.0 : c.value);
    EXPECT_FALSE(reader.HasError());
}

INSTANTIATE_TEST_SUITE_P(
    Forms, CompactPrice,
    testing::Values(CompactCase{"Zero", {0x07}, 0.0, 1}, CompactCase{"NoChange", {0x80}, 10.0, 1},
                    CompactCase{"LargestFall", {0x00}, 9.36, 1},
                    CompactCase{"LargestRise", {0xFE}, 10.63, 1},
                    CompactCase{"SmallestCents", {0x01, 0x00}, 0.0, 2},
                    CompactCase{"CentsOneDollar", {0x91, 0x01}, 1.0, 2},
                    CompactCase{"LargestCents", {0xFD, 0xFF}, 163.83, 2},
                    CompactCase{"Double", {0x03, 0, 0, 0, 0, 0, 0x20, 0x6A, 0x40}, 209.0, 9}),
    RowName());

// The byte 0x82 is a rise of one cent. It gives 10.01 only if the zero before it left the running
// price at 10; a reset would give 0.01.
TEST(CompactPrice, ZeroDoesNotResetTheRunningPrice)
{
    const Bytes wire = Framed({0x07, 0x82});
    CPacket reader;
    reader.Attach(Chars(wire), 2);
    double previous = 10.0;
    EXPECT_EQ(reader.GetPrice(previous), 0.0);
    EXPECT_DOUBLE_EQ(reader.GetPrice(previous), 10.01);
}

enum class Form
{
    // Unsigned count. Bit 0 means hundreds; the next bits give the width, and the number lies
    // above them: 0x05 >> 2 = 1, so 100, and 02 02 is 0x0202 >> 3 = 64. Four bytes shift by 4, and
    // the five-byte form keeps its number in the four bytes after the tag.
    Qty,
    // One byte holds (byte >> 1) - 64 and two bytes hold (word >> 2) - 511, both added to the
    // base: FD FF gives 16383 - 511 + 1000 = 16872. With both low bits set, four bytes follow with
    // a signed value that replaces the base.
    Delta,
    // The one-byte form is that of Delta, but two bytes subtract 8192, so 01 00 gives 1000 - 8192
    // = -7192. Low bits 011 mean four bytes, shifted by 3 and less 268435456; 111 means an
    // absolute value in the next four bytes.
    WideDelta
};

struct CountCase
{
    const char* name;
    Form form;
    Bytes body;
    // 64 bits wide because the table needs both 4294967295 and negative results.
    int64_t value;
    size_t consumed;
};

class CompactCount : public testing::TestWithParam<CountCase>
{
};

TEST_P(CompactCount, DecodesAndConsumesItsWidth)
{
    const CountCase& c = GetParam();
    const Bytes wire = Framed(c.body);
    CPacket reader;
    reader.Attach(Chars(wire), 2);
    switch (c.form)
    {
    case Form::Qty:
        EXPECT_EQ(reader.GetQty(), static_cast<uint32_t>(c.value));
        break;
    case Form::Delta:
        EXPECT_EQ(reader.GetDelta(1000), c.value);
        break;
    case Form::WideDelta:
        EXPECT_EQ(reader.GetWideDelta(1000), c.value);
        break;
    }
    // Checks the width apart from the value, since a reader could decode correctly and still leave
    // the position wrong for the next field.
    EXPECT_EQ(reader.GetLen(), 2 + c.consumed);
    EXPECT_FALSE(reader.HasError());
}

// Differences are taken from a base of 1000.
INSTANTIATE_TEST_SUITE_P(
    Forms, CompactCount,
    testing::Values(
        CountCase{"QtyOneByteZero", Form::Qty, {0x00}, 0, 1},
        CountCase{"QtyOneByteLargest", Form::Qty, {0xFC}, 63, 1},
        CountCase{"QtyOneByteHundreds", Form::Qty, {0x05}, 100, 1},
        CountCase{"QtyTwoByteSmallest", Form::Qty, {0x02, 0x02}, 64, 2},
        CountCase{"QtyTwoByteLargest", Form::Qty, {0xFA, 0xFF}, 8191, 2},
        CountCase{"QtyTwoByteHundreds", Form::Qty, {0xFB, 0xFF}, 819100, 2},
        CountCase{"QtyFourByteLargest", Form::Qty, {0xF6, 0xFF, 0xFF, 0xFF}, 268435455, 4},
        CountCase{"QtyFiveByteOne", Form::Qty, {0x0E, 0x01, 0x00, 0x00, 0x00}, 1, 5},
        CountCase{"QtyFiveByteLargest", Form::Qty, {0x0E, 0xFF, 0xFF, 0xFF, 0xFF}, 4294967295, 5},
        CountCase{"QtyFiveByteHundreds", Form::Qty, {0x0F, 0x00, 0x00, 0x01, 0x00}, 6553600, 5},
        CountCase{"DeltaOneByteLowest", Form::Delta, {0x00}, 936, 1},
        CountCase{"DeltaOneByteHighest", Form::Delta, {0xFE}, 1063, 1},
        CountCase{"DeltaTwoByteLowest", Form::Delta, {0x01, 0x00}, 489, 2},
        CountCase{"DeltaTwoByteHighest", Form::Delta, {0xFD, 0xFF}, 16872, 2},
        CountCase{"DeltaAbsolute", Form::Delta, {0x03, 0x2A, 0x00, 0x00, 0x00}, 42, 5},
        CountCase{"DeltaAbsoluteNegative", Form::Delta, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF}, -2, 5},
        CountCase{"WideDeltaOneByteLowest", Form::WideDelta, {0x00}, 936, 1},
        CountCase{"WideDeltaOneByteHighest", Form::WideDelta, {0xFE}, 1063, 1},
        CountCase{"WideDeltaTwoByteLowest", Form::WideDelta, {0x01, 0x00}, -7192, 2},
        CountCase{"WideDeltaTwoByteHighest", Form::WideDelta, {0xFD, 0xFF}, 9191, 2},
        CountCase{
            "WideDeltaFourByteLowest", Form::WideDelta, {0x03, 0x00, 0x00, 0x00}, -268434456, 4},
        CountCase{
            "WideDeltaFourByteHighest", Form::WideDelta, {0xFB, 0xFF, 0xFF, 0xFF}, 268436455, 4},
        CountCase{"WideDeltaAbsolute", Form::WideDelta, {0x07, 0x10, 0x27, 0x00, 0x00}, 10000, 5}),
    RowName());

// The byte 0xFE adds 63. One step past INT32_MAX lands on INT32_MIN, and the other 62 give
// INT32_MIN + 62.
TEST(CompactDelta, WrapsInsteadOfOverflowingTheBase)
{
    const Bytes wire = Framed({0xFE});
    CPacket reader;
    reader.Attach(Chars(wire), 2);
    EXPECT_EQ(reader.GetDelta(INT32_MAX), INT32_MIN + 62);
}

TEST(CompactReal, ReadsBothTagsAndLeavesUnknownTagsUnread)
{
    const Bytes wire = Built([](CPacket& p) {
        p.PutReal(0.5);
        p.PutReal(0.1);
        p.PutByte(1);
    });
    CPacket reader;
    reader.Attach(Chars(wire), 2);
    EXPECT_EQ(reader.GetReal(), 0.5);
    EXPECT_EQ(reader.GetReal(), 0.1);
    // An unknown tag gives 0.0 without an error, the same result as a real zero. Only the unmoved
    // position tells a caller the two apart, and the tag byte can then be read as another field.
    const uint16_t at = reader.GetLen();
    EXPECT_EQ(reader.GetReal(), 0.0);
    EXPECT_EQ(reader.GetLen(), at);
    EXPECT_EQ(reader.GetByte(), 1);
    EXPECT_FALSE(reader.HasError());
}

TEST(PacketRoundTrip, EveryFixedFieldReadsBackAsWritten)
{
    const Bytes wire = Built([](CPacket& p) {
        p.PutWord(3000);
        p.PutByte(200);
        p.PutInt(INT32_MIN);
        p.PutDouble(-123.25);
        p.PutStr("MSFT");
        // The explicit count of 9 carries the zero byte in the middle; a terminated string would
        // end after "raw".
        p.PutStrN("raw\0bytes", 9);
    });
    CPacket reader;
    reader.Attach(Chars(wire), 2);
    EXPECT_EQ(reader.GetWord(), 3000);
    EXPECT_EQ(reader.GetByte(), 200);
    // Written with PutInt and read with GetLong: both use the same four bytes, and INT32_MIN
    // checks that the sign survives.
    EXPECT_EQ(reader.GetLong(), INT32_MIN);
    EXPECT_EQ(reader.GetDouble(), -123.25);
    EXPECT_EQ(reader.GetStr(), "MSFT");
    EXPECT_EQ(reader.GetStr(), std::string("raw\0bytes", 9));
    // The position equals the packet's length only if the readers together consumed exactly what
    // the writers produced.
    EXPECT_EQ(reader.GetLen(), reader.GetLength());
    EXPECT_FALSE(reader.HasError());
}

// Eight different bytes reveal any wrong order, and the last one, 0x81, sets the top bit, so the
// result must come out negative.
TEST(PacketRoundTrip, Int64IsLittleEndian)
{
    const Bytes wire = Framed({0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x81});
    CPacket reader;
    reader.Attach(Chars(wire), 2);
    EXPECT_EQ(reader.GetInt64(), static_cast<int64_t>(0x8102030405060708ull));
}

} // namespace
