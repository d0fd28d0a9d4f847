// The administrator trade, ticket and position windows in the running program against the
// simulated broker: the program logs on as admin1 and opens each from its menu command;
// trader1, a second connection to the simulator, has an order filled that each window shows.
#include "AppFixture.h"
#include "CChooseDlg.h"
#include "CMgmtGrid.h"
#include "CPosEditDlg.h"
#include "CPosMgmtDlg.h"
#include "CTicketMgmtDlg.h"
#include "CTradeMgmtDlg.h"
#include "CTradeModifyDlg.h"
#include "OrderServerLink.h"
#include "TradeEditor.h"
#include "TraderConnection.h"
#include "WndAdmin.h"
#include "st_Account.h"
#include "st_Ticket.h"
#include "st_Trade.h"
#include "tests/TestClient.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace e2e;

// The tests compare what the windows show with what the simulator holds. The simulator's side is
// read inside OrderServer()->Run and copied out, and the program's side is polled with RunUntil
// because its updates arrive as messages.
class AdminListsEndToEnd : public AppFixture
{
protected:
    // Waits after logon until the program's trade and position stores hold as many records as the
    // simulator. A window opened earlier could be compared while the lists are still coming in.
    void StartAsAdministrator()
    {
        ASSERT_NO_FATAL_FAILURE(StartAndLogOn({}, "SIM.admin1", "admin"));
        std::size_t trades = 0;
        std::size_t positions = 0;
        broker->OrderServer()->Run([&] {
            trades = broker->Orders()->Trades().size();
            positions = broker->Orders()->Positions().size();
        });
        ASSERT_TRUE(RunUntil([&] {
            return TradeStore.GetCount() == static_cast<int>(trades) &&
                   PositionStore.GetCount() == static_cast<int>(positions);
        }));
    }

    // Returns null when the command is missing or disabled, or when no window is registered under
    // the name, so the caller has to check the result. The cast is unchecked: className must name
    // the class given as Wnd.
    template <class Wnd> Wnd* OpenFromMenu(int command, const char* className)
    {
        QAction* item = CMainFrame::GetMainFrame()->GetMenu().Find(command);
        EXPECT_NE(item, nullptr);
        if (item == nullptr || !item->isEnabled())
            return nullptr;
        ChooseAction(item);
        std::vector<CWndFrm*> open = CWndFrm::GetRegistered(className);
        if (open.empty())
            return nullptr;
        auto* window = static_cast<Wnd*>(open.back());
        window->GetHostFrame()->resize(1000, 400);
        return window;
    }

    // Column 0 of every data row, as a set.
    static std::set<std::string> Ids(CGridCtrl& grid)
    {
        std::set<std::string> ids;
        // Row 0 holds the headings, so data starts at row 1. Being a set, the result ignores row
        // order and also hides a row that appears twice.
        for (int row = 1; row < grid.GetRowCount(); ++row)
            ids.insert(grid.GetItemText(row, 0));
        return ids;
    }
    // "account symbol shares" of each row (default columns 1, 2 and 5), sorted.
    static std::multiset<std::string> PositionRows(CGridCtrl& grid)
    {
        // A multiset keeps duplicates, so a position shown in two rows makes the comparison with
        // SimPositionRows fail.
        std::multiset<std::string> rows;
        for (int row = 1; row < grid.GetRowCount(); ++row)
            rows.insert(grid.GetItemText(row, 1) + " " + grid.GetItemText(row, 2) + " " +
                        grid.GetItemText(row, 5));
        return rows;
    }

