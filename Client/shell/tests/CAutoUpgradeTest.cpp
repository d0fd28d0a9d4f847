/*
 * Tests how CAutoUpgrade gathers the update program's fields from the configuration, starts that
 * program and reports a failed start. The launch test runs a real child process and checks the
 * record it leaves.
 */
#include "CAutoUpgrade.h"

#include "CCfgFile.h"
#include "CSystem.h"
#include "ScriptedPrompts.h"
#include "TempFolder.h"

#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(AutoUpgrade, FieldsComeFromTheSectionOrTheFirmPrefix)
{
    CCfgFile cfg;
    CAutoUpgrade::Fields fields = CAutoUpgrade::CollectFields(cfg, "ACME");
    EXPECT_EQ(fields.user, "ACME");
    EXPECT_EQ(fields.password, "ACME517");
    EXPECT_EQ(fields.server, CAutoUpgrade::kDefaultServer);
    EXPECT_EQ(fields.port, 8989);
    EXPECT_EQ(fields.processId, static_cast<int>(getpid()));

    // Values in the section replace the defaults made from the prefix. The command line carries a
    // star where the password would be.
    cfg.Set("AutoUpdate", "UserID", "alice");
    cfg.Set("AutoUpdate", "PWD", "pw");
    cfg.Set("AutoUpdate", "Server", "10.0.0.7");
    cfg.Set("AutoUpdate", "Port", "9000");
    fields = CAutoUpgrade::CollectFields(cfg, "ACME");
    EXPECT_EQ(CAutoUpgrade::CommandLine(fields),
              "alice * 10.0.0.7 9000 " + std::to_string(getpid()));
}

TEST(AutoUpgrade, StartsTheProgramWithThePasswordOnItsInput)
{
    platform::TempFolder temp;
    // Launch looks for kProgram in the folder it is given, so the link puts a recording program
    // there under that name.
    fs::create_symlink(QUINTREL_STANDIN, temp / CAutoUpgrade::kProgram);
    CAutoUpgrade::Fields fields{"alice", "top secret", "upd.example", 8989, 4242};
    ASSERT_EQ(CAutoUpgrade::Launch(fields, temp.Path()), 0);

    std::string record = temp / "quintrel.record";
    // The record comes from another process, so the test polls for up to ten seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(record); }, 10000));
    // The last character of the path is dropped and links are resolved, to match the working
    // directory as the child reports it.
    std::string folder = temp.Path();
    folder.pop_back();
    EXPECT_EQ(platform::ReadWholeFile(record), "cwd=" + fs::canonical(folder).string() +
                                                   "\narg=alice\narg=*\narg=upd.example\n"
                                                   "arg=8989\narg=4242\nstdin=top secret\n");
}

TEST(AutoUpgrade, AProgramThatCannotStartIsReported)
{
    platform::TempFolder temp;
    platform::ScriptedPrompts prompts;
    platform::ScopedPrompts scope(prompts);
    // The new folder is empty, so the start fails with ENOENT, whose number 2 ends the message.
    GetSystem().SetProgramFolder(temp.Path());
    EXPECT_EQ(CAutoUpgrade::Run("ACME"), ENOENT);
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"Can not start Autoupdate, ErrorNumber:2"});
}
