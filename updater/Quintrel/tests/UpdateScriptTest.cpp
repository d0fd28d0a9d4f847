/*
 * Checks how an update script is turned into the session's lists, and how file times are
 * converted. Each ScriptParse row builds a fresh ScriptFolder and session, parses its script
 * without any server being started, flattens the resulting lists into text with Dump and compares
 * that text and the message boxes with the row. Refused rows put good lines before the bad one and
 * expect an empty dump, which shows that a script is taken whole or not at all.
 */
#include "CUpdateSession.h"
#include "UpdateFixture.h"

#include <fcntl.h>

namespace quintrel::test {
namespace {

using Strings = std::vector<std::string>;

// The program folder the scripts are checked against: pelmora 1.9.9.9, app2 2.0.0.0, a file
// without a version block, and old.dat written at kScriptTime.
class ScriptFolder
{
public:
    ScriptFolder()
    {
        CopyWithVersion(StandInProgram(), folder / "pelmora", "1.9.9.9");
        CopyWithVersion(StandInProgram(), folder / "app2", "2.0.0.0");
        platform::WriteWholeFile(folder / "plain.txt", "text");
        platform::WriteWholeFile(folder / "old.dat", "old");
        // Set after the file is written, since writing sets the time to now. UTIME_OMIT leaves the
        // access time alone.
        struct timespec times[2] = {{0, UTIME_OMIT}, FileTimeToTimespec(kScriptTime)};
        ::utimensat(AT_FDCWD, (folder / "old.dat").c_str(), times, 0);
    }

