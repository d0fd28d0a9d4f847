/*
 * Covers the configuration store and the helpers around it: typed values kept as text, file paths,
 * route lists, server addresses and window placement. What is written through system is read back
 * as raw text as well as typed, because the text is the stored form. SystemFixture supplies the
 * temporary folders, the fixed time and the prompt service that the expected results rely on.
 */
#include "CSystem.h"

#include "Folders.h"
#include "SystemFixture.h"

#include <gtest/gtest.h>

using SystemConfig = SystemFixture;

TEST_F(SystemConfig, NumbersAndListsReadAndWriteTheirTextForms)
{
    int list[] = {1, 2, 3};
    system.WriteCfgIntList("A", "L", list, 3);
    EXPECT_STREQ(system.ReadCfgStr("A", "L"), "1,2,3");
    system.WriteCfgIntList("A", "L", list, 0);
    EXPECT_STREQ(system.ReadCfgStr("A", "L"), "");

    system.WriteCfgStr("A", "L", "1,,2");
    int read[4] = {9, 9, 9, 9};
    // The empty item is skipped, so two values are read. A 0 is put after the last value when
    // there is room, and slots beyond it keep their old content, here 9. A missing key counts as
    // an empty list and clears the first slot.
    EXPECT_EQ(system.ReadCfgIntList("A", "L", read, 4), 2);
    EXPECT_EQ(read[0], 1);
    EXPECT_EQ(read[1], 2);
    EXPECT_EQ(read[2], 0);
    EXPECT_EQ(read[3], 9);
    EXPECT_EQ(system.ReadCfgIntList("A", "none", read, 4), 0);
    EXPECT_EQ(read[0], 0);

    EXPECT_EQ(system.WriteCfgDouble("A", "D", 1234567.0), 1);
    // Six significant digits are stored, so larger values lose precision: 1234567 would read back
    // as 1234570.
    EXPECT_STREQ(system.ReadCfgStr("A", "D"), "1.23457e+06");
    system.WriteCfgDouble("A", "D", 0.05);
    EXPECT_DOUBLE_EQ(system.ReadCfgDouble("A", "D"), 0.05);

    system.WriteCfgInt("A", "I", -42);
    EXPECT_EQ(system.ReadCfgInt("A", "I"), -42);
    EXPECT_EQ(system.ReadCfgInt("A", "absent"), 0);

    char buffer[4];
    system.WriteCfgStr("A", "S", "ARCAM");
    EXPECT_EQ(system.ReadCfgBuf("A", "S", buffer, sizeof buffer), 1);
    // Three characters and the terminating zero fill the 4 bytes; longer text is cut, and the call
    // still returns 1.
    EXPECT_STREQ(buffer, "ARC");
    // Writing an empty text returns 0, and the key then reads as "", not as the earlier ARCAM.
    EXPECT_EQ(system.WriteCfgStr("A", "S", ""), 0);
    EXPECT_STREQ(system.ReadCfgStr("A", "S"), "");
}

// The first argument picks the folder: 0 configuration, 1 its Log folder, 2 program, 3 Log with
// the date as yymmdd before the name. Another kind gives an empty path. A configured folder gets
// forward slashes and a closing one, and an empty setting falls back to the program folder.
TEST_F(SystemConfig, PathsOfEveryKind)
{
    std::string cfg = temp.Path() + "cfg/";
    std::string prog = temp.Path() + "prog/";
    EXPECT_EQ(system.GetPath(0, "Config.cfg"), cfg + "Config.cfg");
    EXPECT_EQ(system.GetPath(1, "x"), cfg + "Log/x");
    EXPECT_EQ(system.GetPath(2, "Mail.dat"), prog + "Mail.dat");
    EXPECT_EQ(system.GetPath(3, "Log.txt"), cfg + "Log/090305Log.txt");
    EXPECT_EQ(system.GetPath(4, "x"), "");

    system.SetConfigFolder("D:\\cfg");
    EXPECT_EQ(system.GetConfigFolder(), "D:/cfg/");
    system.SetConfigFolder("");
    EXPECT_EQ(system.GetConfigFolder(), prog);
}

struct ExpandCase
{
    const char* name;
    const char* pattern;
    std::time_t time;     // 0: the fixture's now
    const char* expected; // a leading '~' stands for the program folder
};

class ExpandFileName : public SystemFixture, public ::testing::WithParamInterface<ExpandCase>
{
};

// %Y%m%d use the given day, while %x, %X, %l and %c use the previous business day: Monday 9 March
// gives 090306. Unknown codes and a lone % at the end stay as written. Relative patterns land in
// the program folder, which is known only at run time, hence the '~'.
TEST_P(ExpandFileName, GivesThePathWithItsCodesReplaced)
{
    const ExpandCase& c = GetParam();
    std::string expected = c.expected;
    if (expected[0] == '~')
        expected = system.GetProgramFolder() + expected.substr(1);
    EXPECT_EQ(system.ExpandFileName(c.pattern, c.time), expected);
}

