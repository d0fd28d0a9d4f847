/*
 * Checks a configuration store from three sides: its file format byte for byte, the contents and
 * order of its entries, and when and where it is saved. A typical test writes or saves a file in a
 * TempFolder, passes it through a CCfgFile and compares a dump, a value with its length, or the
 * raw file bytes. The folder is declared before the stores that use it, because locals are
 * destroyed in reverse order and a store may still save in its destructor. Two tests use the
 * process-wide store, which outlives a test until Tovalin_Shutdown frees it.
 */
#include "CCfgFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Owns a new folder for one test and deletes it with everything in it at the end of the scope, so
// tests never see each other's files.
class TempFolder
{
public:
    TempFolder()
    {
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // string and not a literal.
        std::string pattern = (fs::temp_directory_path() / "tovalin-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
    }
    ~TempFolder() { fs::remove_all(m_path); }
    std::string File(const std::string& name) const { return (m_path / name).string(); }

private:
    fs::path m_path;
};

// Binary mode keeps CR LF as two bytes for the exact comparisons. A file that cannot be opened
// gives an empty string.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    // The unnamed stream is closed at the end of this statement, so the bytes are in the file
    // before a test reads it.
    std::ofstream(path, std::ios::binary) << bytes;
}

// The store's contents in its own order, one "ID|KEY|VALUE" line per entry.
std::string Dump(CCfgFile& cfg)
{
    std::string out;
    const char *id, *key, *value;
    for (CfgPosition pos = cfg.EnumFirst(&id, &key, &value); pos;
         pos = cfg.EnumNext(pos, &id, &key, &value))
    {
        // The value is appended as a C string and ends at its first NUL. Tests of binary values
        // therefore compare through Value or an explicit length.
        out += std::string(id) + "|" + key + "|" + value + "\n";
    }
    return out;
}

std::string Value(CCfgFile& cfg, const char* id, const char* key)
{
    // Starts at an impossible length: if Get did not set it, the string below would be built with
    // a huge size and throw instead of passing by chance.
    int length = -1;
    const char* text = cfg.Get(id, key, &length);
    return std::string(text, length);
}

// One row of the table: the bytes of a file, the Dump expected after reading it into an empty
// store, and the count ReadFile must return.
struct LineCase
{
    const char* name;
    std::string file;
    std::string dump;
    int damaged;
};

class CfgFileLines : public ::testing::TestWithParam<LineCase>
{
};

// Runs once for each LineCase. The damage count and the entries are checked separately, because a
// damaged line may still leave an entry behind, as a long value cut by the end of the file does.
TEST_P(CfgFileLines, ReadAsEntries)
{
    TempFolder folder;
    WriteBytes(folder.File("c.cfg"), GetParam().file);
    CCfgFile cfg;
    EXPECT_EQ(cfg.ReadFile(folder.File("c.cfg").c_str()), GetParam().damaged);
    EXPECT_EQ(Dump(cfg), GetParam().dump);
}

// A run of n copies of c.
std::string Run(char c, size_t n)
{
    return std::string(n, c);
}

