// The risk control window in the running program against the simulated broker: the program
// logs on as admin1 and opens Admin > Account Monitor; the window lists the firm's accounts,
// asks the quote server's bulk feed for the symbols they hold and gives them back at close.
#include "AppFixture.h"
#include "CGridCtrl.h"
#include "CWndMdiFrm.h"
#include "frmRiskCtrl.h"
#include "st_Account.h"
#include "viewRiskCtrl.h"

#include <QCheckBox>

#include <cstring>
#include <set>
#include <string>

namespace {

using namespace e2e;

class RiskCtrlEndToEnd : public AppFixture
{
protected:
    void StartAsAdministrator()
    {
        ASSERT_NO_FATAL_FAILURE(StartAndLogOn({}, "SIM.admin1", "admin"));
        ASSERT_TRUE(RunUntil([] { return GetAccountByName("ACC4002") != nullptr; }));
    }
    static QAction* MenuItem(int id) { return CMainFrame::GetMainFrame()->GetMenu().Find(id); }

    // The bulk-feed requests (60) of a sub-code both quote servers received: the symbols of
    // the lists, or the flags bytes for sub-code 3.
    std::multiset<std::string> BulkRequests(uint8_t sub)
    {
        std::multiset<std::string> out;
        for (simserver::SimServer* server : {broker->QuoteServer1(), broker->QuoteServer2()})
        {
            if (server == nullptr)
                continue;
            for (const simserver::Request& r : server->Requests())
            {
                if (r.type != 60 || r.bytes.size() < 5 || r.bytes[4] != sub)
                    continue;
                simserver::WireReader reader(r.bytes, 5);
                if (sub == 3)
                {
                    out.insert(std::to_string(reader.Byte()));
                    continue;
                }
                for (std::string name = reader.Str(); !name.empty() && !reader.Bad();
                     name = reader.Str())
                    out.insert(name);
            }
        }
        return out;
    }
    // The symbols of the positions with shares of the accounts in the store.
    static std::multiset<std::string> HeldSymbols(bool training)
    {
        std::set<std::string> symbols;
        ScopedLock<CLockedIntMap<st_Position*>> hold(PositionStore);
        for (auto* node = PositionStore.GetFirst(); node; node = PositionStore.GetNext(node))
        {
            const st_Account* account = GetAccount(node->value->AccountId);
            if (node->value->Shares != 0 && account && (training || !account->IsTraining()))
                symbols.insert(node->value->Symbol);
        }
        return {symbols.begin(), symbols.end()};
    }
    static std::set<std::string> Names(bool training)
    {
        std::set<std::string> names;
        ScopedLock<CLockedIntMap<st_Account*>> hold(AccountStore);
        for (auto* node = AccountStore.GetFirst(); node; node = AccountStore.GetNext(node))
        {
            if (training || !node->value->IsTraining())
                names.insert(node->value->AccName);
        }
        return names;
    }
    static std::set<std::string> Rows(frmRiskCtrl* wnd)
    {
        std::set<std::string> names;
        for (int row = 1; row <= wnd->LastAccountRow(); ++row)
            names.insert(wnd->AccountGrid()->GetItemText(row, 1));
        return names;
    }
};

TEST_F(RiskCtrlEndToEnd, TheMonitorListsTheFirmsAccountsAndFollowsTheirSymbols)
{
    ASSERT_NO_FATAL_FAILURE(StartAsAdministrator());
    GetSystem().WriteCfgStr("RISK", "COLUMN", "1,2,6,11");
    ASSERT_NE(MenuItem(32869), nullptr);
    MenuItem(32869)->trigger();
    ASSERT_TRUE(RunUntil([] { return !frmRiskCtrl::OpenWindows().empty(); }));
    frmRiskCtrl* wnd = frmRiskCtrl::OpenWindows().front();

    const std::set<std::string> names = Rows(wnd);
    EXPECT_EQ(names, Names(false));
    EXPECT_EQ(names.count("TRN1003"), 0u);
    EXPECT_EQ(names.count("ACC1001"), 1u);
    wnd->Panel()->TrainingCheck()->setChecked(true);
    wnd->Panel()->OnButton(viewRiskCtrl::IDC_ALL);
    EXPECT_EQ(Rows(wnd).count("TRN1003"), 1u);
    wnd->Panel()->TrainingCheck()->setChecked(false);
    wnd->Panel()->OnButton(viewRiskCtrl::IDC_ALL);

    // The quote server hears the held symbols once and the flags at every refresh.
    wnd->Refresh();
    const std::multiset<std::string> held = HeldSymbols(false);
    ASSERT_FALSE(held.empty());
    ASSERT_TRUE(RunUntil([&] { return BulkRequests(1) == held && BulkRequests(3).size() >= 3; }))
        << BulkRequests(1).size() << " " << held.size();
    EXPECT_EQ(*BulkRequests(3).begin(), "19");

    // The feed's quotes move ACC1001's market value and P&L.
    const auto cells = [&] {
        CGridCtrl* grid = wnd->AccountGrid();
        for (int row = 1; row <= wnd->LastAccountRow(); ++row)
        {
            if (grid->GetItemText(row, 1) == "ACC1001")
                return grid->GetItemText(row, 2) + " " + grid->GetItemText(row, 3);
        }
        return std::string();
    };
    const std::string before = cells();
    EXPECT_FALSE(before.empty());
    ASSERT_TRUE(RunUntil([&] { return cells() != before; })) << before;

    // Selecting ACC1001 shows its positions.
    wnd->ShowDetail(GetAccountByName("ACC1001")->AccountId, true);
    std::set<std::string> detail;
    for (int row = 1; row < wnd->DetailGrid()->GetRowCount(); ++row)
        detail.insert(wnd->DetailGrid()->GetItemText(row, 0));
    std::set<std::string> positions;
    {
        ScopedLock<CLockedIntMap<st_Position*>> hold(PositionStore);
        for (auto* node = PositionStore.GetFirst(); node; node = PositionStore.GetNext(node))
        {
            if (node->value->AccountId == 1001)
                positions.insert(node->value->Symbol);
        }
    }
    for (const std::string& symbol : positions)
        EXPECT_TRUE(detail.count(symbol) || detail.count("*" + symbol)) << symbol;
    Grab(wnd->Frame(), "-risk");

    // Closing gives every symbol back.
    wnd->Frame()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(RunUntil([&] { return BulkRequests(2) == held; }));
}

} // namespace
