// The order and trade blotters in the running program against the simulated broker, opened
// from their menu commands as trader1: the open orders and trades the broker holds for him,
// an order from the montage, the "X" cancel, a double click into the montage, the script
// filter, the cancel commands, a fill with its fee and liquidity, and a new logon.
#include "AppFixture.h"
#include "CAdvComboBox.h"
#include "CGridCtrl.h"
#include "CTradePanel.h"
#include "TradePanelIds.h"
#include "WireReader.h"
#include "WireWriter.h"
#include "frmTrade.h"
#include "st_Trade.h"
#include "tests/TestClient.h"
#include "wndOrders.h"
#include "wndTrades.h"

#include <QAbstractButton>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace e2e;
using namespace tradepanel;

class BlotterEndToEnd : public AppFixture
{
protected:
    // The fixture's broker with more open orders: two of ACC1001 in XAB and XAC, one of
    // ACC1002 (which trader1 may only look at) and one of trader2's account, out of his reach.
    void StartWithOrders()
    {
        StartAndLogOn([](simserver::FixtureBroker& fixture) {
            simserver::SimOrder base = fixture.orders.front();
            auto add = [&](int32_t id, int32_t account, int32_t trader, const char* symbol,
                           double price) {
                simserver::SimOrder o = base;
                o.orderId = id;
                o.account = account;
                o.trader = o.enteredBy = trader;
                o.symbol = symbol;
                o.price = price;
                o.cloid = std::to_string(id);
                fixture.orders.push_back(o);
            };
            add(9003, 1001, 101, "XAB", 1.25);
            add(9004, 1002, 101, "XAA", 1.50);
            add(9005, 2001, 102, "XAA", 1.75);
            add(9006, 1001, 101, "XAC", 2.00);
        });
    }

    template <class Wnd> Wnd* OpenFromMenu(int command)
    {
        QAction* item = CMainFrame::GetMainFrame()->GetMenu().Find(command);
        EXPECT_NE(item, nullptr);
        if (item == nullptr)
            return nullptr;
        ChooseAction(item);
        const auto windows = CWndFrm::GetRegistered(&Wnd::kClass);
        EXPECT_EQ(windows.size(), 1u);
        return windows.empty() ? nullptr : static_cast<Wnd*>(windows.front());
    }

    // The ids of the orders the broker holds open on accounts trader1 may see, ascending.
    std::string BrokerOpenOrders(int32_t account = 0)
    {
        std::set<int32_t> ids;
        broker->OrderServer()->Run([&] {
            for (const auto& [id, o] : broker->Orders()->Orders())
            {
                if ((o.status & simserver::order_flag::kOpen) && o.leaves > 0 &&
                    broker->Fixture().MaySee(101, o.account) &&
                    (account == 0 || o.account == account))
                    ids.insert(id);
            }
        });
        std::string text;
        for (int32_t id : ids)
            text += std::to_string(id) + " ";
        return text;
    }

    // The ids the blotter shows, ascending.
    static std::string Shown(const BlotterWnd& wnd)
    {
        std::set<int32_t> ids;
        for (int row = 1; wnd.RowId(row) != 0; ++row)
            ids.insert(wnd.RowId(row));
        std::string text;
        for (int32_t id : ids)
            text += std::to_string(id) + " ";
        return text;
    }

    // The cancel requests (1020 sub-code 4) the broker received: their order ids.
    std::vector<int32_t> CancelRequests() const
    {
        std::vector<int32_t> ids;
        for (const simserver::Request& r : broker->OrderServer()->Requests())
        {
            if (r.type == 1020 && r.bytes.size() > 5 && r.bytes[4] == 4)
            {
                simserver::WireReader reader(r.bytes, 5);
                ids.push_back(reader.Int());
            }
        }
        return ids;
    }

    static QPoint CellPoint(CGridCtrl* grid, int row, int column)
    {
        CRect rect;
        EXPECT_TRUE(grid->GetCellRect(row, column, &rect));
        return QPoint(rect.left + 3, rect.top + 3);
    }

