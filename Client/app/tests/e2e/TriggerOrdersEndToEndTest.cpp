// Trigger orders held by the order server, in the running program against the simulated
// broker: the montage's Trigger button attaches one to a resting buy, the trigger orders
// window and the blotter show it, it is modified, the primary's fill sends it, and it is
// deleted from the window. An older server only gets the version text.
#include "AppFixture.h"
#include "CAdvComboBox.h"
#include "CGridCtrl.h"
#include "CMsgLine.h"
#include "CTradePanel.h"
#include "CTriggerOrderDlg.h"
#include "OrderColumns.h"
#include "TradePanelIds.h"
#include "WireReader.h"
#include "frmTrade.h"
#include "st_TriggerOrder.h"
#include "wndOrders.h"
#include "wndTriggerOrders.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <cstdio>

namespace {

using namespace e2e;
using namespace tradepanel;

// Takes trigger orders through their life from both ends of the connection. RestingBuy places the
// primary order through the montage and leaves the window and the price text in the fixture for
// later steps. The client side is then read from the trigger order records and the window's grid,
// the broker side from the requests it received and the orders it holds. Replies arrive
// asynchronously, so steps that depend on them poll with RunUntil, and the broker's order book is
// read and changed inside OrderServer()->Run.
class TriggerOrdersEndToEnd : public AppFixture
{
protected:
    // A montage on XAA trading ACC1001, with a limit buy two dollars below the bid resting
    // on SIMX; its order id.
    int32_t RestingBuy()
    {
        EXPECT_TRUE(CommandRegistry::Get().Run(AppCommands::ID_MONTAGE));
        montage = static_cast<frmTrade*>(CWndFrm::GetRegistered("frmTrade").back());
        CTradePanel& panel = *montage->GetTradePanel();
        panel.SetCheck(kIdLockAccount, true);
        montage->SetSymbol("XAA");
        // The bid must be above 3 so that the price two dollars lower stays above 1; a bid of 3.01
        // gives 1.01.
        EXPECT_TRUE(RunUntil([&] { return panel.GetPrice(1) > 3 && panel.GetPrice(2) > 0; }));
        // The route has to be known to the panel before SetRoute below can be expected to succeed.
        EXPECT_TRUE(RunUntil([&] { return panel.HasRoute("SIMX"); }));
        dynamic_cast<CAdvComboBox*>(panel.Item(kIdAccount))->SelectString(-1, "ACC1001");
        // The account was selected in code, so the panel's change handler is called here
        // explicitly to act on it.
        panel.OnAccountChange();
        EXPECT_TRUE(panel.SetRoute("SIMX"));
        // Kept as text because the same string is typed into the panel now and turned back into a
        // number for the fill later.
        primaryPrice = Price(panel.GetPrice(1) - 2);
        panel.SetText(kIdShares, "100");
        panel.SetText(kIdPrice, primaryPrice);
        dynamic_cast<QAbstractButton*>(panel.Item(kIdBuy))->click();
        // Waits for an order that has an id and is open, since a trigger order is attached to its
        // primary by id. The check does not stop this function, so callers assert that the
        // returned id is above zero.
        EXPECT_TRUE(RunUntil([&] {
            return panel.GetPendingOrder().OrderID != 0 && panel.GetPendingOrder().IsOpen();
        }));
        return panel.GetPendingOrder().OrderID;
    }

    // The 4000 requests the broker received, as "action mask" ("2" for a Delete).
    std::vector<std::string> TriggerRequests() const
    {
        std::vector<std::string> lines;
        for (const simserver::Request& r : broker->OrderServer()->Requests())
        {
            // The size is tested before byte 4, the action, is read. Requests with action 3 are
            // left out, so the expected lists hold just actions 0, 1 and 2.
            if (r.type != 4000 || r.bytes.size() < 5 || r.bytes[4] == 3)
                continue;
            simserver::WireReader reader(r.bytes, 5);
            // Action 1 carries a four-byte id ahead of the mask; it must be read past or the mask
            // would come from the id's bytes.
            if (r.bytes[4] == 1)
                reader.Int();
            char line[32];
            // The mask is four hex digits, so a modify with mask 10 reads "1 000A". For action 2
            // no word is read and zero is printed, giving "2 0000".
            std::snprintf(line, sizeof line, "%d %04X", r.bytes[4],
                          r.bytes[4] == 2 ? 0 : reader.Word());
            lines.push_back(line);
        }
        return lines;
    }

