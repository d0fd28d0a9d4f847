/*
 * Checks the path of level-2 panel settings through the configuration dialog's model and through
 * the stored defaults. LoadControls turns a settings struct into maps of checks, edits and
 * swatches keyed by control number, and SaveControls turns them back or returns an error text and
 * takes nothing. SetAsDefault and LoadDefault move settings to and from the configuration instead.
 * Most comparisons start from the struct Sample builds and compare whole structs through their
 * Dump text.
 */
#include "Lv2ConfigControls.h"

#include "CCfgFile.h"
#include "CSystem.h"
#include "Lv2SettingsDump.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using C = Lv2ConfigControls;

// Fills the settings with recognisable values. The six tiers all differ (7, 3, 4, 5, 60 and -2),
// as do the monitor colours, so two controls wired to each other's field make a test fail.
st_Lv2Settings Sample()
{
    st_Lv2Settings s{};
    s.ShowFlag = 0x2 | 0x8 | 0x20 | 0x8000 | 0x80000 | 0x400000 | 0x8000000;
    s.Mode = 2;
    s.InetTier = 7;
    s.BrutTier = 3;
    s.ArcaTier = 4;
    s.IncaTier = 5;
    s.Lv2Tier = 60;
    s.OpenBookTier = -2;
    s.Grid = 1;
    s.PriceFmt = 3;
    std::strcpy(s.Font, "Tahoma,-12,0,700,0,0,0");
    s.ColorBand = 0.05;
    for (int i = 0; i < 8; ++i)
        s.Brand[i] = 0x20000u + static_cast<std::uint32_t>(i);
    s.FontColor = 0x123456;
    std::strcpy(s.Mon1List, "MMA1,MMB2");
    s.Mon1Fg = 0x11;
    s.Mon1Bk = 0x12;
    std::strcpy(s.Mon2List, "NSDQ");
    s.Mon2Fg = 0x21;
    s.Mon2Bk = 0x22;
    std::strcpy(s.HideList, "MMC3");
    s.ColId[0] = 3;
    s.ColId[1] = 1;
    s.ColId[2] = 7;
    s.TextPad = 2;
    s.SoundOn = 1;
    // The maker is packed with its first letter in the lowest byte, so "ABCD" is 0x44434241.
    s.SoundMmid = 'A' | 'B' << 8 | 'C' << 16 | static_cast<std::uint32_t>('D') << 24;
    std::strcpy(s.SoundFile, "/sounds/ding.wav");
    return s;
}

TEST(Lv2ConfigControls, ShowEverySettingInItsControl)
{
    const C c = C::LoadControls(Sample());
    // The seven boxes expected to be checked here match the seven bits set in Sample's ShowFlag;
    // 1516 stands for a bit that is clear.
    EXPECT_TRUE(c.checks.at(1241));  // "Show ECN #"
    EXPECT_FALSE(c.checks.at(1516)); // "Only Show ECN "
    EXPECT_TRUE(c.checks.at(1527));  // "ARCA"
    EXPECT_TRUE(c.checks.at(1529));  // "BRUT", hidden
    EXPECT_TRUE(c.checks.at(1563));  // "Optimized Paint (for slow computer)"
    EXPECT_TRUE(c.checks.at(1629));  // "Fast Paint"
    EXPECT_TRUE(c.checks.at(1079));  // "Show Lv2 Selecter"
    EXPECT_TRUE(c.checks.at(1667));  // "Don't change route when click on level 2"
    EXPECT_TRUE(c.checks.at(C::kGridId));
    EXPECT_TRUE(c.checks.at(C::kSoundOnId));
    EXPECT_EQ(c.edits.at(C::kInetTierId), "7");
    EXPECT_EQ(c.edits.at(C::kLv2TierId), "60");
    EXPECT_EQ(c.edits.at(C::kArcaTierId), "4");
    EXPECT_EQ(c.edits.at(C::kIncaTierId), "5");
    EXPECT_EQ(c.edits.at(C::kBrutTierId), "3");
    EXPECT_EQ(c.edits.at(C::kOpenBookTierId), "-2");
    EXPECT_EQ(c.edits.at(C::kColorBandId), "0.05");
    EXPECT_EQ(c.edits.at(C::kMon1ListId), "MMA1,MMB2");
    EXPECT_EQ(c.edits.at(C::kMon2ListId), "NSDQ");
    EXPECT_EQ(c.edits.at(C::kHideListId), "MMC3");
    EXPECT_EQ(c.edits.at(C::kSoundMmidId), "ABCD");
    EXPECT_EQ(c.edits.at(C::kSoundFileId), "/sounds/ding.wav");
    EXPECT_EQ(c.swatches.at(C::kMon1FgId), 0x11u);
    EXPECT_EQ(c.swatches.at(C::kMon2BkId), 0x22u);
    EXPECT_EQ(c.fontDesc, "Tahoma,-12,0,700,0,0,0");
    EXPECT_EQ(c.fontColour, 0x123456u);
    EXPECT_EQ(c.priceFormat, "3 decimal");
    EXPECT_EQ(c.mode, "2:Arca Book");
    // ColId has more slots than the three Sample fills; the zero slots after them do not appear as
    // columns.
    EXPECT_EQ(c.columns, (std::vector<int>{3, 1, 7}));
    // Column ids count from 1 and the list of names from 0, hence the 7 - 1.
    EXPECT_EQ(C::ColumnNames()[7 - 1], "Acc Size");
}