    // A montage from the menu on symbol, trading ACC1001 on route SIMX.
    frmTrade* OpenMontage(const char* symbol)
    {
        EXPECT_TRUE(CommandRegistry::Get().Run(AppCommands::ID_MONTAGE));
        auto* montage = static_cast<frmTrade*>(CWndFrm::GetRegistered("frmTrade").back());
        CTradePanel& panel = *montage->GetTradePanel();
        panel.SetCheck(kIdLockAccount, true);
        montage->SetSymbol(symbol);
        EXPECT_TRUE(RunUntil([&] { return panel.GetPrice(1) > 0 && panel.GetPrice(2) > 0; }));
        EXPECT_TRUE(RunUntil([&] { return panel.HasRoute("SIMX"); }));
        dynamic_cast<CAdvComboBox*>(panel.Item(kIdAccount))->SelectString(-1, "ACC1001");
        panel.OnAccountChange();
        panel.SetRoute("SIMX");
        return montage;
    }

    static void Buy(frmTrade& montage, int shares, double price)
    {
        CTradePanel& panel = *montage.GetTradePanel();
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", price);
        panel.SetText(kIdShares, std::to_string(shares).c_str());
        panel.SetText(kIdPrice, text);
        dynamic_cast<QAbstractButton*>(panel.Item(kIdBuy))->click();
    }
};

} // namespace

TEST_F(BlotterEndToEnd, OrdersShowCancelLoadFilterAndComeBackAfterANewLogon)
{
    ASSERT_NO_FATAL_FAILURE(StartWithOrders());
    wndOrders* orders = OpenFromMenu<wndOrders>(AppCommands::ID_ORDERS);
    ASSERT_NE(orders, nullptr);
    // The fixture's open orders: trader1's own and those of its training account.
    EXPECT_EQ(BrokerOpenOrders(), "9001 9003 9004 9006 9101 9102 9103 9105 9107 9108 ");
    EXPECT_EQ(Shown(*orders), BrokerOpenOrders());
    // The menu command activates the open blotter instead of opening another.
    OpenFromMenu<wndOrders>(AppCommands::ID_ORDERS);

    // An order from the montage comes in on top.
    frmTrade* montage = OpenMontage("XAB");
    ASSERT_NE(montage, nullptr);
    const double bid = montage->GetTradePanel()->GetPrice(1);
    Buy(*montage, 100, bid - 1);
    ASSERT_TRUE(RunUntil([&] { return NewOrders().size() == 1 && orders->RowId(1) > 10000; }));
    const int32_t sent = orders->RowId(1);
    EXPECT_EQ(Shown(*orders), BrokerOpenOrders());
    AppFixture::Grab(orders->GetHostFrame(), "-orders-e2e");

    // Its "X" reaches the broker as a cancel; the closed order leaves the blotter.
    CGridCtrl* grid = orders->GetGrid();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellPoint(grid, 1, 0));
    ASSERT_TRUE(RunUntil([&] { return CancelRequests() == std::vector<int32_t>{sent}; }));
    ASSERT_TRUE(RunUntil([&] { return orders->FindRow(sent) < 0; }));
    EXPECT_EQ(Shown(*orders), BrokerOpenOrders());

    // A double click loads an order into the montage.
    const int row = orders->FindRow(9004);
    ASSERT_GT(row, 0);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, CellPoint(grid, row, 2));
    EXPECT_STREQ(montage->GetSymbolText(), "XAA");
    EXPECT_EQ(montage->GetTradePanel()->GetText(kIdShares), "300");
    EXPECT_EQ(montage->GetTradePanel()->GetText(kIdPrice), "1.5");

    // Scripts filter the rows once "DoFilter" comes.
    QApplication::setActiveWindow(app->GetMainFrame());
    orders->ActivateWnd();
    grid->setFocus();
    ASSERT_TRUE(orders->isAncestorOf(QApplication::focusWidget()));
    CommandRegistry::Get().RunScript("SetFilter Symbol XAB;DoFilter", app->GetMainFrame());
    EXPECT_EQ(Shown(*orders), "9003 ");
    CommandRegistry::Get().RunScript("ClearFilter;DoFilter", app->GetMainFrame());
    EXPECT_EQ(Shown(*orders), BrokerOpenOrders());

    // While the program is logged out, the broker closes an order: the new logon's blotter
    // shows what the broker holds open now, and nothing of the last session.
    prompts.Answer(IDOK); // "Are you sure you want to disconnect from the servers?"
    CommandRegistry::Get().Run(AppCommands::ID_LOGOUT);
    ASSERT_TRUE(RunUntil(LoggedOut));
    {
        simserver::test::TestClient other;
        ASSERT_TRUE(other.Connect(broker->OrderServer()->Port()));
        other.Send(simserver::test::OrderLogon("trader1", "pass1"));
        ASSERT_TRUE(other.NextOfType(2));
        other.Send(simserver::WireWriter(1020).Byte(4).Int(9006).Int(0).Finish());
        ASSERT_TRUE(other.NextOfType(1023));
    }
    ASSERT_EQ(BrokerOpenOrders(), "9001 9003 9004 9101 9102 9103 9105 9107 9108 ");
    ScriptLogon();
    CommandRegistry::Get().Run(AppCommands::ID_LOGON);
    ASSERT_TRUE(RunUntil(LoggedOn));
    ASSERT_TRUE(RunUntil([] { return !GetSystem().IsTriggerSetPassPending(); }));
    EXPECT_EQ(Shown(*orders), BrokerOpenOrders());

    // Cancel Secsym on the XAA row of ACC1001 takes both XAA orders; Cancel All the rest, those
    // of the training account too.
    grid->SetFocusCell(orders->FindRow(9001), 1);
    EXPECT_TRUE(orders->OnCommand(wndOrders::ID_CANCEL_SYMBOL));
    ASSERT_TRUE(RunUntil([&] { return BrokerOpenOrders(1001) == "9003 "; }));
    EXPECT_TRUE(RunUntil([&] { return Shown(*orders) == BrokerOpenOrders(); }));
    EXPECT_TRUE(orders->OnCommand(wndOrders::ID_CANCEL_ALL));
    ASSERT_TRUE(RunUntil([&] { return BrokerOpenOrders().empty(); }));
    EXPECT_TRUE(RunUntil([&] { return Shown(*orders).empty(); }));
    EXPECT_EQ(app->ExitInstance(), 0);
}

