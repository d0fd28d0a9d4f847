/*
 * Checks how a montage and its embedded level-2 panel are written to bytes and read back across
 * file versions. The tests of a whole block's reading serialize Sample's values through Bytes,
 * often cut, erase or replace bytes at fixed offsets, and read the result into the block from Own,
 * whose different values reveal what was replaced and what was kept. PanelBlock spells out the
 * panel's part by hand, as a reference for both its reader and its writer. The offsets are sums of
 * field widths for Sample's exact texts, so changing the length of a string there shifts them.
 */
#include "MontageBlock.h"

#include "CCfgFile.h"
#include "CSystem.h"
#include "LeAppender.h"
#include "LeReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Turns pairs of hex digits into raw bytes, so "0a00" gives the two bytes 10 and 0. Spaces may
// stand only between pairs, because each step consumes two characters at once.
std::string Hex(const char* text)
{
    std::string bytes;
    for (const char* p = text; *p != '\0';)
    {
        if (*p == ' ')
        {
            ++p;
            continue;
        }
        bytes.push_back(static_cast<char>(std::stoi(std::string(p, 2), nullptr, 16)));
        p += 2;
    }
    return bytes;
}

// Texts are stored with their terminating zero, so the length is one more than strlen: MMA1 takes
// five bytes and an empty text takes one.
std::string Text(const char* text)
{
    return std::string(text, std::strlen(text) + 1);
}

MontageBlock Sample()
{
    MontageBlock b;
    // Zeroing first leaves texts that are not set below, such as Mon2List, empty and the unused
    // column ids at 0.
    std::memset(&b.lv2, 0, sizeof b.lv2);
    b.slot = 3;
    std::strcpy(b.symbol, "XAA");
    b.lv2.IncaTier = 1;
    b.lv2.ArcaTier = 2;
    b.lv2.BrutTier = 3;
    b.lv2.Lv2Tier = 4;
    std::strcpy(b.lv2.HideList, "MMA1");
    b.lv2.Mode = 2;
    b.lv2.ColId[0] = 1;
    b.lv2.ColId[1] = 2;
    b.lv2.ColId[2] = 3;
    for (double& w : b.lv2Weights)
        w = 100.0;
    b.lv2Weights[1] = 50.0;
    b.lv2.SoundOn = 1;
    b.lv2.SoundMmid = 0x41424344;
    std::strcpy(b.lv2.SoundFile, "a.wav");
    b.lv2.InetTier = 7;
    b.lv2.ShowFlag = 0x80004;
    b.lv2.Grid = 1;
    std::strcpy(b.lv2.Font, "Arial,-11,0,400,0,0,0");
    b.lv2.ColorBand = 0.5;
    for (int i = 0; i < 8; ++i)
        b.lv2.Brand[i] = static_cast<uint32_t>(i + 1);
    std::strcpy(b.lv2.Mon1List, "NSDQ");
    b.lv2.Mon1Bk = 0x10;
    b.lv2.Mon1Fg = 0x11;
    b.lv2.Mon2Bk = 0x20;
    b.lv2.Mon2Fg = 0x21;
    b.lv2.PriceFmt = 2;
    b.windowFlags = 3;
    b.lv2.FontColor = 0xFF;
    b.panelStyle = 1;
    b.panelChecks[1] = 1;
    b.showCompanyName = 0;
    return b;
}

std::string Bytes(const MontageBlock& b)
{
    std::string out;
    platform::LeAppender w(out);
    b.Write(w);
    return out;
}

// A fresh block with values apart from Sample's, to see which fields a read replaces.
MontageBlock Own()
{
    MontageBlock b;
    std::memset(&b.lv2, 0, sizeof b.lv2);
    b.lv2.PriceFmt = -1;
    b.lv2.FontColor = 0x123;
    b.windowFlags = 2;
    b.panelStyle = 3;
    b.panelChecks[0] = 1;
    b.panelChecks[1] = 1;
    b.showCompanyName = 1;
    return b;
}

constexpr int kVersion = 14;
// Where field 17 (the level-2 price format) starts in the sample's bytes.
constexpr size_t kSize = 339;
// Seven four-byte fields close the block: price format, window flags, font colour, panel style,
// two check boxes and the company-name switch. That is 28 bytes, so this offset is 339 - 28 = 311.
constexpr size_t kField17 = kSize - 28;

} // namespace

