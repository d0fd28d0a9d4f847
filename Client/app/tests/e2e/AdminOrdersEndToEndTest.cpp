// The administrator order window in the running program against the simulated broker: the
// program logs on as admin1 and opens Admin > Orders; trader1, a second connection to the
// simulator, sends the orders the administrator then cancels, closes and books fills for.
#include "AppFixture.h"
#include "CMgmtGrid.h"
#include "COrderMgmtDlg.h"
#include "CTradeModifyDlg.h"
#include "TraderConnection.h"
#include "UiRobot.h"
#include "WndAdmin.h"
#include "st_Order.h"
#include "st_Trade.h"
#include "tests/TestClient.h"

#include <QComboBox>
#include <QPushButton>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace e2e;

class AdminOrdersEndToEnd : public AppFixture
{
protected:
    static constexpr int kSymbolCol = 4;
    static constexpr int kQtyCol = 6;
    static constexpr int kOpenCol = 7;
    static constexpr int kStatusCol = 13;

    // The program as admin1, with every order of the firm in its store.
    void StartAsAdministrator()
    {
        ASSERT_NO_FATAL_FAILURE(StartAndLogOn({}, "SIM.admin1", "admin"));
        const std::size_t count = SimOrders().size();
        ASSERT_TRUE(RunUntil([&] { return OrderStore.GetCount() == static_cast<int>(count); }));
    }

    std::map<int32_t, simserver::SimOrder> SimOrders()
    {
        std::map<int32_t, simserver::SimOrder> orders;
        broker->OrderServer()->Run([&] { orders = broker->Orders()->Orders(); });
        return orders;
    }

    // "id symbol qty open" per order, in id order: the simulator's and the grid's.
    std::string SimDump()
    {
        std::string out;
        for (const auto& [id, o] : SimOrders())
            out += std::to_string(id) + " " + o.symbol + " " + std::to_string(o.qty) + " " +
                   std::to_string(o.leaves) + "\n";
        return out;
    }
    static std::string GridDump(CGridCtrl& grid)
    {
        std::map<int, std::string> rows;
        for (int row = 1; row < grid.GetRowCount(); ++row)
            rows[std::stoi(grid.GetItemText(row, 0))] =
                grid.GetItemText(row, 0) + " " + grid.GetItemText(row, kSymbolCol) + " " +
                grid.GetItemText(row, kQtyCol) + " " + grid.GetItemText(row, kOpenCol) + "\n";
        std::string out;
        for (const auto& [id, text] : rows)
            out += text;
        return out;
    }

    // trader1's connection to the order server.
    void TraderLogOn() { e2e::TraderLogOn(trader, broker->OrderServer()->Port()); }
    // trader1 buys 100 XAA far below the market; the new order's id.
    int32_t TraderBuys(int32_t seq) { return e2e::TraderBuys(trader, seq); }

    // The order requests of a sub-code the simulator received: their order ids.
    std::vector<int32_t> OrderRequests(uint8_t sub)
    {
        std::vector<int32_t> ids;
        for (const simserver::Request& r : broker->OrderServer()->Requests())
        {
            if (r.type != 1020 || r.bytes.size() < 9 || r.bytes[4] != sub)
                continue;
            simserver::WireReader in(r.bytes, 5);
            ids.push_back(in.Int());
        }
        return ids;
    }

    static QAction* MenuItem(int id) { return CMainFrame::GetMainFrame()->GetMenu().Find(id); }

    simserver::test::TestClient trader;
};

