#include "CUpdateSession.h"
#include "Folders.h"
#include "InstallFixture.h"
#include "Process.h"

#include <csignal>
#include <unistd.h>

namespace quintrel::test {
namespace {

using namespace std::chrono_literals;

// A copy of the stand-in in the program folder, started to wait until it is ended.
class WaitingChild
{
public:
    WaitingChild(const std::string& folder, const std::string& name, const char* mode)
    {
        std::string program = folder + name;
        EXPECT_TRUE(CopyWithVersion(StandInProgram(), program, "1.0.0.1"));
        m_child = std::make_unique<Child>(program, std::vector<std::string>{mode}, folder, "",
                                          "/dev/null");
        // Ready once its signal disposition is set.
        EXPECT_TRUE(WaitUntil([&] { return platform::FileExists(program + ".ready"); }));
        std::filesystem::remove(program + ".ready");
    }

    int Pid() const { return m_child->Pid(); }
    bool Running() { return platform::ProcessHandle(Pid()).Running(); }
    // The signal that ended it.
    int EndedBy() { return m_child->Finish() - 128; }

private:
    std::unique_ptr<Child> m_child;
};

class KillMainProgram : public InstallFixture
{
protected:
    // Installs a DelFile with pid as the main program's process id: the installation goes on
    // whatever becomes of the process.
    void InstallWith(int pid)
    {
        Write("old.txt", "x");
        std::filesystem::create_directory(program / kUpdateFolderName);
        auto session = Session("DelFile old.txt", pid);
        Installation installation;
        EXPECT_EQ(installation.UpdateFiles(*session), 1);
        EXPECT_FALSE(platform::FileExists(program / "old.txt"));
    }
};

TEST_F(KillMainProgram, EndsTheMainProgramOnSigterm)
{
    WaitingChild pelmora(program.Path(), "pelmora", "wait");
    InstallWith(pelmora.Pid());
    EXPECT_EQ(pelmora.EndedBy(), SIGTERM);
}

TEST_F(KillMainProgram, EndsAMainProgramThatIgnoresSigtermOnSigkill)
{
    WaitingChild pelmora(program.Path(), "pelmora", "wait-ignoring-term");
    auto session = Session("", pelmora.Pid());
    EXPECT_EQ(session->KillMainProgram(100ms), 1);
    EXPECT_EQ(pelmora.EndedBy(), SIGKILL);
}

// The name was lower-cased and looked for as such: a main program whose file name has
// capitals was never ended before its files were replaced.
TEST_F(KillMainProgram, FindsAMainProgramSpelledInOtherCapitals)
{
    WaitingChild pelmora(program.Path(), "Pelmora", "wait");
    auto session = Session("", pelmora.Pid(), "PELMORA");
    EXPECT_EQ(session->MainExe(), "Pelmora");
    EXPECT_EQ(session->KillMainProgram(10s), 1);
    EXPECT_EQ(pelmora.EndedBy(), SIGTERM);
}

TEST_F(KillMainProgram, SignalsNoOtherProcess)
{
    WaitingChild other(program.Path(), "other", "wait");
    for (int pid : {0, 1, -1, static_cast<int>(::getpid()), other.Pid()})
    {
        SCOPED_TRACE(pid);
        InstallWith(pid);
        EXPECT_TRUE(other.Running());
        auto session = Session("", pid);
        EXPECT_EQ(session->KillMainProgram(10ms), 0);
    }
}

} // namespace
} // namespace quintrel::test
