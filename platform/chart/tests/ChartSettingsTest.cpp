/*
 * Checks how chart settings are read back from a binary block: magic, version, payload length,
 * payload. Block and Payload build the bytes by hand, so a test can state a wrong magic or length.
 * One test reads a longer and a shorter block that are both accepted, the other feeds damaged
 * blocks that must fail the reader as well as the call.
 */
#include "ChartSettings.h"

#include "LeAppender.h"
#include "LeReader.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

// A block with the given magic, version and payload, its length as given (or the payload's).
std::string Block(const char* magic, uint16_t version, const std::string& payload,
                  int64_t length = -1)
{
    std::string out(magic, 4);
    LeAppender w(out);
    w.U16(version);
    // A negative length means the true payload size; anything else is written as given, so the
    // header can disagree with the bytes that follow.
    w.U32(static_cast<uint32_t>(length < 0 ? static_cast<int64_t>(payload.size()) : length));
    w.Bytes(payload.data(), payload.size());
    return out;
}

std::string Payload(int kind, int interval, int width)
{
    std::string out;
    LeAppender w(out);
    w.I32(kind);
    w.I32(interval);
    w.I32(width);
    return out;
}

TEST(ChartSettings, ReaderTakesExactlyItsBlockAndSkipsWhatItDoesNotKnow)
{
    // A newer version: the known fields, an account, then a field of the future.
    std::string payload = Payload(1, 60, 12);
    LeAppender w(payload);
    w.U8(0);
    w.U8(1);
    w.I32(30);
    w.U8(4);
    w.Bytes("ACC9", 4);
    // These four bytes belong to no known field. The reader must use the block's length to step
    // over them, or "next" would not be what remains.
    w.I32(0x12345678);
    const std::string bytes = Block("CHST", 2, payload) + "next";
    LeReader in(bytes.data(), bytes.size());
    ChartSettings s;
    ASSERT_TRUE(s.Read(in));
    EXPECT_EQ(bytes.substr(in.Position()), "next");
    EXPECT_EQ(s.kind, 1);
    EXPECT_EQ(s.interval, 60);
    EXPECT_EQ(s.barWidth, 12);
    EXPECT_FALSE(s.crosshair);
    EXPECT_TRUE(s.volumePane);
    EXPECT_EQ(s.volumePercent, 30);
    EXPECT_EQ(s.account, "ACC9");

    // An older, shorter block leaves the rest as it was; values out of range are passed over.
    const std::string old = Block("CHST", 1, Payload(7, 2, 3));
    LeReader in2(old.data(), old.size());
    ChartSettings t;
    ASSERT_TRUE(t.Read(in2));
    EXPECT_TRUE(in2.Ok());
    EXPECT_EQ(t.kind, ChartSettings{}.kind);
    EXPECT_EQ(t.interval, ChartSettings{}.interval);
    EXPECT_EQ(t.barWidth, 3);
    EXPECT_EQ(in2.Remaining(), 0u);
}

struct Damage
{
    const char* name;
    std::string bytes;
};

class DamagedChartSettings : public ::testing::TestWithParam<Damage>
{
};

TEST_P(DamagedChartSettings, FailTheReader)
{
    const std::string& bytes = GetParam().bytes;
    LeReader in(bytes.data(), bytes.size());
    ChartSettings s;
    // A value set beforehand shows that a failed read leaves the settings untouched.
    s.interval = 15;
    EXPECT_FALSE(s.Read(in));
    EXPECT_FALSE(in.Ok());
    EXPECT_EQ(s.interval, 15);
}

// Payload gives 12 bytes, so a stated 13 runs one past the end. The 5000-byte block states its
// true length and is refused for size alone.
INSTANTIATE_TEST_SUITE_P(
    Blocks, DamagedChartSettings,
    ::testing::Values(Damage{"BadMagic", Block("CHSX", 1, Payload(1, 5, 5))},
                      Damage{"LengthPastTheEnd", Block("CHST", 1, Payload(1, 5, 5), 13)},
                      Damage{"LengthBeyondAnyBlock", Block("CHST", 1, std::string(5000, 'x'))},
                      Damage{"CutInTheHeader", std::string("CHST\x01", 5)}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace platform
