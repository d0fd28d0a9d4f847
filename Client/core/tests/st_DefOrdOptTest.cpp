/*
 * Checks the default order options record: reading its five-field comma text and writing it back,
 * turning time-in-force words into codes and back, and loading a stored entry by market letter
 * with a fallback to another letter. Rows of a table drive the text and load tests, and the
 * remaining tests set up their own records. The load tests go through the settings object that
 * Tovalin_GetCfg returns, so their fixture empties it before and after each row.
 */
#include "st_DefOrdOpt.h"

#include "CCfgFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One stored text and what the getters must give for it. Shares and account read -1 when unset;
// the route, AON and TIF texts read empty.
struct TextRow
{
    const char* name;
    const char* text;
    const char* formatted; // after Parse then Format
    int shares;
    const char* route;
    const char* aon;
    const char* tif;
    int account;
};

class DefOrdOptText : public ::testing::TestWithParam<TextRow>
{
};

TEST_P(DefOrdOptText, ParsesAndFormatsBack)
{
    const TextRow& row = GetParam();
    st_DefOrdOpt opt;
    ASSERT_EQ(opt.Parse(row.text), 1);
    EXPECT_EQ(opt.Format(), row.formatted);
    EXPECT_EQ(opt.GetShares(), row.shares);
    char text[16];
    opt.GetRoute(text, sizeof text);
    EXPECT_STREQ(text, row.route);
    opt.GetAonText(text, sizeof text);
    EXPECT_STREQ(text, row.aon);
    opt.GetTifText(text, sizeof text);
    EXPECT_STREQ(text, row.tif);
    EXPECT_EQ(opt.GetAccount(), row.account);
}

// An empty shares field is not an unset one: ",ISLD,x,-1,7" comes back with 0 shares, and its
// unknown AON letter x is dropped. A route of twelve letters is cut to nine, and fields after the
// fifth are ignored.
INSTANTIATE_TEST_SUITE_P(
    Table, DefOrdOptText,
    ::testing::Values(
        TextRow{"NothingSet", "-1,,,,-1", "-1,,,,-1", -1, "", "", "", -1},
        TextRow{"Everything", "200,ARCAL,A,-5,1234", "200,ARCAL,A,-5,1234", 200, "ARCAL", "ANY",
                "DAY", 1234},
        TextRow{"AonWithoutTif", "100,ARCAL,O,,-1", "100,ARCAL,O,,-1", 100, "ARCAL", "AON", "", -1},
        TextRow{"EmptySharesAreZero", ",ISLD,x,-1,7", "0,ISLD,,-1,7", 0, "ISLD", "", "DAY+", 7},
        TextRow{"MinutesAndGtc", "5,,A,3,-1", "5,,A,3,-1", 5, "", "ANY", "3Min", -1},
        TextRow{"LongRouteKeepsNine", "1,ABCDEFGHIJKL,,-2,-1", "1,ABCDEFGHI,,-2,-1", 1, "ABCDEFGHI",
                "", "GTC", -1},
        TextRow{"ExtraFieldsIgnored", "1,R,O,0,2,9,9,9", "1,R,O,0,2", 1, "R", "AON", "IOC", 2}),
    [](const auto& row) { return std::string(row.param.name); });

// A refused text must not leave a half-filled record: "1,2,3,4" has four fields, returns 0 and
// changes nothing. A null text is accepted instead and resets the record to unset.
TEST(DefOrdOpt, FewerThanFiveFieldsLeaveTheRecordAsItWas)
{
    st_DefOrdOpt opt;
    ASSERT_EQ(opt.Parse("300,ARCAL,O,-1,5"), 1);
    EXPECT_EQ(opt.Parse("1,2,3,4"), 0);
    EXPECT_EQ(opt.Parse(""), 0);
    EXPECT_EQ(opt.Format(), "300,ARCAL,O,-1,5");
    EXPECT_EQ(opt.Parse(nullptr), 1);
    EXPECT_EQ(opt.Format(), "-1,,,,-1");
}

TEST(DefOrdOpt, TifTextsRoundTripThroughTheDialogForms)
{
    struct
    {
        const char* typed;
        int code;
        const char* shown;
    } rows[] = {{"DAY", -5, "DAY"},
                {"DAY+", -1, "DAY+"},
                {"GTC", -2, "GTC"},
                {"IOC", 0, "IOC"},
                {"5Min", 5, "5Min"},
                {"-3", -3, "At Open"},
                {"At Open", -3, "At Open"},
                {"AtClose", -4, "At Close"},
                {"", 0, ""},
                {"soon", 0, ""}};
    // Code 0 is ambiguous: "IOC" gives it as a real choice, while "soon" ends with it because
    // nothing was chosen. Only the result of GetTif tells them apart, so an empty shown text
    // doubles as the expected 0.
    for (const auto& row : rows)
    {
        st_DefOrdOpt opt;
        opt.ParseTif(row.typed);
        int code = 0;
        EXPECT_EQ(opt.GetTif(&code), row.shown[0] ? 1 : 0) << row.typed;
        EXPECT_EQ(code, row.code) << row.typed;
        char text[16];
        opt.GetTifText(text, sizeof text);
        EXPECT_STREQ(text, row.shown) << row.typed;
    }
}

