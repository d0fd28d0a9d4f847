#pragma once
// The shell's dialogs behind menu commands: the order and trade recovery from an
// order-management log, the Configuration, About and plug-in manager dialogs, and the plug-in
// window's class. Register binds them; the permission gate, where one is installed, wraps them.
// GUI thread.

#include <string>
#include <vector>

class ToolCommands
{
public:
    static constexpr int ID_LOAD_OMLOG = 32772;
    static constexpr int ID_OTHER_CONFIG = 32911;
    static constexpr int ID_PLUGIN_DLG = 33105;
    static constexpr int ID_APP_ABOUT = 57664;

    // The bug-report address when "Link"/"BugReport" is not configured.
    static constexpr const char* kDefaultSupport = "mailto:support@pelmora.net";
    // A "Link" value holds at most this many characters.
    static constexpr int kMaxLink = 500;

    static void Register();

    // The "Link" value of key, cut to kMaxLink; fallback when empty.
    static std::string GetLink(const char* key, const char* fallback = "");

    struct Recovered
    {
        int orderLines = 0;
        int tradeLines = 0;
        std::vector<int> badLines; // line numbers of skipped order and trade lines
        std::string refused;       // why the stores were left alone; empty when replaced
    };
    // Reads the whole log; when it was read to its end and holds a good "%O" or "%T" line,
    // replaces the order, pending-order and trade stores with its records. Bad lines are
    // skipped and logged. False, with nothing changed, when the file cannot be opened.
    static bool RecoverFromLog(const std::string& path, Recovered& counts);
    // The message that lists the skipped lines.
    static std::string BadLinesText(const std::vector<int>& lines);
    // Asks for the log file, recovers from it and shows what was recovered.
    static void OnLoadOMLog();
};
