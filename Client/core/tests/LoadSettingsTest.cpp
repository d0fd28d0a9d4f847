/*
 * Tests what CSystem does from start to shutdown with its configuration. Each test writes files
 * into temporary folders or values into the store, runs LoadSettings on them, and then looks at
 * the settings, the objects created, or the files left on disk. The recording hooks stand in for
 * the program's own, so plug-in loads and work put off until after the paint can be observed.
 * Further tests cover the removal of temporaries left by killed saves, when commits reach the
 * file, the ECN list, socket error texts and speech.
 */
#include "CAlertManager.h"
#include "CMarketInfo.h"
#include "CPerDefOrderManager.h"
#include "CSystem.h"
#include "EventLogList.h"
#include "FileSave.h"
#include "Folders.h"
#include "SpeechVoice.h"
#include "StartupHooks.h"
#include "SystemFixture.h"
#include "st_Alert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Loads nothing: it notes each request as text in calls, in the order made, so a test can compare
// the whole sequence with what the configuration asks for.
class RecordingHooks : public StartupHooks
{
public:
    bool LoadQuoteBridge(const char* path) override
    {
        calls.push_back(std::string("bridge ") + path);
        return true;
    }
    void LoadPlugIn(const char* path) override { calls.push_back(std::string("plugin ") + path); }
    // Held, as the program holds it until its start has painted, when holdPutOff is set.
    void AfterStartPainted(std::function<void()> work) override
    {
        // Held work is run by the test itself, which can therefore choose to run it late, twice or
        // after a shutdown.
        if (holdPutOff)
            putOff.push_back(std::move(work));
        else
            work();
    }
    std::vector<std::string> calls;
    bool holdPutOff = false;
    std::vector<std::function<void()>> putOff;
};

// A configuration folder and a program folder in a temporary folder; LoadSettings with the
// configuration folder as the command line; ShutDown at the end.
class StartupTest : public SystemFixture
{
protected:
    // The folders must exist before a test writes its files, and the hooks must be in place before
    // LoadSettings, which calls them.
    StartupTest()
    {
        platform::MakeFolders(cfg);
        platform::MakeFolders(prog);
        SetStartupHooks(&hooks);
    }
    // The shutdown comes first, while the hooks are still set. The hooks are a member of this
    // class and go away before the base's system does, so the pointer to them is cleared here.
    // Tests may have shut the system down already, which makes this a second call.
    ~StartupTest() override
    {
        system.ShutDown();
        SetStartupHooks(nullptr);
    }
    void Write(const std::string& path, const std::string& text)
    {
        // The stream is a temporary, so the file is closed and complete when the statement ends.
        // An existing file is replaced, not added to.
        std::ofstream(path, std::ios::binary) << text;
    }
    std::string Get(const char* id, const char* key) { return system.ReadCfgStr(id, key); }
    void Load() { system.LoadSettings(cfg.c_str()); }

    std::string cfg = temp.Path() + "cfg/";
    std::string prog = temp.Path() + "prog/";
    RecordingHooks hooks;
};

TEST_F(StartupTest, ConfigExThenConfigFixOverrideConfigAndAreSavedToIt)
{
    // A is only here and keeps 1, B is raised to 2 by the second file, and C goes through 2 to 3,
    // which shows the order in which the files are applied.
    Write(cfg + "Config.cfg", "S:A:1\r\nS:B:1\r\nS:C:1\r\n");
    Write(prog + "ConfigEx.cfg", "S:B:2\r\nS:C:2\r\n");
    Write(prog + "Config.fix", "S:C:3\r\n");
    Load();
    EXPECT_EQ(Get("S", "A"), "1");
    EXPECT_EQ(Get("S", "B"), "2");
    EXPECT_EQ(Get("S", "C"), "3");
    EXPECT_EQ(Get("Client", "Version"), std::to_string(system.GetShortVersion()));
    // This file is removed once its entries are saved, so it counts for one start. The one ending
    // in .fix stays and is applied again by later starts.
    EXPECT_FALSE(platform::FileExists(prog + "ConfigEx.cfg"));
    EXPECT_TRUE(platform::FileExists(prog + "Config.fix"));

    std::string saved = platform::ReadWholeFile(cfg + "Config.cfg");
    EXPECT_NE(saved.find("S:B:2\r\n"), std::string::npos);
    EXPECT_NE(saved.find("S:C:3\r\n"), std::string::npos);
}

