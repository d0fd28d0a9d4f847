/*
 * Installs the staged files as a journaled transaction, then starts the script's run lines.
 * Planner turns the staging folder and the session's lists into an ordered list of steps, and
 * UpdateFiles saves that list as a journal before Execute carries out the first step. Replaced and
 * deleted files are moved to a kept folder under the number of their step, so Undo can walk the
 * list backwards and restore them. Saving the journal again with the commit mark is the turning
 * point: before it an interrupted run is undone, after it only cleanup remains.
 * RecoverInstallation makes that choice from the journal left on disk, so the step order and the
 * journal's words must stay in agreement with it.
 */
#include "Installation.h"

#include "FileSave.h"
#include "Folders.h"
#include "Process.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace quintrel {

namespace {

constexpr const char* kJournalHeader = "Quintrel installation journal";
constexpr const char* kCommitMark = "commit";

enum class StepKind
{
    MakeFolder, // creates the parent folder of a new file
    Keep,       // moves an installed file into the kept folder
    KeepCopy,   // copies an installed file into the kept folder
    Move,       // moves a staged file into place
    Write,      // replaces a configuration file with its edited content
};

// These words are stored in the journal and read back by a later recovery. A new StepKind needs a
// row here, because JournalText uses the found row without testing for a miss.
constexpr std::pair<StepKind, const char*> kStepWords[] = {
    {StepKind::MakeFolder, "mkdir"}, {StepKind::Keep, "keep"},   {StepKind::KeepCopy, "keepcopy"},
    {StepKind::Move, "move"},        {StepKind::Write, "write"},
};

// The position of a step in the journal also names its kept copy, so steps must not be reordered
// or removed once the journal is saved.
struct Step
{
    Step(StepKind k, std::string p, std::string s)
        : kind(k), path(std::move(p)), staged(std::move(s))
    {
    }