    static std::string Price(double value)
    {
        char text[32];
        // Two decimals keep the text equal to what the grid shows: 92.7 becomes "92.70".
        std::snprintf(text, sizeof text, "%.2f", value);
        return text;
    }

    static wndTriggerOrders* TriggerWindow()
    {
        auto open = CWndFrm::GetRegistered(&wndTriggerOrders::kClass);
        return open.empty() ? nullptr : static_cast<wndTriggerOrders*>(open.front());
    }

    // The row of the trigger order on the primary, or -1.
    static int TriggerRow(int32_t primary)
    {
        const st_TriggerOrder* record = FindTriggerOrderByPrimary(primary);
        wndTriggerOrders* wnd = TriggerWindow();
        if (record == nullptr || wnd == nullptr)
            return -1;
        // Starts at 1 because row 0 is not a data row. The match is on the record's ID held as
        // item data in column 0, not on the displayed text, so the order of the rows does not
        // matter.
        for (int row = 1; row < wnd->GetGrid()->GetRowCount(); ++row)
        {
            if (wnd->GetGrid()->GetItemData(row, 0) == record->ID)
                return row;
        }
        return -1;
    }

    static std::string Cell(int32_t primary, int column)
    {
        const int row = TriggerRow(primary);
        // A missing row gives an empty string, so a RunUntil condition can poll a cell before its
        // row exists.
        return row < 0 ? "" : TriggerWindow()->GetGrid()->GetItemText(row, column);
    }

    // Null until RestingBuy has run; the tests reach the panel and its Trigger button through it.
    frmTrade* montage = nullptr;
    std::string primaryPrice;
};

} // namespace