// Guards against a damaged length that silently took every later entry into its value, where
// the next save wrote them back.
TEST_F(StartupTest, ADamagedConfigurationIsReportedOnceAndKeptAsItWas)
{
    // The entry announces 5000 characters, but its value is 51 letters followed by a line of 20
    // more. Believing the length would take in the two good entries behind it as well.
    const std::string damaged = "S:Long:~ 5000:" + std::string(51, 'a') + "\r\n" +
                                std::string(20, 'b') + "\r\nS:After:1\r\nS:Last:2\r\n";
    Write(cfg + "Config.cfg", damaged);
    // Empties the log so that the entry looked for below can only come from this load.
    GetEventLogList().TakeAll();
    Load();
    // The stray line is joined to the value before it without the line break, giving 71 letters,
    // and reading goes on normally with the next entry.
    EXPECT_EQ(Get("S", "Long"), std::string(51, 'a') + std::string(20, 'b'));
    EXPECT_EQ(Get("S", "After"), "1");
    EXPECT_EQ(Get("S", "Last"), "2");
    // The copy must match byte for byte, since the next save rewrites the configuration file from
    // what could be read.
    EXPECT_EQ(platform::ReadWholeFile(cfg + "Config.cfg.damaged"), damaged);
    ASSERT_EQ(prompts.Texts().size(), 1u);
    EXPECT_NE(prompts.Texts()[0].find(cfg + "Config.cfg"), std::string::npos);
    const auto entries = GetEventLogList().TakeAll();
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [&](const EventLogEntry& entry) {
        return entry.message ==
               cfg + "Config.cfg is damaged: 1 of its lines could not be read as written";
    }));

    // A later change and save must write the repaired form: the long value on one line, and the
    // entries after it as entries of their own.
    system.WriteCfgStr("S", "New", "3");
    ASSERT_EQ(Tovalin_GetCfg()->SaveCfg(nullptr), 1);
    const std::string saved = platform::ReadWholeFile(cfg + "Config.cfg");
    EXPECT_NE(saved.find("S:After:1\r\n"), std::string::npos);
    EXPECT_NE(saved.find("S:Long:" + std::string(51, 'a') + std::string(20, 'b') + "\r\n"),
              std::string::npos);
    // The 20 letters must no longer stand on a line of their own.
    EXPECT_EQ(saved.find("\r\n" + std::string(20, 'b') + "\r\n"), std::string::npos);
}

// Guards against losing the merged entries: "ConfigEx.cfg" was deleted before the save.
TEST_F(StartupTest, ConfigExStaysWhenTheMergeCannotBeSaved)
{
    platform::MakeFolders(cfg + "Config.cfg"); // a folder where the file should go
    Write(prog + "ConfigEx.cfg", "S:B:2\r\n");
    Load();
    // The merged value still counts for this run although it could not be written.
    EXPECT_EQ(Get("S", "B"), "2");
    EXPECT_TRUE(platform::FileExists(prog + "ConfigEx.cfg"));
}

TEST_F(StartupTest, AFailedMergeSaveLeavesConfigFixAsItWas)
{
    // guards against the shutdown save writing the whole store over "Config.fix"
    platform::MakeFolders(cfg + "Config.cfg"); // a folder where the file should go
    Write(prog + "Config.fix", "S:C:3\r\n");
    Load();
    // Gives the store a value that would show up in the .fix file if the shutdown saved to the
    // wrong path.
    system.WriteCfgStr("Late", "Key", "v");
    system.ShutDown();
    EXPECT_EQ(platform::ReadWholeFile(prog + "Config.fix"), "S:C:3\r\n");
}

TEST_F(StartupTest, EmptyCommandLineUsesTheProgramFolder)
{
    Write(prog + "Config.cfg", "S:A:prog\r\n");
    // An empty command line names no folder, so the configuration is taken from the program folder
    // instead of cfg.
    system.LoadSettings("");
    EXPECT_EQ(system.GetConfigFolder(), prog);
    EXPECT_EQ(Get("S", "A"), "prog");
}

