#include "AppFrameSession.h"

#include "CSystem.h"
#include "CTrafficStatDlg.h"
#include "WindowHooks.h"
#include "st_AccAccess.h"
#include "st_Account.h"

int AppFrameSession::GetTraderFlags() const
{
    return GetSystem().GetLogonTrader().TraderFlags;
}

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

std::vector<FrameSession::OvernightBpExcess> AppFrameSession::GetOvernightBpAccounts() const
{
    const int traderId = GetSystem().GetTraderID();
    std::vector<int> accounts;
    {
        ScopedLock<decltype(AccAccessStore)> hold(AccAccessStore);
        for (auto* node = AccAccessStore.GetFirst(); node; node = AccAccessStore.GetNext(node))
        {
            if (node->value->TraderId == traderId)
                accounts.push_back(node->value->AccountId);
        }
    }
    std::vector<OvernightBpExcess> over;
    for (int id : accounts)
    {
        const st_Account* account = GetAccount(id);
        if (account == nullptr)
            continue;
        const double excess = GetMontageHooks().GetOvernightBpExcess(*account);
        if (excess > 0)
            over.push_back(
                {std::string(account->AccName, strnlen(account->AccName, sizeof account->AccName)),
                 excess});
    }
    return over;
}

std::string AppFrameSession::GetViewerName(int n) const
{
    // Kept current by the viewer when the trader renames a section.
    const auto& titles = GetSystem().GetSettings().mktViewTitles;
    return n >= 0 && n < static_cast<int>(titles.size()) ? titles[static_cast<size_t>(n)] : "";
}

std::string AppFrameSession::GetPositionName(int n) const
{
    const std::string key = "Title" + std::to_string(n);
    return std::string(GetSystem().ReadCfgStr("POSWND", key.c_str())).substr(0, 49);
}

void AppFrameSession::ShowTrafficStat()
{
    RunTrafficStatDlg();
}
