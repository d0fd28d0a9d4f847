// Reads any bytes as the values of the order window's configuration keys ("COLOUR", "FONT",
// "COLID", "COLWidth", "MAXROWCOUNT" of "ORDERMGMT", one a line) into its settings. The
// columns must stay within the column table and within 40, the widths within 40, the font
// within its size and the row cap positive; what the settings write back must read the same.
#include "CCfgFile.h"
#include "CSystem.h"
#include "MgmtSettings.h"
#include "OrderMgmtColumns.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void CheckLimits(const MgmtSettings& s)
{
    Check(!s.columns.empty() && s.columns.size() <= MgmtSettings::kMaxColumns);
    for (int id : s.columns)
        Check(id >= 1 && id <= OrderMgmtColumns::kCount);
    Check(s.widths.size() <= MgmtSettings::kMaxColumns);
    Check(s.font.size() <= MgmtSettings::kMaxFont);
    Check(s.RowCap() > 0);
    Check(s.back != s.buy && s.back != s.sell);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* const kKeys[] = {"COLOUR", "FONT", "COLID", "COLWidth", "MAXROWCOUNT"};
    const char* section = "ORDERMGMT";
    Tovalin_GetCfg()->RmAll();
    const std::string input(reinterpret_cast<const char*>(data), size);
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
    settings.Load(section, OrderMgmtColumns::kCount, true);
    CheckLimits(settings);

    settings.Save(section, true);
    settings.SaveWidths(section);
    MgmtSettings again;
    again.Load(section, OrderMgmtColumns::kCount, true);
    CheckLimits(again);
    Check(again.columns == settings.columns && again.widths == settings.widths &&
          again.font == settings.font && again.back == settings.back && again.buy == settings.buy &&
          again.sell == settings.sell && again.RowCap() == settings.RowCap());
    return 0;
}