// 1236607200 is Monday 9 March 2009 14:00 UTC; 1236384000 Saturday 7 March 00:00.
INSTANTIATE_TEST_SUITE_P(
    Patterns, ExpandFileName,
    ::testing::Values(ExpandCase{"RelativeWithDate", "Rep%Y%m%d.csv", 0, "~Rep20090305.csv"},
                      ExpandCase{"PreviousBusinessDaySkipsTheWeekend", "C:\\x\\%x%l%c.txt",
                                 1236607200, "C:/x/090306.txt"},
                      ExpandCase{"SaturdayGoesBackToFriday", "/r/%X%l%c", 1236384000,
                                 "/r/20090306"},
                      ExpandCase{"TimeAndUnknownCodes", "\\t\\%H%M%S%q%y%", 0, "/t/143015%q09%"},
                      ExpandCase{"EmptyPattern", "", 0, "~file1"},
                      ExpandCase{"NullPattern", nullptr, 0, "~file1"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(SystemConfig, SmallLookups)
{
    EXPECT_TRUE(CSystem::IsTestSymbol("ABZZT"));
    EXPECT_TRUE(CSystem::IsTestSymbol("MYTEST1"));
    // ZZT needs something in front of it and must end the symbol.
    EXPECT_FALSE(CSystem::IsTestSymbol("ZZT"));
    EXPECT_FALSE(CSystem::IsTestSymbol("ABZZTX"));
    EXPECT_EQ(CSystem::GetContrastColor(0x00FFFF), 0x000000u);
    EXPECT_EQ(CSystem::GetContrastColor(0x800000), 0xFFFFFFu);
    EXPECT_EQ(CSystem::GetRouteTypeName('Q'), "NSD");
    EXPECT_EQ(CSystem::GetRouteTypeName('W'), "C2");
    EXPECT_EQ(CSystem::GetRouteTypeName('K'), "??K");
}

TEST_F(SystemConfig, ServerAddressUpdatesEveryEntryOfItsKind)
{
    system.SetServerAddr(20, 1, 100);
    system.SetServerAddr(21, 2, 200);
    // Kind 20 is already present, so its address and port are replaced and the count stays 2.
    system.SetServerAddr(20, 3, 300);
    EXPECT_EQ(system.GetServerAddrCount(), 2);
    EXPECT_EQ(system.FindServerAddr(20)->addr, 3u);
    EXPECT_EQ(system.FindServerAddr(21)->port, 200);
    EXPECT_EQ(system.FindServerAddr(22), nullptr);
}

TEST_F(SystemConfig, WindowPlacementTextRoundTripsAndFitsIntoTheParent)
{
    WindowPos pos{10, 20, 410, 320};
    std::string text = CSystem::FormatWindowPos(pos);
    // The struct holds left, top, right, bottom, but the text puts both horizontal edges first:
    // left, right, top, bottom.
    EXPECT_EQ(text, "10,410,20,320,");
    WindowPos back;
    ASSERT_TRUE(CSystem::ParseWindowPos(text.c_str(), back));
    EXPECT_EQ(back, pos);
    EXPECT_FALSE(CSystem::ParseWindowPos("1,2,3", back));
    // Four numbers are not enough: left and right are both 10, and a window without width is
    // refused.
    EXPECT_FALSE(CSystem::ParseWindowPos("10,10,0,5,", back));
    EXPECT_FALSE(CSystem::ParseWindowPos("", back));

    // The 400 by 300 window is larger than its parent, so it moves to the corner and keeps its
    // size.
    EXPECT_EQ(CSystem::FitWindowPos(pos, 300, 200), (WindowPos{0, 0, 400, 300}));
    EXPECT_EQ(CSystem::FitWindowPos(pos, 1000, 1000), pos);
    EXPECT_EQ(CSystem::FitWindowPos({-5, -6, 5, 6}, -1, -1), (WindowPos{0, 0, 10, 12}));
}

TEST_F(SystemConfig, FoldersAndPickersGoThroughThePromptService)
{
    EXPECT_EQ(CreateDirPath((temp.Path() + "a\\b\\c").c_str()), 1);
    EXPECT_TRUE(platform::FolderExists(temp.Path() + "a/b/c"));

    prompts.AnswerPath("/tmp/export.csv");
    std::string path;
    EXPECT_EQ(system.BrowseFile(path, false, 0, "Export", "CSV (*.csv)|*.csv||"), 1);
    EXPECT_EQ(path, "/tmp/export.csv");
    // The one prepared answer went to BrowseFile, so this prompt returns 0 but is still recorded.
    EXPECT_EQ(BrowseForFolder("Backup folder", "/", path), 0);
    EXPECT_EQ(prompts.Texts(), (std::vector<std::string>{"Export", "Backup folder"}));
}

// Class 'V' reads list "T" and 'v' reads list "u"; classes without a usable list take the unnamed
// one. Empty items are skipped, and ARCAS and TRDS appear only when the flag is true.
TEST_F(SystemConfig, RouteListsByClassWithTheirFallbackAndWithoutStopRoutes)
{
    system.WriteCfgStr("RouteEquity", "", "SIMX,ARCAS,,SIMY,");
    system.WriteCfgStr("RouteEquity", "T", "TRDL,TRDS");
    system.WriteCfgStr("RouteEquity", "u", "OTCL,");
    system.WriteCfgStr("RouteEquity", "N", "123,");
    using List = std::vector<std::string>;
    EXPECT_EQ(system.GetRouteList('Q', false), (List{"SIMX", "SIMY"}));
    EXPECT_EQ(system.GetRouteList('Q', true), (List{"SIMX", "ARCAS", "SIMY"}));
    EXPECT_EQ(system.GetRouteList('V', false), (List{"TRDL"}));
    EXPECT_EQ(system.GetRouteList('v', true), (List{"OTCL"}));
    // A list without a capital letter is no list.
    EXPECT_EQ(system.GetRouteList('N', false), (List{"SIMX", "SIMY"}));
    EXPECT_EQ(system.GetRouteList(0, false), (List{"SIMX", "SIMY"}));
}