TEST_F(AdminOrdersEndToEnd, TheAdministratorWatchesCancelsClosesAndFillsTheFirmsOrders)
{
    ASSERT_NO_FATAL_FAILURE(StartAsAdministrator());
    ASSERT_NE(MenuItem(32865), nullptr);
    ASSERT_TRUE(MenuItem(32865)->isEnabled());
    ChooseAction(MenuItem(32865));
    std::vector<CWndFrm*> open = CWndFrm::GetRegistered("WndAdminOrder");
    ASSERT_EQ(open.size(), 1u);
    auto* window = static_cast<WndAdminOrder*>(open[0]);
    COrderMgmtDlg& panel = *window->GetPanel();
    CMgmtGrid& grid = *panel.GetGrid();

    panel.GetButton(COrderMgmtDlg::IDC_FILTER)->click();
    EXPECT_EQ(GridDump(grid), SimDump());
    window->GetHostFrame()->resize(1000, 400);
    Grab(window->GetHostFrame(), "-admin-orders");

    // trader1's new order comes in on top.
    ASSERT_NO_FATAL_FAILURE(TraderLogOn());
    const int32_t first = TraderBuys(2);
    ASSERT_GT(first, 0);
    ASSERT_TRUE(RunUntil([&] { return grid.GetItemText(1, 0) == std::to_string(first); }));

    // "Cancel" on it reaches the simulator, and the row shows the cancel.
    grid.SetFocusCell(1, 0);
    panel.GetButton(COrderMgmtDlg::IDC_CANCEL)->click();
    ASSERT_TRUE(RunUntil([&] { return OrderRequests(4) == std::vector<int32_t>{first}; }));
    ASSERT_TRUE(RunUntil([&] { return grid.GetItemText(1, kStatusCol) == "Canceled"; }));
    // Open orders only: the cancelled one leaves.
    QComboBox* status = panel.GetCombo(COrderMgmtDlg::IDC_STATUS);
    status->setCurrentIndex(status->findText("Open"));
    panel.GetButton(COrderMgmtDlg::IDC_FILTER)->click();
    for (int row = 1; row < grid.GetRowCount(); ++row)
        EXPECT_NE(grid.GetItemText(row, 0), std::to_string(first));

    // "Close All" over two selected rows closes both.
    const int32_t second = TraderBuys(3);
    const int32_t third = TraderBuys(4);
    ASSERT_TRUE(RunUntil([&] {
        return grid.GetItemText(1, 0) == std::to_string(third) &&
               grid.GetItemText(2, 0) == std::to_string(second);
    }));
    grid.SetSelectedRange(1, 0, 2, grid.GetColumnCount() - 1);
    prompts.Answer(IDYES);
    panel.GetButton(COrderMgmtDlg::IDC_CLOSE_ALL)->click();
    ASSERT_TRUE(RunUntil([&] {
        return OrderRequests(9) == std::vector<int32_t>({third, second});
    }));
    ASSERT_TRUE(RunUntil([&] {
        const auto orders = SimOrders();
        return !(orders.at(second).status & simserver::order_flag::kOpen) &&
               !(orders.at(third).status & simserver::order_flag::kOpen) &&
               grid.GetItemText(1, 0) != std::to_string(third);
    }));

    // "Add Fill" books a trade for the order's open shares, which trader1 receives.
    const int32_t fourth = TraderBuys(5);
    ASSERT_TRUE(RunUntil([&] { return grid.GetItemText(1, 0) == std::to_string(fourth); }));
    grid.SetFocusCell(1, 0);
    prompts.AnswerModal(IDCANCEL, [](void* dialog) {
        auto* editor = static_cast<CTradeModifyDlg*>(dialog);
        static_cast<QPushButton*>(editor->Item(CTradeModifyDlg::IDC_COMMIT))->click();
    });
    window->OnCommand(COrderMgmtDlg::ID_ADD_FILL);
    simserver::SimTrade booked;
    ASSERT_TRUE(RunUntil([&] {
        bool found = false;
        broker->OrderServer()->Run([&] {
            for (const simserver::SimTrade& t : broker->Orders()->Trades())
            {
                if (t.orderId == fourth)
                {
                    booked = t;
                    found = true;
                }
            }
        });
        return found;
    }));
    EXPECT_EQ(booked.qty, 100);
    EXPECT_EQ(booked.account, 1001);
    EXPECT_GE(booked.tradeId, 20001);
    EXPECT_EQ(booked.commission, -1.0);
    std::optional<std::vector<uint8_t>> received;
    do
    {
        received = trader.NextOfType(1021);
        ASSERT_TRUE(received);
        simserver::WireReader r(*received, 5);
        simserver::SimTrade t;
        simserver::DecodeRecord(r, t);
        if (t.tradeId == booked.tradeId)
            break;
    } while (true);
}

