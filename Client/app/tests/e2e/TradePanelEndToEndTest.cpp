// The montage's trade panel in the running program against the simulated broker: its buttons,
// its order statements and its hotkeys send orders that reach the broker as the fields
// describe them, and the broker's answers come back into the message line and the shares
// field.
#include "AppFixture.h"
#include "CAdvComboBox.h"
#include "CMsgLine.h"
#include "CRouteCfgDlg.h"
#include "CStopOrderDlg.h"
#include "CTradePanel.h"
#include "MenuTesting.h"
#include "ScriptRunner.h"
#include "TradePanelIds.h"
#include "WireReader.h"
#include "frmTrade.h"
#include "st_Account.h"
#include "st_Order.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <cstdio>

namespace {

using namespace e2e;
using namespace tradepanel;

class TradePanelEndToEnd : public AppFixture
{
protected:
    // A montage from the menu on symbol, trading account; its routes and quote loaded.
    CTradePanel& OpenMontage(const char* symbol, const char* account)
    {
        EXPECT_TRUE(CommandRegistry::Get().Run(AppCommands::ID_MONTAGE));
        montage = static_cast<frmTrade*>(CWndFrm::GetRegistered("frmTrade").back());
        CTradePanel& panel = *montage->GetTradePanel();
        panel.SetCheck(kIdLockAccount, true);
        montage->SetSymbol(symbol);
        EXPECT_TRUE(RunUntil([&] { return panel.GetPrice(1) > 0 && panel.GetPrice(2) > 0; }));
        EXPECT_TRUE(RunUntil([&] { return panel.HasRoute("SIMX") || panel.HasRoute("SIMO"); }));
        auto* accounts = dynamic_cast<CAdvComboBox*>(panel.Item(kIdAccount));
        accounts->SelectString(-1, account);
        panel.OnAccountChange();
        return panel;
    }

    void Click(int id)
    {
        dynamic_cast<QAbstractButton*>(montage->GetTradePanel()->Item(id))->click();
    }

    // The broker's request log from the first request of type on: "type text". Heartbeats and
    // shortable queries (a panel asks when it first shows a symbol, and the query may reach the
    // broker after the count was taken) are left out.
    std::vector<std::string> RequestsFrom(size_t first) const
    {
        std::vector<std::string> lines;
        const auto requests = broker->OrderServer()->Requests();
        for (size_t i = first; i < requests.size(); ++i)
        {
            if (requests[i].type != 7 && requests[i].type != 2002)
                lines.push_back(std::to_string(requests[i].type) + " " + requests[i].text);
        }
        return lines;
    }

    // Whether a message line text began with start, and the line's colour while it showed.
    bool Shows(const std::string& start)
    {
        const std::string& history = montage->GetTradePanel()->GetMsgLine()->GetHistory();
        return history.rfind(start, 0) == 0 || history.find("\r\n" + start) != std::string::npos;
    }
    bool ShowsNow(const std::string& start, COLORREF colour)
    {
        const CMsgLine& line = *montage->GetTradePanel()->GetMsgLine();
        return line.GetText().rfind(start, 0) == 0 && line.GetColour() == colour;
    }

    // The simulator's order of that id as it holds it now.
    simserver::SimOrder BrokerOrder(int32_t id)
    {
        simserver::SimOrder found;
        broker->OrderServer()->Run([&] {
            const auto& orders = broker->Orders()->Orders();
            if (auto it = orders.find(id); it != orders.end())
                found = it->second;
        });
        return found;
    }

    static std::string Price(double value)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", value);
        return text;
    }

    frmTrade* montage = nullptr;
};

} // namespace