// The save temporaries directly in folder.
std::vector<std::string> SaveTemps(const std::string& folder)
{
    std::vector<std::string> names;
    for (const std::string& name : platform::FolderNames(folder))
        if (platform::IsSaveTemp(name))
            names.push_back(name);
    return names;
}

// A process that has begun a save of target and waits to be killed, as one killed part way
// through its save would be; its pid once its temporary is there.
pid_t StartedSave(const std::string& target)
{
    // The child sends one byte through this pipe once its temporary exists, so the parent doesn't
    // look at the folder too early.
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0)
    {
        // The pattern is made after the fork because the name carries the process that saves,
        // which must be the child. mkstemp fills in the end of the name in place, hence the
        // writable string.
        std::string temporary = platform::SaveTempPattern(target);
        ::close(::mkstemp(temporary.data()));
        ::close(ready[0]);
        if (::write(ready[1], "1", 1) != 1)
            ::_exit(1);
        // The child must not return into the test program, so it sleeps until a signal ends it.
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char mark = 0;
    // With the parent's own write end closed, read returns 0 if the child ends without sending its
    // byte, instead of waiting forever.
    const bool started = child > 0 && ::read(ready[0], &mark, 1) == 1;
    ::close(ready[0]);
    return started ? child : -1;
}

// Waiting for the child matters as much as the signal: until it is reaped its process id still
// exists, and a check for a running process would find it.
void Kill(pid_t child)
{
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

// Guards against temporaries of killed saves judged by their time: one written in the last
// seconds before a start survived it. They are known by the process their name gives.
TEST_F(StartupTest, TemporariesOfEndedProcessesAreRemovedAndNothingElse)
{
    // The ending names no process, so nothing shows that its save is still running.
    Write(cfg + "Default.dsk.tmp-ZZ9zz9", "x"); // an earlier version's
    Write(cfg + "Default.dsk.backup", "x");
    Write(cfg + "Notes.tmp-abc", "x");
    // This process's own, as while it saves.
    std::string own = platform::SaveTempPattern(cfg + "Default.dsk");
    ::close(::mkstemp(own.data()));
    const pid_t saving = StartedSave(cfg + "Config.cfg");
    ASSERT_GT(saving, 0);
    Load();
    // The two left are this process's own and the child's, as both processes are running. The one
    // without a process in its name is gone.
    EXPECT_EQ(SaveTemps(cfg).size(), 2u) << "the running save's temporary stays";
    Kill(saving);

    // With the child ended and reaped, the same start-up work now removes its temporary as well,
    // and only this process's own stays.
    Load();
    EXPECT_EQ(SaveTemps(cfg), std::vector<std::string>{std::string(platform::BaseName(own))});
    EXPECT_TRUE(platform::FileExists(cfg + "Default.dsk.backup"));
    EXPECT_TRUE(platform::FileExists(cfg + "Notes.tmp-abc"));
    ::unlink(own.c_str());
}

// Guards against temporaries of exports to other folders left for good: only the
// configuration folder was swept.
TEST_F(StartupTest, ExportsKilledInAnotherFolderLeaveNoTemporaryAfterTheNextStart)
{
    // Done before the fork, so that the child starts with a copy of a loaded system, as an
    // exporting program would have.
    Load();
    const std::string exports = temp.Path() + "exports/";
    platform::MakeFolders(exports);
    // Saves killed where they happen to be, until one has left its temporary.
    const std::string bytes(1 << 20, 'x');
    // A kill can land when no temporary exists, for example just after one was renamed to its
    // final name, so the attempt is repeated up to 50 times.
    for (int round = 0; round < 50 && SaveTemps(exports).empty(); ++round)
    {
        const pid_t child = ::fork();
        if (child == 0)
        {
            // The child saves the same 1 MiB file over and over until it is killed. The size keeps
            // each temporary in the folder long enough to be seen.
            for (;;)
                platform::SaveFileAtomic(exports + "orders.csv", bytes);
        }
        ASSERT_GT(child, 0);
        // The limit keeps the test from hanging when the child never gets a temporary made.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (SaveTemps(exports).empty() && std::chrono::steady_clock::now() < end)
            std::this_thread::yield();
        Kill(child);
    }
    // Without a leftover the check after the next load would pass without testing anything.
    ASSERT_FALSE(SaveTemps(exports).empty());
    Load();
    EXPECT_TRUE(SaveTemps(exports).empty());
}

TEST_F(StartupTest, OrderLogIsOpenAfterStartUpEvenWithoutALogFolder)
{
    Load();
    st_OrderEvent event{};
    event.OrderID = 77;
    // The log folder was not made by this test, so the event can only be read back if start-up
    // created it and opened the log.
    system.WriteOrdLog(event);
    auto events = CSystem::ReadOrdLog(cfg + "Log/090305OrdLog.LOA");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].OrderID, 77);
}