    StepKind kind;
    std::string path;   // relative to the program folder, '/' separators
    std::string staged; // the staged name a Move takes, or whose failure a Keep reports
    // Not journaled: what the steps need only while they run.
    std::string content;
    // Permission bits that a Move puts on the staged file before renaming it.
    mode_t mode = 0;
    // Makes a Move fail instead of replacing a file that has appeared at the target since
    // planning.
    bool noReplace = false;
};

// Holds the whole plan from the start, not a log of what was done. Whoever undoes it must
// therefore find out from the disk which steps took place.
struct Journal
{
    std::vector<Step> steps;
    std::vector<std::string> drops; // staged copies deleted at the commit
    bool committed = false;
};

std::string Format(const char* format, const std::string& text, int error = 0)
{
    // Longer text is cut to 1,199 characters. The format must take the text first and the error
    // number second.
    char buffer[1200];
    std::snprintf(buffer, sizeof buffer, format, text.c_str(), error);
    return buffer;
}

std::string JournalText(const Journal& journal)
{
    std::string text;
    platform::AppendCrLfLine(text, kJournalHeader);
    for (const auto& step : journal.steps)
    {
        auto word = std::find_if(std::begin(kStepWords), std::end(kStepWords),
                                 [&](const auto& w) { return w.first == step.kind; });
        // A step has three tab-separated fields, such as "move", "bin/a.so" and "bin-a.so". An
        // empty staged name still gets its tab, because ParseJournal insists on three fields.
        platform::AppendCrLfLine(text,
                                 std::string(word->second) + "\t" + step.path + "\t" + step.staged);
    }
    for (const auto& name : journal.drops)
        platform::AppendCrLfLine(text, "drop\t" + name);
    if (journal.committed)
        platform::AppendCrLfLine(text, kCommitMark);
    return text;
}

bool ParseJournal(const std::string& text, Journal& journal)
{
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size())
    {
        size_t end = text.find("\r\n", at);
        if (end == text.npos)
            return false; // written whole or not at all: a cut line is not ours
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    // The header has to match exactly, so an empty file or one of another format is rejected
    // before any of its lines is taken as a step.
    if (lines.empty() || lines[0] != kJournalHeader)
        return false;
    for (size_t i = 1; i < lines.size(); ++i)
    {
        std::vector<std::string> fields;
        size_t from = 0;
        for (;;)
        {
            size_t tab = lines[i].find('\t', from);
            // On the last field tab is npos, and substr then takes everything to the end of the
            // line.
            fields.push_back(lines[i].substr(from, tab - from));
            if (tab == std::string::npos)
                break;
            from = tab + 1;
        }
        if (fields[0] == kCommitMark)
        {
            journal.committed = true;
            continue;
        }
        if (fields[0] == "drop" && fields.size() == 2)
        {
            journal.drops.push_back(fields[1]);
            continue;
        }
        auto word = std::find_if(std::begin(kStepWords), std::end(kStepWords),
                                 [&](const auto& w) { return fields[0] == w.second; });
        // One unknown line rejects the whole journal, since skipping it would shift the numbers by
        // which later steps find their kept copies.
        if (word == std::end(kStepWords) || fields.size() != 3)
            return false;
        journal.steps.push_back(Step(word->first, fields[1], fields[2]));
    }
    return true;
}

// The kept copy of the step at index.
std::string KeptPath(const std::string& updateFolder, size_t index)
{
    // Numbers instead of file names keep two files of the same name from different folders apart.
    return updateFolder + kKeptFolderName + "/" + std::to_string(index);
}

bool Exists(const std::string& path, struct stat* info = nullptr)
{
    struct stat local;
    // lstat looks at the link itself, so a dangling link counts as existing and a link to a folder
    // is not reported as a folder.
    return ::lstat(path.c_str(), info ? info : &local) == 0;
}

std::string RealPath(const std::string& path)
{
    // All links are resolved. The result is empty when the path cannot be resolved, which includes
    // a path that does not exist.
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

// The folder of a relative path ("" for the program folder itself).
std::string ParentOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == path.npos ? std::string() : path.substr(0, slash);
}

bool IsUnder(const std::string& real, const std::string& realFolder)
{
    // Both arguments must be resolved paths. The added '/' keeps "/opt/app2" from counting as
    // inside "/opt/app"; the folder itself does count.
    return !real.empty() && (real == realFolder || real.starts_with(realFolder + "/"));
}

// The process's umask, read from the kernel's status of this process: setting it to learn it
// would leave a file that another thread makes in that instant with no umask at all. 022 when
// the status cannot be read.
mode_t ProcessUmask()
{
    std::FILE* status = std::fopen("/proc/self/status", "re");
    if (status == nullptr)
        return 022;
    unsigned mask = 022;
    char line[256];
    while (std::fgets(line, sizeof line, status) != nullptr)
    {
        if (std::sscanf(line, "Umask: %o", &mask) == 1)
            break;
    }
    std::fclose(status);
    return static_cast<mode_t>(mask & 0777);
}

mode_t NewFileMode(const std::string& path)
{
    // Stays all zero when the file cannot be opened, which selects the mode of a plain file.
    char head[4] = {};
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0)
    {
        if (::read(fd, head, sizeof head) < 0)
            head[0] = '\0';
        ::close(fd);
    }
    bool executable = std::memcmp(head,
                                  "\x7f"
                                  "ELF",
                                  4) == 0 ||
                      (head[0] == '#' && head[1] == '!');
    // With a umask of 022, an ELF file or a "#!" script gets 0755 and other files get 0644.
    return (executable ? 0777 : 0666) & ~ProcessUmask();
}

