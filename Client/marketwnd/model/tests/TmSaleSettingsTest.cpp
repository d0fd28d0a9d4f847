/*
 * Checks how the settings of a time-and-sales list are saved, loaded and repaired. They travel two
 * ways: through the shared configuration with SaveAsDefault and LoadDefaults, and through a byte
 * block with WriteBlock and ReadBlock. The tests mostly start from Custom, push it through one of
 * these ways and compare the outcome as the single string that Fields builds. Damaged input is
 * covered too: widths out of range, blocks cut short and texts too long for their field. The last
 * test follows widths as columns are chosen anew.
 */
#include "TmSaleSettings.h"

#include "CSystem.h"
#include "MktViewModelFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using mktviewtest::ModelFixture;

class TmSaleSettingsTest : public ModelFixture
{
protected:
    // Settings unlike the defaults in every field.
    static TmSaleSettings Custom()
    {
        TmSaleSettings s;
        // The seven colours differ from one another, so two that were swapped on the way would
        // show up in a comparison.
        s.colours = {0x010101, 0x020202, 0x030303, 0x040404, 0x050505, 0x060606, 0x070707};
        s.font = "Courier,-12,0,700,0,0,0";
        s.grid = 0x4F;
        s.exchangeMask = 0x12345;
        // The 0 ends the list after three columns; the places behind it are zero as well.
        s.columns = {5, 1, 9, 0};
        s.widths = {11, 12, 13};
        s.sizeFilterOn = true;
        s.filterShares = -20;
        s.filterSign = TmSaleSettings::kAbove;
        s.monitor = "NYSE ARCA";
        s.monitorText = 0xAA;
        s.monitorBack = 0xBB;
        s.monitorWholeRow = true;
        return s;
    }
    // Flattens the settings into one line, so a single comparison covers them all and a failure
    // prints both sides in full. A field added to the settings has to be added here too, or the
    // round-trip tests will not notice its loss.
    static std::string Fields(const TmSaleSettings& s)
    {
        std::string text;
        for (uint32_t c : s.colours)
            text += std::to_string(c) + ",";
        text += "|" + s.font + "|" + std::to_string(s.grid) + "|" + std::to_string(s.exchangeMask);
        text += "|";
        for (int id : s.columns)
            text += std::to_string(id) + ",";
        text += "|";
        for (int width : s.widths)
            text += std::to_string(width) + ",";
        text += "|" + std::to_string(s.sizeFilterOn) + "," + std::to_string(s.filterShares) + "," +
                std::to_string(s.filterSign) + "|" + s.monitor + "|" +
                std::to_string(s.monitorText) + "," + std::to_string(s.monitorBack) + "," +
                std::to_string(s.monitorWholeRow);
        return text;
    }
};

TEST_F(TmSaleSettingsTest, AnEmptyConfigurationGivesWhiteOnBlackAndFourColumns)
{
    // Starting from custom values proves that LoadDefaults overwrites each field and does not just
    // fill empty ones.
    TmSaleSettings s = Custom();
    s.LoadDefaults();
    // 16777215 is 0xFFFFFF, white, and the leading 0 is the black background. 4294967295 has all
    // 32 exchange bits set, so no exchange is hidden.
    EXPECT_EQ(Fields(s), "0,16777215,16777215,16777215,16777215,16777215,16777215,||0|4294967295|"
                         "1,2,3,4,0,0,0,0,0,0,|30,40,60,30,0,0,0,0,0,0,|0,0,0||0,0,0");

    // A text colour without a saved value is chosen against the background, so turning that white
    // makes it black. A saved colour such as AtBid is kept as it is.
    GetSystem().WriteCfgInt("TSColor", "BackGround", 0xFFFFFF);
    GetSystem().WriteCfgInt("TSColor", "AtBid", 0xFF);
    s.LoadDefaults();
    EXPECT_EQ(s.colours[kTsAboveAsk], 0u) << "black on a white background";
    EXPECT_EQ(s.colours[kTsAtBid], 0xFFu);
}

TEST_F(TmSaleSettingsTest, SavedDefaultsComeBackButTheExchangeFilterDoesNot)
{
    Custom().SaveAsDefault();
    EXPECT_STREQ(GetSystem().ReadCfgStr("TimeSell", "Column"), "5,1,9,0,0,0,0,0,0,0");
    EXPECT_STREQ(GetSystem().ReadCfgStr("TSColor", "MonMMID"), "NYSE ARCA");
    TmSaleSettings s;
    s.LoadDefaults();
    TmSaleSettings expected = Custom();
    // The custom mask 0x12345 is not among the restored values; after loading, all exchanges are
    // on again.
    expected.exchangeMask = 0xFFFFFFFF;
    EXPECT_EQ(Fields(s), Fields(expected));
}

// Widths from a hand-edited "ColWidth" were taken whole: two of 2147483647 overflowed the
// list's sums at its first paint.
TEST_F(TmSaleSettingsTest, ConfiguredWidthsNoColumnCanTakeReadAsTheDefault)
{
    // 4000 is the widest value accepted, and 4001, -4 and the two huge ones become 30. That is the
    // general default, not the 40 the second column starts with. Zero is left alone.
    GetSystem().WriteCfgStr("TimeSell", "ColWidth", "2147483647,2147483647,-4,4000,4001,0");
    TmSaleSettings s;
    s.LoadDefaults();
    EXPECT_EQ(std::vector<int>(s.widths.begin(), s.widths.end()),
              (std::vector<int>{30, 30, 30, 4000, 30, 0, 0, 0, 0, 0}));
}

