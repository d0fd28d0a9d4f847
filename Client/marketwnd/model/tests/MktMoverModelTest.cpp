// The high/low hit list's filters, its two capped lists, the texts of a row, its geometry,
// its settings and desktop block; and the top-list window's style and block.
#include "MktMoverModel.h"

#include "CCfgFile.h"
#include "CSystem.h"
#include "LeAppender.h"
#include "ToplistModel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The configuration is shared by the whole process, so it is emptied before and after each test;
// otherwise keys stored by one test would change the defaults seen by the next.
class MoverModel : public ::testing::Test
{
protected:
    MoverModel() { Tovalin_GetCfg()->RmAll(); }
    ~MoverModel() override { Tovalin_GetCfg()->RmAll(); }
};

// Flag 1 makes a high and 2 a low. The default reference of 10 keeps changes easy to work out: a
// price of 12.5 is +2.50.
HiLowHitRecord Hit(const char* symbol, int flags, double price, double reference = 10,
                   int volume = 1000)
{
    HiLowHitRecord hit{};
    // The record starts zeroed and the copy stops one byte early, so the symbol always ends in a
    // zero.
    std::strncpy(hit.symbol, symbol, sizeof hit.symbol - 1);
    hit.flags = flags;
    hit.price = price;
    hit.reference = reference;
    hit.volume = volume;
    return hit;
}

TEST_F(MoverModel, FiltersTakeTheirBoundsInclusiveAndMeasureFromTheReference)
{
    // Each case enables one filter, or none with 0, and gives the bounds for that filter alone.
    struct Case
    {
        const char* name;
        int filter;
        double min;
        double max;
        HiLowHitRecord hit;
        bool shown;
    };
    // The pairs sit on either side of a bound: with 5 to 50, a price of 50.00 is shown and 50.01
    // is not. A high of 12 over a reference of 10 changed by 20 %, just past the maximum of 19.9.
    const Case cases[] = {
        {"price at max", MktMoverSettings::kFilterPrice, 5, 50, Hit("A", 1, 50.00), true},
        {"price past max", MktMoverSettings::kFilterPrice, 5, 50, Hit("A", 1, 50.01), false},
        {"price at min", MktMoverSettings::kFilterPrice, 5, 50, Hit("A", 1, 5.00), true},
        {"price below min", MktMoverSettings::kFilterPrice, 5, 50, Hit("A", 1, 4.99), false},
        {"volume in", MktMoverSettings::kFilterVolume, 100, 1000, Hit("A", 1, 1, 1, 1000), true},
        {"volume past", MktMoverSettings::kFilterVolume, 100, 1000, Hit("A", 1, 1, 1, 1001), false},
        // Change and percent are absolute: a low 2 under its reference changed by 2 (20 %).
        {"change of a low", MktMoverSettings::kFilterChange, 1.5, 2.5, Hit("A", 2, 8, 10), true},
        {"change too small", MktMoverSettings::kFilterChange, 1.5, 2.5, Hit("A", 2, 9, 10), false},
        {"percent in", MktMoverSettings::kFilterPercent, 19, 21, Hit("A", 2, 8, 10), true},
        {"percent past", MktMoverSettings::kFilterPercent, 5, 19.9, Hit("A", 1, 12, 10), false},
        // Only an enabled filter applies.
        {"filter off", 0, 5, 50, Hit("A", 1, 500), true},
    };
    for (const Case& c : cases)
    {
        MktMoverSettings settings;
        settings.filter = c.filter;
        // The other bounds exclude everything: only the enabled filter may decide.
        settings.priceMin = settings.priceMax = -1;
        settings.volumeMin = settings.volumeMax = -1;
        settings.changeMin = settings.changeMax = -1;
        settings.percentMin = settings.percentMax = -1;
        // With no filter the price bounds are still set to 5 and 50, so the hit at 500 gets
        // through only if they are really ignored.
        if (c.filter == MktMoverSettings::kFilterPrice || c.filter == 0)
            settings.priceMin = c.min, settings.priceMax = c.max;
        if (c.filter == MktMoverSettings::kFilterVolume)
            settings.volumeMin = c.min, settings.volumeMax = c.max;
        if (c.filter == MktMoverSettings::kFilterChange)
            settings.changeMin = c.min, settings.changeMax = c.max;
        if (c.filter == MktMoverSettings::kFilterPercent)
            settings.percentMin = c.min, settings.percentMax = c.max;
        // A new object for each case keeps the counts at 0 or 1, so the return value and the lists
        // can be checked against each other.
        MktMoverHits hits;
        EXPECT_EQ(hits.AddHit(c.hit, settings), c.shown) << c.name;
        EXPECT_EQ(hits.HighCount() + hits.LowCount(), c.shown ? 1 : 0) << c.name;
    }
}