// The expected bytes are built by hand and not through LeAppender, so a mistake made alike in
// Write and Read, which a round trip would hide, shows up here.
TEST(MontageBlock, WritesTheFieldsInTheirOrderAndWidths)
{
    const std::string tiers = Hex("01000000 02000000 03000000 04000000");
    std::string columns;
    const char* weight100 = "0000000000005940";
    const char* weight50 = "0000000000004940";
    columns += Hex("01000000") + Hex(weight100);
    columns += Hex("02000000") + Hex(weight50);
    columns += Hex("03000000") + Hex(weight100);
    for (int j = 3; j < 10; ++j)
        columns += Hex("00000000") + Hex(weight100);
    // The widths add up to 339: slot and symbol 24, panel block 191, three integers 12, font 22,
    // colour band 8, brands 32, the two monitor groups 13 and 9, and seven closing integers 28.
    const std::string expected =
        Hex("03000000") + std::string("XAA") + std::string(17, '\0') + // slot, symbol
        Hex("0a000000 0a000000 0a000000 0a000000 0a000000 0a000000 0a000000 0a000000") + tiers +
        Text("MMA1") + Hex("02000000") + columns + Hex("01000000 44434241") +
        Text("a.wav") +                                           // the panel's block
        Hex("07000000 04000800 01000000") +                       // depth, show flags, grid
        Text("Arial,-11,0,400,0,0,0") + Hex("000000000000e03f") + // font, colour band
        Hex("01000000 02000000 03000000 04000000 05000000 06000000 07000000 08000000") +
        Text("NSDQ") + Hex("10000000 11000000") + Text("") + Hex("20000000 21000000") +
        Hex("02000000 03000000 ff000000") +         // price format, window flags, font colour
        Hex("01000000 00000000 01000000 00000000"); // panel style, NR, ND+, company name
    EXPECT_EQ(Bytes(Sample()), expected);
    EXPECT_EQ(expected.size(), kSize);
}

// The target starts with Own's values, so writing it again gives the same bytes only when Read has
// brought in the stored ones.
TEST(MontageBlock, ReadsBackWhatItWrote)
{
    const std::string bytes = Bytes(Sample());
    MontageBlock read = Own();
    platform::LeReader in(bytes.data(), bytes.size());
    ASSERT_TRUE(read.Read(in, kVersion));
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(Bytes(read), bytes);
    EXPECT_TRUE(read.hasPriceFmt && read.hasWindowFlags && read.hasFontColor &&
                read.hasPanelStyle && read.hasPanelChecks && read.hasCompanyName);
}

TEST(MontageBlock, ReadsAnElevenByteSymbolFromVersionThirteen)
{
    MontageBlock sample = Sample();
    // Ten letters and the terminator fill the 11-byte field exactly, so the last letter is lost if
    // the reader takes even one byte too few.
    std::strcpy(sample.symbol, "ABCDEFGHIJ");
    std::string bytes = Bytes(sample);
    bytes.erase(4 + 11, 9); // the file's symbol field is 11 bytes
    MontageBlock read = Own();
    platform::LeReader in(bytes.data(), bytes.size());
    ASSERT_TRUE(read.Read(in, 13));
    EXPECT_STREQ(read.symbol, "ABCDEFGHIJ");
    // InetTier lies behind the symbol and the panel block, so its value shows that the reader
    // advanced by 11 bytes and not by 20.
    EXPECT_EQ(read.lv2.InetTier, 7);
    EXPECT_EQ(in.Remaining(), 0u);
}

struct TrailRow
{
    const char* name;
    size_t length; // bytes of the sample kept
    int version;
    const char* read; // the trailing fields read: P price format, W window flags, C font
                      // colour, S panel style, K check boxes, N company name
};

class MontageBlockTrail : public ::testing::TestWithParam<TrailRow>
{
};

