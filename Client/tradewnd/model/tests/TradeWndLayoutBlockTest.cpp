/*
 * Checks the byte layout of the two layout blocks by handing Read and Write raw buffers of
 * little-endian 32-bit integers. Expected buffers come from Ints or are spelled out byte by byte,
 * so a change of field order, size or version rule shows up as a differing byte or a differing
 * return value. The version passed to Read, and to the account block's Write, decides which fields
 * are present. Damaged input is judged by the ok flag together with hasWidths, hasFlag and hasIds,
 * which tell how far the reader got before it stopped.
 */
#include "AccountLayoutBlock.h"
#include "PositionLayoutBlock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Builds a block four bytes per value, lowest byte first whatever the host's byte order: 0x1234
// becomes 34 12 00 00 and -1 becomes four FF bytes.
std::vector<char> Ints(std::initializer_list<std::int32_t> values)
{
    std::vector<char> bytes;
    for (std::int32_t v : values)
    {
        // Going through unsigned keeps the right shift of a negative value well defined, without
        // sign extension.
        const auto u = static_cast<std::uint32_t>(v);
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<char>((u >> shift) & 0xFF));
    }
    return bytes;
}

TEST(AccountLayoutBlock, WritesCountWidthsAndFlagFromVersionThirteen)
{
    AccountLayoutBlock block;
    block.widths = {60, 0x1234};
    block.flag = 1;
    char buffer[32];
    // Count, two widths and the flag are four integers, so 16 bytes.
    ASSERT_EQ(block.Write(buffer, sizeof buffer, 14), 16);
    const std::vector<char> golden = {2, 0, 0, 0, 60, 0, 0, 0, 0x34, 0x12, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(std::vector<char>(buffer, buffer + 16), golden);
    // Version 12 has no flag, which leaves 12 bytes. A buffer one byte too small for version 14
    // gives 0 rather than a partial size.
    EXPECT_EQ(block.Write(buffer, sizeof buffer, 12), 12);
    EXPECT_EQ(block.Write(buffer, 15, 14), 0);
}

TEST(AccountLayoutBlock, AWidthNoColumnCanTakeReadsAsNone)
{
    // guards a hostile desktop width reaching the grid unbounded
    const auto bytes = Ints({3, 60, 0x7FFFFFFF, -2});
    AccountLayoutBlock block;
    bool ok = false;
    // An impossible width is not damage: ok stays true and the entry becomes -1, so the later
    // widths keep their column positions.
    block.Read(bytes.data(), bytes.size(), 12, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(block.widths, (std::vector<int>{60, -1, -1}));
}

TEST(AccountLayoutBlock, ReadsTheFlagOnlyFromVersionThirteen)
{
    const auto bytes = Ints({2, 60, 70, 1});
    AccountLayoutBlock old;
    bool ok = false;
    // The same 16 bytes serve both versions. Version 12 must stop after 12 and leave the last
    // integer unread, while version 13 takes it as the flag.
    EXPECT_EQ(old.Read(bytes.data(), bytes.size(), 12, &ok), 12);
    EXPECT_TRUE(ok);
    EXPECT_EQ(old.widths, (std::vector<int>{60, 70}));
    EXPECT_FALSE(old.hasFlag);

    AccountLayoutBlock recent;
    EXPECT_EQ(recent.Read(bytes.data(), bytes.size(), 13, &ok), 16);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(recent.hasFlag);
    EXPECT_EQ(recent.flag, 1);
}

struct DamagedCase
{
    const char* name;
    std::vector<char> bytes;
    bool keepsWidths;
};

class AccountLayoutDamaged : public ::testing::TestWithParam<DamagedCase>
{
};

TEST_P(AccountLayoutDamaged, StopsAndKeepsWhatWasRead)
{
    const DamagedCase& c = GetParam();
    AccountLayoutBlock block;
    // Starts true so that the test passes only if Read itself clears it.
    bool ok = true;
    block.Read(c.bytes.data(), c.bytes.size(), 14, &ok);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(block.hasFlag);
    EXPECT_EQ(block.hasWidths, c.keepsWidths);
}

// Each case breaks at a different point. CountBeyondTheBytes claims 268435456 widths with 8 bytes
// left, so the count has to be checked against the remaining size. FlagCutShort has a complete
// width list, which is therefore kept although version 14 then lacks its flag.
INSTANTIATE_TEST_SUITE_P(Cases, AccountLayoutDamaged,
                         ::testing::Values(DamagedCase{"Empty", {}, false},
                                           DamagedCase{"CountBeyondForty", Ints({41}), false},
                                           DamagedCase{"NegativeCount", Ints({-1, 5}), false},
                                           DamagedCase{"CountBeyondTheBytes",
                                                       Ints({0x10000000, 1, 2}), false},
                                           DamagedCase{"FlagCutShort", Ints({1, 60}), true}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(PositionLayoutBlock, WritesShowFlagsIdsAndWidths)
{
    PositionLayoutBlock block;
    block.showFlags = 0x10F;
    block.ids = {1, 2, 9};
    block.widths = {50, 60, 70};
    char buffer[64];
    // Nine integers make the 36 bytes: show flags, id count, three ids, width count, three widths.
    ASSERT_EQ(block.Write(buffer, sizeof buffer), 36);
    EXPECT_EQ(std::vector<char>(buffer, buffer + 36), Ints({0x10F, 3, 1, 2, 9, 3, 50, 60, 70}));

    PositionLayoutBlock back;
    bool ok = false;
    EXPECT_EQ(back.Read(buffer, 36, 14, &ok), 36);
    EXPECT_TRUE(ok);
    EXPECT_EQ(back.showFlags, 0x10F);
    EXPECT_EQ(back.ids, block.ids);
    EXPECT_EQ(back.widths, block.widths);
}

struct VersionCase
{
    const char* name;
    int version;
    std::vector<char> bytes;
    bool hasShow;
    std::vector<int> ids;
    std::vector<int> widths;
};

class PositionLayoutVersions : public ::testing::TestWithParam<VersionCase>
{
};

TEST_P(PositionLayoutVersions, ReadsTheFieldsOfTheVersion)
{
    const VersionCase& c = GetParam();
    PositionLayoutBlock block;
    bool ok = false;
    // The result must equal the whole block size even when ids are dropped or widths replaced,
    // because it tells how many bytes were consumed.
    EXPECT_EQ(block.Read(c.bytes.data(), c.bytes.size(), c.version, &ok),
              static_cast<int>(c.bytes.size()));
    EXPECT_TRUE(ok);
    EXPECT_EQ(block.hasShow, c.hasShow);
    EXPECT_EQ(block.ids, c.ids);
    EXPECT_EQ(block.widths, c.widths);
}

// Before version 6 the block held the grid column of ids 1 to 18, -1 when hidden: here
// "Type" (9) first, then "Symb" (1), then "Account" (2).
const std::vector<char> kOldColumns =
    Ints({7, 1, 2, -1, -1, -1, -1, -1, -1, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1, 1, 40});

// Version 1 carries widths alone, version 5 the column per id, and versions 6 and 14 a counted id
// list. In the last case ids 1, 2, 1, 9 shrink to 1, 2, 9, and the two unusable widths turn into
// -1 without failing the read.
INSTANTIATE_TEST_SUITE_P(
    Cases, PositionLayoutVersions,
    ::testing::Values(VersionCase{"One", 1, Ints({2, 40, 50}), false, {}, {40, 50}},
                      VersionCase{"Five", 5, kOldColumns, true, {9, 1, 2}, {40}},
                      VersionCase{"Six", 6, Ints({15, 2, 2, 1, 0}), true, {2, 1}, {}},
                      VersionCase{"Fourteen", 14, Ints({15, 1, 17, 1, 80}), true, {17}, {80}},
                      // guards two "Symb" columns from a repeated id, and a width that
                      // overflows the layout
                      VersionCase{"RepeatsAndHostileWidths",
                                  14,
                                  Ints({15, 4, 1, 2, 1, 9, 3, 80, 0x7FFFFFFF, -5}),
                                  true,
                                  {1, 2, 9},
                                  {80, -1, -1}}),
    [](const auto& param) { return std::string(param.param.name); });

struct HostileCase
{
    const char* name;
    std::vector<char> bytes;
    bool keepsIds;
};

class PositionLayoutHostile : public ::testing::TestWithParam<HostileCase>
{
};

TEST_P(PositionLayoutHostile, StopsAndKeepsWhatWasRead)
{
    const HostileCase& c = GetParam();
    PositionLayoutBlock block;
    bool ok = true;
    block.Read(c.bytes.data(), c.bytes.size(), 14, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(block.hasIds, c.keepsIds);
    EXPECT_FALSE(block.hasWidths);
}

// IdZero and IdEighteen are complete blocks, so only the id's range can refuse them; 17 is
// accepted in the version 14 case above. A failure in the widths leaves the ids already read in
// place, as the last two cases show.
INSTANTIATE_TEST_SUITE_P(
    Cases, PositionLayoutHostile,
    ::testing::Values(HostileCase{"Empty", {}, false},
                      HostileCase{"TwentyIds", Ints({15, 20}), false},
                      HostileCase{"IdZero", Ints({15, 1, 0, 0}), false},
                      HostileCase{"IdEighteen", Ints({15, 1, 18, 0}), false},
                      HostileCase{"IdsBeyondTheBytes", Ints({15, 3, 1}), false},
                      HostileCase{"TwentyOneWidths", Ints({15, 1, 1, 21}), true},
                      HostileCase{"WidthsCutShort", Ints({15, 1, 1, 2, 40}), true}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(PositionLayoutBlock, OldColumnsClaimingOneColumnTwiceAreDamage)
{
    // Ids 1 and 2 both name column 0, so no order can be derived and the ids are rejected as a
    // whole.
    auto bytes = Ints({15, 0, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1});
    PositionLayoutBlock block;
    bool ok = true;
    block.Read(bytes.data(), bytes.size(), 5, &ok);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(block.hasIds);
}

} // namespace