TEST_F(StartupTest, LongLivedObjectsAreCreatedFromTheConfiguration)
{
    // One configuration with something for each of the objects: an alert, an order and its group,
    // a special symbol, ECN codes, a bridge and two plug-ins. The numbers in the section names are
    // the ids checked below.
    Write(cfg + "Config.cfg", "ALERT4:ALERTNAME:High\r\nALERT4:SEC:IBM,17,9\r\n"
                              "PDO3:PDONAME:Buy100\r\nPDOGP2:PDOGPNAME:Morning\r\n"
                              "SpecMain:QQQ:1\r\nECNLST:ECN:ARCA,ISLD\r\n"
                              "Quorlane:flag:1\r\nQuorlane:DLL:/opt/bridge.so\r\n"
                              "PELPLUGIN:0:/p/a.so\r\nPELPLUGIN:2:/p/c.so\r\n");
    Write(cfg + "keys.htk", "Ctrl+B:Buy:Buy=Bid\r\n");
    // Adds the line that names the hot key file. The old text is read before Write is entered, and
    // so before the file is emptied for writing.
    Write(cfg + "Config.cfg",
          platform::ReadWholeFile(cfg + "Config.cfg") + "HOTKEY:FILE:keys.htk\r\n");
    Load();

    ASSERT_NE(system.GetAlertManager(), nullptr);
    EXPECT_EQ(CAlertManager::GetInstance(), system.GetAlertManager());
    st_Alert* alert = system.GetAlertManager()->GetAlert(4);
    ASSERT_NE(alert, nullptr);
    EXPECT_STREQ(alert->name, "High");
    // The value "IBM,17,9" is split into symbol, flags and action id.
    EXPECT_STREQ(alert->symbol, "IBM");
    EXPECT_EQ(alert->flags, 17);
    EXPECT_EQ(alert->actionId, 9);
    // New ids start one above the highest loaded, here 4 + 1.
    EXPECT_EQ(system.GetAlertManager()->NextId(), 5);

    ASSERT_NE(system.GetPerDefOrderManager(), nullptr);
    EXPECT_NE(system.GetPerDefOrderManager()->GetOrder(3), nullptr);
    EXPECT_NE(system.GetPerDefOrderManager()->GetGroup(2), nullptr);
    EXPECT_EQ(system.GetPerDefOrderManager()->NewOrderId(), 4);

    ASSERT_NE(MarketInfoStore, nullptr);
    EXPECT_TRUE(MarketInfoStore->IsSpecMain("QQQ"));
    EXPECT_TRUE(system.IsEcnCode("ISLD"));
    EXPECT_STREQ(system.GetHotKeyMap().store.GetKey("Ctrl+B"), "Buy=Bid");
    // The bridge comes before the plug-ins, and the missing plug-in number 1 does not end the
    // list: number 2 is still loaded.
    EXPECT_EQ(hooks.calls, (std::vector<std::string>{"bridge /opt/bridge.so", "plugin /p/a.so",
                                                     "plugin /p/c.so"}));

    // The static instance pointers must be cleared along with the system's own, or later callers
    // would reach destroyed objects.
    system.ShutDown();
    EXPECT_EQ(system.GetAlertManager(), nullptr);
    EXPECT_EQ(CAlertManager::GetInstance(), nullptr);
    EXPECT_EQ(CPerDefOrderManager::GetInstance(), nullptr);
    EXPECT_EQ(MarketInfoStore, nullptr);
    EXPECT_EQ(system.GetVoice(0), nullptr);
}