// The stages build on each other: attach for 100 shares, modify to 50, fill the primary, delete,
// then try to send while logged out. TriggerRequests returns the whole history, so each later
// check expects the earlier entries too.
TEST_F(TriggerOrdersEndToEnd, AttachedFromTheMontageFollowedAndSentOnTheFill)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    const int32_t primary = RestingBuy();
    ASSERT_GT(primary, 0);

    // The Trigger button: the dialog filled from the primary; a sell above the market sent.
    std::string filled;
    double filledPrice = 0;
    std::string sellPrice = Price(GetSymbol("XAA", 0)->m_ask + 1);
    prompts.AnswerModal(IDOK, [&](void* shown) {
        auto* dialog = static_cast<CTriggerOrderDlg*>(shown);
        filled = dialog->GetCombo(CTriggerOrderDlg::IDC_ACTION)->currentText().toStdString() + " " +
                 dialog->GetCombo(CTriggerOrderDlg::IDC_ROUTE)->currentText().toStdString();
        // The price as the order text writes it: 92.7 for 92.70.
        filledPrice = dialog->GetEdit(CTriggerOrderDlg::IDC_PRICE)->text().toDouble();
        AppFixture::Grab(dialog, "-trigger-order-e2e");
        dialog->GetCombo(CTriggerOrderDlg::IDC_SHARES)->setEditText("100");
        dialog->GetEdit(CTriggerOrderDlg::IDC_PRICE)->setText(QString::fromStdString(sellPrice));
        dialog->GetButton(CTriggerOrderDlg::IDC_SEND)->click();
        EXPECT_EQ(dialog->GetMsgLine()->GetText(), "The trigger order is sending to the server");
    });
    dynamic_cast<QAbstractButton*>(montage->GetTradePanel()->Item(kIdTrigger))->click();
    // The dialog proposes the opposite side of the resting buy, on the route SIMXL where the
    // primary went to SIMX.
    EXPECT_EQ(filled, "SELL SIMXL");
    EXPECT_DOUBLE_EQ(filledPrice, std::stod(primaryPrice));
    // The record appears some time after the click, so it is awaited before the request list and
    // the windows are checked.
    ASSERT_TRUE(RunUntil([&] { return FindTriggerOrderByPrimary(primary) != nullptr; }));
    EXPECT_EQ(TriggerRequests(), std::vector<std::string>{"0 FFFF"});

    // Trade > Trigger Order lists it; the blotter marks its primary; "Primary Order" selects
    // that row.
    ASSERT_TRUE(CommandRegistry::Get().Run(AppCommands::ID_TRIGGER_ORDER));
    ASSERT_NE(TriggerWindow(), nullptr);
    // Column 6 is the state, column 4 the price and, further down, column 3 the shares.
    EXPECT_EQ(Cell(primary, 6), "Untriggered");
    EXPECT_EQ(Cell(primary, 4), sellPrice);
    ASSERT_TRUE(CommandRegistry::Get().Run(AppCommands::ID_ORDERS));
    auto& orders = *static_cast<wndOrders*>(CWndFrm::GetRegistered(&wndOrders::kClass).front());
    ASSERT_TRUE(RunUntil([&] { return orders.FindRow(primary) > 0; }));
    const int typeColumn = orders.ColumnOf(OrderColumns::kType);
    const int marksColumn = orders.ColumnOf(OrderColumns::kTriggers);
    // ColumnOf gives a negative number when the blotter has no such column; the check is then
    // skipped, as is the one below.
    if (typeColumn >= 0)
    {
        EXPECT_TRUE(
            orders.GetGrid()->GetItemText(orders.FindRow(primary), typeColumn).ends_with(".T"));
    }
    if (marksColumn >= 0)
    {
        EXPECT_EQ(orders.GetGrid()->GetItemText(orders.FindRow(primary), marksColumn), "T");
    }
    wndTriggerOrders& window = *TriggerWindow();
    // The window's commands act on the focused row, so the focus is set again before each one.
    window.GetGrid()->SetFocusCell(TriggerRow(primary), 1);
    window.OnCommand(wndTriggerOrders::ID_PRIMARY_ORDER);
    EXPECT_EQ(orders.GetGrid()->GetFocusCell().row, orders.FindRow(primary));
    AppFixture::Grab(window.GetHostFrame(), "-trigger-orders-e2e");

    // "Modify Order" from the window's Edit sends the id, symbol and order text.
    prompts.AnswerModal(IDOK, [](void* shown) {
        auto* dialog = static_cast<CTriggerOrderDlg*>(shown);
        EXPECT_EQ(dialog->GetButton(CTriggerOrderDlg::IDC_SEND)->text(), "Modify Order");
        dialog->GetCombo(CTriggerOrderDlg::IDC_SHARES)->setEditText("50");
        dialog->GetButton(CTriggerOrderDlg::IDC_SEND)->click();
    });
    window.GetGrid()->SetFocusCell(TriggerRow(primary), 1);
    window.OnCommand(wndTriggerOrders::ID_EDIT);
    // The edited share count shows in the grid only after the modification has gone through, which
    // also means the request is in the list checked next.
    EXPECT_TRUE(RunUntil([&] { return Cell(primary, 3) == "50"; }));
    EXPECT_EQ(TriggerRequests(), (std::vector<std::string>{"0 FFFF", "1 000A"}));

    // The primary's fill: the broker sends the trigger's order and the row turns Triggered.
    const size_t sent = NewOrders().size();
    bool filledNow = false;
    // The fill runs on the order server, and its result comes back through the captured flag,
    // which is read as soon as Run returns.
    broker->OrderServer()->Run(
        [&] { filledNow = broker->Orders()->FillOrder(primary, 100, std::stod(primaryPrice)); });
    ASSERT_TRUE(filledNow);
    ASSERT_TRUE(RunUntil([&] { return Cell(primary, 6) == "Triggered"; }));
    bool entered = false;
    ASSERT_TRUE(RunUntil([&] {
        broker->OrderServer()->Run([&] {
            // Looks for the modified trigger: 50 shares and no buy bit. The primary cannot match,
            // being a buy of 100. The |= keeps a match found at any order while the loop goes on
            // over the rest.
            for (const auto& [id, order] : broker->Orders()->Orders())
                entered |= order.qty == 50 && order.symbol == "XAA" &&
                           !(order.status & st_Order::kBuy) && order.account == 1001;
        });
        return entered;
    }));
    EXPECT_EQ(NewOrders().size(), sent);
    // Drops the earlier messages so that the comparison below can demand exactly one.
    prompts.Clear();
    window.GetGrid()->SetFocusCell(TriggerRow(primary), 1);
    window.OnCommand(wndTriggerOrders::ID_EDIT);
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{"Primary order is not open"});

    // "Delete", confirmed: the request goes out and the row leaves.
    prompts.Answer(IDOK);
    window.GetGrid()->SetFocusCell(TriggerRow(primary), 1);
    window.OnCommand(wndTriggerOrders::ID_DELETE);
    EXPECT_TRUE(RunUntil([&] { return FindTriggerOrderByPrimary(primary) == nullptr; }));
    EXPECT_EQ(TriggerRequests(), (std::vector<std::string>{"0 FFFF", "1 000A", "2 0000"}));
    EXPECT_TRUE(RunUntil([&] { return TriggerRow(primary) < 0; }));

    // Logged out, a send is refused.
    st_Order copy = *GetOrder(9001);
    ASSERT_TRUE(copy.IsOpen());
    CommandRegistry::Get().Run(AppCommands::ID_LOGOUT);
    ASSERT_TRUE(RunUntil(LoggedOut));
    prompts.Clear();
    std::string shown;
    prompts.AnswerModal(IDCANCEL, [&](void* dialog) {
        static_cast<CTriggerOrderDlg*>(dialog)->GetButton(CTriggerOrderDlg::IDC_SEND)->click();
    });
    GetTriggerHooks().RunTriggerOrderDialog(copy);
    const auto messages = prompts.Messages();
    // Stops here if nothing was reported, since back() on an empty vector is undefined. Only the
    // last message is compared, so others may come before it.
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "Order server is disconnected");
}