void Undo(const Journal& journal, const std::string& program, const std::string& update)
{
    // Backwards, because a replacement is a Keep followed by a Move: the new file must return to
    // the staging folder before the kept one can take its name again. The decrement inside the
    // condition lets the unsigned index end after step 0.
    for (size_t i = journal.steps.size(); i-- > 0;)
    {
        const Step& step = journal.steps[i];
        std::string target = program + step.path;
        switch (step.kind)
        {
        case StepKind::Move:
            // A missing staged file together with a present target shows that this Move took
            // place. If it did not, the target may be the old file and must be left alone.
            if (!Exists(update + step.staged) && Exists(target))
                std::rename(target.c_str(), (update + step.staged).c_str());
            break;
        case StepKind::Keep:
        case StepKind::KeepCopy:
            // The kept copy exists only if the step was done and not yet undone, so an undo that
            // was interrupted can be run again.
            if (Exists(KeptPath(update, i)))
                std::rename(KeptPath(update, i).c_str(), target.c_str());
            break;
        // rmdir removes only an empty folder, so one that holds other files stays.
        case StepKind::MakeFolder:
            ::rmdir(target.c_str());
            break;
        case StepKind::Write:
            break; // its KeepCopy brings the old content back
        }
    }
    std::error_code ignored;
    // The kept folder goes before the journal. If the process ends in between, the journal is
    // still there and the next recovery can finish the work.
    std::filesystem::remove_all(update + kKeptFolderName, ignored);
    ::unlink((update + kJournalName).c_str());
}

void FinishCommit(const Journal& journal, const std::string& update)
{
    // Can be repeated after an interruption: names that are already gone are ignored, and the
    // journal is unlinked only after the kept files, the dropped copies and the failure record.
    std::error_code ignored;
    std::filesystem::remove_all(update + kKeptFolderName, ignored);
    for (const auto& name : journal.drops)
        ::unlink((update + name).c_str());
    ::unlink((update + kFailInfoName).c_str());
    ::unlink((update + kJournalName).c_str());
    // Stays while a kept-back file is in it.
    ::rmdir(update.c_str());
}

// Works out the steps of an installation and checks them; false after showing why not.
class Planner
{
public:
    Planner(CUpdateSession& session)
        : m_session(session), m_program(session.ProgramFolder()), m_update(session.UpdateFolder()),
          m_realProgram(RealPath(session.ProgramFolder()))
    {
    }

    // The order matters: files come first, then deletions, then edits, because ContentOf needs to
    // know what the earlier steps will leave at a path. Installed files are not changed while
    // planning, so a refusal needs no undo.
    bool Plan(Journal& journal)
    {
        std::vector<std::string> staged;
        if (!ListStaged(staged))
            return false;
        for (const auto& name : staged)
        {
            if (!PlanFile(name, journal))
                return false;
        }
        for (const auto& path : m_session.DelFileList())
            PlanDelete(path, journal);
        return PlanEdits(journal);
    }

private:
    bool ListStaged(std::vector<std::string>& names)
    {
        DIR* folder = ::opendir(m_update.c_str());
        if (!folder)
        {
            m_session.ShowMessage("FindFirstFile error");
            return false;
        }
        while (dirent* entry = ::readdir(folder))
        {
            std::string name = entry->d_name;
            struct stat info;
            // Exists uses lstat, so subfolders and symbolic links in the staging folder are passed
            // over as well as our own bookkeeping files.
            if (name == "." || name == ".." || name == kFailInfoName || name == kJournalName ||
                name == kKeptFolderName || !Exists(m_update + name, &info) ||
                !S_ISREG(info.st_mode))
                continue;
            names.push_back(name);
        }
        ::closedir(folder);
        // readdir gives no particular order; sorting makes the steps come out the same for the
        // same set of files.
        std::sort(names.begin(), names.end());
        return true;
    }

