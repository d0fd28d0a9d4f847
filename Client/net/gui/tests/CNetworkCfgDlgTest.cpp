/*
 * Checks the network settings dialog, and the smaller ECN list and network tools dialogs, by
 * working their controls and comparing the outcome with the configuration. Entries written to
 * "SERVERS" beforehand become grid rows; clicks change the rows inside the dialog, and a commit
 * writes them back numbered from 0 together with the heartbeat and reconnect settings. Servers()
 * flattens the stored section and Rows() the grid, so a test compares whole states as text.
 * Settings, session flags and configuration are shared by the process, so the fixture saves or
 * clears them around a test.
 */
#include "CNetworkCfgDlg.h"

#include "CCfgFile.h"
#include "CEcnListDlg.h"
#include "CGridCtrl.h"
#include "CMsgCenterSocket.h"
#include "CNetToolsDlg.h"
#include "CSystem.h"
#include "FormFieldTexts.h"
#include "ScriptedPrompts.h"
#include "TempFolder.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Object names are the control ids in decimal. A wrong id or widget type gives null, which the
// callers do not expect.
template <class T> T* Item(QWidget& dialog, int id)
{
    return dialog.findChild<T*>(QString::number(id));
}

// The handler has finished when this returns. Qt ignores click() on a disabled button, so a click
// that has no effect can also mean that the button was disabled.
void Click(QWidget& dialog, int id)
{
    Item<QPushButton>(dialog, id)->click();
}

// setText emits textChanged but not textEdited, so a handler bound to the latter does not run
// here.
void SetText(QWidget& dialog, int id, const char* text)
{
    Item<QLineEdit>(dialog, id)->setText(text);
}

// The "SERVERS" section as key=value lines in key order.
std::string Servers()
{
    // The map sorts keys as text, so "10" would come before "2"; the tests stay with single
    // digits.
    std::map<std::string, std::string> entries;
    CCfgFile* cfg = Tovalin_GetCfg();
    const char* id = nullptr;
    const char* key = nullptr;
    const char* value = nullptr;
    // The walk covers the whole configuration, so entries of other sections are skipped. A null
    // position ends it.
    for (CfgPosition pos = cfg->EnumFirst(&id, &key, &value); pos != nullptr;
         pos = cfg->EnumNext(pos, &id, &key, &value))
    {
        if (std::string(id) == "SERVERS")
            entries[key] = value;
    }
    std::string out;
    for (const auto& [k, v] : entries)
        out += k + "=" + v + "\n";
    return out;
}

// The grid's server rows, one line each: the columns after "ID" joined by "|".
std::string Rows(CNetworkCfgDlg& dialog)
{
    CGridCtrl& grid = dialog.Grid();
    std::string out;
    // Row 0 is the header, so server number 0 sits in grid row 1. SelectRow takes the grid's
    // numbering.
    for (int row = 1; row < grid.GetRowCount(); ++row)
    {
        out += grid.GetItemText(row, 0) + ":";
        // The separator goes between columns and not after the last, so a line ending in "|" has
        // an empty last column.
        for (int col = 1; col < grid.GetColumnCount(); ++col)
            out += grid.GetItemText(row, col) + (col + 1 < grid.GetColumnCount() ? "|" : "");
        out += "\n";
    }
    return out;
}

// Gives a test known settings and a configuration file of its own. The starting values are ones
// the dialog accepts, so a commit fails just for the field a test changes.
class NetworkSettings : public ::testing::Test
{
protected:
    NetworkSettings()
    {
        Tovalin_GetCfg()->RmAll();
        // A commit writes the configuration file, so it is pointed into the temporary folder.
        Tovalin_GetCfg()->SetCfgFileName((temp.Path() + "Config.cfg").c_str());
        // Copied before the lines below change the shared settings; the destructor puts the copy
        // back.
        saved = GetSystem().GetSettings();
        savedFlags = GetSystem().GetSessionFlags();
        GetSystem().GetSettings().heartBeatSeconds = 10;
        GetSystem().GetSettings().heartBeatMissed = 3;
        // The setting is in milliseconds while the dialog works in seconds: 5000 is shown as "5".
        GetSystem().GetSettings().reconnectMs = 5000;
        GetSystem().SetSessionFlags(CSystem::kSessionActive);
    }
    ~NetworkSettings() override
    {
        GetSystem().GetSettings() = saved;
        GetSystem().SetSessionFlags(savedFlags);
        // Removes the firm that the DNS test adds.
        FirmTable.RemoveAll();
        Tovalin_GetCfg()->RmAll();
    }

