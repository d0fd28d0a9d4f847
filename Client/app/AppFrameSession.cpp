/*
 * Answers the main frame by reading the system object afresh on each call and keeps no state of
 * its own, so a changed setting or trader shows at the next call. The overnight check walks the
 * trader's accounts, and the last three methods hand over to free functions.
 */
#include "AppFrameSession.h"

#include "CAccPnlHistory.h"
#include "CSystem.h"
#include "CTrafficStatDlg.h"
#include "st_AccAccess.h"
#include "st_Account.h"

#include <cstring>
#include <map>

int AppFrameSession::GetTraderFlags() const
{
    return GetSystem().GetLogonTrader().TraderFlags;
}

// Only the first rights word is returned.
int AppFrameSession::GetRights() const
{
    return GetSystem().GetLogonTrader().TraderRights[0];
}

int AppFrameSession::GetBranchId() const
{
    return GetSystem().GetLogonTrader().BranchId;
}

std::string AppFrameSession::GetFirm() const
{
    return GetSystem().GetFirmPrefix();
}

std::string AppFrameSession::GetLogin() const
{
    const st_Trader& trader = GetSystem().GetLogonTrader();
    // The bounded length copes with a name that fills its array and has no terminating zero.
    return std::string(trader.LoginName, strnlen(trader.LoginName, sizeof trader.LoginName));
}

int AppFrameSession::GetSessionFlags() const
{
    return GetSystem().GetSessionFlags();
}

int AppFrameSession::GetReconnectInterval() const
{
    return GetSystem().GetSettings().reconnectMs;
}

std::time_t AppFrameSession::GetServerTime() const
{
    return GetSystem().GetServerClock().GetNow();
}

std::string AppFrameSession::GetFrameTitle() const
{
    const std::string& title = GetSystem().GetSettings().frameTitle;
    return title.empty() ? FrameSession::GetFrameTitle() : title;
}

// The map orders the result by ascending account id; ids with no account are skipped. The
// remainder's sign is flipped, so -2500 left is reported as an excess of 2500.
std::vector<FrameSession::OvernightBpExcess> AppFrameSession::GetOvernightBpAccounts() const
{
    std::vector<OvernightBpExcess> over;
    std::map<std::int32_t, const st_AccAccess*> entries;
    ListTraderAccounts(entries, 0);
    for (const auto& [id, entry] : entries)
    {
        st_Account* account = GetAccount(id);
        if (account && account->CheckOvernightBP())
            over.push_back(
                {std::string(account->AccName, strnlen(account->AccName, sizeof account->AccName)),
                 -account->Valuation.OvernightLeft});
    }
    return over;
}

std::string AppFrameSession::GetViewerName(int n) const
{
    // Kept current by the viewer when the trader renames a section.
    const auto& titles = GetSystem().GetSettings().mktViewTitles;
    // With three titles, 0 to 2 are valid; other numbers give an empty name.
    return n >= 0 && n < static_cast<int>(titles.size()) ? titles[static_cast<size_t>(n)] : "";
}

std::string AppFrameSession::GetPositionName(int n) const
{
    // Number 3 reads the key "Title3"; longer texts are cut to 49 characters.
    const std::string key = "Title" + std::to_string(n);
    return std::string(GetSystem().ReadCfgStr("POSWND", key.c_str())).substr(0, 49);
}

void AppFrameSession::ShowTrafficStat()
{
    RunTrafficStatDlg();
}

// The leading :: is essential here and below: without it the method would call itself endlessly.
void AppFrameSession::UpdateMinutePnl()
{
    ::UpdateMinutePnl();
}

void AppFrameSession::ClearMinutePnl()
{
    ::ClearMinutePnl();
}