    bool PlanFile(const std::string& name, Journal& journal)
    {
        // The name carries the path: "bin-tool.so" is installed as "bin/tool.so".
        std::string path = StagedNameToPath(name);
        std::string staged = m_update + name;
        if (name == kKeptBackName)
        {
            // Sarnick moves it in place after we end; it takes the mode of the file it will
            // replace now, since the move keeps it.
            struct stat info;
            if (::stat((m_program + name).c_str(), &info) == 0)
                ::chmod(staged.c_str(), info.st_mode & 07777);
            return true;
        }
        if (!IsSafeScriptPath(path))
            return true; // not from a script: left where it is
        if (!PlanParent(path, staged, journal))
            return false;
        std::string target = m_program + path;
        struct stat info;
        bool exists = Exists(target, &info);
        // Files on this list are only installed where none exists yet.
        bool addFile = std::find(m_session.AddFileList().begin(), m_session.AddFileList().end(),
                                 path) != m_session.AddFileList().end();
        if (addFile && exists)
        {
            // The staged copy is deleted at the commit and not here, so a run that fails later
            // leaves the staging folder complete.
            journal.drops.push_back(name);
            return true;
        }
        Step move(StepKind::Move, path, name);
        move.noReplace = addFile;
        // A replacement takes over the permission bits of the file it replaces; a new file gets
        // its bits from its first bytes and the umask.
        move.mode = exists ? (info.st_mode & 07777) : NewFileMode(staged);
        // The Keep must come directly before its Move: it frees the name and saves the old file
        // for Undo. It carries the staged name only so that a failure message can mention it.
        if (exists)
            journal.steps.push_back(Step(StepKind::Keep, path, name));
        journal.steps.push_back(move);
        // The file is not in place yet, so later edits of this path have to read it from the
        // staging folder.
        m_installed[path] = name;
        m_deleted.erase(path);
        return true;
    }

    // The parent folder of a file to install: inside the program folder, and at most one
    // level to create.
    bool PlanParent(const std::string& path, const std::string& staged, Journal& journal)
    {
        std::string parent = ParentOf(path);
        // Files directly in the program folder need no check. A folder already planned for an
        // earlier file does not exist on disk yet, so without this test a second file in it would
        // plan the same folder again.
        if (parent.empty() || m_madeFolders.count(parent))
            return true;
        std::string real = RealPath(m_program + parent);
        if (!real.empty())
        {
            // The parent may be a link, so the place it really leads to is compared, and one
            // outside the program folder is refused.
            if (IsUnder(real, m_realProgram) && platform::FolderExists(m_program + parent))
                return true;
            m_session.ShowMessage(Format("MoveFileEx:%s, error: %d", staged, EACCES));
            return false;
        }
        // For "a/b/c.so" the parent is "a/b" and the grandparent "a". If "a" exists, one
        // MakeFolder step for "a/b" is enough; if it does not, the plan fails with ENOENT.
        std::string grandParent = ParentOf(parent);
        std::string realGrandParent = RealPath(m_program + grandParent);
        if (realGrandParent.empty() || !platform::FolderExists(m_program + grandParent))
        {
            m_session.ShowMessage(
                Format("CreateDirectory:%s error:%d", m_program + parent, ENOENT));
            return false;
        }
        if (!IsUnder(realGrandParent, m_realProgram))
        {
            m_session.ShowMessage(
                Format("CreateDirectory:%s error:%d", m_program + parent, EACCES));
            return false;
        }
        journal.steps.push_back(Step(StepKind::MakeFolder, parent, ""));
        m_madeFolders.insert(parent);
        return true;
    }

    void PlanDelete(const std::string& path, Journal& journal)
    {
        // Only the parent is resolved. If the path itself is a link, the link is removed and not
        // the file it points to.
        std::string real = RealPath(m_program + ParentOf(path));
        struct stat info;
        if (!IsUnder(real, m_realProgram) || !Exists(m_program + path, &info) ||
            S_ISDIR(info.st_mode))
            return; // nothing to delete here
        // A deletion is a Keep with no Move after it. The file really disappears when the commit
        // removes the kept folder, and until then Undo can put it back.
        journal.steps.push_back(Step(StepKind::Keep, path, ""));
        m_installed.erase(path);
        m_deleted.insert(path);
    }