// Older and shorter blocks end after any trailing field; what they lack keeps its value.
TEST_P(MontageBlockTrail, KeepsTheValuesOfFieldsTheBlockLacks)
{
    const TrailRow& row = GetParam();
    // substr stops at the end of the string, so the row that asks for 343 bytes gets the full 339.
    const std::string bytes = Bytes(Sample()).substr(0, row.length);
    MontageBlock read = Own();
    platform::LeReader in(bytes.data(), bytes.size());
    ASSERT_TRUE(read.Read(in, row.version));
    std::string found;
    const MontageBlock own = Own();
    const MontageBlock sample = Sample();
    // A field marked as read must hold Sample's value, and an unmarked one must still hold Own's.
    // The letters gather in the order of the calls below, which therefore has to match the order
    // used in the rows.
    auto check = [&](char letter, bool has, bool fromSample, bool fromOwn) {
        if (has)
            found += letter;
        EXPECT_TRUE(has ? fromSample : fromOwn) << letter;
    };
    check('P', read.hasPriceFmt, read.lv2.PriceFmt == sample.lv2.PriceFmt,
          read.lv2.PriceFmt == own.lv2.PriceFmt);
    check('W', read.hasWindowFlags, read.windowFlags == sample.windowFlags,
          read.windowFlags == own.windowFlags);
    check('C', read.hasFontColor, read.lv2.FontColor == sample.lv2.FontColor,
          read.lv2.FontColor == own.lv2.FontColor);
    check('S', read.hasPanelStyle, read.panelStyle == sample.panelStyle,
          read.panelStyle == own.panelStyle);
    // The second box is on in both blocks, so the first one, 0 in Sample and 1 in Own, tells them
    // apart.
    check('K', read.hasPanelChecks, read.panelChecks[0] == 0 && read.panelChecks[1] == 1,
          read.panelChecks[0] == 1 && read.panelChecks[1] == 1);
    check('N', read.hasCompanyName, read.showCompanyName == 0, read.showCompanyName == 1);
    EXPECT_EQ(found, row.read);
    EXPECT_STREQ(read.symbol, "XAA");
}

// Each trailing field adds four bytes except the check boxes, which add eight. The cut at kField17
// + 20 falls between the two boxes, and the one that is present is dropped too: the result stays
// PWCS, as at + 16.
INSTANTIATE_TEST_SUITE_P(
    Table, MontageBlockTrail,
    ::testing::Values(TrailRow{"EndsAfterTheMonitorColours", kField17, kVersion, ""},
                      TrailRow{"EndsAfterThePriceFormat", kField17 + 4, kVersion, "P"},
                      TrailRow{"EndsAfterTheWindowFlags", kField17 + 8, kVersion, "PW"},
                      TrailRow{"EndsAfterTheFontColour", kField17 + 12, kVersion, "PWC"},
                      TrailRow{"EndsAfterThePanelStyle", kField17 + 16, kVersion, "PWCS"},
                      TrailRow{"EndsInsideTheCheckBoxes", kField17 + 20, kVersion, "PWCS"},
                      TrailRow{"Whole", kField17 + 32, kVersion, "PWCSKN"}),
    [](const auto& row) { return std::string(row.param.name); });

// Before version 8 the check boxes are no field: the four bytes after the panel style are the
// company-name switch. The panel block of version 7 ends after the hide list, and its symbol
// field is 11 bytes.
TEST(MontageBlock, AVersionSevenBlockHasNoCheckBoxes)
{
    // The hide list ends at byte 77. The 138 bytes behind it are the mode, ten 12-byte column
    // pairs, SoundOn, SoundMmid and a.wav with its terminator; they end at 215, where the panel
    // block ends.
    constexpr size_t kHideListEnd = 4 + 20 + 32 + 16 + 5;
    constexpr size_t kLaterPanelItems = 4 + 10 * 12 + 4 + 4 + 6;
    std::string bytes = Bytes(Sample());
    // The cuts run from the back to the front, so each one leaves the offsets of the next ones
    // valid.
    bytes.erase(kField17 + 16, 8); // the check boxes
    bytes.erase(kHideListEnd, kLaterPanelItems);
    bytes.erase(4 + 11, 9);
    MontageBlock read = Own();
    platform::LeReader in(bytes.data(), bytes.size());
    ASSERT_TRUE(read.Read(in, 7));
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_TRUE(read.hasPanelStyle && read.hasCompanyName && !read.hasPanelChecks);
    EXPECT_EQ(read.panelStyle, 1);
    EXPECT_EQ(read.showCompanyName, 0);
    EXPECT_EQ(read.lv2.Mode, 0); // not in a version 7 panel block
    EXPECT_STREQ(read.lv2.HideList, "MMA1");
    EXPECT_EQ(read.lv2.InetTier, 7);
}

struct DamageRow
{
    const char* name;
    size_t length; // bytes of the sample kept
};

class MontageBlockDamage : public ::testing::TestWithParam<DamageRow>
{
};