    // Hands back a copy made inside Run, so the caller can loop over it while the simulator goes
    // on changing its own list.
    std::vector<simserver::SimTrade> SimTrades()
    {
        std::vector<simserver::SimTrade> out;
        broker->OrderServer()->Run([&] { out = broker->Orders()->Trades(); });
        return out;
    }
    std::vector<simserver::SimTicket> SimTickets()
    {
        std::vector<simserver::SimTicket> out;
        broker->OrderServer()->Run([&] { out = broker->Orders()->Tickets(); });
        return out;
    }
    std::vector<simserver::SimPosition> SimPositions()
    {
        std::vector<simserver::SimPosition> out;
        broker->OrderServer()->Run([&] { out = broker->Orders()->Positions(); });
        return out;
    }
    // Builds the same "account symbol shares" text as PositionRows, so the two results can be
    // compared directly.
    std::multiset<std::string> SimPositionRows()
    {
        std::multiset<std::string> rows;
        for (const simserver::SimPosition& p : SimPositions())
        {
            // Positions with no shares are left out here, so a grid row for one would show up as a
            // difference.
            if (p.shares == 0)
                continue;
            char name[16];
            GetAccountName(p.accountId, name);
            // Type 3 is stored with a positive count but shown as negative: 50 shares of type 3 in
            // XAA become "ACC1001 XAA -50".
            rows.insert(std::string(name) + " " + p.symbol + " " +
                        std::to_string(p.type == 3 ? -p.shares : p.shares));
        }
        return rows;
    }

    void TraderLogOn() { e2e::TraderLogOn(trader, broker->OrderServer()->Port()); }
    // trader1 buys 100 XAA; the order's id.
    int32_t TraderBuys(int32_t seq) { return e2e::TraderBuys(trader, seq); }
    // The stored XAA margin position of ACC1001: its shares, or -1.
    int32_t SimXaaShares()
    {
        for (const simserver::SimPosition& p : SimPositions())
            if (p.accountId == 1001 && p.symbol == "XAA" && p.type == 2)
                return p.shares;
        return -1;
    }

    // Stays connected for the whole test, which needs it first to place the order and later to
    // receive the changed position.
    simserver::test::TestClient trader;
};