TEST_F(TradePanelEndToEnd, ButtonsAndStatementsTradeAndTheAnswersComeBack)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    CTradePanel& panel = OpenMontage("XAA", "ACC1001");
    ASSERT_TRUE(panel.SetRoute("SIMX"));

    // A marketable buy: the broker gets the order the fields describe, the panel its id, and
    // the fill lowers the shares field to the digit 0.
    const double ask = panel.GetPrice(2);
    panel.SetText(kIdShares, "100");
    panel.SetText(kIdPrice, Price(ask + 0.5));
    Click(kIdBuy);
    EXPECT_EQ(panel.GetMsgLine()->GetText(), "order send pending!");
    ASSERT_TRUE(RunUntil([&] { return NewOrders().size() == 1; }));
    const simserver::SimOrder sent = NewOrders()[0];
    EXPECT_EQ(sent.symbol, "XAA");
    EXPECT_EQ(sent.qty, 100);
    EXPECT_EQ(sent.route, "SIMX");
    EXPECT_DOUBLE_EQ(sent.price, std::stod(Price(ask + 0.5)));
    EXPECT_EQ(sent.account, 1001);
    EXPECT_EQ(sent.trader, 101);
    EXPECT_EQ(sent.status & st_Order::kBuy, st_Order::kBuy);
    EXPECT_EQ(sent.tif, st_Order::kTifDayPlus);
    ASSERT_TRUE(RunUntil([&] { return panel.GetPendingOrder().OrderID != 0; }));
    const int32_t buyId = panel.GetPendingOrder().OrderID;
    EXPECT_EQ(BrokerOrder(buyId).clientSeq, sent.clientSeq);
    EXPECT_TRUE(Shows("Order ID:" + std::to_string(buyId)));
    EXPECT_TRUE(RunUntil([&] { return Shows("Accept Buy 100 XAA"); }));
    ASSERT_TRUE(RunUntil([&] { return panel.GetText(kIdShares) == "0"; }));
    EXPECT_TRUE(RunUntil([&] { return ShowsNow("Execute Buy", CMsgLine::kColours[0]); }));
    if (const char* out = std::getenv("PELMORA_GRAB"))
        montage->GetHostFrame()->grab().save(out);

    // A sell from statements that stays open, and its cancel from a statement.
    const double bid = panel.GetPrice(1);
    EXPECT_EQ(montage->OnScriptCmd("SHARE=100"), 1);
    EXPECT_EQ(montage->OnScriptCmd(("PRICE=BID+" + Price(5)).c_str()), 1);
    EXPECT_EQ(montage->OnScriptCmd("ROUTE=SIMX"), 1);
    EXPECT_EQ(montage->OnScriptCmd("SELL"), 1);
    ASSERT_TRUE(RunUntil([&] { return NewOrders().size() == 2; }));
    EXPECT_EQ(NewOrders()[1].status & (st_Order::kBuy | st_Order::kShort), 0);
    EXPECT_NEAR(NewOrders()[1].price, bid + 5, 0.02);
    ASSERT_TRUE(RunUntil([&] { return panel.GetPendingOrder().OrderID > buyId; }));
    const int32_t sellId = panel.GetPendingOrder().OrderID;
    EXPECT_EQ(montage->OnScriptCmd("CXL"), 1);
    EXPECT_TRUE(RunUntil([&] { return Shows("Canceled Sell 100 XAA"); }));
    EXPECT_FALSE(BrokerOrder(sellId).status & st_Order::kOpen);

    // A buy below the market replaced from the fields, then cancelled from its button.
    panel.SetText(kIdShares, "200");
    panel.SetText(kIdPrice, Price(bid - 2));
    Click(kIdBuy);
    ASSERT_TRUE(RunUntil([&] {
        return panel.GetPendingOrder().OrderID > sellId && panel.GetPendingOrder().IsOpen();
    }));
    const int32_t restingId = panel.GetPendingOrder().OrderID;
    panel.SetText(kIdShares, "300");
    panel.SetText(kIdPrice, Price(bid - 1));
    EXPECT_EQ(montage->OnScriptCmd("REPLACE"), 1);
    ASSERT_TRUE(RunUntil([&] { return panel.GetPendingOrder().OrderID > restingId; }));
    const int32_t replacedId = panel.GetPendingOrder().OrderID;
    EXPECT_EQ(BrokerOrder(replacedId).origOrderId, restingId);
    EXPECT_EQ(BrokerOrder(replacedId).qty, 300);
    EXPECT_TRUE(Shows("Replaced Buy 200 XAA"));
    Click(kIdCancel);
    EXPECT_TRUE(RunUntil([&] { return Shows("Canceled Buy 300 XAA"); }));

    // A short sale that rests, cancelled with the symbol's other open orders by a statement.
    panel.SetText(kIdShares, "100");
    panel.SetText(kIdPrice, Price(bid + 5));
    Click(kIdShort);
    ASSERT_TRUE(RunUntil([&] { return NewOrders().size() == 4; }));
    EXPECT_EQ(NewOrders()[3].status & st_Order::kShort, st_Order::kShort);
    ASSERT_TRUE(RunUntil([&] {
        const int32_t id = panel.GetPendingOrder().OrderID;
        return id > replacedId && GetOrder(id) != nullptr && GetOrder(id)->IsOpen();
    }));
    const size_t before = broker->OrderServer()->Requests().size();
    EXPECT_EQ(montage->OnScriptCmd("CXL ALLSYMB SELL"), 1);
    EXPECT_EQ(panel.GetMsgLine()->GetText(), "Sent 1 cancel orders");
    EXPECT_TRUE(RunUntil([&] { return Shows("Canceled Shrt 100 XAA"); }));
    ASSERT_FALSE(RequestsFrom(before).empty());
    EXPECT_EQ(RequestsFrom(before).front().rfind("1020 cancel order", 0), 0u);

    // A refused order shows in yellow.
    broker->OrderServer()->Run([&] { broker->Orders()->RejectNextOrder("Simulated refusal"); });
    panel.SetText(kIdPrice, Price(panel.GetPrice(2)));
    Click(kIdBuy);
    EXPECT_TRUE(RunUntil([&] { return ShowsNow("Send_Rej Buy", CMsgLine::kColours[2]); }))
        << panel.GetMsgLine()->GetText();

    // An option order: its contract information goes out before the order.
    const std::string option = broker->GetMarket().Options().front().symbol;
    CTradePanel& options = OpenMontage(option.c_str(), "ACC1001");
    ASSERT_TRUE(RunUntil([&] { return options.GetOptionData() != nullptr; }));
    ASSERT_TRUE(options.SetRoute("SIMO"));
    options.SetText(kIdShares, "2");
    options.SetText(kIdPrice, Price(options.GetPrice(2)));
    const size_t first = broker->OrderServer()->Requests().size();
    Click(kIdBuy);
    ASSERT_TRUE(RunUntil([&] { return NewOrders().size() == 6; }));
    const std::vector<std::string> sequence = RequestsFrom(first);
    ASSERT_GE(sequence.size(), 2u);
    EXPECT_EQ(sequence[0].rfind("1026 option information " + option.substr(1), 0), 0u)
        << sequence[0];
    EXPECT_EQ(sequence[1].rfind("1020 new order", 0), 0u) << sequence[1];
    EXPECT_EQ(NewOrders()[5].symbol, option);

    // With the order server gone the buy says so, and no buying power stays held for it.
    broker->OrderServer()->Stop();
    ASSERT_TRUE(RunUntil([] { return !net::GetOrderServerLink().IsLoggedOn(); }));
    const double held = GetAccount(1001)->Balance.HeldBP;
    options.SetText(kIdShares, "2"); // a fill at the option's ask empties the shares
    Click(kIdBuy);
    EXPECT_TRUE(ShowsNow("ERROR:order server is not connected", CMsgLine::kColours[3]));
    EXPECT_DOUBLE_EQ(GetAccount(1001)->Balance.HeldBP, held);
}

