#pragma once

#include "CUpdateSession.h"
#include "CfgLines.h"

#include <chrono>
#include <functional>
#include <string>

namespace quintrel {

// Installs a run's staged files into the program folder as one transaction: every step is
// worked out and checked first, written to a journal in the update folder, and then done,
// each file that is replaced, deleted or edited being kept in the update folder first. A
// failure (or a crash, undone by RecoverInstallation at the next start) puts the program
// folder back as it was and the new files back in staging. Runs on the update worker thread.
class Installation : public UpdateInstaller
{
public:
    int UpdateFiles(CUpdateSession& session) override;
    int ExecuteRunCommLine(CUpdateSession& session) override;

    // How long the main program gets to end after SIGTERM, and again after SIGKILL.
    static constexpr std::chrono::milliseconds kKillGrace{5000};

    // Called after each step that changes the program folder, numbered from 1, the commit
    // mark last: where the crash tests end the installing process.
    void SetStepHook(std::function<void(int step)> hook) { m_stepHook = std::move(hook); }

private:
    std::function<void(int)> m_stepHook;
};

// Finishes or undoes an installation that a crash interrupted, by its journal: before its
// commit mark the program folder is put back as it was, after it the installation is
// completed. True when there was a journal.
bool RecoverInstallation(const std::string& programFolder);

// The staged name of the journal and of the folder of kept files; no script path stages as
// either, since a staged name never begins with '-'.
constexpr const char* kJournalName = "-journal";
constexpr const char* kKeptFolderName = "-kept";
// A staged file that stays staged: Quintrel cannot replace its own running file, the
// finisher does.
constexpr const char* kKeptBackName = "quintrel";

} // namespace quintrel