// A block that ends before its fixed fields end, or whose texts run on without their
// terminator, is refused whole and changes nothing.
TEST_P(MontageBlockDamage, IsRefusedAndChangesNothing)
{
    const DamageRow& row = GetParam();
    const std::string bytes = Bytes(Sample()).substr(0, row.length);
    MontageBlock read = Own();
    // The state is captured as bytes before the read, because a refused read may already have
    // parsed several fields and must not have stored them.
    const std::string before = Bytes(read);
    platform::LeReader in(bytes.data(), bytes.size());
    EXPECT_FALSE(read.Read(in, kVersion));
    EXPECT_EQ(Bytes(read), before);
}

// The hide list starts at 72 and the font at 227. In the second sum 191 is the length of the
// sample's panel block and 12 covers the three integers before the font.
constexpr size_t kHideList = 4 + 20 + 32 + 16;
constexpr size_t kFont = 4 + 20 + 191 + 12;

// The two terminator rows keep the text complete but drop its final zero: 72 + 4 ends after MMA1,
// and 227 + 21 ends after the font's 21 characters. The last row keeps 310 bytes and so lacks one
// byte of Mon2Fg, the last field a block must have.
INSTANTIATE_TEST_SUITE_P(Table, MontageBlockDamage,
                         ::testing::Values(DamageRow{"Empty", 0}, DamageRow{"OnlyTheSlot", 4},
                                           DamageRow{"InsideTheSymbol", 10},
                                           DamageRow{"InsideThePanelBlock", 100},
                                           DamageRow{"HideListWithoutTerminator", kHideList + 4},
                                           DamageRow{"FontWithoutTerminator", kFont + 21},
                                           DamageRow{"OneByteShortOfThePriceFormat", kField17 - 1}),
                         [](const auto& row) { return std::string(row.param.name); });

// Values out of range do not fail the read. Mode falls back to 0, the two weights come out as
// 100.0, and a panel style of 7 counts as not read, so Own's 3 stays while the fields behind it
// are still taken.
TEST(MontageBlock, CutsLongTextsAndTamesHostileValues)
{
    MontageBlock hostile = Sample();
    hostile.lv2.Mode = 9;
    hostile.lv2Weights[2] = std::nan("");
    hostile.lv2Weights[3] = -1;
    hostile.panelStyle = 7;
    std::string bytes = Bytes(hostile);
    // A font of 80 characters where the field holds 49.
    const std::string longFont(80, 'F');
    // Only the characters are replaced, so the old terminator still ends the longer text. The
    // reader has to consume all 80 to find the next field, though it keeps just 49.
    bytes.replace(kFont, std::strlen(hostile.lv2.Font), longFont);
    MontageBlock read = Own();
    platform::LeReader in(bytes.data(), bytes.size());
    ASSERT_TRUE(read.Read(in, kVersion));
    EXPECT_EQ(std::string(read.lv2.Font), longFont.substr(0, 49));
    EXPECT_EQ(read.lv2.Mode, 0);
    EXPECT_EQ(read.lv2Weights[2], 100.0);
    EXPECT_EQ(read.lv2Weights[3], 100.0);
    EXPECT_FALSE(read.hasPanelStyle);
    EXPECT_EQ(read.panelStyle, 3);
    EXPECT_TRUE(read.hasCompanyName);
}

// The panel's part of a desktop entry as a file of the current version holds it: eight
// skipped integers, the tiers, the hide list, the mode, ten (column id, weight) pairs, the
// sound.
std::string PanelBlock(const std::vector<int>& ids = {1, 2, 3})
{
    std::string block = Hex("0a000000 0a000000 0a000000 0a000000 0a000000 0a000000 0a000000 "
                            "0a000000 01000000 02000000 03000000 04000000") +
                        Text("MMA1") + Hex("02000000");
    std::vector<int> columns = ids;
    // Short lists are padded with 0 to the ten pairs the layout stores; 0 names no column and so
    // ends the list.
    columns.resize(10, 0);
    for (int j = 0; j < 10; ++j)
    {
        std::string id(4, '\0');
        // This copies the int in the machine's own byte order, which matches the file's only on a
        // little-endian machine.
        std::memcpy(id.data(), &columns[static_cast<size_t>(j)], 4);
        block += id + Hex(j == 1 ? "0000000000004940" : "0000000000005940"); // 50 or 100
    }
    return block + Hex("01000000 44434241") + Text("a.wav");
}

struct PanelVersionRow
{
    const char* name;
    int version;
    size_t length;    // of the block such a file holds
    const char* read; // T tiers, H hide list, M mode, C columns, S sound
};