// Guards the At Open / At Close defaults: their text goes into the trade panel's
// time-in-force box, and the order must read it back (it once read "-3Min").
TEST(DefOrdOpt, EveryTifTextIsOneTheOrderReadsBack)
{
    for (int code : {-1, -2, -3, -4, -5, 0, 15})
    {
        st_DefOrdOpt opt;
        opt.SetTif(true, code);
        char text[16];
        opt.GetTifText(text, sizeof text);
        st_Order order{};
        // 77 is none of the codes tried, so a SetTif that left the field alone would fail the
        // comparison.
        order.Tif = 77;
        EXPECT_EQ(order.SetTif(text), 1) << text;
        EXPECT_EQ(static_cast<int16_t>(order.Tif), code) << text;
    }
}

// Cut to sixteen bits, 65535 would become -1, the code of DAY+, so it must count as no choice.
TEST(DefOrdOpt, MinutesBeyondSixteenBitsCountAsNoChoice)
{
    st_DefOrdOpt opt;
    opt.ParseTif("65535");
    EXPECT_EQ(opt.GetTif(nullptr), 0);
}

// The setters return the previous value: 0 then 1 for AON, -1 (unset) then 0 for shares. Clearing
// AON must drop both the presence bit and the order flag.
TEST(DefOrdOpt, ClearingAonDropsItsPresenceAndFlag)
{
    st_DefOrdOpt opt;
    EXPECT_EQ(opt.SetAon(true, 1), 0);
    EXPECT_NE(opt.m_template.StatusBit & st_DefOrdOpt::kAonBit, 0);
    EXPECT_EQ(opt.SetAon(false, 0), 1);
    EXPECT_EQ(opt.m_present & st_DefOrdOpt::kHasAon, 0u);
    EXPECT_EQ(opt.m_template.StatusBit & st_DefOrdOpt::kAonBit, 0);
    EXPECT_EQ(opt.SetShares(0), -1);
    EXPECT_EQ(opt.SetShares(-1), 0);
}

struct LoadRow
{
    const char* name;
    char market;
    // With 0x10 KeyOf gives "Global"; with 0 it gives the slot number, here "3".
    int flags;
    const char* section; // the last section tried
    const char* key;
    const char* loaded; // Format() afterwards
};

class DefOrdOptLoad : public ::testing::TestWithParam<LoadRow>
{
protected:
    DefOrdOptLoad()
    {
        CCfgFile& cfg = *Tovalin_GetCfg();
        cfg.RmAll();
        // No section exists for A, S, U, P, C or X, so those rows must fall back or end unset.
        cfg.Set("DEFORDN", "Global", "100,DOTL,,,-1");
        cfg.Set("DEFORDQ", "Global", "200,ARCAL,A,-5,-1");
        cfg.Set("DEFORDQ", "3", "300,INETL,,,-1");
        cfg.Set("DEFORDO", "Global", "1,SIMO,,,-1");
        cfg.Set("DEFORDF", "3", "");
    }
    ~DefOrdOptLoad() override { Tovalin_GetCfg()->RmAll(); }
};

TEST_P(DefOrdOptLoad, FallsBackByMarketLetterUnderOneKey)
{
    const LoadRow& row = GetParam();
    st_DefOrdOpt opt;
    // Rows that expect "-1,,,,-1" prove that Load clears earlier contents when it finds no entry.
    opt.SetShares(999);
    std::string section = "untouched";
    std::string key;
    EXPECT_EQ(opt.Load(row.market, st_DefOrdOpt::KeyOf(row.flags, 3), &section, &key), 1);
    EXPECT_EQ(section, row.section);
    EXPECT_EQ(key, row.key);
    EXPECT_EQ(opt.Format(), row.loaded);
}

// The key stays the same while the letter changes: S with slot 3 takes "300,INETL,,,-1" from
// DEFORDQ, not that section's Global entry. C reaches DEFORDF, which holds only key 3, so Global
// ends unset there.
INSTANTIATE_TEST_SUITE_P(
    Letters, DefOrdOptLoad,
    ::testing::Values(
        LoadRow{"OwnEntry", 'N', 0x10, "DEFORDN", "Global", "100,DOTL,,,-1"},
        LoadRow{"AFallsBackToN", 'A', 0x10, "DEFORDN", "Global", "100,DOTL,,,-1"},
        LoadRow{"SFallsBackToQ", 'S', 0x10, "DEFORDQ", "Global", "200,ARCAL,A,-5,-1"},
        LoadRow{"UFallsBackToQ", 'U', 0x10, "DEFORDQ", "Global", "200,ARCAL,A,-5,-1"},
        LoadRow{"LowerUFallsBackToQ", 'u', 0x10, "DEFORDQ", "Global", "200,ARCAL,A,-5,-1"},
        LoadRow{"PFallsBackToO", 'P', 0x10, "DEFORDO", "Global", "1,SIMO,,,-1"},
        LoadRow{"CFallsBackToFThenEnds", 'C', 0x10, "DEFORDF", "Global", "-1,,,,-1"},
        LoadRow{"SlotKeyWithoutGlobalBit", 'S', 0, "DEFORDQ", "3", "300,INETL,,,-1"},
        LoadRow{"EmptySlotEntryFallsNowhere", 'F', 0, "DEFORDF", "3", "-1,,,,-1"},
        LoadRow{"OtherLetterTriesOnlyItself", 'X', 0x10, "DEFORDX", "Global", "-1,,,,-1"},
        LoadRow{"NoMarketTriesNothing", 0, 0x10, "", "Global", "-1,,,,-1"}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