TEST_F(TmSaleSettingsTest, TheBlockRoundTripsEveryField)
{
    const std::string block = Custom().WriteBlock();
    TmSaleSettings s;
    // The return value is the number of bytes used, so it must equal the whole block.
    EXPECT_EQ(s.ReadBlock(block.data(), block.size()), block.size());
    EXPECT_EQ(Fields(s), Fields(Custom()));
}

TEST_F(TmSaleSettingsTest, ABlockCutShortKeepsTheRemainingSettingsOfTheList)
{
    const std::string block = Custom().WriteBlock();
    // What the settings must hold after reading only the first length bytes of the block.
    struct Cut
    {
        size_t length;
        uint32_t mask;
        uint32_t tape;
        bool filter;
        const char* monitor;
        uint32_t monitorBack;
    };
    // The custom block: widths 16, colours 28, font 24, columns 80, mask 4, tape 4, filter
    // 12, monitor text 10, monitor colours 12. Each group is read only when it is whole.
    for (const Cut cut :
         {Cut{148, 0xFFFFFFFF, 0xFFFFFF, false, "", 0},
          Cut{150, 0xFFFFFFFF, 0xFFFFFF, false, "", 0}, Cut{152, 0x12345, 0xFFFFFF, false, "", 0},
          Cut{156, 0x12345, 0x070707, false, "", 0}, Cut{167, 0x12345, 0x070707, false, "", 0},
          Cut{168, 0x12345, 0x070707, true, "", 0}, Cut{172, 0x12345, 0x070707, true, "", 0},
          Cut{186, 0x12345, 0x070707, true, "NYSE ARCA", 0},
          Cut{190, 0x12345, 0x070707, true, "NYSE ARCA", 0xBB}})
    {
        TmSaleSettings s;
        // Groups that are not reached keep these defaults: a full mask, a white tape, no filter
        // and no monitor.
        s.LoadDefaults();
        EXPECT_GT(s.ReadBlock(block.data(), cut.length), 0u);
        // The columns end at 16 + 28 + 24 + 80 = 148, the shortest cut, so they are read in each
        // case. The mask needs 152 bytes: at 150 half of it is there and it is left alone. In the
        // same way 167 is one byte short of the filter.
        EXPECT_EQ(s.columns[2], 9) << cut.length;
        EXPECT_EQ(s.exchangeMask, cut.mask) << cut.length;
        EXPECT_EQ(s.colours[kTsTape], cut.tape) << cut.length;
        EXPECT_EQ(s.sizeFilterOn, cut.filter) << cut.length;
        EXPECT_EQ(s.monitor, cut.monitor) << cut.length;
        EXPECT_EQ(s.monitorBack, cut.monitorBack) << cut.length;
    }
    TmSaleSettings s;
    EXPECT_EQ(s.ReadBlock(block.data(), 15), 0u) << "the first widths are always there";
}

// Fault: the monitor text was read up to 100 characters into its 99-character field.
TEST_F(TmSaleSettingsTest, LongOrUnterminatedTextsAreCutToTheirFields)
{
    TmSaleSettings longText = Custom();
    longText.monitor.clear();
    std::string block = longText.WriteBlock();
    // With an empty monitor the block ends in one terminator and 12 bytes of colours. Inserting 13
    // bytes before the end puts the 150 letters right in front of that terminator.
    block.insert(block.size() - 13, std::string(150, 'M'));
    TmSaleSettings s;
    EXPECT_EQ(s.ReadBlock(block.data(), block.size()), block.size());
    EXPECT_EQ(s.monitor, std::string(99, 'M'));
    EXPECT_EQ(s.monitorBack, 0xBBu) << "the fields after the text are read from their place";

    // A font text without its terminator ends the block and leaves the font as it was.
    std::string cut = Custom().WriteBlock().substr(0, 60);
    s = TmSaleSettings{};
    s.font = "Mine";
    // 60 bytes end 16 bytes into the font text, which starts at 16 + 28 = 44. The colours before
    // it are taken, and the columns behind it keep their initial values.
    EXPECT_EQ(s.ReadBlock(cut.data(), cut.size()), 60u);
    EXPECT_EQ(s.font, "Mine");
    EXPECT_EQ(s.colours[kTsAboveAsk], 0x020202u);
    EXPECT_EQ(s.columns[0], kTsColPrice);
}

TEST_F(TmSaleSettingsTest, ChosenColumnsKeepTheirWidthsAndNewOnesGetTheDefault)
{
    TmSaleSettings s; // Price 30, Qty 40, Time 60, Exch 30
    s.widths[2] = 75;
    s.SetColumns({kTsColExch, kTsColTime, kTsColBxA, kTsColPrice});
    EXPECT_EQ(s.columns[0], kTsColExch);
    EXPECT_EQ(s.widths[0], 30);
    // A width belongs to its column and not to its place: Time had 75 in the third place and
    // brings it to the second.
    EXPECT_EQ(s.widths[1], 75);
    // A newly chosen column has width 0 until FixWidths gives it 30, so FixWidths has to follow
    // SetColumns.
    EXPECT_EQ(s.widths[2], 0);
    s.FixWidths();
    EXPECT_EQ(s.widths[2], 30);
    EXPECT_EQ(s.ColumnCount(), 4);
    EXPECT_EQ(s.widths[4], 0) << "past the chosen columns nothing is set";
}

} // namespace