// A price field that holds no number, or a negative one, used to send a market order that
// filled at the ask at once. Such a BUY is refused and nothing reaches the broker; an empty
// price is still a market order.
TEST_F(TradePanelEndToEnd, ABuyAtAPriceThatIsNoNumberIsRefusedAndSendsNothing)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    CTradePanel& panel = OpenMontage("XAA", "ACC1001");
    ASSERT_TRUE(panel.SetRoute("SIMX"));
    panel.SetText(kIdShares, "100");
    for (const char* typed : {"abc", "-5", "nan", "inf"})
    {
        panel.SetText(kIdPrice, typed);
        Click(kIdBuy);
        EXPECT_TRUE(ShowsNow("Error: Invalid Price", CMsgLine::kColours[2]))
            << typed << ": " << panel.GetMsgLine()->GetText();
    }
    // The market order after them is the first order the broker sees.
    panel.SetText(kIdPrice, "");
    Click(kIdBuy);
    ASSERT_TRUE(RunUntil([&] { return panel.GetPendingOrder().OrderID != 0; }))
        << panel.GetMsgLine()->GetText();
    ASSERT_EQ(NewOrders().size(), 1u);
    EXPECT_EQ(NewOrders()[0].qty, 100);
    EXPECT_EQ(app->ExitInstance(), 0);
}