// Guards against a trigger order left waiting on an order the montage replaced: it stayed
// "Untriggered" on the old id while the replacement filled. It follows the replacement, which
// the blotter marks, and the replacement's fill sends it.
TEST_F(TriggerOrdersEndToEnd, FollowsItsPrimaryThroughAReplace)
{
    // Repeats the attach steps of the test above, then replaces the primary before any fill.
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    const int32_t primary = RestingBuy();
    ASSERT_GT(primary, 0);
    const std::string sellPrice = Price(GetSymbol("XAA", 0)->m_ask + 1);
    prompts.AnswerModal(IDOK, [&](void* shown) {
        auto* dialog = static_cast<CTriggerOrderDlg*>(shown);
        dialog->GetCombo(CTriggerOrderDlg::IDC_SHARES)->setEditText("100");
        dialog->GetEdit(CTriggerOrderDlg::IDC_PRICE)->setText(QString::fromStdString(sellPrice));
        dialog->GetButton(CTriggerOrderDlg::IDC_SEND)->click();
    });
    dynamic_cast<QAbstractButton*>(montage->GetTradePanel()->Item(kIdTrigger))->click();
    ASSERT_TRUE(RunUntil([&] { return FindTriggerOrderByPrimary(primary) != nullptr; }));
    ASSERT_TRUE(CommandRegistry::Get().Run(AppCommands::ID_ORDERS));
    auto& orders = *static_cast<wndOrders*>(CWndFrm::GetRegistered(&wndOrders::kClass).front());

    CTradePanel& panel = *montage->GetTradePanel();
    // Half a dollar under the first price, so the replacement also rests: 90.00 becomes "89.50".
    const std::string lower = Price(std::stod(primaryPrice) - 0.5);
    panel.SetText(kIdShares, "100");
    panel.SetText(kIdPrice, lower);
    EXPECT_EQ(montage->OnScriptCmd("REPLACE"), 1);
    // Being open is not enough, because the old order was open as well; the higher id tells that
    // the panel now holds the replacement. On a timeout the panel's text and the prompts are
    // printed.
    ASSERT_TRUE(RunUntil([&] {
        return panel.GetPendingOrder().OrderID > primary && panel.GetPendingOrder().IsOpen();
    })) << panel.GetMsgLine()->GetText()
        << testing::PrintToString(prompts.Messages());
    const int32_t replacement = panel.GetPendingOrder().OrderID;
    ASSERT_TRUE(RunUntil([&] { return FindTriggerOrderByPrimary(replacement) != nullptr; }));
    // Nothing may be left under the old id: the trigger order has moved to the replacement, not
    // been copied to it.
    EXPECT_EQ(FindTriggerOrderByPrimary(primary), nullptr);
    const int marksColumn = orders.ColumnOf(OrderColumns::kTriggers);
    if (marksColumn >= 0)
    {
        // Polled because the blotter may get the replacement's row or its mark later than the
        // trigger record changes; the row is checked before its text is read.
        EXPECT_TRUE(RunUntil([&] {
            const int row = orders.FindRow(replacement);
            return row > 0 && orders.GetGrid()->GetItemText(row, marksColumn) == "T";
        }));
    }

    bool filledNow = false;
    // Fills the replacement at its own lower price. The primary's id would no longer lead to the
    // trigger order.
    broker->OrderServer()->Run(
        [&] { filledNow = broker->Orders()->FillOrder(replacement, 100, std::stod(lower)); });
    ASSERT_TRUE(filledNow);
    ASSERT_TRUE(RunUntil([&] {
        // Looked up again on each poll and tested for null, so no pointer is held while the
        // program processes messages that may change the records.
        const st_TriggerOrder* record = FindTriggerOrderByPrimary(replacement);
        return record != nullptr && record->IsTriggered();
    }));
    bool entered = false;
    ASSERT_TRUE(RunUntil([&] {
        broker->OrderServer()->Run([&] {
            for (const auto& [id, order] : broker->Orders()->Orders())
                entered |= id > replacement && order.qty == 100 && order.symbol == "XAA" &&
                           !(order.status & st_Order::kBuy);
        });
        return entered;
    }));
}