// Guards the live list's actions: orders coming in on top while one is marked move it down,
// and "Cancel", "Close" and "Add Fill" still take the marked order, not the one that came to
// its row number, with the marked row still selected.
TEST_F(AdminOrdersEndToEnd, ActionsTakeTheMarkedOrderWhileNewOrdersComeInOnTop)
{
    ASSERT_NO_FATAL_FAILURE(StartAsAdministrator());
    ChooseAction(MenuItem(32865));
    auto* window = static_cast<WndAdminOrder*>(CWndFrm::GetRegistered("WndAdminOrder").at(0));
    window->GetHostFrame()->resize(1000, 400);
    BringForward(window);
    COrderMgmtDlg& panel = *window->GetPanel();
    CMgmtGrid& grid = *panel.GetGrid();
    panel.GetButton(COrderMgmtDlg::IDC_FILTER)->click();
    ASSERT_NO_FATAL_FAILURE(TraderLogOn());
    int32_t seq = 2;
    auto rowOf = [&](int32_t id) {
        for (int row = 1; row < grid.GetRowCount(); ++row)
            if (grid.GetItemText(row, 0) == std::to_string(id))
                return row;
        return -1;
    };
    // trader1 sends two orders, which come in above the marked one.
    auto twoOnTop = [&] {
        const int32_t last = (TraderBuys(seq++), TraderBuys(seq++));
        return RunUntil([&] { return rowOf(last) == 1; });
    };
    // A click on the order's row, as the administrator marks it.
    auto mark = [&](int32_t id) {
        return robot::Play(
            [](CGridCtrl* g, QPoint at) -> robot::UiTask<> {
                co_await robot::Click(g->viewport(), at);
            }(&grid, CellCentre(&grid, rowOf(id), 1)),
            10s);
    };

    const int32_t cancelled = TraderBuys(seq++);
    ASSERT_TRUE(RunUntil([&] { return rowOf(cancelled) == 1; }));
    ASSERT_TRUE(mark(cancelled));
    ASSERT_TRUE(twoOnTop());
    EXPECT_EQ(grid.GetFocusCell().row, rowOf(cancelled));
    panel.GetButton(COrderMgmtDlg::IDC_CANCEL)->click();
    ASSERT_TRUE(RunUntil([&] { return !OrderRequests(4).empty(); }));
    EXPECT_EQ(OrderRequests(4), std::vector<int32_t>{cancelled});

    // "Close" asks for the order's id cell to be selected: the selection stays with it too.
    const int32_t closed = TraderBuys(seq++);
    ASSERT_TRUE(RunUntil([&] { return rowOf(closed) == 1; }));
    ASSERT_TRUE(mark(closed));
    ASSERT_TRUE(twoOnTop());
    EXPECT_TRUE(grid.IsCellSelected(rowOf(closed), 0));
    prompts.Answer(IDYES);
    panel.GetButton(COrderMgmtDlg::IDC_CLOSE)->click();
    ASSERT_TRUE(RunUntil([&] { return !OrderRequests(9).empty(); }));
    EXPECT_EQ(OrderRequests(9), std::vector<int32_t>{closed});

    // "Add Fill" chosen from the menu after orders came in while it was open.
    const int32_t filled = TraderBuys(seq++);
    ASSERT_TRUE(RunUntil([&] { return rowOf(filled) == 1; }));
    int32_t fillFor = 0;
    prompts.AnswerModal(IDCANCEL, [&](void* dialog) {
        fillFor = static_cast<CTradeModifyDlg*>(dialog)->GetEditor().Loaded().OrderID;
    });
    auto fillFromMenu = [&]() -> robot::UiTask<> {
        QMenu* menu = co_await robot::RightClick(grid.viewport(), CellCentre(&grid, 1, 1));
        if (menu == nullptr)
            co_return;
        const int32_t last = (TraderBuys(seq++), TraderBuys(seq++));
        co_await robot::Until([&] { return rowOf(last) == 1; }, 10s);
        co_await robot::Choose(menu, QStringLiteral("Add Fill"));
    };
    ASSERT_TRUE(robot::Play(fillFromMenu(), 30s));
    ASSERT_TRUE(RunUntil([&] { return fillFor != 0; }));
    EXPECT_EQ(fillFor, filled);
}

} // namespace