    platform::TempFolder folder;
};

std::string Dump(const CUpdateSession& session)
{
    std::string dump;
    auto add = [&dump](const std::string& line) { dump += line + "\n"; };
    for (const auto& [key, item] : session.LoadedFileMap())
    {
        // The unsigned difference wraps and the cast brings it back: one tick before kScriptTime
        // becomes -1 and prints as T-1. A time of 0 prints as a plain 0, which keeps it apart from
        // T0.
        auto offset = static_cast<int64_t>(item.fileTime - kScriptTime);
        std::string time = item.fileTime == 0 ? "0" : "T" + std::to_string(offset);
        // Key and path can differ: for sub\new.txt the key is sub/new.txt, while the path keeps
        // the script's backslash.
        add("fetch " + key + " " + item.command + " " + item.path + " " + time);
    }
    for (const auto& path : session.AddFileList())
        add("addfile " + path);
    for (const auto& item : session.AddKeyList())
        add("addkey " + item);
    for (const auto& item : session.DelKeyList())
        add("delkey " + item);
    for (const auto& item : session.ModifyKeyList())
        add("modifykey " + item);
    for (const auto& path : session.DelFileList())
        add("delfile " + path);
    for (const auto& line : session.RunLines())
        add("run " + line);
    // Not read from the session, so a value left set by an earlier row in the same process would
    // show up in this dump.
    if (!FinisherCmdLine.empty())
        add("finisher " + FinisherCmdLine);
    return dump;
}

struct ScriptRow
{
    const char* name;
    std::string script;
    std::string dump; // with file times relative to kScriptTime
    Strings boxes;
};

// googletest finds this by argument-dependent lookup and prints the row's name instead of the
// bytes of the struct.
void PrintTo(const ScriptRow& row, std::ostream* out)
{
    *out << row.name;
}

class ScriptParse : public testing::TestWithParam<ScriptRow>
{
};

// The boxes also say which result is due: a row without boxes must parse with 1, a row with one
// must be refused with 0.
TEST_P(ScriptParse, FillsTheListsOrRefusesTheWholeScript)
{
    const ScriptRow& row = GetParam();
    ScriptFolder program;
    auto frontEnd = std::make_shared<RecordingFrontEnd>();
    CUpdateSession session("u", "p", "", "127.0.0.1", 1, 0, frontEnd, program.folder.Path());
    // Each refused script begins with good lines, which must not be kept either.
    EXPECT_EQ(session.ParseScript(row.script.c_str()), row.boxes.empty() ? 1 : 0);
    EXPECT_EQ(Dump(session), row.dump);
    EXPECT_EQ(frontEnd->Boxes(), row.boxes);
}

// Offsets are in FILETIME ticks of 100 ns. A negative one wraps in the cast and again in the sum,
// so T(-1) is kScriptTime - 1.
std::string T(int offset)
{
    return std::to_string(kScriptTime + static_cast<uint64_t>(offset));
}

// One line that fills the fetch map and one that sets the finisher, so a refusal has to undo both
// kinds.
const std::string kGood = "UpdateFile good.so " + T(0) + "\r\nrunandquit sarnick\r\n";

// shown is the text expected after "Invalid path:". It is mostly the path as written, but the
// whole line when a word, the line or a version part breaks its limit: "UpdateFile" and 90 more
// letters make a word of 100, one over 99.
ScriptRow Refused(const char* name, const std::string& line, const std::string& shown)
{
    return {name, kGood + line + "\r\n", "", {"Serious error, Invalid path:" + shown}};
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ScriptParse,
    testing::Values(
        ScriptRow{"CommandWordsInAnyCase",
                  "addkey Config.cfg A:B:1\r\nADDKEY Config.cfg A:C:2\n\n  AdDkEy\tConfig.cfg "
                  "\tA:D:3  \rdelkey Config.cfg A:B:\rMODIFYKEY sub\\x.cfg A:B:9\r\n"
                  "DELFILE sub\\old.dll\r\nUPDATEFILE a.so " +
                      T(5) + "\r\n",
                  "fetch a.so UPDATEFILE a.so T5\naddkey Config.cfg A:B:1\naddkey Config.cfg "
                  "A:C:2\naddkey Config.cfg \tA:D:3\ndelkey Config.cfg A:B:\nmodifykey sub\\x.cfg "
                  "A:B:9\ndelfile sub/old.dll\n",
                  {}},
        ScriptRow{"RunAndQuitIsNeverARunLine",
                  "runandquit sarnick\r\nrun tools/mark\r\nRUNANDQUIT quintrel2\r\nrun2\r\n",
                  "run tools/mark\nrun 2\nfinisher quintrel2\n",
                  {}},
        ScriptRow{
            "UnknownLine", kGood + "copy a b\r\n", "", {"Serious error, Unknown command:copy a b"}},
        ScriptRow{"UpdateIfNewExeByVersion",
                  "updateIfNewEXE pelmora " + T(0) + " 2.0.0.0\r\nupdateIfNewEXE app2 " + T(0) +
                      " 2.0.0.0\r\nupdateIfNewEXE plain.txt " + T(0) +
                      " 2.0.0.0\r\nupdateIfNewEXE missing " + T(0) + " 0.0.0.1\r\n",
                  "fetch missing updateIfNewEXE missing T0\nfetch pelmora updateIfNewEXE pelmora "
                  "T0\nfetch plain.txt updateIfNewEXE plain.txt T0\n",
                  {}},
        ScriptRow{"UpdateIfNewFileByTime",
                  "updateIfNewFile old.dat " + T(0) + "\r\nupdateIfNewEXE old.dat:" + T(0) +
                      "\r\nupdateIfNewFile plain.txt 0\r\nupdateIfNewFile later.dat " + T(0) +
                      "\r\nupdateIfNewEXE app2 " + T(0) + " 0.0.0.0\r\n",
                  "fetch later.dat updateIfNewFile later.dat T0\n",
                  {}},
        ScriptRow{"AddFileAlwaysDownloads",
                  "AddFile old.dat " + T(-1) + "\r\nAddFile sub\\new.txt\r\n",
                  "fetch old.dat AddFile old.dat T-1\nfetch sub/new.txt AddFile sub\\new.txt 0\n"
                  "addfile old.dat\naddfile sub/new.txt\n",
                  {}},
        ScriptRow{"APathNamedTwiceKeepsTheLaterRecord",
                  "UpdateFile sub\\a.so " + T(1) + "\r\nUpdateFile sub/a.so " + T(2) + "\r\n",
                  "fetch sub/a.so UpdateFile sub/a.so T2\n",
                  {}},
        Refused("AbsolutePath", "UpdateFile /etc/passwd 1", "/etc/passwd"),
        Refused("AbsoluteBackslashPath", "UpdateFile \\etc\\passwd 1", "\\etc\\passwd"),
        Refused("ParentSegment", "UpdateFile sub\\..\\..\\x 1", "sub\\..\\..\\x"),
        Refused("DotSegment", "UpdateFile ./x 1", "./x"),
        Refused("EmptySegment", "UpdateFile a//x 1", "a//x"),
        Refused("Dash", "UpdateFile a-b.so 1", "a-b.so"),
        Refused("ControlCharacter", "DelFile a\x01z", "a\x01z"),
        Refused("TheMarker", "UpdateFile failinfo.txt 1", "failinfo.txt"),
        Refused("UnderTheUpdateFolder", "UpdateFile update\\x 1", "update\\x"),
        Refused("MissingPath", "UpdateFile", ""), Refused("DelFileOutside", "DelFile ../x", "../x"),
        Refused("ConfigurationOutside", "AddKey ../Config.cfg A:B:C", "../Config.cfg"),
        Refused("RunOutside", "run /bin/sh", "/bin/sh"),
        Refused("RunAndQuitWithAParameter", "runandquit sarnick 12", "sarnick 12"),
        Refused("PathOver99", "UpdateFile " + std::string(100, 'p') + " 1",
                "UpdateFile " + std::string(100, 'p') + " 1"),
        Refused("WordOver99", "UpdateFile" + std::string(90, 'x') + " a 1",
                "UpdateFile" + std::string(90, 'x') + " a 1"),
        Refused("LineOver1023", "UpdateFile a 1 1.0.0.0 " + std::string(1010, 'z'),
                "UpdateFile a 1 1.0.0.0 " + std::string(1010, 'z')),
        Refused("VersionPartOver65535", "updateIfNewEXE a 1 1.65536.0.0",
                "updateIfNewEXE a 1 1.65536.0.0"),
        Refused("NegativeVersionPart", "updateIfNewEXE a 1 1.0.-1.0",
                "updateIfNewEXE a 1 1.0.-1.0"),
        ScriptRow{"EleventhRunLine",
                  kGood +
                      [] {
                          std::string lines;
                          // Makes run tool0 to run tool10. The first ten fit, and the eleventh
                          // refuses the whole script, so the dump is empty.
                          for (int i = 0; i < 11; ++i)
                              lines += "run tool" + std::to_string(i) + "\r\n";
                          return lines;
                      }(),
                  "",
                  {"Serious error, Invalid path:run tool10"}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(FileTime, ConvertsToUnixTimeAndBackExactly)
{
    struct Row
    {
        uint64_t fileTime;
        long long seconds;
        long nanos;
    };
    // FILETIME counts 100 ns ticks from 1601, so the Unix epoch is 116444736000000000. kScriptTime
    // lies 15778368000000000 ticks later, which is 1577836800 seconds. One tick before the epoch
    // must give second -1 with 999999900 ns, because tv_nsec may not be negative.
    for (Row row : {Row{116444736000000000ULL, 0, 0}, Row{kScriptTime + 1, 1577836800, 100},
                    Row{116444735999999999ULL, -1, 999999900}, Row{0, -11644473600LL, 0}})
    {
        struct timespec time = FileTimeToTimespec(row.fileTime);
        EXPECT_EQ(time.tv_sec, row.seconds) << row.fileTime;
        EXPECT_EQ(time.tv_nsec, row.nanos) << row.fileTime;
        EXPECT_EQ(TimespecToFileTime(time), row.fileTime);
    }
    // Times outside the FILETIME range are clamped: before 1601, which is -11644473600 seconds, to
    // 0, and too late to the largest value, with no wrap-around.
    EXPECT_EQ(TimespecToFileTime({-20000000000LL, 0}), 0u);
    EXPECT_EQ(TimespecToFileTime({INT64_MAX, 0}), UINT64_MAX);
}

} // namespace
} // namespace quintrel::test