class Lv2PanelBlockVersions : public ::testing::TestWithParam<PanelVersionRow>
{
};

TEST_P(Lv2PanelBlockVersions, ReadWhatTheirVersionHoldsAndKeepTheRest)
{
    const PanelVersionRow& row = GetParam();
    const std::string bytes = PanelBlock().substr(0, row.length);
    st_Lv2Settings settings = Own().lv2;
    // These markers differ from the stored values, so a group that was skipped can be told from
    // one that was read.
    settings.Lv2Tier = 77;
    std::strcpy(settings.HideList, "OWN");
    settings.Mode = 3;
    settings.ColId[0] = 7;
    std::strcpy(settings.SoundFile, "own.wav");
    double weights[st_Lv2Settings::kColumnIds];
    for (double& w : weights)
        w = 33.0;
    platform::LeReader in(bytes.data(), bytes.size());
    ASSERT_TRUE(settings.ReadPanelBlock(in, row.version, weights));
    // The reader must stop exactly where that version's block ends, since in a file the montage's
    // next field follows directly.
    EXPECT_EQ(in.Position(), row.length);
    std::string found;
    found += settings.Lv2Tier == 4 && settings.IncaTier == 1 ? "T" : "";
    found += std::string(settings.HideList) == "MMA1" ? "H" : "";
    found += settings.Mode == 2 ? "M" : "";
    found += settings.ColId[0] == 1 && settings.ColId[2] == 3 && weights[1] == 50.0 ? "C" : "";
    found += std::string(settings.SoundFile) == "a.wav" && settings.SoundOn == 1 ? "S" : "";
    EXPECT_EQ(found, row.read);
    const bool kept = settings.Lv2Tier == 77 || settings.Lv2Tier == 4;
    EXPECT_TRUE(kept);
}

// The groups end at 48, 53, 57, 177 and 191. The last sum adds two four-byte sound fields and the
// six bytes of a.wav.
constexpr size_t kPanelTiers = 32 + 16;
constexpr size_t kPanelHide = kPanelTiers + 5;
constexpr size_t kPanelMode = kPanelHide + 4;
constexpr size_t kPanelColumns = kPanelMode + 120;
constexpr size_t kPanelSound = kPanelColumns + 8 + 6;

// Version 3 stores just the eight skipped integers, hence 32 bytes and no letter. Versions 12 and
// 14 share one panel layout.
INSTANTIATE_TEST_SUITE_P(Table, Lv2PanelBlockVersions,
                         ::testing::Values(PanelVersionRow{"Three", 3, 32, ""},
                                           PanelVersionRow{"Four", 4, kPanelTiers, "T"},
                                           PanelVersionRow{"Seven", 7, kPanelHide, "TH"},
                                           PanelVersionRow{"Nine", 9, kPanelMode, "THM"},
                                           PanelVersionRow{"Eleven", 11, kPanelColumns, "THMC"},
                                           PanelVersionRow{"Twelve", 12, kPanelSound, "THMCS"},
                                           PanelVersionRow{"Fourteen", 14, kPanelSound, "THMCS"}),
                         [](const auto& row) { return std::string(row.param.name); });

// Comparing with the hand-built block holds the writer to the same bytes that the reader tests
// use.
TEST(Lv2PanelBlock, TheWriterWritesTheCurrentLayout)
{
    MontageBlock sample = Sample();
    std::string panel;
    platform::LeAppender w(panel);
    sample.lv2Weights[1] = 50.0;
    sample.lv2.IncaTier = 1;
    sample.lv2.ArcaTier = 2;
    sample.lv2.BrutTier = 3;
    sample.lv2.Lv2Tier = 4;
    sample.lv2.WritePanelBlock(w, sample.lv2Weights);
    EXPECT_EQ(panel, PanelBlock());
}

struct ColumnRow
{
    const char* name;
    std::vector<int> stored;
    std::vector<int> read;
};

class Lv2PanelBlockColumns : public ::testing::TestWithParam<ColumnRow>
{
};