TEST_F(MoverModel, EachSideKeepsItsNewestFifty)
{
    MktMoverHits hits;
    const MktMoverSettings settings;
    // The low goes in first: if the two sides shared one limit, the 51 highs that follow would
    // push it out.
    hits.AddHit(Hit("LOW", 2, 5), settings);
    // H0 to H50 are one more than a side holds. The newest stands in front, so H50 leads, H0 is
    // gone and H1 is last.
    for (int i = 0; i < 51; ++i)
        hits.AddHit(Hit(("H" + std::to_string(i)).c_str(), 1, 20), settings);
    EXPECT_EQ(hits.HighCount(), 50);
    EXPECT_STREQ(hits.Highs().front().symbol, "H50");
    EXPECT_STREQ(hits.Highs().back().symbol, "H1") << "the oldest high went";
    ASSERT_EQ(hits.LowCount(), 1);
    EXPECT_STREQ(hits.Lows().front().symbol, "LOW");
    // A record with both flags set is refused, not added to both lists.
    EXPECT_FALSE(hits.AddHit(Hit("X", 3, 20), settings)) << "neither side";
}

TEST_F(MoverModel, RowTextsAndTheChangeStyle)
{
    std::tm time{};
    time.tm_hour = 9;
    time.tm_min = 5;
    time.tm_sec = 7;
    struct Case
    {
        HiLowHitRecord hit;
        const char* change;
        bool up;
    };
    // A rise carries a plus sign. An unchanged price has no sign and does not count as up, so only
    // a price above its reference does.
    const Case cases[] = {
        {Hit("UP", 1, 12.5, 10), "+2.50", true},
        {Hit("DOWN", 2, 7.25, 10), "-2.75", false},
        {Hit("FLAT", 1, 10, 10), "0.00", false},
    };
    for (const Case& c : cases)
    {
        const MktMoverRow row = MktMoverRow::Of(c.hit, time);
        EXPECT_EQ(row.change, c.change) << c.hit.symbol;
        EXPECT_EQ(row.up, c.up) << c.hit.symbol;
        EXPECT_EQ(row.symbol, c.hit.symbol);
        EXPECT_EQ(row.time, "09:05:07");
    }
    // Prices get two decimals and no thousands separator; without a time the time text is empty.
    EXPECT_EQ(MktMoverRow::Of(Hit("A", 1, 1234.5), std::nullopt).last, "1234.50");
    EXPECT_EQ(MktMoverRow::Of(Hit("A", 1, 1), std::nullopt).time, "");
    // A symbol that fills its 20 bytes is read within them.
    HiLowHitRecord full = Hit("", 1, 1);
    std::memset(full.symbol, 'Q', sizeof full.symbol);
    EXPECT_EQ(MktMoverRow::Of(full, std::nullopt).symbol, std::string(20, 'Q'));
}

