/*
 * Checks three things: how a stored server line is split into nine columns, how edited fields
 * become such a line or are refused, and how connection limits are checked and applied. The parse,
 * refusal and limit checks run from tables, where the name in each row becomes the end of the
 * test's name. The entry tests work on local values alone. The last test writes to the
 * process-wide CSystem and configuration, so it has to put them back itself.
 */
#include "ServerEntry.h"

#include "CCfgFile.h"
#include "CSystem.h"
#include "ConnectionCfg.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using net::ConnectionCfg;
using net::ServerEdits;
using net::ServerEntry;

// Brackets every column so that an empty one still shows and its position counts: a value that
// slipped one column to the right gives a different string.
std::string Columns(const ServerEntry& entry)
{
    std::string out;
    for (const std::string& column : entry.columns)
        out += "[" + column + "]";
    return out;
}

struct ParseRow
{
    const char* name;
    const char* value;
    const char* columns;
};

class ServerEntryParse : public ::testing::TestWithParam<ParseRow>
{
};

TEST_P(ServerEntryParse, FillsTheColumnsOfEitherForm)
{
    EXPECT_EQ(Columns(ServerEntry::Parse(GetParam().value)), GetParam().columns);
}

// The old form puts its sixth field, "office", in the eighth column and leaves the second quote
// server's two columns empty. Two things select the long form: a 2 in the third field, even with
// eight fields, or nine fields with a 0 there. The ninth column stays empty whatever the line
// holds, so "x" and "fast" are dropped.
INSTANTIATE_TEST_SUITE_P(
    Forms, ServerEntryParse,
    ::testing::Values(ParseRow{"OldSixFields", "ord|7001|0|quote|7002|office",
                               "[ord][7001][0][quote][7002][][][office][]"},
                      ParseRow{"SavedLongForm", "ord|7001|3|q1|7002|q2|7003|note||",
                               "[ord][7001][3][q1][7002][q2][7003][note][]"},
                      ParseRow{"LongFlagWithEightFields", "ord|7001|2|q1|7002|q2|7003|note",
                               "[ord][7001][2][q1][7002][q2][7003][note][]"},
                      ParseRow{"NineFieldsWithoutTheFlag", "ord|7001|0|q1|7002|q2|7003|note|x",
                               "[ord][7001][0][q1][7002][q2][7003][note][]"},
                      ParseRow{"HostOnly", "ord", "[ord][][][][][][][][]"},
                      ParseRow{"SpeedIsNeverRead", "a|1|2|b|2|c|3|n|fast|extra|more",
                               "[a][1][2][b][2][c][3][n][]"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ServerEntry, SavedRowReadsBackWithTheSameColumns)
{
    // The two hosts carry trailing blanks that must be trimmed. The note is 27 characters long and
    // is cut to 19, which leaves the blank after "than" in place, so no trim follows the cut.
    ServerEdits edits{"orders.test  ", "7001",    true,   "q1.test ",
                      "7002",          "q2.test", "7003", "a note longer than nineteen"};
    ServerEntry entry;
    std::string error;
    ASSERT_TRUE(ServerEntry::FromEdits(edits, entry, error)) << error;
    // The third field is 3 because autoBalance adds 1 to the 2 that marks the long form. The line
    // ends in two bars, one after the note and one after the empty ninth column.
    EXPECT_EQ(entry.Format(), "orders.test|7001|3|q1.test|7002|q2.test|7003|a note longer than ||");
    EXPECT_EQ(Columns(ServerEntry::Parse(entry.Format())), Columns(entry));
    EXPECT_EQ(entry.ToEdits().autoBalance, true);
}

struct EditRow
{
    const char* name;
    ServerEdits edits;
    const char* error;
};

class ServerEntryEdits : public ::testing::TestWithParam<EditRow>
{
};

// A "|" in a field would shift every later field of the stored entry.
TEST_P(ServerEntryEdits, RefusesFieldsThatCannotBeStored)
{
    ServerEntry entry;
    // A marker value, so that the last check can tell that a refused edit left the target entry as
    // it was.
    entry.columns[0] = "kept";
    std::string error;
    EXPECT_FALSE(ServerEntry::FromEdits(GetParam().edits, entry, error));
    EXPECT_EQ(error, GetParam().error);
    EXPECT_EQ(entry.columns[0], "kept");
}

// The fields of each edit run in the order order host, order port, auto balance, first quote host
// and port, second quote host and port, note. "7|0" is no number either, yet the expected message
// is about the bar, so for that field the bar is looked for first. 65536 is the first value past
// the port range.
INSTANTIATE_TEST_SUITE_P(
    Refusals, ServerEntryEdits,
    ::testing::Values(EditRow{"BarInHost",
                              {"a|b", "1", false, "", "", "", "", ""},
                              "Order server may not contain \"|\""},
                      EditRow{"BarInNote",
                              {"a", "1", false, "", "", "", "", "x|y"},
                              "Note may not contain \"|\""},
                      EditRow{"BarInSecondPort",
                              {"a", "1", false, "", "", "", "7|0", ""},
                              "Quote port 2 may not contain \"|\""},
                      EditRow{"NegativePort",
                              {"a", "-1", false, "", "", "", "", ""},
                              "Order port should be a number from 0 to 65535"},
                      EditRow{"PortTooLarge",
                              {"a", "1", false, "q", "65536", "", "", ""},
                              "Quote port 1 should be a number from 0 to 65535"},
                      EditRow{"PortNotANumber",
                              {"a", "70x1", false, "", "", "", "", ""},
                              "Order port should be a number from 0 to 65535"}),
    [](const auto& row) { return std::string(row.param.name); });

struct LimitRow
{
    const char* name;
    int seconds;
    int missed;
    int reconnect;
    const char* error;
};

class ConnectionLimits : public ::testing::TestWithParam<LimitRow>
{
};

// Validate returns an empty text when all values are acceptable, so rows with "" are the accepted
// ones.
TEST_P(ConnectionLimits, AreCheckedAgainstWhatStartUpAccepts)
{
    ConnectionCfg cfg;
    cfg.heartBeatSeconds = GetParam().seconds;
    cfg.heartBeatMissed = GetParam().missed;
    cfg.reconnectSeconds = GetParam().reconnect;
    EXPECT_EQ(cfg.Validate(), GetParam().error);
}

// Zero is accepted for each of the three values. Seconds of 4 and a count of 2, just under the
// minimums 5 and 3, have their own wording; negative values and 256 get the wording that names the
// whole range. 86400 is the top of the reconnect interval and still passes.
INSTANTIATE_TEST_SUITE_P(
    Values, ConnectionLimits,
    ::testing::Values(
        LimitRow{"NoHeartbeats", 0, 0, 0, ""}, LimitRow{"FiveAndThree", 5, 3, 5, ""},
        LimitRow{"ByteLimits", 255, 255, 86400, ""},
        LimitRow{"FourSeconds", 4, 3, 5, "Heartbeat seconds should >=5 or =0 "},
        LimitRow{"TwoMissed", 5, 2, 5, "Heartbeat number should >= 3  or =0"},
        LimitRow{"SecondsAboveAByte", 256, 3, 5, "Heartbeat seconds should be 0 or from 5 to 255"},
        LimitRow{"NegativeSeconds", -5, 3, 5, "Heartbeat seconds should be 0 or from 5 to 255"},
        LimitRow{"NegativeMissed", 5, -3, 5, "Heartbeat number should be 0 or from 3 to 255"},
        LimitRow{"NegativeInterval", 5, 3, -1,
                 "AutoConnect Interval should be from 0 to 86400 seconds"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ConnectionCfg, ApplySetsRunningValuesFlagsAndTheStoredLine)
{
    // Emptied first, so that nothing an earlier test stored can show up in the line read back
    // below.
    Tovalin_GetCfg()->RmAll();
    CSystem& system = GetSystem();
    const int savedFlags = system.GetSessionFlags();
    const GlobalSettings savedSettings = system.GetSettings();
    // Starts with one flag that Apply must leave alone and one that it must clear, because
    // noLostConnDlg is false below.
    system.SetSessionFlags(CSystem::kSessionActive | CSystem::kSessionNoLostConnDlg);
    ConnectionCfg cfg;
    cfg.heartBeatSeconds = 10;
    cfg.heartBeatMissed = 4;
    cfg.reconnectSeconds = 0;
    cfg.noAutoReconnect = true;
    cfg.noLostConnDlg = false;
    cfg.Apply(system);
    EXPECT_EQ(system.GetSessionFlags(), CSystem::kSessionActive | CSystem::kSessionNoAutoReconnect);
    // An interval of 0 seconds passes Validate but is raised to 2 seconds when applied, so 2000 ms
    // runs and FromRunning reports 2 rather than 0.
    EXPECT_EQ(system.GetSettings().reconnectMs, 2000);
    EXPECT_EQ(system.GetSettings().heartBeatSeconds, 10);
    EXPECT_EQ(system.GetSettings().heartBeatMissed, 4);
    EXPECT_STREQ(system.ReadCfgStr("Connection", "HeartBeat"), "10|4|6|2");

    const ConnectionCfg back = ConnectionCfg::FromRunning(system);
    EXPECT_EQ(back.reconnectSeconds, 2);
    EXPECT_TRUE(back.noAutoReconnect);
    EXPECT_FALSE(back.noLostConnDlg);
    // The checks above are all EXPECT, which carry on after a failure, so this restore is reached.
    // An ASSERT among them would return early and leave the changed flags and settings to later
    // tests.
    system.SetSessionFlags(savedFlags);
    system.GetSettings() = savedSettings;
    Tovalin_GetCfg()->RmAll();
}

} // namespace