// An id outside 1-7 used to index the 20 column weights (or past them); it ends the list now.
TEST_P(Lv2PanelBlockColumns, AnIdThatNamesNoColumnEndsTheList)
{
    const std::string bytes = PanelBlock(GetParam().stored);
    st_Lv2Settings settings = Own().lv2;
    double weights[st_Lv2Settings::kColumnIds] = {};
    platform::LeReader in(bytes.data(), bytes.size());
    ASSERT_TRUE(settings.ReadPanelBlock(in, kVersion, weights));
    std::vector<int> read(settings.ColId, settings.ColId + settings.ColumnCount());
    EXPECT_EQ(read, GetParam().read);
    // The pairs behind the end of the list are still consumed; otherwise the sound fields would be
    // read from the wrong position.
    EXPECT_EQ(in.Remaining(), 0u);
}

// In 1, 25, 3 the 25 ends the list, so the valid 3 behind it is dropped as well.
INSTANTIATE_TEST_SUITE_P(
    Table, Lv2PanelBlockColumns,
    ::testing::Values(ColumnRow{"EveryIdAColumn", {7, 1, 2, 6, 5, 4, 3}, {7, 1, 2, 6, 5, 4, 3}},
                      ColumnRow{"AnIdPastTheWeights", {1, 25, 3}, {1}},
                      ColumnRow{"ANegativeId", {2, -5, 1}, {2}},
                      ColumnRow{"EightNamesNoColumn", {8, 1}, {}},
                      ColumnRow{"AHugeId", {3, 2000000000}, {3}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(MontageBlock, AVersionEightPanelBlockHoldsTheTiersAndTheHideListOnly)
{
    MontageBlock sample = Sample();
    std::string panel;
    platform::LeAppender w(panel);
    sample.lv2.WritePanelBlock(w, sample.lv2Weights);
    // A version 8 file holds the eight skipped ints, the tiers and the hide list.
    panel.resize(32 + 16 + 5);
    st_Lv2Settings settings = Own().lv2;
    double weights[st_Lv2Settings::kColumnIds] = {};
    platform::LeReader in(panel.data(), panel.size());
    ASSERT_TRUE(settings.ReadPanelBlock(in, 8, weights));
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(settings.IncaTier, 1);
    EXPECT_EQ(settings.Lv2Tier, 4);
    EXPECT_STREQ(settings.HideList, "MMA1");
    EXPECT_EQ(settings.Mode, 0);
    EXPECT_EQ(settings.ColId[0], 0);
    EXPECT_EQ(settings.SoundOn, 0);
    EXPECT_EQ(weights[0], 0.0);
}

// Load reads a configuration shared by the whole process. The test empties it first to get pure
// defaults, and again at the end so that later tests do not see its keys.
TEST(Lv2Settings, NewPanelsReadTheConfigurationWithItsDefaults)
{
    Tovalin_GetCfg()->RmAll();
    CSystem& system = GetSystem();
    st_Lv2Settings settings;
    settings.Load(system);
    EXPECT_EQ(settings.IncaTier, 5);
    EXPECT_EQ(settings.Lv2Tier, 100);
    EXPECT_EQ(settings.OpenBookTier, 5);
    EXPECT_EQ(settings.ColId[0], 1);
    EXPECT_EQ(settings.ColId[2], 3);
    EXPECT_EQ(settings.ColId[3], 0);
    EXPECT_EQ(settings.TextPad, 2);

    // Layers fills the Inca, Arca, Brut, Lv2 and OpenBook tiers in that order, so the 6 lands in
    // OpenBookTier. In ColID the 99 names no column and ends the list: 3 and 1 stay, the 2 is lost
    // and ColId[2] is 0. The 70 letters are cut to 49.
    system.WriteCfgStr("LevelL2", "Layers", "1,2,3,4,6");
    system.WriteCfgStr("Level2", "ColID", "3,1,99,2");
    system.WriteCfgStr("Level2", "BKHIDE", std::string(70, 'H').c_str());
    system.WriteCfgInt("Lv2Wnd", "ShowFlag", 0x80000);
    settings.Load(system);
    EXPECT_EQ(settings.IncaTier, 1);
    EXPECT_EQ(settings.ArcaTier, 2);
    EXPECT_EQ(settings.BrutTier, 3);
    EXPECT_EQ(settings.Lv2Tier, 4);
    EXPECT_EQ(settings.OpenBookTier, 6);
    EXPECT_EQ(settings.ColId[0], 3);
    EXPECT_EQ(settings.ColId[1], 1);
    EXPECT_EQ(settings.ColId[2], 0);
    EXPECT_EQ(std::strlen(settings.HideList), 49u);
    EXPECT_EQ(settings.ShowFlag, 0x80000u);
    Tovalin_GetCfg()->RmAll();
}