TEST_F(BlotterEndToEnd, TradesListTheOpenTradesAndAFillComesInOnTop)
{
    // The demo's desktop opens both blotters; the menu command brings the open one forward.
    ASSERT_NO_FATAL_FAILURE(UseDemoDesktop());
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    ASSERT_TRUE(RunUntil([] {
        return CWndFrm::GetRegistered(&wndTrades::kClass).size() == 1 &&
               CWndFrm::GetRegistered(&wndOrders::kClass).size() == 1;
    }));
    wndTrades* trades = OpenFromMenu<wndTrades>(AppCommands::ID_TRADES);
    ASSERT_NE(trades, nullptr);
    // ACC1001's trade and the training account's.
    ASSERT_TRUE(RunUntil([&] { return Shown(*trades) == "7001 7002 "; }));

    frmTrade* montage = OpenMontage("XAA");
    ASSERT_NE(montage, nullptr);
    Buy(*montage, 100, montage->GetTradePanel()->GetPrice(2) + 0.5);
    ASSERT_TRUE(RunUntil([&] { return trades->RowId(1) > 20000; }));
    const st_Trade* fill = GetTrade(trades->RowId(1));
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(trades->GetGrid()->GetItemText(1, 1), "XAA");
    EXPECT_EQ(trades->GetGrid()->GetItemText(1, 2), "B");
    EXPECT_EQ(trades->GetGrid()->GetItemText(1, 4), "100");
    // The default columns end at "Cloid"; "Liq", "EcnFee" and "P/L" are chosen by script
    // through the configuration the blotter reads when it opens.
    GetSystem().WriteCfgStr(wndTrades::kSection, "COLID", "2,3,5,11,12,13");
    trades->GetHostFrame()->close();
    ASSERT_TRUE(RunUntil([] { return CWndFrm::GetRegistered(&wndTrades::kClass).empty(); }));
    const int32_t fillId = fill->TradeID;
    trades = OpenFromMenu<wndTrades>(AppCommands::ID_TRADES);
    ASSERT_NE(trades, nullptr);
    const int row = trades->FindRow(fillId);
    ASSERT_GT(row, 0);
    EXPECT_EQ(trades->GetGrid()->GetItemText(row, 0), "XAA");
    EXPECT_EQ(trades->GetGrid()->GetItemText(row, 3), "-") << "a marketable buy takes liquidity";
    EXPECT_EQ(trades->GetGrid()->GetItemText(row, 4), "0.30");
    EXPECT_EQ(trades->GetGrid()->GetItemText(row, 5), "0.00");
    EXPECT_EQ(Shown(*trades), "7001 7002 " + std::to_string(fillId) + " ");
    AppFixture::Grab(trades->GetHostFrame(), "-trades-e2e");
    EXPECT_EQ(app->ExitInstance(), 0);
}
