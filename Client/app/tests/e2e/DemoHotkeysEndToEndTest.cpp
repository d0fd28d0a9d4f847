// The demo's hotkeys in the running program against the simulated broker: F1 in a montage
// buys 100 at the ask and F3 cancels it; and the hotkey configuration window comes back from a
// desktop file.
#include "AppFixture.h"
#include "CAdvComboBox.h"
#include "CHotKeyMap.h"
#include "CMsgLine.h"
#include "CTradePanel.h"
#include "Folders.h"
#include "TradePanelIds.h"
#include "frmHotkeyCfg.h"
#include "frmTrade.h"
#include "st_Order.h"

#include <QTest>

#include <fstream>

namespace {

using namespace e2e;

using DemoHotkeysEndToEnd = AppFixture;

} // namespace

TEST_F(DemoHotkeysEndToEnd, F1BuysAHundredAtTheAskAndF3CancelsIt)
{
    // A still market whose ask has no size, so the buy rests until it is cancelled.
    brokerOptions.quoteRate = 0;
    ASSERT_NO_FATAL_FAILURE(UseDemoHotkeys());
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    broker->GetMarket().SetTouch("XAA", 10.00, 10.01, 500, 0);
    EXPECT_STREQ(GetSystem().GetHotKeyMap().store.GetKey("F1"),
                 "ROUTE=SIMX;SHARE=100;PRICE=ASK;BUY");

    EXPECT_TRUE(CommandRegistry::Get().Run(AppCommands::ID_MONTAGE));
    auto* montage = static_cast<frmTrade*>(CWndFrm::GetRegistered("frmTrade").back());
    CTradePanel& panel = *montage->GetTradePanel();
    panel.SetCheck(tradepanel::kIdLockAccount, true);
    montage->SetSymbol("XAA");
    // The symbol's data and quote in place: the panel has cleared its fields for them.
    ASSERT_TRUE(RunUntil([&] {
        return panel.HasRoute("SIMX") &&
               panel.GetMsgLine()->GetText().rfind("XAA Bid:10 Ask:10.01", 0) == 0;
    }));
    EXPECT_DOUBLE_EQ(panel.GetPrice(2), 10.01);
    dynamic_cast<CAdvComboBox*>(panel.Item(tradepanel::kIdAccount))->SelectString(-1, "ACC1001");
    panel.OnAccountChange();
    // The trader's time in force, which F1 (naming the route already chosen) leaves alone.
    panel.RunScript("ROUTE=SIMX");
    panel.RunScript("TIF=DAY");
    ASSERT_EQ(panel.GetText(tradepanel::kIdTif), "DAY");

    QApplication::setActiveWindow(app->GetMainFrame());
    QWidget* shares = panel.Item(tradepanel::kIdShares);
    shares->setFocus();
    QTest::keyClick(shares, Qt::Key_F1);
    ASSERT_TRUE(RunUntil([&] { return NewOrders().size() == 1; }))
        << panel.GetMsgLine()->GetText() << " route " << panel.GetText(tradepanel::kIdRoute)
        << " shares " << panel.GetText(tradepanel::kIdShares) << " price "
        << panel.GetText(tradepanel::kIdPrice);
    // guards a hotkey order that switched the box to DAY+ for the next hand-typed order
    EXPECT_EQ(panel.GetText(tradepanel::kIdTif), "DAY");
    const simserver::SimOrder sent = NewOrders()[0];
    EXPECT_EQ(sent.symbol, "XAA");
    EXPECT_EQ(sent.qty, 100);
    EXPECT_DOUBLE_EQ(sent.price, 10.01);
    EXPECT_EQ(sent.status & st_Order::kBuy, st_Order::kBuy);
    EXPECT_EQ(sent.route, "SIMX");
    EXPECT_EQ(sent.account, 1001);
    ASSERT_TRUE(RunUntil([&] { return panel.GetPendingOrder().OrderID != 0; }));
    const int32_t id = panel.GetPendingOrder().OrderID;
    ASSERT_TRUE(RunUntil([&] {
        const st_Order* stored = GetOrder(id);
        return stored != nullptr && stored->IsOpen();
    }));

    // The broker's cancel comes back into the order store.
    QTest::keyClick(shares, Qt::Key_F3);
    ASSERT_TRUE(RunUntil([&] {
        const st_Order* stored = GetOrder(id);
        return !stored->IsOpen() && (stored->StatusBit & st_Order::kCanceled) != 0;
    }));
    EXPECT_EQ(GetOrder(id)->lvsqty, 0);
    EXPECT_EQ(NewOrders().size(), 1u);
}

