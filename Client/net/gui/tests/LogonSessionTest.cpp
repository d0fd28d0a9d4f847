// The logon windows against the simulated order server on loopback: the logon dialog up to
// "logged on" (or the server's refusal), the change-password packet as the server decodes
// it, and the traffic dialog's row of the live order connection.

#include "CCfgFile.h"
#include "CChangePwdDlg.h"
#include "CGridCtrl.h"
#include "CLoginDlg.h"
#include "COrderSession.h"
#include "CTrafficStatDlg.h"
#include "OrderServerFixture.h"
#include "Scrambler.h"
#include "SimRecords.h"
#include "TrafficFormat.h"
#include "WireReader.h"
#include "st_Trader.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

template <class T> T* Item(QWidget& dialog, int id)
{
    return dialog.findChild<T*>(QString::number(id));
}

std::string Cfg(const char* key)
{
    return GetSystem().ReadCfgStr("LOGON", key);
}

class LogonSession : public test::OrderServerFixture
{
protected:
    void SetUp() override
    {
        Tovalin_GetCfg()->RmAll();
        OrderServerFixture::SetUp();
        COrderSession::Install();
        // Nothing of the fixture's identity: the dialog sets it.
        GetSystem().SetLogonIdentity("", "", "");
        GetSystem().SetSessionFlags(CSystem::kSessionDesktopLoaded);
    }
    void TearDown() override
    {
        OrderServerFixture::TearDown();
        SetOrderRequests(nullptr);
        GetSystem().ClearTradeData();
        Tovalin_GetCfg()->RmAll();
        GetSystem().SetSessionFlags(0);
        GetSystem().SetLogonIdentity("", "", "");
        GetSystem().GetLogonTrader() = st_Trader{};
    }

    // Types the id and password, ticks both remember options, presses "Login" and runs the
    // connection until it is logged on or has given up.
    bool LogOnFromTheDialog(const char* id, const char* password)
    {
        CLoginDlg dialog;
        Item<QLineEdit>(dialog, CLoginDlg::kIdEditId)->setText(id);
        Item<QLineEdit>(dialog, CLoginDlg::kPasswordId)->setText(password);
        Item<QCheckBox>(dialog, CLoginDlg::kRememberIdId)->setChecked(true);
        Item<QCheckBox>(dialog, CLoginDlg::kRememberPwdId)->setChecked(true);
        Item<QPushButton>(dialog, CLoginDlg::kLoginId)->click();
        if (dialog.result() != QDialog::Accepted)
            return false;
        return RunUntil([&] { return order->IsLoggedOn() || !order->IsAttached(); }, 20s);
    }

    std::string LogonName(simserver::SimServer& server)
    {
        auto logon = server.WaitForRequest(100, 10s);
        return logon ? simserver::WireReader(logon->bytes, 4).Str() : "(no logon)";
    }
};

// The id as typed, the name the server gets ("prefix.user") and whether it accepts it.
struct IdRow
{
    const char* name;
    const char* typed;
    const char* password;
    const char* cleaned; // what "Remember ID" keeps
    const char* onWire;
    const char* user;
    bool accepted;
};

class LogonDialogId : public LogonSession, public ::testing::WithParamInterface<IdRow>
{
};

