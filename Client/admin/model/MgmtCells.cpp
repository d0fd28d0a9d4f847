/*
 * Turns record fields, numbers, ids and times into cell texts, looking names up in the stores.
 */
#include "MgmtCells.h"

#include "CSystem.h"
#include "NumberFormat.h"
#include "st_Account.h"
#include "st_Trader.h"

#include <cstdio>
#include <cstring>

std::string MgmtCells::Text(const char* field, std::size_t size)
{
    // The length stops at size, so a field filled to its last character without a terminator is
    // not read past its end.
    return std::string(field, strnlen(field, size));
}

std::string MgmtCells::G(double value)
{
    return core::FormatDouble(value, 'g', 6);
}

std::string MgmtCells::Fixed2(double value)
{
    char text[64];
    // A text longer than 63 characters is cut.
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

std::string MgmtCells::TraderName(std::int32_t traderId)
{
    char name[16];
    GetTraderName(traderId, name);
    return name;
}

std::string MgmtCells::AccountName(std::int32_t accountId)
{
    char name[16];
    GetAccountName(accountId, name);
    return name;
}

std::string MgmtCells::Time(std::int32_t time)
{
    return GetSystem().GetServerClock().FmtTime(time);
}
