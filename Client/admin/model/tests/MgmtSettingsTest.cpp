/*
 * Checks how MgmtSettings reads its stored values and writes them back. Each SettingsCase is
 * stored under "ORDERMGMT" in the fixture's CSystem, loaded, and flattened by Text into one
 * string, so a single comparison covers colours, font, column ids and row cap. Two further tests
 * cover the limit on the length of the id list and a round of load, change, save and reload. The
 * entries must be written before Load is called, since it reads them from there.
 */
#include "MgmtSettings.h"

#include "AdminModelFixture.h"
#include "CSystem.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using admintest::AdminModelFixture;

// Stored values of "ORDERMGMT" and the settings read from them.
struct SettingsCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores.
    const char* name;
    const char* colour; // null: no entry
    const char* font;
    const char* columns;
    const char* maxRows;
    const char* expected; // "back,buy,sell|font|ids|cap"
};

// The cap is taken from RowCap() and not from maxRows, so a stored 0 or -5 shows as the 10000 that
// takes effect.
std::string Text(const MgmtSettings& s)
{
    std::string ids;
    for (int id : s.columns)
        ids += (ids.empty() ? "" : ",") + std::to_string(id);
    return std::to_string(s.back) + "," + std::to_string(s.buy) + "," + std::to_string(s.sell) +
           "|" + s.font + "|" + ids + "|" + std::to_string(s.RowCap());
}

class MgmtSettingsRead : public AdminModelFixture,
                         public ::testing::WithParamInterface<SettingsCase>
{
};

TEST_P(MgmtSettingsRead, TakesTheStoredValuesWithinTheirLimits)
{
    const SettingsCase& c = GetParam();
    CSystem& system = GetSystem();
    // A null field writes no entry, which is not the same as an empty one: "Missing" covers the
    // first, "EmptyColumnListAndFont" the second.
    if (c.colour)
        system.WriteCfgStr("ORDERMGMT", "COLOUR", c.colour);
    if (c.font)
        system.WriteCfgStr("ORDERMGMT", "FONT", c.font);
    if (c.columns)
        system.WriteCfgStr("ORDERMGMT", "COLID", c.columns);
    if (c.maxRows)
        system.WriteCfgStr("ORDERMGMT", "MAXROWCOUNT", c.maxRows);
    MgmtSettings settings;
    // 20 is the highest column id accepted: 21 and 25 are skipped, and a list with no usable id
    // becomes 1 to 20.
    settings.Load("ORDERMGMT", 20, true);
    EXPECT_EQ(Text(settings), c.expected);
}

// 41 ids: the list reads 40 of them.
const std::string kFortyOne = [] {
    std::string ids;
    for (int i = 0; i < 41; ++i)
        ids += std::to_string(i % 20 + 1) + ",";
    return ids;
}();
// The same cycle cut after 40 ids and joined as Text does it, without the trailing comma. Repeated
// ids stay in the list, so 1 to 20 appear twice.
const std::string kFortyOneRead = [] {
    std::string ids;
    for (int i = 0; i < 40; ++i)
        ids += (i ? "," : "") + std::to_string(i % 20 + 1);
    return ids;
}();

// The three colours are judged together. "1,2,3" differ and are kept, but in "255,255,16711680"
// the background equals buy, and in "7,5,7" it equals sell, so all three give way to
// 0,8388608,128.
INSTANTIATE_TEST_SUITE_P(
    Cases, MgmtSettingsRead,
    ::testing::Values(
        SettingsCase{"Missing", nullptr, nullptr, nullptr, nullptr,
                     "16777215,16711680,255||1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,"
                     "20|10000"},
        SettingsCase{"EmptyColumnListAndFont", "1,2,3", "", "", "0",
                     "1,2,3||1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20|10000"},
        SettingsCase{"AZeroEndsTheList", nullptr, nullptr, "13,4,0,9", nullptr,
                     "16777215,16711680,255||13,4|10000"},
        SettingsCase{"AFirstZeroGivesEveryColumn", nullptr, nullptr, "0,4,9", nullptr,
                     "16777215,16711680,255||1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,"
                     "20|10000"},
        // Guards against ids past the title table, as a damaged file holds them.
        SettingsCase{"IdsOutsideTheTableAreSkipped", nullptr, nullptr, "25,3,-2,21,7", nullptr,
                     "16777215,16711680,255||3,7|10000"},
        SettingsCase{"OnlyBadIdsGiveEveryColumn", nullptr, nullptr, "25,99", nullptr,
                     "16777215,16711680,255||1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,"
                     "20|10000"},
        SettingsCase{"BackgroundLikeBuyTakesTheFixedColours", "255,255,16711680", nullptr, nullptr,
                     nullptr,
                     "0,8388608,128||1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20|10000"},
        SettingsCase{"BackgroundLikeSellTakesTheFixedColours", "7,5,7", nullptr, nullptr, nullptr,
                     "0,8388608,128||1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20|10000"},
        SettingsCase{"FontAndCap", nullptr, "Courier,-13,0,700,0,0,0", "2", "250",
                     "16777215,16711680,255|Courier,-13,0,700,0,0,0|2|250"},
        SettingsCase{"ANegativeCapIsTheDefault", nullptr, nullptr, "2", "-5",
                     "16777215,16711680,255||2|10000"}),
    [](const auto& row) { return row.param.name; });

// All 41 stored ids lie within 1 to 20, so the last can be missing only because of the limit on
// the list's length.
TEST_F(AdminModelFixture, SettingsReadFortyColumnIdsAtMost)
{
    GetSystem().WriteCfgStr("ORDERMGMT", "COLID", kFortyOne.c_str());
    MgmtSettings settings;
    settings.Load("ORDERMGMT", 20, true);
    EXPECT_EQ(Text(settings), "16777215,16711680,255||" + kFortyOneRead + "|10000");
}

TEST_F(AdminModelFixture, SettingsWriteBackWhatTheyReadAndTheWidthsUnchanged)
{
    CSystem& system = GetSystem();
    system.WriteCfgStr("ORDERMGMT", "COLWidth", "40,0,-3,77");
    MgmtSettings settings;
    settings.Load("ORDERMGMT", 20, true);
    settings.back = 1;
    settings.buy = 2;
    settings.sell = 3;
    settings.font = "Arial,-12,0,400,0,0,0";
    // 30 is above the limit of 20 and is dropped, which leaves 13,4.
    settings.SetColumns({13, 30, 4}, 20);
    settings.maxRows = 50;
    settings.Save("ORDERMGMT", true);
    settings.SaveWidths("ORDERMGMT");
    EXPECT_STREQ(system.ReadCfgStr("ORDERMGMT", "COLOUR"), "1,2,3");
    // The saved list is filled up with zeros behind the two ids. The first zero ends the list on
    // the next Load, so it reads back as 13,4.
    EXPECT_STREQ(
        system.ReadCfgStr("ORDERMGMT", "COLID"),
        "13,4,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
    EXPECT_STREQ(system.ReadCfgStr("ORDERMGMT", "MAXROWCOUNT"), "50");
    // Widths pass through as they were: 0 and -3 are kept, and the four values are not filled up
    // like the ids.
    EXPECT_STREQ(system.ReadCfgStr("ORDERMGMT", "COLWidth"), "40,0,-3,77");

    MgmtSettings again;
    again.Load("ORDERMGMT", 20, true);
    EXPECT_EQ(Text(again), "1,2,3|Arial,-12,0,400,0,0,0|13,4|50");
}

} // namespace