    // The content a configuration edit starts from: what the steps before leave there.
    std::optional<std::string> ContentOf(const std::string& path)
    {
        // The newest state wins: an earlier edit, then a planned deletion, then the staged file
        // about to be installed, and last the file on disk. A second edit of one file thus builds
        // on the result of the first.
        if (auto edited = m_edited.find(path); edited != m_edited.end())
            return edited->second;
        if (m_deleted.count(path))
            return std::nullopt;
        std::string file = m_program + path;
        if (auto installed = m_installed.find(path); installed != m_installed.end())
            file = m_update + installed->second;
        std::string content;
        if (!platform::LoadFile(file, content))
            return std::nullopt;
        return content;
    }

    bool PlanEdits(Journal& journal)
    {
        using Apply = int (*)(std::string&, std::string_view);
        // Remembers the files in the order of their first edit, once each, since m_edited sorts
        // them by name.
        std::vector<std::string> order;
        auto edit = [&](const std::vector<std::string>& operands, Apply apply, bool checkItem) {
            for (const auto& operand : operands)
            {
                // The operand "conf/a.cfg 7:NAME:x" gives the file "conf/a.cfg" and the item
                // "7:NAME:x". Without a blank the whole operand is the file and the item is empty.
                size_t blank = operand.find_first_of(" \t");
                std::string file = ScriptPathKey(operand.substr(0, blank));
                size_t itemAt = operand.find_first_not_of(" \t", blank);
                std::string item = itemAt == operand.npos ? "" : operand.substr(itemAt);
                // Deletions skip this test because their item is only a prefix such as "7:NAME:",
                // which need not hold a value.
                if (checkItem && !IsWholeCfgItem(item))
                {
                    m_session.ShowMessage("Invalid configure item:" + item);
                    return false;
                }
                // A newly installed file is not on disk yet and does not resolve, so being in
                // m_installed is accepted instead; PlanFile has already checked its parent folder.
                std::string real = RealPath(m_program + file);
                std::optional<std::string> content =
                    IsUnder(real, m_realProgram) || m_installed.count(file) ? ContentOf(file)
                                                                            : std::nullopt;
                if (!content)
                {
                    m_session.ShowMessage("File:" + file + " is failed to open!");
                    return false;
                }
                // The result can be ignored: added and modified items have passed the same check
                // above, and ApplyDelKey returns 1 for any item.
                apply(*content, item);
                if (!m_edited.count(file))
                    order.push_back(file);
                m_edited[file] = *content;
            }
            return true;
        };
        // The three lists are applied one after the other, whatever their order in the script. A
        // key that is both added and deleted ends up absent, and modifying it afterwards does not
        // bring it back.
        if (!edit(m_session.AddKeyList(), &CUpdateSession::ApplyAddKey, true) ||
            !edit(m_session.DelKeyList(), &CUpdateSession::ApplyDelKey, false) ||
            !edit(m_session.ModifyKeyList(), &CUpdateSession::ApplyModifyKey, true))
            return false;
        // Each file is written once, with all its edits together. If the file is also being
        // installed, these steps follow its Move, so Undo first restores the unedited content and
        // then moves the file back to the staging folder.
        for (const auto& file : order)
        {
            journal.steps.push_back(Step(StepKind::KeepCopy, file, ""));
            Step write(StepKind::Write, file, "");
            write.content = m_edited[file];
            journal.steps.push_back(write);
        }
        return true;
    }

    CUpdateSession& m_session;
    std::string m_program;
    std::string m_update;
    std::string m_realProgram;
    std::set<std::string> m_madeFolders;
    std::map<std::string, std::string> m_installed; // path → staged name moved there
    std::set<std::string> m_deleted;
    std::map<std::string, std::string> m_edited;
};