TEST_P(LogonDialogId, LoginReachesTheServerWithTheSplitIdAndTheRememberedOptions)
{
    const IdRow& row = GetParam();
    auto& server = StartServer();
    SetServers({Entry(server)});

    ASSERT_TRUE(LogOnFromTheDialog(row.typed, row.password));
    EXPECT_EQ(LogonName(server), row.onWire);
    EXPECT_EQ(GetSystem().GetUserName(), row.user);
    EXPECT_EQ(Cfg("CHK"), "3");
    if (row.accepted)
    {
        EXPECT_EQ(Cfg("LOGIFO"), row.cleaned);
        EXPECT_EQ(Cfg("PWD"), test::Scrambled(row.password));
        EXPECT_EQ(Cfg("PWD").find(row.password), std::string::npos);
        EXPECT_TRUE(order->IsLoggedOn());
        EXPECT_STREQ(GetSystem().GetLogonTrader().LoginName, row.user);
        EXPECT_NE(GetSystem().GetSessionFlags() & CSystem::kSessionActive, 0);
        EXPECT_TRUE(prompts.Texts().empty());
    }
    else
    {
        // A refused logon keeps what was remembered before (nothing here).
        EXPECT_EQ(Cfg("LOGIFO"), "");
        EXPECT_EQ(Cfg("PWD"), "");
        EXPECT_FALSE(order->IsLoggedOn());
        EXPECT_EQ(GetSystem().GetSessionFlags() & CSystem::kSessionActive, 0);
        EXPECT_EQ(prompts.Texts(),
                  std::vector<std::string>{"OrderSever Logon Error:Invalid user name or password"});
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LogonDialogId,
                         ::testing::Values(IdRow{"PrefixAndUser", " SIM . trader1 ", "pass1",
                                                 "SIM.trader1", "SIM.trader1", "trader1", true},
                                           IdRow{"SuffixDropped", "SIM.trader1.x", "pass1",
                                                 "SIM.trader1.x", "SIM.trader1", "trader1", true},
                                           IdRow{"NoPrefix", "trader1", "pass1", "trader1",
                                                 ".trader1", "trader1", true},
                                           IdRow{"LeadingDotIsPartOfTheUser", ".trader1", "pass1",
                                                 ".trader1", "..trader1", ".trader1", false},
                                           IdRow{"WrongPassword", "SIM.trader1", "wrong",
                                                 "SIM.trader1", "SIM.trader1", "trader1", false}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(LogonSession, TrafficAndPasswordChangeOfTheLoggedOnSession)
{
    auto& server = StartServer();
    SetServers({Entry(server)});
    ASSERT_TRUE(LogOnFromTheDialog("SIM.trader1", "pass1"));
    ASSERT_TRUE(order->IsLoggedOn());
    // The session's trader query brings the trader's own record, password included.
    ASSERT_TRUE(RunUntil([] { return !GetSystem().IsTriggerSetPassPending(); }));
    const st_Trader& trader = GetSystem().GetLogonTrader();
    ASSERT_EQ(std::string(trader.TraderPassword, strnlen(trader.TraderPassword, 20)),
              test::Scrambled("pass1"));

    // The order row shows the connection's own statistics, kept by ticks of 0 and 61,000 ms.
    order->UpdateTraffic(0);
    order->UpdateTraffic(61000);
    const st_TrafficStat stat = net::GetOrderServerLink().GetTrafficStat();
    EXPECT_EQ(stat.totalMs, 61000u);
    EXPECT_GT(stat.totalIn, 0u);
    EXPECT_GT(stat.totalOut, 0u);
    {
        CTrafficStatDlg traffic;
        CGridCtrl& grid = traffic.Grid();
        EXPECT_EQ(grid.GetItemText(1, 1), "Connected");
        EXPECT_EQ(grid.GetItemText(1, 2), "127.0.0.1");
        EXPECT_EQ(grid.GetItemText(1, 3), std::to_string(server.Port()));
        EXPECT_EQ(grid.GetItemText(1, 4), net::FormatRate(stat.avgIn));
        EXPECT_NE(grid.GetItemText(1, 6), "0 Bytes");
        EXPECT_EQ(grid.GetItemText(1, 6), net::FormatBytes(stat.totalIn));
        EXPECT_EQ(grid.GetItemText(1, 9), net::FormatBytes(stat.totalOut));
        EXPECT_EQ(grid.GetItemText(1, 10), "1min 1sec");
        EXPECT_EQ(grid.GetItemBkColour(1, 0), RGB(255, 255, 255));
    }

    // The change request as the server reads it: type 1100, action 2, the trader id and the
    // new scrambled password under mask 5, and a closing 0.
    CChangePwdDlg change;
    Item<QLineEdit>(change, 1265)->setText("pass1");
    Item<QLineEdit>(change, 1024)->setText("pass9");
    Item<QLineEdit>(change, 1025)->setText("pass9");
    Item<QPushButton>(change, 1)->click();
    EXPECT_EQ(change.result(), QDialog::Accepted);
    auto request = server.WaitForRequest(1100, 10s);
    ASSERT_TRUE(request);
    simserver::WireReader reader(request->bytes, 4);
    EXPECT_EQ(reader.Byte(), 2);
    simserver::SimTrader sent;
    EXPECT_EQ(simserver::DecodeRecord(reader, sent), 5u);
    EXPECT_EQ(sent.traderId, 101);
    EXPECT_EQ(std::string(sent.password.c_str()),
              std::string(simserver::ScramblePassword("pass9").c_str()));
    EXPECT_EQ(reader.Byte(), 0);
    EXPECT_FALSE(reader.Bad());
    EXPECT_EQ(reader.Remaining(), 0u);
    EXPECT_TRUE(prompts.Texts().empty());
}

} // namespace

// Guards against a refused logon replacing the remembered id and password, which then filled
// in the wrong ones at the next start.
TEST_F(LogonSession, ARefusedLogonKeepsTheIdAndPasswordThatWorked)
{
    auto& server = StartServer();
    SetServers({Entry(server)});
    ASSERT_TRUE(LogOnFromTheDialog("SIM.trader1", "pass1"));
    ASSERT_TRUE(order->IsLoggedOn());

    ASSERT_TRUE(LogOnFromTheDialog("SIM.trader2", "wrong"));
    EXPECT_FALSE(order->IsLoggedOn());
    EXPECT_EQ(Cfg("LOGIFO"), "SIM.trader1");
    EXPECT_EQ(Cfg("PWD"), test::Scrambled("pass1"));
}
