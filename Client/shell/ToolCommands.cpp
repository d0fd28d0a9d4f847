#include "ToolCommands.h"

#include "CAboutDlg.h"
#include "COtherCfgDlg.h"
#include "CPlugInDlg.h"
#include "CSystem.h"
#include "CommandRegistry.h"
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
    commands.Set(ID_OTHER_CONFIG, [] { COtherCfgDlg().Run(); });
    commands.Set(ID_APP_ABOUT, [] { CAboutDlg().Run(); });
    commands.Set(ID_PLUGIN_DLG, [] { CPlugInDlg().Run(); });
    frmPluginWnd::RegisterClass();
}

std::string ToolCommands::GetLink(const char* key, const char* fallback)
{
    std::string link = GetSystem().ReadCfgStr("Link", key);
    if (link.size() > static_cast<size_t>(kMaxLink))
        link.resize(kMaxLink);
    return link.empty() ? std::string(fallback) : link;
}

bool ToolCommands::RecoverFromLog(const std::string& path, Recovered& counts)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    counts = {};
    FreeOrders();
    FreeTrades();
    constexpr size_t kMaxLine = 1000;
    std::string line;
    while (std::getline(in, line))
    {
        if (line.size() > kMaxLine)
            line.resize(kMaxLine);
        if (line.size() < 2 || line[0] != '%')
            continue;
        if (line[1] == 'O')
        {
            st_Order order{};
            order.ParseLogLine(line.c_str());
            StoreOrder(order, st_Order::kFullMask);
            ++counts.orderLines;
        }
        else if (line[1] == 'T')
        {
            st_Trade trade{};
            trade.ParseLogLine(line.c_str());
            trade.Upsert(st_Trade::kFullMask);
            ++counts.tradeLines;
        }
    }
    return true;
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
    char text[100];
    std::snprintf(text, sizeof text, "Recovered items order:%d Trades:%d", counts.orderLines,
                  counts.tradeLines);
    platform::MessageBox(text);
    std::snprintf(text, sizeof text, "Recovered order:%d Trades:%d", OrderStore.GetCount(),
                  TradeStore.GetCount());
    platform::MessageBox(text);
}
