/*
 * Binds the shell's dialogs to their command ids and recovers the order and trade stores from a
 * log file. The recovery command asks for a path, passes it to RecoverFromLog and turns the
 * returned counts into message boxes. RecoverFromLog shows nothing itself, so it can also run
 * without a user.
 */
#include "ToolCommands.h"

#include "CAboutDlg.h"
#include "COtherCfgDlg.h"
#include "CPlugInDlg.h"
#include "CSystem.h"
#include "CommandRegistry.h"
#include "OrderLogReader.h"
#include "OwnedDialog.h"
#include "Prompts.h"
#include "frmPluginWnd.h"
#include "st_Order.h"
#include "st_Trade.h"

#include <cstdio>
#include <fstream>

void ToolCommands::Register()
{
    CommandRegistry& commands = CommandRegistry::Get();
    commands.Set(ID_LOAD_OMLOG, &OnLoadOMLog);
    commands.Set(ID_OTHER_CONFIG, [] { platform::OwnedDialog<COtherCfgDlg>(nullptr).Run(); });
    commands.Set(ID_APP_ABOUT, [] { platform::OwnedDialog<CAboutDlg>(nullptr).Run(); });
    commands.Set(ID_PLUGIN_DLG, [] { platform::OwnedDialog<CPlugInDlg>(nullptr).Run(); });
    frmPluginWnd::RegisterClass();
}

std::string ToolCommands::GetLink(const char* key, const char* fallback)
{
    std::string link = GetSystem().ReadCfgStr("Link", key);
    // The cut counts bytes: a configured value of 600 becomes its first 500. The fallback is
    // returned uncut.
    if (link.size() > static_cast<size_t>(kMaxLink))
        link.resize(kMaxLink);
    return link.empty() ? std::string(fallback) : link;
}

bool ToolCommands::RecoverFromLog(const std::string& path, Recovered& counts)
{
    std::ifstream in(path, std::ios::binary);
    // Leaves before counts is touched, so the caller's values survive a file that cannot be
    // opened.
    if (!in)
        return false;
    core::OrderLogRead read = core::OrderLogReader::Read(in);
    counts = {};
    counts.orderLines = static_cast<int>(read.orders.size());
    counts.tradeLines = static_cast<int>(read.trades.size());
    counts.badLines = read.badLines;
    // An incomplete read is reported first, even when the part that was read holds good lines.
    if (!read.complete)
        counts.refused = "The log could not be read to its end; nothing was changed.";
    else if (!read.Usable())
        counts.refused = "The log holds no order or trade line; nothing was changed.";
    for (int number : read.badLines)
        GetSystem().WriteLog(0, LOG_ERROR, "OM log %s line %d skipped: bad order or trade line",
                             path.c_str(), number);
    core::OrderLogReader::Apply(read);
    return true;
}

std::string ToolCommands::BadLinesText(const std::vector<int>& lines)
{
    // The log holds every number; the message lists the first few.
    constexpr std::size_t kListed = 20;
    std::string text = "Skipped " + std::to_string(lines.size()) + " bad order or trade line" +
                       (lines.size() == 1 ? "" : "s") + ":";
    for (std::size_t i = 0; i < lines.size() && i < kListed; ++i)
        text += (i ? ", " : " ") + std::to_string(lines[i]);
    if (lines.size() > kListed)
        text += ", ...";
    return text;
}

void ToolCommands::OnLoadOMLog()
{
    std::string path;
    if (!GetSystem().BrowseFile(path, true, OFN_FILEMUSTEXIST, "Open OM Log",
                                "Log Files (*.log;*.txt)|*.log;*.txt|All Files (*.*)|*.*||"))
        return;
    Recovered counts;
    if (!RecoverFromLog(path, counts))
        return;
    if (counts.refused.empty())
    {
        char text[100];
        std::snprintf(text, sizeof text, "Recovered items order:%d Trades:%d", counts.orderLines,
                      counts.tradeLines);
        platform::MessageBox(text);
        // The first box counts log lines; this one counts what the stores now hold, and the two
        // need not agree.
        std::snprintf(text, sizeof text, "Recovered order:%d Trades:%d", OrderStore.GetCount(),
                      TradeStore.GetCount());
        platform::MessageBox(text);
    }
    else
        platform::MessageBox(counts.refused.c_str());
    // Stands outside the branch above, so skipped lines are listed after a refused recovery too.
    if (!counts.badLines.empty())
        platform::MessageBox(BadLinesText(counts.badLines).c_str());
}