TEST_F(MoverModel, HitTestKeepsTheHeadingsAndTheHalvesApart)
{
    // 820 pixels: columns of 100, the middle at 410, highs from 418.
    const MktMoverGeometry g(0, 820);
    ASSERT_EQ(g.ColumnWidth(), 100);
    EXPECT_EQ(g.HighHeadingX(), 416);
    // The highs' rows start 8 pixels right of the middle at 410, and their heading 6 pixels right
    // of it.
    EXPECT_EQ(g.HighRowX(), 418);
    using Hit = MktMoverGeometry::Hit;
    // In a Hit the first value is true for the highs and the second is the row index, with 0 the
    // newest.
    struct Case
    {
        int x, y;
        std::optional<Hit> hit;
    };
    // Rows start at y 18 and are 15 high, so y 33 is row (33 - 18) / 15 = 1. For y 17 the division
    // (17 - 18) / 15 also truncates to 0, so heights above the first row must be ruled out before
    // dividing. Row 2 exists only among the highs, as there are two lows and three highs.
    const Case cases[] = {
        {50, 4, std::nullopt},   // the "Symbol" heading: no row, though (4 - 18) / 15 is 0
        {50, 17, std::nullopt},  // just above the first row
        {50, 18, Hit{false, 0}}, // the newest low
        {50, 33, Hit{false, 1}},
        {50, 48, std::nullopt}, // past the two lows
        {409, 20, Hit{false, 0}},
        {410, 20, Hit{true, 0}}, // the middle belongs to the highs
        {500, 18 + 15 * 2, Hit{true, 2}},
        {500, 18 + 15 * 3, std::nullopt},
    };
    // The counts passed are two lows and then three highs.
    for (const Case& c : cases)
        EXPECT_EQ(g.HitTest(c.x, c.y, 2, 3), c.hit) << c.x << "," << c.y;
    // The right-click bands of the symbol cells, as the list has always had them.
    EXPECT_FALSE(g.InSymbolBand(0));
    // Both edges of a band are outside it: 0 and 100 miss for the lows, 418 and 518 for the highs.
    EXPECT_TRUE(g.InSymbolBand(50));
    EXPECT_FALSE(g.InSymbolBand(100));
    EXPECT_FALSE(g.InSymbolBand(418));
    EXPECT_TRUE(g.InSymbolBand(419));
    EXPECT_FALSE(g.InSymbolBand(518));
}

TEST_F(MoverModel, SettingsFromTheConfigurationAndSaveAsDefault)
{
    MktMoverSettings loaded;
    // A filter set beforehand shows that Load puts the defaults back and does not merely leave the
    // object alone.
    loaded.filter = 7;
    loaded.Load();
    EXPECT_EQ(loaded, MktMoverSettings()) << "no \"fTitle\": the defaults";
    EXPECT_EQ(loaded.fonts[MktMoverSettings::kTitle], "Arial,-12,0,700,0,0,1634300481");
    EXPECT_EQ(loaded.colours[MktMoverSettings::kDown], 0x0000FFu);
    // 4200000000 does not fit a signed 32-bit integer, which is why the bound is compared as a
    // double.
    EXPECT_EQ(loaded.volumeMax, 4200000000.0);

    MktMoverSettings chosen;
    chosen.background = 0x102030;
    chosen.fonts[MktMoverSettings::kTime] = "Courier,-10,0,400,0,0,0";
    chosen.colours[MktMoverSettings::kLast] = 0x00AA00;
    chosen.filter = MktMoverSettings::kFilterVolume;
    chosen.volumeMin = 100;
    chosen.volumeMax = 4200000000.0;
    // Only the volume filter is on, yet the price bound must survive as well: with any filter on,
    // the reload below has to match in every bound.
    chosen.priceMax = 99.5;
    chosen.SaveAsDefault();
    EXPECT_STREQ(GetSystem().ReadCfgStr("MktMover", "mFltVolumeMax"), "4.2e+09");
    // 0x102030 in decimal: 16 * 65536 + 32 * 256 + 48.
    EXPECT_STREQ(GetSystem().ReadCfgStr("MktMover", "cBkWindow"), "1056816");
    MktMoverSettings again;
    again.Load();
    EXPECT_EQ(again, chosen);

    // Without a filter the stored bounds stay unread.
    GetSystem().WriteCfgInt("MktMover", "mFilter", 0);
    // The bounds saved above are still in the configuration, so the defaults of 0 and 10000,
    // rather than 100 and 99.5, show that they were not read.
    MktMoverSettings unfiltered;
    unfiltered.Load();
    EXPECT_EQ(unfiltered.volumeMin, 0);
    EXPECT_EQ(unfiltered.priceMax, 10000);
}