TEST_F(TradePanelEndToEnd, ASellBeyondTheLongPositionSplitsUnderThePermission)
{
    // trader2 holds 300 XAA in ACC2001.
    StartBroker(0, [](simserver::FixtureBroker& fixture) {
        for (auto& position : fixture.positions)
            if (position.accountId == 2001 && position.symbol == "XAA")
                position.shares = position.initShares = 300;
    });
    ScriptLogon("SIM.trader2", "pass2");
    app = std::make_unique<CPelmoraApp>();
    ASSERT_TRUE(app->InitInstance(folder.Path().c_str()));
    ASSERT_TRUE(RunUntil(LoggedOn));
    ASSERT_TRUE(RunUntil([] { return GetPosition(2001, "XAA", 2) != nullptr; }));
    CTradePanel& panel = OpenMontage("XAA", "ACC2001");
    ASSERT_TRUE(panel.SetRoute("SIMX"));
    const std::string high = Price(panel.GetPrice(2) + 5);

    // 100 of the 300 are offered first: nothing to split.
    panel.SetText(kIdPrice, high);
    for (const char* statement : {"SHARE=100", "SELL"})
        EXPECT_EQ(montage->OnScriptCmd(statement), 1);
    ASSERT_TRUE(
        RunUntil([&] { return NewOrders().size() == 1 && panel.GetPendingOrder().IsOpen(); }));
    ASSERT_TRUE(RunUntil([] { return GetOpenSellShares(2001, "XAA", 0) == 100; }));

    // A sell of 500 leaves as a sell of the 200 not offered and a short sale of 300.
    EXPECT_EQ(montage->OnScriptCmd("SHARE=500"), 1);
    EXPECT_EQ(montage->OnScriptCmd("SELL"), 1);
    ASSERT_TRUE(RunUntil([&] { return NewOrders().size() == 3; }));
    const auto orders = NewOrders();
    EXPECT_EQ(orders[1].qty, 200);
    EXPECT_EQ(orders[1].status & (st_Order::kBuy | st_Order::kShort), 0);
    EXPECT_EQ(orders[2].qty, 300);
    EXPECT_EQ(orders[2].status & st_Order::kShort, st_Order::kShort);
    EXPECT_TRUE(Shows("1st split order send pending!"));
    EXPECT_TRUE(Shows("2nd split order send pending!"));
    EXPECT_TRUE(RunUntil([&] {
        return panel.GetPendingOrder().qty == 300 && panel.GetPendingOrder().OrderID != 0;
    }));
}

