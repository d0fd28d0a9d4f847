/*
 * Gives the installation tests a temporary program folder, a session with a parsed script and a
 * text picture of the folder. A test writes installed files with Write and staged ones with Stage,
 * runs Install, then compares Tree with an expected text or an earlier Tree. Session replaces the
 * recording front end, so the messages a test reads belong to the latest session.
 */
#pragma once
// A program folder with staged files and a session that parsed a script, for the tests of
// the installation: no server, the files written by hand.

#include "Installation.h"
#include "UpdateFixture.h"

#include <sys/stat.h>

namespace quintrel::test {

class InstallFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        // The mode of new files depends on the process's umask. A fixed 022 turns 0666 into 0644
        // and 0777 into 0755 on any machine; TearDown restores the old one.
        m_umask = ::umask(022);
        std::filesystem::create_directory(program / kUpdateFolderName);
        platform::WriteWholeFile(Staged(kFailInfoName), "fail Main Version:1.0.0.2\r\n");
    }
    void TearDown() override { ::umask(m_umask); }

    // The explicit chmod sets the mode exactly, since a mode given at creation would be reduced by
    // the umask.
    void Write(const std::string& path, const std::string& content, mode_t mode = 0644)
    {
        std::filesystem::create_directories(std::filesystem::path(program / path).parent_path());
        platform::WriteWholeFile(program / path, content);
        ::chmod((program / path).c_str(), mode);
    }
    // The name is the flat one used in the update folder: the script's plugins\a.so is staged as
    // "plugins-a.so".
    void Stage(const std::string& name, const std::string& content)
    {
        Write(std::string(kUpdateFolderName) + "/" + name, content);
    }
    std::string Staged(const std::string& name) const
    {
        // Path() ends with a slash, so the folder name follows directly.
        return program.Path() + kUpdateFolderName + "/" + name;
    }

    // The address and port are only placeholders for the constructor: nothing here connects.
    std::unique_ptr<CUpdateSession> Session(const std::string& script, int processId = 0,
                                            const std::string& mainExe = "pelmora")
    {
        frontEnd = std::make_shared<RecordingFrontEnd>();
        auto session = std::make_unique<CUpdateSession>("u", "p", "", "127.0.0.1", 1, processId,
                                                        frontEnd, program.Path());
        session->SetMainExe(mainExe);
        EXPECT_EQ(session->ParseScript(script.c_str()), 1);
        return session;
    }

    int Install(const std::string& script, Installation installation = {})
    {
        auto session = Session(script);
        return installation.UpdateFiles(*session);
    }

    // Every folder and file under the program folder: files outside the update folder with
    // their mode, all with their content.
    std::string Tree() const
    {
        namespace fs = std::filesystem;
        std::vector<std::string> lines;
        for (const auto& entry : fs::recursive_directory_iterator(program.Path()))
        {
            std::string path = entry.path().lexically_relative(program.Path()).generic_string();
            if (entry.is_directory())
            {
                lines.push_back(path + "/");
                continue;
            }
            // lstat describes a link itself and not the file it points to.
            struct stat info;
            ::lstat(entry.path().c_str(), &info);
            // Staged files show "-" because their mode is not part of what the tests compare. An
            // installed file gives a line such as "lib.so 0640 new".
            char mode[8] = "-";
            if (!path.starts_with(std::string(kUpdateFolderName) + "/"))
                std::snprintf(mode, sizeof mode, "%04o", info.st_mode & 07777);
            lines.push_back(path + " " + mode + " " + platform::ReadWholeFile(entry.path()));
        }
        // Directory iteration has no fixed order; sorting makes two dumps of the same folder
        // equal.
        std::sort(lines.begin(), lines.end());
        std::string dump;
        for (const auto& line : lines)
            dump += line + "\n";
        return dump;
    }

    platform::TempFolder program;
    std::shared_ptr<RecordingFrontEnd> frontEnd;

private:
    mode_t m_umask = 0;
};

} // namespace quintrel::test