    platform::TempFolder temp;
    platform::ScriptedPrompts prompts;
    platform::ScopedPrompts installedPrompts{prompts};
    GlobalSettings saved;
    int savedFlags = 0;

public:
    // A new dialog with text in the connection number id, "OK".
    formtest::Answer TypeInConnection(int id, const std::string& text)
    {
        CNetworkCfgDlg dialog;
        SetText(dialog, id, text.c_str());
        // Calls the commit directly, because its return value tells whether the text was taken.
        const bool taken = dialog.OnCommit();
        formtest::Answer answer{prompts.Messages(), taken};
        // Cleared after the answer has its copy, so the next text tried on this fixture starts
        // without old messages.
        prompts.Clear();
        return answer;
    }
};

TEST_F(NetworkSettings, LoadsEveryEntryFormAndShowsTheFirstRow)
{
    // Two lengths of entry are read. With six fields, as under key "2", the sixth is the note; the
    // longer form has a second quote server and port before it. Keys 2 and 7 give rows 0 and 1 in
    // numeric order, and the key "junk" is left out.
    GetSystem().WriteCfgStr("SERVERS", "7", "c|3|3|q|4|q2|5|long||");
    GetSystem().WriteCfgStr("SERVERS", "2", "a|1|0|quote|2|office");
    GetSystem().WriteCfgStr("SERVERS", "junk", "x|9");
    CNetworkCfgDlg dialog;
    EXPECT_EQ(Rows(dialog), "0:a|1|0|quote|2|||office|\n"
                            "1:c|3|3|q|4|q2|5|long|\n");
    EXPECT_EQ(Item<QLineEdit>(dialog, 1340)->text(), "a");
    EXPECT_EQ(Item<QLineEdit>(dialog, 1343)->text(), "quote");
    EXPECT_EQ(Item<QLineEdit>(dialog, 1341)->text(), "");
    EXPECT_EQ(Item<QPlainTextEdit>(dialog, 1086)->toPlainText(), "office");
    EXPECT_TRUE(Item<QLineEdit>(dialog, 1343)->isEnabled());
    EXPECT_EQ(Item<QLineEdit>(dialog, 1389)->text(), "10");
    EXPECT_EQ(Item<QLineEdit>(dialog, 1608)->text(), "5");

    dialog.SelectRow(2);
    dialog.ShowRow(2);
    // The 3 in the third field ticks this box, which greys out the quote server and port fields;
    // unticking it enables them again at once.
    EXPECT_TRUE(Item<QCheckBox>(dialog, 1342)->isChecked());
    for (int id : {1343, 1341, 1028, 1027})
        EXPECT_FALSE(Item<QLineEdit>(dialog, id)->isEnabled()) << id;
    Item<QCheckBox>(dialog, 1342)->setChecked(false);
    EXPECT_TRUE(Item<QLineEdit>(dialog, 1341)->isEnabled());
}

