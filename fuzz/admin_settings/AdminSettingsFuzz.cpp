// Reads any bytes as the values of a management window's configuration keys ("COLOUR",
// "FONT", "COLID", "COLWidth", "MAXROWCOUNT", one a line) into its settings, for the order,
// trade, ticket and position windows' sections. The columns must stay within the window's
// column table and within 40, the widths within 40, the font within its size and the row cap
// positive; what the settings write back must read the same.
#include "CCfgFile.h"
#include "CSystem.h"
#include "MgmtSettings.h"
#include "OrderMgmtColumns.h"
#include "PosMgmtModel.h"
#include "TicketMgmtModel.h"
#include "TradeMgmtColumns.h"
#include "TradeMgmtModel.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void CheckLimits(const MgmtSettings& s, int columnCount)
{
    Check(!s.columns.empty() && s.columns.size() <= MgmtSettings::kMaxColumns);
    for (int id : s.columns)
        Check(id >= 1 && id <= columnCount);
    Check(s.widths.size() <= MgmtSettings::kMaxColumns);
    Check(s.font.size() <= MgmtSettings::kMaxFont);
    Check(s.RowCap() > 0);
    Check(s.back != s.buy && s.back != s.sell);
}

struct Window
{
    const char* section;
    int columnCount;
    bool withMaxRows;
};

void ReadAndWriteBack(const std::string& input, const Window& window)
{
    static const char* const kKeys[] = {"COLOUR", "FONT", "COLID", "COLWidth", "MAXROWCOUNT"};
    const char* section = window.section;
    Tovalin_GetCfg()->RmAll();
    std::size_t at = 0;
    for (const char* key : kKeys)
    {
        if (at > input.size())
            break;
        std::size_t end = input.find('\n', at);
        if (end == std::string::npos)
            end = input.size();
        GetSystem().WriteCfgStr(section, key, input.substr(at, end - at).c_str());
        at = end + 1;
    }

    MgmtSettings settings;
    settings.Load(section, window.columnCount, window.withMaxRows);
    CheckLimits(settings, window.columnCount);

    settings.Save(section, window.withMaxRows);
    settings.SaveWidths(section);
    MgmtSettings again;
    again.Load(section, window.columnCount, window.withMaxRows);
    CheckLimits(again, window.columnCount);
    Check(again.columns == settings.columns && again.widths == settings.widths &&
          again.font == settings.font && again.back == settings.back && again.buy == settings.buy &&
          again.sell == settings.sell && again.RowCap() == settings.RowCap());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const Window kWindows[] = {
        {"ORDERMGMT", OrderMgmtColumns::kCount, true},
        {TradeMgmtModel::kSection, TradeMgmtColumns::kCount, false},
        {TicketMgmtModel::kSection, TicketMgmtModel::kColumnCount, false},
        {PosMgmtModel::kSection, PosMgmtModel::kColumnCount, false},
    };
    const std::string input(reinterpret_cast<const char*>(data), size);
    for (const Window& window : kWindows)
        ReadAndWriteBack(input, window);
    return 0;
}