TEST_F(TradePanelEndToEnd, HotkeysRunOrderScriptsInTheFocusedMontage)
{
    {
        std::ofstream keys(folder / "hotkey.htk", std::ios::binary);
        keys << "F8:Bid buy:SHARE=100;PRICE=BID-1;ROUTE=SIMX;BUY\r\n"
             << "F9:Prepare:SHARE=200;PRICE=BID-2;ROUTE=SIMX;BUY=Load;speak prepared\r\n";
    }
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    std::vector<std::string> spoken;
    ScriptRunner::SetSpeaker(
        [&spoken](const char* text, int, int) { spoken.push_back(text != nullptr ? text : ""); });
    CTradePanel& panel = OpenMontage("XAA", "ACC1001");
    QApplication::setActiveWindow(app->GetMainFrame());
    auto* shares = qobject_cast<QLineEdit*>(panel.Item(kIdShares));
    shares->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), shares);

    QTest::keyClick(shares, Qt::Key_F8);
    ASSERT_TRUE(RunUntil([&] { return NewOrders().size() == 1; }));
    EXPECT_EQ(NewOrders()[0].qty, 100);
    EXPECT_EQ(NewOrders()[0].route, "SIMX");

    // A prepared buy goes out on Enter; what the panel does not know reaches the commands.
    QTest::keyClick(shares, Qt::Key_F9);
    EXPECT_EQ(panel.GetMsgLine()->GetText(), "Buy order prepared.");
    EXPECT_EQ(spoken, (std::vector<std::string>{"prepared"}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(RunUntil([&] { return NewOrders().size() == 2; }));
    EXPECT_EQ(NewOrders()[1].qty, 200);

    // Outside a montage the order statements find no panel and send nothing.
    app->GetMainFrame()->setFocus();
    ASSERT_FALSE(montage->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(app->GetMainFrame(), Qt::Key_F9);
    EXPECT_EQ(spoken, (std::vector<std::string>{"prepared", "prepared"}));
    EXPECT_EQ(panel.GetPrepareWord(), 0);
    RunIdlePasses(3);
    EXPECT_EQ(NewOrders().size(), 2u);
    ScriptRunner::SetSpeaker(nullptr);
}

TEST_F(TradePanelEndToEnd, PanicCancelsEverythingAndFlattensWhatHasNoOpenOrder)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn([](simserver::FixtureBroker& fixture) {
        for (simserver::SimAccess& entry : fixture.access)
        {
            if (entry.account == 1002)
                entry.permissions = 0x09;
        }
        simserver::SimPosition never;
        never.accountId = 1002;
        never.symbol = "XQQQ";
        never.type = 1;
        never.shares = never.initShares = 50;
        fixture.positions.push_back(never);
    }));
    OpenMontage("XAB", "ACC1001");
    OpenMontage("XABC", "ACC1001");
    ASSERT_TRUE(RunUntil([] { return GetOrder(9001) != nullptr; }));
    const size_t first = broker->OrderServer()->Requests().size();

    ASSERT_EQ(CommandRegistry::Get().RunScript("PANIC", app->GetMainFrame()), 1);
    ASSERT_TRUE(RunUntil([&] { return NewOrders().size() == 2; }));
    const std::vector<std::string> requests = RequestsFrom(first);
    EXPECT_NE(std::find(requests.begin(), requests.end(), "1020 cancel order 9001 qty 0"),
              requests.end());
    const std::vector<simserver::SimOrder> sent = NewOrders();
    std::vector<std::string> flattened;
    for (const simserver::SimOrder& order : sent)
    {
        EXPECT_EQ(order.route, "ARCA");
        EXPECT_EQ(order.status & st_Order::kMarket, st_Order::kMarket);
        flattened.push_back(std::to_string(order.account) +
                            ((order.status & st_Order::kBuy) ? " buy " : " sell ") +
                            std::to_string(order.qty) + " " + order.symbol);
    }
    std::sort(flattened.begin(), flattened.end());
    EXPECT_EQ(flattened, (std::vector<std::string>{"1001 buy 200 XAB", "1002 sell 100 XABC"}));
    const std::vector<std::string> log = LogLines();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
        return line.find(",TradeErr,Flatten order not sent: ACC1002 SELL 50 XQQQ, no quote") !=
               std::string::npos;
    })) << "the position the symbol store does not know is logged";
}

