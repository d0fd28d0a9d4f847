/*
 * Checks how the settings of a list window travel between the configuration store and a
 * ListWndSettings. Text entries are written under the "LIST" section, loaded over an object that
 * already holds defaults, then saved and read back raw or through a second object. The store
 * outlives a single object, so the fixture empties it before and after each test.
 */
#include "ListWndSettings.h"

#include "CCfgFile.h"
#include "CSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ListWndSettingsTest : public ::testing::Test
{
protected:
    ListWndSettingsTest() { Tovalin_GetCfg()->RmAll(); }
    ~ListWndSettingsTest() override { Tovalin_GetCfg()->RmAll(); }

    static ListWndSettings Defaults()
    {
        ListWndSettings s;
        s.colourCount = 4;
        s.colours = {7, 0xFFFFFF, 0xFF0000, 0x0000FF};
        return s;
    }
    static std::string Read(const char* key) { return GetSystem().ReadCfgStr("LIST", key); }
};

TEST_F(ListWndSettingsTest, WidthsAreKeptByColumnIdWhateverTheColumnOrder)
{
    CSystem& system = GetSystem();
    system.WriteCfgStr("LIST", "COLID", "3,1,16");
    // COLWidth is indexed by column id counting from 0, not by position in COLID. Entry 1 is 40
    // and entry 3 is 90, while id 16 lies past the end of the list and so gets 0.
    system.WriteCfgStr("LIST", "COLWidth", "0,40,0,90");
    ListWndSettings s = Defaults();
    s.Load("LIST", 16, 14);
    EXPECT_EQ(s.Columns(), (std::vector<int>{3, 1, 16}));
    EXPECT_EQ(s.WidthOf(3), 90);
    EXPECT_EQ(s.WidthOf(1), 40);
    EXPECT_EQ(s.WidthOf(16), 0);

    // The grid shows id 3 at 55 pixels and id 16 at 70: each width goes to its id.
    s.TakeWidths(s.Columns(), {55, 40, 70});
    s.SaveWidths("LIST");
    EXPECT_EQ(Read("COLWidth"),
              "0,40,0,55,0,0,0,0,0,0,0,0,0,0,0,0,70,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");

    // Moved to the front, id 16 keeps its width.
    s.SetColumns({16, 3});
    // Starts from defaults, so the order and the width of 70 checked below can only have come from
    // the configuration.
    ListWndSettings again = Defaults();
    s.SaveLooks("LIST");
    again.Load("LIST", 16, 14);
    EXPECT_EQ(again.Columns(), (std::vector<int>{16, 3}));
    EXPECT_EQ(again.WidthOf(16), 70);
}

TEST_F(ListWndSettingsTest, AFileWithoutOrWithBadEntriesGivesTheDefaults)
{
    ListWndSettings s = Defaults();
    // The 16 is the highest column id accepted and the 14 is how many columns show when COLID
    // gives none.
    s.Load("LIST", 16, 14);
    EXPECT_EQ(s.Columns().size(), 14u);
    EXPECT_EQ(s.colours[0], 7);
    EXPECT_EQ(s.colours[3], 0x0000FF);

    CSystem& system = GetSystem();
    system.WriteCfgStr("LIST", "COLOUR", "1,123");
    system.WriteCfgStr("LIST", "COLID", "0,5");
    system.WriteCfgStr("LIST", "COLWidth", "-5,99999,30");
    system.WriteCfgStr("LIST", "FONT", "Courier,-12,0,400,0,0,0");
    s = Defaults();
    s.Load("LIST", 16, 14);
    EXPECT_EQ(s.colours[0], 1);
    EXPECT_EQ(s.colours[1], 123);
    EXPECT_EQ(s.colours[2], 0xFF0000) << "a short list keeps the rest";
    EXPECT_EQ(s.Columns().size(), 14u) << "a leading 0 is an empty list";
    EXPECT_EQ(s.WidthOf(1), 0) << "wider than any screen";
    EXPECT_EQ(s.WidthOf(2), 30);
    EXPECT_EQ(s.font, "Courier,-12,0,400,0,0,0");

    system.WriteCfgStr("LIST", "COLID", "99,-3,2,17");
    s.Load("LIST", 16, 14);
    EXPECT_EQ(s.Columns(), std::vector<int>{2}) << "ids the window does not have are dropped";
    s.SaveLooks("LIST");
    EXPECT_EQ(Read("COLID"), "2");
    // The two colours that were never in the entry are written out too, in decimal: 0xFF0000 is
    // 16711680 and 0x0000FF is 255.
    EXPECT_EQ(Read("COLOUR"), "1,123,16711680,255");
}

} // namespace
