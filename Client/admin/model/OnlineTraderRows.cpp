/*
 * Empties the online traders grid, asks the order server for the traders of the user's branch and
 * turns each entry of the answer into a row. Refresh writes no rows itself; AddRow appends them,
 * one per call.
 */
#include "OnlineTraderRows.h"

#include "CAppEnv.h"
#include "COrderSession.h"
#include "CSystem.h"
#include "MgmtRowSink.h"
#include "NumberFormat.h"
#include "st_Branch.h"
#include "st_Trader.h"

#include <cstring>
#include <string>

int OnlineTraderRows::Refresh(MgmtRowSink& sink)
{
    sink.DeleteDataRows();
    sink.RowsChanged(1, true);
    return COrderSession().QueryOnlineTraders(GetSystem().GetLogonTrader().BranchId);
}

void OnlineTraderRows::AddRow(MgmtRowSink& sink, std::int32_t traderId, std::int32_t logonTime,
                              std::int32_t version, std::uint32_t publicIp,
                              std::uint32_t internalIp)
{
    const int row = sink.InsertRow(-1);
    if (const st_Trader* trader = GetTrader(traderId))
    {
        char address[kNumTextSize];
        // LoginName may fill its whole array without a terminator, so strnlen bounds the read.
        sink.SetText(
            row, 0,
            std::string(trader->LoginName, strnlen(trader->LoginName, sizeof trader->LoginName)));
        sink.SetText(row, 1, GetBranchText(trader->BranchId, true));
        sink.SetText(row, 2, trader->GetRoleText());
        // Bits 8 to 15 come before the dot and bits 0 to 7 after it: 517 (0x0205) shows as 2.5.
        sink.SetText(row, 3,
                     std::to_string((version >> 8) & 0xFF) + "." + std::to_string(version & 0xFF));
        sink.SetText(row, 4, CAppEnv::FmtTime(logonTime));
        sink.SetText(row, 5, IpToStr(publicIp, address));
        sink.SetText(row, 6, IpToStr(internalIp, address));
    }
    sink.RowsChanged(row, true);
}