TEST(Lv2ConfigControls, ReadBackWhatTheyShowButTheOrderBoxesStartCleared)
{
    st_Lv2Settings sample = Sample();
    // Both order flags are on in the settings, yet their boxes 1621 and 1622 must load cleared.
    // Saving therefore drops the flags, and the result equals the plain Sample, which has neither.
    sample.ShowFlag |= st_Lv2Settings::kShowOrder | st_Lv2Settings::kCancelOrder;
    const C c = C::LoadControls(sample);
    EXPECT_FALSE(c.checks.at(1621));
    EXPECT_FALSE(c.checks.at(1622));
    // The colour groups are edited on the dialog's copy itself, not through a control.
    st_Lv2Settings read{};
    std::memcpy(read.Brand, sample.Brand, sizeof read.Brand);
    // The target starts zeroed apart from Brand, so a dumped field that SaveControls left out
    // would differ from Sample.
    c.SaveControls(read);
    EXPECT_EQ(Dump(read), Dump(Sample()));

    C checked = c;
    checked.checks[1621] = true;
    checked.checks[1516] = true;
    checked.checks[1629] = false;
    checked.SaveControls(read);
    // Three boxes changed, so three bits move: the two newly checked ones add 0x2000000 and 0x1,
    // and clearing 1629 removes 0x80000. The remaining flags must come through untouched.
    EXPECT_EQ(read.ShowFlag, (Sample().ShowFlag | 0x2000000u | 0x1u) & ~0x80000u);
}

// Out-of-list values are normalised by a load and save: format 0 shows as "Default" and is stored
// as -1, which shows as "Default" again, while mode 7 shows as the first mode and is stored as 0.
TEST(Lv2ConfigControls, DefaultPriceFormatIsMinusOneAndAnUnknownModeIsZero)
{
    st_Lv2Settings s = Sample();
    s.PriceFmt = 0;
    s.Mode = 7;
    C c = C::LoadControls(s);
    EXPECT_EQ(c.priceFormat, "Default");
    EXPECT_EQ(c.mode, "0:Montage");
    // An empty return text means the controls were accepted.
    EXPECT_EQ(c.SaveControls(s), "");
    EXPECT_EQ(s.PriceFmt, -1);
    EXPECT_EQ(s.Mode, 0);
    EXPECT_EQ(C::LoadControls(s).priceFormat, "Default");
}

