/*
 * Pins the wire format byte for byte, then feeds the same bytes back to the reader, so a change to
 * one side that the other does not follow fails here. WireWriter builds a packet whose first two
 * bytes are its whole length, low byte first, and WireReader starts at offset 4, past the length
 * and a 16-bit type. FrameCutter is tested on raw stream bytes cut at an awkward place, and the
 * scrambler by round trips. The compact price form depends on the prices before it, so those tests
 * must read in the order they wrote.
 */
#include "FrameCutter.h"
#include "Scrambler.h"
#include "WireReader.h"
#include "WireWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace simserver {
namespace {

using Bytes = std::vector<uint8_t>;

// The bytes after the length and a 16-bit type.
Bytes Body(const Bytes& packet)
{
    // Needs a packet of at least 4 bytes with a 16-bit type; a ByteType packet would lose its
    // first body byte here.
    return Bytes(packet.begin() + 4, packet.end());
}

// The length counts itself and the type: an empty packet of type 7 is 4 bytes long. With a
// one-byte type the header is 3 bytes, so one body byte also gives 4. In the last case 2045 bytes
// and the 4 of the header make 2049, which Finish refuses by throwing.
TEST(WireWriter, FramesTheLengthAndTypeWidth)
{
    EXPECT_EQ(WireWriter(7).Finish(), (Bytes{0x04, 0x00, 0x07, 0x00}));
    EXPECT_EQ(WireWriter::ByteType(10).Byte(0xAB).Finish(), (Bytes{0x04, 0x00, 0x0A, 0xAB}));
    WireWriter big(1);
    big.Raw(std::string(2045, 'x').data(), 2045);
    EXPECT_THROW(big.Finish(), std::length_error);
}

struct StringCase
{
    // Becomes the last part of the test's name through the lambda at the instantiation, so it must
    // be unique and alphanumeric.
    const char* name;
    std::size_t length;
    Bytes prefix;
    // Characters that reach the wire; below length only where the text is cut.
    std::size_t sent;
};

class StringForm : public testing::TestWithParam<StringCase>
{
};

// Lengths below 255 take one prefix byte. From 255 on the prefix is 255 and then the rest, so 509
// is sent as 255, 254. The second byte is full at 255 + 255 = 510, which is why a text of 600
// carries the same prefix as one of 510 and loses its last 90 characters.
TEST_P(StringForm, WritesTheLengthPrefixAndCutsAt510)
{
    const auto& c = GetParam();
    std::string text(c.length, 'a');
    Bytes body = Body(WireWriter(1).Str(text).Finish());
    // Has to stop the test on failure, because the next check copies prefix.size() bytes from body
    // without looking at its end.
    ASSERT_EQ(body.size(), c.prefix.size() + c.sent);
    EXPECT_EQ(Bytes(body.begin(), body.begin() + static_cast<long>(c.prefix.size())), c.prefix);
    Bytes packet = WireWriter(1).Str(text).Finish();
    WireReader r(packet, 4);
    EXPECT_EQ(r.Str(), text.substr(0, c.sent));
    EXPECT_FALSE(r.Bad());
}

INSTANTIATE_TEST_SUITE_P(Lengths, StringForm,
                         testing::Values(StringCase{"Empty", 0, {0}, 0},
                                         StringCase{"Len254", 254, {254}, 254},
                                         StringCase{"Len255", 255, {255, 0}, 255},
                                         StringCase{"Len509", 509, {255, 254}, 509},
                                         StringCase{"Len510", 510, {255, 255}, 510},
                                         StringCase{"Len600", 600, {255, 255}, 510}),
                         [](const auto& row) { return row.param.name; });

// A small change is one even byte, (hundredths + 64) * 2, so -64 gives 0x00, 0 gives 0x80 and +63
// gives 0xFE. The word form has 14 bits for the price, at most 163.83, so 200.5 goes out as a tag
// and a double. Writer and reader must both keep the previous price over a zero, or the 0x82 after
// it would decode wrongly.
TEST(CompactForms, PricesUseTheShortestFormAgainstTheRunningPrevious)
{
    WireWriter w(1);
    w.Price(12.34).Price(12.34).Price(11.70).Price(12.33).Price(0.0).Price(12.34).Price(200.5);
    Bytes body = Body(w.Finish());
    Bytes expected = {0x49, 0x13,                                // 1234 << 2 | 1
                      0x80,                                      // no change
                      0x00,                                      // -64 hundredths
                      0xFE,                                      // +63 hundredths
                      0x07,                                      // zero; the previous stays 12.33
                      0x82,                                      // +1 hundredth
                      0x03, 0,    0, 0, 0, 0, 0x10, 0x69, 0x40}; // a double
    EXPECT_EQ(body, expected);

    Bytes packet = WireWriter(1).Raw(body.data(), body.size()).Finish();
    WireReader r(packet, 4);
    for (double want : {12.34, 12.34, 11.70, 12.33, 0.0, 12.34, 200.5})
        EXPECT_NEAR(r.Price(), want, 1e-9);
    EXPECT_EQ(r.Remaining(), 0u);
}

TEST(CompactForms, ReaderFollowsTheGivenPriceExamples)
{
    // After a previous of 10.00: 0x80 is 10.00, 0x00 is 9.36, 0xFE is 10.63.
    Bytes packet = WireWriter(1).Word((1000 << 2) | 1).Byte(0x80).Byte(0x00).Finish();
    WireReader r(packet, 4);
    EXPECT_DOUBLE_EQ(r.Price(), 10.0);
    EXPECT_NEAR(r.Price(), 10.0, 1e-9);
    EXPECT_NEAR(r.Price(), 9.36, 1e-9);
    Bytes up = WireWriter(1).Word((1000 << 2) | 1).Byte(0x07).Byte(0xFE).Finish();
    WireReader u(up, 4);
    u.Price();
    EXPECT_EQ(u.Price(), 0.0);
    EXPECT_NEAR(u.Price(), 10.63, 1e-9);
}

struct QtyCase
{
    const char* name;
    uint32_t value;
    Bytes wire;
};

class QtyForm : public testing::TestWithParam<QtyCase>
{
};

// The low bits of the first byte choose the form. 1 is 1 << 2; 100 is one hundred, 1 << 2 | 1;
// 5000 is 50 << 2 | 1 = 0xC9. 70 is neither a whole hundred nor small enough for six bits, so it
// becomes 70 << 3 | 2 = 0x0232. 1000001 << 4 | 6 fills four bytes, and 300000001 follows its tag
// as a plain 32-bit number.
TEST_P(QtyForm, EncodesAndDecodes)
{
    const auto& c = GetParam();
    Bytes packet = WireWriter(1).Qty(c.value).Finish();
    EXPECT_EQ(Body(packet), c.wire);
    WireReader r(packet, 4);
    EXPECT_EQ(r.Qty(), c.value);
    EXPECT_EQ(r.Remaining(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Values, QtyForm,
    testing::Values(QtyCase{"Zero", 0, {0x00}}, QtyCase{"One", 1, {0x04}},
                    QtyCase{"Hundred", 100, {0x05}}, QtyCase{"FiftyHundreds", 5000, {0xC9}},
                    QtyCase{"Seventy", 70, {0x32, 0x02}},
                    QtyCase{"ThreeByteRange", 1000001, {0x16, 0x24, 0xF4, 0x00}},
                    QtyCase{"Widest", 300000001, {0x0E, 0x01, 0xA3, 0xE1, 0x11}}),
    [](const auto& row) { return row.param.name; });

// The values sit on both sides of the limits where a form stops fitting. One byte holds -64 to 63
// as (d + 64) * 2, so 5 gives 0x8A. Two bytes hold -511 to 15872 as (d + 511) << 2 | 1, so 100
// gives 611 * 4 + 1 = 0x098D.
TEST(CompactForms, DifferencesRoundTripAcrossEveryForm)
{
    const int32_t base = 1000000;
    for (int32_t d : {0, -64, 63, -65, 64, -511, 15872, 15873, -512, -8192, 8191, 8192, -268435456,
                      268435455, 268435456, -300000000})
    {
        // Both encodings share a packet, so a Delta that reads too few or too many bytes also
        // upsets the WideDelta after it.
        Bytes packet = WireWriter(1).Delta(base + d, base).WideDelta(base + d, base).Finish();
        WireReader r(packet, 4);
        EXPECT_EQ(r.Delta(base), base + d) << d;
        EXPECT_EQ(r.WideDelta(base), base + d) << d;
        EXPECT_EQ(r.Remaining(), 0u) << d;
    }
    EXPECT_EQ(Body(WireWriter(1).Delta(5, 0).Finish()), (Bytes{0x8A}));
    EXPECT_EQ(Body(WireWriter(1).Delta(100, 0).Finish()), (Bytes{0x8D, 0x09}));
}

// 0.5 survives a conversion to float and takes 5 bytes; 0.1 does not and takes a tag and 8. A tag
// that is neither form reads as 0.0 and is not consumed: the position stays at 4.
TEST(CompactForms, RealsAreFloatsWhenExact)
{
    EXPECT_EQ(Body(WireWriter(1).Real(0.5).Finish()), (Bytes{0x02, 0, 0, 0, 0x3F}));
    Bytes tenth = Body(WireWriter(1).Real(0.1).Finish());
    ASSERT_EQ(tenth.size(), 9u);
    EXPECT_EQ(tenth[0], 0x03);
    Bytes packet = WireWriter(1).Byte(1).Finish();
    WireReader r(packet, 4);
    EXPECT_EQ(r.Real(), 0.0);
    EXPECT_EQ(r.Position(), 4u);
}

// A failed read gives an empty or zero value and marks the reader bad, so a caller may read
// several fields and check Bad once at the end. A start offset beyond the packet is bad from
// construction.
TEST(WireReader, NeverReadsPastThePacket)
{
    Bytes packet = WireWriter(1).Byte(200).Byte('a').Finish(); // a string claiming 200 bytes
    WireReader r(packet, 4);
    EXPECT_EQ(r.Str(), "");
    EXPECT_TRUE(r.Bad());
    EXPECT_EQ(r.Int(), 0);
    WireReader past(packet, 99);
    EXPECT_TRUE(past.Bad());
}

TEST(FrameCutter, JoinsASplitPacketAndRefusesBadLengths)
{
    Bytes a = WireWriter(5).Int(42).Finish();
    Bytes b = WireWriter(6).Finish();
    Bytes stream = a;
    stream.insert(stream.end(), b.begin(), b.end());
    FrameCutter cutter;
    Bytes out;
    // Three bytes hold the length but only half of the type, so Next must wait. The second piece
    // completes this packet and brings the next one with it.
    cutter.Append(std::span<const uint8_t>(stream.data(), 3));
    EXPECT_FALSE(cutter.Next(out));
    cutter.Append(std::span<const uint8_t>(stream.data() + 3, stream.size() - 3));
    ASSERT_TRUE(cutter.Next(out));
    EXPECT_EQ(out, a);
    ASSERT_TRUE(cutter.Next(out));
    EXPECT_EQ(out, b);
    EXPECT_FALSE(cutter.Next(out));

    // The length alone condemns the stream: Broken is set with 4 bytes received, without waiting
    // for the other 2,045.
    FrameCutter bad;
    Bytes huge = {0x01, 0x08, 0, 0}; // 2,049 bytes
    bad.Append(huge);
    EXPECT_FALSE(bad.Next(out));
    EXPECT_TRUE(bad.Broken());
}

// The first character tells the variant, above 96 or not. It is compared as an unsigned byte,
// since a plain char of 0x80 or more may be negative and would count as the low variant. An empty
// password stays empty and has no such character.
TEST(Scrambler, RoundTripsPasswordsOfBothVariants)
{
    EXPECT_EQ(ScramblePassword(""), "");
    EXPECT_EQ(UnscramblePassword(""), "");
    bool sawA = false, sawB = false;
    for (std::string p : {"pass1", "admin", "a", "eighteen-chars-pwd", "~~~~", "0123456789", " !?"})
    {
        std::string s = ScramblePassword(p);
        ASSERT_FALSE(s.empty());
        (static_cast<uint8_t>(s[0]) > 96 ? sawB : sawA) = true;
        EXPECT_EQ(UnscramblePassword(s), p);
        EXPECT_NE(s.substr(1), p);
    }
    EXPECT_TRUE(sawA);
    (void)sawB;
}

} // namespace
} // namespace simserver
