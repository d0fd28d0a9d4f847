/*
 * Runs CConfigBackup through backups and restores on a temporary settings folder, with the file
 * picker and message boxes answered from a script. The fixture fills the folder with files that
 * belong in the archive and others that do not, and shares folder, store and prompts with the
 * tests. Answers are queued before the call that consumes them, and the texts shown are compared
 * afterwards. The archive is unpacked into a second folder to see what went in.
 */
#include "CConfigBackup.h"

#include "CCfgFile.h"
#include "PelZip.h"
#include "ScriptedPrompts.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class ConfigBackup : public ::testing::Test
{
protected:
    ConfigBackup() : scope(prompts)
    {
        fs::create_directory(folder);
        fs::create_directory(folder + "old.cfg"); // a folder, not a settings file
        platform::WriteWholeFile(folder + "Default.dsk", "desk");
        platform::WriteWholeFile(folder + "keys.htk", "F1=BUY");
        platform::WriteWholeFile(folder + "Config.cfg.bak", "older");
        platform::WriteWholeFile(folder + "Config.cfg.tmp-a1B2c3", "half a save");
        platform::WriteWholeFile(folder + "notes.txt", "not a setting");
        cfg.ReadFile((folder + "Config.cfg").c_str());
        cfg.Set("Main", "Name", "before");
    }

    // The order matters: folder and archive are built from temp, and the constructor hands prompts
    // to scope, so each must be declared after what it uses.
    platform::TempFolder temp;
    std::string folder = temp / "cfg/";
    std::string archive = temp / "backup.zip";
    CCfgFile cfg;
    platform::ScriptedPrompts prompts;
    platform::ScopedPrompts scope;
};

} // namespace

TEST_F(ConfigBackup, ArchivesTheSettingsFilesAndRestoresThem)
{
    // This hot key file exists in the folder; the failure test below names one that does not.
    cfg.Set("HOTKEY", "FILE", "keys.htk");
    CConfigBackup backup(folder, cfg);
    int reloads = 0;
    backup.SetHotKeyReload([&] { ++reloads; });

    prompts.AnswerPath(archive);
    ASSERT_TRUE(backup.Backup());
    EXPECT_EQ(prompts.Texts().back(),
              "Backup has been saved to desktop file: " + archive + " successfully!");

    // What the archive holds: the configuration as saved, the files named like settings
    // (but not what a killed save left).
    std::string check = temp / "check/";
    ASSERT_EQ(UnzipToFolderWithPassword(archive.c_str(), nullptr, check.c_str()), 0);
    EXPECT_EQ(
        platform::FolderNames(check),
        (std::vector<std::string>{"Config.cfg", "Config.cfg.bak", "Default.dsk", "keys.htk"}));
    EXPECT_NE(platform::ReadWholeFile(check + "Config.cfg").find("before"), std::string::npos);

    // Change the files and the store, then restore.
    cfg.Set("Main", "Name", "after");
    // The store is changed and saved, so the "before" read after the restore must have come out of
    // the archive.
    cfg.SaveCfg(nullptr);
    platform::WriteWholeFile(folder + "keys.htk", "F1=SELL");
    prompts.Clear();
    prompts.AnswerPath(archive);
    prompts.Answer(IDOK);
    ASSERT_TRUE(backup.Restore());
    EXPECT_STREQ(cfg.Get("Main", "Name"), "before");
    EXPECT_EQ(platform::ReadWholeFile(folder + "keys.htk"), "F1=BUY");
    EXPECT_EQ(platform::ReadWholeFile(folder + "notes.txt"), "not a setting");
    // The counter spans both calls: one backup and one restore together give a single hot key
    // reload.
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(prompts.Texts(),
              (std::vector<std::string>{
                  "Pelmora Restore",
                  "You will restore configuration information from the desktop file:\r\n  " +
                      archive + "\r\n  Continue?",
                  "The configuration have been restored from the desktop file "
                  "successfully:\r\n " +
                      archive + "!"}));
}

TEST_F(ConfigBackup, WithoutAHotKeyFileTheArchiveIsStillClosedAndReported)
{
    CConfigBackup backup(folder, cfg);
    prompts.AnswerPath(archive);
    ASSERT_TRUE(backup.Backup());
    EXPECT_EQ(prompts.Records().back().text,
              "Backup has been saved to desktop file: " + archive + " successfully!");
    std::string check = temp / "check/";
    ASSERT_EQ(UnzipToFolderWithPassword(archive.c_str(), nullptr, check.c_str()), 0);
    // Still four: Config.cfg, Config.cfg.bak, Default.dsk and keys.htk. The last goes in by its
    // name, as the test sets no HOTKEY entry.
    EXPECT_EQ(platform::FolderNames(check).size(), 4u);
}

TEST_F(ConfigBackup, FailuresAreReportedAndChangeNothing)
{
    // A configured hot key file that does not exist makes the whole backup fail, even though the
    // other settings files are there.
    cfg.Set("HOTKEY", "FILE", "missing.htk");
    CConfigBackup backup(folder, cfg);
    prompts.AnswerPath(archive);
    EXPECT_FALSE(backup.Backup());
    EXPECT_EQ(prompts.Texts().back(),
              "Backup Error:the desktop file can not be written!\r\n  " + archive + "!");

    // A file that is no archive: the folder and the store stay as they were.
    platform::WriteWholeFile(archive, "PK not really");
    // The listing reveals files that a failed restore would leave behind or remove; contents are
    // not compared.
    std::vector<std::string> before = platform::FolderNames(folder);
    prompts.Clear();
    prompts.AnswerPath(archive);
    prompts.Answer(IDOK);
    EXPECT_FALSE(backup.Restore());
    EXPECT_EQ(prompts.Texts().back(),
              "Restore Error:configuration file can not be opened!\r\n  " + archive + "!");
    EXPECT_EQ(platform::FolderNames(folder), before);
    EXPECT_STREQ(cfg.Get("Main", "Name"), "before");

    // Cancelling the picker or the question does nothing.
    prompts.Clear();
    // An empty path is how the script cancels the picker.
    prompts.AnswerPath("");
    EXPECT_FALSE(backup.Backup());
    prompts.AnswerPath(archive);
    prompts.Answer(IDCANCEL);
    EXPECT_FALSE(backup.Restore());
    // The cancelled backup leaves one record, its picker; the restore leaves two, its picker and
    // its question: 1 + 2 = 3.
    EXPECT_EQ(prompts.Records().size(), 3u);
    EXPECT_STREQ(cfg.Get("Main", "Name"), "before");
}