// Fault guarded: tiers and the colour band that were no numbers were stored as 0, a tier past
// 32 bits as the largest int.
TEST(Lv2ConfigControls, TiersAndTheColourBandThatAreNoNumbersAreRefused)
{
    const std::pair<int, const char*> refused[] = {
        {C::kInetTierId, "INET(totalview) Tier: a whole number from -2147483648 to 2147483647"},
        {C::kLv2TierId, "Level 2 Tier: a whole number from -2147483648 to 2147483647"},
        {C::kOpenBookTierId, "OpenBook Tier: a whole number from -2147483648 to 2147483647"},
        {C::kColorBandId, "Color Grouping: a number from 0 to 9999999999"}};
    // The texts cover three ways to fail: no digits at all, a number beyond the range, and a
    // number with something after it, which a parser that stops at the first bad character would
    // take as 3.
    for (const char* text : {"x", "99999999999999999999999", "3x"})
    {
        for (const auto& [id, message] : refused)
        {
            st_Lv2Settings s = Sample();
            C c = C::LoadControls(s);
            c.edits[id] = text;
            // Also changes a valid control, so the dump below proves that one bad box holds back
            // the good changes too, not just its own field.
            c.checks[C::kGridId] = !c.checks[C::kGridId];
            EXPECT_EQ(c.SaveControls(s), message) << text;
            EXPECT_EQ(Dump(s), Dump(Sample())) << "nothing is taken";
        }
    }
}

TEST(Lv2ConfigControls, TheSoundMarketMakerKeepsFourLettersAndEmptyWatchesTheBook)
{
    st_Lv2Settings s = Sample();
    C c = C::LoadControls(s);
    c.edits[C::kSoundMmidId] = "WXYZAB";
    c.SaveControls(s);
    EXPECT_EQ(s.SoundMmid, 'W' | 'X' << 8 | 'Y' << 16 | static_cast<std::uint32_t>('Z') << 24);
    c.edits[C::kSoundMmidId] = "";
    c.SaveControls(s);
    EXPECT_EQ(s.SoundMmid, 0u);
    EXPECT_EQ(C::LoadControls(s).edits.at(C::kSoundMmidId), "");
    // An overlong path is cut rather than refused: of 450 characters, 399 remain in front of the
    // terminator.
    c.edits[C::kSoundFileId] = std::string(450, 'f');
    c.SaveControls(s);
    EXPECT_EQ(std::strlen(s.SoundFile), 399u);
}

// Both the configuration and the global settings are shared by the whole process, so the
// destructor resets them; otherwise defaults written by one test would become the starting values
// of the next.
class Lv2Defaults : public ::testing::Test
{
protected:
    Lv2Defaults() { Tovalin_GetCfg()->RmAll(); }
    ~Lv2Defaults() override
    {
        Tovalin_GetCfg()->RmAll();
        GetSystem().GetSettings() = GlobalSettings();
    }
};

TEST_F(Lv2Defaults, SetAsDefaultWritesTheEntriesInOrderAndTheValuesNewPanelsCopy)
{
    CSystem& system = GetSystem();
    GlobalSettings& g = system.GetSettings();
    st_Lv2Settings s = Sample();
    // Makes the stored colours equal to the panel's before one is changed. Only Brand2 then
    // differs, so it is the one colour entry expected in the written list, and Brand3 still reads
    // as empty.
    for (int i = 0; i < 8; ++i)
        g.l2Brands[static_cast<size_t>(i)] = s.Brand[i];
    s.Brand[2] = 0xABCDEF;
    // The INET tier already equals the global value, and the written list accordingly has no entry
    // for it.
    g.isbNum = s.InetTier;
    const std::vector<std::string> written = C::SetAsDefault(s, system);
    EXPECT_EQ(written, (std::vector<std::string>{
                           "L2Color/Brand2", "Lv2Wnd/ShowFlag", "Level2/ColorBand", "Level2/Grid",
                           "Level2/Font", "Level2/BKMON1LST", "Level2/BKMON1FG", "Level2/BKMON1BK",
                           "Level2/BKMON2LST", "Level2/BKMON2FG", "Level2/BKMON2BK",
                           "Level2/BKHIDE", "Level2/PriceFmt", "LevelL2/Layers", "Level2/ColID"}));
    EXPECT_EQ(g.l2Brands[2], 0xABCDEFu);
    EXPECT_EQ(g.level2ColorBand, 0.05);
    EXPECT_EQ(g.level2Font, "Tahoma,-12,0,700,0,0,0");
    // The order within Layers is Inca, Arca, Brut, Level 2, OpenBook; the INET tier is not part of
    // it.
    EXPECT_STREQ(system.ReadCfgStr("LevelL2", "Layers"), "5,4,3,60,-2");
    EXPECT_STREQ(system.ReadCfgStr("Level2", "ColID"), "3,1,7,0,0,0,0,0,0,0");
    EXPECT_STREQ(system.ReadCfgStr("Level2", "ColorBand"), "0.05");
    EXPECT_EQ(system.ReadCfgInt("L2Color", "Brand2"), 0xABCDEF);
    EXPECT_STREQ(system.ReadCfgStr("L2Color", "Brand3"), "");

    // What a new panel then reads.
    st_Lv2Settings fresh;
    fresh.Load(system);
    // Mode, font colour and the sound fields have no entry in the written list, so a new panel
    // starts with them at zero or empty although the source panel had them set.
    st_Lv2Settings expected = s;
    expected.Mode = 0;
    expected.FontColor = 0;
    expected.SoundOn = 0;
    expected.SoundMmid = 0;
    expected.SoundFile[0] = '\0';
    EXPECT_EQ(Dump(fresh), Dump(expected));
}