// Does one step; false after showing why it failed.
bool Execute(CUpdateSession& session, const Step& step, size_t index)
{
    const std::string& program = session.ProgramFolder();
    const std::string& update = session.UpdateFolder();
    std::string target = program + step.path;
    switch (step.kind)
    {
    case StepKind::MakeFolder:
        // EEXIST is accepted because the folder may have been made by someone else since the plan
        // was drawn up.
        if (::mkdir(target.c_str(), 0777) != 0 && errno != EEXIST)
        {
            session.ShowMessage(Format("CreateDirectory:%s error:%d", target, errno));
            return false;
        }
        return true;
    case StepKind::Keep: {
        struct stat info;
        int error = 0;
        // rename would move a whole folder without complaint, so a folder that now stands at the
        // target is refused explicitly.
        if (Exists(target, &info) && S_ISDIR(info.st_mode))
            error = EISDIR;
        else if (std::rename(target.c_str(), KeptPath(update, index).c_str()) != 0)
            error = errno;
        if (error != 0)
        {
            // When the Keep makes room for a staged file, the message names that file; for a plain
            // deletion it names the target.
            std::string what = step.staged.empty() ? target : update + step.staged;
            session.ShowMessage(Format("MoveFileEx:%s, error: %d", what, error));
            return false;
        }
        return true;
    }
    case StepKind::KeepCopy: {
        struct stat info;
        std::string kept = KeptPath(update, index);
        std::string content;
        // The copy gets the mode of the original because Undo renames it into place, permissions
        // included.
        if (::stat(target.c_str(), &info) != 0 || !platform::LoadFile(target, content) ||
            !platform::SaveFileAtomic(kept, content) ||
            ::chmod(kept.c_str(), info.st_mode & 07777) != 0)
        {
            session.ShowMessage(Format("CreateFile:%s with error: %d", kept, errno));
            return false;
        }
        return true;
    }
    case StepKind::Move: {
        std::string staged = update + step.staged;
        ::chmod(staged.c_str(), step.mode);
        // With RENAME_NOREPLACE the kernel tests for an existing target and renames in one
        // operation, so a file created in between makes the step fail with EEXIST instead of being
        // overwritten.
        int moved = ::renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, target.c_str(),
                                step.noReplace ? RENAME_NOREPLACE : 0);
        if (moved != 0)
        {
            session.ShowMessage(Format("MoveFileEx:%s, error: %d", staged, errno));
            return false;
        }
        return true;
    }
    case StepKind::Write:
        // The step before is the KeepCopy of the same file, which is what makes this write
        // reversible.
        if (!platform::SaveFileAtomic(target, step.content))
        {
            session.ShowMessage("File:" + step.path + " is failed to open!");
            return false;
        }
        return true;
    }
    return false;
}

} // namespace

int Installation::UpdateFiles(CUpdateSession& session)
{
    const std::string& update = session.UpdateFolder();
    std::string exitText =
        "Please exit " + session.MainExe() + " to complete the update if it's still running!";
    session.ShowMessage(exitText);

    Journal journal;
    // Planning comes before the main program is ended, so an update that cannot be installed
    // leaves it running.
    if (!Planner(session).Plan(journal))
        return 0;
    // Only a negative result stops the installation; 0 means there was no matching process to end.
    if (session.KillMainProgram(kKillGrace) < 0)
    {
        session.ShowMessage(exitText);
        return 0;
    }
    std::string journalPath = update + kJournalName;
    // The journal must be on disk before the first step. If the process ends anywhere in the loop
    // below, RecoverInstallation finds the full list and can undo it.
    if (!platform::SaveFileAtomic(journalPath, JournalText(journal)))
    {
        session.ShowMessage(Format("CreateFile:%s with error: %d", journalPath, errno));
        return 0;
    }
    ::mkdir((update + kKeptFolderName).c_str(), 0700);

    // Counts finished steps for the hook, starting at 1. With five steps the hook sees 1 to 5, and
    // then 6 once the commit mark is saved.
    int step = 0;
    for (size_t i = 0; i < journal.steps.size(); ++i)
    {
        if (!Execute(session, journal.steps[i], i))
        {
            // The whole journal is passed although later steps never ran; Undo tests the disk for
            // each step and passes over those that left no trace.
            Undo(journal, session.ProgramFolder(), update);
            return 0;
        }
        if (m_stepHook)
            m_stepHook(++step);
    }
    // Once the save below succeeds, the installation counts as done and a recovery cleans up
    // instead of undoing. If the save fails, all steps are taken back.
    journal.committed = true;
    if (!platform::SaveFileAtomic(journalPath, JournalText(journal)))
    {
        journal.committed = false;
        session.ShowMessage(Format("CreateFile:%s with error: %d", journalPath, errno));
        Undo(journal, session.ProgramFolder(), update);
        return 0;
    }
    if (m_stepHook)
        m_stepHook(++step);
    FinishCommit(journal, update);
    return 1;
}