TEST_F(MoverModel, DesktopBlockRoundTripsAndRefusesDamage)
{
    MktMoverSettings settings;
    settings.fonts[MktMoverSettings::kTitle] = "Arial,-12,0,700,0,0,1634300481";
    settings.filter = 3;
    settings.priceMin = 5;
    settings.volumeMax = 4200000000.0;
    std::string block;
    settings.WriteBlock(block);
    // Golden: the colours, the six texts, the flags and the eight bounds in block order.
    std::string golden;
    platform::LeAppender w(golden);
    // Nine colours of 4 bytes take 36 bytes, the offset at which the tests below find the first
    // text.
    for (std::uint32_t c : {0x000000u, 0x408000u, 0x000080u, 0xFFFF00u, 0x00FFFFu, 0x00FF00u,
                            0x0000FFu, 0xFFFFFFu, 0xFFFFFFu})
        w.U32(c);
    // The terminator is added as a separate character, because a zero inside the literal would end
    // the string there.
    golden += std::string("Arial,-12,0,700,0,0,1634300481") + '\0';
    for (int i = 0; i < 5; ++i)
        golden += std::string("Arial,-11,0,400,0,0,1634300481") + '\0';
    w.I32(3);
    // The bounds go in pairs of minimum and maximum: 5.0 is the price minimum and 4200000000.0,
    // the sixth value, the volume maximum.
    for (double d : {5.0, 10000.0, 0.0, 10000.0, 0.0, 4200000000.0, 0.0, 10000.0})
        w.F64(d);
    EXPECT_EQ(block, golden);

    MktMoverSettings read;
    read.filter = 0;
    ASSERT_EQ(read.ReadBlock(block.data(), block.size() + 10), static_cast<int>(block.size()));
    EXPECT_EQ(read, settings);

    const MktMoverSettings untouched;
    struct Damage
    {
        const char* name;
        std::string bytes;
    };
    // The flags take 4 bytes and the eight doubles 64, so this is where the texts end and the
    // flags begin. Adding 4 + 20 to it cuts the block halfway through the third double.
    const size_t textsEnd = block.size() - 4 - 64;
    // The 36 bytes of colours are whole, so the read gets as far as the text and finds no zero to
    // end it.
    std::string unterminated = block.substr(0, 36) + std::string(300, 'A');
    const Damage damages[] = {
        {"empty", ""},
        {"inside the colours", block.substr(0, 20)},
        {"a font text without terminator", unterminated},
        {"inside the doubles", block.substr(0, textsEnd + 4 + 20)},
        {"one byte short", block.substr(0, block.size() - 1)},
    };
    for (const Damage& d : damages)
    {
        MktMoverSettings target;
        EXPECT_EQ(target.ReadBlock(d.bytes.data(), d.bytes.size()), 0) << d.name;
        // A refused block must change nothing at all. Colours and texts that were readable before
        // the damage may not be left in the settings, so a reader has to check the whole block
        // before it assigns.
        EXPECT_EQ(target, untouched) << d.name;
    }
    // A text longer than a description is cut, not overrun.
    std::string longText = block.substr(0, 36) + std::string(200, 'B') + '\0' +
                           block.substr(36 + std::strlen(block.data() + 36) + 1);
    MktMoverSettings cut;
    // An overlong text does not refuse the block; it is shortened to 49 characters and reading
    // goes on.
    ASSERT_GT(cut.ReadBlock(longText.data(), longText.size()), 0);
    EXPECT_EQ(cut.fonts[MktMoverSettings::kTitle], std::string(49, 'B'));
}

