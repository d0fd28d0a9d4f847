// A plain trader's rights in the running program against the simulated broker: what the
// program sends for the trader that only an administrator may do is refused by the broker and
// shown, and no administrator window opens for the trader, whatever asks for it.
#include "AppCommands.h"
#include "AppFixture.h"
#include "CGridCtrl.h"
#include "CMainFrame.h"
#include "COrderSession.h"
#include "CWndFrm.h"
#include "CommandRegistry.h"
#include "TraderConnection.h"
#include "frmAcct_Access.h"
#include "frmBranch.h"
#include "frmRiskCtrl.h"
#include "frmTraderlist.h"
#include "st_AccAccess.h"
#include "st_AccRisk.h"
#include "st_Order.h"
#include "st_Trade.h"

#include <QMdiArea>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace e2e;

class RightsEndToEnd : public AppFixture
{
protected:
    // The administrator's demo desktop (the market viewer, a time and sale and the four
    // management windows) as name.dsk of the configuration folder.
    void UseAdminDesktop(const char* name)
    {
        std::ifstream in(PELMORA_ADMIN_DESKTOP, std::ios::binary);
        ASSERT_TRUE(in) << PELMORA_ADMIN_DESKTOP;
        std::ofstream(folder / name, std::ios::binary) << in.rdbuf();
    }

    static int AdminWindows()
    {
        int count = 0;
        for (const char* name :
             {"WndAdminOrder", "WndAdminTrade", "WndAdminPosition", "WndAdminTicket"})
            count += static_cast<int>(CWndFrm::GetRegistered(name).size());
        return count;
    }
    static int MdiChildren()
    {
        return static_cast<int>(CMainFrame::GetMainFrame()->GetMdiClient()->subWindowList().size());
    }
};

// Guards the broker that took a plain trader's risk limits, access entries and trades: the
// program's own requests now come back refused, with the broker's reason on the screen.
TEST_F(RightsEndToEnd, ATradersRiskLimitsAccessAndTradeChangesAreRefusedAndShown)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    ASSERT_TRUE(RunUntil([] { return GetTrade(7001) != nullptr; }));
    prompts.Clear();

    st_AccRisk risk{};
    risk.AccountId = 1001;
    risk.MaxNetLoss = 1e9;
    EXPECT_EQ(COrderSession().SendAccRisk(risk, {}, {}), COrderSession::kSent);
    st_AccAccess access{};
    access.TraderId = 101;
    access.AccountId = 2001;
    access.AccFlags = 0x09;
    access.DealId = 1;
    COrderSession().SendAccAccess(access, 2);
    st_Trade trade = *GetTrade(7001);
    trade.qty = 999999;
    EXPECT_EQ(COrderSession().SendTrade(trade, 1u | 1u << 16), 1);

    // Limits, symbols and routes go as three requests: five refusals, each logged, shown in
    // one box that counts them as they come.
    auto refusals = [this] {
        const auto lines = LogLines();
        return std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("Msg:No Authority!") != std::string::npos;
        });
    };
    ASSERT_TRUE(RunUntil([&] { return refusals() == 5 && !prompts.Messages().empty(); }));
    for (const std::string& shown : prompts.Messages())
        EXPECT_EQ(shown.rfind("No Authority!", 0), 0u) << shown;
    broker->OrderServer()->Run([&] {
        const simserver::OrderRole& orders = *broker->Orders();
        EXPECT_EQ(orders.Extras().risk.count(1001), 0u);
        for (const auto& e : orders.Store().access)
            EXPECT_FALSE(e.trader == 101 && e.account == 2001);
        for (const auto& t : orders.Trades())
            EXPECT_TRUE(t.tradeId != 7001 || t.qty == 100);
    });
    EXPECT_EQ(GetTrade(7001)->qty, 100);
}

// Guards the administrator windows a trader's tool bar, script or desktop opened although the
// Admin menu is not his.
TEST_F(RightsEndToEnd, NoAdministratorWindowOpensForATraderFromCommandsScriptsOrDesktops)
{
    // trader1 reads the default desktop at his logon.
    ASSERT_NO_FATAL_FAILURE(UseAdminDesktop("Default.dsk"));
    ASSERT_NO_FATAL_FAILURE(UseAdminDesktop("Admin.dsk"));
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    ASSERT_TRUE(RunUntil([] { return !CWndFrm::GetRegistered("frmTimeSell").empty(); }));
    EXPECT_EQ(AdminWindows(), 0);
    prompts.Clear();

    const int children = MdiChildren();
    for (int id : {32865, 32873, 32866, 32998, 32872, 32861, 32867, 32871, 32863, 32862, 32870,
                   32877, 32864, 32773, 32876, 32774})
        EXPECT_TRUE(CommandRegistry::Get().Run(id)) << id;
    EXPECT_EQ(CommandRegistry::Get().RunScript("SwitchDesktop Admin", CMainFrame::GetMainFrame()),
              1);
    ASSERT_TRUE(RunIdlePasses(3));
    EXPECT_EQ(AdminWindows(), 0);
    // The desktop's other windows came again; no administrator frame was added.
    EXPECT_EQ(CWndFrm::GetRegistered("frmTimeSell").size(), 1u);
    EXPECT_EQ(MdiChildren(), children);
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{});
}