// Guards against what the trader made reaching the file only at a normal exit: a commit
// writes the whole store at once, and a plain write (a server's route list) waits for one.
TEST_F(StartupTest, ACommitWritesTheStoreAtOnceAndAPlainWriteDoesNot)
{
    Load();
    const std::string file = cfg + "Config.cfg";
    system.WriteCfgStr("Routes", "Q", "SIMX");
    // Waiting first gives the check below its meaning: a commit that was still on its way could
    // otherwise write the route afterwards.
    GetSystem().WaitCfgCommitted();
    EXPECT_EQ(platform::ReadWholeFile(file).find("Routes:Q:SIMX"), std::string::npos);

    st_Alert alert;
    alert.id = 3;
    std::snprintf(alert.name, sizeof alert.name, "made");
    // Saving an alert also commits, and a commit writes the whole store, so the route waiting from
    // before reaches the file with it.
    alert.SaveCfg();
    GetSystem().WaitCfgCommitted();
    const std::string saved = platform::ReadWholeFile(file);
    EXPECT_NE(saved.find("ALERT3:ALERTNAME:made\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("Routes:Q:SIMX\r\n"), std::string::npos) << saved;

    // Deleting commits too: the alert is gone from the file without any other save.
    alert.DeleteCfg();
    GetSystem().WaitCfgCommitted();
    EXPECT_EQ(platform::ReadWholeFile(file).find("ALERT3:"), std::string::npos);
}

// Guards against a batch losing its commits, or an early End leaving them unwritten behind a
// prompt: the commits inside a batch are written once the last batch closes.
TEST_F(StartupTest, CommitsInsideABatchAreWrittenWhenTheLastBatchCloses)
{
    Load();
    const std::string file = cfg + "Config.cfg";
    st_Alert alert;
    alert.id = 4;
    std::snprintf(alert.name, sizeof alert.name, "batched");
    {
        // Batches nest. The end of the inner one must not write, because the outer one is still
        // open.
        CfgCommitBatch outer;
        {
            CfgCommitBatch inner;
            alert.SaveCfg();
        }
        // This returns although a commit is being held back, so it does not wait for open batches.
        GetSystem().WaitCfgCommitted();
        EXPECT_EQ(platform::ReadWholeFile(file).find("ALERT4:"), std::string::npos);
        // Ends the batch before its scope does, so the write happens here and not at the closing
        // brace.
        outer.End();
        GetSystem().WaitCfgCommitted();
        EXPECT_NE(platform::ReadWholeFile(file).find("ALERT4:ALERTNAME:batched\r\n"),
                  std::string::npos);
    }
    // A batch with no commit in it writes nothing, and commits after it go out at once again.
    {
        CfgCommitBatch empty;
    }
    alert.DeleteCfg();
    GetSystem().WaitCfgCommitted();
    EXPECT_EQ(platform::ReadWholeFile(file).find("ALERT4:"), std::string::npos);
}

TEST_F(StartupTest, ShutDownSavesTheConfiguration)
{
    Load();
    // A plain write with no commit after it, which leaves the shutdown as the one to save it.
    system.WriteCfgStr("Late", "Key", "v");
    system.ShutDown();
    EXPECT_NE(platform::ReadWholeFile(cfg + "Config.cfg").find("Late:Key:v\r\n"),
              std::string::npos);
}

// ---- global settings: present, absent and malformed values ----

struct SettingRow
{
    // Also the last part of the test's name, so it has to be unique within the table.
    const char* name;
    std::vector<std::array<const char*, 3>> entries; // id, key, value
    // Turns the settings under test into one text, so rows about different types can share a table
    // and a comparison.
    std::function<std::string(CSystem&)> read;
    const char* expected;
};

// Puts the four results of the heartbeat entry in one text: seconds, missed beats, session flags
// and reconnect time in milliseconds. The flags come from the system and not from the settings.
std::string HeartBeat(CSystem& s)
{
    const GlobalSettings& g = s.GetSettings();
    return std::to_string(g.heartBeatSeconds) + "," + std::to_string(g.heartBeatMissed) + "," +
           std::to_string(s.GetSessionFlags()) + "," + std::to_string(g.reconnectMs);
}

std::string Aging(CSystem& s)
{
    const GlobalSettings& g = s.GetSettings();
    char text[64];
    // %g drops trailing zeros, so an entry of 0.10 is expected as 0.1.
    std::snprintf(text, sizeof text, "%d,%g,%d", g.agingFlags, g.agingOffset, g.agingLimit);
    return text;
}

// Every colour is followed by a comma, the last one too, which is why the expected texts end in
// one.
std::string Colours(CSystem& s)
{
    std::string text;
    for (auto c : s.GetSettings().buttonColors)
        text += std::to_string(c) + ",";
    return text;
}

// Combines the start-up fixture with the table's rows, so each row gets its own folders and its
// own system.
class GlobalSetting : public StartupTest, public ::testing::WithParamInterface<SettingRow>
{
};

TEST_P(GlobalSetting, ReadsAsExpected)
{
    // The values go straight into the store and not through a file, which lets the load that
    // follows read them as if they had been there already.
    for (const auto& [id, key, value] : GetParam().entries)
        system.WriteCfgStr(id, key, value);
    Load();
    EXPECT_EQ(GetParam().read(system), GetParam().expected);
}

// Absent entries give the defaults, and so does a malformed one as a whole: "x|4|1|9" keeps
// nothing of its valid parts. Short entries replace only what they contain, so "20" changes the
// seconds alone. Values out of range are replaced: in "300|4|7|1" the 300 becomes 10, the flags 7
// become 3 and the reconnect time 1 becomes 5000 ms, whereas 30 is accepted and becomes 30000.
INSTANTIATE_TEST_SUITE_P(
    Table, GlobalSetting,
    ::testing::Values(
        SettingRow{"HeartBeatAbsent", {}, HeartBeat, "5,3,0,5000"},
        SettingRow{"HeartBeatClamped",
                   {{"Connection", "HeartBeat", "300|4|7|1"}},
                   HeartBeat,
                   "10,4,3,5000"},
        SettingRow{"HeartBeatShort", {{"Connection", "HeartBeat", "20"}}, HeartBeat, "20,3,0,5000"},
        SettingRow{"HeartBeatMalformed",
                   {{"Connection", "HeartBeat", "x|4|1|9"}},
                   HeartBeat,
                   "5,3,0,5000"},
        // 0 means no heartbeats: it stays 0; 1 to 4 are not accepted and become 10.
        SettingRow{
            "HeartBeatOff", {{"Connection", "HeartBeat", "0|0|0|5"}}, HeartBeat, "0,0,0,5000"},
        SettingRow{"HeartBeatTooShort",
                   {{"Connection", "HeartBeat", "4|3|0|5"}},
                   HeartBeat,
                   "10,3,0,5000"},
        SettingRow{"HeartBeatReconnect",
                   {{"Connection", "HeartBeat", "6|2|0|30"}},
                   HeartBeat,
                   "6,2,0,30000"},
        SettingRow{"QuotesFlagAbsent", {}, Aging, "0,0.05,20"},
        SettingRow{"QuotesFlagWhole", {{"QUOTESFLAG", "", "1,0.10,30"}}, Aging, "1,0.1,30"},
        SettingRow{"QuotesFlagPartial", {{"QUOTESFLAG", "", "1"}}, Aging, "1,0.05,20"},
        SettingRow{"ButtonColoursPartial",
                   {{"TradeWnd", "BtnColor", "255,65280"}},
                   Colours,
                   "255,65280,8421631,255,65535,"},
        SettingRow{"ButtonColoursAbsent", {}, Colours, "65280,65535,8421631,255,65535,"},
        SettingRow{
            "PanicRouteAbsent", {}, [](CSystem& s) { return s.GetSettings().panicRoute; }, "ARCAM"},
        SettingRow{"PanicRouteCut",
                   {{"PANIC", "ROUTE", "ABCDEFGHIJKL"}},
                   [](CSystem& s) { return s.GetSettings().panicRoute; },
                   "ABCDEFGHI"},
        SettingRow{"IsbNumAbsentIsZero",
                   {},
                   [](CSystem& s) { return std::to_string(s.GetSettings().isbNum); },
                   "0"},
        SettingRow{"BrandColoursAbsentAreZero",
                   {{"L2Color", "Brand3", "255"}},
                   [](CSystem& s) {
                       // Number 0 has no entry and must read as 0, while number 3 shows that each
                       // entry lands in its own place.
                       return std::to_string(s.GetSettings().l2Brands[0]) + "," +
                              std::to_string(s.GetSettings().l2Brands[3]);
                   },
                   "0,255"},
        SettingRow{"PositionTitles",
                   {{"POSWND", "Title1", "Shorts"}},
                   [](CSystem& s) {
                       // A title without an entry is made from its number, and the one that is set
                       // replaces it.
                       return s.GetSettings().posWndTitles[0] + "," +
                              s.GetSettings().posWndTitles[1];
                   },
                   "Position 0,Shorts"},
        SettingRow{"PriceRangeDoubles",
                   {{"DEFORDPRG", "Pcent", "2.5"}, {"DEFORDPRG", "Dollar", "junk"}},
                   [](CSystem& s) {
                       char text[32];
                       // The percent is read as written, and the text "junk" gives 0 for the
                       // dollar range.
                       std::snprintf(text, sizeof text, "%g,%g", s.GetSettings().priceRangePercent,
                                     s.GetSettings().priceRangeDollar);
                       return std::string(text);
                   },
                   "2.5,0"},
        SettingRow{"DefaultOrdersPerMarket",
                   {{"DEFORDQ", "Global", "200,ARCAL,A,-5,1234"}, {"DEFORDN", "Global", "1,2"}},
                   [](CSystem& s) {
                       // An order text with only two of its parts is not taken in part: it formats
                       // just like the market that has no entry.
                       return s.GetSettings().defOrdQ.Format() + "|" +
                              s.GetSettings().defOrdN.Format() + "|" +
                              s.GetSettings().defOrdO.Format();
                   },
                   "200,ARCAL,A,-5,1234|-1,,,,-1|-1,,,,-1"},
        SettingRow{"SystemFlagSwitchesTheLogFile",
                   {{"System", "Flag", "2"}},
                   [](CSystem& s) {
                       // The flag is seen through its effect: with 2 set, the log file exists
                       // after the load.
                       return std::to_string(platform::FileExists(s.GetPath(3, "Log.txt")));
                   },
                   "1"},
        SettingRow{"NoticePromptOffToday",
                   {{"MSGNOPROMPT", "", "2009,3,5"}},
                   [](CSystem& s) { return std::to_string(s.GetSettings().noticePromptAllowed); },
                   "0"},
        SettingRow{"NoticePromptOnAfterADay",
                   {{"MSGNOPROMPT", "", "2009,3,4"}},
                   [](CSystem& s) { return std::to_string(s.GetSettings().noticePromptAllowed); },
                   "1"},
        SettingRow{"NoticePromptMalformed",
                   {{"MSGNOPROMPT", "", "today"}},
                   [](CSystem& s) { return std::to_string(s.GetSettings().noticePromptAllowed); },
                   "1"}),
    [](const auto& row) { return std::string(row.param.name); });

// ---- ECN list and socket error texts ----

TEST_F(StartupTest, EcnListKeepsEachCodeOnceInItsOrderThroughLoadAndSave)
{
    // The second ARCA is dropped and the first keeps its place.
    system.WriteCfgStr("ECNLST", "ECN", "ARCA,ISLD,ARCA");
    system.LoadEcnList();
    EXPECT_EQ(system.GetEcnCodes(), (std::vector<std::string>{"ARCA", "ISLD"}));
    system.SaveEcnList();
    // The saved text ends in a comma, and the round trips below begin from that form.
    EXPECT_EQ(Get("ECNLST", "ECN"), "ARCA,ISLD,");
    // Round trips change nothing (the list once came back reversed from every save).
    system.WriteCfgStr("ECNLST", "ECN", "NSDQ,ARCA,ISLD,BATS,");
    for (int trip = 0; trip < 3; ++trip)
    {
        system.LoadEcnList();
        system.SaveEcnList();
        EXPECT_EQ(Get("ECNLST", "ECN"), "NSDQ,ARCA,ISLD,BATS,") << trip;
    }
    // A code can also be asked for as a number, with the first letter in the lowest byte and the
    // fourth in the highest.
    EXPECT_TRUE(system.IsEcnCode('I' | 'S' << 8 | 'L' << 16 | 'D' << 24));
    EXPECT_FALSE(system.IsEcnCode("BRUT"));

    system.WriteCfgStr("ECNLST", "ECN", "ARCA,,ISLD");
    system.LoadEcnList();
    // An empty item ends the list, so the code behind the two commas is not read.
    EXPECT_EQ(system.GetEcnCodes(), (std::vector<std::string>{"ARCA"}));
}

// A Linux error number is first translated to its Windows counterpart, and the text is then looked
// up by that. The two steps are separate calls, and a Linux number passed straight to the lookup
// would not be the number it expects.
TEST(SockErrText, LinuxErrorsShowTheWindowsTexts)
{
    EXPECT_STREQ(CSystem::GetSockErrText(CSystem::ToWinSockError(ECONNRESET)),
                 "The virtual circuit was reset by the remote side. ");
    EXPECT_STREQ(CSystem::GetSockErrText(CSystem::ToWinSockError(EADDRINUSE)),
                 "The specified address is already in use. (See the SO_REUSEADDR socket option "
                 "under SetSockOpt.)");
    EXPECT_STREQ(CSystem::GetSockErrText(CSystem::ToWinSockError(ENOTCONN)),
                 "The socket is not connected (SOCK_STREAM only).");
    EXPECT_STREQ(CSystem::GetSockErrText(CSystem::ToWinSockError(ECONNREFUSED)),
                 "Can't connect to server!");
    // Code 0 gives the same text as a refused connection.
    EXPECT_STREQ(CSystem::GetSockErrText(0), "Can't connect to server!");
}

TEST_F(StartupTest, VoicesPutOffUntilThePaintAreMadeByTheFirstSpeechAndKeepOneSetMeanwhile)
{
    // Keeps the work that makes the voices waiting, as it is in the program before its first
    // paint.
    hooks.holdPutOff = true;
    Load();
    ASSERT_EQ(hooks.putOff.size(), 1u);
    platform::SpokenTexts spoken;
    // Slot 1 gets a voice of the test's own that records the texts it is given and sends its sound
    // to a silent sink. The voices made later must not replace it.
    system.SetVoice(1, std::make_unique<platform::SpeechVoice>(platform::MakeSilentSink(8000),
                                                               spoken.Synthesizer()));
    // Speech before the paint is not lost: the voices are made for it.
    EXPECT_EQ(system.SpeakAlert("Ask", platform::SpeechVoice::kAsync, -1), 1);
    // The speech runs asynchronously, so the text may arrive after SpeakAlert has returned.
    ASSERT_TRUE(spoken.WaitFor(1, 10000));
    EXPECT_EQ(spoken.Texts(), std::vector<std::string>{"Ask"});
    // Nobody set this slot, so the voice in it was made by the first speech.
    platform::SpeechVoice* general = system.GetVoice(0);
    ASSERT_NE(general, nullptr);
    // The put-off work coming after changes neither.
    platform::SpeechVoice* alerts = system.GetVoice(1);
    // The held work now finds both voices in place and must keep the same objects, since callers
    // may still hold pointers to them.
    hooks.putOff.front()();
    EXPECT_EQ(system.GetVoice(0), general);
    EXPECT_EQ(system.GetVoice(1), alerts);
    // Nor does it after a shutdown.
    system.ShutDown();
    // Running it once more must not make voices for a system that has already been shut down.
    hooks.putOff.front()();
    EXPECT_EQ(system.GetVoice(0), nullptr);
}

TEST_F(StartupTest, SpeechCommandsReachTheVoices)
{
    EXPECT_EQ(system.Speak("x", 1, -1), 0); // no voice yet
    EXPECT_EQ(system.SpeakAlert("x", 1, -1), 0);
    Load();
    ASSERT_NE(system.GetVoice(0), nullptr);
    // With -1 as the last argument the call is about the text, and a null text is refused with -1.
    EXPECT_EQ(system.Speak(nullptr, 1, -1), -1);
    EXPECT_EQ(system.Speak("Bid", 1, -1), 1);
    // Other values of the last argument are commands that need no text: 0 pauses the voice and 1
    // resumes it.
    EXPECT_EQ(system.Speak(nullptr, 0, 0), 0);
    EXPECT_TRUE(system.GetVoice(0)->IsPaused());
    EXPECT_EQ(system.Speak(nullptr, 0, 1), 0);
    EXPECT_FALSE(system.GetVoice(0)->IsPaused());
    // 7 is not a known command and gives -2, even though a text was passed.
    EXPECT_EQ(system.Speak("x", 0, 7), -2);
    EXPECT_EQ(system.SpeakAlert("Ask", 3, -1), 1);
}

} // namespace
