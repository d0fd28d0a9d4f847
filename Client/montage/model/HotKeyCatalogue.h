#pragma once
// The command catalogue of the hotkey script builder, "hotkey.xml" in the configuration folder:
// categories (GeneralCommand) with their sub-categories (Action) and commands (Command), the
// prebuilt scripts (HotkeyScript), and the value lists the order form offers. Read-only, read
// whole once; names and scripts come back blank-trimmed. Plain data; GUI thread.

#include "CXmlFile.h"

#include <string>
#include <vector>

class HotKeyCatalogue
{
public:
    // The longest script a hotkey holds; a prebuilt script is cut to it.
    static constexpr std::size_t kMaxScript = 499;

    struct Prebuilt
    {
        std::string name;
        std::string script;
        std::string tip;
    };

    // "hotkey.xml" in the configuration folder.
    static std::string DefaultPath();

    // Reads the catalogue. A missing or unreadable file writes one log line naming it and
    // leaves the catalogue empty; false then.
    bool ReadFile(const std::string& path);
    // Takes text as a file's content (for tests and the fuzz target).
    void SetText(const std::string& text);
    bool IsLoaded() const { return m_file.GetText() != nullptr; }

    // The Name of every GeneralCommand inside GeneralCommandList, in file order; empty names
    // are skipped.
    std::vector<std::string> Categories() const;
    // The Name of every Action in the ActionList of the category named category.
    std::vector<std::string> SubCategories(const std::string& category) const;
    std::string CategoryTip(const std::string& category) const;
    // The Script of every Command in the CommandList of the first Action named action,
    // wherever it stands in the file.
    std::vector<std::string> Commands(const std::string& action) const;
    std::string ActionTip(const std::string& action) const;
    // The Tip of the first Command whose Script is script.
    std::string CommandTip(const std::string& script) const;

    // The Name of every HotkeyScript inside HotKeyList, in file order; empty names skipped.
    std::vector<std::string> PrebuiltNames() const;
    // The first HotkeyScript named name; false (and an empty prebuilt) when none.
    bool FindPrebuilt(const std::string& name, Prebuilt& prebuilt) const;

    // The value list of an Action: the text after the first '=' of each of its commands'
    // scripts, trimmed ("Share=500" gives "500"); a script without '=', or with nothing after
    // it, gives nothing.
    std::vector<std::string> Values(const std::string& action) const;

private:
    // The value child of the first group element whose Name child is name ("" when none).
    std::string FindValue(const char* group, const char* keyName, const std::string& key,
                          const char* valueName) const;

    CXmlFile m_file;
};