// The steps build on one another: the trade made by the fill is the one edited later, and the
// position it changes is the one given new initial shares.
TEST_F(AdminListsEndToEnd, TheAdministratorWatchesTradesTicketsAndPositions)
{
    ASSERT_NO_FATAL_FAILURE(StartAsAdministrator());
    auto* trades = OpenFromMenu<WndAdminTrade>(32873, "WndAdminTrade");
    auto* tickets = OpenFromMenu<WndAdminTicket>(32871, "WndAdminTicket");
    auto* positions = OpenFromMenu<WndAdminPosition>(32866, "WndAdminPosition");
    ASSERT_TRUE(trades && tickets && positions);
    CTradeMgmtDlg& tradePanel = *trades->GetPanel();
    CTicketMgmtDlg& ticketPanel = *tickets->GetPanel();
    CPosMgmtDlg& posPanel = *positions->GetPanel();
    CGridCtrl& tradeGrid = *tradePanel.GetGrid();
    CGridCtrl& ticketGrid = *ticketPanel.GetGrid();
    CGridCtrl& posGrid = *posPanel.GetGrid();

    // "Filter" in each window shows what the simulator holds.
    tradePanel.GetCheck(CTradeMgmtDlg::IDC_MARKS)->setChecked(true);
    tradePanel.GetButton(CTradeMgmtDlg::IDC_FILTER)->click();
    std::set<std::string> simTrades;
    for (const simserver::SimTrade& t : SimTrades())
        simTrades.insert(std::to_string(t.tradeId));
    EXPECT_EQ(Ids(tradeGrid), simTrades);
    // With the marks box ticked, trade 7004 is expected to read "ISLD+r" and trade 7005 plain
    // "SNET". The row must be above 0, as row 0 is the heading.
    const int isld = tradePanel.GetModel().Rows().Find(7004);
    ASSERT_GT(isld, 0);
    EXPECT_EQ(tradeGrid.GetItemText(isld, 7), "ISLD+r");
    EXPECT_EQ(tradeGrid.GetItemText(tradePanel.GetModel().Rows().Find(7005), 7), "SNET");
    Grab(trades->GetHostFrame(), "-admin-trades");

    ticketPanel.GetButton(CTicketMgmtDlg::IDC_REFRESH)->click();
    std::set<std::string> simTickets;
    // Tickets with a quantity of 0 are not expected in the grid.
    for (const simserver::SimTicket& k : SimTickets())
        if (k.qty != 0)
            simTickets.insert(std::to_string(k.ticketId));
    // "Refresh" is waited for, while the "Filter" result below is checked straight after the
    // click.
    ASSERT_TRUE(RunUntil([&] { return Ids(ticketGrid) == simTickets; }));
    ticketPanel.GetButton(CTicketMgmtDlg::IDC_FILTER)->click();
    EXPECT_EQ(Ids(ticketGrid), simTickets);
    Grab(tickets->GetHostFrame(), "-admin-tickets");

    posPanel.GetButton(CPosMgmtDlg::IDC_FILTER)->click();
    EXPECT_EQ(PositionRows(posGrid), SimPositionRows());
    Grab(positions->GetHostFrame(), "-admin-positions");

    // trader1's order fills: the trade comes in on top, the ticket at the bottom, and the
    // position row follows.
    ASSERT_NO_FATAL_FAILURE(TraderLogOn());
    const int32_t order = TraderBuys(2);
    ASSERT_GT(order, 0);
    // Read before the fill, so that the position row can be expected at this count plus the 100
    // shares filled.
    const int32_t before = SimXaaShares();
    bool filled = false;
    broker->OrderServer()->Run([&] { filled = broker->Orders()->FillOrder(order, 100, 2.0); });
    ASSERT_TRUE(filled);
    simserver::SimTrade fill;
    // A trade id of 0 means the simulator lists no trade for the order yet. Once found, the trade
    // stays in fill, and the ticket and price checks below use its id.
    ASSERT_TRUE(RunUntil([&] {
        for (const simserver::SimTrade& t : SimTrades())
            if (t.orderId == order)
                fill = t;
        return fill.tradeId != 0 && tradeGrid.GetItemText(1, 0) == std::to_string(fill.tradeId);
    }));
    // The newest ticket is the last row, and its column 14 carries the id of the trade it belongs
    // to.
    ASSERT_TRUE(RunUntil([&] {
        return ticketGrid.GetItemText(ticketGrid.GetRowCount() - 1, 14) ==
               std::to_string(fill.tradeId);
    }));
    ASSERT_TRUE(RunUntil([&] {
        return PositionRows(posGrid).count("ACC1001 XAA " + std::to_string(before + 100)) == 1;
    }));
    EXPECT_EQ(PositionRows(posGrid), SimPositionRows());

    // A double click on the trade opens the editor; a new price committed reaches the
    // simulator's trade.
    prompts.AnswerModal(IDCANCEL, [](void* dialog) {
        // This answer is registered before the double click that opens the dialog. It ends with
        // IDCANCEL, so the new price has to travel through the "Commit" click.
        auto* editor = static_cast<CTradeModifyDlg*>(dialog);
        auto* price = dynamic_cast<QLineEdit*>(editor->Item(TradeForm::IDC_PRICE));
        price->setText("2.25");
        static_cast<QPushButton*>(editor->Item(CTradeModifyDlg::IDC_COMMIT))->click();
    });
    // The double click is handed to the panel as a notification, without a mouse event. Row 1 is
    // the new trade, which came in on top.
    st_GridNotify notify;
    notify.code = controls::kGridNotifyDblClick;
    notify.iRow = 1;
    notify.iColumn = 3;
    tradePanel.OnGridNotify(notify);
    ASSERT_TRUE(RunUntil([&] {
        // 2.25 has an exact binary form, so the price can be compared with ==.
        for (const simserver::SimTrade& t : SimTrades())
            if (t.tradeId == fill.tradeId)
                return t.price == 2.25;
        return false;
    }));

    // With the Account column left out, events find their rows: no duplicates.
    posPanel.GetModel().Settings().SetColumns({2, 3, 5}, PosMgmtModel::kColumnCount);
    // The grid is set up and filled again for the new columns, so rows must be looked up afresh
    // below. They are found by account, symbol and type, not by the text in a cell.
    posPanel.SetupGrid(false);
    posPanel.FillGrid();
    const int rowsBefore = posGrid.GetRowCount();

    // A double click on a position, "..." choosing ACC1001 in the account chooser, new initial
    // shares and "Commit": the simulator's position changes and the row follows.
    const int row = posPanel.GetModel().Rows().Find({1001, "XAA", 2});
    ASSERT_GT(row, 0);
    prompts.AnswerModal(IDCANCEL, [this](void* dialog) {
        auto* editor = static_cast<CPosEditDlg*>(dialog);
        // The chooser opens from inside the editor, so its answer is registered here, before the
        // "..." click that needs it.
        prompts.AnswerModal(IDOK, [](void* chooser) {
            auto* dlg = static_cast<CChooseDlg*>(chooser);
            for (int r = 1; r < dlg->GetGrid()->GetRowCount(); ++r)
                if (dlg->GetGrid()->GetItemText(r, 1) == "ACC1001")
                    dlg->GetGrid()->SetSelectedRange(r, 0, r, 5);
            dlg->OnOK();
        });
        static_cast<QPushButton*>(editor->Item(PositionForm::IDC_CHOOSE))->click();
        dynamic_cast<QLineEdit*>(editor->Item(PositionForm::IDC_INIT_SHARES))->setText("777");
        static_cast<QPushButton*>(editor->Item(CPosEditDlg::IDC_COMMIT))->click();
    });
    // The code and column are kept from the double click on the trade; just the row changes.
    notify.iRow = row;
    posPanel.OnGridNotify(notify);
    ASSERT_TRUE(RunUntil([&] {
        for (const simserver::SimPosition& p : SimPositions())
            if (p.accountId == 1001 && p.symbol == "XAA" && p.type == 2)
                return p.initShares == 777;
        return false;
    }));
    // trader1 receives the changed position.
    for (;;)
    {
        // Other position messages, such as the one for the fill, may be queued first, so the loop
        // reads on until it meets 777. If no such message comes, the assertion ends the test.
        auto received = trader.NextOfType(1002);
        ASSERT_TRUE(received);
        // The position record starts after the first four bytes of the message.
        simserver::WireReader r(*received, 4);
        simserver::SimPosition p;
        simserver::DecodeRecord(r, p);
        if (p.accountId == 1001 && p.symbol == "XAA" && p.initShares == 777)
            break;
    }
    ASSERT_TRUE(RunUntil([&] {
        const st_Position* stored = GetPosition(1001, "XAA", 2);
        return stored != nullptr && stored->InitShare == 777;
    }));
    // An unchanged count shows that the update went into the existing row although the Account
    // column is absent.
    EXPECT_EQ(posGrid.GetRowCount(), rowsBefore);

    // "Refresh" with the order connection down says so and keeps the rows.
    const int ticketRows = ticketGrid.GetRowCount();
    broker->OrderServer()->Stop();
    // The program must have noticed the lost connection before "Refresh" is pressed, or the click
    // could still find the link logged on.
    ASSERT_TRUE(RunUntil([] { return !net::GetOrderServerLink().IsLoggedOn(); }));
    ticketPanel.GetButton(CTicketMgmtDlg::IDC_REFRESH)->click();
    EXPECT_EQ(ticketGrid.GetRowCount(), ticketRows);
    EXPECT_EQ(prompts.Messages().back(), "Order server is not connected!");
    EXPECT_EQ(app->ExitInstance(), 0);
}

} // namespace