// A new user's first step: F1 in a montage of the demo desktop as soon as it shows its quote,
// with nothing chosen first. The montages' account stayed empty on every first logon (the
// access entries came after them, and every new quote emptied the field again), so F1 answered
// "Error:Please Select an account!".
TEST_F(DemoHotkeysEndToEnd, F1RightAfterTheDemoDesktopOpensBuysAtTheAsk)
{
    ASSERT_NO_FATAL_FAILURE(UseDemoDesktop());
    ASSERT_NO_FATAL_FAILURE(UseDemoHotkeys());
    StartBroker();
    // The demo's default order: the route SIMX and no account of its own.
    std::ofstream(folder / "Config.cfg", std::ios::binary | std::ios::app)
        << "DEFORDQ:0:-1,SIMX,,,-1\r\nDEFORDQ:1:-1,SIMX,,,-1\r\n";
    ScriptLogon();
    app = std::make_unique<CPelmoraApp>();
    ASSERT_TRUE(app->InitInstance(folder.Path().c_str()));
    ASSERT_TRUE(RunUntil([] { return CWndFrm::GetRegistered("frmTrade").size() == 2; }));
    frmTrade* montage = nullptr;
    for (CWndFrm* wnd : CWndFrm::GetRegistered("frmTrade"))
    {
        if (std::string(static_cast<frmTrade*>(wnd)->GetSymbolText()) == "XAA")
            montage = static_cast<frmTrade*>(wnd);
    }
    ASSERT_NE(montage, nullptr);
    CTradePanel& panel = *montage->GetTradePanel();
    ASSERT_TRUE(RunUntil([&] { return panel.GetPrice(2) > 0; }));
    EXPECT_TRUE(RunUntil([&] {
        return panel.GetText(tradepanel::kIdAccount) == "ACC1001" &&
               panel.GetText(tradepanel::kIdRoute) == "SIMX";
    })) << "account '"
        << panel.GetText(tradepanel::kIdAccount) << "' route '"
        << panel.GetText(tradepanel::kIdRoute) << "'";

    QApplication::setActiveWindow(app->GetMainFrame());
    QWidget* shares = panel.Item(tradepanel::kIdShares);
    shares->setFocus();
    QTest::keyClick(shares, Qt::Key_F1);
    ASSERT_TRUE(RunUntil([&] { return NewOrders().size() == 1; })) << panel.GetMsgLine()->GetText();
    const simserver::SimOrder sent = NewOrders()[0];
    EXPECT_EQ(sent.symbol, "XAA");
    EXPECT_EQ(sent.qty, 100);
    EXPECT_EQ(sent.account, 1001);
    EXPECT_EQ(sent.route, "SIMX");
    ASSERT_TRUE(RunUntil([&] { return panel.GetPendingOrder().OrderID != 0; }));
    const int32_t id = panel.GetPendingOrder().OrderID;
    ASSERT_TRUE(RunUntil([&] {
        const st_Order* stored = GetOrder(id);
        return stored != nullptr && (stored->StatusBit & st_Order::kAccepted) != 0;
    }));

    // The account stays through a change of symbol.
    montage->SetSymbol("XAB");
    ASSERT_TRUE(RunUntil([&] { return panel.GetPrice(2) > 0; }));
    EXPECT_EQ(panel.GetText(tradepanel::kIdAccount), "ACC1001");
    EXPECT_EQ(app->ExitInstance(), 0);
}

TEST_F(DemoHotkeysEndToEnd, TheConfigurationWindowComesBackFromADesktop)
{
    ASSERT_NO_FATAL_FAILURE(UseDemoHotkeys());
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    EXPECT_TRUE(CommandRegistry::Get().Run(AppCommands::ID_HOT_KEY));
    QPointer<frmHotkeyCfg> saved = frmHotkeyCfg::GetOpen();
    ASSERT_FALSE(saved.isNull());

    const std::string path = folder / "hotkeys.dsk";
    prompts.AnswerPath(path);
    EXPECT_TRUE(CommandRegistry::Get().Run(AppCommands::ID_SAVE_DESKTOP));
    ASSERT_TRUE(platform::FileExists(path));
    prompts.AnswerPath(path);
    EXPECT_TRUE(CommandRegistry::Get().Run(AppCommands::ID_OPEN_DESKTOP));
    // The desktop closes what is open and makes the window again; the closed one goes once the
    // deletions it left are run, as the program's own event loop runs them.
    ASSERT_NE(frmHotkeyCfg::GetOpen(), nullptr);
    EXPECT_NE(frmHotkeyCfg::GetOpen(), saved.data());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(saved.isNull());

    EXPECT_EQ(CWndFrm::GetRegistered("frmHotkeyCfg").size(), 1u);
    EXPECT_TRUE(frmHotkeyCfg::GetOpen()->IsPoppedOut());
    const std::vector<HotKeyRow> rows = frmHotkeyCfg::GetOpen()->GetDialog()->GetRows();
    EXPECT_EQ(rows.size(), 6u);
}