TEST_F(MoverModel, TopListStyleCommitsOnlyWhatChanged)
{
    ToplistStyle style;
    style.Load();
    EXPECT_EQ(style.background, 0xFFFFFFu) << "no stored background: white cells";
    EXPECT_EQ(style.text, 0u);
    EXPECT_EQ(style.font, "");

    // Commit compares the choice with the style it is called on. An equal choice returns false and
    // writes no key.
    ToplistStyle chosen = style;
    EXPECT_FALSE(style.Commit(chosen));
    EXPECT_STREQ(GetSystem().ReadCfgStr("TOPLST", "FGRD"), "");

    chosen.text = 255;
    // Only the text colour differs, so only its key is stored. The style then takes over the
    // choice, which makes it the baseline for the next Commit.
    EXPECT_TRUE(style.Commit(chosen));
    EXPECT_STREQ(GetSystem().ReadCfgStr("TOPLST", "FGRD"), "255");
    for (const char* key : {"FLAG", "BKGRD", "FONT"})
        EXPECT_STREQ(GetSystem().ReadCfgStr("TOPLST", key), "") << key;
    EXPECT_EQ(style, chosen);

    chosen.flags = 3;
    chosen.background = 0x123456;
    chosen.font = "Arial,-12,0,700,0,0,1634300481";
    // Back from 255 to 0, so the text colour counts as changed here and is written along with the
    // other three.
    chosen.text = 0;
    EXPECT_TRUE(style.Commit(chosen));
    // The last value written is the text colour's 0 (the others are 3, 1193046 and a font).
    EXPECT_STREQ(Tovalin_GetCfg()->GetKey("TOPLST"), "0") << "the text colour goes last";
    ToplistStyle again;
    again.Load();
    EXPECT_EQ(again, chosen);

    // A stored black background is kept.
    GetSystem().WriteCfgInt("TOPLST", "BKGRD", 0);
    // A stored 0 is a real colour; white stands in only when the key is missing.
    ToplistStyle black;
    black.Load();
    EXPECT_EQ(black.background, 0u);
}

TEST_F(MoverModel, TopListBlockHoldsSevenWidths)
{
    ToplistBlock block;
    block.widths = {30, 90, 91, 92, 93, 94, 95};
    char bytes[40] = {};
    // Seven widths of 4 bytes make 28; one byte less and nothing is written.
    ASSERT_EQ(block.Write(bytes, sizeof bytes), 28);
    // 30 is 0x1e and 90 is 0x5a, lowest byte first. The explicit length of 8 keeps the zeros in
    // the literal from ending the string.
    EXPECT_EQ(std::string(bytes, 8), std::string("\x1e\0\0\0\x5a\0\0\0", 8));
    EXPECT_EQ(block.Write(bytes, 27), 0);
    ToplistBlock read;
    // This block is read whole or not at all, unlike the book and ticker blocks, which accept a
    // block that ends early after a complete field.
    EXPECT_EQ(read.Read(bytes, 27), 0);
    ASSERT_EQ(read.Read(bytes, 28), 28);
    EXPECT_EQ(read.widths, block.widths);
    // A negative or far too large width reads as 0 here, where the book block uses -1, and the
    // valid widths beside it are kept.
    const int32_t hostile[7] = {-5, 0, 2000000000, 40, 40, 40, 40};
    ASSERT_EQ(read.Read(hostile, sizeof hostile), 28);
    EXPECT_EQ(read.widths[0], 0);
    EXPECT_EQ(read.widths[2], 0);
    EXPECT_EQ(read.widths[3], 40);
}

} // namespace