// Guards the broker that cancelled whatever order an id named: trader1's program asks to cancel
// trader2's order, which it never saw, and is told; the order keeps working.
TEST_F(RightsEndToEnd, ATraderCancellingAnotherTradersOrderIsToldAndTheOrderKeepsWorking)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    simserver::test::TestClient trader2;
    ASSERT_NO_FATAL_FAILURE(
        TraderLogOn(trader2, broker->OrderServer()->Port(), "trader2", "pass2"));
    const int32_t id = TraderBuys(trader2, 1, 2001);
    ASSERT_NE(id, 0);
    ASSERT_TRUE(RunIdlePasses(3));
    EXPECT_EQ(GetOrder(id), nullptr) << "trader1 does not see ACC2001's orders";
    prompts.Clear();

    st_Order theirs{};
    theirs.OrderID = id;
    EXPECT_EQ(COrderSession().CancelOrder(theirs, 0), 1);
    const std::string refusal = "No Authority! This needs an order of your own";
    ASSERT_TRUE(RunUntil([&] {
        const auto shown = prompts.Messages();
        return std::any_of(shown.begin(), shown.end(),
                           [&](const std::string& text) { return text.rfind(refusal, 0) == 0; });
    }));
    const auto lines = LogLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find("Msg:" + refusal) != std::string::npos;
    }));
    broker->OrderServer()->Run([&] {
        const simserver::SimOrder& order = broker->Orders()->Orders().at(id);
        EXPECT_TRUE(order.status & simserver::order_flag::kOpen);
        EXPECT_EQ(order.leaves, 100);
    });
}

// The account names the open Account Monitor lists.
std::vector<std::string> MonitorAccounts()
{
    std::vector<std::string> names;
    const std::vector<frmRiskCtrl*> monitors = frmRiskCtrl::OpenWindows();
    if (monitors.size() != 1)
        return {"monitors: " + std::to_string(monitors.size())};
    for (int row = 1; row <= monitors[0]->LastAccountRow(); ++row)
        names.push_back(monitors[0]->AccountGrid()->GetItemText(row, 1));
    std::sort(names.begin(), names.end());
    return names;
}

// Guards a manager's windows that stayed open for the next user with the manager's rows, the
// Admin entries that did nothing and said nothing, and "Close All Window" that left the
// administrator's windows open.
TEST_F(RightsEndToEnd, TheNextUserKeepsOnlyTheWindowsHeMayOpenAndTheirRowsAreHis)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn({}, "SIM.manager1", "pass3"));
    // Admin entries a manager cannot use show disabled; those he can, enabled.
    for (int id : {32998, 32870, 32877, 32864, 32773, 32774, 32772})
        EXPECT_FALSE(CommandRegistry::Get().IsEnabled(id)) << id;
    for (int id : {32872, 32867, 32862, 32869, 32863})
        EXPECT_TRUE(CommandRegistry::Get().IsEnabled(id)) << id;

    auto open = [] {
        for (int id : {32872, 32867, 32862, 32869})
            EXPECT_TRUE(CommandRegistry::Get().Run(id)) << id;
        return RunIdlePasses(3);
    };
    const int before = MdiChildren();
    ASSERT_TRUE(open());
    EXPECT_EQ(MdiChildren(), before + 4);
    CommandRegistry::Get().Run(32811); // File > Close All Window
    ASSERT_TRUE(RunIdlePasses(3));
    EXPECT_EQ(MdiChildren(), 0);

    ASSERT_TRUE(open());
    ASSERT_TRUE(RunUntil([] { return !MonitorAccounts().empty(); }));
    const std::vector<std::string> managers = MonitorAccounts();
    prompts.Answer(IDOK); // "Are you sure you want to disconnect from the servers?"
    CommandRegistry::Get().Run(AppCommands::ID_LOGOUT);
    ASSERT_TRUE(RunUntil(LoggedOut));
    ScriptLogon();
    CommandRegistry::Get().Run(AppCommands::ID_LOGON);
    ASSERT_TRUE(RunUntil(LoggedOn));
    ASSERT_TRUE(RunUntil([] { return !GetSystem().IsTriggerSetPassPending(); }));
    ASSERT_TRUE(RunIdlePasses(3));
    EXPECT_EQ(frmTraderlist::Get(), nullptr);
    EXPECT_EQ(frmAcct_Access::Get(), nullptr);
    EXPECT_EQ(frmBranch::Get(), nullptr);
    EXPECT_EQ(MdiChildren(), 1) << "the Account Monitor stays";
    const std::vector<std::string> traders = {"ACC1001", "ACC1002"};
    EXPECT_TRUE(RunUntil([&] { return MonitorAccounts() == traders; }))
        << testing::PrintToString(MonitorAccounts()) << " after "
        << testing::PrintToString(managers);
}

} // namespace