int Installation::ExecuteRunCommLine(CUpdateSession& session)
{
    // A run target is the file its path leads to, links followed, and that file must lie in
    // the program folder: "run linkdir/x" is checked where it leads, not by its text.
    const std::string realProgram = RealPath(session.ProgramFolder());
    auto outside = [&](const std::string& line, std::string& real) {
        real = RealPath(session.ProgramFolder() + line);
        // A path that does not resolve is not reported here, so that the start itself can show the
        // error. The program folder as such is refused, since it is no file to run.
        if (real.empty() || (real != realProgram && IsUnder(real, realProgram)))
            return false;
        session.ShowMessage("Serious error, Invalid path:" + line);
        return true;
    };
    std::string real;
    // Clearing the shared command line keeps the dialog from starting the refused finisher after
    // the run.
    if (!FinisherCmdLine.empty() && outside(FinisherCmdLine, real))
        FinisherCmdLine.clear();
    for (const auto& line : session.RunLines())
    {
        // Only this line is passed over; the remaining run lines are still tried.
        if (outside(line, real))
            continue;
        platform::ProcessStart start;
        // What does not resolve is tried by its name, and its error shown.
        start.program = real.empty() ? session.ProgramFolder() + line : real;
        start.folder = session.ProgramFolder();
        // A failed start is shown but changes neither the following lines nor the result, because
        // the files are already installed by now.
        if (int error = platform::StartDetached(start); error != 0)
        {
            char text[80];
            std::snprintf(text, sizeof text, "ExecuteRunCommLine:ShellExecute error:%d", error);
            session.ShowMessage(text);
        }
    }
    return 1;
}

bool RecoverInstallation(const std::string& programFolder)
{
    // Returns true only when a journal was found and acted on. No session is needed, since the
    // paths come from the program folder and the steps from the journal.
    std::string program = platform::AsFolder(programFolder);
    std::string update = program + kUpdateFolderName + "/";
    std::string journalPath = update + kJournalName;
    if (!Exists(journalPath))
        return false;
    Journal journal;
    std::string text;
    // An unreadable or foreign journal leaves everything as it is, including the journal itself.
    if (!platform::LoadFile(journalPath, text) || !ParseJournal(text, journal))
        return false;
    // With the commit mark the new files stay and only cleanup is repeated; without it the old
    // files are brought back.
    if (journal.committed)
        FinishCommit(journal, update);
    else
        Undo(journal, program, update);
    return true;
}

} // namespace quintrel

using namespace quintrel;

int CUpdateSession::KillMainProgram(std::chrono::milliseconds grace)
{
    // 0 and -1 would reach a whole process group or every process we may signal, 1 is init,
    // and we never end ourselves.
    if (m_processId <= 1 || m_processId == static_cast<int>(::getpid()))
        return 0;
    platform::ProcessHandle process(m_processId);
    // Both sides are executable paths, so the name has to be resolved through links before it can
    // equal what the process reports.
    std::string expected = RealPath(m_programFolder + m_mainExe);
    if (!process.Opened() || expected.empty() || process.Executable() != expected)
        return 0; // not the main program of this folder: a reused id, or already gone
    // SIGTERM gives the program a chance to close by itself. SIGKILL follows only after the first
    // wait has run out, so the call can take up to twice the grace period.
    process.Signal(SIGTERM);
    if (process.WaitEnd(grace))
        return 1;
    process.Signal(SIGKILL);
    return process.WaitEnd(grace) ? 1 : -1;
}
