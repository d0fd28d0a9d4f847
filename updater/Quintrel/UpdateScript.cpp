// The update script: which files to download, and the lists the installer works through.

#include "CUpdateSession.h"
#include "FileVersion.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>

using namespace quintrel;

namespace {

enum class Command
{
    AddKey,
    DelKey,
    ModifyKey,
    AddFile,
    UpdateIfNewExe,
    UpdateIfNewFile,
    UpdateFile,
    DelFile,
    RunAndQuit,
    Run,
    Unknown,
};

struct CommandWord
{
    const char* word;
    Command command;
};

// In this order: a line is the first command its start matches, so "runandquit" is tested
// before "run".
constexpr CommandWord kCommands[] = {
    {"AddKey", Command::AddKey},
    {"DelKey", Command::DelKey},
    {"ModifyKey", Command::ModifyKey},
    {"AddFile", Command::AddFile},
    {"updateIfNewEXE", Command::UpdateIfNewExe},
    {"updateIfNewFile", Command::UpdateIfNewFile},
    {"UpdateFile", Command::UpdateFile},
    {"DelFile", Command::DelFile},
    {"runandquit", Command::RunAndQuit},
    {"run", Command::Run},
};

bool IsSpace(char c)
{
    // A fixed set that does not depend on the locale and is well defined for bytes above 127 too.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// Compares only the start of the line, ignoring case: "RUNANDQUIT x" gives RunAndQuit and a
// wordLength of 10. wordLength is left alone when nothing matches.
Command Match(std::string_view line, size_t& wordLength)
{
    for (const auto& entry : kCommands)
    {
        size_t n = std::strlen(entry.word);
        // The size test comes first because a string_view has no terminator to stop the comparison
        // at the end of the line.
        if (line.size() >= n && ::strncasecmp(line.data(), entry.word, n) == 0)
        {
            wordLength = n;
            return entry.command;
        }
    }
    return Command::Unknown;
}

// The operand of a non-file command: the rest after the word, without leading blanks.
std::string_view Operand(std::string_view line, size_t wordLength)
{
    // May be empty when the line is just the command word. Only blanks and tabs are skipped here,
    // whereas ParseFileItem also splits at colons.
    std::string_view rest = line.substr(wordLength);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
        rest.remove_prefix(1);
    return rest;
}

// "%d" of one version part: optional sign and digits; false when there are none.
bool VersionPart(std::string_view& text, long& value)
{
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    size_t digits = i;
    value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
    {
        // Stops growing past 1000000, so a long run of digits cannot overflow: 12345678 stays at
        // 1234567, which is still over the caller's limit of 65535. The remaining digits are
        // consumed all the same.
        if (value <= 1000000)
            value = value * 10 + (text[i] - '0');
        ++i;
    }
    if (i == digits)
        return false;
    if (negative)
        value = -value;
    text.remove_prefix(i);
    return true;
}

} // namespace

bool CUpdateSession::ParseFileItem(std::string_view line, std::string& command, std::string& path,
                                   uint64_t& fileTime, uint32_t* versionMS, uint32_t* versionLS)
{
    line = line.substr(0, kMaxScriptLine);
    std::vector<std::string_view> tokens;
    size_t at = 0;
    while (tokens.size() < 4)
    {
        at = line.find_first_not_of(" :\t\n", at);
        if (at == line.npos)
            break;
        size_t end = line.find_first_of(" :\t\n", at);
        if (end == line.npos)
            end = line.size();
        tokens.push_back(line.substr(at, end - at));
        at = end;
    }
    command = tokens.size() > 0 ? std::string(tokens[0]) : "";
    path = tokens.size() > 1 ? std::string(tokens[1]) : "";
    // ParseScript copies both words into an st_FetchItem with memcpy and no length check of its
    // own, so the fields there must hold at least kMaxScriptWord bytes.
    if (command.size() > kMaxScriptWord || path.size() > kMaxScriptWord)
        return false;
    fileTime = tokens.size() > 2 ? std::strtoull(std::string(tokens[2]).c_str(), nullptr, 10) : 0;

    long parts[4] = {};
    std::string_view version = tokens.size() > 3 ? tokens[3] : std::string_view();
    for (int i = 0; i < 4; ++i)
    {
        if (i > 0)
        {
            // A version may be short: "1.2" ends the loop here and leaves the last two parts 0.
            if (version.empty() || version.front() != '.')
                break;
            version.remove_prefix(1);
        }
        if (!VersionPart(version, parts[i]))
            break;
        // Each part must fit in 16 bits, or it would spill into its neighbour when two are packed
        // into one value.
        if (parts[i] < 0 || parts[i] > 65535)
            return false;
    }
    if (versionMS)
        *versionMS = static_cast<uint32_t>(parts[0] << 16 | parts[1]);
    if (versionLS)
        *versionLS = static_cast<uint32_t>(parts[2] << 16 | parts[3]);
    return true;
}

// AddFile and UpdateFile are fetched unconditionally. UpdateIfNewExe compares versions if the
// script gives one that is not zero; otherwise it compares file times, as UpdateIfNewFile does.
bool CUpdateSession::ScriptFileNeeded(const std::string& command, const std::string& key,
                                      uint64_t fileTime, uint32_t versionMS,
                                      uint32_t versionLS) const
{
    size_t n = 0;
    Command kind = Match(command, n);
    if (kind == Command::AddFile || kind == Command::UpdateFile)
        return true;
    std::string installed = m_programFolder + key;
    if (kind == Command::UpdateIfNewExe && (versionMS != 0 || versionLS != 0))
    {
        FileVersion have;
        // An installed file that is missing or has no readable version counts as outdated.
        if (!GetFileVersion(have, installed))
            return true;
        return have.fileVersionMS < versionMS ||
               (have.fileVersionMS == versionMS && have.fileVersionLS < versionLS);
    }
    struct stat info;
    if (::stat(installed.c_str(), &info) != 0)
        return true;
    // Only a strictly older file is fetched, so equal times, or a script time of 0, keep the
    // installed one.
    return TimespecToFileTime(info.st_mtim) < fileTime;
}

// Returns 1 with the session's lists replaced, or 0 after a message with them untouched. The
// script must be a terminated string, not null.
int CUpdateSession::ParseScript(const char* script)
{
    // Everything is decided before anything is kept: a refused line leaves no list half
    // filled and nothing to stage.
    std::map<std::string, st_FetchItem> files;
    std::vector<std::string> addKeys, delKeys, modifyKeys, delFiles, addFiles, runLines;
    std::string finisher;
    auto refuse = [this](std::string_view what) {
        ShowMessage("Serious error, Invalid path:" + std::string(what));
        return 0;
    };

    std::string_view rest(script);
    while (!rest.empty())
    {
        // Either character ends a line, so "\r\n" leaves an empty line in between, which is
        // skipped below.
        size_t end = rest.find_first_of("\r\n");
        std::string_view raw = rest.substr(0, end);
        rest = end == rest.npos ? std::string_view() : rest.substr(end + 1);
        std::string_view line = Trim(raw);
        if (line.empty())
            continue;
        size_t wordLength = 0;
        Command command = Match(line, wordLength);
        if (command == Command::Unknown)
        {
            ShowMessage("Serious error, Unknown command:" + std::string(line));
            return 0;
        }
        // Must come before the parsing, because ParseFileItem cuts a longer line instead of
        // refusing it.
        if (line.size() > kMaxScriptLine)
            return refuse(line);

        switch (command)
        {
        case Command::AddFile:
        case Command::UpdateIfNewExe:
        case Command::UpdateIfNewFile:
        case Command::UpdateFile: {
            std::string word, path;
            uint64_t fileTime = 0;
            uint32_t ms = 0, ls = 0;
            if (!ParseFileItem(line, word, path, fileTime, &ms, &ls))
                return refuse(line);
            // Checked before ScriptFileNeeded joins the key to the program folder and looks at the
            // file there.
            if (!IsSafeScriptPath(path))
                return refuse(path);
            std::string key = ScriptPathKey(path);
            if (command == Command::AddFile)
                addFiles.push_back(key);
            if (!ScriptFileNeeded(word, key, fileTime, ms, ls))
                break;
            st_FetchItem item{};
            std::memcpy(item.command, word.data(), word.size());
            std::memcpy(item.path, path.data(), path.size());
            item.fileTime = fileTime;
            // Two lines for the same key leave one entry, the later needed one. The map is ordered
            // by key, not by the script.
            files[key] = item;
            break;
        }
        case Command::DelFile: {
            std::string_view path = Operand(line, wordLength);
            if (!IsSafeScriptPath(path))
                return refuse(path);
            delFiles.push_back(ScriptPathKey(path));
            break;
        }
        case Command::AddKey:
        case Command::DelKey:
        case Command::ModifyKey: {
            std::string_view operand = Operand(line, wordLength);
            // Only the first word is checked as a path; the list gets the whole operand, with the
            // rest of the line unchecked here.
            std::string_view file = operand.substr(0, operand.find_first_of(" \t"));
            if (!IsSafeScriptPath(file))
                return refuse(file);
            auto& list = command == Command::AddKey   ? addKeys
                         : command == Command::DelKey ? delKeys
                                                      : modifyKeys;
            list.emplace_back(operand);
            break;
        }
        case Command::RunAndQuit: {
            // Our process id is appended as the finisher's one parameter: a blank of its own
            // would push it out of place.
            std::string_view program = Operand(line, wordLength);
            if (!IsSafeScriptPath(program) || program.find(' ') != program.npos)
                return refuse(program);
            // There is one finisher, so a later runandquit line replaces an earlier one.
            finisher = ScriptPathKey(program);
            break;
        }
        case Command::Run: {
            std::string_view program = Operand(line, wordLength);
            // One line more than kMaxRunLines refuses the whole script rather than dropping the
            // extra program.
            if (runLines.size() == static_cast<size_t>(kMaxRunLines))
                return refuse(line);
            if (!IsSafeScriptPath(program))
                return refuse(program);
            runLines.push_back(ScriptPathKey(program));
            break;
        }
        case Command::Unknown:
            break;
        }
    }

    // Reached only when every line was accepted. The lists are replaced, not extended, so nothing
    // from an earlier script remains, and a script of blank lines empties them all and still
    // returns 1.
    m_loadedFileMap = std::move(files);
    m_addKeyList = std::move(addKeys);
    m_delKeyList = std::move(delKeys);
    m_modifyKeyList = std::move(modifyKeys);
    m_delFileList = std::move(delFiles);
    m_addFileList = std::move(addFiles);
    m_runLines = std::move(runLines);
    // Empty when the script has no runandquit line.
    FinisherCmdLine = finisher;
    return 1;
}