TEST_F(TradePanelEndToEnd, StopOrdersAndOptionButtonsReachTheBrokerAsEntered)
{
    // ACC1001 is short 10 contracts of the first option, so a buy may close them.
    std::string option;
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn([&](simserver::FixtureBroker& fixture) {
        option = broker->GetMarket().Options().front().symbol;
        simserver::SimPosition position;
        position.accountId = 1001;
        position.symbol = option;
        position.type = 3;
        position.shares = position.initShares = 10;
        fixture.positions.push_back(position);
    }));
    CTradePanel& panel = OpenMontage("XAA", "ACC1001");
    EXPECT_EQ(montage->OnScriptCmd("TradeWndStyle=Stop"), 1);
    ASSERT_EQ(panel.GetStyle(), CTradePanel::kStyleStop);
    ASSERT_TRUE(RunUntil([&] { return panel.HasRoute("SIMXS"); }));
    ASSERT_TRUE(panel.SetRoute("SIMXS"));
    auto* types = qobject_cast<QComboBox*>(panel.Item(kIdStopType));
    ASSERT_NE(types, nullptr);
    const double ask = panel.GetPrice(2);
    // The accept of an order may reset the shares field: each order waits for the last one's
    // accept and fills the field again.
    auto accepted = [&](size_t n) {
        const std::string& history = panel.GetMsgLine()->GetHistory();
        size_t count = history.rfind("Accept ", 0) == 0 ? 1 : 0;
        for (size_t at = history.find("\r\nAccept "); at != std::string::npos;
             at = history.find("\r\nAccept ", at + 1))
            ++count;
        return count >= n;
    };

    // A stop-limit buy above the market.
    types->setCurrentIndex(types->findText("Limit"));
    panel.SetText(kIdShares, "100");
    panel.SetText(kIdStopPrice, Price(ask + 1));
    panel.SetText(kIdPrice, Price(ask + 1.5));
    Click(kIdBuy);
    ASSERT_TRUE(RunUntil([&] { return NewOrders().size() == 1; }))
        << panel.GetMsgLine()->GetHistory();
    simserver::SimOrder sent = NewOrders()[0];
    EXPECT_EQ(sent.route, "SIMX");
    EXPECT_EQ(sent.status & (st_Order::kStopTypeMask | st_Order::kMarket), st_Order::kStop);
    EXPECT_DOUBLE_EQ(sent.stopPrice, std::stod(Price(ask + 1)));
    EXPECT_DOUBLE_EQ(sent.price, std::stod(Price(ask + 1.5)));

    // A trailing buy by an amount.
    ASSERT_TRUE(RunUntil([&] { return accepted(1); })) << panel.GetMsgLine()->GetHistory();
    types->setCurrentIndex(types->findText("Trailing"));
    panel.SetText(kIdShares, "100");
    panel.SetText(kIdTrailPrice, "0.25");
    Click(kIdBuy);
    ASSERT_TRUE(RunUntil([&] { return NewOrders().size() == 2; }))
        << panel.GetMsgLine()->GetHistory();
    sent = NewOrders()[1];
    EXPECT_EQ(sent.route, "SIMX");
    EXPECT_EQ(sent.status & st_Order::kStopTypeMask, st_Order::kStop | st_Order::kTrailing);
    EXPECT_DOUBLE_EQ(sent.trailPrice, 0.25);

    // SELL of a stop order is completed in the stop dialog, with hotkeys off while it is
    // open: the fields' stop-limit becomes a market stop there.
    ASSERT_TRUE(RunUntil([&] { return accepted(2); })) << panel.GetMsgLine()->GetHistory();
    const double bid = panel.GetPrice(1);
    types->setCurrentIndex(types->findText("Limit"));
    panel.SetText(kIdShares, "100");
    panel.SetText(kIdStopPrice, Price(bid - 1));
    panel.SetText(kIdPrice, Price(bid - 1.5));
    prompts.AnswerModal(IDOK, [&](void* dialog) {
        auto* dlg = static_cast<CStopOrderDlg*>(dialog);
        EXPECT_EQ(GetSystem().GetHotKeyMap().enabled, 0);
        auto* kind = dlg->findChild<QComboBox*>(QString::number(CStopOrderDlg::IDC_TYPE));
        kind->setCurrentIndex(kind->findText("Market"));
        dlg->findChild<QLineEdit*>(QString::number(CStopOrderDlg::IDC_TRIGGER))
            ->setText(QString::fromStdString(Price(bid - 2)));
        dlg->findChild<QPushButton*>(QString::number(IDOK))->click();
    });
    Click(kIdSell);
    ASSERT_TRUE(RunUntil([&] { return NewOrders().size() == 3; }))
        << panel.GetMsgLine()->GetHistory();
    EXPECT_EQ(GetSystem().GetHotKeyMap().enabled, 1);
    sent = NewOrders()[2];
    EXPECT_EQ(sent.route, "SIMX");
    EXPECT_EQ(sent.status & (st_Order::kBuy | st_Order::kStopTypeMask | st_Order::kMarket),
              st_Order::kStop | st_Order::kMarket);
    EXPECT_DOUBLE_EQ(sent.stopPrice, std::stod(Price(bid - 2)));

    // The option buttons: the contract before each order, and BUY CLOSE with the closing mark,
    // also when prepared and sent by Enter.
    CTradePanel& options = OpenMontage(option.c_str(), "ACC1001");
    ASSERT_TRUE(RunUntil([&] { return options.GetOptionData() != nullptr; }));
    options.SetStyle(CTradePanel::kStyleOption);
    ASSERT_TRUE(RunUntil([&] { return options.HasRoute("SIMO"); }));
    ASSERT_TRUE(options.SetRoute("SIMO"));
    options.SetText(kIdShares, "2");
    options.SetText(kIdPrice, Price(options.GetPrice(2)));
    const size_t first = broker->OrderServer()->Requests().size();
    Click(kIdBuyOpen); // the short contracts must be covered first
    EXPECT_EQ(options.GetMsgLine()->GetText(), "You have to cover first!");
    Click(kIdBuyClose);
    ASSERT_TRUE(RunUntil([&] { return NewOrders().size() == 4; }))
        << options.GetMsgLine()->GetText();
    EXPECT_EQ(NewOrders()[3].status & (st_Order::kBuy | st_Order::kShort),
              st_Order::kBuy | st_Order::kShort);
    // The first order may fill at once at the option's ask, and a fill empties the shares.
    options.SetText(kIdShares, "2");
    options.State().prepare = OrderPanelState::kPrepareMode;
    Click(kIdBuyClose);
    EXPECT_EQ(options.GetMsgLine()->GetText(), "Buy order prepared.");
    options.OnCommand(kIdPrepared);
    ASSERT_TRUE(RunUntil([&] { return NewOrders().size() == 5; }))
        << options.GetMsgLine()->GetText();
    EXPECT_EQ(NewOrders()[4].status & (st_Order::kBuy | st_Order::kShort),
              st_Order::kBuy | st_Order::kShort);
    std::vector<std::string> kinds;
    for (const std::string& request : RequestsFrom(first))
        kinds.push_back(request.substr(0, 4));
    EXPECT_EQ(kinds, (std::vector<std::string>{"1026", "1020", "1026", "1020"}));
}