TEST_F(Lv2Defaults, LoadDefaultKeepsTheTiersWithoutLayersAndNeverTheColumnsModeOrSound)
{
    CSystem& system = GetSystem();
    system.WriteCfgInt("Level2", "Grid", 1);
    system.WriteCfgStr("Level2", "Font", "Courier,-10,0,400,0,0,0");
    system.WriteCfgStr("Level2", "ColorBand", "0.25");
    system.WriteCfgInt("L2Color", "Brand5", 0x55);
    system.WriteCfgInt("Lv2Wnd", "ShowFlag", 0x100000);
    system.WriteCfgInt("ECNCFG", "ISBNUM", 9);
    system.WriteCfgStr("Level2", "BKHIDE", "HIDE");
    system.WriteCfgInt("Level2", "PriceFmt", 4);
    st_Lv2Settings s = Sample();
    C::LoadDefault(s, system);
    EXPECT_EQ(s.Grid, 1);
    EXPECT_STREQ(s.Font, "Courier,-10,0,400,0,0,0");
    EXPECT_EQ(s.ColorBand, 0.25);
    EXPECT_EQ(s.Brand[5], 0x55u);
    // A missing entry still overwrites: group 0 goes from Sample's 0x20000 to 0, and the first
    // monitor list below becomes empty.
    EXPECT_EQ(s.Brand[0], 0u);
    EXPECT_EQ(s.ShowFlag, 0x100000u);
    EXPECT_EQ(s.InetTier, 9);
    EXPECT_STREQ(s.HideList, "HIDE");
    EXPECT_STREQ(s.Mon1List, "");
    EXPECT_EQ(s.PriceFmt, 4);
    // No "Layers": the tiers stay; columns, mode, font colour and sound always do.
    EXPECT_EQ(s.IncaTier, 5);
    EXPECT_EQ(s.Lv2Tier, 60);
    EXPECT_EQ(s.ColId[2], 7);
    EXPECT_EQ(s.Mode, 2);
    EXPECT_EQ(s.FontColor, 0x123456u);
    EXPECT_STREQ(s.SoundFile, "/sounds/ding.wav");

    // Five different numbers show which position feeds which tier. With the entry present, the
    // tiers kept by the first load are now replaced.
    system.WriteCfgStr("LevelL2", "Layers", "1,2,3,4,5");
    C::LoadDefault(s, system);
    EXPECT_EQ(s.IncaTier, 1);
    EXPECT_EQ(s.ArcaTier, 2);
    EXPECT_EQ(s.BrutTier, 3);
    EXPECT_EQ(s.Lv2Tier, 4);
    EXPECT_EQ(s.OpenBookTier, 5);
}

} // namespace