// A long value states its decoded length after "~ ": 120 is met by segments of 51, 51 and 18
// bytes. With a stated length of 10, ten bytes are kept and the count is 3: the value itself and
// the two segments left over, of which "c:c" would otherwise pass for an entry. With 5000, the
// short 20-byte segment ends the value, or a 64-character line that cannot be a segment does.
// Lower-case digits do not count as usual hex: "~0a" gives '*', not a line feed. Case names become
// test names, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Format, CfgFileLines,
    ::testing::Values(
        LineCase{"OneColonMeansEmptyKey", "A:B\r\n", "A||B\n", 0},
        LineCase{"EmptyKeyWritten", "A::B\n", "A||B\n", 0},
        LineCase{"ExtraColonsBelongToValue", "A:B:C:D\r\n", "A|B|C:D\n", 0},
        LineCase{"IgnoredLines", "A\r\n\r\n#A:B:C\r\n\n", "", 0},
        LineCase{"LaterLineWins", "A:B:1\nA:B:2\n", "A|B|2\n", 0},
        LineCase{"EmptyValueRemoves", "A:B:1\nA:B:\n", "", 0},
        LineCase{"LowerCaseHexByDigitRule", "A:B:~0a\n", "A|B|*\n", 0},
        LineCase{"EscapeCutByLineEndDropped", "A:B:ab~4\nC:D:e~\n", "A|B|ab\nC|D|e\n", 0},
        LineCase{"LineOfTheReadersLengthIsAnEntry", "A:B:" + Run('x', 995) + "\r\nC:D:x\r\n",
                 "A|B|" + Run('x', 995) + "\nC|D|x\n", 0},
        LineCase{"LongValueContinuesOverSegments",
                 "A:B:~ 120:" + Run('a', 51) + "\r\n" + Run('b', 51) + "\r\n" + Run('c', 18) +
                     "\r\nC:D:x\r\n",
                 "A|B|" + Run('a', 51) + Run('b', 51) + Run('c', 18) + "\nC|D|x\n", 0},
        LineCase{"LongValueLengthNotDigits", "A:B:~ 1x:abc\nC:D:ok\n", "C|D|ok\n", 1},
        LineCase{"LongValueLengthMissing", "A:B:~ :abc\nC:D:ok\n", "C|D|ok\n", 1},
        LineCase{"LongValueLengthHuge", "A:B:~ 99999999999999999999:x\nC:D:ok\n", "C|D|ok\n", 1},
        LineCase{"LongValueCutByEndOfFile", "A:B:~ 300:" + Run('a', 51) + "\r\nde\r\n",
                 "A|B|" + Run('a', 51) + "de\n", 1},
        // A length too large once took every later line into the value, and the next save
        // wrote them back inside it.
        LineCase{"LengthTooLargeEndsAtTheLastSegment",
                 "A:B:~ 5000:" + Run('a', 51) + "\r\n" + Run('b', 20) + "\r\nC:D:x\r\nE::y\r\n",
                 "A|B|" + Run('a', 51) + Run('b', 20) + "\nC|D|x\nE||y\n", 1},
        LineCase{"LengthTooLargeEndsAtALineNoSegmentIs",
                 "A:B:~ 5000:" + Run('a', 51) + "\r\n" + Run('b', 52) + "\r\nC:D:" + Run('x', 60) +
                     "\r\n",
                 "A|B|" + Run('a', 51) + Run('b', 52) + "\nC|D|" + Run('x', 60) + "\n", 1},
        LineCase{"LengthTooSmallSkipsTheSegmentsLeftOver",
                 "A:B:~ 10:" + Run('a', 51) + "\r\n" + Run('b', 51) + "\r\nc:c\r\nC:D:x\r\n",
                 "A|B|" + Run('a', 10) + "\nC|D|x\n", 3},
        // A line past the reader's length was split into entries such as ",12".
        LineCase{"LineLongerThanTheReaderTakesIsSkippedWhole",
                 "A:B:" + Run('x', 996) + ",12:34\r\nC:D:x\r\n", "C|D|x\n", 1}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(CfgFileFormat, EscapesSpecialBytesAsGoldenFile)
{
    TempFolder folder;
    CCfgFile cfg;
    // Seven bytes: a NUL, a line feed, the escape character '~' (0x7E) itself and 0xFF among plain
    // letters. The inner NUL is why the length is passed; sizeof less one leaves out the
    // terminator.
    const char value[] = "x\0\ny\x7E\xFFz";
    cfg.Set("A", "B", value, sizeof value - 1);
    ASSERT_EQ(cfg.SaveCfg(folder.File("out.cfg").c_str()), 1);
    EXPECT_EQ(ReadBytes(folder.File("out.cfg")), ReadBytes(TOVALIN_TEST_DATA "/escapes.cfg"));

    // Reads the golden file and not the one just saved, so a writer and a reader that are wrong in
    // the same way still fail. The store remembers this path, but nothing is set in it, so its
    // destructor leaves the golden file alone.
    CCfgFile back;
    EXPECT_EQ(back.ReadFile(TOVALIN_TEST_DATA "/escapes.cfg"), 0);
    EXPECT_EQ(Value(back, "A", "B"), std::string(value, sizeof value - 1));
}

TEST(CfgFileFormat, LongValueUsesContinuationSegmentsAsGoldenFile)
{
    TempFolder folder;
    std::string value;
    // Runs up to and including 100, which gives 101 bytes, one more than fits on a single line.
    // The low bytes include NUL, CR, LF and ':', so the test also fixes where segments break when
    // bytes are escaped.
    for (int i = 0; i <= 100; ++i)
    {
        value.push_back(static_cast<char>(i));
    }
    CCfgFile cfg;
    cfg.Set("A", "B", value.data(), static_cast<int>(value.size()));
    ASSERT_EQ(cfg.SaveCfg(folder.File("out.cfg").c_str()), 1);
    EXPECT_EQ(ReadBytes(folder.File("out.cfg")), ReadBytes(TOVALIN_TEST_DATA "/long.cfg"));

    CCfgFile back;
    EXPECT_EQ(back.ReadFile(TOVALIN_TEST_DATA "/long.cfg"), 0);
    EXPECT_EQ(Value(back, "A", "B"), value);
}

TEST(CfgFileFormat, HundredBytesStayOnOneLineAndHundredOneDoNot)
{
    TempFolder folder;
    CCfgFile cfg;
    cfg.Set("A", "B", std::string(100, 'x').c_str());
    cfg.SaveCfg(folder.File("100.cfg").c_str());
    EXPECT_EQ(ReadBytes(folder.File("100.cfg")), "A:B:" + std::string(100, 'x') + "\r\n");

    // Replaces the same entry, so the second file again holds one value: 101 bytes, split as 51 on
    // the first line and 50 on the next.
    cfg.Set("A", "B", std::string(101, 'x').c_str());
    cfg.SaveCfg(folder.File("101.cfg").c_str());
    EXPECT_EQ(ReadBytes(folder.File("101.cfg")),
              "A:B:~ 101:" + std::string(51, 'x') + "\r\n" + std::string(50, 'x') + "\r\n");
}

TEST(CfgFileFormat, RandomValuesRoundTripWithExactLength)
{
    TempFolder folder;
    // The fixed seed makes each run use the same values, so a failure can be repeated.
    std::mt19937 random(7);
    std::vector<std::string> values;
    CCfgFile cfg;
    for (int i = 0; i < 300; ++i)
    {
        // Lengths run from 1 to 400, on both sides of the 100-byte limit. Zero is left out because
        // Set would take a length below 1 as strlen.
        std::string value(1 + random() % 400, '\0');
        for (char& c : value)
        {
            c = static_cast<char>(random());
        }
        values.push_back(value);
        cfg.Set("S", std::to_string(i).c_str(), value.data(), static_cast<int>(value.size()));
    }
    ASSERT_EQ(cfg.SaveCfg(folder.File("r.cfg").c_str()), 1);
    CCfgFile back;
    EXPECT_EQ(back.ReadFile(folder.File("r.cfg").c_str()), 0);
    for (int i = 0; i < 300; ++i)
    {
        EXPECT_EQ(Value(back, "S", std::to_string(i).c_str()), values[i]) << "key " << i;
    }
}

TEST(CfgFileStore, GetSetAndRemoval)
{
    CCfgFile cfg;
    EXPECT_EQ(cfg.Set("A", "B", "1"), 1);
    EXPECT_STREQ(cfg.Get("A", "B"), "1");
    EXPECT_STREQ(cfg.Get("A", "b"), "") << "keys are case-sensitive";
    EXPECT_STREQ(cfg.Get(nullptr, "B"), "");
    // A null ID stores nothing, as the dump at the end shows, while a null key counts as the empty
    // key.
    cfg.Set(nullptr, "B", "x");
    cfg.Set("A", nullptr, "empty key");
    EXPECT_STREQ(cfg.Get("A", ""), "empty key");
    cfg.Set("A", "B", "");
    // Preset to -1 so that the check for 0 proves that Get writes the length for an absent entry
    // too.
    int length = -1;
    EXPECT_STREQ(cfg.Get("A", "B", &length), "");
    EXPECT_EQ(length, 0);
    EXPECT_EQ(Dump(cfg), "A||empty key\n");
}

TEST(CfgFileStore, GetKeyGivesValueOfNewestKeyOfId)
{
    CCfgFile cfg;
    cfg.Set("A", "K1", "one");
    cfg.Set("A", "K2", "two");
    EXPECT_STREQ(cfg.GetKey("A"), "two");
    EXPECT_STREQ(cfg.GetKey("Z"), "");
}

TEST(CfgFileStore, ChainsListNewestFirstAndBucketsInOrder)
{
    CCfgFile cfg;
    cfg.Set("A", "1", "a");
    cfg.Set("A", "2", "b");
    cfg.Set("B", "1", "c"); // "A" hashes to bucket 65, "B" to 66
    cfg.Set("A", "1", "d"); // setting again moves the entry to the head
    // The chain of "A" grows from 1 to 2,1 and becomes 1,2 when key 1 is set again. Bucket 65 is
    // listed before 66, so "B" comes last although it was set before that.
    EXPECT_EQ(Dump(cfg), "A|1|d\nA|2|b\nB|1|c\n");
}

TEST(CfgFileStore, SetKeysLeavesWhatTheSetsOneByOneLeave)
{
    // A section written at once against the same writes one at a time, over entries already
    // there: a value replaced, one removed by an empty text, bytes past a NUL, a null key.
    const char* const keys[] = {"NAME", "SEC", "GONE", "BIN", nullptr, "SEC"};
    // Entries pair up with keys by index. SEC occurs twice, so its second text must win, and the
    // empty text for GONE must remove the entry set beforehand.
    const char* const texts[] = {"pdo 1", "0,ACC,S1", "", "a\0b", "nokey", "1,ACC,S2"};
    // 0 means the text's own strlen. Only BIN needs a real length, as strlen would stop at its NUL
    // and store one byte instead of three.
    const int lengths[] = {0, 0, 0, 3, 0, 0};
    CCfgFile one;
    CCfgFile batch;
    // Both stores begin with the same entries in the same order, so a difference in the dumps can
    // come only from the writes that follow.
    for (CCfgFile* cfg : {&one, &batch})
    {
        cfg->Set("PDO2", "SEC", "old");
        cfg->Set("PDO2", "GONE", "here");
        cfg->Set("PDO3", "X", "other");
    }
    for (int i = 0; i < 6; ++i)
        one.Set("PDO2", keys[i], texts[i], lengths[i]);
    batch.SetKeys("PDO2", keys, texts, lengths, 6);
    EXPECT_EQ(Dump(batch), Dump(one));
    int length = 0;
    // Checked apart from the dumps, which show "a" for this value whether or not the bytes after
    // the NUL were kept.
    EXPECT_EQ(std::string(batch.Get("PDO2", "BIN", &length), 3), std::string("a\0b", 3));
    EXPECT_EQ(length, 3);
    EXPECT_STREQ(batch.Get("PDO2", "GONE"), "");
    EXPECT_STREQ(batch.Get("PDO2", "SEC"), "1,ACC,S2");
}

TEST(CfgFileStore, RemovalsByIdPrefixAndAll)
{
    CCfgFile cfg;
    for (const char* id : {"Win1", "Win2", "Window", "Other"})
    {
        cfg.Set(id, "K", "v");
        cfg.Set(id, "L", "v");
    }
    // Each removal works on what the one before left: Win1 loses K and L, then the prefix "Win"
    // with "L" takes one entry each from Win2 and Window, and the empty key prefix takes their two
    // K entries.
    EXPECT_EQ(cfg.RmByID("Win1"), 2);
    EXPECT_EQ(cfg.RmLike("Win", "L"), 2);
    EXPECT_EQ(cfg.RmLike("Win", ""), 2);
    EXPECT_EQ(Dump(cfg), "Other|L|v\nOther|K|v\n");
    cfg.RmAll();
    EXPECT_EQ(Dump(cfg), "");
}

// Thousands of pairs through index growth, removals amid probe runs and blocks freed and
// taken again at other sizes: every pair still answers its own value, and removed ones none.
TEST(CfgFileStore, ManyPairsKeepTheirValuesThroughRemovalsAndReuse)
{
    CCfgFile cfg;
    // The model holds what the store should hold. The set lambda updates both and drops a pair on
    // an empty value, as the store does.
    std::map<std::pair<std::string, std::string>, std::string> model;
    std::mt19937 random(7);
    auto set = [&](const std::string& id, const std::string& key, const std::string& value) {
        cfg.Set(id.c_str(), key.c_str(), value.c_str());
        if (value.empty())
            model.erase({id, key});
        else
            model[{id, key}] = value;
    };
    auto check = [&](const char* when) {
        for (int n = 0; n < 1000; ++n)
        {
            for (const char* key : {"NAME", "SEC", "PRICE"})
            {
                const std::string id = "PDO" + std::to_string(n);
                const auto found = model.find({id, key});
                // A pair missing from the model must read as "". A failed ASSERT here leaves only
                // the lambda, not the test, so later checks still run.
                ASSERT_EQ(cfg.Get(id.c_str(), key), found == model.end() ? "" : found->second)
                    << when << ": " << id << ":" << key;
            }
        }
    };
    for (int n = 0; n < 1000; ++n)
    {
        for (const char* key : {"NAME", "SEC", "PRICE"})
            set("PDO" + std::to_string(n), key, std::string(1 + random() % 40, 'a' + n % 26));
    }
    check("set");
    for (int n = 0; n < 1000; n += 3)
        set("PDO" + std::to_string(n), "SEC", "");
    // Some of these sections have already lost their SEC entry, PDO15 for example, so RmByID also
    // meets partly emptied ones.
    for (int n = 1; n < 1000; n += 7)
    {
        const std::string id = "PDO" + std::to_string(n);
        cfg.RmByID(id.c_str());
        for (const char* key : {"NAME", "SEC", "PRICE"})
            model.erase({id, key});
    }
    check("removed");
    // Sizes now reach 300 bytes where 40 was the most before. The even sections include ones
    // removed whole, such as PDO8, so entries are both replaced and made anew.
    for (int n = 0; n < 1000; n += 2)
        set("PDO" + std::to_string(n), "PRICE", std::string(1 + random() % 300, 'z'));
    check("set again");
    cfg.RmAll();
    model.clear();
    set("PDO1", "NAME", "after");
    check("after RmAll");
}

TEST(CfgFileSave, SavesOnlyAfterASet)
{
    TempFolder folder;
    std::string path = folder.File("c.cfg");
    WriteBytes(path, "A:B:1\r\n");
    CCfgFile cfg;
    cfg.ReadFile(path.c_str());
    // With the file gone, its return or absence shows whether SaveCfg wrote anything; its result
    // is 1 in both cases.
    std::remove(path.c_str());
    EXPECT_EQ(cfg.SaveCfg(nullptr), 1);
    EXPECT_FALSE(fs::exists(path)) << "nothing changed, so nothing is written";

    cfg.Set("A", "C", "2");
    EXPECT_EQ(cfg.SaveCfg(nullptr), 1);
    std::remove(path.c_str());
    EXPECT_EQ(cfg.SaveCfg(nullptr), 1);
    EXPECT_TRUE(fs::exists(path)) << "a save does not clear the change count";
}

TEST(CfgFileSave, FailuresLeaveStoreAndFileAlone)
{
    CCfgFile cfg;
    cfg.Set("A", "B", "1");
    EXPECT_EQ(cfg.SaveCfg(nullptr), 0) << "no remembered name";
    EXPECT_EQ(cfg.SaveCfg("/nonexistent-folder/c.cfg"), 0);
    // The failed save to an explicit path must not make that path the remembered one.
    EXPECT_STREQ(cfg.GetCfgFileName(), "");
    EXPECT_STREQ(cfg.Get("A", "B"), "1");
}

TEST(CfgFileSave, MissingFileIsRememberedAndDestructorSavesThere)
{
    TempFolder folder;
    // The inner block ends the store's life before the file is read back, since the destructor
    // does the saving.
    std::string path = folder.File("new.cfg");
    {
        CCfgFile cfg;
        cfg.ReadFile(path.c_str());
        EXPECT_EQ(cfg.GetCfgFileName(), path);
        cfg.Set("A", "B", "1");
    }
    EXPECT_EQ(ReadBytes(path), "A:B:1\r\n");
}

TEST(CfgFileSave, SecondFileMergesItsEntriesOverFirst)
{
    TempFolder folder;
    WriteBytes(folder.File("1.cfg"), "A:B:1\r\nA:C:keep\r\n");
    WriteBytes(folder.File("2.cfg"), "A:B:2\r\nD:E:new\r\n");
    CCfgFile cfg;
    cfg.ReadFile(folder.File("1.cfg").c_str());
    cfg.ReadFile(folder.File("2.cfg").c_str());
    EXPECT_STREQ(cfg.Get("A", "B"), "2");
    EXPECT_STREQ(cfg.Get("A", "C"), "keep");
    EXPECT_STREQ(cfg.Get("D", "E"), "new");
}

// Entries read from a file share their memory: replacing, removing and clearing them must
// free only what was allocated alone (the sanitizer builds catch a wrong free), and a store
// emptied and read again holds the file's values.
TEST(CfgFileSave, EntriesReadFromAFileCanBeReplacedRemovedAndReadAgain)
{
    TempFolder folder;
    std::string file;
    // 3000 entries spread over 30 IDs, so each ID has 100, the count that RmByID must return for
    // W4. The last entry, 2999, falls to W29 because 2999 is 99 times 30 plus 29.
    for (int i = 0; i < 3000; ++i)
        file += "W" + std::to_string(i % 30) + ":K" + std::to_string(i) + ":v" + std::to_string(i) +
                "\r\n";
    WriteBytes(folder.File("big.cfg"), file);
    CCfgFile cfg;
    cfg.ReadFile(folder.File("big.cfg").c_str());
    cfg.Set("W1", "K1", "a value longer than the one the file gave, in a block of its own");
    cfg.Set("W2", "K2", "v");
    cfg.Set("W3", "K3", "");
    EXPECT_EQ(cfg.RmByID("W4"), 100);
    EXPECT_STREQ(cfg.Get("W1", "K1"),
                 "a value longer than the one the file gave, in a block of its own");
    EXPECT_STREQ(cfg.Get("W2", "K2"), "v");
    EXPECT_STREQ(cfg.Get("W3", "K3"), "");
    EXPECT_STREQ(cfg.Get("W29", "K2999"), "v2999");
    // Replaces a value that was itself set after the read, so both kinds of entry are replaced
    // before RmAll clears the store.
    cfg.Set("W1", "K1", "later");
    cfg.RmAll();
    cfg.ReadFile(folder.File("big.cfg").c_str());
    EXPECT_STREQ(cfg.Get("W1", "K1"), "v1");
    EXPECT_STREQ(cfg.Get("W4", "K4"), "v4");
}

// Guards against a save that truncates the file first: a kill at any moment must leave
// either the old file or the new one whole.
TEST(CfgFileSave, KillDuringSaveLeavesOldOrNewFileWhole)
{
    TempFolder folder;
    std::string path = folder.File("c.cfg");
    auto fill = [](CCfgFile& cfg, char mark) {
        // Lengths of 60 to 139 bytes give both single-line and continued values, and the size of
        // the file gives the kill a fair chance to land inside a save. The mark makes the old and
        // new files differ in every value.
        for (int i = 0; i < 5000; ++i)
        {
            cfg.Set("Section", std::to_string(i).c_str(), std::string(60 + i % 80, mark).c_str());
        }
    };
    CCfgFile oldCfg, newCfg;
    fill(oldCfg, 'o');
    fill(newCfg, 'n');
    ASSERT_EQ(oldCfg.SaveCfg(path.c_str()), 1);
    std::string oldBytes = ReadBytes(path);
    ASSERT_EQ(newCfg.SaveCfg(folder.File("n.cfg").c_str()), 1);
    std::string newBytes = ReadBytes(folder.File("n.cfg"));

    std::mt19937 random(3);
    for (int round = 0; round < 20; ++round)
    {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child saves in an endless loop until it is killed and never returns. Leaving the
        // test there would run its destructors in a second process and delete the shared folder.
        if (child == 0)
        {
            for (;;)
            {
                (round % 2 ? oldCfg : newCfg).SaveCfg(path.c_str());
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500 + random() % 20000));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        // Read only after waitpid has returned, when the child can no longer be writing.
        std::string bytes = ReadBytes(path);
        EXPECT_TRUE(bytes == oldBytes || bytes == newBytes) << "round " << round;
    }
}

TEST(CfgFileShared, CopiesShareOneStoreDestroyedOnce)
{
    TempFolder folder;
    std::string path = folder.File("c.cfg");
    {
        CCfgFile first;
        first.SetCfgFileName(path.c_str());
        CCfgFile second(first);
        second.Set("A", "B", "1");
        EXPECT_STREQ(first.Get("A", "B"), "1");
        CCfgFile third;
        // The assignment gives up the private store that third was made with. The self-assignment
        // after it must not free the store the handles still share.
        third = second;
        third = third;
    }
    // All three handles are gone here, so the last of them must have saved the store.
    EXPECT_EQ(ReadBytes(path), "A:B:1\r\n");
}

TEST(CfgFileShared, ProcessWideStoreIsCreatedOnceAcrossThreads)
{
    std::vector<std::thread> threads;
    std::vector<CCfgFile*> seen(8);
    for (int i = 0; i < 8; ++i)
    {
        // Each thread writes its own element of a vector that is already full size, so no lock is
        // needed. The index is captured by value because the loop goes on changing it.
        threads.emplace_back([&seen, i] { seen[i] = Tovalin_GetCfg(); });
    }
    for (auto& thread : threads)
    {
        thread.join();
    }
    for (CCfgFile* cfg : seen)
    {
        EXPECT_EQ(cfg, CCfgFile::GetCfg());
    }
}

TEST(CfgFileShared, ShutdownSavesProcessWideStoreOnce)
{
    TempFolder folder;
    std::string path = folder.File("global.cfg");
    CCfgFile* cfg = Tovalin_GetCfg();
    // The file does not exist yet; reading it only makes the store remember the path that
    // Tovalin_Shutdown saves to.
    cfg->ReadFile(path.c_str());
    cfg->Set("Client", "Version", "1.0");
    // Frees the store, so cfg must not be used after this line.
    Tovalin_Shutdown();
    EXPECT_EQ(ReadBytes(path), "Client:Version:1.0\r\n");
    std::remove(path.c_str());
    Tovalin_Shutdown();
    EXPECT_FALSE(fs::exists(path));
    EXPECT_STREQ(Tovalin_GetCfg()->Get("Client", "Version"), "") << "a fresh store after shutdown";
}

TEST(CfgFileMalformed, CorpusNeverLosesEarlierEntries)
{
    for (const auto& entry : fs::directory_iterator(TOVALIN_FUZZ_INPUTS))
    {
        CCfgFile cfg;
        // Set before the read on purpose: only a Set after the last ReadFile makes a store save,
        // so the destructor does not write over the corpus file whose path it now remembers.
        cfg.Set("Keep", "Me", "safe");
        cfg.ReadFile(entry.path().c_str());
        if (std::string(cfg.Get("Keep", "Me")) != "safe")
        {
            // Records the failing input by name and goes on, so one run reports every such file.
            ADD_FAILURE() << entry.path();
        }
    }
}

} // namespace