TEST_F(NetworkSettings, EditsRowsAndCommitRenumbersTheSection)
{
    GetSystem().WriteCfgStr("SERVERS", "5", "only|7001|0|q|7002|note");
    CNetworkCfgDlg dialog;
    SetText(dialog, 1340, "second.test  ");
    SetText(dialog, 1026, "8001");
    SetText(dialog, 1343, "sq");
    SetText(dialog, 1028, "8002");
    Item<QPlainTextEdit>(dialog, 1086)->setPlainText("two");
    // Button 1405 appends a row from the fields as they stand. The second click follows a change
    // of the server name alone, so the third row repeats the ports, quote server and note of the
    // second. Trailing blanks are trimmed.
    Click(dialog, 1405);
    SetText(dialog, 1340, "third.test");
    Click(dialog, 1405);
    EXPECT_EQ(Rows(dialog), "0:only|7001|0|q|7002|||note|\n"
                            "1:second.test|8001|2|sq|8002|||two|\n"
                            "2:third.test|8001|2|sq|8002|||two|\n");

    dialog.SelectRow(1);
    Click(dialog, 1561); // first row: stays
    dialog.SelectRow(3);
    Click(dialog, 1037); // last row: stays
    // Moves third.test from grid row 3 to 2. The selection goes with it, so the edit that follows
    // lands on the moved row.
    Click(dialog, 1561);
    EXPECT_EQ(dialog.GetSelRow(), 2);
    SetText(dialog, 1026, "9001");
    // Writes the fields back into the selected row; adding a row would have left 8001 in place.
    Click(dialog, 1046);
    dialog.SelectRow(1);
    // Removes the selected row, here "only", which leaves third.test and second.test.
    Click(dialog, 1144);
    EXPECT_EQ(Rows(dialog), "0:third.test|9001|2|sq|8002|||two|\n"
                            "1:second.test|8001|2|sq|8002|||two|\n");

    // A reconnect time of 0 is accepted but raised to 2 seconds, hence the 2000 ms below and the 2
    // at the end of "HeartBeat".
    SetText(dialog, 1608, "0");
    Item<QCheckBox>(dialog, 1606)->setChecked(true);
    Click(dialog, 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The old key 5 is gone: the section is replaced and not merely added to.
    EXPECT_EQ(Servers(), "0=third.test|9001|2|sq|8002|||two||\n"
                         "1=second.test|8001|2|sq|8002|||two||\n");
    EXPECT_EQ(GetSystem().GetSettings().reconnectMs, 2000);
    EXPECT_EQ(GetSystem().GetSessionFlags(),
              CSystem::kSessionActive | CSystem::kSessionNoLostConnDlg);
    EXPECT_STREQ(GetSystem().ReadCfgStr("Connection", "HeartBeat"), "10|3|36|2");
    // The file may still be on its way to disk when the dialog closes, so the test waits before
    // reading it.
    GetSystem().WaitCfgCommitted();
    EXPECT_NE(platform::ReadWholeFile(temp.Path() + "Config.cfg").find("third.test"),
              std::string::npos);
}

TEST_F(NetworkSettings, TheEntryWithTheEmptyKeyIsTheFirstRowAndSurvivesACommit)
{
    // guards against a commit removing a setup's only server, kept under the empty key
    GetSystem().WriteCfgStr("SERVERS", "", "only|7001|0|q|7002|note");
    GetSystem().WriteCfgStr("SERVERS", "1", "b|7003|2||0|||||");
    {
        // The scope ends this dialog before the section is checked and changed for the next one.
        CNetworkCfgDlg dialog;
        EXPECT_EQ(Rows(dialog), "0:only|7001|0|q|7002|||note|\n"
                                "1:b|7003|2||0||||\n");
        Click(dialog, 1);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    EXPECT_EQ(Servers(), "0=only|7001|0|q|7002|||note||\n1=b|7003|2||0|||||\n");

    // A key "0" of its own comes first: the connections read it before the empty key.
    GetSystem().WriteCfgStr("SERVERS", "", "unnamed|1|2||0|||||");
    CNetworkCfgDlg dialog;
    // Fourteen characters reach through the third field, enough to tell the two candidates for the
    // first row apart.
    EXPECT_EQ(Rows(dialog).substr(0, 14), "0:only|7001|0|");
}

TEST_F(NetworkSettings, SelectAndQuitMovesTheRowToTheTopAndCommits)
{
    for (const char* key : {"0", "1", "2"})
        GetSystem().WriteCfgStr("SERVERS", key, (std::string("h") + key + "|1|2||0|||||").c_str());
    CNetworkCfgDlg dialog;
    dialog.SelectRow(3);
    // The chosen row is moved and not swapped: h0, h1, h2 becomes h2, h0, h1. A swap would have
    // given h2, h1, h0.
    Click(dialog, 1642);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Servers(), "0=h2|1|2||0|||||\n1=h0|1|2||0|||||\n2=h1|1|2||0|||||\n");
}

TEST_F(NetworkSettings, RefusedValuesKeepTheDialogOpenAndStoreNothing)
{
    GetSystem().WriteCfgStr("SERVERS", "0", "a|1|2||0||||");
    // A control, the text typed into it and the message expected in return.
    struct Case
    {
        int id;
        const char* text;
        const char* message;
    };
    // Values below the lower limit and values outside the whole range get different messages: 4
    // names the limit of 5, while 300 names the range up to 255.
    for (const Case& c :
         {Case{1389, "4", "Heartbeat seconds should >=5 or =0 "},
          Case{1389, "300", "Heartbeat seconds should be 0 or from 5 to 255"},
          Case{1390, "2", "Heartbeat number should >= 3  or =0"},
          Case{1390, "-3", "Heartbeat number should be 0 or from 3 to 255"},
          Case{1608, "x", "AutoConnect Interval should be from 0 to 86400 seconds"}})
    {
        prompts.Clear();
        CNetworkCfgDlg dialog;
        // Deletes the one server first, so a commit that stored the rows before checking the
        // numbers would show up as a missing entry after the loop.
        Click(dialog, 1144);
        SetText(dialog, c.id, c.text);
        Click(dialog, 1);
        EXPECT_EQ(prompts.Texts(), (std::vector<std::string>{c.message})) << c.text;
        EXPECT_NE(dialog.result(), QDialog::Accepted);
    }
    EXPECT_EQ(Servers(), "0=a|1|2||0||||\n");
    EXPECT_EQ(GetSystem().GetSettings().heartBeatSeconds, 10);

    // A "|" would shift every later field of the stored entry.
    prompts.Clear();
    CNetworkCfgDlg dialog;
    SetText(dialog, 1340, "a|b");
    Click(dialog, 1405);
    EXPECT_EQ(prompts.Texts(), (std::vector<std::string>{"Order server may not contain \"|\""}));
    // The header and the one loaded server: the refused row was not added.
    EXPECT_EQ(dialog.Grid().GetRowCount(), 2);
}

// The eleven texts in each connection number: every one is refused with the field's message
// and nothing stored.
class NetworkFormFields : public NetworkSettings,
                          public ::testing::WithParamInterface<formtest::Field<NetworkSettings>>
{
};

TEST_P(NetworkFormFields, EachTextIsRefusedWithTheFieldsMessageOrTaken)
{
    formtest::Check<NetworkSettings>(*this, GetParam());
}

using Connection = formtest::Field<NetworkSettings>;

// One row for each connection number, with the control id and the message expected for a refused
// text. RowName() supplies the test names.
INSTANTIATE_TEST_SUITE_P(
    Forms, NetworkFormFields,
    ::testing::Values(Connection{"HeartBeatSeconds",
                                 &NetworkSettings::TypeInConnection,
                                 1389,
                                 "Heartbeat seconds should be 0 or from 5 to 255",
                                 {}},
                      Connection{"HeartBeatNumber",
                                 &NetworkSettings::TypeInConnection,
                                 1390,
                                 "Heartbeat number should be 0 or from 3 to 255",
                                 {}},
                      Connection{"ReconnectSeconds",
                                 &NetworkSettings::TypeInConnection,
                                 1608,
                                 "AutoConnect Interval should be from 0 to 86400 seconds",
                                 {}}),
    formtest::RowName());

TEST_F(NetworkSettings, GetDnsFillsTheOrderServerFromTheFirmTable)
{
    st_Firm firm{"ACME", "orders.acme.test", 7100};
    FirmTable.SetAt("ACME", firm);
    CNetworkCfgDlg dialog;
    // Three clicks but two messages: no firm id, then an unknown one, which is repeated in the
    // message. The known firm fills in server and port silently.
    Click(dialog, 1846);
    SetText(dialog, 1845, "NONE");
    Click(dialog, 1846);
    SetText(dialog, 1845, "ACME");
    Click(dialog, 1846);
    EXPECT_EQ(prompts.Texts(), (std::vector<std::string>{
                                   "Please input your Firm ID to Firm ID textbox",
                                   "There's no predefined order server DNS and port for:NONE"}));
    EXPECT_EQ(Item<QLineEdit>(dialog, 1340)->text(), "orders.acme.test");
    EXPECT_EQ(Item<QLineEdit>(dialog, 1026)->text(), "7100");
}

TEST_F(NetworkSettings, CancelChangesNothing)
{
    GetSystem().WriteCfgStr("SERVERS", "0", "a|1|2||0||||");
    CNetworkCfgDlg dialog;
    // Deletes a row and changes a number, so both kinds of edit have to be dropped by button 2.
    Click(dialog, 1144);
    SetText(dialog, 1389, "30");
    Click(dialog, 2);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(Servers(), "0=a|1|2||0||||\n");
    EXPECT_EQ(GetSystem().GetSettings().heartBeatSeconds, 10);
}

TEST_F(NetworkSettings, EcnListKeepsTrimmedNamesOfAtMostTenCharacters)
{
    GetSystem().WriteCfgStr("ECNLST", "ECN", "ISLD,");
    GetSystem().LoadEcnList();
    CEcnListDlg dialog;
    EXPECT_EQ(Item<QPlainTextEdit>(dialog, 1176)->toPlainText(), "ISLD,");
    // The names are trimmed, the empty one between the two commas is dropped, and the 17 letters
    // are cut to 10. The stored text ends in a comma, which must not become a further name when it
    // is loaded again.
    Item<QPlainTextEdit>(dialog, 1176)->setPlainText("ISLD, ARCA ,, ABCDEFGHIJKLMNOPQ");
    Click(dialog, 1178);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(GetSystem().GetEcnCodes(), (std::vector<std::string>{"ISLD", "ARCA", "ABCDEFGHIJ"}));
    EXPECT_STREQ(GetSystem().ReadCfgStr("ECNLST", "ECN"), "ISLD,ARCA,ABCDEFGHIJ,");
    // The next run shows the list as it was committed, and committing it unchanged keeps it.
    GetSystem().LoadEcnList();
    CEcnListDlg again;
    EXPECT_EQ(Item<QPlainTextEdit>(again, 1176)->toPlainText(), "ISLD,ARCA,ABCDEFGHIJ,");
    Click(again, 1178);
    EXPECT_STREQ(GetSystem().ReadCfgStr("ECNLST", "ECN"), "ISLD,ARCA,ABCDEFGHIJ,");
    // The system keeps its loaded ECN codes beyond this test and the fixture does not reset them,
    // so they are reloaded here.
    GetSystem().WriteCfgStr("ECNLST", "ECN", "");
    GetSystem().LoadEcnList();
}

TEST_F(NetworkSettings, NetworkToolsRunTheProgramWithTheHostAsItsOnlyArgument)
{
    CNetToolsDlg dialog;
    std::vector<std::string> launched;
    // Stands in for starting a program. The brackets mark where an argument begins and ends, so a
    // host split in two or joined to an option would be visible.
    dialog.SetLauncher([&](const net::NetToolArgs& args) {
        std::string line = args.program;
        for (const std::string& argument : args.arguments)
            line += " [" + argument + "]";
        launched.push_back(line);
    });
    Click(dialog, 1486); // empty: nothing
    // The text holds more than a host name. Both buttons refuse it, which accounts for the two
    // prompts, and neither reaches the launcher.
    SetText(dialog, 1484, "127.0.0.1; touch /tmp/x");
    Click(dialog, 1486);
    Click(dialog, 1485);
    SetText(dialog, 1484, " orders.example.test ");
    Click(dialog, 1486);
    Click(dialog, 1485);
    EXPECT_EQ(prompts.Texts().size(), 2u);
    ASSERT_EQ(launched.size(), 2u);
    EXPECT_EQ(launched[0], "ping [-c] [4] [orders.example.test]");
    // Either route tool will do; the host has to be its single argument.
    EXPECT_TRUE(launched[1] == "traceroute [orders.example.test]" ||
                launched[1] == "tracepath [orders.example.test]")
        << launched[1];
}

} // namespace