TEST_F(TriggerOrdersEndToEnd, AnOlderServerOnlyExplains)
{
    // Set before StartAndLogOn, so that the program meets this version when it logs on.
    brokerOptions.orderServerVersion = 546;
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    const st_Order primary = *GetOrder(9001);
    bool disabled = false;
    std::string text;
    prompts.AnswerModal(IDCANCEL, [&](void* shown) {
        auto* dialog = static_cast<CTriggerOrderDlg*>(shown);
        // Read inside the handler, while the dialog is up; the test looks at the copies after it
        // has closed.
        disabled = !dialog->GetButton(CTriggerOrderDlg::IDC_SEND)->isEnabled() &&
                   !dialog->GetButton(CTriggerOrderDlg::IDC_DELETE)->isEnabled();
        text = dialog->GetMsgLine()->GetText();
    });
    GetTriggerHooks().RunTriggerOrderDialog(primary);
    EXPECT_TRUE(disabled);
    // A result of 0 from rfind with start 0 means the text begins with this literal, so more may
    // follow it. The spelling has to match the dialog's text letter for letter.
    EXPECT_EQ(text.rfind("ERROR: This order server doesn't surpport trigger order!", 0), 0u);
    // Opening the dialog must leave no trigger order record behind.
    EXPECT_EQ(TriggerOrderStore.GetCount(), 0);
}