TEST_F(TradePanelEndToEnd, TheRouteBoxAndTheStyleMenuChangeEveryPanel)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    CTradePanel& first = OpenMontage("XAA", "ACC1001");
    CTradePanel& second = OpenMontage("XAB", "ACC1001");
    ASSERT_TRUE(first.HasRoute("SIMY"));

    // A right click on the route list opens the route box; what it applies reaches every
    // open panel once it closes.
    prompts.AnswerModal(IDCANCEL, [](void* dialog) {
        auto* dlg = static_cast<CRouteCfgDlg*>(dialog);
        dlg->findChild<QPlainTextEdit*>(QString::number(CRouteCfgDlg::IDC_ROUTES))
            ->setPlainText("SIMX\nSIMZ");
        dlg->findChild<QPushButton*>(QString::number(IDOK))->click();
    });
    QTest::mouseClick(second.Item(kIdRoute), Qt::RightButton);
    EXPECT_STREQ(GetSystem().ReadCfgStr("RouteEquity", "Q"), "SIMX,SIMZ,");
    for (CTradePanel* panel : {&first, &second})
    {
        EXPECT_TRUE(panel->HasRoute("SIMZ"));
        EXPECT_FALSE(panel->HasRoute("SIMY"));
    }

    // "Set as default" from the menu: the next montage opens in that style.
    second.ShowContextMenu(QPoint());
    QMenu* styles = second.GetContextMenu()->actions().back()->menu();
    ASSERT_NE(styles, nullptr);
    for (QAction* action : styles->actions())
    {
        if (action->text() == "Basic")
            ChooseAction(action);
    }
    EXPECT_EQ(second.GetStyle(), CTradePanel::kStyleBasic);
    ChooseAction(styles->actions().front());
    second.GetContextMenu()->close();
    EXPECT_EQ(OpenMontage("XAC", "ACC1001").GetStyle(), CTradePanel::kStyleBasic);
}
